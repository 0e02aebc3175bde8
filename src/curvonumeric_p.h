#ifndef CURVONUMERIC_P_H
#define CURVONUMERIC_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the Curvo API. It may change from version to version
// without notice, or even be removed.
//

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QtNumeric>

#include <cfloat>
#include <cmath>
#include <limits>

namespace CurvoNumeric {

// Pixel coordinates beyond this magnitude lie outside every possible plot area (widgets
// are at most 2^24 pixels wide) and are never converted to int.
constexpr double PixelLimit = 1073741824.0; // 2^30

// Rounds a double to single precision. The volatile store keeps GCC's vectorizer from
// dropping the rounding when two coordinates are converted together; values beyond the
// float range become infinities instead of an undefined conversion. Up to half a unit in
// the last place past the largest float, rounding to nearest still gives that float.
inline double toSingle(double v)
{
    constexpr double Overflow = double(FLT_MAX) + 0x1p103; // FLT_MAX + half its ulp
    if (v >= Overflow)
        return std::numeric_limits<double>::infinity();
    if (v <= -Overflow)
        return -std::numeric_limits<double>::infinity();
    if (v > double(FLT_MAX))
        return double(FLT_MAX);
    if (v < -double(FLT_MAX))
        return -double(FLT_MAX);
    if (v != v)
        return v;
    volatile float f = float(v);
    return double(f);
}

// True when both coordinates can be rounded to int without overflow.
inline bool isRoundable(const QPointF &p)
{
    return std::fabs(p.x()) < PixelLimit && std::fabs(p.y()) < PixelLimit;
}

// std::isfinite rather than qIsFinite, which Qt 5 does not inline: this runs per point.
inline bool isFinite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// std::floor for v within int range, without the library call that std::floor is on x86-64
// builds for the baseline instruction set: truncation, one down below zero.
inline int floorToInt(double v)
{
    const int t = int(v);
    return double(t) > v ? t - 1 : t;
}

// Rounding to whole pixels the way Qt 5's qRound, QPointF::toPoint() and QRectF::toRect()
// do it, in Qt 6 as well: halves upwards (-2.5 to -2, where Qt 6 rounds to -3), and a
// rectangle from its rounded edges (Qt 6 rounds its size). v must lie within int range.
inline int roundHalfUp(double v)
{
    return floorToInt(v + 0.5);
}

inline QPoint toPixel(const QPointF &p)
{
    return QPoint(roundHalfUp(p.x()), roundHalfUp(p.y()));
}

inline QRect toPixels(const QRectF &r)
{
    return QRect(QPoint(roundHalfUp(r.x()), roundHalfUp(r.y())),
                 QPoint(roundHalfUp(r.x() + r.width()) - 1, roundHalfUp(r.y() + r.height()) - 1));
}

// QRect::contains(p.toPoint()) with border pixels inside, for any p: a position that is not
// a number or lies beyond int range counts as outside. So does every position for an empty
// or negative plot area, which has no pixels (no mask, no ticks), although QRect::contains
// would mirror a negative rectangle and find points in that.
inline bool roundsInto(const QRect &r, const QPointF &p)
{
    if (!isRoundable(p) || r.isEmpty())
        return false;
    const QPoint q = toPixel(p);
    return q.x() >= r.left() && q.x() <= r.right() && q.y() >= r.top() && q.y() <= r.bottom();
}

// Truncates a count weight toward zero; NaN adds nothing and huge weights saturate, since
// no count leaves 0 to 255 anyway.
inline int truncatedWeight(float fvalue)
{
    if (!(fvalue > -256.0f && fvalue < 256.0f))
        return fvalue != fvalue ? 0 : (fvalue > 0.0f ? 255 : -255);
    return int(fvalue);
}

} // namespace CurvoNumeric

#endif // CURVONUMERIC_P_H
