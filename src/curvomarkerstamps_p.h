#ifndef CURVOMARKERSTAMPS_P_H
#define CURVOMARKERSTAMPS_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the Curvo API. It exists for the library's own files and for
// its tests, and may change from version to version without notice.
//

#include "curvo_export.h"
#include "curvobandpainter_p.h"

#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QtGlobal>
#include <QtGui/QPolygonF>


class QImage;
class QPainter;

// Draws the markers of one object in one pass. On raster devices every centre is rounded
// to 1/64 px first (the rasterizer's own step), and a marker is copied from a stamp that
// Qt rendered once for its style and sub-pixel position wherever that paints exactly what
// the painter would; everywhere else, and on devices that record or export primitives, the
// painter draws it.
class CURVO_EXPORT CurvoMarkerStamps
{
public:
    // style is a CurvoObject::PointStyle other than Letter; the painter's pen and brush
    // at construction are those of the markers. plotArea is the clip rectangle the widget
    // sets, in the painter's coordinates.
    CurvoMarkerStamps(QPainter *painter, int style, double size, const QRect &plotArea);
    ~CurvoMarkerStamps();

    void draw(const QPointF &centre);
    // Draws count markers at centres (painter coordinates) in order: the same picture as
    // draw() for each. On raster images a large pass is painted in bands at once
    // (CurvoBandPainter): the stamps are made on the calling thread first, then every band
    // copies and draws the markers that reach its rows.
    // The plan of the markers goes to scratch, planBytes(count) long, or where it is null to
    // a block of its own; either is handed back when the pass ends.
    void drawMany(const QPointF *centres, qsizetype count, void *scratch = nullptr);
    static size_t planBytes(qsizetype count);

    // True when centres are rounded (raster devices); false when the painter gets the
    // exact primitives.
    bool roundsCentres() const { return m_rounds; }
    // True when this pass may copy stamps at all.
    bool usesStamps() const { return m_group != nullptr; }

    // The marker drawn by the painter itself. With rounded offsets (raster devices) the
    // offsets from the centre are rounded to 2^-16 px, so that centre plus offset is exact.
    static void drawDirect(QPainter *painter, int style, const QPointF &centre, double size,
                           bool roundedOffsets);
    static QPointF roundedCentre(const QPointF &c);

    // For the tests: what the passes of this thread did.
    struct Counters
    {
        qint64 stamped = 0;  // markers copied from a stamp
        qint64 direct = 0;   // markers drawn by the painter (rounded or exact)
        qint64 created = 0;  // stamps rendered and kept
        qint64 rejected = 0; // sub-positions the guard left to the painter
        qint64 evicted = 0;  // stamp groups dropped to keep within the bound
        qint64 overfull = 0; // markers drawn by the painter because the cache was full
    };
    static Counters counters();
    static void resetCounters();
    static void clearCache();
    static qint64 cacheBytes();
    // Stamps off: every marker is drawn by the painter, at the same rounded centres.
    static void setStampsEnabled(bool enabled);
    // Pretends to run on another Qt version (null: the real one).
    static void setQtVersionForTests(const char *version);
    // Off: circles of the radii known to depend on their position are left to the guard.
    static void setSkipExactRadiiForTests(bool skip);
    // Off: layered stamps blend four pixels at a time even where the processor could
    // blend eight (AVX2). For every thread.
    static void setWideBlendsForTests(bool enabled);

    // The cache holds at most this many bytes of stamps for each painting thread; past
    // it, the least recently used styles are dropped whole.
    static constexpr qint64 MaxCacheBytes = qint64(16) << 20;
    // A pass looks its markers' stamps up in chunks at once when each gets this many.
    static constexpr qint64 MinMarkersPerChunk = 32768;

    // The cache's records, defined where they are used.
    struct Group;
    struct Stamp;

private:
    Q_DISABLE_COPY(CurvoMarkerStamps)
    bool setUp(const QRect &plotArea);
    qint32 stampFor(int slot, const QPointF &centre, int baseX, int baseY);
    void blit(const Stamp &stamp, int x, int y);
    void blitRows(const Stamp &stamp, int x, int y, int top, int bottom) const;
    void blitClipped(const Stamp &stamp, int x, int y, int top, int bottom) const;
    bool insideClip(int x, int y) const;
    QRect paintedPixels(const QRect &plotArea, const CurvoBandPainter::Target &target,
                        bool *crossable) const;
    bool stampReaches(double x, double y) const;
    bool bandsAreExact() const;
    double directReach() const;

    QPainter *const m_painter;
    const QRect m_plotArea;
    const int m_style;
    const double m_size;
    bool m_rounds = false;
    Group *m_group = nullptr;
    Counters *const m_counters;
    uchar *m_bits = nullptr; // the device's pixels, and the bytes from one row to the next
    qsizetype m_stride = 0;
    double m_dx = 0.0; // the device translation
    double m_dy = 0.0;
    QRect m_clip;             // device pixels the painter's clips let through, inside the device
    bool m_crossable = false; // stamps may cross m_clip's edges (clipped to it)
    int m_margin = 0;         // a stamp reaches this many pixels around its centre's pixel
};

#endif // CURVOMARKERSTAMPS_P_H
