#ifndef CURVOBANDPAINTER_P_H
#define CURVOBANDPAINTER_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the Curvo API. It exists for the library's own files and for
// its tests, and may change from version to version without notice.
//

#include "curvo_export.h"

#include <QtCore/QRect>
#include <QtCore/QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPainter;

// Paints one pass of an object in bands at once: horizontal bands, each with a painter of
// its own over the same pixels, clipped to the band's rows; or vertical strips, each with a
// painter on an image of its own, clipped as the pass is, whose strip of columns is then
// copied into the pass's image. Used only where that paints
// what the one painter would, bit for bit: a raster image of the formats below, a pure
// translation, one clip rectangle (the plot area), source-over at full opacity and solid
// pens and brushes. Everything else paints serially on the caller's painter.
class CURVO_EXPORT CurvoBandPainter
{
public:
    // What a pass on a raster image may rely on: the image the engine paints, the device
    // translation, and the device pixels wholly inside every clip.
    struct Target
    {
        QImage *image = nullptr;
        double dx = 0.0;
        double dy = 0.0;
        QRect safe;
        QRect system; // the system clip's one rectangle, or null when there is none
    };
    // True when painter paints a detached QImage of Format_ARGB32_Premultiplied or
    // Format_RGB32 at a device pixel ratio of 1 under a translation, clipped to nothing or
    // to plotArea alone (in the painter's coordinates) and a system clip of at most one
    // rectangle, with source-over at full opacity. The marker stamps share these checks.
    static bool findTarget(QPainter *painter, const QRect &plotArea, Target *target);

    // How a pass is cut: into bands of rows, or into strips of columns.
    enum Split : int { Rows, Columns };

    // Decides the bands for a pass of work units (see WorkPerPrimitive) on painter, whose pen and
    // brush are those of the pass: one band (serial) unless the work pays for more.
    CurvoBandPainter(QPainter *painter, const QRect &plotArea, qint64 work, Split split = Rows);
    ~CurvoBandPainter();

    int bandCount() const { return m_bands; }
    bool isBanded() const { return m_bands > 1; }
    QPainter *painter() const { return m_painter; }
    Split split() const { return m_split; }
    // The rows of band i in the painter's coordinates, [top, bottom); all rows for a strip.
    double bandTop(int band) const;
    double bandBottom(int band) const;
    // The columns of strip i in the painter's coordinates, [left, right); all for a band.
    double bandLeft(int band) const;
    double bandRight(int band) const;
    // The device rows of band i, or the device columns of strip i, [top, bottom).
    int bandTopRow(int band) const;
    int bandBottomRow(int band) const;

    // Moves the edges between bands so that each gets about the same share of the work,
    // rowWork[r] being that of device row r (the device's height of them): the pictures
    // do not depend on where the edges lie, the time the slowest band takes does. Every
    // band keeps a row at least. Rows only (not strips); call before start().
    void balanceRows(const qint64 *rowWork);
    // The function each band runs: its painter and its index.
    using PaintFunction = std::function<void(QPainter *painter, int band)>;
    // Starts every band but the caller's; the caller may do other work (not with the
    // painter) until finish(), which paints the bands nobody took yet and waits for all.
    // Serially, start() does nothing and finish() runs the function on the caller's
    // painter as band 0.
    void start(PaintFunction paint);
    // As start(), for a pass that paints bands first to last (its second and third
    // arguments) at once as one band of all their rows: the caller's thread paints the
    // bands the helpers leave it together (see curvobandpainter.cpp).
    using RangeFunction = std::function<void(QPainter *painter, int first, int last)>;
    void startRanges(RangeFunction paint);
    void finish();
    // start() and finish() at once.
    void run(PaintFunction paint);

    // Work is counted in these units: a primitive the painter draws (a marker, a bar, an
    // unbatched line), a segment of a batched drawLines() call, a marker copied from a
    // stamp (measured on 800 x 600 images: a small aliased ellipse about 1-4 us, a
    // batched segment about half that, a stamp a few tenths of a microsecond).
    static constexpr qint64 WorkPerPrimitive = 8;
    static constexpr qint64 WorkPerSegment = 4;
    static constexpr qint64 WorkPerStamp = 1;
    // Each band gets at least this much work, or there are fewer bands: starting a band
    // (its painter, a thread waking) costs some 50-100 us, about what 250 small markers
    // take to draw.
    static constexpr qint64 MinWorkPerBand = 250 * WorkPerPrimitive;
    // Bands are at least this many device rows high, strips this many columns wide.
    static constexpr int MinBandRows = 8;

    // Runs work(chunk) for every chunk in [0, chunks) on the library's threads and the
    // calling one, and returns when all are done. The chunks must be independent of one
    // another; with one chunk (or none) it runs on the calling thread alone.
    static void forChunks(int chunks, const std::function<void(int chunk)> &work);
    // How many chunks of at least minPerChunk items count items make, at most one for
    // each thread.
    static int chunkCount(qint64 count, qint64 minPerChunk);

    // The threads a pass may use, the calling one included: QThread::idealThreadCount() or
    // the cores of the process's affinity mask, whichever is fewer, or fewer still where the
    // environment variable CURVO_PAINT_THREADS holds a positive whole number (both read at
    // every call, so that a change takes effect from the next pass on).
    static int paintThreads();

    // For the tests: n bands whenever the conditions hold, whatever the work and the
    // machine (0: decide by the work and the cores).
    static void setBandCountForTests(int n);
    // For the tests: at most n helper threads for each pass (negative: as many as bands
    // but one), so that the caller paints the bands left, together where the pass may.
    static void setHelpersForTests(int n);
    // For the tests: passes painted in bands since the last reset, on every thread.
    static qint64 bandedPasses();
    static void resetBandedPasses();

    struct Run;

private:
    Q_DISABLE_COPY(CurvoBandPainter)

    void startRun(RangeFunction paint, bool merges);

    QPainter *const m_painter;
    Target m_target;
    Split m_split = Rows;
    int m_bands = 1;
    int m_firstRow = 0; // the first row (column) the bands (strips) share out, and how many
    int m_rows = 0;
    std::vector<int> m_edges; // the bands' first rows once balanceRows() moved them
    std::shared_ptr<Run> m_run;
    RangeFunction m_serial; // the function of a serial pass, from start() to finish()
};

#endif // CURVOBANDPAINTER_P_H
