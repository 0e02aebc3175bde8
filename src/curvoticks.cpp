#include "curvoticks_p.h"

#include <QtCore/QtNumeric>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// 10^22 is the largest power of ten that a double holds exactly (5^22 < 2^53).
constexpr int ExactPowers = 22;

double exactPowerOfTen(int n)
{
    double p = 1.0;
    for (int i = 0; i < n; ++i)
        p *= 10.0; // exact at every step up to 10^22
    return p;
}

// Consecutive multiples of a step must stay distinct doubles across the range: a step below
// a few units in the last place of the range's ends would give equal or uneven marks.
constexpr double StepResolution = 4.0 * DBL_EPSILON;

// The number of whole multiples of step in [lo, hi]; infinity when it does not fit a double.
double multiplesIn(double lo, double hi, double step)
{
    return std::floor(hi / step) - std::ceil(lo / step) + 1.0;
}

} // namespace

double CurvoDecimal::value(double mantissa, int exponent)
{
    if (exponent >= 0 && exponent <= ExactPowers)
        return mantissa * exactPowerOfTen(exponent);
    if (exponent < 0 && -exponent <= ExactPowers)
        return mantissa / exactPowerOfTen(-exponent); // one correctly rounded division
    // Beyond the exact powers, the C library's conversion of the decimal text is the one
    // correctly rounded way (5 x 10^305 would round twice as 5 * pow(10, 305)).
    char text[64];
    std::snprintf(text, sizeof text, "%.0fe%d", mantissa, exponent);
    return std::strtod(text, nullptr);
}

int CurvoDecimal::floorExponent(double v)
{
    constexpr int Lowest = -324; // 10^-324 is below the smallest denormal: value() gives 0
    constexpr int Highest = 308;
    double lg = std::floor(std::log10(v));
    int n = qIsFinite(lg) ? int(qBound(double(Lowest), lg, double(Highest)))
                          : (v > 1.0 ? Highest : Lowest);
    // log10 may be off by one next to a power of ten; the powers themselves decide.
    while (n < Highest && value(1, n + 1) <= v)
        ++n;
    while (n > Lowest && value(1, n) > v)
        --n;
    return n;
}

double CurvoLinearTicks::boundedStep(double lo, double hi, double step)
{
    if (!(step > 0.0) || !qIsFinite(step) || !qIsFinite(lo) || !qIsFinite(hi) || !(hi >= lo))
        return 0.0;
    const double resolution = std::max(std::fabs(lo), std::fabs(hi)) * StepResolution;
    const double span = (hi / 2.0 - lo / 2.0) * 2.0; // halves: finite for any finite ends
    const double factor = std::max(resolution, span / MaxMajors) / step;
    if (!qIsFinite(factor))
        return niceStep(lo, hi, MaxMajors); // a step so small that no multiple of it serves
    // The widening starts a decade below the factor that the range needs, so that only a
    // handful of candidates are tried.
    const int first = factor > 1.0 ? std::max(0, CurvoDecimal::floorExponent(factor) - 1) : 0;
    static const int Widening[] = {1, 2, 5};
    for (int d = first; d <= first + 3; ++d) {
        for (int m : Widening) {
            const double s = step * CurvoDecimal::value(m, d);
            if (!qIsFinite(s))
                return 0.0;
            const double n = multiplesIn(lo, hi, s);
            if (s >= resolution && qIsFinite(n) && n <= MaxMajors)
                return s;
        }
    }
    return 0.0;
}

int CurvoLinearTicks::minorParts(double step)
{
    if (!(step > 0.0) || !qIsFinite(step))
        return 5;
    const double mantissa = step / CurvoDecimal::value(1, CurvoDecimal::floorExponent(step));
    return std::fabs(mantissa - 2.0) < 1e-9 ? 4 : 5;
}

namespace {

// A step written with few digits, as M x 10^f: its marks are then the doubles nearest to
// their decimal values (0.3, not 0.30000000000000004), as the text of the step promises.
struct DecimalStep
{
    bool valid = false;
    double mantissa = 0.0;
    int exponent = 0;
};

DecimalStep decimalForm(double step)
{
    constexpr int MaxDigits = 15; // a double holds 15 decimal digits faithfully
    const int e = CurvoDecimal::floorExponent(step);
    for (int digits = 0; digits <= MaxDigits; ++digits) {
        const double m = std::round(step / CurvoDecimal::value(1, e - digits));
        if (qIsFinite(m) && CurvoDecimal::value(m, e - digits) == step)
            return {true, m, e - digits};
    }
    return {};
}

constexpr double ExactWhole = 9007199254740992.0; // 2^53: larger products lose their units

} // namespace

CurvoTicks CurvoLinearTicks::withStep(double lo, double hi, double step)
{
    CurvoTicks ticks;
    const double s = boundedStep(lo, hi, step);
    if (s == 0.0)
        return ticks;
    const int parts = minorParts(s);
    const DecimalStep dec = decimalForm(s);
    // Minor marks are decimals one digit finer when the step's tenth divides evenly.
    const bool decimalMinors = dec.valid && std::fmod(dec.mantissa * 10.0, parts) == 0.0;
    // One multiple more on each side: k x s may round across an end of the range, and the
    // minor marks below the first major one count as well.
    const double kFirst = std::ceil(lo / s) - 1.0;
    const double kLast = std::floor(hi / s) + 1.0;
    for (double k = kFirst; k <= kLast; k += 1.0) {
        const bool exact = dec.valid && std::fabs(k * dec.mantissa * 10.0 * parts) < ExactWhole;
        // + 0.0: a mark at zero is never "-0"
        const double major =
                (exact ? CurvoDecimal::value(k * dec.mantissa, dec.exponent) : k * s) + 0.0;
        if (lo <= major && major <= hi)
            ticks.majors.append(major);
        for (int j = 1; j < parts; ++j) {
            const double minor = exact && decimalMinors
                    ? CurvoDecimal::value(k * dec.mantissa * 10.0
                                                  + j * (dec.mantissa * 10.0 / parts),
                                          dec.exponent - 1)
                    : major + s * j / parts;
            if (lo <= minor && minor <= hi)
                ticks.minors.append(minor + 0.0);
        }
    }
    return ticks;
}

double CurvoLinearTicks::niceStep(double lo, double hi, int count)
{
    if (!qIsFinite(lo) || !qIsFinite(hi) || !(hi > lo))
        return 0.0;
    count = qBound(1, count, MaxMajors);
    // Halves keep the span finite for ranges across the whole double range.
    const double raw = (hi / 2.0 - lo / 2.0) / count * 2.0;
    if (!(raw > 0.0) || !qIsFinite(raw))
        return 0.0;
    static const int Mantissas[] = {1, 2, 5};
    for (int e = CurvoDecimal::floorExponent(raw) - 1; e <= 309; ++e) {
        for (int m : Mantissas) {
            const double s = CurvoDecimal::value(m, e);
            if (!qIsFinite(s))
                return 0.0;
            const double n = multiplesIn(lo, hi, s);
            if (s > 0.0 && qIsFinite(n) && n <= count)
                return s;
        }
    }
    return 0.0;
}

CurvoTicks CurvoLinearTicks::withCount(double lo, double hi, int count)
{
    return withStep(lo, hi, niceStep(lo, hi, count));
}

QString CurvoTickText::bounded(const QString &text)
{
    if (text.size() <= MaxLength)
        return text;
    int cut = MaxLength - 1;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;                             // never split a character in two
    return text.left(cut) + QChar(0x2026); // an ellipsis says that the text goes on
}

QString CurvoTickText::callFormatter(const std::function<QString(double)> &formatter, double value,
                                     const QString &fallback)
{
    if (!formatter)
        return fallback;
    try {
        return bounded(formatter(value));
    } catch (...) {
        // The paint event is no place for an exception to leave: the mark keeps the
        // axis's own text instead.
        return fallback;
    }
}
