#include "curvomotionpaint_p.h"

#include "curvonumeric_p.h"
#include "curvowidget_p.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <algorithm>
#include <cmath>

using namespace CurvoNumeric;

namespace {

// Cell coordinates are packed into 32 bits each: positions inside any plot area (widgets
// are at most 2^24 pixels wide) times 64 fit.
constexpr double CellLimit = 16777216.0; // 2^24

constexpr quint64 HashMultiplier = 0x9e3779b97f4a7c15ull; // 2^64 / golden ratio

// The pixel column or row the raster engine draws an aliased line through a plot-area
// coordinate in, as measured: pixel centres lie on whole coordinates (the painter's
// half-pixel offset puts them there), and a steep line gets, in each row, the pixel under
// its position at the row's centre, which may lie up to half a row beyond its end.
int pixelColumn(double x)
{
    return roundHalfUp(x);
}

int pixelRow(double y)
{
    return roundHalfUp(y);
}

// How close to a column's edge a point must lie for its segments to reach the column
// beside it, and the rounding margin of rows (the engine rounds to 1/64 pixel first).
constexpr double EdgeSlack = 0.125;
constexpr double RowSlack = 1.0 / 64;

} // namespace

void CurvoMotionPaint::beginPaint(QPainter *painter)
{
    const QPaintEngine *engine = painter ? painter->paintEngine() : nullptr;
    const bool raster = engine && engine->type() == QPaintEngine::Raster;
    m_painter = m_active && raster ? painter : nullptr;
    if (!m_painter)
        m_labels.clear();
}

void CurvoMotionPaint::endPaint()
{
    m_painter = nullptr;
}

bool CurvoMotionPaint::reduces(const QPainter *painter) const
{
    return m_painter && painter == m_painter;
}

// The widget's motion state when this paint of pw reduces, or null. A draw() call of the
// application's own, outside the widget's paint or onto another device, never reduces.
CurvoMotionPaint *CurvoMotionPaint::during(QPainter *painter, CurvoWidget *pw)
{
    CurvoMotionPaint &m = CurvoWidgetPrivateAccess::get(pw)->m_motion;
    return m.reduces(painter) ? &m : nullptr;
}

bool CurvoMotionPaint::isDense(int points, const QRect &area)
{
    return area.width() > 0 && qint64(points) > qint64(DenseFactor) * area.width();
}

const QVector<int> &CurvoMotionPaint::reduceLine(int n,
                                                 const std::function<QPointF(int)> &positionAt)
{
    m_kept.clear();
    m_spans.clear();
    bool inRun = false;
    int column = 0, first = 0, last = 0, low = 0, high = 0;
    double lowY = 0.0, highY = 0.0;
    // Rows a column's span must cover: its own points', and those of points of the runs
    // beside it that lie within EdgeSlack of the shared edge, whose steep segments the
    // rasteriser may draw a pixel over in this column.
    double spanLo = 0.0, spanHi = 0.0;
    QPointF prev;
    bool pending = false;
    int pendingColumn = 0;
    double pendingLo = 0.0, pendingHi = 0.0;
    const auto addRows = [](QRect &span, double lo, double hi) {
        span.setTop(qMin(span.top(), pixelRow(lo - RowSlack)));
        span.setBottom(qMax(span.bottom(), pixelRow(hi + RowSlack)));
    };
    const auto flush = [&]() {
        if (!inRun)
            return;
        int idx[4] = {first, low, high, last};
        std::sort(idx, idx + 4);
        for (int k = 0; k < 4; ++k)
            if (k == 0 || idx[k] != idx[k - 1])
                m_kept.append(idx[k]);
        QRect span(column, pixelRow(spanLo - RowSlack), 1, 1);
        addRows(span, spanLo, spanHi);
        m_spans.append(span);
        inRun = false;
    };
    for (int i = 0; i < n; ++i) {
        const QPointF p = positionAt(i);
        if (!isFinite(p) || !isRoundable(p)) {
            flush();
            pending = false;
            m_kept.append(i);
            continue; // no run goes on past it, so prev is set again before it is read
        }
        const int c = pixelColumn(p.x());
        if (!(inRun && c == column)) {
            flush();
            inRun = true;
            column = c;
            first = last = low = high = i;
            lowY = highY = spanLo = spanHi = p.y();
            if (pending && pendingColumn == c) {
                spanLo = qMin(spanLo, pendingLo);
                spanHi = qMax(spanHi, pendingHi);
            }
            pending = false;
        } else {
            last = i;
            if (p.y() < lowY) {
                lowY = p.y();
                low = i;
            }
            if (p.y() > highY) {
                highY = p.y();
                high = i;
            }
            // A shallow segment gets, in each column, the row under it at the column's
            // centre, which may lie half a column beyond its end: up to half its slope.
            const double dx = std::fabs(p.x() - prev.x()), dy = std::fabs(p.y() - prev.y());
            const double reach = dy < dx ? 0.5 * dy / dx : 0.0;
            spanLo = qMin(spanLo, qMin(p.y(), prev.y()) - reach);
            spanHi = qMax(spanHi, qMax(p.y(), prev.y()) + reach);
        }
        prev = p;
        const double offset = p.x() - c; // -0.5 to 0.5 from the column's centre
        if (offset > 0.5 - EdgeSlack || offset < EdgeSlack - 0.5) {
            const int beside = offset > 0.0 ? c + 1 : c - 1;
            if (m_spans.size() > 0 && m_spans.last().left() == beside)
                addRows(m_spans.last(), p.y(), p.y());
            if (!pending || pendingColumn != beside) {
                pending = true;
                pendingColumn = beside;
                pendingLo = pendingHi = p.y();
            } else {
                pendingLo = qMin(pendingLo, p.y());
                pendingHi = qMax(pendingHi, p.y());
            }
        }
    }
    flush();
    return m_kept;
}

// The reduced polyline alone may miss a column's end pixels: where an aliased line ends
// inside a pixel, the rasteriser may leave that pixel out depending on the direction, and
// the exact zigzag has many ends there. The spans cover every row between the lowest and
// highest point of each column, which contains all the exact line paints in the column.
void CurvoMotionPaint::drawSpans(QPainter *painter, const QPen &pen) const
{
    if (painter->testRenderHint(QPainter::Antialiasing) || pen.style() == Qt::NoPen
        || pen.widthF() > 1.0)
        return;
    const QColor colour = pen.color();
    for (const QRect &span : m_spans)
        painter->fillRect(QRectF(span).translated(-0.5, -0.5), colour);
}

void CurvoMotionPaint::startMarkers(int n)
{
    int size = 16;
    while (size < 2 * n && size < (1 << 30))
        size *= 2;
    if (m_cells.size() < size) {
        m_cells = QVector<Slot>(size);
        m_generation = 0;
        m_bits = 0;
        while ((1 << m_bits) < size)
            ++m_bits;
    }
    if (++m_generation == 0) { // wrapped: old slots could pass for new ones
        m_cells.fill(Slot());
        m_generation = 1;
    }
}

bool CurvoMotionPaint::isFirstAt(const QPointF &pixel)
{
    if (!(std::fabs(pixel.x()) < CellLimit && std::fabs(pixel.y()) < CellLimit)
        || m_cells.isEmpty())
        return true;
    const qint32 cx = qint32(std::floor(pixel.x() * CellsPerPixel));
    const qint32 cy = qint32(std::floor(pixel.y() * CellsPerPixel));
    const quint64 key = (quint64(quint32(cx)) << 32) | quint32(cy);
    const int mask = m_cells.size() - 1;
    int at = int((key * HashMultiplier) >> (64 - m_bits)) & mask;
    Slot *const slots = m_cells.data();
    for (;;) {
        Slot &s = slots[at];
        if (s.generation != m_generation) {
            s.key = key;
            s.generation = m_generation;
            return true;
        }
        if (s.key == key)
            return false;
        at = (at + 1) & mask;
    }
}

void CurvoMotionPaint::setTracking(bool tracking)
{
    m_tracking = tracking;
    if (!tracking)
        m_labels.clear();
}

void CurvoMotionPaint::rememberLabel(const void *owner, int index, const QRectF &box,
                                     const QPointF &pos)
{
    if (m_tracking)
        m_labels.insert(qMakePair(owner, index), box.translated(-pos));
}

bool CurvoMotionPaint::keptLabel(const void *owner, int index, const QPointF &pos,
                                 QRectF *box) const
{
    const auto it = m_labels.constFind(qMakePair(owner, index));
    if (it == m_labels.constEnd())
        return false;
    *box = it->translated(pos);
    return true;
}
