#include "curvoobject.h"

#include "curvomotionpaint_p.h"
#include "curvonumeric_p.h"
#include "curvoplotmask_p.h"
#include "curvopoint.h"
#include "curvowidget.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <cmath>

using namespace CurvoNumeric;

/// \cond PRIVATE
class CurvoObject::Private
{
public:
    explicit Private(CurvoObject *owner) : q(owner), type(), pointStyle(NoPoints), size(0.0) {}

    void drawBars(QPainter *painter, CurvoWidget *pw) const;
    void drawLines(QPainter *painter, CurvoWidget *pw) const;
    void drawMarkers(QPainter *painter, CurvoWidget *pw) const;
    void drawLabels(QPainter *painter, CurvoWidget *pw) const;

    CurvoObject *const q;
    QList<CurvoPoint *> pList;
    PlotTypes type;
    PointStyle pointStyle;
    double size;
    QPen pen;
    QPen linePen;
    QPen barPen;
    QPen labelPen;
    QBrush brush;
    QBrush barBrush;
    QString name; // what a legend or a caller shows for the data set; empty by default
};

namespace {

// Marker outlines as multiples of the marker size, y downwards.
struct Vertex
{
    double x;
    double y;
};

constexpr Vertex TriangleVertices[] = {{-1, 1}, {0, -1}, {1, 1}};
constexpr Vertex PentagonVertices[] = {{0, -1}, {1, -0.309}, {0.588, 1}, {-0.588, 1}, {-1, -0.309}};
constexpr Vertex HexagonVertices[] = {{0, 1}, {1, 0.5}, {1, -0.5}, {0, -1}, {-1, -0.5}, {-1, 0.5}};
constexpr Vertex AsteriskEnds[] = {{0, 1}, {1, 0.5}, {1, -0.5}, {0, -1}, {-1, 0.5}, {-1, -0.5}};
constexpr Vertex StarVertices[] = {{0, -1},      {0.2245, -0.309}, {1, -0.309},   {0.363, 0.118},
                                   {0.588, 1},   {0, 0.382},       {-0.588, 1},   {-0.363, 0.118},
                                   {-1, -0.309}, {-0.2245, -0.309}};

template <int N>
void drawPolygonMarker(QPainter *painter, QPolygonF &poly, const Vertex (&shape)[N],
                       const QPointF &c, double s)
{
    poly.resize(N);
    for (int i = 0; i < N; ++i)
        poly[i] = QPointF(c.x() + shape[i].x * s, c.y() + shape[i].y * s);
    painter->drawPolygon(poly, Qt::OddEvenFill);
}

// Pixel coordinates handed to the painter stay within this distance of the plot area:
// geometry further out is cut down to it, which paints the same pixels inside the area
// and keeps the rasterizer away from coordinates it cannot represent.
constexpr double FarLimit = 1048576.0; // 2^20

bool isFar(double v, int extent)
{
    return v < -FarLimit || v > extent + FarLimit;
}

// Cuts the segment a-b to the rectangle of the far limits (Liang-Barsky); false when
// nothing of it remains.
bool clipFar(QPointF &a, QPointF &b, const QRect &area)
{
    const double xmin = -FarLimit, xmax = area.width() + FarLimit;
    const double ymin = -FarLimit, ymax = area.height() + FarLimit;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0.0, t1 = 1.0;
    const double pv[4] = {-dx, dx, -dy, dy};
    const double qv[4] = {a.x() - xmin, xmax - a.x(), a.y() - ymin, ymax - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (pv[i] == 0.0) {
            if (qv[i] < 0.0)
                return false;
            continue;
        }
        const double t = qv[i] / pv[i];
        if (pv[i] < 0.0)
            t0 = qMax(t0, t);
        else
            t1 = qMin(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF a0 = a;
    if (t0 > 0.0)
        a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
    if (t1 < 1.0)
        b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
    return true;
}

} // namespace

void CurvoObject::Private::drawBars(QPainter *painter, CurvoWidget *pw) const
{
    painter->setPen(barPen);
    painter->setBrush(barBrush);
    const QRect area = pw->pixRect();
    const int n = pList.size();
    double w = 0.0;
    for (int i = 0; i < n; ++i) {
        const CurvoPoint *pt = pList.at(i);
        const double bw = pt->barWidth();
        if (bw == 0.0) {
            if (i < n - 1)
                w = pList.at(i + 1)->x() - pt->x();
        } else {
            w = bw;
        }
        const QPointF pos = pt->position();
        const QPointF a = pw->mapToWidget(QPointF(pos.x() - 0.5 * w, 0.0));
        const QPointF b = pw->mapToWidget(QPointF(pos.x() + 0.5 * w, pos.y()));
        if (!isFinite(a) || !isFinite(b))
            continue;
        QRectF bar = QRectF(a.x(), a.y(), b.x() - a.x(), b.y() - a.y()).normalized();
        if (isFar(bar.left(), area.width()) || isFar(bar.right(), area.width())
            || isFar(bar.top(), area.height()) || isFar(bar.bottom(), area.height())) {
            // Cut from the corners: next to a huge extent, the rectangle's own x + width
            // and y + height lose the near edge (a bar to 1e31 would end at 0, not at 50).
            // On a negative plot area the upper bound lies below the lower one, which wins
            // (qBound asserts there in Qt 6).
            const auto bound = [](double lo, double v, double hi) { return qMax(lo, qMin(hi, v)); };
            const double l = bound(-FarLimit, qMin(a.x(), b.x()), area.width() + FarLimit);
            const double r = bound(-FarLimit, qMax(a.x(), b.x()), area.width() + FarLimit);
            const double t = bound(-FarLimit, qMin(a.y(), b.y()), area.height() + FarLimit);
            const double bt = bound(-FarLimit, qMax(a.y(), b.y()), area.height() + FarLimit);
            bar = QRectF(QPointF(l, t), QPointF(r, bt));
        }
        painter->drawRect(bar);
        pw->maskRect(bar, CurvoPlotMask::BarWeight);
    }
}

void CurvoObject::Private::drawLines(QPainter *painter, CurvoWidget *pw) const
{
    painter->setPen(linePen);
    const QRect area = pw->pixRect();
    const int n = pList.size();
    if (n < 2)
        return;
    // In motion a line much denser than the pixels goes through fewer points, unmasked.
    CurvoMotionPaint *motion = CurvoMotionPaint::during(painter, pw);
    const QVector<int> *kept = motion && CurvoMotionPaint::isDense(n, area)
            ? &motion->reduceLine(n, [this, pw](int i) { return pw->mapToWidget(pList.at(i)->position()); })
            : nullptr;
    const int m = kept ? kept->size() : n;
    QPointF prev = pw->mapToWidget(pList.at(kept ? kept->at(0) : 0)->position());
    for (int j = 1; j < m; ++j) {
        const QPointF cur = pw->mapToWidget(pList.at(kept ? kept->at(j) : j)->position());
        if (isFinite(prev) && isFinite(cur)) {
            QPointF a = prev, b = cur;
            const bool far = isFar(a.x(), area.width()) || isFar(a.y(), area.height())
                    || isFar(b.x(), area.width()) || isFar(b.y(), area.height());
            if (!far || clipFar(a, b, area))
                painter->drawLine(QLineF(a, b));
            if (!kept)
                pw->maskAlongLine(prev, cur, CurvoPlotMask::LineWeight);
        }
        prev = cur;
    }
    if (kept)
        motion->drawSpans(painter, linePen);
}

void CurvoObject::Private::drawMarkers(QPainter *painter, CurvoWidget *pw) const
{
    const QRect area = pw->pixRect();
    const double s = size;
    // A marker whose square is not finite (a size that is not, or one so large that 2s
    // overflows) covers no definite area: it is masked (which ignores non-finite
    // rectangles) but not drawn.
    const bool drawable = qIsFinite(s) && qIsFinite(2 * s);
    bool penSet = false;
    QPolygonF poly;
    // In motion markers much denser than the pixels are drawn once per position, unmasked.
    CurvoMotionPaint *motion = CurvoMotionPaint::during(painter, pw);
    if (motion && !CurvoMotionPaint::isDense(pList.size(), area))
        motion = nullptr;
    if (motion)
        motion->startMarkers(pList.size());
    for (const CurvoPoint *pt : pList) {
        const QPointF c = pw->mapToWidget(pt->position());
        if (!roundsInto(area, c))
            continue;
        const QRectF square(c.x() - s, c.y() - s, 2 * s, 2 * s);
        if (motion) {
            if (!motion->isFirstAt(c))
                continue;
        } else {
            pw->maskRect(square, CurvoPlotMask::MarkerWeight);
        }
        if (!penSet) {
            painter->setPen(pen);
            painter->setBrush(brush);
            penSet = true;
        }
        if (!drawable)
            continue;
        switch (pointStyle) {
        case Circle:
            painter->drawEllipse(square);
            break;
        case Letter: {
            const QString letter = pt->label().left(1);
            if (!letter.isEmpty())
                painter->drawText(square, Qt::AlignCenter, letter);
            break;
        }
        case Triangle:
            drawPolygonMarker(painter, poly, TriangleVertices, c, s);
            break;
        case Square:
            painter->drawRect(square);
            break;
        case Pentagon:
            drawPolygonMarker(painter, poly, PentagonVertices, c, s);
            break;
        case Hexagon:
            drawPolygonMarker(painter, poly, HexagonVertices, c, s);
            break;
        case Asterisk:
            for (const Vertex &v : AsteriskEnds)
                painter->drawLine(QLineF(c, QPointF(c.x() + v.x * s, c.y() + v.y * s)));
            break;
        case Star:
            drawPolygonMarker(painter, poly, StarVertices, c, s);
            break;
        default:
            break;
        }
    }
}

void CurvoObject::Private::drawLabels(QPainter *painter, CurvoWidget *pw) const
{
    painter->setPen(labelPen);
    const QRect area = pw->pixRect();
    for (CurvoPoint *pt : pList) {
        if (pt->label().isEmpty())
            continue;
        if (roundsInto(area, pw->mapToWidget(pt->position())))
            pw->placeLabel(painter, pt);
    }
}

/// \endcond

/*!
    \class CurvoObject
    \brief One data set of a CurvoWidget: an ordered list of points and the style they are
    drawn in.

    An object draws markers, connecting lines, bars or any combination of them, each with
    its own pen and brush. It owns its points from the moment they are added. It has no
    signals: after changing an object that is shown, call the widget's update().

    Application code creates objects, fills them with points, styles them and hands them
    to CurvoWidget::addPlotObject(); every function here is for it, except draw(), which
    the widget's paint event calls. How the passes are drawn is told in \ref drawing.
*/

/*!
    \enum CurvoObject::PlotType
    Flags that say what an object draws; PlotTypes combines them.
*/

/*!
    \typedef CurvoObject::PlotTypes
    A combination of PlotType flags.
*/

/*!
    \enum CurvoObject::PointStyle
    The marker shapes. A value outside the enumerators draws no marker.
*/

/*!
    Creates an empty object drawing with plot type \a t, markers of style \a ps and
    half-extent \a size pixels, and every pen and brush in the colour \a c.
*/
CurvoObject::CurvoObject(const QColor &c, PlotType t, double size, PointStyle ps)
    : d(new Private(this))
{
    setBrush(QBrush(c, Qt::SolidPattern));
    setBarBrush(QBrush(c, Qt::SolidPattern));
    setPen(QPen(brush(), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    setLinePen(pen());
    setBarPen(pen());
    setLabelPen(pen());
    d->type |= t;
    setSize(size);
    setPointStyle(ps);
}

/*! Destroys the object and every point in it. */
CurvoObject::~CurvoObject()
{
    qDeleteAll(d->pList);
    delete d;
}

/*! Returns the plot types drawn. */
CurvoObject::PlotTypes CurvoObject::plotTypes() const
{
    return d->type;
}

/*! Switches the point markers on or off. */
void CurvoObject::setShowPoints(bool b)
{
    d->type.setFlag(Points, b);
}

/*! Switches the connecting lines on or off. */
void CurvoObject::setShowLines(bool b)
{
    d->type.setFlag(Lines, b);
}

/*! Switches the bars on or off. */
void CurvoObject::setShowBars(bool b)
{
    d->type.setFlag(Bars, b);
}

/*! Returns the marker size in pixels: the radius of a circle, half the side of a square. */
double CurvoObject::size() const
{
    return d->size;
}

/*! Sets the marker size to \a s pixels, stored unchanged. */
void CurvoObject::setSize(double s)
{
    d->size = s;
}

/*! Returns the marker shape. */
CurvoObject::PointStyle CurvoObject::pointStyle() const
{
    return d->pointStyle;
}

/*! Sets the marker shape to \a p; values outside the enumerators draw no marker. */
void CurvoObject::setPointStyle(PointStyle p)
{
    d->pointStyle = p;
}

/*! Returns the pen that outlines the markers. */
const QPen &CurvoObject::pen() const
{
    return d->pen;
}

/*! Sets the marker pen to \a p. */
void CurvoObject::setPen(const QPen &p)
{
    d->pen = p;
}

/*! Returns the pen of the connecting lines. */
const QPen &CurvoObject::linePen() const
{
    return d->linePen;
}

/*! Sets the connecting line pen to \a p. */
void CurvoObject::setLinePen(const QPen &p)
{
    d->linePen = p;
}

/*! Returns the pen that outlines the bars. */
const QPen &CurvoObject::barPen() const
{
    return d->barPen;
}

/*! Sets the bar pen to \a p. */
void CurvoObject::setBarPen(const QPen &p)
{
    d->barPen = p;
}

/*! Returns the pen of the label text. */
const QPen &CurvoObject::labelPen() const
{
    return d->labelPen;
}

/*! Sets the label pen to \a p. */
void CurvoObject::setLabelPen(const QPen &p)
{
    d->labelPen = p;
}

/*! Returns the brush that fills the markers. */
const QBrush CurvoObject::brush() const
{
    return d->brush;
}

/*! Sets the marker brush to \a b. */
void CurvoObject::setBrush(const QBrush &b)
{
    d->brush = b;
}

/*! Returns the brush that fills the bars. */
const QBrush CurvoObject::barBrush() const
{
    return d->barBrush;
}

/*! Sets the bar brush to \a b. */
void CurvoObject::setBarBrush(const QBrush &b)
{
    d->barBrush = b;
}

/*!
    Returns the name of the data set, empty by default. The name is not drawn by the
    object itself; it is there for a legend or for the caller's own bookkeeping.
*/
QString CurvoObject::name() const
{
    return d->name;
}

/*! Sets the name of the data set to \a name; any text is kept as it is. */
void CurvoObject::setName(const QString &name)
{
    d->name = name;
}

/*! Returns the points in order; they stay owned by the object. */
QList<CurvoPoint *> CurvoObject::points() const
{
    return d->pList;
}

/*! Appends a new point at \a p with \a label and \a barWidth. */
void CurvoObject::addPoint(const QPointF &p, const QString &label, double barWidth)
{
    addPoint(new CurvoPoint(p.x(), p.y(), label, barWidth));
}

/*! Appends \a p and takes ownership of it; a null pointer is ignored. */
void CurvoObject::addPoint(CurvoPoint *p)
{
    if (p)
        d->pList.append(p);
}

/*! Appends a new point at (\a x, \a y) with \a label and \a barWidth. */
void CurvoObject::addPoint(double x, double y, const QString &label, double barWidth)
{
    addPoint(new CurvoPoint(x, y, label, barWidth));
}

/*!
    Takes the point at \a index out of the list without deleting it: the caller owns it
    from then on. An index out of range is ignored.
*/
void CurvoObject::removePoint(int index)
{
    if (index < 0 || index >= d->pList.size())
        return;
    d->pList.removeAt(index);
}

/*! Deletes every point and empties the list. */
void CurvoObject::clearPoints()
{
    qDeleteAll(d->pList);
    d->pList.clear();
}

/*!
    Draws the object with \a painter onto the widget \a pw: first its bars, then its
    connecting lines, then its markers, raising \a pw's plot mask under each, and finally
    its labels through CurvoWidget::placeLabel(). Leaves the painter's pen at labelPen().

    Called by the widget's paint event for every object in its list, with its own painter,
    translated to the plot area and clipped to it. Application code does not call it; a
    CurvoWidget subclass that paints by itself may, with a painter begun on that widget
    during its paint event.
*/
void CurvoObject::draw(QPainter *painter, CurvoWidget *pw)
{
    if (!painter || !pw)
        return;
    if (d->type & Bars)
        d->drawBars(painter, pw);
    if (d->type & Lines)
        d->drawLines(painter, pw);
    if (d->type & Points)
        d->drawMarkers(painter, pw);
    d->drawLabels(painter, pw);
}
