#include "curvonavigator.h"

#include "curvowidget.h"
#include "curvowidget_p.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVector>
#include <QtCore/QtNumeric>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QRubberBand>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

// Limits stay within this magnitude, so that the range between them, and the range times
// the width of any widget (at most 2^24 pixels), stays finite in the mapping.
constexpr double MaxMagnitude = DBL_MAX / 0x1p26;

// One pixel column spans at least this many units in the last place of the limits, so that
// neighbouring pixels still map to distinct data and the ticks still step.
constexpr double UlpsPerPixel = 16.0;

// A single wheel event counts for at most this many notches: a huge delta from a broken
// device zooms by a bounded step instead of jumping to the end of the range.
constexpr double MaxNotchesPerEvent = 10.0;

constexpr double NotchDelta = 120.0; // QWheelEvent::angleDelta() of one notch

constexpr double Ln10 = 2.302585092994045684;

bool isFiniteRect(const QRectF &r)
{
    return qIsFinite(r.x()) && qIsFinite(r.y()) && qIsFinite(r.width()) && qIsFinite(r.height())
            && r.width() > 0.0 && r.height() > 0.0;
}

// One orientation's visible range in the space where the navigator pans and zooms, with
// lo < hi: the data itself on a linear scale, its log10 on a log scale, and either negated
// where the orientation is inverted. The space then grows rightwards and upwards on the
// screen on every plot, and equal steps in it are equal steps in pixels.
struct Span
{
    double lo = 0.0;
    double hi = 0.0;
    double extent = 0.0; // hi - lo, or the rectangle's own width or height where that is exact
};

class ScaleSpace
{
public:
    // Log limits stay between 10^LogLowest, just above the smallest normal double (below it
    // doubles lose precision), and 10^LogHighest, just below the largest.
    static constexpr double LogLowest = -307.65;
    static constexpr double LogHighest = 308.25;

    ScaleSpace(bool log, bool inverted)
        : m_log(log), m_inverted(inverted),
          m_lower(log ? (inverted ? -LogHighest : LogLowest) : -MaxMagnitude),
          m_upper(log ? (inverted ? -LogLowest : LogHighest) : MaxMagnitude),
          // On a log scale a range of the logarithm resolves only where the data does too:
          // a step of the logarithm is a relative step of ln 10 times it in the data.
          m_floor(log ? 1.0 / Ln10 : DBL_MIN / DBL_EPSILON)
    {
    }

    bool isRegular() const { return !m_log && !m_inverted; }
    bool isLog() const { return m_log; }
    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    double floor() const { return m_floor; }

    double toSpace(double v) const
    {
        const double u = m_log ? std::log10(v) : v;
        return m_inverted ? -u : u;
    }

    // The range from start over extent, as a rectangle holds it.
    Span span(double start, double extent) const
    {
        Span s;
        if (isRegular()) {
            s.lo = start;
            s.hi = start + extent;
            s.extent = extent;
            return s;
        }
        const double a = toSpace(start), b = toSpace(start + extent);
        s.lo = std::min(a, b);
        s.hi = std::max(a, b);
        s.extent = m_log ? s.hi - s.lo : extent;
        return s;
    }

    // The ascending data limits of a range in the space; false where they are not finite,
    // or not positive on a log scale.
    bool toData(double lo, double hi, double &v0, double &v1) const
    {
        if (m_inverted) {
            const double t = lo;
            lo = -hi;
            hi = -t;
        }
        v0 = m_log ? std::pow(10.0, lo) : lo;
        v1 = m_log ? std::pow(10.0, hi) : hi;
        return qIsFinite(v0) && qIsFinite(v1) && (!m_log || v0 > 0.0);
    }

private:
    bool m_log;
    bool m_inverted;
    double m_lower; // the bounds that the space's limits stay within
    double m_upper;
    double m_floor; // the smallest magnitude that minimumExtent() counts with
};

// The smallest range [lo, hi] that still resolves over the given number of pixels.
double minimumExtent(double lo, double hi, int pixels, double floor)
{
    const double magnitude = std::max({std::fabs(lo), std::fabs(hi), floor});
    return magnitude * DBL_EPSILON * UlpsPerPixel * std::max(pixels, 1);
}

// The range [lo, hi] scaled by scale about c, bounded by the resolution at the small end
// and by the space's bounds at the large end; returns false when the range cannot move
// that way.
bool scaleRange(double &lo, double &hi, double c, double scale, int pixels, const ScaleSpace &space)
{
    const double extent = hi - lo;
    if (!(scale > 0.0) || !qIsFinite(scale) || scale == 1.0)
        return false;
    if (scale < 1.0) {
        const double minimum = minimumExtent(lo, hi, pixels, space.floor());
        if (extent <= minimum)
            return false;
        scale = std::max(scale, minimum / extent);
    } else {
        // The bounds move away from c in proportion to their distances from it.
        if (c - lo > 0.0)
            scale = std::min(scale, (c - space.lower()) / (c - lo));
        if (hi - c > 0.0)
            scale = std::min(scale, (space.upper() - c) / (hi - c));
        if (!(scale > 1.0))
            return false;
    }
    const double newLo = c - (c - lo) * scale;
    const double newHi = c + (hi - c) * scale;
    if (!qIsFinite(newLo) || !qIsFinite(newHi) || !(newHi > newLo))
        return false;
    lo = std::max(newLo, space.lower());
    hi = std::min(newHi, space.upper());
    return true;
}

// [lo, hi] shifted by delta, with the shift bounded so that both limits stay finite and
// the range still resolves over the pixels at the magnitude it moves to. A log range that
// lies beyond the space's bounds (limits set among the denormals) may move back within them
// but not further out.
void shiftRange(double &lo, double &hi, double delta, int pixels, const ScaleSpace &space)
{
    const double resolvable = (hi - lo) / (DBL_EPSILON * UlpsPerPixel * std::max(pixels, 1));
    const double bound =
            std::min(MaxMagnitude, std::max(resolvable, std::max(std::fabs(lo), std::fabs(hi))));
    double lowest = std::max(-bound, space.lower());
    double highest = std::min(bound, space.upper());
    if (space.isLog()) {
        lowest = std::min(lowest, lo);
        highest = std::max(highest, hi);
    }
    delta = std::min(std::max(delta, lowest - lo), highest - hi);
    if (qIsNaN(delta))
        return;
    lo += delta;
    hi += delta;
}

// The pixels between two corners, both included, whichever way the band was dragged
// (QRect::normalized() moves reversed edges by a pixel, and differently in Qt 6).
QRect spanned(const QPoint &a, const QPoint &b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

QPointF eventPosition(const QMouseEvent *e)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return e->position();
#else
    return e->localPos();
#endif
}

} // namespace

/// \cond PRIVATE
class CurvoNavigator::Private
{
public:
    enum Drag { NoDrag, Panning, Banding };

    explicit Private(CurvoNavigator *owner) : q(owner) {}

    bool usable() const;
    QPointF toPlotArea(const QPointF &widgetPos) const;
    bool insidePlotArea(const QPointF &pixel) const;

    ScaleSpace space(Qt::Orientation orientation) const;
    // The range of both orientations of r in their spaces; false where either is not
    // finite or empty there.
    bool spans(const QRectF &r, Span &x, Span &y) const;
    // The limits of the space ranges x and y; a null rectangle where they have none.
    QRectF limitsOf(const Span &x, const Span &y) const;
    // The point under a plot-area pixel, in the spaces.
    QPointF spaceAt(const QPointF &pixel) const;
    void shift(const QRectF &from, const QPointF &pixels, QRectF &to) const;

    // Every change of the limits goes through here: the secondary range follows, the
    // widget repaints and limitsChanged() is emitted. Returns whether the limits changed.
    bool apply(const QRectF &primary);
    bool zoomAbout(const QPointF &dataCentre, double sx, double sy);

    void begin();
    void finish(bool record);
    void settleLater();
    void pushHistory(const QRectF &limits);
    void setReduced(bool reduced);

    bool press(QMouseEvent *e);
    bool move(QMouseEvent *e);
    bool release(QMouseEvent *e);
    bool wheel(QWheelEvent *e);
    bool key(QKeyEvent *e);
    void cancelBand();

    CurvoNavigator *const q;
    // Cleared when the plot emits destroyed(), which a widget does before it deletes its
    // children: the navigator, a child, then never reaches a half-destroyed plot.
    CurvoWidget *plot = nullptr;
    QPointer<QRubberBand> band;
    QTimer settle;
    Gestures gestures = AllGestures;
    bool reducedEnabled = true;
    bool navigating = false;
    Drag drag = NoDrag;
    QPointF pressPixel;
    QRectF pressLimits;
    QRectF gestureStart;
    QRectF homeLimits;
    QVector<QRectF> backStack;
    QVector<QRectF> forwardStack;
};

bool CurvoNavigator::Private::usable() const
{
    Span x, y;
    return plot && !plot->pixRect().isEmpty() && isFiniteRect(plot->dataRect())
            && spans(plot->dataRect(), x, y);
}

ScaleSpace CurvoNavigator::Private::space(Qt::Orientation orientation) const
{
    return ScaleSpace(plot->scale(orientation) == CurvoWidget::LogScale,
                      plot->isInverted(orientation));
}

bool CurvoNavigator::Private::spans(const QRectF &r, Span &x, Span &y) const
{
    x = space(Qt::Horizontal).span(r.x(), r.width());
    y = space(Qt::Vertical).span(r.y(), r.height());
    return qIsFinite(x.lo) && qIsFinite(x.hi) && x.extent > 0.0 && qIsFinite(x.extent)
            && qIsFinite(y.lo) && qIsFinite(y.hi) && y.extent > 0.0 && qIsFinite(y.extent);
}

QRectF CurvoNavigator::Private::limitsOf(const Span &x, const Span &y) const
{
    // A plain orientation keeps the exact arithmetic of a rectangle built from its edges.
    double v[2][2];
    const Span *both[] = {&x, &y};
    for (int i = 0; i < 2; ++i) {
        const ScaleSpace s = space(i == 0 ? Qt::Horizontal : Qt::Vertical);
        if (s.isRegular()) {
            v[i][0] = both[i]->lo;
            v[i][1] = both[i]->extent;
        } else {
            double v1;
            if (!s.toData(both[i]->lo, both[i]->hi, v[i][0], v1))
                return QRectF();
            v[i][1] = v1 - v[i][0];
        }
    }
    return QRectF(v[0][0], v[1][0], v[0][1], v[1][1]);
}

QPointF CurvoNavigator::Private::spaceAt(const QPointF &pixel) const
{
    const QPointF c = plot->mapFromWidget(pixel);
    return QPointF(space(Qt::Horizontal).toSpace(c.x()), space(Qt::Vertical).toSpace(c.y()));
}

namespace {

Span between(double lo, double hi)
{
    Span s;
    s.lo = lo;
    s.hi = hi;
    s.extent = hi - lo;
    return s;
}

} // namespace

// The limits from moved by pixels in the spaces: positive x moves the content right,
// positive y down, as a drag does. to stays null where from has no spans.
void CurvoNavigator::Private::shift(const QRectF &from, const QPointF &pixels, QRectF &to) const
{
    Span x, y;
    if (!spans(from, x, y))
        return;
    const QRect area = plot->pixRect();
    // The data under the press follows the pointer: right moves the range left, and down,
    // with the space growing upwards on the plot, moves it up.
    shiftRange(x.lo, x.hi, -pixels.x() * (x.extent / area.width()), area.width(),
               space(Qt::Horizontal));
    shiftRange(y.lo, y.hi, pixels.y() * (y.extent / area.height()), area.height(),
               space(Qt::Vertical));
    to = limitsOf(between(x.lo, x.hi), between(y.lo, y.hi));
}

// Widget positions name pixels; the painter's half-pixel offset puts the centre of the
// pixel at the plot area's left padding on plot-area column 0.
QPointF CurvoNavigator::Private::toPlotArea(const QPointF &widgetPos) const
{
    return widgetPos - QPointF(plot->leftPadding(), plot->topPadding());
}

bool CurvoNavigator::Private::insidePlotArea(const QPointF &pixel) const
{
    const QRect area = plot->pixRect();
    return pixel.x() >= area.left() - 0.5 && pixel.x() < area.right() + 0.5
            && pixel.y() >= area.top() - 0.5 && pixel.y() < area.bottom() + 0.5;
}

bool CurvoNavigator::Private::apply(const QRectF &primary)
{
    if (!plot || !isFiniteRect(primary))
        return false;
    const QRectF old = plot->dataRect();
    if (primary == old)
        return false;
    const QRectF second = plot->secondaryDataRect();
    Span ox, oy, nx, ny, sx, sy;
    if (!second.isNull() && spans(old, ox, oy) && spans(primary, nx, ny) && spans(second, sx, sy)) {
        // The same proportional change in the scale's space: each limit keeps its place
        // relative to the primary range, so the two axes keep telling the same story.
        const double fx1 = (nx.lo - ox.lo) / ox.extent;
        const double fx2 = (nx.hi - ox.lo) / ox.extent;
        const double fy1 = (ny.lo - oy.lo) / oy.extent;
        const double fy2 = (ny.hi - oy.lo) / oy.extent;
        const QRectF follow = limitsOf(between(sx.lo + fx1 * sx.extent, sx.lo + fx2 * sx.extent),
                                       between(sy.lo + fy1 * sy.extent, sy.lo + fy2 * sy.extent));
        if (isFiniteRect(follow))
            plot->setSecondaryLimits(follow.left(), follow.right(), follow.top(), follow.bottom());
    }
    plot->setLimits(primary.left(), primary.right(), primary.top(), primary.bottom());
    Q_EMIT q->limitsChanged(plot->dataRect());
    return true;
}

bool CurvoNavigator::Private::zoomAbout(const QPointF &c, double sx, double sy)
{
    Span rx, ry;
    if (!spans(plot->dataRect(), rx, ry))
        return false;
    const QRect area = plot->pixRect();
    double x1 = rx.lo, x2 = rx.hi, y1 = ry.lo, y2 = ry.hi;
    const bool x = sx != 1.0 && scaleRange(x1, x2, c.x(), sx, area.width(), space(Qt::Horizontal));
    const bool y = sy != 1.0 && scaleRange(y1, y2, c.y(), sy, area.height(), space(Qt::Vertical));
    if (!x && !y)
        return false;
    return apply(limitsOf(between(x1, x2), between(y1, y2)));
}

void CurvoNavigator::Private::begin()
{
    if (navigating)
        return;
    navigating = true;
    gestureStart = plot->dataRect();
    Q_EMIT q->navigationStarted();
}

void CurvoNavigator::Private::finish(bool record)
{
    settle.stop();
    if (!navigating)
        return;
    navigating = false;
    setReduced(false);
    if (record && plot && plot->dataRect() != gestureStart)
        pushHistory(gestureStart);
    Q_EMIT q->navigationFinished();
}

// Wheel and key gestures have no end of their own: they end once no event has come for
// SettleTime milliseconds. While a drag holds the button, the same pause only brings the
// exact picture back; the drag ends at the release.
void CurvoNavigator::Private::settleLater()
{
    settle.start(SettleTime);
}

void CurvoNavigator::Private::pushHistory(const QRectF &limits)
{
    backStack.append(limits);
    if (backStack.size() > HistoryDepth)
        backStack.remove(0, backStack.size() - HistoryDepth);
    forwardStack.clear();
}

// Switches the plot's reduced paint; switching it off repaints, so that the exact picture
// follows the last reduced one.
void CurvoNavigator::Private::setReduced(bool reduced)
{
    if (!plot)
        return;
    CurvoMotionPaint &motion = CurvoWidgetPrivateAccess::get(plot)->m_motion;
    const bool on = reduced && reducedEnabled;
    if (motion.isActive() == on)
        return;
    motion.setActive(on);
    if (!on)
        plot->update();
}

bool CurvoNavigator::Private::press(QMouseEvent *e)
{
    if (drag != NoDrag || !usable())
        return false;
    const QPointF pixel = toPlotArea(eventPosition(e));
    if (!insidePlotArea(pixel))
        return false;
    const bool bandButton = e->button() == Qt::RightButton
            || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier));
    if (bandButton && (gestures & RubberBandZoom)) {
        drag = Banding;
        pressPixel = eventPosition(e);
        if (!band)
            band = new QRubberBand(QRubberBand::Rectangle, plot);
        band->setGeometry(QRect(pressPixel.toPoint(), QSize()));
        band->show();
        begin();
        return true;
    }
    if (e->button() == Qt::LeftButton && (gestures & Pan)) {
        drag = Panning;
        pressPixel = pixel;
        pressLimits = plot->dataRect();
        return true;
    }
    return false;
}

bool CurvoNavigator::Private::move(QMouseEvent *e)
{
    if (drag == Banding) {
        if (band)
            band->setGeometry(spanned(pressPixel.toPoint(), eventPosition(e).toPoint()));
        return true;
    }
    if (drag != Panning)
        return false;
    if (!usable())
        return true;
    QRectF next;
    shift(pressLimits, toPlotArea(eventPosition(e)) - pressPixel, next);
    if (isFiniteRect(next) && next != plot->dataRect()) {
        begin();
        setReduced(true);
        apply(next);
    }
    if (navigating)
        settleLater();
    return true;
}

bool CurvoNavigator::Private::release(QMouseEvent *e)
{
    if (drag == Banding) {
        const QRect rect = spanned(pressPixel.toPoint(), eventPosition(e).toPoint());
        drag = NoDrag;
        if (band)
            band->hide();
        if (rect.width() >= MinimumBand && rect.height() >= MinimumBand && usable()) {
            // The band's edges name pixels; their centres bound the new range.
            const QPointF a = plot->mapFromWidget(toPlotArea(QPointF(rect.left(), rect.bottom())));
            const QPointF b = plot->mapFromWidget(toPlotArea(QPointF(rect.right(), rect.top())));
            // In the spaces, the corner at the band's left and bottom is the lower one.
            const ScaleSpace sx = space(Qt::Horizontal), sy = space(Qt::Vertical);
            Span x, y;
            x.lo = sx.toSpace(a.x());
            x.extent = sx.toSpace(b.x()) - x.lo;
            x.hi = x.lo + x.extent;
            y.lo = sy.toSpace(a.y());
            y.extent = sy.toSpace(b.y()) - y.lo;
            y.hi = y.lo + y.extent;
            const QRect area = plot->pixRect();
            const double minX = minimumExtent(x.lo, x.hi, area.width(), sx.floor());
            const double minY = minimumExtent(y.lo, y.hi, area.height(), sy.floor());
            // Too small a band zooms as far as resolution allows about its centre.
            if (x.extent < minX || y.extent < minY) {
                for (auto &s : {std::make_pair(&x, minX), std::make_pair(&y, minY)}) {
                    const double c = s.first->lo + s.first->extent / 2;
                    const double w = std::max(s.first->extent, s.second);
                    s.first->lo = c - w / 2;
                    s.first->hi = s.first->lo + w;
                    s.first->extent = w;
                }
            }
            if (x.lo >= sx.lower() && x.hi <= sx.upper() && y.lo >= sy.lower()
                && y.hi <= sy.upper())
                apply(limitsOf(x, y));
        }
        finish(true);
        return true;
    }
    if (drag != Panning)
        return false;
    drag = NoDrag;
    finish(true);
    Q_UNUSED(e)
    return true;
}

bool CurvoNavigator::Private::wheel(QWheelEvent *e)
{
    if (!(gestures & WheelZoom) || drag != NoDrag || !usable())
        return false;
    const QPointF pixel = toPlotArea(e->position());
    if (!insidePlotArea(pixel))
        return false;
    // A horizontal wheel (or Qt's Alt swap) zooms as well; fractions of a notch from
    // high-resolution wheels and touchpads multiply up to exactly one notch's factor.
    const QPoint angle = e->angleDelta();
    const double delta = angle.y() != 0 ? angle.y() : angle.x();
    const double notches =
            std::min(std::max(delta / NotchDelta, -MaxNotchesPerEvent), MaxNotchesPerEvent);
    if (notches == 0.0)
        return true;
    const double scale = std::pow(ZoomPerNotch, notches);
    const Qt::KeyboardModifiers mods = e->modifiers();
    const double sx = (mods & Qt::ShiftModifier) ? 1.0 : scale;
    const double sy = (mods & Qt::ControlModifier) ? 1.0 : scale;
    const QPointF c = spaceAt(pixel);
    if (!qIsFinite(c.x()) || !qIsFinite(c.y()))
        return true;
    const bool wasNavigating = navigating;
    begin();
    setReduced(true);
    if (zoomAbout(c, sx, sy) || wasNavigating)
        settleLater();
    else
        finish(false);
    return true;
}

bool CurvoNavigator::Private::key(QKeyEvent *e)
{
    if (drag == Banding && e->key() == Qt::Key_Escape) {
        cancelBand();
        return true;
    }
    if (!(gestures & Keyboard) || drag != NoDrag)
        return false;
    if (e->matches(QKeySequence::Back)
        || (e->key() == Qt::Key_Backspace && !(e->modifiers() & Qt::ShiftModifier))) {
        q->back();
        return true;
    }
    if (e->matches(QKeySequence::Forward)
        || (e->key() == Qt::Key_Backspace && (e->modifiers() & Qt::ShiftModifier))) {
        q->forward();
        return true;
    }
    if (e->key() == Qt::Key_Home) {
        q->home();
        return true;
    }
    if (!usable())
        return false;
    Span x, y;
    spans(plot->dataRect(), x, y);
    QRectF next;
    // The arrows move the view the way they point, whichever way the orientation runs.
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        shiftRange(x.lo, x.hi,
                   (e->key() == Qt::Key_Left ? -KeyPanFraction : KeyPanFraction) * x.extent,
                   plot->pixRect().width(), space(Qt::Horizontal));
        next = limitsOf(between(x.lo, x.hi), between(y.lo, y.hi));
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        shiftRange(y.lo, y.hi,
                   (e->key() == Qt::Key_Down ? -KeyPanFraction : KeyPanFraction) * y.extent,
                   plot->pixRect().height(), space(Qt::Vertical));
        next = limitsOf(between(x.lo, x.hi), between(y.lo, y.hi));
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // + without Shift on most layouts
    case Qt::Key_Minus: {
        const double scale = e->key() == Qt::Key_Minus ? 1.0 / ZoomPerNotch : ZoomPerNotch;
        begin();
        setReduced(true);
        zoomAbout(QPointF(x.lo + x.extent / 2, y.lo + y.extent / 2), scale, scale);
        settleLater();
        return true;
    }
    default:
        return false;
    }
    begin();
    setReduced(true);
    apply(next);
    settleLater();
    return true;
}

void CurvoNavigator::Private::cancelBand()
{
    drag = NoDrag;
    if (band)
        band->hide();
    finish(false);
}
/// \endcond

/*!
    \class CurvoNavigator
    \brief Pans and zooms a CurvoWidget with the mouse, the wheel and the keys.

    A navigator attaches to one plot: it becomes a child of the plot, so the plot deletes
    it, and watches the plot's input through an event filter. The navigator may also be
    deleted first; the plot then behaves as if it had never had one. Every gesture works
    through the plot's public limits, so the application's own setLimits() calls and the
    navigator's mix freely.

    The gestures, each switchable with setGestureEnabled():
    - Pan: a left-button drag moves the visible range, keeping the data point under the
        press under the pointer.
    - WheelZoom: each wheel notch (120 units of QWheelEvent::angleDelta()) scales the
        visible range by ZoomPerNotch about the point under the pointer, which stays put;
        forward zooms in. Fractions of a notch from high-resolution wheels and touchpads
        scale by the same factor raised to the fraction, so they add up smoothly. With
        Ctrl held only x zooms, with Shift only y.
    - RubberBandZoom: a right-button drag, or a left-button drag with Shift, draws a
        QRubberBand and zooms to it on release. A band narrower or lower than
        MinimumBand pixels, or Escape during the drag, cancels.
    - DoubleClickHome: a left double-click returns to homeLimits().
    - Keyboard, while the plot has focus (the navigator gives a plot without focus policy
        Qt::StrongFocus): the arrow keys pan by KeyPanFraction of the visible range, + and
        - zoom about the centre by one notch, Home returns home, Backspace (or
        QKeySequence::Back) goes back in the history and Shift+Backspace (or
        QKeySequence::Forward) forward.

    Gestures start only inside the plot area, and only while the plot area is not empty and
    the limits are finite. Zooming stops before the range would fall below what doubles
    resolve at its magnitude (16 units in the last place per pixel) or grow past 2^-26 of
    the largest double; panning stops at the same bounds, so limits stay finite.

    Every gesture and call works in each orientation's own scale (CurvoWidget::setScale(),
    CurvoWidget::setInverted()): on a LogScale orientation it pans and zooms the logarithm
    of the range, so that a notch shows ZoomPerNotch of the decades and an arrow key moves
    by KeyPanFraction of them; on an inverted one the direction is turned around with the
    axis. The data point under the press of a drag, or under the pointer of a wheel zoom,
    therefore stays under the pointer (to within half a pixel) on log and inverted axes as
    well, a drag moves the content with the pointer, and the arrow keys move the view the
    way they point: Right shows what lies to the right, the smaller values on an inverted
    axis. A rubber band zooms to the data at its corners whatever the scale. On a log
    orientation the limits stay positive, within about 2.2e-308 (just above the smallest
    normal double, below which doubles lose precision) and 1.8e308; the resolution stop
    applies to the logarithm and to the data alike. Limits set beyond those bounds, among
    the denormals, do not zoom out, zoom in only within the bounds, and may be panned back
    within them but not further out.

    Secondary limits, where the plot has them, follow every change proportionally, in the
    same scale (by the same part of their decades on a log orientation). Every
    completed gesture that changed the limits leaves the limits from before it in a history
    of up to HistoryDepth entries, which back() and forward() walk.

    While a gesture is under way and reduced paint is enabled (the default), the plot
    draws a reduced picture of dense data and keeps its labels in place; once the gesture
    ends (at the button's release, or SettleTime milliseconds after the last wheel or key
    event) it paints the exact picture again, the same as a plot never moved.
*/

/*!
    \var CurvoNavigator::ZoomPerNotch
    The factor by which one wheel notch, or one + key, scales the visible range: 0.8, so
    that a notch forward shows 80% of the range and a notch back 125% (of the decades on a
    log orientation).
*/
/*!
    \var CurvoNavigator::KeyPanFraction
    The part of the visible range that one arrow key moves it by: a tenth (of the decades
    on a log orientation).
*/
/*!
    \var CurvoNavigator::SettleTime
    Milliseconds without a wheel or key event, or without movement in a drag, after which
    the plot paints its exact picture again: 200.
*/
/*!
    \var CurvoNavigator::MinimumBand
    A rubber band narrower or lower than this many pixels cancels instead of zooming: 4.
*/
/*!
    \var CurvoNavigator::HistoryDepth
    The number of earlier limits that back() can return to: 64.
*/
/*!
    \enum CurvoNavigator::Gesture
    The gestures that a navigator answers; combined in Gestures.
*/
/*!
    \typedef CurvoNavigator::Gestures
    A combination of Gesture flags.
*/

/*!
    Attaches a navigator to \a plot, which becomes its parent and gets it as event filter.
    The current limits become the home limits. A null \a plot gives a navigator that does
    nothing.
*/
CurvoNavigator::CurvoNavigator(CurvoWidget *plot) : QObject(plot), d(new Private(this))
{
    d->settle.setSingleShot(true);
    connect(&d->settle, &QTimer::timeout, this, [this]() {
        if (d->drag == Private::Panning)
            d->setReduced(false);
        else
            d->finish(true);
    });
    if (!plot)
        return;
    d->plot = plot;
    d->homeLimits = plot->dataRect();
    connect(plot, &QObject::destroyed, this, [this]() { d->plot = nullptr; });
    CurvoWidgetPrivateAccess::get(plot)->m_motion.setTracking(true);
    if (plot->focusPolicy() == Qt::NoFocus)
        plot->setFocusPolicy(Qt::StrongFocus);
    plot->installEventFilter(this);
}

/*! Detaches from the plot, which paints its exact picture again, and destroys the navigator. */
CurvoNavigator::~CurvoNavigator()
{
    if (d->plot) {
        d->plot->removeEventFilter(this);
        d->setReduced(false);
        CurvoWidgetPrivateAccess::get(d->plot)->m_motion.setTracking(false);
        delete d->band;
    }
    delete d;
}

/*! Returns the plot the navigator was attached to, or null once that is destroyed. */
CurvoWidget *CurvoNavigator::plot() const
{
    return d->plot;
}

/*! Returns the gestures that the navigator answers; all of them by default. */
CurvoNavigator::Gestures CurvoNavigator::gestures() const
{
    return d->gestures;
}

/*!
    Answers only \a gestures from now on; a drag under way runs to its release.
*/
void CurvoNavigator::setGestures(Gestures gestures)
{
    d->gestures = gestures;
}

/*! Returns whether \a gesture is answered. */
bool CurvoNavigator::isGestureEnabled(Gesture gesture) const
{
    return d->gestures.testFlag(gesture);
}

/*! Switches \a gesture on or off, as \a enabled says. */
void CurvoNavigator::setGestureEnabled(Gesture gesture, bool enabled)
{
    d->gestures.setFlag(gesture, enabled);
}

/*!
    Returns whether the plot draws a reduced picture of dense data during a gesture;
    true by default.
*/
bool CurvoNavigator::isReducedPaintEnabled() const
{
    return d->reducedEnabled;
}

/*!
    Lets the plot draw a reduced picture during gestures when \a enabled is true, or the
    exact picture always.
*/
void CurvoNavigator::setReducedPaintEnabled(bool enabled)
{
    d->reducedEnabled = enabled;
    if (!enabled)
        d->setReduced(false);
}

/*! Returns whether a gesture is under way, between navigationStarted() and navigationFinished(). */
bool CurvoNavigator::isNavigating() const
{
    return d->navigating;
}

/*! Returns the limits that home() returns to: the plot's limits at attach time unless set. */
QRectF CurvoNavigator::homeLimits() const
{
    return d->homeLimits;
}

/*!
    Makes \a primary the limits that home() and a double-click return to, normalised as
    CurvoWidget::setLimits() would; a rectangle that is not finite is ignored.
*/
void CurvoNavigator::setHomeLimits(const QRectF &primary)
{
    const QRectF r = primary.normalized();
    if (!qIsFinite(r.x()) || !qIsFinite(r.y()) || !qIsFinite(r.width()) || !qIsFinite(r.height()))
        return;
    d->homeLimits = QRectF(r.x(), r.y(), r.width() > 0.0 ? r.width() : 1.0,
                           r.height() > 0.0 ? r.height() : 1.0);
}

/*! Returns whether back() has earlier limits to return to. */
bool CurvoNavigator::canGoBack() const
{
    return !d->backStack.isEmpty();
}

/*! Returns whether forward() has limits to return to. */
bool CurvoNavigator::canGoForward() const
{
    return !d->forwardStack.isEmpty();
}

/*! Forgets the history: back() and forward() do nothing until the next gesture. */
void CurvoNavigator::clearHistory()
{
    d->backStack.clear();
    d->forwardStack.clear();
}

/*!
    Scales the visible range by \a scale (below 1 zooms in) about the plot-area position
    \a pixel, whose data point stays there, in the directions \a orientations, each in its
    own scale as the wheel does. One step in the history; the same bounds as the wheel apply. Does
   nothing for a scale that is not finite and positive.
*/
void CurvoNavigator::zoom(double scale, const QPointF &pixel, Qt::Orientations orientations)
{
    if (!d->usable() || d->drag != Private::NoDrag || !(scale > 0.0) || !qIsFinite(scale))
        return;
    const QPointF c = d->spaceAt(pixel);
    if (!qIsFinite(c.x()) || !qIsFinite(c.y()))
        return;
    d->begin();
    d->zoomAbout(c, (orientations & Qt::Horizontal) ? scale : 1.0,
                 (orientations & Qt::Vertical) ? scale : 1.0);
    d->finish(true);
}

/*!
    Moves the plot's content by \a pixels, as a drag by that much would: positive x moves
    it right (showing smaller x values, or larger ones on an inverted axis), positive y
    moves it down. On a log orientation the logarithm of the range moves by the same part
    of it. One step in the history.
*/
void CurvoNavigator::pan(const QPointF &pixels)
{
    if (!d->usable() || d->drag != Private::NoDrag)
        return;
    QRectF next;
    d->shift(d->plot->dataRect(), pixels, next);
    d->begin();
    d->apply(next);
    d->finish(true);
}

/*! Returns to homeLimits(); one step in the history. */
void CurvoNavigator::home()
{
    if (!d->plot || d->drag != Private::NoDrag)
        return;
    d->finish(true);
    d->begin();
    d->apply(d->homeLimits);
    d->finish(true);
}

/*! Returns to the limits before the last gesture, if there are any. */
void CurvoNavigator::back()
{
    if (!d->plot || d->drag != Private::NoDrag || d->backStack.isEmpty())
        return;
    d->finish(true);
    const QRectF target = d->backStack.takeLast();
    d->forwardStack.append(d->plot->dataRect());
    d->begin();
    d->apply(target);
    d->finish(false);
}

/*! Undoes the last back(), if there is one to undo. */
void CurvoNavigator::forward()
{
    if (!d->plot || d->drag != Private::NoDrag || d->forwardStack.isEmpty())
        return;
    d->finish(true);
    const QRectF target = d->forwardStack.takeLast();
    d->backStack.append(d->plot->dataRect());
    d->begin();
    d->apply(target);
    d->finish(false);
}

/*!
    \fn void CurvoNavigator::limitsChanged(const QRectF &primary)
    Emitted after every change of the plot's limits by the navigator, with the new
    primary data rectangle, as CurvoWidget::dataRect() returns it.
*/
/*!
    \fn void CurvoNavigator::navigationStarted()
    Emitted when a gesture begins: the first movement of a drag, the first wheel or key
    event of a series, the press of a rubber band, or a call of home(), back(), forward(),
    zoom() or pan().
*/
/*!
    \fn void CurvoNavigator::navigationFinished()
    Emitted when the gesture that navigationStarted() announced has ended.
*/

/*! \reimp Answers the plot's mouse, wheel and key events of the enabled gestures. */
bool CurvoNavigator::eventFilter(QObject *watched, QEvent *event)
{
    // Only input is looked at: while a widget is destroyed it may still receive focus and
    // leave events, after its own destructor has run.
    if (watched != d->plot)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return d->press(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return d->move(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return d->release(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || !(d->gestures & DoubleClickHome) || !d->usable()
            || !d->insidePlotArea(d->toPlotArea(eventPosition(e))))
            return false;
        d->drag = Private::NoDrag;
        home();
        return true;
    }
    case QEvent::Wheel:
        return d->wheel(static_cast<QWheelEvent *>(event));
    case QEvent::KeyPress:
        return d->key(static_cast<QKeyEvent *>(event));
    default:
        return false;
    }
}
