#include "curvoplotmask_p.h"

#include "curvobandpainter_p.h"
#include "curvonumeric_p.h"
#include "curvopassblock_p.h"

#include <QtCore/QtGlobal>
#include <QtGui/QColor>

#include <algorithm>
#include <climits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cmath>
#include <new>
#include <optional>

using namespace CurvoNumeric;

namespace {

// Raises one mask pixel's count (its red channel) by value, kept within 0 to 255. Plain
// ints rather than qBound's references: this runs once per pixel, and a sanitizer build
// would otherwise set up stack slots for every one.
inline void raiseCount(QRgb &px, int value)
{
    const int sum = int(qRed(px)) + value;
    const int count = sum < 0 ? 0 : (sum > 255 ? 255 : sum);
    px = (px & 0xff00ffffu) | (QRgb(count) << 16);
}

// The whole pixels from a to b, in either order, that lie within 0 to n - 1 (none where
// low > high). Clamped to one pixel beyond before truncating: nothing there is raised, and
// every conversion stays within int range.
inline void pixelSpan(double a, double b, int n, int &low, int &high)
{
    low = int(qBound(-1.0, a, double(n)));
    high = int(qBound(-1.0, b, double(n)));
    if (low > high)
        std::swap(low, high);
    low = qMax(low, 0);
    high = qMin(high, n - 1);
}

// Adds value at the corners of r in a difference table of width x height entries; the
// corners past the last column or row are left out, as no running sum reaches them.
inline void addCorners(std::vector<qint32> &table, int width, int height, const QRect &r, int value)
{
    const size_t top = size_t(r.top()) * size_t(width);
    const int right = r.right() + 1, bottom = r.bottom() + 1;
    table[top + size_t(r.left())] += value;
    if (right < width)
        table[top + size_t(right)] -= value;
    if (bottom < height) {
        const size_t below = size_t(bottom) * size_t(width);
        table[below + size_t(r.left())] -= value;
        if (right < width)
            table[below + size_t(right)] += value;
    }
}

} // namespace

// The image of the last paint is reused while the size holds: filling it gives the same
// empty mask as a new one, without an allocation at every paint.
void CurvoPlotMask::reset(const QSize &area)
{
    if (m_pending > ListedRaises)
        std::fill(m_table.begin(), m_table.end(), 0);
    else
        for (int i = 0; i < m_pending; ++i)
            addCorners(m_table, m_tableWidth, m_tableHeight, m_listed[i].rect, -m_listed[i].value);
    m_pending = 0;
    m_laterCount = 0; // never walked: nothing of them is in the counts
    if (m_counts.isNull() || m_counts.size() != area) {
        m_counts = QImage(area, QImage::Format_ARGB32);
        m_table.clear();
        m_tableWidth = m_counts.width();
        m_tableHeight = m_counts.height();
        if (!m_counts.isNull())
            m_table.assign(size_t(m_tableWidth) * size_t(m_tableHeight), 0);
        m_blank = false;
    }
    // A paint in motion raises nothing: the next one finds the image still empty, and
    // need not fill it again.
    if (!m_blank) {
        m_counts.fill(QColor(Qt::black).rgb());
        m_blank = true;
    }
    markAllStale();
}

inline void CurvoPlotMask::raise(const QRect &r, int value)
{
    markStale(r);
    if (value < 0 || m_table.empty()) {
        settle();
        raisePixels(r, value);
        return;
    }
    if (m_pending == MaxPendingRaises)
        settle();
    addCorners(m_table, m_tableWidth, m_tableHeight, r, value);
    if (m_pending < ListedRaises)
        m_listed[m_pending] = {r, value};
    ++m_pending;
}

namespace {
constexpr int SegmentShift = CurvoPlotMask::SegmentShift;
constexpr int SegmentWidth = 1 << SegmentShift;

inline void buildRuns(const QRgb *line, quint16 *run, int from, int to);
} // namespace

// Applies the pending raises: the listed ones directly where that is all, otherwise
// by running sums over the table, which leave it empty again.
void CurvoPlotMask::settle() const
{
    if (m_laterCount != 0)
        walkLater();
    if (m_pending == 0)
        return;
    CurvoPlotMask *self = const_cast<CurvoPlotMask *>(this);
    self->m_blank = false;
    const int w = m_counts.width(), h = m_counts.height();
    if (m_pending <= ListedRaises) {
        const int n = int(m_pending);
        m_pending = 0;
        for (int i = 0; i < n; ++i) {
            addCorners(m_table, w, h, m_listed[i].rect, -m_listed[i].value);
            self->raisePixels(m_listed[i].rect, m_listed[i].value);
        }
        // The segment sums under them are rebuilt while the counts just raised are at
        // hand, rather than fetched again by later queries.
        if (runsSized())
            for (int i = 0; i < n; ++i)
                rebuildStale(m_listed[i].rect);
        return;
    }
    m_pending = 0;
    std::vector<qint32> column(size_t(w), 0);
    uchar *const bits = self->m_counts.bits();
    const qsizetype bpl = m_counts.bytesPerLine();
    for (int y = 0; y < h; ++y) {
        qint32 *row = m_table.data() + size_t(y) * size_t(w);
        QRgb *line = reinterpret_cast<QRgb *>(bits + y * bpl);
        qint32 sum = 0;
        int x = 0;
#ifdef __SSE2__
        // Four pixels at a time: the column totals, their running sum along the row by two
        // shifted additions plus the sum so far, and the counts raised by it, capped at 255,
        // where it is above 0. The additions wrap as the ones below would not: every sum
        // of the table lies within int range, so the wrapped results are the same.
        const __m128i zero = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi32(255);
        const __m128i keep = _mm_set1_epi32(int(0xff00ffffu));
        qint32 *const columns = column.data();
        for (; x + 4 <= w; x += 4) {
            // Most of the table is empty: an empty entry changes no total and is not
            // written, and four empty totals with nothing summed before raise nothing.
            const __m128i entries = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
            __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(columns + x));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(entries, zero)) != 0xffff) {
                c = _mm_add_epi32(c, entries);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(columns + x), c);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), zero);
            }
            if (sum == 0 && _mm_movemask_epi8(_mm_cmpeq_epi32(c, zero)) == 0xffff)
                continue;
            c = _mm_add_epi32(c, _mm_slli_si128(c, 4));
            c = _mm_add_epi32(c, _mm_slli_si128(c, 8));
            c = _mm_add_epi32(c, _mm_set1_epi32(sum));
            sum = _mm_cvtsi128_si32(_mm_shuffle_epi32(c, 0xff));
            const __m128i raised = _mm_cmpgt_epi32(c, zero);
            if (!_mm_movemask_epi8(raised))
                continue;
            const __m128i over = _mm_cmpgt_epi32(c, full);
            const __m128i add = _mm_or_si128(_mm_and_si128(over, full), _mm_andnot_si128(over, c));
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x));
            __m128i count = _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(px, 16), full), add);
            const __m128i capped = _mm_cmpgt_epi32(count, full);
            count = _mm_or_si128(_mm_and_si128(capped, full), _mm_andnot_si128(capped, count));
            const __m128i next = _mm_or_si128(_mm_and_si128(px, keep), _mm_slli_epi32(count, 16));
            _mm_storeu_si128(
                    reinterpret_cast<__m128i *>(line + x),
                    _mm_or_si128(_mm_and_si128(raised, next), _mm_andnot_si128(raised, px)));
        }
#endif
        for (; x < w; ++x) {
            column[size_t(x)] += row[x];
            row[x] = 0;
            sum += column[size_t(x)];
            if (sum > 0) {
                const int count = int(qRed(line[x])) + (sum > 255 ? 255 : sum);
                line[x] = (line[x] & 0xff00ffffu) | (QRgb(count > 255 ? 255 : count) << 16);
            }
        }
    }
}

// Adds value to every count of r, which must lie inside the mask.
void CurvoPlotMask::raisePixels(const QRect &r, int value)
{
    m_blank = false;
    uchar *const bits = m_counts.bits();
    const qsizetype bpl = m_counts.bytesPerLine();
#ifdef __SSE2__
    // Saturating byte arithmetic on the red bytes gives min(count + value, 255), or
    // max(count + value, 0) for a negative value, four pixels at a time; the other bytes
    // get 0 added and stay as they are. A group that would reach past the end of its
    // scan line adds 0 to the pixels beyond the rectangle instead, or is done one by one
    // where the image ends first.
    const int magnitude = qMin(value < 0 ? -value : value, 255);
    const __m128i step = _mm_set1_epi32(magnitude << 16);
    const int width = r.width();
    const int imageWidth = m_counts.width();
    alignas(16) quint32 tailMask[4];
    const int tail = width & 3;
    for (int i = 0; i < 4; ++i)
        tailMask[i] = i < tail ? 0xffffffffu : 0u;
    const __m128i tailStep =
            _mm_and_si128(step, _mm_load_si128(reinterpret_cast<const __m128i *>(tailMask)));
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

namespace {

// The running sums of the counts (the red channels) of line from pixel from to pixel to - 1,
// starting at 0, into run.
inline void buildRuns(const QRgb *line, quint16 *run, int from, int to)
{
    int x = from;
    int carry = 0;
#ifdef __SSE2__
    // Eight counts at a time: packed to 16 bits, summed within the vector by three shifted
    // additions, and the sum so far added to all eight.
    const __m128i red = _mm_set1_epi32(0xff);
    for (; x + 8 <= to; x += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x + 4));
        __m128i v = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a, 16), red),
                                    _mm_and_si128(_mm_srli_epi32(b, 16), red));
        v = _mm_add_epi16(v, _mm_slli_si128(v, 2));
        v = _mm_add_epi16(v, _mm_slli_si128(v, 4));
        v = _mm_add_epi16(v, _mm_slli_si128(v, 8));
        v = _mm_add_epi16(v, _mm_set1_epi16(short(carry)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(run + x), v);
        carry = _mm_extract_epi16(v, 7);
    }
#endif
    for (; x < to; ++x) {
        carry += int((line[x] >> 16) & 0xff);
        run[x] = quint16(carry);
    }
}

} // namespace

// Rebuilds the stale segment sums of the rows of r (inside the mask, the sums sized for
// it); returns how many.
qint64 CurvoPlotMask::rebuildStale(const QRect &r) const
{
    if (r.isEmpty())
        return 0;
    const int w = m_tableWidth, words = m_staleWords;
    const int top = r.top(), bottom = r.bottom();
    const int first = r.left() >> SegmentShift, last = r.right() >> SegmentShift;
    qint64 built = 0;
    const int topWord = top >> 6, bottomWord = bottom >> 6;
    for (int s = first; s <= last; ++s) {
        quint64 *column = m_stale.data() + size_t(s) * size_t(words);
        for (int k = topWord; k <= bottomWord; ++k) {
            quint64 rows = column[k];
            if (k == topWord)
                rows &= ~quint64(0) << (top & 63);
            if (k == bottomWord)
                rows &= ~quint64(0) >> (63 - (bottom & 63));
            if (!rows)
                continue;
            column[k] &= ~rows;
            const int from = s << SegmentShift, to = qMin(from + SegmentWidth, w);
            for (; rows; rows &= rows - 1) {
                const int y = (k << 6) + qCountTrailingZeroBits(rows);
                buildRuns(reinterpret_cast<const QRgb *>(m_counts.constScanLine(y)), runLine(y),
                          from, to);
                ++built;
            }
        }
    }
    return built;
}

// The sum of the counts under r; OutsideCost for a box that does not lie wholly inside. Where
// the sum reaches bound before every row is added, what it has reached is returned instead:
// the cost is then at least that much, and so no less than bound. The rows add whole numbers,
// and the conversion to float keeps their order, so the partial sum proves it exactly.
float CurvoPlotMask::cost(const QRectF &r, float bound) const
{
    if (hasPending())
        settle();
    // Anything beyond int range cannot lie inside the mask; test that before rounding.
    const double l = r.x(), t = r.y(), rr = r.x() + r.width(), b = r.y() + r.height();
    if (!(std::fabs(l) < PixelLimit && std::fabs(t) < PixelLimit && std::fabs(rr) < PixelLimit
          && std::fabs(b) < PixelLimit))
        return OutsideCost;
    const QRect ri = toPixels(r);
    const int w = m_tableWidth, h = m_tableHeight; // the size of the counts
    QRect n = ri;
    if (ri.left() <= ri.right() && ri.top() <= ri.bottom()) {
        // A pixel or more each way, as nearly every box is: inside where its corners are,
        // and already normalised, which QRect's calls would find at greater cost.
        if (ri.left() < 0 || ri.top() < 0 || ri.right() >= w || ri.bottom() >= h)
            return OutsideCost;
    } else {
        if (!QRect(0, 0, w, h).contains(ri, false))
            return OutsideCost;
        n = ri.normalized();
    }
    const int segments = (w + SegmentWidth - 1) >> SegmentShift;
    const int words = (h + 63) >> 6;
    if (!runsSized()) {
        m_runs.assign(runsSize(w, h), 0);
        m_stale.assign(size_t(words) * size_t(segments), ~quint64(0));
        m_staleWords = words;
    }
    constexpr int Within = SegmentWidth - 1;
    const int left = n.left(), right = n.right(), top = n.top(), bottom = n.bottom();
    const int first = left >> SegmentShift, last = right >> SegmentShift;

    // First the stale segments under the box are brought up to date, ...
    const qint64 built = rebuildStale(n);

    // ... then each row adds the segment sums up to the right edge, less what lies before
    // the left edge in its segment; every segment before the last one is whole.
    const quint16 *run = runLine(top);
    const size_t stride = size_t(segments) << SegmentShift;
    const int firstEnd = (first << SegmentShift) + Within;
    // The partial sum proves the bound once float(sum) >= bound. For a bound up to 2^24 that
    // is sum >= ceil(bound): floats hold every whole number up to there exactly, and a sum
    // beyond it meets both tests. Other bounds (larger, infinite, not a number) take the
    // float test itself.
    constexpr float ExactFloats = 16777216.0f;
    const bool whole = bound <= ExactFloats;
    qint64 limit = 0;
    if (whole && bound > 0.0f) {
        limit = qint64(bound);
        if (float(limit) < bound)
            ++limit;
    }
    // The rows: from the first segment's start, or cut at the left edge within it; within
    // one segment, two or more.
    qint64 sum = 0;
    int y = top;
    const auto rows = [&](auto rowSum) {
        for (; y <= bottom; ++y, run += stride) {
            sum += rowSum(run);
            if (whole ? sum >= limit : float(sum) >= bound) {
                ++y;
                break;
            }
        }
    };
    const int lead = left - 1;
    const bool cut = (left & Within) != 0;
    if (last == first) {
        if (cut)
            rows([=](const quint16 *r) { return qint64(r[right]) - r[lead]; });
        else
            rows([=](const quint16 *r) { return qint64(r[right]); });
    } else if (last == first + 1) {
        if (cut)
            rows([=](const quint16 *r) { return qint64(r[right]) + r[firstEnd] - r[lead]; });
        else
            rows([=](const quint16 *r) { return qint64(r[right]) + r[firstEnd]; });
    } else {
        rows([=](const quint16 *r) {
            qint64 row = qint64(r[right]) + r[firstEnd] - (cut ? r[lead] : 0);
            for (int s = first + 1; s < last; ++s)
                row += r[(s << SegmentShift) + Within];
            return row;
        });
    }
    ++m_work.queries;
    m_work.rows += y - top;
    m_work.segments += built;
    return float(sum);
}
inline bool CurvoPlotMask::edgeRect(double l, double t, double r, double b, int w, int h,
                                    QRect *out)
{
    if (!(std::isfinite(l) && std::isfinite(t) && std::isfinite(r) && std::isfinite(b)))
        return false;
    // Clamping to one pixel beyond the area before rounding leaves the intersection with
    // the area as it is, and keeps every integer conversion in range.
    const int left = roundHalfUp(qBound(-1.0, l, w + 1.0));
    const int right = roundHalfUp(qBound(-1.0, r, w + 1.0));
    const int top = roundHalfUp(qBound(-1.0, t, h + 1.0));
    const int bottom = roundHalfUp(qBound(-1.0, b, h + 1.0));
    if (right > left && bottom > top) {
        // At least a pixel each way: the intersection with the area is a plain one.
        *out = QRect(QPoint(qMax(left, 0), qMax(top, 0)),
                     QPoint(qMin(right, w) - 1, qMin(bottom, h) - 1));
        return out->left() <= out->right() && out->top() <= out->bottom();
    }
    // No pixel, or edges in reverse order, which QRect's intersection normalises.
    *out = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(QRect(0, 0, w, h));
    return !out->isEmpty();
}

inline void CurvoPlotMask::raiseEdges(double l, double t, double r, double b, int value, int w,
                                      int h)
{
    QRect ri;
    if (edgeRect(l, t, r, b, w, h, &ri))
        raise(ri, value);
}

// Marks the segments that r (inside the mask) reaches on its rows for rebuilding.
void CurvoPlotMask::markStale(const QRect &r) const
{
    if (m_stale.empty() || r.isEmpty())
        return;
    const int first = r.left() >> SegmentShift, last = r.right() >> SegmentShift;
    const int top = r.top(), bottom = r.bottom();
    for (int s = first; s <= last; ++s) {
        quint64 *column = m_stale.data() + size_t(s) * size_t(m_staleWords);
        for (int k = top >> 6; k <= bottom >> 6; ++k) {
            quint64 rows = ~quint64(0);
            if (k == top >> 6)
                rows &= ~quint64(0) << (top & 63);
            if (k == bottom >> 6)
                rows &= ~quint64(0) >> (63 - (bottom & 63));
            column[k] |= rows;
        }
    }
}

// Marks every segment for rebuilding; after a change of size the sums are dropped, and the
// next query builds them for the new size.
void CurvoPlotMask::markAllStale() const
{
    if (!runsSized()) {
        m_runs.clear();
        m_stale.clear();
        m_staleWords = 0;
        return;
    }
    std::fill(m_stale.begin(), m_stale.end(), ~quint64(0));
}

// Raises the counts under rf by fvalue truncated toward zero, within the plot area.
void CurvoPlotMask::raiseRect(const QRectF &rf, float fvalue, const QRect &area)
{
    const int value = truncatedWeight(fvalue);
    const int w = qMin(area.width(), m_counts.width());
    const int h = qMin(area.height(), m_counts.height());
    if (value == 0 || w <= 0 || h <= 0)
        return;
    raiseEdges(rf.x(), rf.y(), rf.x() + rf.width(), rf.y() + rf.height(), value, w, h);
}

void CurvoPlotMask::raiseSquares(const QPointF *centres, qsizetype count, double half, float fvalue,
                                 const QRect &area, QRect *scratch)
{
    const int value = truncatedWeight(fvalue);
    const int w = qMin(area.width(), m_counts.width());
    const int h = qMin(area.height(), m_counts.height());
    if (value == 0 || w <= 0 || h <= 0)
        return;
    const double side = 2 * half;
    // Squares that cover a small share of the mask are raised pixel by pixel at once: less
    // work than the pass over the whole table that the next query would make for them. The
    // counts are the same either way, as saturating additions of positive values commute.
    const double squarePixels = (side + 1.0) * (side + 1.0);
    if (value > 0 && double(count) * squarePixels <= double(w) * double(h) / DirectShare) {
        for (qsizetype i = 0; i < count; ++i) {
            const double l = centres[i].x() - half, t = centres[i].y() - half;
            QRect r;
            if (edgeRect(l, t, l + side, t + side, w, h, &r)) {
                markStale(r);
                raisePixels(r, value);
            }
        }
        return;
    }
    // Many positive raises are shared out by rows: each chunk adds the table's corners
    // and marks the stale bits of its own rows only (blocks of 64 rows, a word of stale
    // bits each), so no two write the same memory, and the additions commute.
    const int blocks = (h + 63) / 64;
    const int chunks = value > 0 && !m_table.empty() && m_pending + count <= MaxPendingRaises
            ? qMin(blocks, CurvoBandPainter::chunkCount(count, MinSquaresPerChunk))
            : 1;
    if (chunks <= 1) {
        for (qsizetype i = 0; i < count; ++i) {
            const double l = centres[i].x() - half, t = centres[i].y() - half;
            raiseEdges(l, t, l + side, t + side, value, w, h);
        }
        return;
    }
    // First every square's pixels, in chunks of squares, each counted for the chunks of
    // rows it reaches; then each chunk of squares copies its squares to the lists of those
    // chunks of rows, where the counts place them; then the rows' chunks, each reading its
    // lists in the squares' order (its own squares only, one after the other). The squares
    // go to scratch (or a block of their own), the lists to a second block, handed back
    // first.
    std::optional<CurvoPassBlock> block;
    if (!scratch)
        scratch = block.emplace(size_t(count) * sizeof(QRect)).at<QRect>();
    QRect *const rects = scratch;
    const auto rowsBegin = [&](int chunk) {
        return qMin(h, 64 * int(qint64(blocks) * chunk / chunks));
    };
    std::vector<int> chunkOfRow(static_cast<size_t>(h));
    for (int chunk = 0; chunk < chunks; ++chunk)
        std::fill(chunkOfRow.begin() + rowsBegin(chunk), chunkOfRow.begin() + rowsBegin(chunk + 1),
                  chunk);
    // The rows from a square's top to the one below it: the corners and the stale bits.
    const auto firstChunk = [&](const QRect &r) { return chunkOfRow[size_t(r.top())]; };
    const auto lastChunk = [&](const QRect &r) {
        return chunkOfRow[size_t(qMin(r.bottom() + 1, h - 1))];
    };
    const size_t lists = size_t(chunks) * size_t(chunks);
    std::vector<qsizetype> listStart(lists + 1, 0);
    std::vector<qint64> raisedIn(size_t(chunks), 0);
    const auto squaresBegin = [&](int chunk) { return qsizetype(qint64(count) * chunk / chunks); };
    CurvoBandPainter::forChunks(chunks, [&](int chunk) {
        const qsizetype from = squaresBegin(chunk), to = squaresBegin(chunk + 1);
        // Counted apart and then stored: the chunks' counts share cache lines.
        std::vector<qsizetype> counted(size_t(chunks), 0);
        qsizetype *const sizes = counted.data();
        qint64 n = 0;
        for (qsizetype i = from; i < to; ++i) {
            const double l = centres[i].x() - half, t = centres[i].y() - half;
            QRect r;
            if (!edgeRect(l, t, l + side, t + side, w, h, &r)) {
                new (rects + i) QRect(); // raises nothing
                continue;
            }
            new (rects + i) QRect(r);
            ++n;
            for (int c = firstChunk(r), last = lastChunk(r); c <= last; ++c)
                ++sizes[c];
        }
        std::copy(counted.begin(), counted.end(), listStart.begin() + 1 + qsizetype(chunk) * chunks);
        raisedIn[size_t(chunk)] = n;
    });
    for (size_t l = 0; l < lists; ++l)
        listStart[l + 1] += listStart[l];
    const CurvoPassBlock listBlock(size_t(listStart[lists]) * sizeof(QRect));
    QRect *const listed = listBlock.at<QRect>();
    CurvoBandPainter::forChunks(chunks, [&](int chunk) {
        std::vector<qsizetype> at(listStart.begin() + qsizetype(chunk) * chunks,
                                  listStart.begin() + qsizetype(chunk + 1) * chunks);
        for (qsizetype i = squaresBegin(chunk), to = squaresBegin(chunk + 1); i < to; ++i) {
            const QRect &r = rects[i];
            if (r.bottom() < r.top()) // null: nothing raised (a raised one has a row at least)
                continue;
            for (int c = firstChunk(r), last = lastChunk(r); c <= last; ++c)
                new (listed + at[size_t(c)]++) QRect(r);
        }
    });
    qint64 raised = 0;
    for (const qint64 n : raisedIn)
        raised += n;
    // The list keeps the first raises in order, as raise() would.
    const qint64 pending = m_pending;
    for (qsizetype i = 0, n = 0; i < count && pending + n < ListedRaises; ++i)
        if (rects[i].bottom() >= rects[i].top()) // raised (the null ones raise nothing)
            m_listed[pending + n++] = {rects[i], value};
    CurvoBandPainter::forChunks(chunks, [&](int chunk) {
        const int from = rowsBegin(chunk);
        const int to = rowsBegin(chunk + 1);
        const size_t width = size_t(m_tableWidth);
        for (int squareChunk = 0; squareChunk < chunks; ++squareChunk) {
            const size_t list = size_t(squareChunk) * size_t(chunks) + size_t(chunk);
            for (qsizetype k = listStart[list]; k < listStart[list + 1]; ++k) {
                const QRect &r = listed[k];
                const int top = r.top(), below = r.bottom() + 1;
                const int right = r.right() + 1;
                if (top >= from) {
                    qint32 *row = m_table.data() + size_t(top) * width;
                    row[r.left()] += value;
                    if (right < m_tableWidth)
                        row[right] -= value;
                }
                if (below < to && below < m_tableHeight) {
                    qint32 *row = m_table.data() + size_t(below) * width;
                    row[r.left()] -= value;
                    if (right < m_tableWidth)
                        row[right] += value;
                }
                if (below > from)
                    markStale(QRect(QPoint(r.left(), qMax(top, from)),
                                    QPoint(r.right(), qMin(r.bottom(), to - 1))));
            }
        }
    });
    m_pending += raised;
}

namespace {

// Where the walk puts the pixel of one row (steep segments) or column (the others): the
// pixel's other coordinate, or one of these where it lies outside the area.
constexpr int Before = -1;         // at or before -1
constexpr int Beyond = INT_MAX;    // at or beyond the area's far edge
constexpr int Undefined = INT_MIN; // not a number: the segment is walked pixel by pixel

// Raises the pixels of rows (or columns) a to b - 1 given where rows a and b put theirs.
// The position is a rounded quotient or product of the row, which is monotonic in the
// row: where both ends agree, every row between agrees, and the run is raised without
// computing them; elsewhere the range is halved. So a steep segment costs a few divisions
// per column it crosses instead of one per row.
template <typename At, typename Fill>
void walkRuns(int a, int ca, int b, int cb, const At &at, Fill &fill)
{
    while (a < b) {
        if (ca == cb) {
            fill(a, b, ca);
            return;
        }
        if (b - a == 1) {
            fill(a, b, ca);
            return;
        }
        const int mid = a + (b - a) / 2;
        const int cm = at(mid);
        walkRuns(a, ca, mid, cm, at, fill);
        a = mid;
        ca = cm;
    }
}

// The runs of a walk, in the order it finds them, joined while they continue one another
// in the same row (or column): a segment within one column is raised once, not once for
// its last row and once for the rest. The pixels and their counts are the same.
template <typename Raise>
class Runs
{
public:
    Runs(int limit, const Raise &raise) : m_limit(limit), m_raise(raise) {}
    ~Runs() { flush(); }

    // Rows (or columns) from to to - 1 have their pixel at minor; nothing is raised for
    // the ones outside the area (Before, Beyond).
    void operator()(int from, int to, int minor)
    {
        if (minor < 0 || minor >= m_limit)
            return;
        if (minor == m_minor && from == m_to) {
            m_to = to;
            return;
        }
        flush();
        m_from = from;
        m_to = to;
        m_minor = minor;
    }

private:
    void flush()
    {
        if (m_minor >= 0)
            m_raise(m_from, m_to, m_minor);
    }

    const int m_limit;
    const Raise &m_raise;
    int m_from = 0, m_to = 0, m_minor = -1;
};

// The pixel of major coordinate v (a row for steep segments, a column for the others),
// or Before, Beyond, Undefined.
template <bool Steep>
struct MinorAt;

// A shallow segment's row at column x: trunc(m * x + y0).
template <>
struct MinorAt<false>
{
    MinorAt(const QPointF &, const QPointF &, double m, double y0, int h) : m_m(m), m_y0(y0), m_h(h)
    {
    }
    int operator()(int x) const
    {
        const double y = m_m * x + m_y0;
        if (y != y)
            return Undefined;
        if (!(y > -1.0))
            return Before;
        if (!(y < m_h))
            return Beyond;
        return int(y);
    }
    const double m_m, m_y0;
    const int m_h;
};

// A steep segment's column at row y: the quotient (y - y0) / m, truncated. The product with
// a reciprocal of m (dx / dy, which divides alongside m rather than after it) differs from
// that quotient in its last bits only, far less than Near for any column of a plot area;
// only where the product lies that close to a whole number can the truncations differ,
// and only there the row divides.
template <>
struct MinorAt<true>
{
    static constexpr double Near = 1e-5;
    MinorAt(const QPointF &p1, const QPointF &p2, double m, double y0, int w)
        : m_m(m), m_r((p2.x() - p1.x()) / (p2.y() - p1.y())), m_y0(y0), m_w(w)
    {
    }
    int operator()(int y) const
    {
        const double num = y - m_y0;
        double x = num * m_r;
        if (x != x)
            return Undefined;
        if (!(x > -1.0 - Near))
            return Before;
        if (!(x < m_w + Near))
            return Beyond;
        const double frac = x - int(x);
        if (frac < Near && frac > -Near)
            x = num / m_m;
        else if (frac > 1.0 - Near || frac < Near - 1.0)
            x = num / m_m;
        if (!(x > -1.0))
            return Before;
        if (!(x < m_w))
            return Beyond;
        return int(x);
    }
    const double m_m, m_r, m_y0;
    const int m_w;
};

// The walk along the major direction, rows for steep segments and columns for the others:
// the span of whole pixels between the ends, the runs of equal minor coordinate, and
// pixel by pixel where an end has none.
template <bool Steep, typename Raise>
void walk(const QPointF &p1, const QPointF &p2, double m, double y0, int w, int h,
          const Raise &raise)
{
    const int majorExtent = Steep ? h : w, minorExtent = Steep ? w : h;
    int a1, a2;
    pixelSpan(Steep ? p1.y() : p1.x(), Steep ? p2.y() : p2.x(), majorExtent, a1, a2);
    if (a1 > a2)
        return;
    const MinorAt<Steep> at(p1, p2, m, y0, minorExtent);
    Runs<Raise> fill(minorExtent, raise);
    const int c1 = at(a1), c2 = at(a2);
    if (c1 == c2 && c1 != Undefined) {
        fill(a1, a2 + 1, c1); // within one row or column: walkRuns() would find one run
        return;
    }
    if (c1 == Undefined || c2 == Undefined) {
        for (int a = a1; a <= a2; ++a) {
            const int c = at(a);
            if (c != Undefined)
                fill(a, a + 1, c);
        }
        return;
    }
    walkRuns(a1, c1, a2, c2, at, fill);
    fill(a2, a2 + 1, c2);
}

} // namespace

inline void CurvoPlotMask::walkLine(const QPointF &p1, const QPointF &p2, int value, int w, int h)
{
    if (p1.x() == p2.x()) {
        int y1, y2;
        pixelSpan(p1.y(), p2.y(), h, y1, y2);
        const double column = p1.x();
        if (column > -1.0 && column < w && y1 <= y2)
            raise(QRect(int(column), y1, 1, y2 - y1 + 1), value);
        return;
    }
    const double m = (p2.y() - p1.y()) / (p2.x() - p1.x());
    const double y0 = p1.y() - m * p1.x();
    if (m > 1.0 || m < -1.0) {
        walk<true>(p1, p2, m, y0, w, h, [this, value](int from, int to, int x) {
            raise(QRect(x, from, 1, to - from), value);
        });
    } else {
        walk<false>(p1, p2, m, y0, w, h, [this, value](int from, int to, int y) {
            raise(QRect(from, y, to - from, 1), value);
        });
    }
}

// Raises one count per column, or per row where the segment is steeper than 1.
void CurvoPlotMask::raiseLine(const QPointF &p1, const QPointF &p2, float fvalue, const QRect &area)
{
    const int value = truncatedWeight(fvalue);
    const int w = qMin(area.width(), m_counts.width());
    const int h = qMin(area.height(), m_counts.height());
    if (value == 0 || w <= 0 || h <= 0)
        return;
    if (!isFinite(p1) || !isFinite(p2))
        return;
    if (!roundsInto(area, p1) && !roundsInto(area, p2))
        return;
    walkLine(p1, p2, value, w, h);
}

// Every point is tested once, for the segment that ends there and the one that starts.
void CurvoPlotMask::raisePolyline(const QPointF *points, qsizetype count, float fvalue,
                                  const QRect &area)
{
    const int value = truncatedWeight(fvalue);
    const int w = qMin(area.width(), m_counts.width());
    const int h = qMin(area.height(), m_counts.height());
    if (value == 0 || w <= 0 || h <= 0 || count < 2)
        return;
    bool prevFinite = isFinite(points[0]);
    bool prevInside = prevFinite && roundsInto(area, points[0]);
    for (qsizetype i = 1; i < count; ++i) {
        const bool finite = isFinite(points[i]);
        const bool inside = finite && roundsInto(area, points[i]);
        if (prevFinite && finite && (prevInside || inside))
            walkLine(points[i - 1], points[i], value, w, h);
        prevFinite = finite;
        prevInside = inside;
    }
}

void CurvoPlotMask::raisePolylineLater(std::vector<QPointF> &points, float fvalue, const QRect &area)
{
    const int value = truncatedWeight(fvalue);
    // Only positive raises commute with the ones that come between; the others, and those
    // that raise nothing, are done now.
    if (value <= 0 || points.size() < 2 || m_counts.isNull()) {
        raisePolyline(points.data(), qsizetype(points.size()), fvalue, area);
        return;
    }
    if (m_laterCount == m_later.size())
        m_later.emplace_back();
    LaterPolyline &later = m_later[m_laterCount++];
    later.points.swap(points);
    later.value = value;
    later.area = area;
    std::vector<QPointF>().swap(points);
}

void CurvoPlotMask::reuseLaterStorage(std::vector<QPointF> &points)
{
    if (m_laterCount < m_later.size())
        points.swap(m_later[m_laterCount].points);
}

// Each kept polyline is walked as raisePolyline() walks it then. They are taken off the
// list first: a walk's raise may settle the table (when it is full), which must not walk
// them again.
void CurvoPlotMask::walkLater() const
{
    CurvoPlotMask *self = const_cast<CurvoPlotMask *>(this);
    const size_t n = m_laterCount;
    m_laterCount = 0;
    for (size_t i = 0; i < n; ++i) {
        const LaterPolyline &later = m_later[i];
        // The weight as a float that truncates to the same count.
        self->raisePolyline(later.points.data(), qsizetype(later.points.size()),
                            float(later.value), later.area);
    }
    // Nothing in proportion to the points stays once they are walked.
    m_later.clear();
    m_later.shrink_to_fit();
}
