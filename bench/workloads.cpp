// The workloads and the data set they plot.

#include "bench.h"

#include <cmath>
#include <cstdint>

QColor dataColour()
{
    return QColor(Qt::yellow);
}

QString xTitle()
{
    return QStringLiteral("time [s]");
}

QString yTitle()
{
    return QStringLiteral("level [%]");
}

QString labelText(int i)
{
    // Labels count from 1: index 0 gives "P1".
    return QStringLiteral("P%1").arg(i + 1);
}

// The list is built on the first call and lives until the program ends, so references and pointers
// into it stay valid. The seven flags of an entry are positional: a new flag needs its value at
// the same place in each row.
const std::vector<Workload> &workloads()
{
    //                           markers lines  bars   labels frame  dataSet pan
    static const std::vector<Workload> list = {
            {QStringLiteral("scatter"),
             QStringLiteral("Scatter: filled circles of radius 3 (`Points`, `Circle`, size 3)"),
             true, false, false, false, false, true, false},
            {QStringLiteral("lines"), QStringLiteral("Polyline of width 1 (`Lines`)"), false, true,
             false, false, false, false, false},
            {QStringLiteral("bars"), QStringLiteral("A bar per point (`Bars`)"), false, false, true,
             false, false, false, false},
            {QStringLiteral("labels"),
             QStringLiteral("Labelled scatter: circles of radius 3, each point labelled"), true,
             false, false, true, false, false, false},
            {QStringLiteral("widget"),
             QStringLiteral(
                     "Full widget: markers and lines with axes, tick labels, grid and two axis titles"),
             true, true, false, false, true, false, false},
            {QStringLiteral("pan-scatter"),
             QStringLiteral(
                     "Pan of the scatter: a frame of a drag by 3 pixels (Curvo: navigator, reduced paint)"),
             true, false, false, false, false, false, true},
            {QStringLiteral("pan-lines"),
             QStringLiteral(
                     "Pan of the polyline: a frame of a drag by 3 pixels (Curvo: navigator, reduced paint)"),
             false, true, false, false, false, false, true},
    };
    return list;
}

// Compares the whole key, case included. An unknown key gives null, so the result must be checked
// before use.
const Workload *findWorkload(const QString &key)
{
    for (const Workload &w : workloads())
        if (w.key == key)
            return &w;
    return nullptr;
}

// Rules out no workload, whereas notPanned() and placesNoLabels() return a reason for those they
// exclude.
QString placesLabels(const Workload &)
{
    return QString();
}

// A back-and-forth drag that ends where it began, so frames can run on without a jump at the wrap.
// If PanFrames were 8, frames 0 to 8 would give steps 0, 1, 2, 3, 4, 3, 2, 1, 0.
double panShift(int frame)
{
    const int k = frame % PanFrames;
    const int steps = k < PanFrames / 2 ? k : PanFrames - k;
    // Converts pixels to x units: the x range divided by the image width without its two margins.
    return steps * PanStep * (XMax - XMin) / (ImageWidth - 2 * PlainMargin);
}

QString notPanned(const Workload &w)
{
    return w.pan ? QStringLiteral("n/a (not measured in motion)") : QString();
}

QString placesNoLabels(const Workload &w)
{
    return w.labels ? QStringLiteral("n/a (no automatic label placement)") : QString();
}

namespace {

// SplitMix64: a generator small enough to write down, which gives the same numbers on
// every machine and standard library.
class SplitMix64
{
public:
    explicit SplitMix64(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53: the result is
    // at least 0 and below 1.
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    std::uint64_t m_state;
};

} // namespace

std::vector<QPointF> makeData(int n)
{
    // The fixed seed gives the same points on each call with the same n.
    SplitMix64 rng(0x43757276ull);
    std::vector<QPointF> v;
    v.reserve(size_t(n));
    const double span = XMax - XMin;
    for (int i = 0; i < n; ++i) {
        // Each x is the middle of one of n equal slices, so x ascends and stays off both limits: n
        // = 4 puts points at 1/8, 3/8, 5/8 and 7/8 of the span.
        const double x = XMin + (i + 0.5) * span / n;
        // Three sine periods between 20 and 80 plus noise of up to 15 either way keep y between 5
        // and 95.
        const double y = 50.0 + 30.0 * std::sin(6.0 * M_PI * (x - XMin) / span)
                + 30.0 * (rng.uniform() - 0.5);
        v.emplace_back(x, y);
    }
    return v;
}
