#ifndef CURVOPLOTMASK_P_H
#define CURVOPLOTMASK_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"

#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtGui/QImage>

#include <limits>
#include <vector>

// How much is drawn where on the plot area: one count (the red channel, 0 to 255) per
// pixel, raised by what the objects draw and by placed labels, so that the next label
// finds the emptiest place. The weights say how much each kind of drawing is in the way.
class CURVO_EXPORT CurvoPlotMask
{
public:
    static constexpr float MarkerWeight = 2.0f; // a marker hides a label most
    static constexpr float LineWeight = 1.0f;   // a line can be read through a label's gaps
    static constexpr float BarWeight = 0.25f;   // a label over a filled bar still reads
    static constexpr float LabelWeight = 1.0f;  // labels keep apart from each other
    static constexpr float LegendWeight = 4.0f; // a label under a legend is hidden by it
    // A label box that leaves the plot area loses to any box inside it, however crowded.
    static constexpr float OutsideCost = 10000.0f;

    void reset(const QSize &area);
    void raiseRect(const QRectF &r, float weight, const QRect &area);
    // raiseRect() of the square of each centre as a marker raises it, from c - half to
    // (c - half) + 2 * half, count centres at once.
    void raiseSquares(const QPointF *centres, qsizetype count, double half, float weight,
                      const QRect &area);
    void raiseLine(const QPointF &p1, const QPointF &p2, float weight, const QRect &area);
    // raiseLine() of each pair of consecutive points, count - 1 segments at once.
    void raisePolyline(const QPointF *points, qsizetype count, float weight, const QRect &area);
    // raisePolyline() of points, walked only when the counts are next read, or never where a
    // reset comes first: the walk costs about as much as drawing the line, and a paint with
    // no label and no legend reads no count. Takes the contents of points and leaves it the
    // storage of a polyline dropped earlier, to fill again.
    void raisePolylineLater(std::vector<QPointF> &points, float weight, const QRect &area);
    float cost(const QRectF &r, float bound = std::numeric_limits<float>::infinity()) const;

    // What the cost queries have cost so far: the queries that summed counts, the rows of
    // boxes they summed (a few look-ups each) and the segment sums they built afresh.
    struct QueryWork
    {
        qint64 queries = 0;
        qint64 rows = 0;
        qint64 segments = 0;
    };
    const QueryWork &queryWork() const { return m_work; }
    static constexpr int SegmentShift = 5; // the cost side's segments of 32 pixels

    // The counts, with every raise so far applied.
    QImage &image()
    {
        settle();
        markAllStale(); // whoever writes into the counts changes what later queries read
        m_blank = false;
        return m_counts;
    }
    const QImage &image() const
    {
        settle();
        return m_counts;
    }

private:
    void raisePixels(const QRect &r, int value);
    // Raises the pixels of r (inside the mask) by value: at once, or later where value is
    // positive, when the counts are read. Inline, defined where the raises are: it runs
    // once for every marker and every segment drawn.
    inline void raise(const QRect &r, int value);
    // The raise of the rectangle with edges l, t, r, b for a weight of value (not 0) and
    // an area of w x h pixels (both above 0).
    inline void raiseEdges(double l, double t, double r, double b, int value, int w, int h);
    // The pixels raiseEdges() raises: false when there are none.
    static inline bool edgeRect(double l, double t, double r, double b, int w, int h, QRect *out);
    // The walk of a segment with finite ends, one of them in the area.
    inline void walkLine(const QPointF &p1, const QPointF &p2, int value, int w, int h);
    void settle() const;
    // Walks the polylines that raisePolylineLater() kept.
    void walkLater() const;
    bool hasPending() const { return m_pending != 0 || m_laterCount != 0; }

    // The cost side: each row is cut into segments of SegmentWidth pixels, and every pixel
    // keeps the sum of the counts from its segment's first pixel through itself (at most
    // SegmentWidth x 255, which 16 bits hold), so that a box costs a few look-ups per row.
    // A raise marks the segments it touches stale, one bit each, kept column by column so
    // that a query finds those under a box in a word or two per column; a query rebuilds the
    // stale segments it reads from the settled counts.
    void markStale(const QRect &r) const;
    qint64 rebuildStale(const QRect &r) const;
    // The sums are kept a whole number of segments to the row, each segment on a cache line
    // of its own, so that a row of a box touches one or two lines of them.
    static constexpr int RunsAlignment = 64 / int(sizeof(quint16));
    static int runSegments(int w) { return (w + (1 << SegmentShift) - 1) >> SegmentShift; }
    static size_t runsSize(int w, int h)
    {
        return (size_t(runSegments(w)) << SegmentShift) * size_t(h) + RunsAlignment;
    }
    bool runsSized() const
    {
        const int w = m_tableWidth, h = m_tableHeight;
        return m_runs.size() == runsSize(w, h) && m_staleWords == (h + 63) >> 6
                && m_stale.size() == size_t(m_staleWords) * size_t(runSegments(w));
    }
    // The sums of row y, from the first aligned element on.
    quint16 *runLine(int y) const
    {
        const size_t skip = (64 - (quintptr(m_runs.data()) & 63)) % 64 / sizeof(quint16);
        return m_runs.data() + skip
                + size_t(y) * (size_t(runSegments(m_tableWidth)) << SegmentShift);
    }
    void markAllStale() const;
    mutable std::vector<quint16> m_runs; // empty until the first query at this size
    mutable std::vector<quint64>
            m_stale; // per column of segments, m_staleWords words of a bit per row
    mutable int m_staleWords = 0;
    mutable QueryWork m_work;

    QImage m_counts; // null until the first plot area; black (all counts 0) after a reset
    bool m_blank = false; // m_counts is all black: nothing written into it since the fill

    // Positive raises not applied yet, as a difference table with an entry per pixel: a
    // rectangle adds its value at two corners and takes it at the other two,
    // and running sums give every pixel its total. Saturating additions of positive
    // values commute, so the totals added at once, capped at 255, are the counts the
    // raises one by one give. The first few are listed too, so that a handful of raises
    // (a label placed between two cost queries) is applied directly, not by a pass over
    // the whole table.
    struct Pending
    {
        QRect rect;
        int value;
    };
    static constexpr int ListedRaises = 64;
    // raiseSquares() raises the pixels at once where the squares cover at most this share
    // (one in DirectShare) of the mask.
    static constexpr double DirectShare = 4.0;
    // raiseSquares() shares out its rows when each thread gets at least this many squares.
    static constexpr qint64 MinSquaresPerChunk = 16384;
    // Enough raises of 255 to stay within int range in any sum of the table.
    static constexpr qint64 MaxPendingRaises = qint64(1) << 23;
    mutable std::vector<qint32> m_table;
    // The size of the counts, kept for the raises and the queries: one call less each.
    int m_tableWidth = 0;
    int m_tableHeight = 0;
    mutable Pending m_listed[ListedRaises];
    mutable qint64 m_pending = 0;

    // Polylines to walk at the next read, the first m_laterCount of m_later; the others
    // keep their storage for the next ones.
    struct LaterPolyline
    {
        std::vector<QPointF> points;
        int value = 0;
        QRect area;
    };
    mutable std::vector<LaterPolyline> m_later;
    mutable size_t m_laterCount = 0;
};

#endif // CURVOPLOTMASK_P_H
