#include "curvomotionpaint_p.h"

#include "curvobandpainter_p.h"
#include "curvomapping_p.h"
#include "curvomarkerstamps_p.h"
#include "curvonumeric_p.h"
#include "curvopointstore_p.h"
#include "curvowidget_p.h"

#include <QtCore/QVarLengthArray>
#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace CurvoNumeric;

namespace {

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
// beside it.
constexpr double EdgeSlack = 0.125;
// How far beyond the rows its ends round to a thin aliased segment may paint. Qt's raster
// engine extends each end by the square cap and then picks rows on its 1/64-pixel grid,
// which for short segments is not the row the end rounds to: measured on random segments
// shorter than a pixel, up to 0.98 of a row beyond (a segment rising to the right, from
// y = 10.0 to 9.99, paints row 11), in either direction. A column's span reaches a whole
// row (and the grid's step) beyond its lowest and highest point, so that it holds them.
constexpr double RowSlack = 1.0 + 1.0 / 64;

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

CurvoMotionPaint::RegularMap::RegularMap(const CurvoMapping &mapping)
    : left(mapping.area().left()), width(mapping.area().width()), x0(mapping.dataRect().x()),
      dataWidth(mapping.dataRect().width()), top(mapping.area().top()),
      height(mapping.area().height()), yTop(mapping.dataRect().y() + mapping.dataRect().height()),
      dataHeight(mapping.dataRect().height())
{
}

namespace {

// The whole-pixel column of a mapped x, in double so that any value compares (NaN falsely).
double columnOf(double px)
{
    return std::floor(px + 0.5);
}

// The points of a cloud sorted by x that can map into the columns first to last: those
// before [*from, *to) map left of first (or, on an inverted orientation, right of last, or
// nowhere, as values a log scale cannot show), those after it beyond the other end. The
// mapping's x is monotonic, so both ends are found by binary search; *probes counts the
// positions looked at.
void visibleRange(const QPointF *points, int n, const CurvoMapping &mapping, int first, int last,
                  int *from, int *to, qint64 *probes)
{
    *from = 0;
    *to = n;
    const QRectF d = mapping.dataRect();
    const double a = mapping.map(QPointF(d.left(), d.top())).x();
    const double b = mapping.map(QPointF(d.right(), d.top())).x();
    if (!(a != b && qIsFinite(a) && qIsFinite(b)) || n == 0)
        return; // no direction to tell: every point is looked at
    const bool decreasing = b < a;
    const auto column = [&](const QPointF &p) {
        ++*probes;
        return columnOf(mapping.map(p).x());
    };
    const auto before = [&](const QPointF &p) {
        const double c = column(p);
        return !(decreasing ? c <= last : c >= first); // NaN too
    };
    const auto after = [&](const QPointF &p) {
        const double c = column(p);
        return decreasing ? c < first : c > last;
    };
    *from = int(std::partition_point(points, points + n, before) - points);
    *to = int(std::partition_point(points + *from, points + n,
                                   [&](const QPointF &p) { return !after(p); })
              - points);
}

// The first of the points from k to to, sorted by x, whose x is not below t (or to). A
// column's points are many: galloping out from k and then halving finds the end in a few
// looks, and the y between are read without a test of x for each.
int sortedEnd(const QPointF *points, int k, int to, double t)
{
    if (k >= to || !(points[k].x() < t))
        return k;
    int lo = k; // points[lo].x() < t
    int step = 1;
    while (step < to - lo && points[lo + step].x() < t) {
        lo += step;
        step *= 2;
    }
    const int hi = lo + qMin(step, to - lo);
    return int(std::partition_point(points + lo + 1, points + hi,
                                    [t](const QPointF &p) { return p.x() < t; })
               - points);
}

// The lowest and highest y of the points from k to end into *low and *high, passing over
// NaN, in four independent chains so that each comparison need not wait for the last.
void takeExtent(const QPointF *points, int k, int end, double *low, double *high)
{
    double lo[4] = {*low, *low, *low, *low}, hi[4] = {*high, *high, *high, *high};
    for (; k + 4 <= end; k += 4)
        for (int j = 0; j < 4; ++j) {
            const double y = points[k + j].y();
            lo[j] = y < lo[j] ? y : lo[j];
            hi[j] = y > hi[j] ? y : hi[j];
        }
    for (; k < end; ++k) {
        const double y = points[k].y();
        lo[0] = y < lo[0] ? y : lo[0];
        hi[0] = y > hi[0] ? y : hi[0];
    }
    for (int j = 1; j < 4; ++j) {
        lo[0] = lo[j] < lo[0] ? lo[j] : lo[0];
        hi[0] = hi[j] > hi[0] ? hi[j] : hi[0];
    }
    *low = lo[0];
    *high = hi[0];
}

} // namespace

const QVector<int> &CurvoMotionPaint::reduceLine(const CurvoPointStore &points,
                                                 const CurvoWidget *pw, const QPen &pen)
{
    return reduceLine(points.positions(), points.count(), points.isSortedByX(),
                      CurvoWidgetPrivateAccess::get(pw)->m_mapping, pen.widthF(),
                      fillsSpans(m_painter, pen));
}

const QVector<int> &CurvoMotionPaint::reduceLine(const QPointF *points, int n, bool sortedByX,
                                                 const CurvoMapping &mapping, double penWidth,
                                                 bool endsOnly)
{
    m_endsOnly = endsOnly;
    m_kept.clear();
    m_spans.clear();
    // The points near the visible columns, and around them those of the segments that
    // cross into them.
    int from = 0, to = n, lineFrom = 0, lineTo = n;
    const QRect &area = mapping.area();
    if (sortedByX && area.width() > 0) {
        // A pen reaches half its width, and a square cap as much again, beyond a segment;
        // two columns more hold the rasteriser's rounding. Segments between points further
        // out lie wholly beside the plot area, whose clip would drop them.
        const double pen = qIsFinite(penWidth) ? qBound(1.0, penWidth, 1048576.0) : 1.0;
        const int margin = 2 + int(std::ceil(pen));
        visibleRange(points, n, mapping, area.left() - margin, area.right() + margin, &from, &to,
                     &m_work.pointsVisited);
        lineFrom = qMax(0, from - 1);
        lineTo = qMin(n, to + 1);
    }
    m_work.pointsVisited += lineTo - lineFrom;
    if (!mapping.isRegular()) {
        m_endsOnly = false;
        reduceRun(points, lineFrom, lineTo,
                  [&mapping](const QPointF &p) { return mapping.map(p); });
        return m_kept;
    }
    const RegularMap map(mapping);
    if (!sortedByX) {
        m_endsOnly = false;
        reduceRun(points, lineFrom, lineTo, map);
        return m_kept;
    }
    // Sorted points of a plain mapping go column by column, each point's y read once in data
    // units; the ends beside the area, which may lie anywhere, take the general way.
    reduceRun(points, lineFrom, from, map);
    if (!reduceColumns(points, from, to, map)) {
        // A y the columns cannot take (not finite or far away): point by point instead.
        m_endsOnly = false;
        m_kept.clear();
        m_spans.clear();
        reduceRun(points, lineFrom, lineTo, map);
        return m_kept;
    }
    reduceRun(points, to, lineTo, map);
    return m_kept;
}

bool CurvoMotionPaint::reduceColumns(const QPointF *points, int from, int to, const RegularMap &map)
{
    if (from >= to)
        return true;
    const double sx = map.width / map.dataWidth, sy = map.height / map.dataHeight;
    // Data y from which rows stay within FarRows of the plot area: those map to finite,
    // roundable rows, the mapping being monotonic, as the two ends confirm.
    constexpr double FarRows = 1048576.0; // 2^20
    const double yLow = map.yTop - (FarRows + map.height) / sy;
    const double yHigh = map.yTop + FarRows / sy;
    const auto ordinary = [&map](double y) {
        const QPointF p = map(QPointF(map.x0, y));
        return isFinite(p) && isRoundable(p);
    };
    // Column edges are found on data x, short of and beyond each edge by Reach pixels, which
    // covers the single-precision rounding of a mapped x (half a unit in its last place);
    // the points between are mapped. That needs data x resolved far finer than Reach.
    const double reach = std::ldexp(std::max(std::fabs(map.left) + map.width, 1024.0), -20);
    const double xResolution = std::ldexp(std::fabs(map.x0) + std::fabs(map.dataWidth), -50) * sx;
    if (!(sx > 0.0 && sy > 0.0 && qIsFinite(sx) && qIsFinite(sy) && yLow < yHigh) || !ordinary(yLow)
        || !ordinary(yHigh) || !(xResolution < reach / 16))
        return false;
    // Each coordinate mapped alone, as RegularMap maps it.
    const auto px = [&map](const QPointF &p) {
        return toSingle(map.left + map.width * (p.x() - map.x0) / map.dataWidth);
    };
    const auto row = [&map](double y) {
        return toSingle(map.top + map.height * (map.yTop - y) / map.dataHeight);
    };
    const auto dataX = [&map, sx](double pixel) { return map.x0 + (pixel - map.left) / sx; };
    const bool eachY = !m_endsOnly;
    const double halfPerPixel = 0.5 / sx; // data x of half a pixel, for the slope's reach
    // A shallow segment reaches half a column beyond its end: half its slope, less than
    // half a row. So only a segment with an end within half a row of the run's lowest or
    // highest y can reach beyond them; the rest are not measured.
    const double nearRow = 0.5005 / sy;
    constexpr double Huge = std::numeric_limits<double>::infinity();
    const auto edgeSpan = [&](int column, const Extent &e) {
        return QRect(QPoint(column, pixelRow(row(e.high) - RowSlack)),
                     QPoint(column, pixelRow(row(e.low) + RowSlack)));
    };

    // The columns of one chunk, reduced as if no column lay before it: the join below adds
    // what the chunk beside changes. Only reads what the chunks share.
    const auto scan = [&](ColumnChunk &out) {
        const int to = out.to;
        out.kept.clear();
        out.spans.clear();
        out.ok = false;
        // A y beyond [yLow, yHigh], or NaN. A NaN is passed over by the extremes, which is
        // all the spans need (they cover the segments it leaves out too); the kept line
        // through the extremes must not join across it, so it is looked for there.
        bool outside = false;
        const auto take = [&](Extent &e, double y) {
            e.low = y < e.low ? y : e.low;
            e.high = y > e.high ? y : e.high;
            if (eachY)
                outside |= !(y >= yLow && y <= yHigh);
        };
        // Takes the points from k on into e while they fail a test of their mapped x that
        // holds from pixel position t on; returns the first that passes (or to).
        const auto takeUntil = [&](int k, double t, Extent &e, auto passes) {
            const double sure = dataX(t - reach), beyond = dataX(t + reach);
            const int sureEnd = sortedEnd(points, k, to, sure);
            if (eachY) {
                while (k < sureEnd)
                    take(e, points[k++].y());
            } else {
                takeExtent(points, k, sureEnd, &e.low, &e.high);
                k = sureEnd;
            }
            while (k < to && points[k].x() < beyond && !passes(px(points[k])))
                take(e, points[k++].y());
            return k;
        };
        bool havePrev = false;
        int prevColumn = 0;
        Extent tail{Huge, -Huge}; // the previous run's points at its right edge
        for (int i = out.from; i < to;) {
            const double c = columnOf(px(points[i]));
            // Within EdgeSlack of the column's left edge, the middle, within it of the right.
            Extent head{Huge, -Huge}, middle{Huge, -Huge}, right{Huge, -Huge};
            const int headEnd = takeUntil(i, c - 0.5 + EdgeSlack, head,
                                          [c](double x) { return !(x - c < EdgeSlack - 0.5); });
            const int tailStart = takeUntil(headEnd, c + 0.5 - EdgeSlack, middle,
                                            [c](double x) { return x - c > 0.5 - EdgeSlack; });
            const int end =
                    takeUntil(tailStart, c + 0.5, right, [c](double x) { return columnOf(x) > c; });
            const double lowY = qMin(head.low, qMin(middle.low, right.low));
            const double highY = qMax(head.high, qMax(middle.high, right.high));
            if (outside || !(lowY >= yLow && highY <= yHigh))
                return;
            const double nearLow = lowY + nearRow, nearHigh = highY - nearRow;
            int low = -1, high = -1;
            double reachLow = lowY, reachHigh = highY;
            const auto reachOf = [&](int k) { // the segment from k - 1 to k
                const double y = points[k].y(), py = points[k - 1].y();
                const double dy = std::fabs(y - py), dx = points[k].x() - points[k - 1].x();
                if (dy * sy < dx * sx) {
                    const double r = dy * halfPerPixel / dx;
                    reachLow = qMin(reachLow, qMin(y, py) - r);
                    reachHigh = qMax(reachHigh, qMax(y, py) + r);
                }
            };
            // Where only the ends are kept and half a row further cannot move the span's end
            // rows, neither the extremes' indices nor the reaches are needed.
            const double topRow = row(highY), bottomRow = row(lowY);
            const bool settled = m_endsOnly
                    && pixelRow(topRow - RowSlack - 0.5) == pixelRow(topRow - RowSlack)
                    && pixelRow(bottomRow + RowSlack + 0.5) == pixelRow(bottomRow + RowSlack);
            // Few points lie near the extremes: four at a time are passed over at one test.
            const auto nearExtreme = [&](int k) {
                const double y = points[k].y();
                return int(y < nearLow) | int(y > nearHigh);
            };
            for (int k = settled ? end : i; k < end; ++k) {
                while (k + 4 <= end
                       && (nearExtreme(k) | nearExtreme(k + 1) | nearExtreme(k + 2)
                           | nearExtreme(k + 3))
                               == 0)
                    k += 4;
                if (k >= end)
                    break;
                const double y = points[k].y();
                if (y < nearLow || y > nearHigh) {
                    if (y == lowY && low < 0)
                        low = k;
                    if (y == highY && high < 0)
                        high = k;
                    if (k > i)
                        reachOf(k);
                    if (k + 1 < end)
                        reachOf(k + 1);
                }
            }
            // Found above, as each extreme lies near itself; the first point otherwise.
            low = qMax(low, i);
            high = qMax(high, i);
            if (m_endsOnly) {
                out.kept.append(i);
                if (end - 1 > i)
                    out.kept.append(end - 1);
            } else {
                int idx[4] = {i, low, high, end - 1};
                std::sort(idx, idx + 4);
                for (int k = 0; k < 4; ++k)
                    if (k == 0 || idx[k] != idx[k - 1])
                        out.kept.append(idx[k]);
            }
            // Rows: the larger y the smaller row.
            const int column = int(c);
            double spanLo = row(reachHigh), spanHi = row(reachLow);
            const bool besidePrev = havePrev && prevColumn == column - 1;
            const bool hasTail = tail.low <= tail.high;
            if (besidePrev && hasTail) {
                spanLo = qMin(spanLo, row(tail.high));
                spanHi = qMax(spanHi, row(tail.low));
            } else if (hasTail && m_endsOnly) {
                // No run beside to take them: the column gets a span of its own, standing in
                // for the segments that are not drawn.
                out.spans.append(edgeSpan(prevColumn + 1, tail));
            }
            if (!havePrev) {
                out.firstColumn = column;
                out.hasHead = headEnd > i;
                out.head = head;
            }
            if (headEnd > i) {
                if (besidePrev) {
                    QRect &last = out.spans.last();
                    const QRect rows = edgeSpan(column - 1, head);
                    last.setTop(qMin(last.top(), rows.top()));
                    last.setBottom(qMax(last.bottom(), rows.bottom()));
                } else if (m_endsOnly) {
                    out.spans.append(edgeSpan(column - 1, head));
                }
            }
            out.spans.append(QRect(QPoint(column, pixelRow(spanLo - RowSlack)),
                                   QPoint(column, pixelRow(spanHi + RowSlack))));
            havePrev = true;
            prevColumn = column;
            tail = right;
            i = end;
        }
        if (tail.low <= tail.high && m_endsOnly)
            out.spans.append(edgeSpan(prevColumn + 1, tail));
        out.lastColumn = prevColumn;
        out.tail = tail;
        out.ok = true;
    };

    // Chunks of whole columns: each ends where the column of its last point ends. The scan
    // of a dense line is bound by memory, which several threads read faster than one.
    const int wanted = m_forcedChunks > 0
            ? m_forcedChunks
            : qMin(MaxChunks, CurvoBandPainter::chunkCount(to - from, MinPointsPerChunk));
    if (m_chunks.size() < size_t(qMax(1, wanted)))
        m_chunks.resize(size_t(qMax(1, wanted)));
    int chunks = 0;
    for (int k = 1, start = from; start < to; ++k) {
        int end = to;
        if (k < wanted) {
            const int t = from + int(qint64(to - from) * k / wanted);
            if (t <= start)
                continue;
            const double last = columnOf(px(points[t - 1]));
            end = int(std::partition_point(
                              points + t, points + to,
                              [&](const QPointF &p) { return !(columnOf(px(p)) > last); })
                      - points);
        }
        m_chunks[size_t(chunks)].from = start;
        m_chunks[size_t(chunks)].to = end;
        ++chunks;
        start = end;
    }
    m_work.columnChunks += chunks;
    CurvoBandPainter::forChunks(chunks, [&](int chunk) { scan(m_chunks[size_t(chunk)]); });

    // The join: what the serial scan carries from one column to the next, across the chunks'
    // edges. A column beside the previous chunk's last takes that one's right-edge points
    // into its own span, where the previous chunk wrote a span of their own, and gives its
    // left-edge points to that column's span, where it wrote one of them.
    for (int k = 0; k < chunks; ++k)
        if (!m_chunks[size_t(k)].ok)
            return false;
    for (int k = 0; k < chunks; ++k) {
        const ColumnChunk &chunk = m_chunks[size_t(k)];
        const ColumnChunk *prev = k > 0 ? &m_chunks[size_t(k) - 1] : nullptr;
        const bool beside = prev && prev->lastColumn == chunk.firstColumn - 1;
        const bool prevTail = beside && prev->tail.low <= prev->tail.high;
        int skip = 0;
        if (prevTail && m_endsOnly)
            m_spans.removeLast();
        if (beside && chunk.hasHead) {
            QRect &last = m_spans.last();
            const QRect rows = edgeSpan(chunk.firstColumn - 1, chunk.head);
            last.setTop(qMin(last.top(), rows.top()));
            last.setBottom(qMax(last.bottom(), rows.bottom()));
            skip = m_endsOnly ? 1 : 0;
        }
        m_kept.append(chunk.kept);
        const int first = m_spans.size();
        m_spans.append(chunk.spans.mid(skip));
        if (prevTail) {
            QRect &own = m_spans[first];
            own.setTop(qMin(own.top(), pixelRow(row(prev->tail.high) - RowSlack)));
            own.setBottom(qMax(own.bottom(), pixelRow(row(prev->tail.low) + RowSlack)));
        }
    }
    return true;
}

template <typename Map>
void CurvoMotionPaint::reduceRun(const QPointF *points, int from, int to, const Map &map)
{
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
    for (int i = from; i < to; ++i) {
        const QPointF p = map(points[i]);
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
}

// The reduced polyline alone may miss a column's end pixels: where an aliased line ends
// inside a pixel, the rasteriser may leave that pixel out or paint the one beyond depending
// on the direction, and the exact zigzag has many ends there. The spans cover every row
// from a row above the lowest to a row below the highest point of each column, which
// contains all the exact line paints in the column.
bool CurvoMotionPaint::fillsSpans(const QPainter *painter, const QPen &pen)
{
    return painter && pen.style() != Qt::NoPen && pen.widthF() <= 1.0;
}

void CurvoMotionPaint::drawSpans(QPainter *painter, const QPen &pen, const QRect &plotArea) const
{
    if (!fillsSpans(painter, pen))
        return;
    const QColor colour = pen.color();
    // An opaque colour on a plain image is written into its pixels, where a span lies
    // within those every clip keeps: the same pixels the painter fills, at a fraction of
    // the cost of a fill for each one-pixel column.
    CurvoBandPainter::Target target;
    const bool direct = colour.alpha() == 255
            && CurvoBandPainter::findTarget(painter, plotArea, &target)
            && target.dx - 0.5 == std::floor(target.dx - 0.5)
            && target.dy - 0.5 == std::floor(target.dy - 0.5);
    if (!direct) {
        for (const QRect &span : m_spans)
            painter->fillRect(QRectF(span).translated(-0.5, -0.5), colour);
        return;
    }
    QImage *device = target.image;
    const qsizetype stride = device->bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb *const bits = reinterpret_cast<QRgb *>(device->bits());
    const QRgb pixel = colour.rgba(); // opaque: premultiplied as it is
    // The device pixel of the plot-area pixel (0, 0), whose centre the painter puts there.
    const qint64 ox = qint64(target.dx - 0.5), oy = qint64(target.dy - 0.5);
    const QRect &safe = target.safe;
    for (const QRect &span : m_spans) {
        const qint64 x = span.left() + ox, top = span.top() + oy, bottom = span.bottom() + oy;
        if (!(x >= safe.left() && x <= safe.right() && top >= safe.top()
              && bottom <= safe.bottom())) {
            painter->fillRect(QRectF(span).translated(-0.5, -0.5), colour);
            continue;
        }
        for (QRgb *at = bits + top * stride + x, *const last = bits + bottom * stride + x;
             at <= last; at += stride)
            *at = pixel;
    }
}

const QVector<CurvoMotionPaint::Marker> &
CurvoMotionPaint::reduceMarkers(const CurvoPointStore &points, const CurvoWidget *pw)
{
    return reduceMarkers(points.positions(), points.count(), points.isSortedByX(),
                         CurvoWidgetPrivateAccess::get(pw)->m_mapping);
}

const QVector<CurvoMotionPaint::Marker> &
CurvoMotionPaint::reduceMarkers(const QPointF *points, int n, bool sortedByX,
                                const CurvoMapping &mapping)
{
    m_markers.clear();
    const QRect &area = mapping.area();
    if (area.isEmpty())
        return m_markers;
    int from = 0, to = n;
    if (sortedByX)
        visibleRange(points, n, mapping, area.left(), area.right(), &from, &to,
                     &m_work.pointsVisited);
    m_work.pointsVisited += to - from;
    if (mapping.isRegular())
        keepMarkers(points, from, to, area, RegularMap(mapping));
    else
        keepMarkers(points, from, to, area,
                    [&mapping](const QPointF &p) { return mapping.map(p); });
    return m_markers;
}

namespace {

// A premultiplied pixel over another: each channel of the destination scaled by what the
// source leaves through, to the nearest of 255 steps, plus the source.
QRgb sourceOver(QRgb src, QRgb dst)
{
    const quint32 through = 255 - qAlpha(src);
    const auto scale = [through](quint32 pair) { // two channels, 8 bits apart
        quint32 t = (pair & 0xff00ffu) * through;
        t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
        return t & 0xff00ffu;
    };
    return src + scale(dst) + (scale(dst >> 8) << 8);
}

// Which of a pixel's CellsPerPixel cells along one direction a coordinate lies in, given
// the pixel it rounds into.
int subCell(double v, int pixel)
{
    constexpr int Cells = CurvoMotionPaint::CellsPerPixel;
    if (Cells == 1)
        return 0;
    return qBound(0, int((v + 0.5 - pixel) * Cells), Cells - 1);
}

} // namespace

template <typename Map>
void CurvoMotionPaint::keepMarkers(const QPointF *points, int from, int to, const QRect &area,
                                   const Map &map)
{
    const qint64 columns = qint64(area.width()) * CellsPerPixel;
    const qint64 rows = qint64(area.height()) * CellsPerPixel;
    const bool once = columns * rows <= MaxCells;
    if (once) {
        // Emptied for each object, and kept at its size for the next one and the next frame.
        const int words = int((columns * rows + 63) / 64);
        if (m_cells.size() < words)
            m_cells.resize(words);
        std::fill(m_cells.begin(), m_cells.begin() + words, quint64(0));
    }
    quint64 *const cells = m_cells.data();
    // Written in place: at most one marker a point, and no capacity check for each.
    m_markers.resize(qMax(0, to - from));
    Marker *const out = m_markers.data();
    int kept = 0;
    const int left = area.left(), right = area.right(), top = area.top(), bottom = area.bottom();
    for (int i = from; i < to; ++i) {
        const QPointF c = map(points[i]);
        if (!isRoundable(c))
            continue;
        // The pixel the centre rounds into, as roundsInto() finds it.
        const int px = roundHalfUp(c.x()), py = roundHalfUp(c.y());
        if (px < left || px > right || py < top || py > bottom)
            continue;
        if (once) {
            const qint64 bit = (qint64(py - top) * CellsPerPixel + subCell(c.y(), py)) * columns
                    + qint64(px - left) * CellsPerPixel + subCell(c.x(), px);
            quint64 &word = cells[bit >> 6];
            const quint64 mask = quint64(1) << (bit & 63);
            if (word & mask)
                continue;
            word |= mask;
        }
        out[kept++] = Marker{i, c};
    }
    m_markers.resize(kept);
}

bool CurvoMotionPaint::drawMarkerImages(QPainter *painter, const QVector<Marker> &markers,
                                        int style, double size, const QRect &plotArea) const
{
    if (!(size >= 0.0) || !(size <= MaxImageMarker)
        || painter->deviceTransform().type() > QTransform::TxTranslate)
        return false;
    const QPen pen = painter->pen();
    const double penReach = pen.style() == Qt::NoPen ? 0.0 : qMax(1.0, pen.widthF());
    if (!(penReach <= MaxImageMarker))
        return false;
    // Pixel centres lie on whole coordinates, as in the plot area: the marker is centred on
    // the image's pixel (half, half).
    const int half = int(std::ceil(size + penReach)) + 1;
    QImage image(2 * half + 1, 2 * half + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, painter->testRenderHint(QPainter::Antialiasing));
        p.setPen(pen);
        p.setBrush(painter->brush());
        p.translate(0.5, 0.5);
        CurvoMarkerStamps::drawDirect(&p, style, QPointF(half, half), size, false);
    }
    // The image's corner lands on a device pixel: the painter's half-pixel offset is undone.
    const double corner = -half - 0.5;
    CurvoBandPainter::Target target;
    if (!CurvoBandPainter::findTarget(painter, plotArea, &target)
        || corner + target.dx != std::floor(corner + target.dx)
        || corner + target.dy != std::floor(corner + target.dy)) {
        for (const Marker &m : markers)
            painter->drawImage(
                    QPointF(roundHalfUp(m.pos.x()) + corner, roundHalfUp(m.pos.y()) + corner),
                    image);
        return true;
    }
    // Copied straight into the device where a marker lies wholly within the pixels every
    // clip keeps, as the painter would blend it; the painter takes the rest. Only the
    // image's inked pixels are visited: opaque runs are copied, the others blended.
    QImage *device = target.image;
    const qsizetype stride = device->bytesPerLine() / qsizetype(sizeof(QRgb));
    struct Run
    {
        qsizetype offset; // from the image's corner in the device, in pixels
        const QRgb *from;
        int count;
    };
    struct Blend
    {
        qsizetype offset;
        QRgb pixel;
    };
    QVarLengthArray<Run, 64> runs;
    QVarLengthArray<Blend, 256> blends;
    const QImage &source = image;
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < source.width();) {
            const int a = qAlpha(line[x]);
            if (a == 255) {
                const int start = x;
                while (x < source.width() && qAlpha(line[x]) == 255)
                    ++x;
                runs.append(Run{y * stride + start, line + start, x - start});
            } else {
                if (a != 0)
                    blends.append(Blend{y * stride + x, line[x]});
                ++x;
            }
        }
    }
    QRgb *const bits = reinterpret_cast<QRgb *>(device->bits());
    // The device pixel of the image's corner for a marker at the whole pixel (0, 0).
    const int ox = int(corner + target.dx), oy = int(corner + target.dy);
    const QRect &safe = target.safe;
    const int side = source.width();
    for (const Marker &m : markers) {
        // In 64 bits: a far position saturates its pixel, which the offset must not overflow.
        const qint64 x = qint64(roundHalfUp(m.pos.x())) + ox,
                     y = qint64(roundHalfUp(m.pos.y())) + oy;
        if (!(x >= safe.left() && y >= safe.top() && x + side - 1 <= safe.right()
              && y + side - 1 <= safe.bottom())) {
            painter->drawImage(
                    QPointF(roundHalfUp(m.pos.x()) + corner, roundHalfUp(m.pos.y()) + corner),
                    image);
            continue;
        }
        QRgb *const at = bits + y * stride + x;
        for (const Run &r : runs)
            std::copy(r.from, r.from + r.count, at + r.offset);
        for (const Blend &b : blends)
            at[b.offset] = sourceOver(b.pixel, at[b.offset]);
    }
    return true;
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
