/*
 * Picks the marks of a logarithmic axis and writes their texts. A caller's limits need 0 < lo < hi
 * before the marks are computed, which clipping them first is there to arrange; other limits give
 * no marks. The number of powers of ten in range then decides between powers, multiples within a
 * decade and linear marks. Marks and labels both build values through CurvoDecimal::value, so a
 * label can recognise a mark by exact comparison. Nothing is kept between calls.
 */
#include "curvologticks_p.h"

#include <QtCore/QtNumeric>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr int PlainExponents = 3; // 0.001 to 1000 read best written out

// Floor and ceiling of a / b for a positive b, for negative a as well.
int floorDiv(int a, int b)
{
    // Plain division truncates towards zero, so negative exponents are rounded away from it by
    // hand: -5 / 2 gives -(6 / 2) = -3, not -2.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int ceilDiv(int a, int b)
{
    return -floorDiv(-a, b);
}

int multiplesIn(int first, int last, int stride)
{
    return floorDiv(last, stride) - ceilDiv(first, stride) + 1;
}

// The stride after this one in 1, 2, 5, 10, 20, 50, ...
int nextStride(int stride)
{
    int decade = 1;
    while (stride >= 10 * decade)
        decade *= 10;
    const int lead = stride / decade;
    return lead == 1 ? 2 * decade : (lead == 2 ? 5 * decade : 10 * decade);
}

QString superscript(int n)
{
    static const char16_t Digits[] = {0x2070, 0x00b9, 0x00b2, 0x00b3, 0x2074,
                                      0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
    QString digits = QString::number(std::abs(n));
    QString out;
    if (n < 0)
        out.append(QChar(0x207b));
    for (QChar c : digits)
        out.append(QChar(Digits[c.unicode() - u'0']));
    return out;
}

} // namespace

void CurvoLogTicks::clipRange(double &lo, double &hi)
{
    constexpr double Smallest = std::numeric_limits<double>::denorm_min();
    // Written as a negated comparison so that NaN takes this branch too.
    if (!(hi > 0.0)) {
        lo = FallbackLower;
        hi = FallbackUpper;
        return;
    }
    if (!qIsFinite(hi))
        hi = DBL_MAX;
    // For a tiny upper limit the quotient can underflow to zero, which has no logarithm, hence the
    // floor at the smallest denormal.
    if (!(lo > 0.0) || !qIsFinite(lo))
        lo = std::max(hi / LowerFallbackRatio, Smallest);
    if (!(hi > lo))
        hi = lo * 10.0 > lo ? lo * 10.0 : DBL_MAX; // only the smallest ranges get here
}

CurvoTicks CurvoLogTicks::compute(double lo, double hi, int maxMajors)
{
    CurvoTicks ticks;
    if (!(lo > 0.0) || !(hi > lo) || !qIsFinite(hi))
        return ticks;
    maxMajors = qBound(2, maxMajors, int(CurvoLinearTicks::MaxMajors));

    const int eLow = CurvoDecimal::floorExponent(lo);
    const int eHigh = CurvoDecimal::floorExponent(hi);
    // With lo = 0.5, eLow is -1 and 0.1 lies below the range, so the first power is 10^0.
    const int eFirst = CurvoDecimal::value(1, eLow) >= lo ? eLow : eLow + 1; // first power in range

    if (eHigh - eFirst + 1 >= 2) {
        int stride = 1;
        while (multiplesIn(eFirst, eHigh, stride) > maxMajors)
            stride = nextStride(stride);
        // Starts at a multiple of the stride, not at eFirst, so marks keep their powers while the
        // range scrolls: exponents -3 to 12 with stride 2 give -2, 0, ... 12.
        for (int n = ceilDiv(eFirst, stride) * stride; n <= eHigh; n += stride)
            ticks.majors.append(CurvoDecimal::value(1, n));
        if (stride == 1) {
            // A decade that is only begun counts: 1 to 1e8 makes 8, 1 to 2e8 makes 9 and thins the
            // minor marks.
            const int decades = eHigh - eLow + (hi > CurvoDecimal::value(1, eHigh) ? 1 : 0);
            static const int All[] = {2, 3, 4, 5, 6, 7, 8, 9};
            static const int Few[] = {2, 5};
            const bool full = decades <= FullMinorDecades;
            const int *begin = full ? std::begin(All) : std::begin(Few);
            const int *end = full ? std::end(All) : std::end(Few);
            // Begins at eLow because the decade below the first power may still hold minor marks,
            // such as 0.5 to 0.9 for lo = 0.5.
            for (int n = eLow; n <= eHigh; ++n) {
                for (const int *k = begin; k != end; ++k) {
                    const double v = CurvoDecimal::value(*k, n);
                    if (lo <= v && v <= hi)
                        ticks.minors.append(v);
                }
            }
        } else {
            // Between majors 2, 20, 200 decades apart the halves; else the fifths.
            int decade = 1;
            while (stride >= 10 * decade)
                decade *= 10;
            const int minorStride = stride / decade == 2 ? stride / 2 : std::max(1, stride / 5);
            for (int n = ceilDiv(eFirst, minorStride) * minorStride; n <= eHigh; n += minorStride) {
                if (n % stride != 0)
                    ticks.minors.append(CurvoDecimal::value(1, n));
            }
        }
        return ticks;
    }

    // Fewer than two powers of ten: the whole multiples of the decade carry the marks.
    QList<double> multiples;
    QList<int> mantissas;
    for (int n = eLow; n <= eHigh; ++n) {
        for (int k = 1; k <= 9; ++k) {
            const double v = CurvoDecimal::value(k, n);
            if (lo <= v && v <= hi) {
                multiples.append(v);
                mantissas.append(k);
            }
        }
    }
    if (multiples.size() < 2)
        return CurvoLinearTicks::withCount(lo, hi, std::min(maxMajors, 5));
    if (multiples.size() <= maxMajors) {
        ticks.majors = multiples;
        return ticks;
    }
    // From 2 to 30 there are eleven multiples; with ten majors allowed, 2, 5, 10 and 20 become
    // major and the others minor.
    for (int i = 0; i < multiples.size(); ++i) {
        const int k = mantissas.at(i);
        (k == 1 || k == 2 || k == 5 ? ticks.majors : ticks.minors).append(multiples.at(i));
    }
    return ticks;
}

QString CurvoLogTicks::label(double v)
{
    if (v > 0.0 && qIsFinite(v)) {
        const int n = CurvoDecimal::floorExponent(v);
        for (int k = 1; k <= 9; ++k) {
            if (CurvoDecimal::value(k, n) != v)
                continue;
            // The negated exponent is the number of decimals needed: 0.05 has n = -2 and gets two,
            // 5000 gets none.
            if (std::abs(n) <= PlainExponents)
                return QString::number(v, 'f', std::max(0, -n));
            const QString power = QStringLiteral("10") + superscript(n);
            return k == 1 ? power : QString::number(k) + QChar(0x00d7) + power;
        }
    }
    return QString::number(v, 'g', 6);
}
