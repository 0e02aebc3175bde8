// The input decoder's reads and the values they favour.

#include "fuzz_input.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace CurvoFuzz {

namespace {

// Decodes input bytes into numbers, text, colours, pens and brushes. The number, text and colour
// readers start with a selector byte whose range decides between a favoured value or short form
// and one built from further bytes. How many bytes a read takes therefore depends on their values,
// and a changed threshold, table or read order shifts the meaning of what follows. At the end of
// the input the selector is 0, which leads to the first branch, so reads still finish.
const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Values that sit on the edges of something: zero of both signs, denormals, the ends of the
// float and double ranges, int limits, powers of two where doubles stop holding integers,
// the values of the tick and time-of-day rules.
const double SpecialReals[] = {0.0,
                               -0.0,
                               0.5,
                               -0.5,
                               1.0,
                               -1.0,
                               2.0,
                               3.0,
                               4.0,
                               5.0,
                               10.0,
                               12.0,
                               24.0,
                               -24.0,
                               100.0,
                               1000.0,
                               0.1,
                               0.15,
                               0.3,
                               1e-3,
                               1e-9,
                               1e-300,
                               DBL_MIN,
                               DBL_MIN / 2,
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::denorm_min(),
                               1e15,
                               9007199254740992.0,
                               9007199254740994.0,
                               1e20,
                               1e38,
                               double(FLT_MAX),
                               double(FLT_MAX) * 2.0,
                               1e300,
                               1e308,
                               -1e308,
                               DBL_MAX,
                               -DBL_MAX,
                               Inf,
                               -Inf,
                               NaN,
                               -NaN,
                               std::numeric_limits<double>::signaling_NaN(),
                               1073741824.0,
                               2147483648.0,
                               -2147483648.0,
                               1048576.0,
                               16777216.0,
                               0.49999999999999994,
                               13.5,
                               -1.25,
                               23.999999999999996,
                               7.999,
                               6.1,
                               1073741824.5,
                               1e-5,
                               2147483647.5,
                               -2147483648.5,
                               49.5,
                               0.25,
                               0.75,
                               33.333333333333336};
// real() picks with a byte below 0x80, so entries past the 128th would never be reached. A new
// entry also changes the modulo and with it what existing bytes select.
constexpr int SpecialRealCount = int(sizeof(SpecialReals) / sizeof(SpecialReals[0]));

const int SpecialInts[] = {
        0,         1,       -1,         2,       -2,      3,           4,           5,
        7,         8,       9,          10,      20,      40,          42,          60,
        64,        100,     150,        1000,    4000,    -1000,       65535,       1 << 20,
        1 << 24,   1 << 30, -(1 << 30), INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, 16777215,
        -16777216, 1074,    1075,       2048,    2049,    -2049,       100000000};
constexpr int SpecialIntCount = int(sizeof(SpecialInts) / sizeof(SpecialInts[0]));

// The first entry is what an exhausted input gives, so weight() then returns 0.25 and not 0.
const float SpecialWeights[] = {0.25f,
                                1.0f,
                                2.0f,
                                2.7f,
                                -1.0f,
                                -2.5f,
                                0.999f,
                                255.0f,
                                256.0f,
                                1e9f,
                                -1e9f,
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(),
                                0.0f,
                                -0.0f};
constexpr int SpecialWeightCount = int(sizeof(SpecialWeights) / sizeof(SpecialWeights[0]));

const int SpecialExtents[] = {0, 1, 2, 3, 20, 59, 60, 61, 79, 80, 81, 100, 150, 160, 200, 333};
constexpr int SpecialExtentCount = int(sizeof(SpecialExtents) / sizeof(SpecialExtents[0]));

} // namespace

double Reader::real()
{
    // Half of the selector values go to the table, a quarter to raw bit patterns and an eighth to
    // each of the two short forms.
    const uint8_t b = byte();
    if (b < 0x80)
        return SpecialReals[b % SpecialRealCount];
    if (b < 0xc0) {
        // Any 64-bit pattern can come out, including NaN payloads and denormals that the table
        // lacks. Copying the bytes keeps the pattern, where a cast would convert the number.
        const uint64_t bits = uint64_t(u32()) | (uint64_t(u32()) << 32);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // Quarter steps from -32 to 31.75, all of them exact in a double.
    if (b < 0xe0)
        return int8_t(byte()) / 4.0;
    // A signed 16-bit number scaled by a power of ten from -6 to 6: 1500 with an exponent byte of
    // 4 gives 1500 * 10^-2, about 15.
    return int16_t(u16()) * std::pow(10.0, int(byte() % 13) - 6);
}

int Reader::integer()
{
    const uint8_t b = byte();
    if (b < 0x60)
        return SpecialInts[b % SpecialIntCount];
    if (b < 0xc0)
        return int8_t(byte());
    // All 32 bits are used, so negative numbers come out too: 0xffffffff becomes -1.
    return int(u32());
}

float Reader::weight()
{
    const uint8_t b = byte();
    if (b < 0xc0)
        return SpecialWeights[b % SpecialWeightCount];
    const uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

int Reader::extent()
{
    const uint8_t b = byte();
    if (b < 0xc0)
        return SpecialExtents[b % SpecialExtentCount];
    // The + 1 makes MaxExtent itself reachable: 4000 stays 4000, while 4001 wraps to 0.
    return u16() % (MaxExtent + 1);
}

// Text of any length up to MaxLabelLength, made by repeating a pattern of up to 16
// UTF-16 code units read from the input (control characters, unpaired surrogates and
// all), within what is left of the budget.
QString Reader::text(int &budget)
{
    // Selectors below 0xb0 give 0 to 23 units, those below 0xf0 multiples of 4 up to 1020, and the
    // rest anything up to MaxLabelLength.
    const uint8_t b = byte();
    int len;
    if (b < 0xb0)
        len = b % 24;
    else if (b < 0xf0)
        len = byte() * 4;
    else
        len = u16() % (MaxLabelLength + 1);
    // The length is cut to the budget and charged at once, so a budget that starts at zero or more
    // cannot go negative.
    len = qMin(len, budget);
    budget -= len;
    // The pattern is read even when len is 0, so the bytes taken here do not depend on how much
    // budget is left.
    const int patternLength = byte() % 16 + 1;
    QString pattern;
    for (int i = 0; i < patternLength; ++i) {
        const uint8_t c = byte();
        // A byte below 0xc0 is the code unit itself. A higher one only announces a 16-bit unit in
        // the next two bytes and is dropped.
        pattern += c < 0xc0 ? QChar(ushort(c)) : QChar(ushort(u16()));
    }
    QString out;
    out.reserve(len);
    // The pattern has at least one unit, so the loop always advances. The last copy is cut to fit:
    // length 10 with a pattern of 4 is built as 4 + 4 + 2.
    while (out.size() < len)
        out += pattern.left(len - out.size());
    return out;
}

QColor Reader::colour()
{
    // An invalid colour and a valid, fully transparent one are different cases in Qt, so each has
    // its own selector range.
    const uint8_t b = byte();
    if (b < 0x10)
        return QColor();
    if (b < 0x20)
        return QColor(Qt::transparent);
    return QColor::fromRgba(u32());
}

// Pens and brushes come from Qt's well-defined range: the library stores them unchanged
// and hands them to the painter, so their limits are Qt's own.
QPen Reader::pen()
{
    static const double widths[] = {0.0, 0.5, 1.0, 1.5, 2.0, 3.0, 7.0, 12.0};
    const QColor c = colour();
    const double width = widths[byte() % 8];
    // The modulo stops before Qt::CustomDashLine, which needs a dash pattern of its own.
    const auto style = Qt::PenStyle(byte() % 6);
    const auto cap = byte() % 3;
    const auto join = byte() % 4;
    // Qt's cap and join enumerators are not consecutive numbers, so the index goes through a table
    // and not through a cast.
    static const Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap};
    static const Qt::PenJoinStyle joins[] = {Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin,
                                             Qt::SvgMiterJoin};
    return QPen(QBrush(c), width, style, caps[cap], joins[join]);
}

QBrush Reader::brush()
{
    const QColor c = colour();
    // Styles 0 to 14 are the plain and hatched ones; gradient and texture styles need more than a
    // colour.
    return QBrush(c, Qt::BrushStyle(byte() % 15));
}

} // namespace CurvoFuzz
