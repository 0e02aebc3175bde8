#include "curvowidget.h"
#include "curvowidget_p.h"

#include "curvoaxis.h"
#include "curvonumeric_p.h"
#include "curvoobject.h"
#include "curvopoint.h"

#include <QtCore/QtGlobal>
#include <QtGui/QFontMetricsF>
#include <QtGui/QHelpEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QToolTip>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cmath>
#include <limits>

using namespace CurvoNumeric;

namespace {

// Plot areas are computed in 64 bits. A size that an int cannot hold, with room for the
// few pixels that axes drawing adds to it, is cut to the nearest one that it can, so that
// no paddings, however large, overflow an int on their way to the QRect.
constexpr qint64 AreaLimit = qint64(std::numeric_limits<int>::max()) - 64;

// Raises one mask pixel's count (its red channel) by value, kept within 0 to 255. Plain
// ints rather than qBound's references: this runs once per pixel, and a sanitizer build
// would otherwise set up stack slots for every one.
inline void raiseCount(QRgb &px, int value)
{
    const int sum = int(qRed(px)) + value;
    const int count = sum < 0 ? 0 : (sum > 255 ? 255 : sum);
    px = (px & 0xff00ffffu) | (QRgb(count) << 16);
}

int clampedExtent(qint64 v)
{
    return int(qBound(-AreaLimit, v, AreaLimit));
}

} // namespace

/// \cond PRIVATE
CurvoWidget::Private::Private(CurvoWidget *owner)
    : q(owner), cBackground(Qt::black), cForeground(Qt::white), cGrid(Qt::gray), showGrid(false),
      showObjectToolTip(true), useAntialias(false), autoDelete(true), leftPadding(-1),
      rightPadding(-1), topPadding(-1), bottomPadding(-1), dataRect(0.0, 0.0, 1.0, 1.0)
{
    for (CurvoAxis *&a : axes)
        a = new CurvoAxis(QString());
    axes[LeftAxis]->setTickLabelsShown(true);
    axes[BottomAxis]->setTickLabelsShown(true);
}

CurvoWidget::Private::~Private()
{
    for (CurvoAxis *a : axes)
        delete a;
}

void CurvoWidget::Private::calcDataRectLimits(double x1, double x2, double y1, double y2)
{
    double XA1 = x1, XA2 = x2;
    if (x1 > x2) {
        XA1 = x2;
        XA2 = x1;
    }
    if (XA2 == XA1)
        XA2 = XA1 + 1.0;
    double YA1 = y1, YA2 = y2;
    if (y1 > y2) {
        YA1 = y2;
        YA2 = y1;
    }
    if (YA2 == YA1)
        YA2 = YA1 + 1.0;
    dataRect = QRectF(XA1, YA1, XA2 - XA1, YA2 - YA1);

    axes[LeftAxis]->setTickMarks(dataRect.y(), dataRect.height());
    axes[BottomAxis]->setTickMarks(dataRect.x(), dataRect.width());
    if (secondDataRect.isNull()) {
        axes[RightAxis]->setTickMarks(dataRect.y(), dataRect.height());
        axes[TopAxis]->setTickMarks(dataRect.x(), dataRect.width());
    }
}

int CurvoWidget::Private::effectivePadding(int stored, Axis side) const
{
    if (stored >= 0)
        return stored;
    const CurvoAxis *a = axes[side];
    if (a->isVisible() && a->areTickLabelsShown())
        return a->label().isEmpty() ? 40 : 60;
    return 20;
}

void CurvoWidget::Private::raiseMask(const QRect &r, int value)
{
    uchar *const bits = plotMask.bits();
    const qsizetype bpl = plotMask.bytesPerLine();
#ifdef __SSE2__
    // Saturating byte arithmetic on the red bytes gives min(count + value, 255), or
    // max(count + value, 0) for a negative value, four pixels at a time; the other bytes
    // get 0 added and stay as they are. A group that would reach past the end of its
    // scan line adds 0 to the pixels beyond the rectangle instead, or is done one by one
    // where the image ends first.
    const int magnitude = qMin(value < 0 ? -value : value, 255);
    const __m128i step = _mm_set1_epi32(magnitude << 16);
    const int width = r.width();
    const int imageWidth = plotMask.width();
    alignas(16) quint32 tailMask[4];
    const int tail = width & 3;
    for (int i = 0; i < 4; ++i)
        tailMask[i] = i < tail ? 0xffffffffu : 0u;
    const __m128i tailStep = _mm_and_si128(step, _mm_load_si128(reinterpret_cast<const __m128i *>(tailMask)));
    const bool wideTail = tail != 0 && r.left() + (width & ~3) + 4 <= imageWidth;
#endif
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(bits + y * bpl);
        int x = r.left();
#ifdef __SSE2__
        auto apply = [value](QRgb *px, __m128i add) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(px));
            const __m128i out = value < 0 ? _mm_subs_epu8(v, add) : _mm_adds_epu8(v, add);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(px), out);
        };
        const int groupsEnd = r.left() + (width & ~3);
        for (; x < groupsEnd; x += 4)
            apply(line + x, step);
        if (wideTail) {
            apply(line + x, tailStep);
            continue;
        }
#endif
        for (; x <= r.right(); ++x)
            raiseCount(line[x], value);
    }
}

float CurvoWidget::Private::rectCost(const QRectF &r) const
{
    // Anything beyond int range cannot lie inside the mask; test that before rounding.
    const double l = r.x(), t = r.y(), rr = r.x() + r.width(), b = r.y() + r.height();
    if (!(std::fabs(l) < PixelLimit && std::fabs(t) < PixelLimit && std::fabs(rr) < PixelLimit
          && std::fabs(b) < PixelLimit))
        return 10000.0f;
    const QRect ri = toPixels(r);
    if (!plotMask.rect().contains(ri, false))
        return 10000.0f;
    const QRect n = ri.normalized();
    const int width = n.width();
    const uchar *row = plotMask.constBits() + n.top() * plotMask.bytesPerLine() + n.left() * 4;
    const qsizetype bpl = plotMask.bytesPerLine();
    qint64 sum = 0;
#ifdef __SSE2__
    // The red channels, eight pixels at a time, in 32-bit lanes: each lane takes at most
    // 255 per pixel it adds, so it holds any rectangle of up to 2^23 pixels per lane; the
    // lanes are emptied into the 64-bit sum well before that.
    const __m128i red = _mm_set1_epi32(0xff);
    __m128i acc = _mm_setzero_si128();
    int laneLoad = 0;
    const int vectorWidth = width & ~7;
#endif
    for (int y = n.top(); y <= n.bottom(); ++y, row += bpl) {
        const QRgb *px = reinterpret_cast<const QRgb *>(row);
        int x = 0;
#ifdef __SSE2__
        for (; x < vectorWidth; x += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(px + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(px + x + 4));
            acc = _mm_add_epi32(acc, _mm_and_si128(_mm_srli_epi32(a, 16), red));
            acc = _mm_add_epi32(acc, _mm_and_si128(_mm_srli_epi32(b, 16), red));
        }
        laneLoad += vectorWidth / 4;
        if (laneLoad > (1 << 22)) {
            alignas(16) qint32 lanes[4];
            _mm_store_si128(reinterpret_cast<__m128i *>(lanes), acc);
            sum += qint64(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
            acc = _mm_setzero_si128();
            laneLoad = 0;
        }
#endif
        int tail = 0;
        for (; x < width; ++x)
            tail += int((px[x] >> 16) & 0xff);
        sum += tail;
    }
#ifdef __SSE2__
    alignas(16) qint32 lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), acc);
    sum += qint64(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
#endif
    return float(sum);
}
/// \endcond

/*!
    \class CurvoWidget
    \brief A widget that plots CurvoObject data sets inside a frame of four axes.

    Set the data range with setLimits(), hand the widget data sets with addPlotObject(),
    and it paints them with automatic tick marks, optional grid lines and point labels
    that place themselves where they cover least of what is drawn. While auto-deletion is
    on (the default) the widget deletes the objects that leave its list.

    A complete program is on the \ref index "main page".

    Who calls what: application code calls the constructor, the limits, list, colour,
    flag and padding functions, axis(), mapToWidget() and pixRect(). The mask functions
    resetPlotMask(), maskRect() and maskAlongLine(), and placeLabel(), are called while
    the widget paints: by CurvoObject::draw() and by subclasses that draw items of their
    own. The protected functions are for subclasses. What the widget paints, in which
    order, fonts and defaults, is told in \ref drawing.
*/

/*!
    \enum CurvoWidget::Axis
    Names the four axes; axis() answers null for any other value.
*/

/*!
    \property CurvoWidget::leftPadding
    \brief the effective left padding in pixels (read-only; set with setLeftPadding())
*/

/*!
    \property CurvoWidget::rightPadding
    \brief the effective right padding in pixels (read-only; set with setRightPadding())
*/

/*!
    \property CurvoWidget::topPadding
    \brief the effective top padding in pixels (read-only; set with setTopPadding())
*/

/*!
    \property CurvoWidget::bottomPadding
    \brief the effective bottom padding in pixels (read-only; set with setBottomPadding())
*/

/*!
    \property CurvoWidget::backgroundColor
    \brief the colour that fills the whole widget; black by default
*/

/*!
    \property CurvoWidget::foregroundColor
    \brief the colour of axis lines, ticks, tick labels and titles; white by default
*/

/*!
    \property CurvoWidget::gridColor
    \brief the colour of the grid lines; gray by default
*/

/*!
    \property CurvoWidget::grid
    \brief whether grid lines are drawn at the major ticks of the bottom and left axes
*/

/*!
    \property CurvoWidget::objectToolTip
    \brief whether tool-tip events are answered with the label of the point under the mouse
*/

/*! Creates a plot widget with limits 0 to 1 on both axes and the given \a parent. */
CurvoWidget::CurvoWidget(QWidget *parent)
    : QFrame(parent, Qt::WindowFlags()), d(new Private(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
    d->secondDataRect = QRectF();
    d->calcDataRectLimits(0.0, 1.0, 0.0, 1.0);
    setDefaultPaddings();
}

/*! Destroys the widget and its axes, and its plot objects while auto-deletion is on. */
CurvoWidget::~CurvoWidget()
{
    if (d->autoDelete)
        qDeleteAll(d->objectList);
    delete d;
}

/*!
    Sets the primary data range from \a x1 to \a x2 and from \a y1 to \a y2. Reversed
    limits are swapped and equal ones widened by 1. Recomputes the tick marks and repaints.
*/
void CurvoWidget::setLimits(double x1, double x2, double y1, double y2)
{
    d->calcDataRectLimits(x1, x2, y1, y2);
    update();
}

/*!
    Sets a secondary data range that the top and right axes follow; plot objects keep
    the primary range. Normalised like setLimits(). Repaints.
*/
void CurvoWidget::setSecondaryLimits(double x1, double x2, double y1, double y2)
{
    double XA1 = x1, XA2 = x2;
    if (x1 > x2) {
        XA1 = x2;
        XA2 = x1;
    }
    if (XA2 == XA1)
        XA2 = XA1 + 1.0;
    double YA1 = y1, YA2 = y2;
    if (y1 > y2) {
        YA1 = y2;
        YA2 = y1;
    }
    if (YA2 == YA1)
        YA2 = YA1 + 1.0;
    d->secondDataRect = QRectF(XA1, YA1, XA2 - XA1, YA2 - YA1);
    d->axes[RightAxis]->setTickMarks(d->secondDataRect.y(), d->secondDataRect.height());
    d->axes[TopAxis]->setTickMarks(d->secondDataRect.x(), d->secondDataRect.width());
    update();
}

/*! Removes the secondary range: all four axes follow the primary range again. Repaints. */
void CurvoWidget::clearSecondaryLimits()
{
    d->secondDataRect = QRectF();
    d->axes[RightAxis]->setTickMarks(d->dataRect.y(), d->dataRect.height());
    d->axes[TopAxis]->setTickMarks(d->dataRect.x(), d->dataRect.width());
    update();
}

/*! Returns the primary data range; both extents are positive. */
QRectF CurvoWidget::dataRect() const
{
    return d->dataRect;
}

/*! Returns the secondary data range, or a null rectangle when none is set. */
QRectF CurvoWidget::secondaryDataRect() const
{
    return d->secondDataRect;
}

/*!
    Returns the plot area in pixels, with its top-left corner at (0, 0); it is empty until
    the first resize or paint. Read by CurvoObject::draw() and by application code that
    maps data itself.
*/
QRect CurvoWidget::pixRect() const
{
    return d->pixRect;
}

/*!
    Maps the data point \a p to plot-area pixels (y downwards), each coordinate rounded to
    single precision. Data that is not finite maps to coordinates that are not finite.
    Called by CurvoObject::draw() and placeLabel() for every point they draw; application
    code may call it to find where a point lies (add the paddings for widget coordinates).
*/
QPointF CurvoWidget::mapToWidget(const QPointF &p) const
{
    const QRectF &dr = d->dataRect;
    const double px = d->pixRect.left() + double(d->pixRect.width()) * (p.x() - dr.x()) / dr.width();
    const double py = d->pixRect.top()
            + double(d->pixRect.height()) * (dr.y() + dr.height() - p.y()) / dr.height();
    return QPointF(toSingle(px), toSingle(py));
}

/*!
    Recomputes the plot area from the contents rectangle and the effective paddings.
    A widget smaller than its paddings gets an empty or negative plot area.
    Called by the widget at every resize and paint; a subclass calls it after changing
    the paddings when it needs pixRect() before the next paint.
*/
void CurvoWidget::setPixRect()
{
    const QRect cr = contentsRect();
    const qint64 w = qint64(cr.width()) - leftPadding() - rightPadding();
    const qint64 h = qint64(cr.height()) - topPadding() - bottomPadding();
    d->pixRect = QRect(0, 0, clampedExtent(w), clampedExtent(h));
}

/*! Returns the axis \a type, or null for a value that names none of the four axes. */
CurvoAxis *CurvoWidget::axis(Axis type)
{
    return (type >= LeftAxis && type <= TopAxis) ? d->axes[type] : nullptr;
}

/*! \overload */
const CurvoAxis *CurvoWidget::axis(Axis type) const
{
    return (type >= LeftAxis && type <= TopAxis) ? d->axes[type] : nullptr;
}

/*! Appends \a object to the plot and repaints; a null pointer is ignored. */
void CurvoWidget::addPlotObject(CurvoObject *object)
{
    if (!object)
        return;
    d->objectList.append(object);
    update();
}

/*! Appends the non-null entries of \a objects in order; repaints once if any was added. */
void CurvoWidget::addPlotObjects(const QList<CurvoObject *> &objects)
{
    bool added = false;
    for (CurvoObject *o : objects) {
        if (o) {
            d->objectList.append(o);
            added = true;
        }
    }
    if (added)
        update();
}

/*! Returns the plot objects in drawing order; ownership does not change. */
QList<CurvoObject *> CurvoWidget::plotObjects() const
{
    return d->objectList;
}

/*!
    Puts \a o at index \a i in place of the object there, which is deleted while
    auto-deletion is on, and repaints. An index out of range, a null \a o or the object
    already at \a i change nothing.
*/
void CurvoWidget::replacePlotObject(int i, CurvoObject *o)
{
    if (i < 0 || !o || i >= d->objectList.size())
        return;
    if (d->objectList.at(i) == o)
        return;
    if (d->autoDelete)
        delete d->objectList.at(i);
    d->objectList[i] = o;
    update();
}

/*! Empties the object list, deleting the objects while auto-deletion is on, and repaints. */
void CurvoWidget::removeAllPlotObjects()
{
    if (d->objectList.isEmpty())
        return;
    if (d->autoDelete)
        qDeleteAll(d->objectList);
    d->objectList.clear();
    update();
}

/*!
    Sets whether the widget deletes plot objects that leave its list; the flag counts
    at the moment an object leaves. With \a autoDelete false the caller owns them.
*/
void CurvoWidget::setAutoDeletePlotObjects(bool autoDelete)
{
    d->autoDelete = autoDelete;
}

/*!
    Removes every plot object (deleting them while auto-deletion is on), restores the
    default limits, clears the secondary limits and the axis titles, hides the tick labels
    of the top and right axes, clears the plot mask and repaints. Colours, flags and
    paddings stay.
*/
void CurvoWidget::resetPlot()
{
    if (d->autoDelete)
        qDeleteAll(d->objectList);
    d->objectList.clear();
    clearSecondaryLimits();
    d->calcDataRectLimits(0.0, 1.0, 0.0, 1.0);
    d->axes[RightAxis]->setLabel(QString());
    d->axes[RightAxis]->setTickLabelsShown(false);
    d->axes[TopAxis]->setLabel(QString());
    d->axes[TopAxis]->setTickLabelsShown(false);
    d->axes[LeftAxis]->setLabel(QString());
    d->axes[BottomAxis]->setLabel(QString());
    resetPlotMask();
}

/*! Returns the colour that fills the whole widget. */
QColor CurvoWidget::backgroundColor() const
{
    return d->cBackground;
}

/*! Sets the background colour and repaints. */
void CurvoWidget::setBackgroundColor(const QColor &bg)
{
    d->cBackground = bg;
    update();
}

/*! Returns the colour of axis lines, ticks, tick labels and titles. */
QColor CurvoWidget::foregroundColor() const
{
    return d->cForeground;
}

/*! Sets the foreground colour and repaints. */
void CurvoWidget::setForegroundColor(const QColor &fg)
{
    d->cForeground = fg;
    update();
}

/*! Returns the colour of the grid lines. */
QColor CurvoWidget::gridColor() const
{
    return d->cGrid;
}

/*! Sets the grid colour and repaints. */
void CurvoWidget::setGridColor(const QColor &gc)
{
    d->cGrid = gc;
    update();
}

/*! Returns whether grid lines are drawn. */
bool CurvoWidget::isGridShown() const
{
    return d->showGrid;
}

/*! Shows or hides the grid lines and repaints. */
void CurvoWidget::setShowGrid(bool show)
{
    d->showGrid = show;
    update();
}

/*! Returns whether tool-tip events are answered with point labels. */
bool CurvoWidget::isObjectToolTipShown() const
{
    return d->showObjectToolTip;
}

/*! Switches point tool-tips on or off; no repaint. */
void CurvoWidget::setObjectToolTipShown(bool show)
{
    d->showObjectToolTip = show;
}

/*! Returns whether painting uses antialiasing. */
bool CurvoWidget::antialiasing() const
{
    return d->useAntialias;
}

/*! Switches antialiasing on or off and repaints. */
void CurvoWidget::setAntialiasing(bool b)
{
    d->useAntialias = b;
    update();
}

/*!
    Returns the effective left padding in pixels: the stored one, or while that is
    negative 60 for a visible axis with tick labels and a title, 40 without a title, and
    20 otherwise. The other three padding getters follow the same rule.
*/
int CurvoWidget::leftPadding() const
{
    return d->effectivePadding(d->leftPadding, LeftAxis);
}

/*! Returns the effective right padding in pixels. \sa leftPadding() */
int CurvoWidget::rightPadding() const
{
    return d->effectivePadding(d->rightPadding, RightAxis);
}

/*! Returns the effective top padding in pixels. \sa leftPadding() */
int CurvoWidget::topPadding() const
{
    return d->effectivePadding(d->topPadding, TopAxis);
}

/*! Returns the effective bottom padding in pixels. \sa leftPadding() */
int CurvoWidget::bottomPadding() const
{
    return d->effectivePadding(d->bottomPadding, BottomAxis);
}

/*!
    Stores the left padding; a negative \a padding selects the automatic one. Takes effect
    at the next resize or paint; no repaint.
*/
void CurvoWidget::setLeftPadding(int padding)
{
    d->leftPadding = padding;
}

/*! Stores the right padding. \sa setLeftPadding() */
void CurvoWidget::setRightPadding(int padding)
{
    d->rightPadding = padding;
}

/*! Stores the top padding. \sa setLeftPadding() */
void CurvoWidget::setTopPadding(int padding)
{
    d->topPadding = padding;
}

/*! Stores the bottom padding. \sa setLeftPadding() */
void CurvoWidget::setBottomPadding(int padding)
{
    d->bottomPadding = padding;
}

/*! Makes all four paddings automatic; no repaint. */
void CurvoWidget::setDefaultPaddings()
{
    d->leftPadding = -1;
    d->rightPadding = -1;
    d->topPadding = -1;
    d->bottomPadding = -1;
}

/*! \reimp Returns the widget's current size. */
QSize CurvoWidget::sizeHint() const
{
    return size();
}

/*! \reimp Returns 150 x 150. */
QSize CurvoWidget::minimumSizeHint() const
{
    return QSize(150, 150);
}

/*!
    \reimp
    Paints the plot: background, plot objects in list order, then drawAxes(); see
    \ref drawing-order. Called by Qt; application code calls update() instead.
*/
void CurvoWidget::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    QPainter p;
    p.begin(this);
    p.setRenderHint(QPainter::Antialiasing, d->useAntialias);
    p.fillRect(rect(), backgroundColor());
    p.translate(leftPadding() + 0.5, topPadding() + 0.5);
    setPixRect();
    p.setClipRect(d->pixRect, Qt::ReplaceClip);
    p.setClipping(true);
    resetPlotMask();
    for (CurvoObject *o : qAsConst(d->objectList))
        o->draw(&p, this);
    p.setClipping(false);
    drawAxes(&p);
    p.end();
}

/*! \reimp Recomputes the plot area and clears the plot mask. Called by Qt. */
void CurvoWidget::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    setPixRect();
    resetPlotMask();
}

/*!
    Replaces the plot mask by an empty one of the plot area's size. Called by the widget
    before every paint, at every resize and by resetPlot(); placed labels avoid only what
    was drawn since. Application code has no need to call it.
*/
void CurvoWidget::resetPlotMask()
{
    // The image of the last paint is reused while the size holds: filling it gives the
    // same empty mask as a new one, without a new allocation at every paint.
    const QSize size = d->pixRect.size();
    if (d->plotMask.isNull() || d->plotMask.size() != size)
        d->plotMask = QImage(size, QImage::Format_ARGB32);
    d->plotMask.fill(QColor(Qt::black).rgb());
}

/*!
    Raises the plot mask under \a rf by \a fvalue truncated toward zero, within the plot
    area; counts stay between 0 and 255. A weight between -1 and 1 changes nothing, and so
    does a rectangle with an edge that is not finite, which has no definite area (it is not
    drawn either).

    Called while the widget paints: by CurvoObject::draw() for bars (weight 0.25) and
    markers (2), by placeLabel() for each placed label (1), and by subclasses that draw
    items of their own which later labels should avoid. Not for application code: the
    mask is cleared before every paint.
*/
void CurvoWidget::maskRect(const QRectF &rf, float fvalue)
{
    const int value = truncatedWeight(fvalue);
    const int w = qMin(d->pixRect.width(), d->plotMask.width());
    const int h = qMin(d->pixRect.height(), d->plotMask.height());
    if (value == 0 || w <= 0 || h <= 0)
        return;
    double l = rf.x(), t = rf.y(), r = rf.x() + rf.width(), b = rf.y() + rf.height();
    if (!qIsFinite(l) || !qIsFinite(t) || !qIsFinite(r) || !qIsFinite(b))
        return;
    // Clamping to one pixel beyond the area before rounding leaves the intersection with
    // the area as it is, and keeps every integer conversion in range.
    l = qBound(-1.0, l, w + 1.0);
    r = qBound(-1.0, r, w + 1.0);
    t = qBound(-1.0, t, h + 1.0);
    b = qBound(-1.0, b, h + 1.0);
    const QRect ri = QRect(QPoint(roundHalfUp(l), roundHalfUp(t)),
                           QPoint(roundHalfUp(r) - 1, roundHalfUp(b) - 1))
                             .intersected(QRect(0, 0, w, h));
    if (ri.isEmpty())
        return;
    d->raiseMask(ri, value);
}

/*!
    Raises the plot mask by \a fvalue, truncated toward zero, along the segment from \a p1
    to \a p2: one pixel per column, or per row where the segment is steeper than 1. A
    segment whose two ends lie outside the plot area, or with an end that is not finite,
    raises nothing.

    Called while the widget paints: by CurvoObject::draw() for every connecting line
    segment (weight 1), and by subclasses that draw lines of their own. Not for
    application code.
*/
void CurvoWidget::maskAlongLine(const QPointF &p1, const QPointF &p2, float fvalue)
{
    if (!isFinite(p1) || !isFinite(p2))
        return;
    if (!roundsInto(d->pixRect, p1) && !roundsInto(d->pixRect, p2))
        return;
    const int value = truncatedWeight(fvalue);
    const int w = qMin(d->pixRect.width(), d->plotMask.width());
    const int h = qMin(d->pixRect.height(), d->plotMask.height());
    if (value == 0 || w <= 0 || h <= 0)
        return;

    uchar *const bits = d->plotMask.bits();
    const qsizetype bpl = d->plotMask.bytesPerLine();
    auto raise = [&](int x, int y) {
        raiseCount(reinterpret_cast<QRgb *>(bits + y * bpl)[x], value);
    };

    bool steep = false;
    bool vertical = false;
    double m = 0.0, y0 = 0.0;
    if (p1.x() == p2.x()) {
        steep = vertical = true;
    } else {
        m = (p2.y() - p1.y()) / (p2.x() - p1.x());
        y0 = p1.y() - m * p1.x();
        steep = m > 1.0 || m < -1.0;
    }

    if (steep) {
        // Rows outside the area hold nothing to raise: clamp them before truncating.
        int y1 = int(qBound(-1.0, p1.y(), double(h)));
        int y2 = int(qBound(-1.0, p2.y(), double(h)));
        if (y1 > y2)
            std::swap(y1, y2);
        y1 = qMax(y1, 0);
        y2 = qMin(y2, h - 1);
        if (vertical) {
            const double column = p1.x();
            if (column > -1.0 && column < w) {
                for (int y = y1; y <= y2; ++y)
                    raise(int(column), y);
            }
        } else {
            // The column is the quotient (y - y0) / m, truncated. The product with the
            // reciprocal differs from that quotient in its last bits only, far less than
            // Near for any column of a plot area; only where the product lies that close
            // to a whole number can the truncations differ, and only there the row divides.
            constexpr double Near = 1e-5;
            const double r = 1.0 / m;
            for (int y = y1; y <= y2; ++y) {
                const double num = y - y0;
                double x = num * r;
                if (!(x > -1.0 - Near && x < w + Near))
                    continue;
                const double frac = x - int(x);
                if (frac < Near && frac > -Near)
                    x = num / m;
                else if (frac > 1.0 - Near || frac < Near - 1.0)
                    x = num / m;
                if (x > -1.0 && x < w)
                    raise(int(x), y);
            }
        }
    } else {
        int x1 = int(qBound(-1.0, p1.x(), double(w)));
        int x2 = int(qBound(-1.0, p2.x(), double(w)));
        if (x1 > x2)
            std::swap(x1, x2);
        x1 = qMax(x1, 0);
        x2 = qMin(x2, w - 1);
        for (int x = x1; x <= x2; ++x) {
            const double y = m * x + y0;
            if (y > -1.0 && y < h)
                raise(x, int(y));
        }
    }
}

/*!
    Draws the label of \a pp with \a painter's pen and font where it covers least of the
    plot mask, searching in half-label steps around the point, and raises the mask under
    it by 1. A label that ends up more than 20 pixels from its point gets a rounded box
    and a line to the point. Nothing happens for a point outside the plot area.

    Called by CurvoObject::draw() for every labelled point in the plot area, with the
    widget's painter during its paint event and the pen set to the object's label pen;
    a subclass or a CurvoObject drawn by hand may call it the same way. Not for application
    code: outside a paint there is no painter on the widget. See \ref drawing-point-labels.
*/
void CurvoWidget::placeLabel(QPainter *painter, CurvoPoint *pp)
{
    const QPointF pos = mapToWidget(pp->position());
    if (!roundsInto(d->pixRect, pos))
        return;

    const int textFlags = Qt::TextSingleLine | Qt::AlignCenter;
    const QString label = pp->label();
    const QFontMetricsF fm(painter->font(), painter->device());
    const QRectF start = fm.boundingRect(QRectF(pos.x(), pos.y(), 1, 1), textFlags, label);

    const float xStep = float(0.5 * start.width());
    const float yStep = float(0.5 * start.height());
    const float maxCost = float((0.05 * start.width()) * start.height());

    QRectF bestRect = start;
    float bestCost = d->rectCost(bestRect);
    const float startCost = bestCost;

    int iter = 0;
    unsigned tried = 0; // the first moves already taken or ruled out, one bit per index
    bool haveBad = false;
    float bestBadCost = 0.0f;
    QRectF bestBadRect;

    while (bestCost > maxCost) {
        const QRectF cand[4] = {
            bestRect.translated(0.0, double(yStep)),
            bestRect.translated(0.0, -double(yStep)),
            bestRect.translated(-double(xStep), 0.0),
            bestRect.translated(double(xStep), 0.0),
        };
        float cost[4];
        for (int i = 0; i < 4; ++i)
            cost[i] = d->rectCost(cand[i]);

        int imin = -1;
        for (int i = 0; i < 4; ++i) {
            if (iter == 0 && (tried & (1u << i)))
                continue;
            if (iter == 0 && cost[i] >= bestCost) {
                tried |= 1u << i;
                continue;
            }
            if (cost[i] < bestCost && (imin < 0 || cost[i] < cost[imin]))
                imin = i;
        }
        if (iter == 0 && imin >= 0)
            tried |= 1u << imin;

        if (imin >= 0) {
            bestRect = cand[imin];
            bestCost = cost[imin];
            ++iter;
            continue;
        }

        if (!haveBad || bestCost < bestBadCost) {
            haveBad = true;
            bestBadCost = bestCost;
            bestBadRect = bestRect;
        }
        if (tried == 0xfu) {
            bestRect = bestBadRect;
            break;
        }
        bestRect = start;
        bestCost = startCost;
        iter = 0;
    }

    painter->drawText(bestRect, textFlags, label);

    const QPointF c = bestRect.center();
    const float deltax = float(pos.x() - c.x());
    const float deltay = float(pos.y() - c.y());
    const float rbest = std::sqrt(deltax * deltax + deltay * deltay);
    if (rbest > 20.0f) {
        painter->setBrush(QBrush());
        painter->drawRoundedRect(bestRect, 25, 25, Qt::RelativeSize);
        float xline;
        if (bestRect.right() < pos.x())
            xline = float(bestRect.right());
        else if (bestRect.left() > pos.x())
            xline = float(bestRect.left());
        else
            xline = float(c.x());
        float yline;
        if (bestRect.bottom() < pos.y())
            yline = float(bestRect.bottom());
        else if (bestRect.top() > pos.y())
            yline = float(bestRect.top());
        else
            yline = float(c.y());
        painter->drawLine(QLineF(QPointF(xline, yline), pos));
    }

    maskRect(bestRect, 1.0f);
}

/*!
    \reimp
    Answers every tool-tip event itself: while point tool-tips are on, shows the label of
    the first point within 4 pixels (Manhattan distance) of the pointer. The widget's own
    toolTip text is never shown. Other events go to QFrame::event(). Called by Qt.
*/
bool CurvoWidget::event(QEvent *e)
{
    if (e->type() != QEvent::ToolTip)
        return QFrame::event(e);
    if (d->showObjectToolTip) {
        const QHelpEvent *he = static_cast<QHelpEvent *>(e);
        // In 64 bits, then clamped to int: a position beyond int range is more than 4
        // pixels from every point that pointsUnderPoint() compares, clamped or not.
        const qint64 lo = std::numeric_limits<int>::min();
        const qint64 hi = std::numeric_limits<int>::max();
        const QPoint origin = contentsRect().topLeft();
        const qint64 px = qint64(he->pos().x()) - leftPadding() - origin.x();
        const qint64 py = qint64(he->pos().y()) - topPadding() - origin.y();
        const QPoint p(int(qBound(lo, px, hi)), int(qBound(lo, py, hi)));
        const QList<CurvoPoint *> pts = pointsUnderPoint(p);
        if (!pts.isEmpty())
            QToolTip::showText(he->globalPos(), pts.front()->label(), this);
    }
    e->accept();
    return true;
}

/// \cond PRIVATE
CurvoWidget::Private::PixelWindow CurvoWidget::Private::dataWindow(const QPoint &p, double reach) const
{
    PixelWindow out;
    const double w = pixRect.width(), h = pixRect.height();
    const double dw = dataRect.width(), dh = dataRect.height();
    const double x0 = dataRect.x(), y0 = dataRect.y();
    // The window is a superset of the data that maps within reach as long as data steps
    // are finer than a pixel and single-precision rounding of the mapped position moves it
    // by half a pixel at most (|p| below 2^23); elsewhere every point is mapped.
    if (!(w > 0.0 && h > 0.0 && dw > 0.0 && dh > 0.0) || !qIsFinite(dw) || !qIsFinite(dh)
        || !qIsFinite(x0) || !qIsFinite(y0))
        return out;
    if (qAbs(qint64(p.x())) >= (1 << 23) || qAbs(qint64(p.y())) >= (1 << 23)) // INT_MIN too
        return out;
    constexpr double Epsilon = 2.220446049250313e-16; // 2^-52
    if ((std::fabs(x0) + dw) * Epsilon * w / dw > 0.25 || (std::fabs(y0) + dh) * Epsilon * h / dh > 0.25)
        return out;
    // Pixels from data: px = left + w (x - x0) / dw and py = top + h (y0 + dh - y) / dh.
    out.x1 = x0 + (p.x() - reach - pixRect.left()) * dw / w;
    out.x2 = x0 + (p.x() + reach - pixRect.left()) * dw / w;
    out.y1 = y0 + dh - (p.y() + reach - pixRect.top()) * dh / h;
    out.y2 = y0 + dh - (p.y() - reach - pixRect.top()) * dh / h;
    out.valid = qIsFinite(out.x1) && qIsFinite(out.x2) && qIsFinite(out.y1) && qIsFinite(out.y2);
    return out;
}
/// \endcond

/*!
    Returns the points whose mapped position, rounded to whole pixels, lies within a
    Manhattan distance of 4 of \a p (plot-area pixels), in the order of the objects and of
    their points. The points stay owned by their objects. Called by event() for tool-tips;
    a subclass may call it to answer clicks.
*/
QList<CurvoPoint *> CurvoWidget::pointsUnderPoint(const QPoint &p) const
{
    QList<CurvoPoint *> pts;
    // Only points whose data lie in the window that maps to 8 pixels around p can be within
    // reach; the others are passed by two comparisons, without mapping them.
    const Private::PixelWindow reachable = d->dataWindow(p, 8.0);
    for (const CurvoObject *o : qAsConst(d->objectList)) {
        const QList<CurvoPoint *> points = o->points();
        for (CurvoPoint *pt : points) {
            const QPointF data = pt->position();
            if (reachable.valid && !(data.x() >= reachable.x1 && data.x() <= reachable.x2
                                  && data.y() >= reachable.y1 && data.y() <= reachable.y2))
                continue;
            const QPointF m = mapToWidget(data);
            // Every position that qRound() takes into int range is compared; the others
            // (not a number, infinite, beyond int) are out of every pointer's reach.
            const double lo = std::numeric_limits<int>::min();
            const double hi = std::numeric_limits<int>::max() - 0.5;
            if (!(m.x() > lo && m.x() < hi && m.y() > lo && m.y() < hi))
                continue;
            const QPoint q = toPixel(m);
            const qint64 dist = qAbs(qint64(p.x()) - q.x()) + qAbs(qint64(p.y()) - q.y());
            if (dist <= 4)
                pts.append(pt);
        }
    }
    return pts;
}

namespace {

// The range of one axis direction in data units: where it starts and how far it extends.
struct AxisRange
{
    double start;
    double extent;
};

// Draws one visible axis: its line, its major ticks with their labels, its minor ticks and
// its title. Positions run along the axis: px = w * (v - start) / extent horizontally and
// py = h * (1 - (v - start) / extent) vertically, in double precision; ticks and labels
// whose position is not strictly inside the plot area are skipped.
void drawAxis(QPainter *p, const CurvoAxis *axis, CurvoWidget::Axis side, const AxisRange &r,
              int w, int h)
{
    const bool horizontal = side == CurvoWidget::BottomAxis || side == CurvoWidget::TopAxis;
    const int extent = horizontal ? w : h;
    // Where the axis line lies across its direction, and which way ticks point from it.
    const int base = side == CurvoWidget::BottomAxis ? h : side == CurvoWidget::RightAxis ? w : 0;
    const double inward = (side == CurvoWidget::BottomAxis || side == CurvoWidget::RightAxis) ? -1.0 : 1.0;

    auto position = [&](double v) {
        return horizontal ? w * (v - r.start) / r.extent : h * (1.0 - (v - r.start) / r.extent);
    };
    auto tick = [&](double at, double length) {
        const double tip = base + inward * length;
        return horizontal ? QLineF(at, base, at, tip) : QLineF(base, at, tip, at);
    };

    if (horizontal)
        p->drawLine(0, base, w, base);
    else
        p->drawLine(base, 0, base, h);

    const bool labels = axis->areTickLabelsShown();
    const QList<double> major = axis->majorTickMarks();
    for (double v : major) {
        const double at = position(v);
        if (!(at > 0.0 && at < extent))
            continue;
        p->drawLine(tick(at, 10.0));
        if (!labels)
            continue;
        const int i = int(at);
        switch (side) {
        case CurvoWidget::BottomAxis:
            p->drawText(QRect(i - 10, h + 10, 20, 10), Qt::AlignCenter | Qt::TextDontClip,
                        axis->tickLabel(v));
            break;
        case CurvoWidget::TopAxis:
            p->drawText(QRect(i - 10, -10, 20, 10), Qt::AlignCenter | Qt::TextDontClip,
                        axis->tickLabel(v));
            break;
        case CurvoWidget::LeftAxis:
            p->drawText(QRect(-24, i - 4, 20, 8), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                        axis->tickLabel(v));
            break;
        case CurvoWidget::RightAxis:
            p->drawText(QRect(w + 4, i - 4, 20, 8), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                        axis->tickLabel(v));
            break;
        }
    }
    const QList<double> minor = axis->minorTickMarks();
    for (double v : minor) {
        const double at = position(v);
        if (at > 0.0 && at < extent)
            p->drawLine(tick(at, 4.0));
    }

    const QString title = axis->label();
    if (title.isEmpty())
        return;
    if (side == CurvoWidget::BottomAxis) {
        p->drawText(QRect(0, h + 40, w, 20), Qt::AlignCenter, title);
    } else if (side == CurvoWidget::TopAxis) {
        p->drawText(QRect(0, -60, w, 20), Qt::AlignCenter, title);
    } else {
        // Vertical titles read from bottom to top along the whole plot height.
        p->save();
        p->translate(side == CurvoWidget::LeftAxis ? QPointF(-60.0, h) : QPointF(w + 40, h));
        p->rotate(-90.0);
        p->drawText(QRect(0, 0, h, 20), Qt::AlignCenter, title);
        p->restore();
    }
}

} // namespace

/*!
    Draws the grid (when shown), the four axis lines, major and minor ticks, tick labels
    and axis titles onto \a p, which is translated to the plot area's top-left corner.
    The top and right axes follow the secondary limits while these are valid. Leaves the
    painter with a pen of the foreground colour, no brush and its font 2 points smaller.

    Called by paintEvent() after the plot objects, with clipping off; reimplement it in a
    subclass to draw a frame of another kind. The rules it draws by are in \ref drawing.
*/
void CurvoWidget::drawAxes(QPainter *p)
{
    const int w = d->pixRect.width();
    const int h = d->pixRect.height();
    const AxisRange x0{d->dataRect.x(), d->dataRect.width()};
    const AxisRange y0{d->dataRect.y(), d->dataRect.height()};

    if (d->showGrid) {
        p->setPen(d->cGrid);
        const QList<double> vx = d->axes[BottomAxis]->majorTickMarks();
        for (double v : vx) {
            const double x = w * (v - x0.start) / x0.extent;
            if (qIsFinite(x))
                p->drawLine(QLineF(x, 0.0, x, h));
        }
        const QList<double> vy = d->axes[LeftAxis]->majorTickMarks();
        for (double v : vy) {
            const double y = h * (1.0 - (v - y0.start) / y0.extent);
            if (qIsFinite(y))
                p->drawLine(QLineF(0.0, y, w, y));
        }
    }

    p->setPen(d->cForeground);
    p->setBrush(Qt::NoBrush);
    QFont f = p->font();
    const int points = f.pointSize();
    if (points > 0) {
        // Never below one point: QFont warns about sizes that are not positive.
        f.setPointSize(qMax(1, points - 2));
    } else if (f.pixelSize() > 0) {
        const int twoPoints = qRound(2.0 * p->device()->logicalDpiY() / 72.0);
        f.setPixelSize(qMax(1, f.pixelSize() - twoPoints));
    }
    p->setFont(f);

    const QRectF &sr = d->secondDataRect;
    const bool secondary = sr.width() > 0.0 && sr.height() > 0.0;
    const AxisRange x1 = secondary ? AxisRange{sr.x(), sr.width()} : x0;
    const AxisRange y1 = secondary ? AxisRange{sr.y(), sr.height()} : y0;

    const struct {
        Axis side;
        AxisRange range;
    } order[] = {{BottomAxis, x0}, {LeftAxis, y0}, {TopAxis, x1}, {RightAxis, y1}};
    for (const auto &a : order) {
        const CurvoAxis *axis = d->axes[a.side];
        if (axis->isVisible())
            drawAxis(p, axis, a.side, a.range, w, h);
    }
}
