#include "curvolegend.h"

#include "curvomarker_p.h"
#include "curvoobject.h"
#include "curvoplotmask_p.h"
#include "curvowidget.h"
#include "curvowidget_p.h"

#include <QtCore/QVector>
#include <QtCore/QtGlobal>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <cmath>

namespace {

constexpr int DefaultSpacing = 4;
constexpr int DefaultMargin = 6;
// Spacing and margin are kept within this: beyond it a legend would fill no screen, and
// every sum of them stays far inside int range.
constexpr int MaxSpacing = 1000;
// Text taller than this would leave no room for the plot on any screen: a larger font is
// drawn at this pixel size, which also keeps the glyph rasterizer at sizes it can handle.
constexpr int MaxFontPixels = 200;
// Until a background is set, the plot's own colour with this alpha: the data under the
// legend shows through faintly, the text stays readable.
constexpr int DefaultBackgroundAlpha = 208;
// A swatch is at least this many text heights long, so that a line style (dashes, dots)
// shows more than one dash.
constexpr double SwatchLengthInLines = 2.0;
// A bar swatch fills this share of the swatch's length, centred.
constexpr double BarShare = 0.5;
// The largest extent of the legend's box, and the most it may add to a padding: a legend of
// thousands of long names in a huge font is cut to it, which keeps every coordinate within
// what the rasterizer represents and every size within int range. Entries beyond it lie
// far outside any widget and are never drawn.
constexpr double MaxExtent = 1048576.0; // 2^20
constexpr int MaxReservedPadding = int(MaxExtent);

// The positions that Automatic tries, in the order that decides ties: corners before
// edges, as data more often crosses an edge's middle than a corner; top before bottom,
// right before left, where legends are looked for first.
constexpr CurvoLegend::Position AutomaticOrder[] = {
        CurvoLegend::TopRight,   CurvoLegend::TopLeft, CurvoLegend::BottomRight,
        CurvoLegend::BottomLeft, CurvoLegend::Top,     CurvoLegend::Bottom,
        CurvoLegend::Right,      CurvoLegend::Left};

bool isInside(CurvoLegend::Position p)
{
    return p >= CurvoLegend::TopRight && p <= CurvoLegend::Left;
}

// The font the legend draws with on device: the one set, or MaxFontPixels high where it is
// larger. Computed from the font's size alone, so that no font engine is ever asked for a
// glyph size it cannot make.
QFont boundedFont(const QFont &font, const QPaintDevice *device)
{
    const double dpi = device ? device->logicalDpiY() : 96.0;
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
    if (!(pixels <= MaxFontPixels)) {
        QFont f = font;
        f.setPixelSize(MaxFontPixels);
        return f;
    }
    return font;
}

// The half-extent of an object's marker in its swatch: its size, within one text height
// either way (a marker larger than that would dwarf its name); NaN when no marker is drawn.
double swatchMarkerExtent(const CurvoObject *o, double textHeight)
{
    const double s = o->size();
    const CurvoObject::PointStyle style = o->pointStyle();
    const bool drawsMarker = (o->plotTypes() & CurvoObject::Points) && style > CurvoObject::NoPoints
            && style < CurvoObject::UnknownPoint;
    if (!drawsMarker || !qIsFinite(s))
        return qQNaN();
    return qBound(-textHeight, s, textHeight);
}

// What a letter marker shows: the first character of the first point with a label. Read
// from the object's store, which makes no point objects.
QString letterOf(const CurvoObject *o)
{
    const int n = o->pointCount();
    for (int i = 0; i < n; ++i) {
        const QString label = o->label(i);
        if (!label.isEmpty())
            return label.left(1);
    }
    return QString();
}

} // namespace

class CurvoLegend::Private final : public CurvoPaintHook
{
public:
    struct Entry
    {
        const CurvoObject *object;
        QString name;
        double textWidth;
        double rowHeight;
        double markerExtent; // NaN: no marker
    };

    // The legend's entries and size, measured with the fonts of one paint device.
    struct Layout
    {
        QVector<Entry> entries;
        QFont font;
        double textHeight = 0.0;
        double swatchLength = 0.0;
        bool inRow = false;
        QSizeF size;
    };

    Private(CurvoLegend *owner, CurvoWidget *plot)
        : q(owner), m_plot(plot), m_position(Automatic), m_placement(Automatic), m_visible(true),
          m_framePenSet(false), m_backgroundSet(false), m_spacing(DefaultSpacing),
          m_margin(DefaultMargin)
    {
    }

    int reservedPadding(CurvoWidget::Axis side) const override;
    void beforeObjects(QPainter *p) override;
    void afterAxes(QPainter *p) override;
    void detached() override { m_plot = nullptr; }

    Layout layout(const QPaintDevice *device) const;
    QRectF rectAt(Position p, const QSizeF &size) const;
    Position choosePlace(const QSizeF &size) const;
    void paint(QPainter *p, const QRectF &box) const;
    void paintSwatch(QPainter *p, const Entry &e, const QRectF &swatch) const;
    bool drawsNothing() const;
    void update() const;

    CurvoLegend *const q;
    CurvoWidget *m_plot; // null once detached
    Position m_position;
    Position m_placement;
    bool m_visible : 1;
    bool m_framePenSet : 1;
    bool m_backgroundSet : 1;
    int m_spacing;
    int m_margin;
    QFont m_font;
    QColor m_textColor; // invalid: the plot's foreground
    QPen m_framePen;
    QBrush m_background;
    Layout m_layout; // of the paint in progress
    QRect m_geometry;
};

CurvoLegend::Private::Layout CurvoLegend::Private::layout(const QPaintDevice *device) const
{
    Layout l;
    if (!m_plot)
        return l;
    l.font = boundedFont(m_font, device);
    const QFontMetricsF fm(l.font, device);
    l.textHeight = std::ceil(fm.height());
    l.swatchLength = std::ceil(SwatchLengthInLines * l.textHeight);
    l.inRow = m_position == OutsideBottom;
    const QList<CurvoObject *> objects = m_plot->plotObjects();
    double widest = 0.0, tallest = 0.0, rows = 0.0, texts = 0.0;
    for (const CurvoObject *o : objects) {
        if (o->name().isEmpty())
            continue;
        Entry e{o, o->name(), std::ceil(fm.horizontalAdvance(o->name())), l.textHeight,
                swatchMarkerExtent(o, l.textHeight)};
        if (qIsFinite(e.markerExtent)) {
            const double markerSide = 2.0 * std::fabs(e.markerExtent) + 2.0;
            e.rowHeight = qMax(e.rowHeight, std::ceil(markerSide));
            l.swatchLength = qMax(l.swatchLength, std::ceil(markerSide));
        }
        widest = qMax(widest, e.textWidth);
        tallest = qMax(tallest, e.rowHeight);
        rows += e.rowHeight;
        texts += e.textWidth;
        l.entries.append(e);
    }
    const int n = l.entries.size();
    if (n == 0)
        return l;
    const double sp = m_spacing;
    if (l.inRow)
        l.size = QSizeF(sp + n * (l.swatchLength + sp) + texts + sp * (n - 1) + sp,
                        sp + tallest + sp);
    else
        l.size = QSizeF(sp + l.swatchLength + sp + widest + sp, sp + rows + sp * (n - 1) + sp);
    l.size = l.size.boundedTo(QSizeF(MaxExtent, MaxExtent));
    return l;
}

// The box at a position, in plot-area pixels, at whole pixels. Outside positions sit at the
// far end of the right or bottom padding, against the widget's edge less the margin.
QRectF CurvoLegend::Private::rectAt(Position p, const QSizeF &size) const
{
    const QRect area = m_plot->pixRect();
    const double w = size.width(), h = size.height(), m = m_margin;
    const double right = area.width() - m - w, bottom = area.height() - m - h;
    const double midX = std::floor((area.width() - w) / 2),
                 midY = std::floor((area.height() - h) / 2);
    QPointF at;
    switch (p) {
    case TopLeft:
        at = QPointF(m, m);
        break;
    case Top:
        at = QPointF(midX, m);
        break;
    case TopRight:
        at = QPointF(right, m);
        break;
    case Right:
        at = QPointF(right, midY);
        break;
    case BottomRight:
        at = QPointF(right, bottom);
        break;
    case Bottom:
        at = QPointF(midX, bottom);
        break;
    case BottomLeft:
        at = QPointF(m, bottom);
        break;
    case Left:
        at = QPointF(m, midY);
        break;
    case OutsideRight:
        at = QPointF(double(area.width()) + m_plot->rightPadding() - m - w, 0.0);
        break;
    case OutsideBottom:
        at = QPointF(midX, double(area.height()) + m_plot->bottomPadding() - m - h);
        break;
    default:
        break;
    }
    return QRectF(at, size);
}

// The inside position whose box covers least of the mask; ties go to the earlier one of
// AutomaticOrder.
CurvoLegend::Position CurvoLegend::Private::choosePlace(const QSizeF &size) const
{
    const CurvoPlotMask &mask = CurvoWidgetPrivateAccess::get(m_plot)->m_mask;
    Position best = AutomaticOrder[0];
    float bestCost = mask.cost(rectAt(best, size));
    for (Position p : AutomaticOrder) {
        const float c = mask.cost(rectAt(p, size));
        if (c < bestCost) {
            best = p;
            bestCost = c;
        }
    }
    return best;
}

bool CurvoLegend::Private::drawsNothing() const
{
    return !m_plot || !m_visible || m_plot->pixRect().isEmpty();
}

int CurvoLegend::Private::reservedPadding(CurvoWidget::Axis side) const
{
    const bool ours = (side == CurvoWidget::RightAxis && m_position == OutsideRight)
            || (side == CurvoWidget::BottomAxis && m_position == OutsideBottom);
    if (!ours || !m_plot || !m_visible)
        return 0;
    const Layout l = layout(m_plot);
    if (l.entries.isEmpty())
        return 0;
    const double extent = side == CurvoWidget::RightAxis ? l.size.width() : l.size.height();
    return int(qMin(std::ceil(extent) + m_margin, double(MaxReservedPadding)));
}

// A fixed inside box is known before the data is drawn: raising the mask under it makes
// the point labels keep away from it.
void CurvoLegend::Private::beforeObjects(QPainter *p)
{
    m_layout = Layout();
    if (drawsNothing())
        return;
    m_layout = layout(p->device());
    if (!m_layout.entries.isEmpty() && isInside(m_position))
        m_plot->maskRect(rectAt(m_position, m_layout.size), CurvoPlotMask::LegendWeight);
}

void CurvoLegend::Private::afterAxes(QPainter *p)
{
    const Position before = m_placement;
    m_geometry = QRect();
    if (drawsNothing() || m_layout.entries.isEmpty()) {
        m_layout = Layout();
        return;
    }
    Position place = m_position;
    if (place == Automatic) {
        place = choosePlace(m_layout.size);
        m_plot->maskRect(rectAt(place, m_layout.size), CurvoPlotMask::LegendWeight);
    }
    const QRectF box = rectAt(place, m_layout.size);
    paint(p, box);
    const QPoint origin(m_plot->leftPadding(), m_plot->topPadding());
    m_geometry = box.toAlignedRect().translated(origin);
    m_placement = place;
    m_layout = Layout(); // the objects may be gone by the next paint
    if (place != before)
        Q_EMIT q->placementChanged(place); // last: a slot may do anything
}

void CurvoLegend::Private::paint(QPainter *p, const QRectF &box) const
{
    p->save();
    p->setClipping(false);
    p->setPen(q->framePen());
    p->setBrush(q->background());
    // The outline's pixels lie inside the box: it covers exactly the box's pixels.
    p->drawRect(box.adjusted(0.0, 0.0, -1.0, -1.0));

    // Only the entries within the picture are drawn: a legend of thousands of entries costs
    // what is visible. The picture is the plot area with its paddings around it, which is
    // the widget on screen and the page when the plot is saved at another size.
    const QRect area = m_plot->pixRect();
    const double left = m_plot->leftPadding(), top = m_plot->topPadding();
    const QRectF visible(-left, -top, left + area.width() + m_plot->rightPadding(),
                         top + area.height() + m_plot->bottomPadding());
    const double sp = m_spacing;
    const QColor text = q->textColor();
    QPointF at = box.topLeft() + QPointF(sp, sp);
    for (const Entry &e : m_layout.entries) {
        const double rowHeight = m_layout.inRow ? m_layout.size.height() - 2 * sp : e.rowHeight;
        const QRectF swatch(at, QSizeF(m_layout.swatchLength, rowHeight));
        const QRectF label(at.x() + m_layout.swatchLength + sp, at.y(), e.textWidth, rowHeight);
        if (swatch.united(label).intersects(visible)) {
            paintSwatch(p, e, swatch);
            p->setPen(text);
            p->setFont(m_layout.font);
            p->drawText(label,
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                        e.name);
        }
        if (m_layout.inRow)
            at.rx() = label.right() + sp;
        else
            at.ry() += rowHeight + sp;
    }
    p->restore();
}

// Bars, then the line, then the marker, as the object draws them, each with its own pen and
// brush; clipped to the swatch, so that a wide pen stays within its entry.
void CurvoLegend::Private::paintSwatch(QPainter *p, const Entry &e, const QRectF &swatch) const
{
    const CurvoObject *o = e.object;
    const CurvoObject::PlotTypes types = o->plotTypes();
    const QPointF centre(swatch.x() + std::floor(swatch.width() / 2),
                         swatch.y() + std::floor(swatch.height() / 2));
    p->setClipRect(swatch, Qt::ReplaceClip);
    if (types & CurvoObject::Bars) {
        // An even length, so that the bar is centred on the swatch to the pixel.
        const double barLength = 2.0 * std::floor(BarShare * swatch.width() / 2.0);
        p->setPen(o->barPen());
        p->setBrush(o->barBrush());
        p->drawRect(QRectF(centre.x() - barLength / 2.0, swatch.y() + 1.0, barLength,
                           swatch.height() - 2.0));
    }
    if (types & CurvoObject::Lines) {
        p->setPen(o->linePen());
        p->drawLine(QLineF(swatch.left(), centre.y(), swatch.right(), centre.y()));
    }
    if (qIsFinite(e.markerExtent)) {
        p->setPen(o->pen());
        p->setBrush(o->brush());
        // A letter marker is drawn in the plot's font, as on the plot.
        p->setFont(m_plot->font());
        CurvoMarker::draw(p, o->pointStyle(), centre, e.markerExtent, letterOf(o));
    }
    p->setClipping(false);
}

void CurvoLegend::Private::update() const
{
    if (m_plot)
        m_plot->update();
}

/*!
    \class CurvoLegend
    \brief A legend for a CurvoWidget: one entry per named plot object, drawn in the plot's
    own paint.

    Create it with the plot, whose child it becomes; name the objects that it is to list
    with CurvoObject::setName(). Each entry shows a swatch and the name: the swatch draws
    the object's bar, line and marker as the object draws them (its pens, brushes, point
    style and size; a marker larger than one text height is drawn at that size), and the
    entries follow the order of the plot's objects. Objects without a name have no entry,
    and a legend without entries draws nothing.

    Because the legend is drawn by the plot's paint, QWidget::render(), QWidget::grab() and
    CurvoWidget::save() include it. A plot shows one legend: a new legend for the same
    plot takes the place of the one before, which then has no plot().

    \section placement Placement

    At the Automatic position (the default) the legend goes, at every paint, to the inside
    position whose box covers least of the plot mask once the data and its point labels are
    drawn: it avoids markers, lines, bars and labels. Ties go to the first of TopRight,
    TopLeft, BottomRight, BottomLeft, Top, Bottom, Right and Left. The point labels are
    placed before the automatic legend and so do not avoid it. A fixed inside position is
    known before the data is drawn: its box is raised in the plot mask first, so that the
    point labels keep away from it. Inside positions keep margin() pixels from the plot
    area's edges; placement() tells where the last paint put the legend.

    OutsideRight draws the entries in a column right of the right axis, OutsideBottom in a
    row below the bottom axis. They take their room from the padding of that side: while the
    padding is automatic, the legend widens it by its own extent and the margin, so that
    the plot area shrinks to make room; a padding set with CurvoWidget::setRightPadding() or
    CurvoWidget::setBottomPadding() is kept as it is, and the legend is drawn at its far end,
    over whatever lies there when it is too narrow.

    Nothing is drawn while the plot area is empty.
*/

/*!
    \enum CurvoLegend::Position
    Where the legend is drawn. setPosition() ignores a value that names none of them.
*/

/*! \property CurvoLegend::position
    \brief where the legend is drawn; Automatic by default */

/*! \property CurvoLegend::visible
    \brief whether the legend is drawn; true by default */

/*! \property CurvoLegend::font
    \brief the font of the names; the application's default font until set */

/*! \property CurvoLegend::textColor
    \brief the colour of the names; the plot's foreground colour until set */

/*! \property CurvoLegend::framePen
    \brief the pen of the legend's outline; a 1-pixel pen of the plot's foreground colour
    until set (Qt::NoPen draws no frame) */

/*! \property CurvoLegend::background
    \brief the brush that fills the legend; the plot's background colour with an alpha of
    208 until set, so that data under the legend shows faintly */

/*! \property CurvoLegend::spacing
    \brief the pixels between the frame and the entries, between entries and between a
    swatch and its name; 4 by default */

/*! \property CurvoLegend::margin
    \brief the pixels between the legend and the plot area's edges, or the widget's edge
    for the outside positions; 6 by default */

/*!
    \fn void CurvoLegend::placementChanged(CurvoLegend::Position placement)
    Emitted at the end of a paint that put the legend at another \a placement than the
    paint before.
*/

/*!
    Creates a legend for \a plot, as its child, and repaints the plot. A null \a plot makes
    a legend that draws nothing.
*/
CurvoLegend::CurvoLegend(CurvoWidget *plot) : QObject(plot), d(new Private(this, plot))
{
    if (!plot)
        return;
    CurvoPaintHook *&hook = CurvoWidgetPrivateAccess::get(plot)->m_paintHook;
    if (hook)
        hook->detached();
    hook = d;
    plot->update();
}

/*! Destroys the legend; its plot, while there is one, paints without it from now on. */
CurvoLegend::~CurvoLegend()
{
    if (d->m_plot) {
        CurvoPaintHook *&hook = CurvoWidgetPrivateAccess::get(d->m_plot)->m_paintHook;
        if (hook == d)
            hook = nullptr;
        d->m_plot->update();
    }
    delete d;
}

/*! Returns the plot the legend draws into, or null once another legend took its place. */
CurvoWidget *CurvoLegend::plot() const
{
    return d->m_plot;
}

/*! Returns where the legend is drawn. */
CurvoLegend::Position CurvoLegend::position() const
{
    return d->m_position;
}

/*! Sets where the legend is drawn and repaints; a value outside the enumerators is ignored. */
void CurvoLegend::setPosition(Position position)
{
    if (position < Automatic || position > OutsideBottom)
        return;
    d->m_position = position;
    d->update();
}

/*! Returns whether the legend is drawn. */
bool CurvoLegend::isVisible() const
{
    return d->m_visible;
}

/*! Shows or hides the legend and repaints. */
void CurvoLegend::setVisible(bool visible)
{
    d->m_visible = visible;
    d->update();
}

/*! Returns the font of the names. */
QFont CurvoLegend::font() const
{
    return d->m_font;
}

/*!
    Sets the font of the names to \a font and repaints. It is kept as given; a font larger
    than 200 pixels is drawn at 200 pixels.
*/
void CurvoLegend::setFont(const QFont &font)
{
    d->m_font = font;
    d->update();
}

/*! Returns the colour of the names. */
QColor CurvoLegend::textColor() const
{
    if (d->m_textColor.isValid() || !d->m_plot)
        return d->m_textColor;
    return d->m_plot->foregroundColor();
}

/*! Sets the colour of the names and repaints; an invalid \a color follows the plot again. */
void CurvoLegend::setTextColor(const QColor &color)
{
    d->m_textColor = color;
    d->update();
}

/*! Returns the pen of the outline. */
QPen CurvoLegend::framePen() const
{
    if (d->m_framePenSet || !d->m_plot)
        return d->m_framePen;
    return QPen(d->m_plot->foregroundColor(), 1.0);
}

/*! Sets the pen of the outline to \a pen and repaints. */
void CurvoLegend::setFramePen(const QPen &pen)
{
    d->m_framePen = pen;
    d->m_framePenSet = true;
    d->update();
}

/*! Returns the brush that fills the legend. */
QBrush CurvoLegend::background() const
{
    if (d->m_backgroundSet || !d->m_plot)
        return d->m_background;
    QColor c = d->m_plot->backgroundColor();
    c.setAlpha(DefaultBackgroundAlpha);
    return QBrush(c);
}

/*! Sets the brush that fills the legend to \a brush (a colour with alpha shows the data
    under it) and repaints. */
void CurvoLegend::setBackground(const QBrush &brush)
{
    d->m_background = brush;
    d->m_backgroundSet = true;
    d->update();
}

/*! Returns the spacing in pixels. */
int CurvoLegend::spacing() const
{
    return d->m_spacing;
}

/*! Sets the spacing to \a spacing pixels, kept within 0 to 1000, and repaints. */
void CurvoLegend::setSpacing(int spacing)
{
    d->m_spacing = qBound(0, spacing, MaxSpacing);
    d->update();
}

/*! Returns the margin in pixels. */
int CurvoLegend::margin() const
{
    return d->m_margin;
}

/*! Sets the margin to \a margin pixels, kept within 0 to 1000, and repaints. */
void CurvoLegend::setMargin(int margin)
{
    d->m_margin = qBound(0, margin, MaxSpacing);
    d->update();
}

/*!
    Returns the size the legend takes with the plot's objects as they are now, measured
    with the plot's fonts; an empty size when it has no entries or no plot.
*/
QSize CurvoLegend::sizeHint() const
{
    const Private::Layout l = d->layout(d->m_plot);
    return l.entries.isEmpty() ? QSize() : l.size.toSize();
}

/*!
    Returns the rectangle the last paint drew the legend in, in the plot's coordinates, or
    an empty rectangle when that paint drew none. CurvoWidget::save() paints too: after it,
    this is the rectangle in the saved picture.
*/
QRect CurvoLegend::geometry() const
{
    return d->m_geometry;
}

/*!
    Returns the position the legend was last drawn at: for Automatic the inside position
    chosen, for the others the position itself; Automatic before the first paint that drew
    the legend.
*/
CurvoLegend::Position CurvoLegend::placement() const
{
    return d->m_placement;
}
