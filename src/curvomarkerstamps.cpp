#include "curvomarkerstamps_p.h"

#include "curvobandpainter_p.h"
#include "curvopassblock_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QLineF>
#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtGui/QTransform>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#endif
#endif

// Why stamps are exact. Qt's raster engine takes a marker's outline to device coordinates
// in doubles and from there works in integers on a 1/64 px grid, and those integer stages
// do not care where on the device they run: a marker whose device geometry differs only by
// whole pixels covers the same pixels with the same coverage. So a marker that Qt itself
// renders into a small transparent image, with the painter moved by whole pixels and the
// marker given at its own coordinates, holds exactly the pixels the direct call would
// blend, and source-over of those pixels onto the device is what the direct call does.
// Centres are rounded to the same 1/64 px grid, so that one stamp serves every marker at
// the same sub-pixel position; offsets from the centre are rounded to 2^-16 px, so that
// centre plus offset is exact in doubles at any position. What is left to chance are the
// few double computations Qt makes on curves (a circle's control points and its flattening
// test): a guard renders every new stamp at a few other positions as well and leaves the
// sub-position to the painter when they differ.
//
// Antialiased with a pen, the painter blends the brush first and then every straight
// segment of the outline on its own, so that a pixel where segments meet is blended twice
// or more, and a single stamp rendered over transparency rounds differently there. Such a
// stamp is therefore kept as layers: the brush alone, then each segment alone (drawn as a
// line with flat ends, which is how the outline draws it), replayed pixel by pixel in that
// order. A circle's outline is made of four cubic curves that the painter halves until
// they are flat; which halvings it makes is found by trying the few patterns observed for
// radii up to MaxStampSize, and every layered stamp is checked against the painter on a
// busy background (at the guard's positions as well) before it is kept.

namespace {

// CurvoObject::PointStyle values; Letter is text and never comes here.
enum Style {
    Circle = 1,
    Triangle = 3,
    Square = 4,
    Pentagon = 5,
    Hexagon = 6,
    Asterisk = 7,
    Star = 8
};

// Marker outlines as multiples of the marker size, y downwards.
struct Vertex
{
    double x;
    double y;
};

constexpr Vertex TriangleVertices[] = {{-1, 1}, {0, -1}, {1, 1}};
constexpr Vertex PentagonVertices[] = {{0, -1}, {1, -0.309}, {0.588, 1}, {-0.588, 1}, {-1, -0.309}};
constexpr Vertex HexagonVertices[] = {{0, 1}, {1, 0.5}, {1, -0.5}, {0, -1}, {-1, -0.5}, {-1, 0.5}};
constexpr Vertex AsteriskEnds[] = {{0, 1}, {1, 0.5}, {1, -0.5}, {0, -1}, {-1, 0.5}, {-1, -0.5}};
constexpr Vertex StarVertices[] = {{0, -1},      {0.2245, -0.309}, {1, -0.309}, {0.363, 0.118},
                                   {0.588, 1},   {0, 0.382},       {-0.588, 1}, {-0.363, 0.118},
                                   {-1, -0.309}, {-0.2245, -0.309}};
constexpr int MaxVertices = 10;

// The rasterizer's fixed-point step: centres are rounded to it.
constexpr double CentreSteps = 64.0;
constexpr int SubPositions = 64 * 64;
// Offsets from the centre are rounded to this step: a centre below 2^24 px plus an offset
// below 2^24 px then needs at most 48 bits, which a double holds exactly.
constexpr double OffsetSteps = 65536.0;

// Larger markers are drawn directly: their stamps would crowd the cache for little gain.
constexpr double MaxStampSize = 24.0;
// Circles up to this size are copied from stamps where they cross the clip's edges too.
constexpr double MaxCrossingSize = 20.0;
// Clip edges beyond this lie far outside any image; they are not rounded to ints.
constexpr double FarEdge = 1e9;
// An opaque stretch of a stamp's row shorter than this is blended with its neighbours, and
// a run goes on over gaps of up to MaxRunGap pixels (blending 0 there).
constexpr int MinCopyRun = 4;
constexpr int MaxRunGap = 2;
// A stamp reaches this far beyond the marker's size: half a pen, antialiasing and slack.
constexpr int StampSlack = 3;
// Device translations beyond this are left to the painter (the sums above stay exact).
constexpr double MaxTranslation = 16777216.0; // 2^24

// The guard renders a new stamp with its centre at these whole-pixel positions as well
// (plus the sub-pixel part), where doubles have other exponents than near the origin.
constexpr QPoint GuardPositions[] = {QPoint(3, 5), QPoint(613, 389), QPoint(2901, 1733)};

// How the painter flattens a quarter of a circle, as observed for every radius from 1/4 to
// MaxStampSize in steps of 1/32 px (Qt 5.15 and 6.4 alike): S halves the curve (its first
// half follows, then its second), L draws it as one line. Ordered by radius, so that the
// pattern of the last stamp is tried first and its neighbours next.
const char *const QuarterCircleSplits[] = {"L", "SLL", "SSLLSLL", "SSSLLLSLSLL", "SSSLLSLLSSLLSLL"};
constexpr int QuarterCircleSplitCount =
        int(sizeof(QuarterCircleSplits) / sizeof(*QuarterCircleSplits));

// The Qt versions whose rasterizer the differential tests have been run against.
struct QtVersion
{
    int major;
    int minor;
};
constexpr QtVersion ProvenVersions[] = {{5, 15}, {6, 4}};

const char *&versionOverride()
{
    static const char *version = nullptr;
    return version;
}

bool isProvenVersion(const char *version)
{
    const QList<QByteArray> parts = QByteArray(version).split('.');
    if (parts.size() < 2)
        return false;
    const int major = parts.at(0).toInt();
    const int minor = parts.at(1).toInt();
    for (const QtVersion &v : ProvenVersions)
        if (v.major == major && v.minor == minor)
            return true;
    return false;
}

bool runsOnProvenVersion()
{
    if (const char *v = versionOverride())
        return isProvenVersion(v);
    static const bool proven = isProvenVersion(qVersion());
    return proven;
}

// Circles of radius 1 and 1/2 meet Qt's curve flattening threshold exactly, so that the
// outline depends on the position through the last bit of a double (measured for every
// radius in steps of 1/40 px up to 1.3 and for 360 random radii up to 24: only these
// two). Smaller powers of two are left to the painter as well.
bool isExactFlatteningRadius(double s)
{
    int exponent = 0;
    return s <= 1.0 && std::frexp(s, &exponent) == 0.5;
}

// floor(v + 0.5) through an integer conversion where v is in range, which is much faster
// than the library's floor() on the baseline x86-64 instruction set.
inline double roundHalfUp(double v)
{
    constexpr double IntegerRange = 4503599627370496.0; // 2^52: every double beyond is whole
    if (!(std::fabs(v) < IntegerRange))
        return std::floor(v + 0.5);
    const double w = v + 0.5;
    double t = double(qint64(w));
    if (t > w)
        t -= 1.0;
    return t;
}

double roundOffset(double v)
{
    return roundHalfUp(v * OffsetSteps) / OffsetSteps;
}

template <int N>
void drawPolygonMarker(QPainter *painter, const Vertex (&shape)[N], const QPointF &c, double s,
                       bool rounded)
{
    static_assert(N <= MaxVertices, "the vertex buffer holds every outline");
    QPointF poly[MaxVertices];
    for (int i = 0; i < N; ++i) {
        const double ox = shape[i].x * s, oy = shape[i].y * s;
        poly[i] = rounded ? QPointF(c.x() + roundOffset(ox), c.y() + roundOffset(oy))
                          : QPointF(c.x() + ox, c.y() + oy);
    }
    painter->drawPolygon(poly, N, Qt::OddEvenFill);
}

// Every channel of x times a / 255, rounded to nearest, two channels at a time.
inline quint32 scaleChannels(quint32 x, quint32 a)
{
    quint32 rb = (x & 0xff00ffu) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    quint32 ag = ((x >> 8) & 0xff00ffu) * a;
    ag = (ag + ((ag >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return ag | rb;
}

// Premultiplied source-over of one pixel.
inline quint32 sourceOver(quint32 src, quint32 dst)
{
    return src + scaleChannels(dst, 255u - (src >> 24));
}

// sourceOver() of length pixels of src onto dst. Four at a time the channels are scaled in
// 16-bit lanes, where the products and the rounding fit as they do in scaleChannels()'s
// packed 32-bit words, and the source is added as there: the same values.
#ifdef __SSE2__
// sourceOver() of four pixels: the channels scaled in 16-bit lanes, where the products and
// the rounding fit as they do in scaleChannels()'s packed 32-bit words, and the source
// added as there: the same values.
inline __m128i sourceOver4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(0x80);
    const auto scale = [&](__m128i dc, __m128i sc) {
        __m128i a = _mm_shufflelo_epi16(sc, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        __m128i t = _mm_mullo_epi16(dc, _mm_sub_epi16(full, a));
        t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half);
        return _mm_srli_epi16(t, 8);
    };
    const __m128i lo = scale(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
    const __m128i hi = scale(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
    return _mm_add_epi32(s, _mm_packus_epi16(lo, hi));
}
#endif

// sourceOver() of length pixels of src onto dst, four at a time where it can.
inline void blendRun(const quint32 *src, quint32 *dst, int length)
{
    int i = 0;
#ifdef __SSE2__
    for (; i + 4 <= length; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), sourceOver4(s, d));
    }
#endif
    for (; i < length; ++i)
        dst[i] = sourceOver(src[i], dst[i]);
}

#if defined(__SSE2__) && defined(__GNUC__) && !defined(__AVX2__) && !defined(__clang__)
// Where the processor has AVX2, two groups are replayed in one register: the same 16-bit
// lane arithmetic as sourceOver4() on each half, so the same values.
#define CURVO_WIDE_BLENDS 1

std::atomic<bool> wideBlendsOff{false};

bool wideBlends()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has && !wideBlendsOff.load(std::memory_order_relaxed);
}

// sourceOver4()'s scale() on eight pixels' channels in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i scaleWide(__m256i dc, __m256i sc)
{
    __m256i a = _mm256_shufflelo_epi16(sc, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm256_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    __m256i t = _mm256_mullo_epi16(dc, _mm256_sub_epi16(_mm256_set1_epi16(255), a));
    t = _mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80));
    return _mm256_srli_epi16(t, 8);
}

__attribute__((target("avx2"))) inline __m256i sourceOver8(__m256i s, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = scaleWide(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero));
    const __m256i hi = scaleWide(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero));
    return _mm256_add_epi32(s, _mm256_packus_epi16(lo, hi));
}

// replayGroups() of pairs pairs of groups, each pair in one register.
__attribute__((target("avx2"))) void replayPairsWide(const quint32 *src, quint32 *dst,
                                                      int pairs, int passes)
{
    for (int q = 0; q < pairs; ++q, dst += 8, src += 8 * passes) {
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(dst));
        const quint32 *s0 = src, *s1 = src + 4 * passes;
        for (int k = 0; k < passes; ++k, s0 += 4, s1 += 4) {
            const __m256i v = _mm256_inserti128_si256(
                    _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s0))),
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(s1)), 1);
            d = sourceOver8(v, d);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst), d);
    }
}
#endif

// Replays passes values on each of the groups of four pixels from dst on: the values of
// group g's pass k are at src + (g * passes + k) * 4. Each group is loaded once, blended
// with all its passes and stored once.
inline void replayGroups(const quint32 *src, quint32 *dst, int groups, int passes)
{
    int g = 0;
#ifdef CURVO_WIDE_BLENDS
    if (wideBlends()) {
        const int pairs = groups / 2;
        replayPairsWide(src, dst, pairs, passes);
        g = 2 * pairs;
        dst += 8 * pairs;
        src += 8 * pairs * passes;
    }
#endif
#ifdef __SSE2__
    // Two groups at a time: their chains of blends are independent and overlap.
    for (; g + 2 <= groups; g += 2, dst += 8, src += 8 * passes) {
        const auto at = [](const quint32 *p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        };
        __m128i d0 = at(dst), d1 = at(dst + 4);
        const quint32 *s0 = src, *s1 = src + 4 * passes;
        for (int k = 0; k < passes; ++k, s0 += 4, s1 += 4) {
            d0 = sourceOver4(at(s0), d0);
            d1 = sourceOver4(at(s1), d1);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), d0);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 4), d1);
    }
#endif
    for (; g < groups; ++g, dst += 4) {
#ifdef __SSE2__
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst));
        for (int k = 0; k < passes; ++k, src += 4)
            d = sourceOver4(_mm_loadu_si128(reinterpret_cast<const __m128i *>(src)), d);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), d);
#else
        quint32 d[4] = {dst[0], dst[1], dst[2], dst[3]};
        for (int k = 0; k < passes; ++k, src += 4)
            for (int l = 0; l < 4; ++l)
                d[l] = sourceOver(src[l], d[l]);
        for (int l = 0; l < 4; ++l)
            dst[l] = d[l];
#endif
    }
}

} // namespace

struct CurvoMarkerStamps::Stamp
{
    // A run of pixels in one row of the stamp, all opaque or all not.
    // Stamps are at most 2 * (MaxStampSize + StampSlack) + 2 pixels wide and high.
    using Coordinate = quint8;
    struct Run
    {
        Coordinate x;
        Coordinate y;
        Coordinate length;
        bool opaque;    // copied, not blended
        quint32 offset; // into pixels()
    };
    // A layered stamp is kept by rows instead: the pixels of a row from x on in groups of
    // four, each replayed pass after pass (a value of 0 where a pixel has no more values,
    // which leaves the device as it is) and stored once; the group's values for pass k are
    // at pixels()[offset + (g * passes + k) * 4]. The groups stay inside the stamp.
    struct Row
    {
        Coordinate y;
        Coordinate x;
        Coordinate groups;
        Coordinate passes;
        quint32 offset;
    };
    // A stamp is a block of words in its group's arena: a word with the counts of rows and
    // runs, the block's length, two words for each row and each run, then the pixels. A
    // marker reads one stretch of memory, which can be fetched ahead of it, and finds it
    // from the sub-position's slot alone.
    static constexpr int Header = 2;
    const quint32 *block;

    // Appends the block of a stamp to arena; returns its offset there.
    static qint32 append(std::vector<quint32> &arena, const std::vector<Row> &rows,
                         const std::vector<Run> &runs, const std::vector<quint32> &pixels)
    {
        const size_t at = arena.size();
        const size_t words = Header + 2 * (rows.size() + runs.size()) + pixels.size();
        arena.push_back(quint32(rows.size()) | quint32(runs.size()) << 16);
        arena.push_back(quint32(words));
        for (const Row &r : rows) {
            arena.push_back(quint32(r.y) | quint32(r.x) << 8 | quint32(r.groups) << 16
                            | quint32(r.passes) << 24);
            arena.push_back(r.offset);
        }
        for (const Run &r : runs) {
            arena.push_back(quint32(r.x) | quint32(r.y) << 8 | quint32(r.length) << 16
                            | quint32(r.opaque ? 1 : 0) << 24);
            arena.push_back(r.offset);
        }
        arena.insert(arena.end(), pixels.begin(), pixels.end());
        return qint32(at);
    }
    int rowCount() const { return int(block[0] & 0xffffu); }
    int runCount() const { return int(block[0] >> 16); }
    Row row(int i) const
    {
        const quint32 *w = block + Header + 2 * i;
        return {Coordinate(w[0]), Coordinate(w[0] >> 8), Coordinate(w[0] >> 16),
                Coordinate(w[0] >> 24), w[1]};
    }
    Run run(int i) const
    {
        const quint32 *w = block + Header + 2 * (rowCount() + i);
        return {Coordinate(w[0]), Coordinate(w[0] >> 8), Coordinate(w[0] >> 16),
                (w[0] >> 24) != 0, w[1]};
    }
    const quint32 *pixels() const { return block + Header + 2 * (rowCount() + runCount()); }
};

namespace {

struct MarkerOp
{
    qint32 stamp;
    qint32 x;
    qint32 y;
};

// The first and the last band a marker may reach.
struct BandRange
{
    quint16 first;
    quint16 last;
};

} // namespace

namespace {

// How many markers ahead of the one being drawn a band fetches the stamp of.
constexpr qsizetype PrefetchAhead = 6;

// Asks for the cache lines of the words of a stamp's block (or a little more).
inline void prefetchBlock(const quint32 *block, int words)
{
#if defined(__GNUC__)
    const char *const begin = reinterpret_cast<const char *>(block);
    const size_t bytes = size_t(words) * sizeof(quint32);
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(begin + at);
#else
    Q_UNUSED(block);
    Q_UNUSED(words);
#endif
}

} // namespace

struct CurvoMarkerStamps::Group
{
    static constexpr qint32 Unknown = -1;
    static constexpr qint32 Direct = -2;

    int style = 0;
    double size = 0.0;
    QPen pen;
    QBrush brush;
    QPainter::RenderHints hints;
    std::vector<qint32> slots = std::vector<qint32>(SubPositions, Unknown);
    std::vector<quint32> arena; // the stamps' blocks (Stamp)
    int longestBlock = 0;       // in words
    qint64 bytes = 0;
    quint64 lastUse = 0;
    int users = 0; // passes drawing with it now: never dropped meanwhile
    bool full = false;
    bool layered = false; // antialiased with a pen: brush and outline segments kept apart
    int circleSplit = 0;  // index into QuarterCircleSplits that the last circle stamp used
};

namespace {

// One cache for each painting thread, so that painting images in worker threads needs no
// lock.
struct StampCache
{
    std::vector<std::unique_ptr<CurvoMarkerStamps::Group>> groups;
    qint64 bytes = 0;
    quint64 clock = 0;
    bool enabled = true;
    bool skipExactRadii = true;
    CurvoMarkerStamps::Counters counters;
    QImage scratch; // where new stamps are rendered
    std::vector<quint32> base; // a new stamp's pixels, while the guard checks them
    // A layered stamp's layers while it is made, each the pixels of one stamp.
    std::vector<std::vector<quint32>> layers;
    std::vector<quint32> busy;    // the background layered stamps are checked on
    std::vector<quint32> replay;  // the layers replayed on it
    std::vector<QLineF> segments; // a layered stamp's outline
    std::vector<int> depth;       // how many values each pixel of a new stamp blends
    std::vector<quint32> values;  // and which, in order
    std::vector<CurvoMarkerStamps::Stamp::Row> rows; // a new stamp's rows, runs and pixels
    std::vector<CurvoMarkerStamps::Stamp::Run> runs;
    std::vector<quint32> stampPixels;
};

StampCache &cache()
{
    thread_local StampCache c;
    return c;
}

} // namespace

/*!
    \class CurvoMarkerStamps
    \internal
    \brief One pass over the markers of one object, copying exact stamps where it can.

    Stamps are used only where every condition holds under which they were shown to be
    bit-identical to the direct call: a QImage of Format_ARGB32_Premultiplied or
    Format_RGB32 at a device pixel ratio of 1 (directly or as a widget's backing store), a
    pure translation by multiples of 1/64 px, no clip or the plot area as the only clip
    (and a system clip of at most one rectangle), source-over at full opacity, no pen or a
    solid opaque pen at most 1 px wide (antialiased: a solid pen of width 0 or 1, opaque or
    not, kept in layers), no brush or a solid one, a shape other than a circle of radius 1
    or 1/2, and a Qt version the tests ran against. The stamp of a circle that crosses the
    edges of the clip is copied where the clip lets the painter paint, which is where the
    painter paints the same circle as without a clip: the pixels of the plot area with its
    device edges rounded to whole pixels, for edges at whole or half pixels. Other markers
    (and other edges) are copied only where their stamps lie wholly inside the clip and the
    device, and drawn directly beyond.

    The cache keeps up to 64 x 64 stamps for each style (shape, size, pen, brush, render
    hints), at most MaxCacheBytes for each thread; to make room the least recently used
    styles are dropped whole, and a style that does not fit alone draws its remaining
    markers directly.
*/
CurvoMarkerStamps::CurvoMarkerStamps(QPainter *painter, int style, double size,
                                     const QRect &plotArea)
    : m_painter(painter), m_plotArea(plotArea), m_style(style), m_size(size),
      m_counters(&cache().counters)
{
    if (!setUp(plotArea) && m_group) {
        --m_group->users;
        m_group = nullptr;
    }
}

CurvoMarkerStamps::~CurvoMarkerStamps()
{
    if (m_group)
        --m_group->users;
}

bool CurvoMarkerStamps::setUp(const QRect &plotArea)
{
    QPaintEngine *engine = m_painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    m_rounds = true;

    StampCache &c = cache();
    if (!c.enabled || !runsOnProvenVersion())
        return false;
    switch (m_style) {
    case Circle:
    case Triangle:
    case Square:
    case Pentagon:
    case Hexagon:
    case Asterisk:
    case Star:
        break;
    default:
        return false;
    }
    const double s = roundOffset(m_size);
    if (!(s > 0.0 && s <= MaxStampSize)
        || (m_style == Circle && c.skipExactRadii && isExactFlatteningRadius(s)))
        return false;

    CurvoBandPainter::Target target;
    if (!CurvoBandPainter::findTarget(m_painter, plotArea, &target))
        return false;
    const double dx = target.dx, dy = target.dy;
    if (!(std::fabs(dx) < MaxTranslation) || !(std::fabs(dy) < MaxTranslation)
        || std::floor(dx * CentreSteps) != dx * CentreSteps
        || std::floor(dy * CentreSteps) != dy * CentreSteps)
        return false;

    const QPen pen = m_painter->pen();
    const QBrush brush = m_painter->brush();
    const bool antialiased = m_painter->testRenderHint(QPainter::Antialiasing);
    // The outline blends some pixels twice or more (where its segments meet). Aliased, an
    // opaque pen makes that invisible, and a translucent one is left out; antialiased, the
    // stamp keeps the brush and every segment as layers, for the pen widths the tests prove.
    const bool layered = antialiased && pen.style() != Qt::NoPen;
    if (pen.style() != Qt::NoPen
        && (pen.style() != Qt::SolidLine || !(pen.widthF() <= 1.0)
            || pen.brush().style() != Qt::SolidPattern || (!layered && !pen.brush().isOpaque())
            || (layered && pen.widthF() != 0.0 && pen.widthF() != 1.0)))
        return false;
    if (brush.style() != Qt::NoBrush && brush.style() != Qt::SolidPattern)
        return false;
    QImage *image = target.image;

    Group *group = nullptr;
    for (const auto &g : c.groups) {
        if (g->style == m_style && g->size == s && g->pen == pen && g->brush == brush
            && g->hints == m_painter->renderHints()) {
            group = g.get();
            break;
        }
    }
    if (!group) {
        c.groups.push_back(std::make_unique<Group>());
        group = c.groups.back().get();
        group->style = m_style;
        group->size = s;
        group->pen = pen;
        group->brush = brush;
        group->hints = m_painter->renderHints();
        group->layered = layered;
    }
    group->lastUse = ++c.clock;
    group->full = false;
    ++group->users;
    m_group = group;
    m_bits = image->bits();
    m_stride = image->bytesPerLine();
    m_dx = dx;
    m_dy = dy;
    m_clip = paintedPixels(plotArea, target, &m_crossable);
    m_margin = int(std::ceil(s)) + StampSlack;
    return true;
}

// The device pixels the painter's clip lets through, where stamps may cross its edges
// (crossable), or else the pixels wholly inside every clip. With the plot area as the
// clip, the raster engine paints the pixels of the area moved to the device with its edges
// rounded to whole pixels, halves upwards, and a circle there exactly as without the clip:
// shown for half-pixel edges (the widget's) and circles up to MaxCrossingSize, the only
// ones trusted here. Polygons and rectangles are not: the painter clips their
// outlines before it draws them, which moves some pixels of antialiased edges.
QRect CurvoMarkerStamps::paintedPixels(const QRect &plotArea,
                                       const CurvoBandPainter::Target &target,
                                       bool *crossable) const
{
    *crossable = false;
    if (m_style != Circle || !(roundOffset(m_size) <= MaxCrossingSize) || !m_painter->hasClipping())
        return target.safe;
    const double edges[] = {plotArea.left() + target.dx, plotArea.top() + target.dy,
                            plotArea.left() + plotArea.width() + target.dx,
                            plotArea.top() + plotArea.height() + target.dy};
    int rounded[4];
    for (int i = 0; i < 4; ++i) {
        // Half-pixel edges only (the widget's: its painter is moved by half a pixel), the
        // case the tests prove; whole-pixel ones measured the same but are not proven.
        if (!(std::fabs(edges[i]) < FarEdge) || edges[i] - std::floor(edges[i]) != 0.5)
            return target.safe;
        rounded[i] = int(std::floor(edges[i] + 0.5));
    }
    // Only where the plot area's pixels alone clip: inside the device and any system clip.
    const QRect pixels(QPoint(rounded[0], rounded[1]), QPoint(rounded[2] - 1, rounded[3] - 1));
    if (pixels.isEmpty() || !target.image->rect().contains(pixels)
        || (!target.system.isNull() && !target.system.contains(pixels)))
        return target.safe;
    *crossable = true;
    return pixels;
}

// True when a marker whose centre is at device position (x, y) may come from a stamp: its
// stamp reaches into the clip (and is blitted clipped where it crosses the clip's edges),
// or, where the clip's edges are not trusted, lies wholly inside it.
inline bool CurvoMarkerStamps::stampReaches(double x, double y) const
{
    if (!m_crossable)
        return x >= m_clip.left() + m_margin && x < m_clip.right() - m_margin
                && y >= m_clip.top() + m_margin && y < m_clip.bottom() - m_margin;
    return x >= m_clip.left() - m_margin - 1 && x < m_clip.right() + m_margin + 1
            && y >= m_clip.top() - m_margin - 1 && y < m_clip.bottom() + m_margin + 1;
}

namespace {

// CurvoMarkerStamps::roundedCentre(), where the passes can inline it.
inline QPointF roundToSteps(const QPointF &c)
{
    return QPointF(roundHalfUp(c.x() * CentreSteps) / CentreSteps,
                   roundHalfUp(c.y() * CentreSteps) / CentreSteps);
}

} // namespace

/*! Returns \a c rounded to the nearest 1/64 px, halves upwards. */
QPointF CurvoMarkerStamps::roundedCentre(const QPointF &c)
{
    return roundToSteps(c);
}

/*!
    Draws a marker of \a style and \a size centred on \a c with \a painter's pen and brush.
    With \a roundedOffsets the size and every offset from the centre are rounded to 2^-16 px.
*/
void CurvoMarkerStamps::drawDirect(QPainter *painter, int style, const QPointF &c, double size,
                                   bool roundedOffsets)
{
    const double s = roundedOffsets ? roundOffset(size) : size;
    const QRectF square(c.x() - s, c.y() - s, 2 * s, 2 * s);
    switch (style) {
    case Circle:
        painter->drawEllipse(square);
        break;
    case Triangle:
        drawPolygonMarker(painter, TriangleVertices, c, size, roundedOffsets);
        break;
    case Square:
        painter->drawRect(square);
        break;
    case Pentagon:
        drawPolygonMarker(painter, PentagonVertices, c, size, roundedOffsets);
        break;
    case Hexagon:
        drawPolygonMarker(painter, HexagonVertices, c, size, roundedOffsets);
        break;
    case Asterisk:
        for (const Vertex &v : AsteriskEnds) {
            const double ox = v.x * size, oy = v.y * size;
            const QPointF end = roundedOffsets
                    ? QPointF(c.x() + roundOffset(ox), c.y() + roundOffset(oy))
                    : QPointF(c.x() + ox, c.y() + oy);
            painter->drawLine(QLineF(c, end));
        }
        break;
    case Star:
        drawPolygonMarker(painter, StarVertices, c, size, roundedOffsets);
        break;
    default:
        break;
    }
}

/*! Draws one marker centred on \a centre, in the painter's coordinates. */
void CurvoMarkerStamps::draw(const QPointF &centre)
{
    if (!m_rounds) {
        ++m_counters->direct;
        drawDirect(m_painter, m_style, centre, m_size, false);
        return;
    }
    const QPointF r = roundToSteps(centre);
    if (m_group) {
        // Device position; exact, as both terms are multiples of 1/64 well below 2^30.
        const double x = r.x() + m_dx, y = r.y() + m_dy;
        if (stampReaches(x, y)) {
            const int ix = int(std::floor(x)), iy = int(std::floor(y));
            const int slot = int((y - iy) * CentreSteps) * 64 + int((x - ix) * CentreSteps);
            const int baseX = ix - m_margin, baseY = iy - m_margin;
            const qint32 at = stampFor(slot, r, baseX, baseY);
            if (at >= 0) {
                ++m_counters->stamped;
                blit(Stamp{m_group->arena.data() + at}, baseX, baseY);
                return;
            }
        }
    }
    ++m_counters->direct;
    drawDirect(m_painter, m_style, r, m_size, true);
}

namespace {

bool touchesBorder(const quint32 *px, int n)
{
    for (int i = 0; i < n; ++i)
        if (px[i] || px[(n - 1) * n + i] || px[i * n] || px[i * n + n - 1])
            return true;
    return false;
}

struct Cubic
{
    QPointF p[4];
};

// Draws q as the lines that split gives, halving at the parameter's middle.
void flatten(const Cubic &q, const char *&split, std::vector<QLineF> &out)
{
    if (*split != 'S') {
        if (*split)
            ++split;
        out.emplace_back(q.p[0], q.p[3]);
        return;
    }
    ++split;
    const QPointF ab = (q.p[0] + q.p[1]) * 0.5, bc = (q.p[1] + q.p[2]) * 0.5,
                  cd = (q.p[2] + q.p[3]) * 0.5;
    const QPointF abc = (ab + bc) * 0.5, bcd = (bc + cd) * 0.5, m = (abc + bcd) * 0.5;
    flatten({{q.p[0], ab, abc, m}}, split, out);
    flatten({{m, bcd, cd, q.p[3]}}, split, out);
}

// The straight segments of a marker's outline in the order the painter blends them, from
// the same doubles as CurvoMarkerStamps::drawDirect with rounded offsets; a circle's
// quarters flattened as split says.
void outlineSegments(int style, const QPointF &c, double size, const char *split,
                     std::vector<QLineF> &out)
{
    out.clear();
    const auto polygon = [&](const Vertex *shape, int n) {
        QPointF first, previous;
        for (int i = 0; i < n; ++i) {
            const QPointF v(c.x() + roundOffset(shape[i].x * size),
                            c.y() + roundOffset(shape[i].y * size));
            if (i == 0)
                first = v;
            else
                out.emplace_back(previous, v);
            previous = v;
        }
        out.emplace_back(previous, first);
    };
    const double s = roundOffset(size);
    const QRectF square(c.x() - s, c.y() - s, 2 * s, 2 * s);
    switch (style) {
    case Circle: {
        QPainterPath path;
        path.addEllipse(square);
        for (int i = 1; i + 2 < path.elementCount(); i += 3) {
            const char *at = split;
            flatten({{path.elementAt(i - 1), path.elementAt(i), path.elementAt(i + 1),
                      path.elementAt(i + 2)}},
                    at, out);
        }
        break;
    }
    case Triangle:
        polygon(TriangleVertices, 3);
        break;
    case Square: {
        const QPointF corners[] = {square.topLeft(), square.topRight(), square.bottomRight(),
                                   square.bottomLeft()};
        for (int i = 0; i < 4; ++i)
            out.emplace_back(corners[i], corners[(i + 1) % 4]);
        break;
    }
    case Pentagon:
        polygon(PentagonVertices, 5);
        break;
    case Hexagon:
        polygon(HexagonVertices, 6);
        break;
    case Asterisk:
        for (const Vertex &v : AsteriskEnds)
            out.emplace_back(
                    c, QPointF(c.x() + roundOffset(v.x * size), c.y() + roundOffset(v.y * size)));
        break;
    case Star:
        polygon(StarVertices, 10);
        break;
    default:
        break;
    }
}

// Every channel of a random valid premultiplied colour, some translucent: where layers
// replayed on it equal the painter's picture, they blend as the painter does.
void fillBusy(std::vector<quint32> &busy, size_t count)
{
    busy.resize(count);
    quint32 state = 0x9e3779b9u;
    for (quint32 &px : busy) {
        state = state * 1664525u + 1013904223u;
        const quint32 r = state;
        const quint32 a = r >> 24;
        px = (a << 24) | ((((r >> 16) & 0xffu) * a / 255u) << 16)
                | ((((r >> 8) & 0xffu) * a / 255u) << 8) | ((r & 0xffu) * a / 255u);
    }
}

} // namespace

// The offset in the group's arena of the stamp of a sub-position, rendered now if it is
// new; negative where the painter draws.
qint32 CurvoMarkerStamps::stampFor(int slot, const QPointF &centre, int baseX, int baseY)
{
    Group &g = *m_group;
    const qint32 index = g.slots[size_t(slot)];
    if (index >= 0 || index == Group::Direct)
        return index;
    if (g.full) {
        ++cache().counters.overfull;
        return Group::Direct;
    }

    StampCache &c = cache();
    const int n = 2 * m_margin + 2;
    const size_t pixels = size_t(n) * size_t(n);
    // One scratch image for each thread, so that its paint engine is made once.
    if (c.scratch.width() != n)
        c.scratch = QImage(n, n, QImage::Format_ARGB32_Premultiplied);
    std::vector<quint32> &base = c.base;
    base.resize(pixels);
    // The layers the stamp replays, in order.
    std::vector<const quint32 *> layers;
    bool stable = true;
    {
        QPainter p(&c.scratch);
        p.setRenderHints(g.hints);
        p.setPen(g.pen);
        p.setBrush(g.brush);
        // Copies the scratch image to out, or reports whether it equals out.
        const auto take = [&](quint32 *out, bool compare) {
            bool same = true;
            for (int y = 0; y < n; ++y) {
                const uchar *row = c.scratch.constScanLine(y);
                quint32 *to = out + size_t(y) * size_t(n);
                if (!compare)
                    std::memcpy(to, row, size_t(n) * sizeof(quint32));
                else if (std::memcmp(to, row, size_t(n) * sizeof(quint32)) != 0)
                    same = false;
            }
            return same;
        };
        // Renders the marker centred on the user position at, with the painter moved so
        // that it lands where the real one does in the stamp; same reports whether the
        // picture equals base.
        const auto render = [&](const QPointF &at, double tx, double ty, bool compare) {
            std::memset(c.scratch.bits(), 0, size_t(c.scratch.sizeInBytes()));
            p.setTransform(QTransform::fromTranslate(tx, ty));
            drawDirect(&p, g.style, at, g.size, true);
            return take(base.data(), compare);
        };
        const double tx = m_dx - baseX, ty = m_dy - baseY;
        const QPoint whole(int(std::floor(centre.x())), int(std::floor(centre.y())));
        if (!g.layered) {
            render(centre, tx, ty, false);
            stable = !touchesBorder(base.data(), n);
            for (const QPoint &at : GuardPositions) {
                if (!stable)
                    break;
                const QPoint k = at - whole;
                stable = render(centre + QPointF(k), tx - k.x(), ty - k.y(), true);
            }
            layers.push_back(base.data());
        } else {
            if (c.busy.size() != pixels)
                fillBusy(c.busy, pixels);
            // The painter's picture on the busy background equals the layers replayed on it.
            const auto matches = [&](const QPointF &at, double dx, double dy) {
                for (int y = 0; y < n; ++y)
                    std::memcpy(c.scratch.scanLine(y), c.busy.data() + size_t(y) * size_t(n),
                                size_t(n) * sizeof(quint32));
                p.setTransform(QTransform::fromTranslate(dx, dy));
                p.setPen(g.pen);
                p.setBrush(g.brush);
                drawDirect(&p, g.style, at, g.size, true);
                return take(c.replay.data(), true);
            };
            // Renders the brush and every segment alone and replays them on the busy
            // background; false where that is not the painter's picture.
            const auto renderLayers = [&](const char *split) {
                outlineSegments(g.style, centre, g.size, split, c.segments);
                const bool brush = g.style != Asterisk && g.brush.style() != Qt::NoBrush;
                const size_t count = c.segments.size() + (brush ? 1 : 0);
                if (c.layers.size() < count)
                    c.layers.resize(count);
                QPen segmentPen = g.pen;
                if (g.style != Asterisk) // the outline is closed: its segments have no caps
                    segmentPen.setCapStyle(Qt::FlatCap);
                p.setTransform(QTransform::fromTranslate(tx, ty));
                layers.clear();
                for (size_t i = 0; i < count; ++i) {
                    std::memset(c.scratch.bits(), 0, size_t(c.scratch.sizeInBytes()));
                    if (brush && i == 0) {
                        p.setPen(Qt::NoPen);
                        p.setBrush(g.brush);
                        drawDirect(&p, g.style, centre, g.size, true);
                    } else {
                        p.setPen(segmentPen);
                        p.setBrush(Qt::NoBrush);
                        p.drawLine(c.segments[i - (brush ? 1 : 0)]);
                    }
                    c.layers[i].resize(pixels);
                    take(c.layers[i].data(), false);
                    if (touchesBorder(c.layers[i].data(), n))
                        return false;
                    layers.push_back(c.layers[i].data());
                }
                c.replay = c.busy;
                for (const quint32 *layer : layers)
                    for (size_t i = 0; i < pixels; ++i)
                        if (layer[i])
                            c.replay[i] = sourceOver(layer[i], c.replay[i]);
                return matches(centre, tx, ty);
            };
            if (g.style == Circle) {
                // The last pattern first, then its neighbours outwards.
                stable = false;
                for (int step = 0; step < 2 * QuarterCircleSplitCount && !stable; ++step) {
                    const int i = g.circleSplit + ((step % 2) ? (step + 1) / 2 : -(step / 2));
                    if (i < 0 || i >= QuarterCircleSplitCount)
                        continue;
                    stable = renderLayers(QuarterCircleSplits[i]);
                    if (stable)
                        g.circleSplit = i;
                }
            } else {
                stable = renderLayers("");
            }
            for (const QPoint &at : GuardPositions) {
                if (!stable)
                    break;
                const QPoint k = at - whole;
                stable = matches(centre + QPointF(k), tx - k.x(), ty - k.y());
            }
        }
    }
    if (!stable) {
        g.slots[size_t(slot)] = Group::Direct;
        ++c.counters.rejected;
        return Group::Direct;
    }

    // The values each pixel blends, in order: an opaque value hides those before it, and
    // fixes those after it. The first pass takes every pixel's first value, the next one its
    // second, and so on; runs go row by row, the passes of a row in order.
    const size_t count = layers.size();
    std::vector<int> &depth = c.depth;
    std::vector<quint32> &values = c.values;
    depth.assign(pixels, 0);
    values.resize(pixels * count);
    int passes = 0;
    for (size_t i = 0; i < pixels; ++i) {
        size_t from = 0;
        for (size_t l = 0; l < count; ++l)
            if ((layers[l][i] >> 24) == 255u)
                from = l;
        int d = 0;
        if ((layers[from][i] >> 24) == 255u) {
            // From an opaque value on the pixel no longer depends on the device: the
            // layers after it are replayed here once.
            quint32 v = layers[from][i];
            for (size_t l = from + 1; l < count; ++l)
                if (layers[l][i])
                    v = sourceOver(layers[l][i], v);
            values[i * count] = v;
            d = 1;
        } else {
            for (size_t l = from; l < count; ++l)
                if (const quint32 v = layers[l][i])
                    values[i * count + size_t(d++)] = v;
        }
        depth[i] = d;
        passes = std::max(passes, d);
    }
    std::vector<Stamp::Row> &rows = c.rows;
    std::vector<Stamp::Run> &runs = c.runs;
    std::vector<quint32> &stampPixels = c.stampPixels;
    rows.clear();
    runs.clear();
    stampPixels.clear();
    if (g.layered) {
        // By rows: pixels meet more than one value each in much of a layered stamp, and
        // replaying them four at a time, every pass in registers, beats a run per pass.
        for (int y = 0; y < n; ++y) {
            const size_t row = size_t(y) * size_t(n);
            int first = n, last = -1;
            for (int x = 0; x < n; ++x) {
                if (depth[row + size_t(x)] > 0) {
                    first = qMin(first, x);
                    last = x;
                }
            }
            if (last < 0)
                continue;
            // Nothing touches the stamp's border, so that the groups fit inside it: the
            // span is at most n - 2 pixels, and n is even.
            const int groups = (last - first + 4) / 4;
            const int x0 = qMin(first, n - 4 * groups);
            int rowPasses = 0;
            for (int x = x0; x < x0 + 4 * groups; ++x)
                rowPasses = qMax(rowPasses, depth[row + size_t(x)]);
            rows.push_back({Stamp::Coordinate(y), Stamp::Coordinate(x0),
                            Stamp::Coordinate(groups), Stamp::Coordinate(rowPasses),
                            quint32(stampPixels.size())});
            for (int gi = 0; gi < groups; ++gi)
                for (int k = 0; k < rowPasses; ++k)
                    for (int l = 0; l < 4; ++l) {
                        const size_t i = row + size_t(x0 + 4 * gi + l);
                        stampPixels.push_back(depth[i] > k ? values[i * count + size_t(k)] : 0u);
                    }
        }
    }
    for (int y = 0; y < n && !g.layered; ++y) {
        for (int k = 0; k < passes; ++k) {
            const size_t row = size_t(y) * size_t(n);
            const auto used = [&](int x) { return x < n && depth[row + size_t(x)] > k; };
            // A pixel without a value in this pass blends as 0, which leaves the device as
            // it is.
            const auto value = [&](int x) {
                return used(x) ? values[(row + size_t(x)) * count + size_t(k)] : 0u;
            };
            const auto opaque = [&](int x) { return (value(x) >> 24) == 255u; };
            const auto emit = [&](int start, int end, bool copy) {
                runs.push_back({Stamp::Coordinate(start), Stamp::Coordinate(y),
                                Stamp::Coordinate(end - start), copy,
                                quint32(stampPixels.size())});
                for (int i = start; i < end; ++i)
                    stampPixels.push_back(value(i));
            };
            int x = 0;
            while (x < n) {
                if (!used(x)) {
                    ++x;
                    continue;
                }
                // Pixels with short gaps between them blend as one run, except for opaque
                // stretches long enough that copying them beats the cost of another run.
                const int start = x;
                int end = x + 1;
                for (int gap = 0; end + gap < n && gap <= MaxRunGap;) {
                    if (used(end + gap)) {
                        end += gap + 1;
                        gap = 0;
                    } else {
                        ++gap;
                    }
                }
                int from = start;
                for (int i = start; i < end;) {
                    int j = i;
                    while (j < end && opaque(j))
                        ++j;
                    if (j - i >= MinCopyRun) {
                        if (i > from)
                            emit(from, i, false);
                        emit(i, j, true);
                        from = j;
                    }
                    i = std::max(j, i + 1);
                }
                if (end > from)
                    emit(from, end, false);
                x = end;
            }
        }
    }

    const qint64 bytes =
            qint64(Stamp::Header + 2 * (rows.size() + runs.size()) + stampPixels.size())
            * qint64(sizeof(quint32));
    while (c.bytes + bytes > MaxCacheBytes) {
        auto victim = c.groups.end();
        for (auto it = c.groups.begin(); it != c.groups.end(); ++it)
            if ((*it)->users == 0
                && (victim == c.groups.end() || (*it)->lastUse < (*victim)->lastUse))
                victim = it;
        if (victim == c.groups.end()) {
            g.full = true; // this style alone fills the cache: the rest is drawn directly
            ++c.counters.overfull;
            return Group::Direct;
        }
        c.bytes -= (*victim)->bytes;
        c.groups.erase(victim);
        ++c.counters.evicted;
    }
    const qint32 at = Stamp::append(g.arena, rows, runs, stampPixels);
    g.slots[size_t(slot)] = at;
    g.longestBlock = qMax(g.longestBlock, int(bytes / qint64(sizeof(quint32))));
    g.bytes += bytes;
    c.bytes += bytes;
    ++c.counters.created;
    return at;
}

// Two kinds of marker drawn by the painter do not paint in bands exactly what they paint
// serially (see curvobandpainter.cpp): antialiased squares (rectangles) and asterisks
// with pens wider than 1 px (lines). Their passes stay serial.
bool CurvoMarkerStamps::bandsAreExact() const
{
    const QPen pen = m_painter->pen();
    if (m_style == Square && m_painter->testRenderHint(QPainter::Antialiasing))
        return false;
    if (m_style == Asterisk && pen.style() != Qt::NoPen && !(pen.widthF() <= 1.0))
        return false;
    return true;
}

// How far a marker drawn by the painter reaches beyond its centre, vertically: the size,
// half the pen (a miter as long as the pen's limit allows), antialiasing, and a pixel of
// slack.
double CurvoMarkerStamps::directReach() const
{
    const QPen pen = m_painter->pen();
    const double width = pen.style() == Qt::NoPen ? 0.0 : qMax(1.0, pen.widthF());
    return std::fabs(m_size) + 0.5 * width * qMax(2.0, pen.miterLimit()) + 2.0;
}

/*!
    Draws a marker at each of the \a count \a centres in order, in the painter's
    coordinates; the picture is that of draw() for each. The plan of the markers goes to
    \a scratch, planBytes() of \a count long, or to a block of its own where it is null.
*/
void CurvoMarkerStamps::drawMany(const QPointF *centres, qsizetype count, void *scratch)
{
    if (!m_rounds || !bandsAreExact() || count <= 0) {
        for (qsizetype i = 0; i < count; ++i)
            draw(centres[i]);
        return;
    }

    // The bands are decided first, so that the plan can list for each band the markers that
    // reach its rows. The work is counted as if every marker were stamped where stamps may
    // be used at all.
    CurvoBandPainter bands(m_painter, m_plotArea,
                           count * (m_group ? CurvoBandPainter::WorkPerStamp
                                            : CurvoBandPainter::WorkPerPrimitive));
    const int height = m_painter->device()->height();
    const double deviceDy = m_painter->deviceTransform().dy();
    if (bands.isBanded() && height > 0) {
        // Markers crowd some rows more than others: the bands share out the markers' rows
        // rather than the rows.
        const int chunks = qMax(1, CurvoBandPainter::chunkCount(count, MinMarkersPerChunk));
        std::vector<std::vector<qint64>> counts(static_cast<size_t>(chunks));
        CurvoBandPainter::forChunks(chunks, [&](int chunk) {
            std::vector<qint64> &mine = counts[size_t(chunk)];
            mine.assign(size_t(height), 0);
            const qsizetype from = qsizetype(qint64(count) * chunk / chunks);
            const qsizetype to = qsizetype(qint64(count) * (chunk + 1) / chunks);
            const double last = height - 1;
            for (qsizetype i = from; i < to; ++i) {
                const double row = centres[i].y() + deviceDy;
                // Rows beyond the device, and not a number, count as its first or last.
                ++mine[size_t(row < last ? (row >= 0.0 ? int(row) : 0) : int(last))];
            }
        });
        for (int chunk = 1; chunk < chunks; ++chunk)
            for (int row = 0; row < height; ++row)
                counts[0][size_t(row)] += counts[size_t(chunk)][size_t(row)];
        bands.balanceRows(counts[0].data());
    }
    const CurvoBandPainter &b = bands;
    const int bandCount = b.bandCount();
    // The plan keeps a marker's bands in 16 bits: more bands than that paint serially.
    const bool banded = b.isBanded() && bandCount <= 0xffff;
    const int stampRows = 2 * m_margin + 2;
    const double reach = directReach();
    // The band of each device row.
    std::vector<int> rowBand;
    if (banded) {
        rowBand.resize(size_t(qMax(1, height)), 0);
        for (int band = 0; band < bandCount; ++band) {
            const int from = qBound(0, b.bandTopRow(band), height);
            const int to = qBound(0, b.bandBottomRow(band), height);
            std::fill(rowBand.begin() + from, rowBand.begin() + to, band);
        }
    }
    const auto bandOfRow = [&](double row) {
        if (!(row > 0))
            return 0;
        if (!(row < height - 1))
            return rowBand[size_t(qMax(0, height - 1))];
        return rowBand[size_t(row)];
    };

    // Every marker's way is looked up in chunks at once; the slots are only read there. The
    // stamps still missing are then made on the calling thread (with its own painter on
    // its scratch image), in the markers' order, as draw() would make them. Each chunk
    // finds, for each marker, the bands it may reach and counts the markers of each band;
    // the lists are then written where the counts place them. A band reads its lists chunk
    // after chunk, so it meets its markers in the pass's order.
    std::optional<CurvoPassBlock> planBlock;
    if (!scratch)
        scratch = planBlock.emplace(planBytes(count)).at<unsigned char>();
    MarkerOp *const plan = static_cast<MarkerOp *>(scratch);
    BandRange *const ranges = reinterpret_cast<BandRange *>(
            static_cast<unsigned char *>(scratch) + CurvoPassBlock::aligned(size_t(count) * sizeof(MarkerOp)));
    const int chunks = qMax(1, CurvoBandPainter::chunkCount(count, MinMarkersPerChunk));
    const size_t lists = banded ? size_t(chunks) * size_t(bandCount) : 0;
    std::vector<qsizetype> listStart(lists + 1, 0);
    std::vector<qint64> chunkStamped(size_t(chunks), 0);
    std::vector<qint64> chunkMissed(size_t(chunks), 0);
    const qint32 *const slots = m_group ? m_group->slots.data() : nullptr;
    const auto chunkBegin = [&](int chunk) { return qsizetype(qint64(count) * chunk / chunks); };
    CurvoBandPainter::forChunks(chunks, [&](int chunk) {
        const qsizetype from = chunkBegin(chunk), to = chunkBegin(chunk + 1);
        // Counted apart and then stored: the chunks' counts share cache lines.
        std::vector<qsizetype> counted(banded ? size_t(bandCount) : 0, 0);
        qsizetype *const sizes = banded ? counted.data() : nullptr;
        qint64 stampedHere = 0, missed = 0;
        for (qsizetype i = from; i < to; ++i) {
            MarkerOp op{Group::Direct, 0, 0};
            const QPointF r = roundToSteps(centres[i]);
            const double x = r.x() + m_dx, y = r.y() + m_dy;
            if (slots && stampReaches(x, y)) {
                const int ix = int(std::floor(x)), iy = int(std::floor(y));
                const int slot = int((y - iy) * CentreSteps) * 64 + int((x - ix) * CentreSteps);
                op.stamp = slots[slot];
                op.x = ix - m_margin;
                op.y = iy - m_margin;
                if (op.stamp >= 0)
                    ++stampedHere;
                else if (op.stamp == Group::Unknown)
                    ++missed;
            }
            plan[i] = op;
            if (!sizes)
                continue;
            // A stamp's rows, or as far as the painter's marker reaches (both for a marker
            // whose stamp is not made yet); a band listed in vain paints nothing of it.
            int first, last;
            if (op.stamp >= 0) {
                first = bandOfRow(op.y);
                last = bandOfRow(op.y + stampRows - 1);
            } else {
                const double row = r.y() + deviceDy; // m_dy is set only where stamps are
                first = bandOfRow(std::floor(row - reach) - 1);
                last = bandOfRow(std::ceil(row + reach) + 1);
                if (op.stamp == Group::Unknown) {
                    first = qMin(first, bandOfRow(op.y));
                    last = qMax(last, bandOfRow(op.y + stampRows - 1));
                }
            }
            ranges[i] = BandRange{quint16(first), quint16(last)};
            for (int band = first; band <= last; ++band)
                ++sizes[band];
        }
        std::copy(counted.begin(), counted.end(),
                  listStart.begin() + 1 + qsizetype(chunk) * bandCount);
        chunkStamped[size_t(chunk)] = stampedHere;
        chunkMissed[size_t(chunk)] = missed;
    });
    qint64 stamped = 0;
    for (int chunk = 0; chunk < chunks; ++chunk) {
        stamped += chunkStamped[size_t(chunk)];
        if (chunkMissed[size_t(chunk)] == 0)
            continue;
        for (qsizetype i = chunkBegin(chunk), to = chunkBegin(chunk + 1); i < to; ++i) {
            MarkerOp &op = plan[i];
            if (op.stamp != Group::Unknown)
                continue;
            const QPointF r = roundToSteps(centres[i]);
            const double x = r.x() + m_dx, y = r.y() + m_dy;
            const int ix = int(std::floor(x)), iy = int(std::floor(y));
            const int slot = int((y - iy) * CentreSteps) * 64 + int((x - ix) * CentreSteps);
            op.stamp = stampFor(slot, r, op.x, op.y);
            if (op.stamp >= 0)
                ++stamped;
            else
                op.stamp = Group::Direct;
        }
    }
    m_counters->stamped += stamped;
    m_counters->direct += count - stamped;
    // The blocks are only read from here on: no stamp is made until the pass ends.
    const quint32 *const arena = m_group ? m_group->arena.data() : nullptr;
    const int blockWords = m_group ? m_group->longestBlock : 0;

    if (!banded) {
        // What draw() does for each marker, from the plan.
        for (qsizetype i = 0; i < count; ++i) {
            const MarkerOp &op = plan[i];
            if (op.stamp >= 0)
                blit(Stamp{arena + op.stamp}, op.x, op.y);
            else
                drawDirect(m_painter, m_style, roundToSteps(centres[i]), m_size, true);
        }
        return;
    }

    for (size_t l = 0; l < lists; ++l)
        listStart[l + 1] += listStart[l];
    // A second, smaller block, handed back before the plan's.
    CurvoPassBlock listBlock(size_t(listStart[lists]) * sizeof(qint32));
    qint32 *const listed = listBlock.at<qint32>();
    CurvoBandPainter::forChunks(chunks, [&](int chunk) {
        std::vector<qsizetype> at(listStart.begin() + qsizetype(chunk) * bandCount,
                                  listStart.begin() + qsizetype(chunk + 1) * bandCount);
        for (qsizetype i = chunkBegin(chunk), to = chunkBegin(chunk + 1); i < to; ++i) {
            for (int band = ranges[i].first; band <= ranges[i].last; ++band)
                listed[at[size_t(band)]++] = qint32(i);
        }
    });

    // In the bands: the stamps and the lists are only read from here on.
    bands.start([&](QPainter *p, int band) {
        const int topRow = b.bandTopRow(band), bottomRow = b.bandBottomRow(band);
        const double top = b.bandTop(band) - reach, bottom = b.bandBottom(band) + reach;
        for (int chunk = 0; chunk < chunks; ++chunk) {
            const size_t list = size_t(chunk) * size_t(bandCount) + size_t(band);
            const qint32 *const ids = listed + listStart[list];
            const qsizetype length = listStart[list + 1] - listStart[list];
            for (qsizetype k = 0; k < length; ++k) {
                // The stamps are read at random: the one a few markers on is fetched now.
                if (k + PrefetchAhead < length) {
                    const MarkerOp &ahead = plan[ids[k + PrefetchAhead]];
                    if (ahead.stamp >= 0)
                        prefetchBlock(arena + ahead.stamp, blockWords);
                }
                const qint32 i = ids[k];
                const MarkerOp &op = plan[i];
                if (op.stamp >= 0) {
                    if (op.y < bottomRow && op.y + stampRows > topRow)
                        blitRows(Stamp{arena + op.stamp}, op.x, op.y, topRow, bottomRow);
                    continue;
                }
                const QPointF r = roundToSteps(centres[i]);
                if (r.y() >= top && r.y() < bottom)
                    drawDirect(p, m_style, r, m_size, true);
            }
        }
    });
    bands.finish();
}

/*! Returns the bytes of scratch that drawMany() needs for \a count markers. */
size_t CurvoMarkerStamps::planBytes(qsizetype count)
{
    const size_t n = size_t(qMax<qsizetype>(0, count));
    return CurvoPassBlock::aligned(n * sizeof(MarkerOp)) + CurvoPassBlock::aligned(n * sizeof(BandRange));
}

namespace {

// Copies or blends one run of a stamp onto its row of the device. Runs are a few pixels
// long: plain loops beat a call to memcpy.
inline void blitRun(const CurvoMarkerStamps::Stamp::Run &run, const quint32 *src, uchar *origin,
                    qsizetype stride, int x)
{
    quint32 *dst = reinterpret_cast<quint32 *>(origin + qsizetype(run.y) * stride) + x + run.x;
    const quint32 *s = src + run.offset;
    if (run.opaque) {
        for (int i = 0; i < run.length; ++i)
            dst[i] = s[i];
    } else {
        blendRun(s, dst, run.length);
    }
}

} // namespace

// blitRows() of a stamp that crosses the clip's edges: the pixels inside the clip alone.
void CurvoMarkerStamps::blitClipped(const Stamp &stamp, int x, int y, int top, int bottom) const
{
    top = qMax(top, m_clip.top());
    bottom = qMin(bottom, m_clip.bottom() + 1);
    const int left = m_clip.left(), right = m_clip.right() + 1;
    const quint32 *const pixels = stamp.pixels();
    for (int i = 0, rows = stamp.rowCount(); i < rows; ++i) {
        const Stamp::Row row = stamp.row(i);
        const int r = y + row.y;
        if (r < top || r >= bottom)
            continue;
        quint32 *const dst = reinterpret_cast<quint32 *>(m_bits + qsizetype(r) * m_stride);
        const quint32 *const src = pixels + row.offset;
        for (int g = 0; g < row.groups; ++g) {
            for (int l = 0; l < 4; ++l) {
                const int column = x + row.x + 4 * g + l;
                if (column < left || column >= right)
                    continue;
                quint32 d = dst[column];
                for (int k = 0; k < row.passes; ++k)
                    d = sourceOver(src[(g * row.passes + k) * 4 + l], d);
                dst[column] = d;
            }
        }
    }
    for (int i = 0, runs = stamp.runCount(); i < runs; ++i) {
        const Stamp::Run run = stamp.run(i);
        const int r = y + run.y;
        if (r < top || r >= bottom)
            continue;
        const int from = qMax(x + run.x, left), to = qMin(x + run.x + run.length, right);
        if (from >= to)
            continue;
        quint32 *const dst = reinterpret_cast<quint32 *>(m_bits + qsizetype(r) * m_stride) + from;
        const quint32 *const src = pixels + run.offset + (from - x - run.x);
        if (run.opaque) {
            for (int k = 0; k < to - from; ++k)
                dst[k] = src[k];
        } else {
            blendRun(src, dst, to - from);
        }
    }
}

// True when the stamp with its top-left pixel at (x, y) lies wholly inside the clip.
inline bool CurvoMarkerStamps::insideClip(int x, int y) const
{
    const int n = 2 * m_margin + 2;
    return x >= m_clip.left() && y >= m_clip.top() && x + n - 1 <= m_clip.right()
            && y + n - 1 <= m_clip.bottom();
}

// blit() for the device rows [top, bottom) alone.
void CurvoMarkerStamps::blitRows(const Stamp &stamp, int x, int y, int top, int bottom) const
{
    if (!insideClip(x, y)) {
        blitClipped(stamp, x, y, top, bottom);
        return;
    }
    uchar *const origin = m_bits + qsizetype(y) * m_stride;
    const quint32 *const pixels = stamp.pixels();
    for (int i = 0, rows = stamp.rowCount(); i < rows; ++i) {
        const Stamp::Row row = stamp.row(i);
        const int r = y + row.y;
        if (r < top)
            continue;
        if (r >= bottom)
            break;
        replayGroups(pixels + row.offset,
                     reinterpret_cast<quint32 *>(origin + qsizetype(row.y) * m_stride) + x + row.x,
                     row.groups, row.passes);
    }
    for (int i = 0, runs = stamp.runCount(); i < runs; ++i) {
        const Stamp::Run run = stamp.run(i);
        const int r = y + run.y;
        if (r < top)
            continue;
        if (r >= bottom)
            break; // runs go down the rows
        blitRun(run, pixels, origin, m_stride, x);
    }
}

// Source-over of the stamp onto the device with its top-left pixel at (x, y).
void CurvoMarkerStamps::blit(const Stamp &stamp, int x, int y)
{
    blitRows(stamp, x, y, INT_MIN, INT_MAX);
}

/*! Returns what the passes of the calling thread did since the last resetCounters(). */
CurvoMarkerStamps::Counters CurvoMarkerStamps::counters()
{
    return cache().counters;
}

/*! Sets every counter of the calling thread to 0. */
void CurvoMarkerStamps::resetCounters()
{
    cache().counters = Counters();
}

/*! Drops every stamp of the calling thread that no pass is using. */
void CurvoMarkerStamps::clearCache()
{
    StampCache &c = cache();
    for (auto it = c.groups.begin(); it != c.groups.end();) {
        if ((*it)->users == 0) {
            c.bytes -= (*it)->bytes;
            it = c.groups.erase(it);
        } else {
            ++it;
        }
    }
}

/*! Returns the bytes the calling thread's stamps take. */
qint64 CurvoMarkerStamps::cacheBytes()
{
    return cache().bytes;
}

/*! Switches stamps on or off for the calling thread; off, the painter draws every marker. */
void CurvoMarkerStamps::setStampsEnabled(bool enabled)
{
    cache().enabled = enabled;
}

/*! Makes the passes judge \a version instead of the running Qt's; null restores it. */
void CurvoMarkerStamps::setQtVersionForTests(const char *version)
{
    versionOverride() = version;
}

/*!
    With \a enabled false, layered stamps are blended four pixels at a time on every thread
    even where the processor has AVX2.
*/
void CurvoMarkerStamps::setWideBlendsForTests(bool enabled)
{
#ifdef CURVO_WIDE_BLENDS
    wideBlendsOff = !enabled;
#else
    Q_UNUSED(enabled);
#endif
}

/*! With \a skip false, circles of radius 1 and 1/2 are stamped too (and left to the guard). */
void CurvoMarkerStamps::setSkipExactRadiiForTests(bool skip)
{
    cache().skipExactRadii = skip;
}
