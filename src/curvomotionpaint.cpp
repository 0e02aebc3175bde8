#include "curvomotionpaint_p.h"

#include "curvonumeric_p.h"
#include "curvowidget_p.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

using namespace CurvoNumeric;

namespace {

// Cell coordinates are packed into 32 bits each: positions inside any plot area (widgets
// are at most 2^24 pixels wide) times 64 fit.
constexpr double CellLimit = 16777216.0; // 2^24

constexpr quint64 HashMultiplier = 0x9e3779b97f4a7c15ull; // 2^64 / golden ratio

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

const QVector<int> &CurvoMotionPaint::reduceLine(int n, const std::function<QPointF(int)> &positionAt,
                                                 const QRect &area)
{
    Q_UNUSED(area)
    m_kept.clear();
    bool inRun = false;
    int column = 0, first = 0, last = 0, low = 0, high = 0;
    double lowY = 0.0, highY = 0.0;
    const auto flush = [&]() {
        if (!inRun)
            return;
        int idx[4] = {first, low, high, last};
        std::sort(idx, idx + 4);
        for (int k = 0; k < 4; ++k)
            if (k == 0 || idx[k] != idx[k - 1])
                m_kept.append(idx[k]);
        inRun = false;
    };
    for (int i = 0; i < n; ++i) {
        const QPointF p = positionAt(i);
        if (!isFinite(p) || !isRoundable(p)) {
            flush();
            m_kept.append(i);
            continue;
        }
        // The pixel column the painter's half-pixel offset puts x in.
        const int c = roundHalfUp(p.x());
        if (inRun && c == column) {
            last = i;
            if (p.y() < lowY) {
                lowY = p.y();
                low = i;
            }
            if (p.y() > highY) {
                highY = p.y();
                high = i;
            }
            continue;
        }
        flush();
        inRun = true;
        column = c;
        first = last = low = high = i;
        lowY = highY = p.y();
    }
    flush();
    return m_kept;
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
    if (!(std::fabs(pixel.x()) < CellLimit && std::fabs(pixel.y()) < CellLimit) || m_cells.isEmpty())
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

void CurvoMotionPaint::rememberLabel(const CurvoPoint *point, const QRectF &box, const QPointF &pos)
{
    m_labels.insert(point, box.translated(-pos));
}

bool CurvoMotionPaint::keptLabel(const CurvoPoint *point, const QPointF &pos, QRectF *box) const
{
    const auto it = m_labels.constFind(point);
    if (it == m_labels.constEnd())
        return false;
    *box = it->translated(pos);
    return true;
}
