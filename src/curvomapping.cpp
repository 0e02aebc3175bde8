#include "curvomapping_p.h"

#include "curvonumeric_p.h"

#include <QtCore/QtGlobal>

#include <cmath>
#include <limits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace CurvoNumeric;

CurvoMapping::CurvoMapping(const QRectF &data, const QRect &area, const QPoint &origin)
    : m_data(data), m_area(area), m_origin(origin)
{
}

CurvoMapping::CurvoMapping(const QRectF &data, const QRect &area, const QPoint &origin, Direction x,
                           Direction y)
    : m_data(data), m_area(area), m_origin(origin), m_x(x), m_y(y),
      m_regularX(!x.log && !x.inverted), m_regularY(!y.log && !y.inverted)
{
    if (x.log) {
        m_logX0 = std::log10(data.x());
        m_logX1 = std::log10(data.x() + data.width());
    }
    if (y.log) {
        m_logY0 = std::log10(data.y());
        m_logY1 = std::log10(data.y() + data.height());
    }
}

namespace {

// Where v lies from the lower limit (0) to the upper one (1), or from the upper one when
// inverted: measured from the end it starts at, so that marks at round values land on round
// pixels (the upper minus v, not 1 minus the fraction). Logarithms of values that are not
// positive are NaN (not -inf for zero), so that such data lies nowhere rather than at an
// infinitely distant edge.
double directionFraction(double v, bool log, bool inverted, double lower, double extent,
                         double log0, double log1)
{
    if (log) {
        if (!(v > 0.0))
            return std::numeric_limits<double>::quiet_NaN();
        const double lv = std::log10(v);
        return (inverted ? log1 - lv : lv - log0) / (log1 - log0);
    }
    return (inverted ? lower + extent - v : v - lower) / extent;
}

double fromLogFraction(double f, double log0, double log1)
{
    return std::pow(10.0, log0 + f * (log1 - log0));
}

} // namespace

double CurvoMapping::fractionX(double v) const
{
    return directionFraction(v, m_x.log, m_x.inverted, m_data.x(), m_data.width(), m_logX0,
                             m_logX1);
}

double CurvoMapping::fractionY(double v) const
{
    return directionFraction(v, m_y.log, m_y.inverted, m_data.y(), m_data.height(), m_logY0,
                             m_logY1);
}

double CurvoMapping::invertX(double px) const
{
    if (!m_regularX) {
        double f = (px - m_area.left()) / m_area.width();
        f = m_x.inverted ? 1.0 - f : f;
        return m_x.log ? fromLogFraction(f, m_logX0, m_logX1) : m_data.x() + f * m_data.width();
    }
    return m_data.x() + (px - m_area.left()) * m_data.width() / m_area.width();
}

double CurvoMapping::invertY(double py) const
{
    if (!m_regularY) {
        double f = 1.0 - (py - m_area.top()) / m_area.height();
        f = m_y.inverted ? 1.0 - f : f;
        return m_y.log ? fromLogFraction(f, m_logY0, m_logY1) : m_data.y() + f * m_data.height();
    }
    return m_data.y() + m_data.height() - (py - m_area.top()) * m_data.height() / m_area.height();
}

// Plot-area pixels to data, exact in double precision (no single-precision step).
QPointF CurvoMapping::inverted(const QPointF &pixel) const
{
    return QPointF(invertX(pixel.x()), invertY(pixel.y()));
}

CurvoMapping::Window CurvoMapping::window(const QPoint &pixel, double reach) const
{
    Window out;
    // Log and inverted directions are not worth a window of their own: every point is
    // mapped, as for any other irregular mapping.
    if (!isRegular())
        return out;
    const double w = m_area.width(), h = m_area.height();
    const double dw = m_data.width(), dh = m_data.height();
    const double x0 = m_data.x(), y0 = m_data.y();
    // The window is a superset of the data that maps within reach as long as data steps
    // are finer than a pixel and single-precision rounding of the mapped position moves it
    // by half a pixel at most (|pixel| below 2^23); elsewhere every point must be mapped.
    if (!(w > 0.0 && h > 0.0 && dw > 0.0 && dh > 0.0) || !qIsFinite(dw) || !qIsFinite(dh)
        || !qIsFinite(x0) || !qIsFinite(y0))
        return out;
    constexpr qint64 SingleExact = qint64(1) << 23;
    if (qAbs(qint64(pixel.x())) >= SingleExact || qAbs(qint64(pixel.y())) >= SingleExact)
        return out;                                   // INT_MIN too
    constexpr double Epsilon = 2.220446049250313e-16; // 2^-52
    constexpr double CoarsestStep = 0.25;             // of a pixel, for one unit in the last place
    if ((std::fabs(x0) + dw) * Epsilon * w / dw > CoarsestStep
        || (std::fabs(y0) + dh) * Epsilon * h / dh > CoarsestStep)
        return out;
    out.x1 = invertX(pixel.x() - reach);
    out.x2 = invertX(pixel.x() + reach);
    out.y1 = invertY(pixel.y() + reach);
    out.y2 = invertY(pixel.y() - reach);
    out.valid = qIsFinite(out.x1) && qIsFinite(out.x2) && qIsFinite(out.y1) && qIsFinite(out.y2);
    return out;
}

// Tick positions along the plot area's width and height, in double precision and measured
// from the plot area's corner; ticks have always been placed from (1 - fraction) of the
// height, which rounds differently from mapY() in the last bits.
double CurvoMapping::tickX(double v) const
{
    if (!m_regularX)
        return m_area.width() * fractionX(v);
    return m_area.width() * (v - m_data.x()) / m_data.width();
}

double CurvoMapping::tickY(double v) const
{
    if (!m_regularY)
        return m_area.height() * (1.0 - fractionY(v));
    return m_area.height() * (1.0 - (v - m_data.y()) / m_data.height());
}

// A widget position to plot-area pixels, in 64 bits and then clamped to int: a position
// beyond int range lies far from every plot-area pixel, clamped or not.
QPoint CurvoMapping::fromWidget(const QPoint &widgetPos) const
{
    const qint64 lo = std::numeric_limits<int>::min();
    const qint64 hi = std::numeric_limits<int>::max();
    const qint64 px = qint64(widgetPos.x()) - m_origin.x();
    const qint64 py = qint64(widgetPos.y()) - m_origin.y();
    return QPoint(int(qBound(lo, px, hi)), int(qBound(lo, py, hi)));
}

namespace {

// How one direction maps, chosen once per batch rather than per point.
enum class Kind {
    Regular,  // linear, lower limit at the left or bottom
    Inverted, // linear, upper limit at the left or bottom
    Log,      // logarithmic, either way round
};

// One direction's constants, hoisted out of the loop: mapX() and mapY() read the same
// values from the rectangles and compute what is hoisted here in the same way.
struct DirectionConstants
{
    double start;  // the plot area's left or top
    double pixels; // its width or height
    double lower;  // the data range's lower limit
    double span;   // its width or height
    double upper;  // lower + span
    double log0, log1, logSpan;
    bool inverted;
};

DirectionConstants constants(int start, int pixels, double lower, double span, double log0,
                             double log1, bool inverted)
{
    return {double(start), double(pixels), lower,       span,    lower + span,
            log0,          log1,           log1 - log0, inverted};
}

// mapX() (Vertical false) or mapY() (true) of v for a direction of kind K, in their order
// of operations: the fraction of an irregular direction first, then the pixels.
template <Kind K, bool Vertical>
inline double mapCoordinate(const DirectionConstants &c, double v)
{
    if (K == Kind::Regular)
        return Vertical ? c.start + c.pixels * (c.upper - v) / c.span
                        : c.start + c.pixels * (v - c.lower) / c.span;
    double f;
    if (K == Kind::Log) {
        if (!(v > 0.0)) {
            f = std::numeric_limits<double>::quiet_NaN();
        } else {
            const double lv = std::log10(v);
            f = (c.inverted ? c.log1 - lv : lv - c.log0) / c.logSpan;
        }
    } else {
        f = (c.upper - v) / c.span;
    }
    return Vertical ? c.start + c.pixels * (1.0 - f) : c.start + c.pixels * f;
}

#ifdef __SSE2__
static_assert(sizeof(QPointF) == 2 * sizeof(double), "QPointF holds two doubles");

// toSingle() of both coordinates at once. The hardware conversion rounds to nearest,
// which gives what toSingle() gives for every double: FLT_MAX up to half its unit in
// the last place above it, infinity beyond. Only a NaN is kept as it was computed, as
// toSingle() keeps it, rather than converted, which would cut its payload.
inline __m128d toSingle2(__m128d v)
{
    const __m128d rounded = _mm_cvtps_pd(_mm_cvtpd_ps(v));
    const __m128d nan = _mm_cmpunord_pd(v, v);
    return _mm_or_pd(_mm_and_pd(nan, v), _mm_andnot_pd(nan, rounded));
}
#endif

inline void store(QPointF *out, double x, double y)
{
#ifdef __SSE2__
    _mm_storeu_pd(reinterpret_cast<double *>(out), toSingle2(_mm_set_pd(y, x)));
#else
    *out = QPointF(toSingle(x), toSingle(y));
#endif
}

template <Kind KX, Kind KY>
void mapAll(const DirectionConstants &cx, const DirectionConstants &cy, const QPointF *data,
            QPointF *pixels, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF p = data[i];
        store(pixels + i, mapCoordinate<KX, false>(cx, p.x()), mapCoordinate<KY, true>(cy, p.y()));
    }
}

template <Kind KX>
void mapAllX(Kind ky, const DirectionConstants &cx, const DirectionConstants &cy,
             const QPointF *data, QPointF *pixels, qsizetype count)
{
    switch (ky) {
    case Kind::Regular:
        return mapAll<KX, Kind::Regular>(cx, cy, data, pixels, count);
    case Kind::Inverted:
        return mapAll<KX, Kind::Inverted>(cx, cy, data, pixels, count);
    case Kind::Log:
        return mapAll<KX, Kind::Log>(cx, cy, data, pixels, count);
    }
}

#ifdef __SSE2__
// Both directions regular, both coordinates in one register: x - lower and upper - y as
// one subtraction, then the product, quotient and sum that mapX() and mapY() compute.
void mapRegular(const DirectionConstants &cx, const DirectionConstants &cy, const QPointF *data,
                QPointF *pixels, qsizetype count)
{
    const __m128d ends = _mm_set_pd(cy.upper, cx.lower);
    const __m128d start = _mm_set_pd(cy.start, cx.start);
    const __m128d area = _mm_set_pd(cy.pixels, cx.pixels);
    const __m128d span = _mm_set_pd(cy.span, cx.span);
    for (qsizetype i = 0; i < count; ++i) {
        const __m128d p = _mm_loadu_pd(reinterpret_cast<const double *>(data + i));
        const __m128d minuend = _mm_move_sd(ends, p);    // x, upper y
        const __m128d subtrahend = _mm_move_sd(p, ends); // lower x, y
        const __m128d offset = _mm_sub_pd(minuend, subtrahend);
        const __m128d v = _mm_add_pd(start, _mm_div_pd(_mm_mul_pd(area, offset), span));
        _mm_storeu_pd(reinterpret_cast<double *>(pixels + i), toSingle2(v));
    }
}
#endif

} // namespace

void CurvoMapping::mapPoints(const QPointF *data, QPointF *pixels, qsizetype count) const
{
    const DirectionConstants cx = constants(m_area.left(), m_area.width(), m_data.x(),
                                            m_data.width(), m_logX0, m_logX1, m_x.inverted);
    const DirectionConstants cy = constants(m_area.top(), m_area.height(), m_data.y(),
                                            m_data.height(), m_logY0, m_logY1, m_y.inverted);
#ifdef __SSE2__
    if (isRegular())
        return mapRegular(cx, cy, data, pixels, count);
#endif
    const auto kind = [](bool regular, const Direction &d) {
        return regular ? Kind::Regular : (d.log ? Kind::Log : Kind::Inverted);
    };
    const Kind ky = kind(m_regularY, m_y);
    switch (kind(m_regularX, m_x)) {
    case Kind::Regular:
        return mapAllX<Kind::Regular>(ky, cx, cy, data, pixels, count);
    case Kind::Inverted:
        return mapAllX<Kind::Inverted>(ky, cx, cy, data, pixels, count);
    case Kind::Log:
        return mapAllX<Kind::Log>(ky, cx, cy, data, pixels, count);
    }
}
