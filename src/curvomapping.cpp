#include "curvomapping_p.h"

#include "curvonumeric_p.h"

#include <QtCore/QtGlobal>

#include <cmath>
#include <limits>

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

// Data x to a plot-area column, in double precision.
double CurvoMapping::mapX(double x) const
{
    if (!m_regularX)
        return m_area.left() + double(m_area.width()) * fractionX(x);
    return m_area.left() + double(m_area.width()) * (x - m_data.x()) / m_data.width();
}

// Data y to a plot-area row: the top of the data range is row 0.
double CurvoMapping::mapY(double y) const
{
    if (!m_regularY)
        return m_area.top() + double(m_area.height()) * (1.0 - fractionY(y));
    return m_area.top()
            + double(m_area.height()) * (m_data.y() + m_data.height() - y) / m_data.height();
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

// Points land on single-precision positions: the paint engine takes floats, and the mask,
// the labels and the tool-tips must see the very pixel that is painted. toSingle() keeps
// that rounding from being optimised away.
QPointF CurvoMapping::map(const QPointF &data) const
{
    return QPointF(toSingle(mapX(data.x())), toSingle(mapY(data.y())));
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
