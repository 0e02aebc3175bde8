#include "curvobandpainter_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtGui/QTransform>

#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

// Why bands are exact. Qt's raster engine decides every pixel from the primitive's device
// geometry and the clip alone, so a painter of its own over the same memory, with the same
// state and the clip cut down to some rows, paints in those rows exactly what the one
// painter would, as long as the device is the full image (on an image of the band's own
// size the cosmetic stroker cuts lines at other places and moves their pixels) and every
// band paints its primitives in the pass's order. The bands' rows are disjoint, so the
// painters never write the same pixel, and each pixel sees the same blends in the same
// order as it would serially. Measured on Qt 5.15 and 6.4 for lines, rectangles, ellipses
// and polygons, aliased and antialiased, with translucent pens and brushes, dashes and
// caps, bands of one row upwards; lines with pens wider than 1 px were not exact and are
// left to the callers' serial path.
//
// Antialiased rectangles are not exact in bands, measured on both versions: the engine
// fills nothing of a rectangle that is, after clipping, less than 1/64 px wide or high, so
// a band's edge just below a rectangle's top (or just above its bottom) drops a thin piece
// that the one painter fills, 1-3 levels of an opaque brush; other ways to confine a band
// (a QRegion, a QRectF, the engine's system clip, cutting the rectangle by hand) drop the
// same pieces or change more pixels. Bars, the rectangles a pass paints in numbers, are
// therefore painted in strips; a band also pays for every bar that crosses its rows, and
// every bar reaches down to its base.
//
// Strips. A clip to a strip of columns is not exact, measured on random rectangles cut at
// random columns. Antialiased, the engine changes the levels of the pixels next to the cut
// where a fill's side, or a side of an outline's stroke, lies less than about 1/27 px from
// the cut column; cosmetic outlines change even where a side lies 0.7 px away, and pens
// 2 px wide change a level at the plot area's edge, far from the cut. Aliased, the pixels
// whose centres a side passes through exactly (a bar on a whole data value under the
// widget's half-pixel translation) are in or out depending on the clip: with a system clip
// that cuts the plot area, the top row of a wide bar was lost in some strips. A strip
// therefore clips nothing of its own: it paints on an image of the pass's size with the
// pass's clips, so that each primitive gives every pixel what it gives it serially, and
// its columns are copied back. The bars that reach those columns are all it needs to
// paint, in the pass's order; the others change nothing there.

namespace {

std::atomic<int> forcedBands{0};
std::atomic<int> forcedHelpers{-1};
std::atomic<qint64> bandedPassCount{0};

// The library's own threads, so that painting never waits behind an application's work
// in the global pool, nor the other way round. Started on first use; the destructor at
// exit waits for them (they are idle by then: every pass waits for its bands).
class BandThreads : public QThreadPool
{
public:
    BandThreads() { setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1)); }
};

Q_GLOBAL_STATIC(BandThreads, bandThreads)

// The cap CURVO_PAINT_THREADS sets on the threads of a pass, or 0 for none (unset, or not
// a positive whole number).
int threadCap()
{
    bool ok = false;
    const int cap = qgetenv("CURVO_PAINT_THREADS").trimmed().toInt(&ok, 10);
    return ok && cap > 0 ? cap : 0;
}

// The cores the process may run on, or 0 where that is not known. Qt 5 counts every core
// of the machine, Qt 6 those of the affinity mask: a process confined to two cores would
// otherwise hand a pass to more threads than can run, which then wait for one another.
int allowedCores()
{
#ifdef Q_OS_LINUX
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return CPU_COUNT(&set);
#endif
    return 0;
}

bool isSolidOrNone(const QBrush &brush)
{
    return brush.style() == Qt::NoBrush || brush.style() == Qt::SolidPattern;
}

} // namespace

struct CurvoBandPainter::Run
{
    RangeFunction paint;
    bool merges = false; // paint takes a range of bands at once
    uchar *bits = nullptr;
    int width = 0;
    int height = 0;
    qsizetype bytesPerLine = 0;
    QImage::Format format = QImage::Format_Invalid;
    QTransform transform;
    bool clipped = false;
    QRect plotArea;
    QRect system;
    QPen pen;
    QBrush brush;
    QPainter::RenderHints hints;
    std::vector<int> rows; // band i covers device rows [rows[i], rows[i + 1]), or columns
    CurvoBandPainter::Split split = CurvoBandPainter::Rows;
    // The rows the clips may let a strip paint, [clipTop, clipBottom): those of the pixels
    // wholly inside them and one more at either end, whichever way the edges round. A
    // strip's own image is filled in and copied back in these rows only.
    int clipTop = 0;
    int clipBottom = 0;
    int bands = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> arrived{0}; // helpers that came to paint
    QSemaphore finished;

    // Paints bands (or strips) first to last as the one band (strip) they make.
    void paintBands(int first, int last)
    {
        if (split == CurvoBandPainter::Columns)
            paintStrips(first, last);
        else
            paintRows(first, last);
        const int count = last - first + 1;
        if (done.fetch_add(count) + count == bands)
            finished.release(); // whoever paints the last band wakes the caller
    }

    // One painter over the pass's image, clipped to the bands' rows.
    void paintRows(int first, int last)
    {
        QRect rowRect(0, rows[size_t(first)], width,
                      rows[size_t(last) + 1] - rows[size_t(first)]);
        if (!system.isNull())
            rowRect &= system;
        if (!rowRect.isEmpty()) {
            QImage image(bits, width, height, bytesPerLine, format);
            QPainter p(&image);
            p.setClipRect(rowRect);
            p.setTransform(transform);
            if (clipped)
                p.setClipRect(plotArea, Qt::IntersectClip);
            p.setRenderHints(hints);
            p.setPen(pen);
            p.setBrush(brush);
            paint(&p, first, last);
        }
    }

    // A strip paints on an image of its own, of the pass's size and format, with the pass's
    // clips alone, and then copies its columns into the pass's image: each of those pixels
    // sees the blends of the primitives the strip paints, in the pass's order, over the
    // pixel's value before the pass, just as the one painter gives it (see the top of the
    // file). Only the strip's columns of the image are filled in before: the rest is never
    // copied back.
    void paintStrips(int first, int last)
    {
        const int from = qBound(0, rows[size_t(first)], width);
        const int to = qBound(from, rows[size_t(last) + 1], width);
        if (from == to)
            return;
        QImage own(width, height, format);
        if (own.isNull())
            return; // out of memory: QPainter would paint nothing either
        const size_t offset = size_t(from) * 4, bytes = size_t(to - from) * 4;
        for (int y = clipTop; y < clipBottom; ++y)
            std::memcpy(own.scanLine(y) + offset, bits + qsizetype(y) * bytesPerLine + offset,
                        bytes);
        {
            QPainter p(&own);
            if (!system.isNull())
                p.setClipRect(system);
            p.setTransform(transform);
            if (clipped)
                p.setClipRect(plotArea, system.isNull() ? Qt::ReplaceClip : Qt::IntersectClip);
            p.setRenderHints(hints);
            p.setPen(pen);
            p.setBrush(brush);
            paint(&p, first, last);
        }
        for (int y = clipTop; y < clipBottom; ++y)
            std::memcpy(bits + qsizetype(y) * bytesPerLine + offset, own.constScanLine(y) + offset,
                        bytes);
    }

    // A helper's share: a band at a time until none is left.
    void work()
    {
        ++arrived;
        for (int b = next.fetch_add(1); b < bands; b = next.fetch_add(1))
            paintBands(b, b);
    }

    // The caller's share. Where the pass paints ranges, the caller, after its first band,
    // takes the bands left in shares of those helpers that came to paint and itself: a
    // helper held up (a busy machine) leaves its bands to the caller, which then paints
    // them as one band, at the cost of one, instead of each at nearly the whole cost of
    // its lines, which the engine walks whole however few of its rows a band keeps.
    void lead()
    {
        bool firstBand = true;
        for (int b = next.fetch_add(1); b < bands; b = next.fetch_add(1)) {
            int last = b;
            if (merges && !firstBand) {
                const int share = (bands - b) / (arrived.load() + 1);
                last = b + qMax(0, share - 1);
                int expected = b + 1;
                // The bands b + 1 to last are the caller's unless a helper took b + 1 first.
                if (last > b && !next.compare_exchange_strong(expected, last + 1))
                    last = b;
            }
            paintBands(b, last);
            firstBand = false;
        }
    }
};

/*!
    \class CurvoBandPainter
    \internal
    \brief Paints one pass in horizontal bands or vertical strips at once, bit for bit as
    one painter would.

    The caller decides which primitives a band paints (those that can reach its rows, or a
    strip's columns; more is harmless, the clip or the copy keeps them out) and paints them
    in the pass's order with the band's painter, which has the pass's pen, brush, render
    hints, transform and clip.
    Bands are used on raster images only (see findTarget()), with solid pens and brushes,
    and only when the work is at least MinWorkPerBand for every band: at most
    paintThreads() bands of at least MinBandRows rows. The caller's thread
    paints a band itself.
*/

/*!
    Returns true when \a painter paints a raster image on which a pass may work with the
    pixels directly, and fills \a target with what the pass needs of it (see the header).
*/
bool CurvoBandPainter::findTarget(QPainter *painter, const QRect &plotArea, Target *target)
{
    QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    QImage *image = static_cast<QImage *>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied
        && image->format() != QImage::Format_RGB32)
        return false;
    // A shared image would detach on writing, away from the buffer the engine paints on.
    if (image->devicePixelRatio() != 1.0 || painter->device()->devicePixelRatioF() != 1.0
        || !image->isDetached())
        return false;
    const QTransform xf = painter->deviceTransform();
    if (xf.type() > QTransform::TxTranslate || !qIsFinite(xf.dx()) || !qIsFinite(xf.dy()))
        return false;
    if (painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || painter->opacity() < 1.0)
        return false;
    const double dx = xf.dx(), dy = xf.dy();

    // Device pixels that every clip keeps whole: those wholly inside the clip rectangle,
    // whichever way its fractional edges are taken to pixels.
    QRect safe = image->rect();
    if (painter->hasClipping()) {
        const QPainterPath clip = painter->clipPath();
        const QRectF area(plotArea);
        if (clip.elementCount() > 5 || clip.boundingRect() != area)
            return false;
        for (int i = 0; i < clip.elementCount(); ++i) {
            const QPointF p = clip.elementAt(i);
            if ((p.x() != area.left() && p.x() != area.right())
                || (p.y() != area.top() && p.y() != area.bottom()))
                return false;
        }
        const QRect inside(
                QPoint(int(std::ceil(area.left() + dx)), int(std::ceil(area.top() + dy))),
                QPoint(int(std::floor(area.right() + dx)) - 1,
                       int(std::floor(area.bottom() + dy)) - 1));
        safe &= inside;
    }
    const QRegion system = engine->systemClip();
    QRect systemRect;
    if (!system.isEmpty()) {
        if (system.rectCount() != 1)
            return false;
        systemRect = system.boundingRect();
        safe &= systemRect;
    }
    if (safe.isEmpty())
        return false;
    target->image = image;
    target->dx = dx;
    target->dy = dy;
    target->safe = safe;
    target->system = systemRect;
    return true;
}

/*!
    Decides the bands for a pass of \a work units (WorkPerPrimitive for each primitive the
    painter draws, and so on) on \a painter, clipped to
    \a plotArea; the painter's pen and brush now are those the bands get.
*/
CurvoBandPainter::CurvoBandPainter(QPainter *painter, const QRect &plotArea, qint64 work,
                                   Split split)
    : m_painter(painter), m_split(split)
{
    if (!painter || !findTarget(painter, plotArea, &m_target))
        return;
    if (!isSolidOrNone(painter->brush())
        || (painter->pen().style() != Qt::NoPen && !isSolidOrNone(painter->pen().brush())))
        return;
    // The rows the bands share out: those of the clip (a row more at either end, whichever
    // way the edges round); rows above and below go to the first and the last band.
    const QRect &s = m_target.safe;
    if (split == Columns) {
        m_firstRow = qMax(0, s.left() - 1);
        m_rows = qMin(m_target.image->width(), s.right() + 2) - m_firstRow;
    } else {
        m_firstRow = qMax(0, s.top() - 1);
        m_rows = qMin(m_target.image->height(), s.bottom() + 2) - m_firstRow;
    }
    int bands = forcedBands;
    if (bands <= 0) {
        const qint64 byWork = work / MinWorkPerBand;
        const int byRows = m_rows / MinBandRows;
        bands = int(qMin<qint64>(qMin<qint64>(byWork, byRows), paintThreads()));
    } else if (const int cap = threadCap(); cap > 0) {
        // The tests' bands do not depend on the machine's cores (the pool's threads take
        // them in turn), but the cap a program asks for holds for them too.
        bands = qMin(bands, cap);
    }
    m_bands = qBound(1, bands, qMax(1, m_rows));
    if (m_bands == 1)
        return;
    ++bandedPassCount;

    QImage *image = m_target.image;
    m_run = std::make_shared<Run>();
    Run &r = *m_run;
    r.bits = image->bits();
    r.width = image->width();
    r.height = image->height();
    r.bytesPerLine = image->bytesPerLine();
    r.format = image->format();
    r.transform = painter->deviceTransform();
    r.clipped = painter->hasClipping();
    r.plotArea = plotArea;
    r.system = m_target.system;
    r.pen = painter->pen();
    r.brush = painter->brush();
    // Every band's painter shares these with the caller's. QPen fills its dash pattern the
    // first time it is asked for it, and QTransform its type, each into its shared data
    // without a lock: asked here first, the bands only ever read them. Otherwise two bands
    // fill them at once, and one of the two patterns is lost (a leak, and a data race).
    (void)r.pen.dashPattern();
    (void)r.transform.type();
    r.hints = painter->renderHints();
    r.bands = m_bands;
    r.split = split;
    r.clipTop = qMax(0, s.top() - 1);
    r.clipBottom = qMin(r.height, s.bottom() + 2);
    r.rows.resize(size_t(m_bands) + 1);
    for (int b = 0; b <= m_bands; ++b)
        r.rows[size_t(b)] = bandTopRow(b);
}

CurvoBandPainter::~CurvoBandPainter()
{
    finish();
}

/*! Returns the first device row of \a band; bandTopRow(bandCount()) is the image's height. */
int CurvoBandPainter::bandTopRow(int band) const
{
    if (m_bands <= 1 || !m_target.image)
        return band <= 0 ? INT_MIN : INT_MAX;
    if (band <= 0)
        return 0;
    if (band >= m_bands)
        return m_split == Columns ? m_target.image->width() : m_target.image->height();
    if (!m_edges.empty())
        return m_edges[size_t(band)];
    return m_firstRow + int(qint64(m_rows) * band / m_bands);
}

/*!
    Moves the edges between the bands so that the work of the rows, \a rowWork for each
    device row, is shared out about evenly; see the header.
*/
void CurvoBandPainter::balanceRows(const qint64 *rowWork)
{
    if (!m_run || m_split != Rows)
        return;
    const int height = m_target.image->height();
    qint64 total = 0;
    for (int row = 0; row < height; ++row)
        total += qMax<qint64>(0, rowWork[row]);
    if (total <= 0)
        return;
    // Band b starts at the first row where the work above reaches b / m_bands of the total,
    // yet leaves a row for itself and for every band after it.
    std::vector<int> edges{0};
    qint64 above = 0;
    int row = 0;
    for (int b = 1; b < m_bands; ++b) {
        const qint64 share = qint64(double(total) * b / m_bands);
        while (row < height && above + qMax<qint64>(0, rowWork[row]) <= share)
            above += qMax<qint64>(0, rowWork[row++]);
        const int edge = qBound(edges.back() + 1, row, height - (m_bands - b));
        while (row < edge)
            above += qMax<qint64>(0, rowWork[row++]);
        edges.push_back(edge);
    }
    edges.push_back(height);
    m_edges = edges;
    m_run->rows = edges;
}

/*! Returns the device row after the last one of \a band. */
int CurvoBandPainter::bandBottomRow(int band) const
{
    return bandTopRow(band + 1);
}

/*! Returns the top of \a band in the painter's coordinates. */
double CurvoBandPainter::bandTop(int band) const
{
    if (m_bands <= 1 || m_split != Rows)
        return -qInf();
    return bandTopRow(band) - m_target.dy;
}

/*! Returns the bottom of \a band (exclusive) in the painter's coordinates. */
double CurvoBandPainter::bandBottom(int band) const
{
    if (m_bands <= 1 || m_split != Rows)
        return qInf();
    return bandBottomRow(band) - m_target.dy;
}

/*! Returns the left edge of strip \a band in the painter's coordinates. */
double CurvoBandPainter::bandLeft(int band) const
{
    if (m_bands <= 1 || m_split != Columns)
        return -qInf();
    return bandTopRow(band) - m_target.dx;
}

/*! Returns the right edge of strip \a band (exclusive) in the painter's coordinates. */
double CurvoBandPainter::bandRight(int band) const
{
    if (m_bands <= 1 || m_split != Columns)
        return qInf();
    return bandBottomRow(band) - m_target.dx;
}

/*! Hands every band but one to the library's threads; see finish(). */
void CurvoBandPainter::start(PaintFunction paint)
{
    startRun([paint = std::move(paint)](QPainter *p, int first, int) { paint(p, first); }, false);
}

/*!
    As start(), for a \a paint that paints the bands from its second argument to its third
    at once, with a painter clipped to all their rows, as the one band they make would be
    painted: the primitives that reach bandTop(first) to bandBottom(last), in the pass's
    order. The caller's thread then paints the bands that the helpers leave it together.
*/
void CurvoBandPainter::startRanges(RangeFunction paint)
{
    startRun(std::move(paint), true);
}

void CurvoBandPainter::startRun(RangeFunction paint, bool merges)
{
    if (!m_run) {
        m_serial = std::move(paint);
        return;
    }
    m_run->paint = std::move(paint);
    m_run->merges = merges;
    const std::shared_ptr<Run> run = m_run;
    const int helpers = forcedHelpers >= 0 ? qMin(int(forcedHelpers), m_bands - 1) : m_bands - 1;
    for (int b = 0; b < helpers; ++b)
        bandThreads()->start([run] { run->work(); });
}

/*!
    Paints the bands no thread has taken yet on the calling thread and returns when every
    band is painted. Serially it runs the function with the caller's painter.
*/
void CurvoBandPainter::finish()
{
    if (!m_run) {
        if (m_serial) {
            const RangeFunction paint = std::move(m_serial);
            m_serial = nullptr;
            paint(m_painter, 0, 0);
        }
        return;
    }
    if (!m_run->paint)
        return;
    m_run->lead();
    m_run->finished.acquire();
    m_run.reset();
}

/*! Paints every band with \a paint and returns when all are done. */
void CurvoBandPainter::run(PaintFunction paint)
{
    start(std::move(paint));
    finish();
}

namespace {

// One call of forChunks(): its chunks go to whoever asks next.
struct ChunkRun
{
    const std::function<void(int)> *work = nullptr;
    int chunks = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    QSemaphore finished;

    void take()
    {
        for (int c = next.fetch_add(1); c < chunks; c = next.fetch_add(1)) {
            (*work)(c);
            if (done.fetch_add(1) + 1 == chunks)
                finished.release();
        }
    }
};

} // namespace

/*!
    Runs \a work for every chunk index below \a chunks, on the library's threads and on the
    calling thread, and returns when every chunk is done.
*/
void CurvoBandPainter::forChunks(int chunks, const std::function<void(int chunk)> &work)
{
    if (chunks <= 1) {
        if (chunks == 1)
            work(0);
        return;
    }
    const int helpers = qMin(chunks, paintThreads()) - 1;
    if (helpers <= 0) {
        for (int c = 0; c < chunks; ++c)
            work(c);
        return;
    }
    const auto run = std::make_shared<ChunkRun>();
    run->work = &work;
    run->chunks = chunks;
    // Each helper takes chunks until none is left: no more of them than the threads allowed.
    for (int c = 0; c < helpers; ++c)
        bandThreads()->start([run] { run->take(); });
    run->take();
    // Threads that start after the last chunk find none and leave without touching work.
    run->finished.acquire();
}

/*! Returns how many chunks of at least \a minPerChunk of \a count items to make. */
int CurvoBandPainter::chunkCount(qint64 count, qint64 minPerChunk)
{
    if (count <= 0)
        return 0;
    const qint64 byCount = count / qMax<qint64>(1, minPerChunk);
    return int(qBound(qint64(1), byCount, qint64(paintThreads())));
}

/*!
    Returns how many threads a pass may use, the calling one included: as many as
    QThread::idealThreadCount() or as the cores the process may run on (its affinity mask,
    on Linux), whichever is fewer, or at most N where the environment variable
    CURVO_PAINT_THREADS holds a positive decimal number N. Any other value (empty, zero,
    negative, not a number, beyond int) leaves the count as it is. The variable is read at
    every call, that is once for each pass, so that qputenv() takes effect at the next pass;
    1 keeps every paint on the calling thread, and the library starts no thread of its own.
*/
int CurvoBandPainter::paintThreads()
{
    // Asked once: Qt reads a file of the system's for it, each time. The affinity mask is
    // asked at every pass, as a program may move itself to other cores.
    static const int ideal = qMax(1, QThread::idealThreadCount());
    const int cores = allowedCores();
    const int threads = cores > 0 ? qMin(cores, ideal) : ideal;
    const int cap = threadCap();
    return cap > 0 ? qMin(cap, threads) : threads;
}

/*!
    Starts at most \a n helpers for a pass, so that the caller paints the bands they leave;
    a negative \a n restores one helper for each band but the caller's.
*/
void CurvoBandPainter::setHelpersForTests(int n)
{
    forcedHelpers = n < 0 ? -1 : n;
}

/*! Forces \a n bands wherever bands may be used; 0 restores the automatic choice. */
void CurvoBandPainter::setBandCountForTests(int n)
{
    forcedBands = qMax(0, n);
}

/*! Returns how many passes were painted in bands since resetBandedPasses(). */
qint64 CurvoBandPainter::bandedPasses()
{
    return bandedPassCount.load();
}

/*! Sets the count of passes painted in bands to 0. */
void CurvoBandPainter::resetBandedPasses()
{
    bandedPassCount = 0;
}
