#ifndef CURVOTICKS_P_H
#define CURVOTICKS_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

// Major and minor tick positions of one axis, in data units, ascending.
struct CurvoTicks
{
    QList<double> majors;
    QList<double> minors;
};

// Numbers of the form mantissa x 10^exponent, the positions every tick kind here uses.
namespace CurvoDecimal {

// The double nearest to mantissa x 10^exponent wherever 10^|exponent| is exact (up to
// 10^22), so that 3 x 10^-2 is the same double as the literal 0.03; beyond, within an ulp.
// 0 below the smallest denormal, infinity above the largest double.
// The mantissa must be a whole number below 2^53.
double value(double mantissa, int exponent);
// The largest n with value(1, n) <= v, for a positive v.
int floorExponent(double v);

} // namespace CurvoDecimal

// Linear ticks at a chosen spacing or for a wished number of major ticks, as opposed to the
// axis's own automatic choice. Majors sit at whole multiples of the step; a step that would
// give more than MaxMajors marks, or marks that a double can no longer tell apart, is
// widened by 2, 5, 10, ... times until it does not.
class CurvoLinearTicks
{
public:
    // More marks than this are unreadable on any screen, and the bound keeps the work of
    // a tick computation small whatever step an application asks for.
    static constexpr int MaxMajors = 1000;

    static CurvoTicks withStep(double lo, double hi, double step);
    static CurvoTicks withCount(double lo, double hi, int count);

    // The step withStep really uses for the range: step itself, or its widening.
    static double boundedStep(double lo, double hi, double step);
    // The smallest step of 1, 2 or 5 times a power of ten that puts at most count majors
    // into [lo, hi]; 0 when the range has no such step.
    static double niceStep(double lo, double hi, int count);
    // Minor intervals per major one: quarters for steps with the leading digit 2, else fifths.
    static int minorParts(double step);
};

// Calls an application's tick text function without letting it break a paint: whatever it
// throws is caught and the fallback text shown, and texts are cut to MaxLength characters.
namespace CurvoTickText {

// Far longer than any tick label that fits beside an axis, short enough to lay out fast.
constexpr int MaxLength = 200;

QString bounded(const QString &text);
QString callFormatter(const std::function<QString(double)> &formatter, double value,
                      const QString &fallback);

} // namespace CurvoTickText

#endif // CURVOTICKS_P_H
