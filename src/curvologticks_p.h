#ifndef CURVOLOGTICKS_P_H
#define CURVOLOGTICKS_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvoticks_p.h"

#include <QtCore/QString>

// Ticks and tick texts of a logarithmic axis, and the positive range such an axis shows.
//
// Major marks sit at powers of ten, minor marks at 2 to 9 times them. When more powers of
// ten fall into the range than maxMajors, only every 2nd, 5th, 10th, 20th, ... power keeps
// a major mark and the powers between become the minor marks; past FullMinorDecades
// decades only the 2 and 5 multiples stay as minor marks. A range that holds fewer than
// two powers of ten gets its majors at the whole multiples 1 to 9 of its decade, and a
// range too narrow for two of those gets linear marks.
class CurvoLogTicks
{
public:
    // With more decades than this, eight minor marks a decade crowd any axis.
    static constexpr int FullMinorDecades = 8;
    static constexpr int DefaultMaxMajors = 10;
    // A lower limit that is not positive becomes the upper one divided by this: six decades
    // show most of what lies below an upper limit, and the plot stays readable.
    static constexpr double LowerFallbackRatio = 1e6;
    static constexpr double FallbackLower = 1.0; // the range for limits with nothing positive
    static constexpr double FallbackUpper = 10.0;

    // Brings an ascending range to the positive one a log axis shows: an upper limit that is
    // not positive gives 1 to 10, an infinite one the largest double, a lower limit that is
    // not positive upper / LowerFallbackRatio (at least the smallest denormal). The result
    // is always finite with 0 < lo < hi.
    static void clipRange(double &lo, double &hi);

    static CurvoTicks compute(double lo, double hi, int maxMajors = DefaultMaxMajors);

    // "1", "10", "1000", "0.01" for powers of ten from 10^-3 to 10^3, "10" with a
    // superscript exponent beyond ("10⁶", "10⁻⁵"); other multiples of powers of ten likewise
    // ("2000", "5×10⁶"); any other value in the shortest form of 'g' with six digits.
    static QString label(double v);
};

#endif // CURVOLOGTICKS_P_H
