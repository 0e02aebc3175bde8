#ifndef CURVOMOTIONPAINT_P_H
#define CURVOMOTIONPAINT_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"
#include "curvonumeric_p.h"

#include <QtCore/QHash>
#include <QtCore/QPair>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QVector>

#include <vector>

class QPainter;
class QPen;
class CurvoMapping;
class CurvoPoint;
class CurvoPointStore;
class CurvoWidget;

// The picture a plot paints while it is being moved (a navigator switches it on): objects
// much denser than the pixels are drawn reduced, without raising the plot mask, and labels
// stay where the last exact paint put them relative to their points. Only a paint of the
// widget itself onto a raster device reduces; every other device, and every paint while
// motion is off, gets the exact primitives.
class CURVO_EXPORT CurvoMotionPaint
{
public:
    // An object reduces once it has more points than the plot area has columns times this.
    static constexpr int DenseFactor = 2;
    // Markers are told apart by the device pixel their centre rounds into, the smallest
    // thing the raster engine paints: a hidden marker lies within a pixel of a drawn one.
    // A finer grid drew nearly every marker of a dense cloud, which is no reduction.
    static constexpr int CellsPerPixel = 1;
    // Plot areas with more cells than this (a bitmap of 16 MB) draw every marker.
    static constexpr qint64 MaxCells = qint64(1) << 27;

    // A marker to draw: the point's index and its mapped position.
    struct Marker
    {
        int index;
        QPointF pos;
    };

    // Work done by the reductions so far, for the tests that bound it.
    struct Work
    {
        qint64 pointsVisited = 0; // points whose position a reduction looked at
        qint64 columnChunks = 0; // chunks the scans of sorted points by columns were cut into
    };

    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }
    // Whether exact paints remember their label places: only while a navigator may ask.
    void setTracking(bool tracking);

    // Around the widget's own paint: decides whether this paint reduces, and forgets the
    // label places when it is an exact one, which places them anew.
    void beginPaint(QPainter *painter);
    void endPaint();
    bool reduces(const QPainter *painter) const;
    static CurvoMotionPaint *during(QPainter *painter, CurvoWidget *pw);
    static bool isDense(int points, const QRect &area);

    // The indices of the points to connect: the first, lowest, highest and last point of
    // each run of consecutive points in one pixel column, in order. Points that are not
    // finite or far away once mapped are kept, for the caller's clipping. When the x values
    // are sorted, the points more than a pen's reach beside the plot area are skipped but
    // for the one next to the visible ones on each side.
    const QVector<int> &reduceLine(const CurvoPointStore &points, const CurvoWidget *pw,
                                   const QPen &pen);
    // endsOnly: the spans will be filled, which hold every row a run's own segments paint
    // in its column; of sorted points only each run's first and last are kept then, and the
    // rows that segments near a column's edge paint beside it get a span there too.
    const QVector<int> &reduceLine(const QPointF *points, int n, bool sortedByX,
                                   const CurvoMapping &mapping, double penWidth,
                                   bool endsOnly = false);
    // Whether the reduced line joins kept points a and b (in order): always, but where the
    // spans stand in for a run's own segments, only points next to each other, whose
    // segment is the exact one.
    bool joins(int a, int b) const { return !m_endsOnly || b == a + 1; }
    // After the reduced line: fills each column's rows from its lowest to its highest point
    // with a thin pen's colour (plot-area pixels, as the painter is set up). Antialiased
    // too: a dense line covers its columns there all the same, and one rectangle a column
    // costs far less than the antialiased segments it stands in for. plotArea is the clip
    // rectangle the widget sets, in the painter's coordinates.
    void drawSpans(QPainter *painter, const QPen &pen, const QRect &plotArea = QRect()) const;
    static bool fillsSpans(const QPainter *painter, const QPen &pen);

    // The markers to draw: of the points whose centre rounds into the plot area, the first
    // in each cell, in order.
    const QVector<Marker> &reduceMarkers(const CurvoPointStore &points, const CurvoWidget *pw);
    const QVector<Marker> &reduceMarkers(const QPointF *points, int n, bool sortedByX,
                                         const CurvoMapping &mapping);

    // Markers in motion are copied from one image of the marker at the whole pixels they
    // round to (with the painter's pen, brush and antialiasing): one picture to copy, where
    // the marker stamps would look up one for each sub-pixel position. False where the
    // painter must draw them (a transform beyond a translation, or sizes beyond
    // MaxImageMarker).
    // plotArea is the clip rectangle the widget sets, in the painter's coordinates: where the
    // painter paints a plain image clipped to it, the markers are copied into its pixels.
    bool drawMarkerImages(QPainter *painter, const QVector<Marker> &markers, int style, double size,
                          const QRect &plotArea = QRect()) const;
    static constexpr double MaxImageMarker = 64.0;

    // Labels: where the exact paint put a point's label box relative to the point. A label
    // is named by its owner and an index: a point object with index -1 (placeLabel()), or
    // an object's point store with the point's index (the labels an object draws itself).
    void rememberLabel(const void *owner, int index, const QRectF &box, const QPointF &pos);
    bool keptLabel(const void *owner, int index, const QPointF &pos, QRectF *box) const;

    const Work &work() const { return m_work; }
    // The spans of the last reduceLine(): one pixel wide, a column's rows to fill.
    const QVector<QRect> &spans() const { return m_spans; }

    // Sorted points are scanned column by column in chunks of at least this many points on
    // the library's threads: a chunk's worth of points is read in some 100 us, a few times
    // what waking a thread costs the caller.
    static constexpr int MinPointsPerChunk = 65536;
    // At most this many chunks: the scan is bound by memory, which 4 threads read as fast as
    // 15 (measured on a 15-core machine), and every thread more is one that the system may
    // hold back under load, which the whole frame then waits for.
    static constexpr int MaxChunks = 4;
    // For the tests: cut the columns into n chunks whatever their points (0: decide by the
    // points and the threads).
    void setChunksForTests(int n) { m_forcedChunks = qMax(0, n); }

    // CurvoMapping::map() of a regular mapping (linear, not inverted) written out inline:
    // the same operations in the same order, so the same doubles, without a call per point.
    struct RegularMap
    {
        explicit RegularMap(const CurvoMapping &mapping);
        QPointF operator()(const QPointF &p) const
        {
            return QPointF(CurvoNumeric::toSingle(left + width * (p.x() - x0) / dataWidth),
                           CurvoNumeric::toSingle(top + height * (yTop - p.y()) / dataHeight));
        }
        double left, width, x0, dataWidth, top, height, yTop, dataHeight;
    };

private:
    // The lowest and highest y of some points (low > high: none).
    struct Extent
    {
        double low, high;
    };
    // What a chunk of whole columns finds, scanned as if no column lay before it, and what
    // joining it to the chunk before needs.
    struct ColumnChunk
    {
        int from = 0; // its points
        int to = 0;
        QVector<int> kept;
        QVector<QRect> spans;
        bool ok = false; // false: a y the columns cannot take
        int firstColumn = 0;
        int lastColumn = 0;
        bool hasHead = false; // points of the first column within EdgeSlack of its left edge
        Extent head{0.0, 0.0}; // their y
        Extent tail{0.0, 0.0}; // the last column's points within EdgeSlack of its right edge
    };

    // Sorted points, a plain mapping: false when a y needs the point-by-point way.
    bool reduceColumns(const QPointF *points, int from, int to, const RegularMap &map);
    template <typename Map>
    void reduceRun(const QPointF *points, int from, int to, const Map &map);
    template <typename Map>
    void keepMarkers(const QPointF *points, int from, int to, const QRect &area, const Map &map);

    bool m_active = false;
    bool m_tracking = false;
    bool m_endsOnly = false;
    const QPainter *m_painter = nullptr; // the widget's painter while its paint reduces
    QVector<int> m_kept;
    QVector<QRect> m_spans; // one pixel wide: a column from its lowest to highest row
    std::vector<ColumnChunk> m_chunks; // kept with their vectors' room for the next frame
    int m_forcedChunks = 0;
    QVector<Marker> m_markers;
    QVector<quint64> m_cells; // a bit per cell of the plot area, kept for the next object
    Work m_work;
    QHash<QPair<const void *, int>, QRectF> m_labels;
};

#endif // CURVOMOTIONPAINT_P_H
