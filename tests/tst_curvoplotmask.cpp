/*
 * Checks the counts a plot keeps for each pixel it draws on, and the cost a box has when those
 * counts are summed. Fixed tables pin single rectangles, lines and costs; seeded random runs then
 * compare the mask with a yardstick: the rule spelled out in the test, the plain algorithm in
 * Reference, or a second mask raised step by step. Raises may stay pending until a cost query or
 * the image asks for the counts, and a reset drops them. When a test reads is therefore part of
 * what it checks: an extra read would apply the very work meant to be left waiting.
 */
#include "curvonumeric_p.h"
#include "curvoplotmask_p.h"
#include "curvopoint.h"
#include "curvowidget.h"
#include "curvowidget_p.h"
#include "paintrecorder.h"
#include "qtcompat.h"
#include "renderedplot.h"
#include "testsupport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using TestSupport::Inf;
using TestSupport::NaN;

using TestSupport::addCounts;
using TestSupport::Counts;
using TestSupport::countsOf;
using TestSupport::describe;

using TestSupport::raise;
using TestSupport::region;
using Plot = TestSupport::AreaPlot;

} // namespace

// The raises as they were written before the batch functions and the folded line walk, kept
// here to compare with: each gives the integer rectangles it raises, in order, to a plain
// array of counts that applies them one by one.
namespace Reference {

using CurvoNumeric::isRoundable;
using CurvoNumeric::truncatedWeight;

// The rounding and the tests as they were written then, with the library calls.
int roundHalfUp(double v)
{
    // Halves go up on both sides of zero: 9.5 gives 10 and -0.5 gives 0, where std::round would
    // give -1. The value must fit an int, so callers clamp it or test isRoundable() first.
    return int(std::floor(v + 0.5));
}

bool isFinite(const QPointF &p)
{
    return qIsFinite(p.x()) && qIsFinite(p.y());
}

bool roundsInto(const QRect &r, const QPointF &p)
{
    // isRoundable() has to come first, since converting a NaN or a double beyond the int range is
    // undefined. With an area 100 wide, x = 99.4 rounds to 99 and is inside, while 99.6 rounds to
    // 100 and is not.
    return isRoundable(p) && !r.isEmpty()
            && r.contains(QPoint(roundHalfUp(p.x()), roundHalfUp(p.y())), false);
}

// Within this namespace the name means this array, not the TestSupport type of the same name used
// by the test cases.
struct Counts
{
    Counts(const QSize &size) : w(size.width()), h(size.height()), c(size_t(w) * size_t(h), 0) {}
    void raise(const QRect &r, int value)
    {
        // QVERIFY2 returns from this function when it fails, so a rectangle off the mask is
        // reported without being written; the caller carries on.
        QVERIFY2(r.left() >= 0 && r.top() >= 0 && r.right() < w && r.bottom() < h && !r.isEmpty(),
                 "a raise inside the mask");
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                int &v = c[size_t(y) * size_t(w) + size_t(x)];
                // Clamping at each raise makes the order count: 250 raised by 10 and then by -3
                // gives 255 and then 252, while summing first would give 257 and end at 255.
                v = qBound(0, v + value, 255);
            }
    }
    // Declared ahead of c, which takes its length from them: members are initialised in the order
    // of declaration.
    const int w, h;
    std::vector<int> c;
};

// Turns a rectangle with fractional edges into whole pixels. The weight is truncated first, so one
// between -1 and 1 raises nothing.
void raiseRect(Counts &mask, const QRectF &rf, float fvalue, const QRect &area)
{
    const int value = truncatedWeight(fvalue);
    // Only the size of the area limits the rectangle, together with the size of the mask; its
    // corner plays no part here, unlike in raiseLine(), where it decides whether an end is inside.
    const int w = qMin(area.width(), mask.w);
    const int h = qMin(area.height(), mask.h);
    if (value == 0 || w <= 0 || h <= 0)
        return;
    // The sums are tested as well as the inputs: two finite numbers can add up to infinity.
    double l = rf.x(), t = rf.y(), r = rf.x() + rf.width(), b = rf.y() + rf.height();
    if (!qIsFinite(l) || !qIsFinite(t) || !qIsFinite(r) || !qIsFinite(b))
        return;
    // Clamping before rounding keeps the conversion to int defined and leaves an outside edge
    // outside. With w = 100 a right edge of 1e300 becomes 101, the last pixel 100, and the
    // intersection cuts it to 99.
    l = qBound(-1.0, l, w + 1.0);
    r = qBound(-1.0, r, w + 1.0);
    t = qBound(-1.0, t, h + 1.0);
    b = qBound(-1.0, b, h + 1.0);
    // QRect takes its last pixel inclusively, hence the - 1. From x = 9.6 with width 5, the edges
    // 9.6 and 14.6 round to 10 and 15, giving pixels 10 to 14; a width of 0 gives 10 to 9, which
    // is empty.
    const QRect ri = QRect(QPoint(roundHalfUp(l), roundHalfUp(t)),
                           QPoint(roundHalfUp(r) - 1, roundHalfUp(b) - 1))
                             .intersected(QRect(0, 0, w, h));
    if (ri.isEmpty())
        return;
    mask.raise(ri, value);
}

void pixelSpan(double a, double b, int n, int &low, int &high)
{
    low = int(qBound(-1.0, a, double(n)));
    high = int(qBound(-1.0, b, double(n)));
    if (low > high)
        std::swap(low, high);
    low = qMax(low, 0);
    high = qMin(high, n - 1);
}

// Stands for a position before the first pixel. Before lies below and Beyond above each real
// position, so a walk that leaves the mask keeps its order and its outside part counts as one run.
// Undefined, for NaN, has no place in that order and is handled before walkRuns() is called.
constexpr int Before = -1;
constexpr int Beyond = INT_MAX;
constexpr int Undefined = INT_MIN;

// Fills a to b - 1 in runs of equal position, leaving b to the caller. The positions must only
// rise or only fall from a to b, and ca and cb must be at(a) and at(b): equal ends then mean that
// all between are equal, and the stretch is filled without evaluating it. A run may arrive in
// several pieces, but no step is filled twice.
template <typename At, typename Fill>
void walkRuns(int a, int ca, int b, int cb, const At &at, const Fill &fill)
{
    while (a < b) {
        if (ca == cb) {
            fill(a, b, ca);
            return;
        }
        // A single step is left and takes the position of a. Without this, mid would equal a and
        // the loop would never move on.
        if (b - a == 1) {
            fill(a, b, ca);
            return;
        }
        const int mid = a + (b - a) / 2;
        const int cm = at(mid);
        // Recurses into the left half and loops over the right one, so pieces come in ascending
        // order and the depth grows only with the logarithm of the length.
        walkRuns(a, ca, mid, cm, at, fill);
        a = mid;
        ca = cm;
    }
}

// Raises one pixel per column on a shallow line and one per row on a steep one, over the part that
// lies on the mask.
void raiseLine(Counts &mask, const QPointF &p1, const QPointF &p2, float fvalue, const QRect &area)
{
    if (!isFinite(p1) || !isFinite(p2))
        return;
    // One end has to round into the area. A line that crosses the area with both ends outside
    // raises nothing.
    if (!roundsInto(area, p1) && !roundsInto(area, p2))
        return;
    const int value = truncatedWeight(fvalue);
    const int w = qMin(area.width(), mask.w);
    const int h = qMin(area.height(), mask.h);
    if (value == 0 || w <= 0 || h <= 0)
        return;
    bool steep = false;
    bool vertical = false;
    double m = 0.0, y0 = 0.0;
    // Equal x would make the slope a division by zero, so a vertical line is treated apart, as one
    // column.
    if (p1.x() == p2.x()) {
        steep = vertical = true;
    } else {
        // With ends as far out as 1e300 the products here can overflow to infinity, and the
        // positions worked out from them can become NaN; that is what Undefined is for.
        m = (p2.y() - p1.y()) / (p2.x() - p1.x());
        y0 = p1.y() - m * p1.x();
        // A slope of exactly 1 or -1 counts as shallow and is walked by column.
        steep = m > 1.0 || m < -1.0;
    }
    if (steep) {
        int y1, y2;
        pixelSpan(p1.y(), p2.y(), h, y1, y2);
        if (vertical) {
            const double column = p1.x();
            // The column is truncated, so values above -1 fall on column 0; the test has to be
            // made on the double, before the conversion.
            if (column > -1.0 && column < w && y1 <= y2)
                mask.raise(QRect(int(column), y1, 1, y2 - y1 + 1), value);
        } else {
            // Multiplying by 1 / m can land just beside the result of dividing by m, which matters
            // only where truncation turns: 49 * (1.0 / 49) comes out just under 1 and would give
            // column 0, while 49 / 49.0 gives 1. Within this distance of a whole number the
            // division is done after all.
            constexpr double Near = 1e-5;
            const double r = 1.0 / m;
            const auto columnAt = [&](int y) {
                const double num = y - y0;
                double x = num * r;
                if (x != x)
                    return Undefined;
                // The limits are wider by Near at first, so a position close to an edge still
                // reaches the division; the exact limits follow once x is final. These tests also
                // keep int(x) within range.
                if (!(x > -1.0 - Near))
                    return Before;
                if (!(x < w + Near))
                    return Beyond;
                // The fraction carries the sign of x, which can lie between -1 and 0, so nearness
                // to a whole number is tested on both sides.
                const double frac = x - int(x);
                if (frac < Near && frac > -Near)
                    x = num / m;
                else if (frac > 1.0 - Near || frac < Near - 1.0)
                    x = num / m;
                if (!(x > -1.0))
                    return Before;
                if (!(x < w))
                    return Beyond;
                return int(x);
            };
            // Rows from up to but not including to. The tests on x drop Before and Beyond, which
            // never name a real column.
            const auto fillColumn = [&](int from, int to, int x) {
                if (x < 0 || x >= w)
                    return;
                mask.raise(QRect(x, from, 1, to - from), value);
            };
            if (y1 > y2)
                return;
            const int c1 = columnAt(y1), c2 = columnAt(y2);
            // A NaN at either end leaves no order to bisect, so the rows are taken one at a time
            // and the undefined ones are left out.
            if (c1 == Undefined || c2 == Undefined) {
                for (int y = y1; y <= y2; ++y) {
                    const int x = columnAt(y);
                    if (x != Undefined)
                        fillColumn(y, y + 1, x);
                }
                return;
            }
            walkRuns(y1, c1, y2, c2, columnAt, fillColumn);
            // walkRuns() stops short of its last row, which is filled here; for a single row, y1
            // == y2, this is all there is.
            fillColumn(y2, y2 + 1, c2);
        }
    } else {
        int x1, x2;
        pixelSpan(p1.x(), p2.x(), w, x1, x2);
        if (x1 > x2)
            return;
        // The row of a column, worked out directly without a reciprocal, so no correction near
        // whole numbers is needed. Anything above -1 and below 0 truncates to row 0.
        const auto rowAt = [&](int x) {
            const double y = m * x + y0;
            if (y != y)
                return Undefined;
            if (!(y > -1.0))
                return Before;
            if (!(y < h))
                return Beyond;
            return int(y);
        };
        const auto fillRow = [&](int from, int to, int y) {
            if (y < 0 || y >= h)
                return;
            mask.raise(QRect(from, y, to - from, 1), value);
        };
        const int r1 = rowAt(x1), r2 = rowAt(x2);
        if (r1 == Undefined || r2 == Undefined) {
            for (int x = x1; x <= x2; ++x) {
                const int y = rowAt(x);
                if (y != Undefined)
                    fillRow(x, x + 1, y);
            }
            return;
        }
        walkRuns(x1, r1, x2, r2, rowAt, fillRow);
        // The last column, which walkRuns() leaves out, as on the steep side.
        fillRow(x2, x2 + 1, r2);
    }
}

// The first pixel where the mask and the reference differ, or an empty string.
QString firstDifference(const CurvoPlotMask &mask, const Counts &reference)
{
    const QImage &image = mask.image();
    if (image.width() != reference.w || image.height() != reference.h)
        return QStringLiteral("size");
    for (int y = 0; y < reference.h; ++y)
        for (int x = 0; x < reference.w; ++x) {
            const int want = reference.c[size_t(y) * size_t(reference.w) + size_t(x)];
            // The count is held in the red channel; the other channels are not looked at here.
            const int got = qRed(image.pixel(x, y));
            if (got != want)
                return QStringLiteral("%1,%2: %3, not %4").arg(x).arg(y).arg(got).arg(want);
        }
    return QString();
}

} // namespace Reference

// Cases that build a Plot go through the widget's maskRect(), maskAlongLine() and render(); the
// others drive a CurvoPlotMask directly.
class TestCurvoPlotMask : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reset();
    void resetReusesTheImage();
    void maskRect_data();
    void maskRect();
    void maskRectCapsAndFloors();
    void rectCost_data();
    void rectCost();
    void rectCostPenaltyIsFlat();
    void boundedCostStopsWhereReached_data();
    void boundedCostStopsWhereReached();
    void emptyPlotArea();
    void maskAlongLine_data();
    void maskAlongLine();
    void walksFollowTheirDefinition();
    void raisesFollowTheirDefinition();
    void raisesMatchTheirFormerSelves_data();
    void raisesMatchTheirFormerSelves();
    void raisesSummedLaterAsOneByOne();
    void polylinesWalkedWhenRead();
    void manySquaresAsOneByOne_data();
    void manySquaresAsOneByOne();
    void weightsRankWhatIsDrawn();
};

void TestCurvoPlotMask::reset()
{
    // A widget that was never resized or painted has no mask image yet.
    CurvoWidget fresh(nullptr);
    QVERIFY(CurvoWidgetPrivateAccess::get(&fresh)->m_mask.image().isNull());

    Plot plot;
    // A reference to the widget's own image, kept through the whole test: the checks after a
    // reset, a paint and a resize all look through it.
    QImage &mask = plot.mask();
    QCOMPARE(mask.size(), QSize(100, 50));
    QCOMPARE(mask.format(), QImage::Format_ARGB32);

    // Opaque black is a count of 0, so this asks whether the mask is empty, alpha included.
    auto allBlack = [&]() {
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                if (mask.pixel(x, y) != QColor(Qt::black).rgb())
                    return false;
        return true;
    };
    QVERIFY(allBlack());

    raise(mask, QRect(0, 0, 100, 50), 7);
    plot.w.resetPlotMask();
    QCOMPARE(mask.size(), QSize(100, 50));
    QVERIFY(allBlack());

    // Every paint starts from an empty mask, and a resize rebuilds it at the new size. A
    // write into the counts asks for them first (the mask then knows they changed).
    raise(plot.mask(), QRect(0, 0, 100, 50), 7);
    plot.w.render(&plot.rec);
    QVERIFY(allBlack());
    plot.w.resize(260, 160);
    plot.w.render(&plot.rec);
    // The widget's 260 x 160 less 60 for the paddings each way.
    QCOMPARE(mask.size(), QSize(200, 100));
    QVERIFY(allBlack());
}

// The unit itself: a reset at the same size refills the image it has, and one at another
// size gives a new image of that size.
void TestCurvoPlotMask::resetReusesTheImage()
{
    CurvoPlotMask mask;
    QVERIFY(mask.image().isNull());
    // With no image there is no inside, so any box costs as much as one that leaves the mask.
    QCOMPARE(mask.cost(QRectF(0, 0, 1, 1)), CurvoPlotMask::OutsideCost);
    mask.reset(QSize(30, 20));
    // constBits() and not bits(): the latter may detach the image, which would change the very
    // address being compared.
    const uchar *const bits = mask.image().constBits();
    mask.raiseRect(QRectF(0, 0, 30, 20), 9.0f, QRect(0, 0, 30, 20));
    // Four pixels of 9 each make 36.
    QCOMPARE(mask.cost(QRectF(0, 0, 2, 2)), 36.0f);
    mask.reset(QSize(30, 20));
    QCOMPARE(mask.image().constBits(), bits);
    QCOMPARE(mask.cost(QRectF(0, 0, 30, 20)), 0.0f);
    mask.reset(QSize(40, 10));
    QCOMPARE(mask.image().size(), QSize(40, 10));
    QCOMPARE(mask.cost(QRectF(0, 0, 40, 10)), 0.0f);
    QCOMPARE(mask.cost(QRectF(35, 5, 10, 2)), CurvoPlotMask::OutsideCost);
    // A reset of an empty mask skips the fill: whichever way counts were raised since,
    // the next reset empties them again, applied or still pending.
    const QRect area(0, 0, 40, 10);
    const QPointF line[] = {{0, 0}, {39, 9}, {0, 9}};
    const QPointF centres[] = {{5, 5}, {20, 4}, {33, 7}};
    // One entry for each way of raising counts. The lambdas capture by reference, which holds
    // because the mask, the area and the arrays outlive the loop below.
    const QVector<std::function<void()>> raises = {
        [&] { mask.raiseRect(QRectF(2, 2, 5, 5), 3.0f, area); },
        [&] { mask.raiseLine(line[0], line[1], 2.0f, area); },
        [&] { mask.raisePolyline(line, 3, 2.0f, area); },
        [&] {
            std::vector<QPointF> points(line, line + 3);
            mask.raisePolylineLater(points, 2.0f, area);
        },
        [&] { mask.raiseSquares(centres, 3, 2.0, 2.0f, area); },
        [&] { raise(mask.image(), QRect(1, 1, 3, 3), 5); },
        [&] { // hundreds of raises: summed in the table until read
            for (int i = 0; i < 400; ++i)
                mask.raiseRect(QRectF(i % 37, i % 7, 3, 3), 1.0f, area);
        }};
    for (int i = 0; i < raises.size(); ++i)
        for (bool read : {false, true}) {
            mask.reset(area.size());
            // The second reset finds the mask empty and may skip the fill. If the raise after it
            // failed to mark the mask as used, the next reset would skip as well and leave the
            // counts standing.
            mask.reset(area.size());
            raises[i]();
            // Shows that the raise took effect; otherwise the zero found after the reset would
            // prove nothing.
            QVERIFY2(mask.cost(QRectF(area)) > 0.0f, qPrintable(QString::number(i)));
            // Runs each raise twice, once with the image read before the reset and once without.
            if (read)
                mask.image();
            mask.reset(area.size());
            QVERIFY2(mask.cost(QRectF(area)) == 0.0f, qPrintable(QString::number(i)));
            // The pixels are read as one array of 40 x 10, which works because rows of a 32-bit
            // format have no padding between them.
            QVERIFY(std::all_of(reinterpret_cast<const QRgb *>(mask.image().constBits()),
                                reinterpret_cast<const QRgb *>(mask.image().constBits())
                                        + 40 * 10,
                                [](QRgb c) { return c == QColor(Qt::black).rgb(); }));
        }
}

// Raises are summed in a table and applied when the counts are read. Thousands of them
// (rectangles and line walks, counts saturating at 255; in the second round now and then
// a negative weight, which applies what is pending first; a reset with raises pending)
// read at the end must give the counts that reading after every raise gives.
void TestCurvoPlotMask::raisesSummedLaterAsOneByOne()
{
    const QSize size(57, 43);
    const QRect area(QPoint(0, 0), size);
    CurvoPlotMask later, now;
    later.reset(size);
    now.reset(size);
    QRandomGenerator rng(77);
    const auto uniform = [&rng](double lo, double hi) {
        return lo + rng.generateDouble() * (hi - lo);
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3000; ++i) {
            // The bounds give weights 1 to 29. In the second round about one raise in 400 is
            // negative, some seven of the 3000.
            const float weight =
                    round == 1 && rng.bounded(400) == 0 ? -3.0f : float(rng.bounded(1, 30));
            if (rng.bounded(2)) {
                // Corners reach past all four sides of the 57 x 43 mask, so clipping takes part as
                // well.
                const QRectF r(uniform(-8, 60), uniform(-8, 46), uniform(0, 20), uniform(0, 12));
                later.raiseRect(r, weight, area);
                now.raiseRect(r, weight, area);
            } else {
                const QPointF a(uniform(-10, 67), uniform(-10, 53));
                const QPointF b(uniform(-10, 67), uniform(-10, 53));
                later.raiseLine(a, b, weight, area);
                now.raiseLine(a, b, weight, area);
            }
            // This read is what applies each raise to one mask by itself; the other is not read
            // before the end of the round.
            now.image();
        }
        QCOMPARE(later.image(), now.image());
        // The first round's counts stay for the second, but the third starts from empty masks. The
        // extra raise went to one mask only, so if it outlived the reset, the third round would
        // differ.
        if (round == 1) { // pending raises dropped by a reset
            later.raiseRect(QRectF(0, 0, 57, 43), 7.0f, area);
            later.reset(size);
            now.reset(size);
        }
    }
}

// Polylines kept for later are walked when the counts are next read (a cost query, the
// image, a negative raise first applying what is pending), or never where a reset comes
// first. At every read the counts and costs are those of raisePolyline() at once, with
// weights that raise nothing or are walked at once among them, whatever the caller puts
// into the array it handed over afterwards, and in a copy of the mask.
void TestCurvoPlotMask::polylinesWalkedWhenRead()
{
    const QSize size(57, 43);
    const QRect area(QPoint(0, 0), size);
    CurvoPlotMask later, now;
    later.reset(size);
    now.reset(size);
    QRandomGenerator rng(5);
    const auto uniform = [&rng](double lo, double hi) {
        return lo + rng.generateDouble() * (hi - lo);
    };
    // 0.5 truncates to 0 and NaN raises nothing, 300 saturates in one go, and -2 lowers counts, so
    // here the order of the raises matters.
    const float weights[] = {1.0f, 2.0f, 7.5f, 300.0f, 0.5f, -2.0f, float(NaN)};
    std::vector<QPointF> points;
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 0 to 11, so arrays with no segment at all are among them.
        points.resize(size_t(rng.bounded(0, 12)));
        for (QPointF &p : points)
            p = QPointF(uniform(-10, 67), uniform(-10, 53));
        // A NaN in the middle of a polyline takes away the segments on both sides of it but must
        // leave the others.
        if (!points.empty() && rng.bounded(40) == 0)
            points[size_t(rng.bounded(int(points.size())))].setY(NaN);
        const float weight = weights[rng.bounded(7)];
        now.raisePolyline(points.data(), qsizetype(points.size()), weight, area);
        later.raisePolylineLater(points, weight, area);
        // Overwrites whatever the vector holds after the call: a mask still reading the caller's
        // array would walk a line at 20,20 instead.
        std::fill(points.begin(), points.end(), QPointF(20, 20));
        // Seven outcomes in twelve do nothing, so polylines of several turns pile up before
        // something reads them.
        switch (rng.bounded(12)) {
        case 0: {
            // A cost query has to count the polylines still pending, though nobody has asked for
            // the image.
            const QRectF box(uniform(-5, 50), uniform(-5, 40), uniform(1, 20), uniform(1, 12));
            QCOMPARE(later.cost(box), now.cost(box));
            break;
        }
        case 1: {
            const QRectF r(uniform(-8, 60), uniform(-8, 46), uniform(0, 20), uniform(0, 12));
            // One rectangle in five is negative. Counts stop at 0 and 255, so it must not overtake
            // the polylines kept before it.
            const float w = rng.bounded(5) == 0 ? -3.0f : 2.0f;
            later.raiseRect(r, w, area);
            now.raiseRect(r, w, area);
            break;
        }
        case 2:
            QCOMPARE(later.image(), now.image());
            break;
        case 3: {
            // The copy may be taken while polylines are pending and has to bring them along;
            // reading it must not depend on the original being read first.
            const CurvoPlotMask copy = later;
            QCOMPARE(copy.image(), now.image());
            break;
        }
        case 4:
            // A reset comes about once in 48 turns, rare enough for counts to build up in between.
            if (rng.bounded(4) == 0) {
                later.reset(size);
                now.reset(size);
            }
            break;
        default:
            break;
        }
    }
    QCOMPARE(later.image(), now.image());
    QCOMPARE(later.cost(QRectF(area)), now.cost(QRectF(area)));
}

void TestCurvoPlotMask::manySquaresAsOneByOne_data()
{
    QTest::addColumn<int>("before");   // raises pending before the squares
    QTest::addColumn<bool>("queried"); // cost queries before, so that stale marks count
    QTest::addColumn<int>("count");    // squares
    const int many = 200000;
    QTest::addRow("nothing pending") << 0 << false << many;
    QTest::addRow("a few listed") << 5 << true << many;
    QTest::addRow("listed full") << 64 << true << many;
    QTest::addRow("many pending") << 500 << false << many;
    // So few that they cover a small share of the mask: raised at once, pixel by pixel.
    QTest::addRow("few squares, a few listed") << 5 << true << 300;
    QTest::addRow("few squares, many pending") << 500 << true << 300;
}

// Enough squares for raiseSquares() to share the rows out among threads: the counts and
// the costs are those of raiseRect() of each square, on a mask taller than a few blocks of
// rows and with squares across its edges, off it and not finite. So too for a few squares.
void TestCurvoPlotMask::manySquaresAsOneByOne()
{
    QFETCH(int, before);
    QFETCH(bool, queried);
    QFETCH(int, count);
    const QSize size(301, 250);
    const QRect area(QPoint(0, 0), size);
    CurvoPlotMask squares, one;
    squares.reset(size);
    one.reset(size);
    // The seed depends on the row, so rows with different numbers of raises differ in their boxes,
    // and each repeats exactly from run to run.
    QRandomGenerator rng(quint32(before) + 11);
    const auto box = [&rng] {
        return QRectF(rng.bounded(310.0) - 10.0, rng.bounded(260.0) - 10.0, rng.bounded(30.0),
                      rng.bounded(20.0));
    };
    for (int i = 0; i < before; ++i) {
        const QRectF r = box();
        squares.raiseRect(r, 3.0f, area);
        one.raiseRect(r, 3.0f, area);
    }
    // The same boxes are asked before and after the squares, so a cost remembered from the first
    // time would show.
    std::vector<QRectF> probes;
    for (int i = 0; i < 40; ++i)
        probes.push_back(box());
    if (queried) {
        for (const QRectF &r : probes)
            QCOMPARE(squares.cost(r), one.cost(r));
    }
    // Squares 5.4 wide cover 5 or 6 pixels a side, depending on how their edges round.
    const double half = 2.7;
    std::vector<QPointF> centres(static_cast<size_t>(count));
    for (QPointF &c : centres)
        c = QPointF(rng.bounded(318.0) - 8.0, rng.bounded(266.0) - 8.0);
    // One centre that is NaN and one far outside, at different places in the array; they have to
    // raise nothing and leave their neighbours alone.
    centres[17] = QPointF(qQNaN(), 3.0);
    centres[size_t(count) / 5] = QPointF(1e300, -1e300);
    squares.raiseSquares(centres.data(), qsizetype(centres.size()), half,
                         CurvoPlotMask::MarkerWeight, area);
    // The yardstick: the same squares, each as a rectangle of its own.
    for (const QPointF &c : centres)
        one.raiseRect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half),
                      CurvoPlotMask::MarkerWeight, area);
    // The costs come before the image, so the first query meets the squares as raiseSquares() left
    // them.
    for (const QRectF &r : probes)
        QCOMPARE(squares.cost(r), one.cost(r));
    QCOMPARE(squares.image(), one.image());
}

// A label avoids markers before lines and lines before bars, and any box inside the area
// before one that leaves it, however much is drawn inside.
void TestCurvoPlotMask::weightsRankWhatIsDrawn()
{
    QVERIFY(CurvoPlotMask::MarkerWeight > CurvoPlotMask::LineWeight);
    QVERIFY(CurvoPlotMask::LineWeight > CurvoPlotMask::BarWeight);
    const QRect area(0, 0, 100, 50);
    CurvoPlotMask mask;
    mask.reset(area.size());
    // Enough raises to bring every count in the area to its ceiling of 255.
    for (int i = 0; i < 300; ++i)
        mask.raiseRect(area, CurvoPlotMask::MarkerWeight, area);
    QCOMPARE(mask.cost(QRectF(0, 0, 4, 4)), 16.0f * 255.0f);
    // The box inside costs 16 x 255 = 4080 at worst; the one a column further left leaves the area
    // and costs the flat 10000.
    QVERIFY(mask.cost(QRectF(0, 0, 4, 4)) < mask.cost(QRectF(-1, 0, 4, 4)));
    // A bar's weight is below one count: bars alone never show in the mask.
    CurvoPlotMask bars;
    bars.reset(area.size());
    bars.raiseRect(area, CurvoPlotMask::BarWeight, area);
    QCOMPARE(bars.cost(QRectF(0, 0, 100, 50)), 0.0f);
}

void TestCurvoPlotMask::maskRect_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<float>("value");
    QTest::addColumn<QRect>("raised");
    QTest::addColumn<int>("count");

    // An empty rectangle: no pixel is expected to be raised.
    const QRect none;
    QTest::newRow("5 x 5") << QRectF(10, 10, 5, 5) << 2.0f << QRect(10, 10, 5, 5) << 2;
    QTest::newRow("single pixel") << QRectF(3, 3, 1, 1) << 1.0f << QRect(3, 3, 1, 1) << 1;
    // The edges are rounded, not the size: 9.6 and 14.6 go to 10 and 15, 10.4 and 15.4 also to 10
    // and 15.
    QTest::newRow("corners rounded") << QRectF(9.6, 10.4, 5, 5) << 1.0f << QRect(10, 10, 5, 5) << 1;
    QTest::newRow("halves round up") << QRectF(9.5, 9.5, 5, 5) << 1.0f << QRect(10, 10, 5, 5) << 1;
    // -0.5 rounds up to 0 and 2.5 up to 3, leaving three full pixels from the edge of the mask.
    QTest::newRow("negative halves round up")
            << QRectF(-0.5, -0.5, 3, 3) << 1.0f << QRect(0, 0, 3, 3) << 1;
    QTest::newRow("weight 0.25") << QRectF(10, 10, 5, 5) << 0.25f << none << 0;
    QTest::newRow("weight -0.9") << QRectF(10, 10, 5, 5) << -0.9f << none << 0;
    QTest::newRow("weight 0.99") << QRectF(10, 10, 5, 5) << 0.99f << none << 0;
    QTest::newRow("weight 2.7") << QRectF(10, 10, 5, 5) << 2.7f << QRect(10, 10, 5, 5) << 2;
    QTest::newRow("weight 1000") << QRectF(10, 10, 5, 5) << 1000.0f << QRect(10, 10, 5, 5) << 255;
    QTest::newRow("weight NaN") << QRectF(10, 10, 5, 5) << float(NaN) << none << 0;
    // Pixels 95 to 104 are cut at the last column, 99, which leaves five.
    QTest::newRow("half outside") << QRectF(95, 20, 10, 4) << 1.0f << QRect(95, 20, 5, 4) << 1;
    QTest::newRow("above and left") << QRectF(-3, -2, 5, 4) << 1.0f << QRect(0, 0, 2, 2) << 1;
    QTest::newRow("wholly outside") << QRectF(120, 60, 5, 5) << 1.0f << none << 0;
    QTest::newRow("zero width") << QRectF(10, 10, 0, 5) << 1.0f << none << 0;
    // The right edge is -1e300 + 2e300 = 1e300, still finite, so the rectangle is cut to the whole
    // mask instead of being dropped.
    QTest::newRow("beyond int range")
            << QRectF(-1e300, -1e300, 2e300, 2e300) << 1.0f << QRect(0, 0, 100, 50) << 1;
    // An edge that is not finite leaves the rectangle without a definite area.
    QTest::newRow("infinite extent") << QRectF(20, 10, Inf, Inf) << 1.0f << none << 0;
    QTest::newRow("NaN corner") << QRectF(NaN, 10, 5, 5) << 1.0f << none << 0;
    QTest::newRow("NaN size") << QRectF(10, 10, NaN, 5) << 1.0f << none << 0;
}

// Each row gets a new plot, so the count expected is that of a single raise on an empty mask.
void TestCurvoPlotMask::maskRect()
{
    QFETCH(QRectF, rect);
    QFETCH(float, value);
    QFETCH(QRect, raised);
    QFETCH(int, count);

    Plot plot;
    plot.w.maskRect(rect, value);
    QCOMPARE(describe(countsOf(plot.mask())), describe(region(raised, count)));
}

void TestCurvoPlotMask::maskRectCapsAndFloors()
{
    Plot plot;
    // 200 raises of 2 would make 400; the count stays at 255.
    for (int i = 0; i < 200; ++i)
        plot.w.maskRect(QRectF(3, 3, 1, 1), 2.0f);
    QCOMPARE(describe(countsOf(plot.mask())), describe(region(QRect(3, 3, 1, 1), 255)));

    // A negative weight lowers counts, never below 0.
    plot.w.resetPlotMask();
    plot.w.maskRect(QRectF(10, 10, 5, 5), 2.7f);
    // 2.7 truncates to 2, and taking 1 from the two left columns leaves 1 there and 2 in the other
    // three.
    plot.w.maskRect(QRectF(10, 10, 2, 5), -1.0f);
    Counts expected = region(QRect(10, 10, 5, 5), 2);
    addCounts(expected, QRect(10, 10, 2, 5), -1);
    QCOMPARE(describe(countsOf(plot.mask())), describe(expected));
    // Taking 5 from counts of 1 and 2 stops at 0, so no pixel is left to list.
    plot.w.maskRect(QRectF(10, 10, 5, 5), -5.0f);
    QVERIFY(countsOf(plot.mask()).isEmpty());
    QCOMPARE(plot.mask().size(), QSize(100, 50));
}

void TestCurvoPlotMask::rectCost_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<float>("cost");

    // On a mask whose pixels 10..14 x 10..14 count 2 each.
    QTest::newRow("the raised square") << QRectF(10, 10, 5, 5) << 50.0f;
    // The extra row and column hold nothing, so it is still 25 pixels of 2.
    QTest::newRow("6 x 6") << QRectF(10, 10, 6, 6) << 50.0f;
    QTest::newRow("around it") << QRectF(9, 9, 7, 7) << 50.0f;
    // Pixels 13 and 14 each way overlap the raised square: four of them at 2 make 8.
    QTest::newRow("corner of it") << QRectF(13, 13, 5, 5) << 8.0f;
    QTest::newRow("one pixel") << QRectF(12, 12, 1, 1) << 2.0f;
    QTest::newRow("beside it") << QRectF(15, 10, 5, 5) << 0.0f;
    QTest::newRow("whole mask") << QRectF(0, 0, 100, 50) << 50.0f;
    QTest::newRow("edges rounding inside") << QRectF(-0.4, -0.4, 99.8, 49.8) << 50.0f;
    QTest::newRow("one column too wide") << QRectF(0, 0, 101, 50) << 10000.0f;
    // -0.6 rounds to -1 and puts the box outside, where the -0.4 of the row above rounds to 0 and
    // stays in.
    QTest::newRow("left edge rounding out") << QRectF(-0.6, 0, 20, 20) << 10000.0f;
    // A box that is partly outside gets the flat cost, not a sum over the part inside.
    QTest::newRow("half outside") << QRectF(95, 20, 10, 4) << 10000.0f;
    QTest::newRow("far outside") << QRectF(1e300, 10, 5, 5) << 10000.0f;
    QTest::newRow("beyond int range") << QRectF(-1e300, -1e300, 2e300, 2e300) << 10000.0f;
    QTest::newRow("NaN") << QRectF(NaN, 10, 5, 5) << 10000.0f;
    QTest::newRow("infinite") << QRectF(0, 0, Inf, 10) << 10000.0f;
}

void TestCurvoPlotMask::rectCost()
{
    QFETCH(QRectF, rect);
    QFETCH(float, cost);

    Plot plot;
    raise(plot.mask(), QRect(10, 10, 5, 5), 2);
    QCOMPARE(plot.cost(rect), cost);
}

void TestCurvoPlotMask::boundedCostStopsWhereReached_data()
{
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<float>("bound");
    QTest::addColumn<float>("cost");
    QTest::addColumn<int>("rows"); // the rows summed

    // Row y of the mask holds y + 1 in every count: the box's rows add width x (y + 1).
    const QRectF one(0, 0, 20, 10);    // within a segment, from its start
    const QRectF cut(5, 0, 20, 10);    // within a segment, cut at the left
    const QRectF two(20, 0, 20, 10);   // across two segments
    const QRectF three(10, 0, 70, 10); // across three, cut
    QTest::addRow("no bound") << one << std::numeric_limits<float>::infinity() << 1100.0f << 10;
    // No comparison with NaN is true, so the bound is never reached and the full sum comes back:
    // 20 x (1 + 2 + ... + 10) = 1100.
    QTest::addRow("not a number") << one << float(qQNaN()) << 1100.0f << 10;
    QTest::addRow("beyond every float sum exactly held") << one << 3e7f << 1100.0f << 10;
    // The rows add 20, 40, 60 and 80, making 20, 60, 120 and 200 in turn. A bound of 120 is met
    // exactly after three rows, while 120.5 needs the fourth and returns 200.
    QTest::addRow("just reached") << one << 120.0f << 120.0f << 3;
    QTest::addRow("just missed") << one << 120.5f << 200.0f << 4;
    QTest::addRow("one past") << one << 121.0f << 200.0f << 4;
    // The sum is tested after a row is added, so even a bound of 0 costs one row.
    QTest::addRow("zero") << one << 0.0f << 20.0f << 1;
    QTest::addRow("below zero") << one << -5.0f << 20.0f << 1;
    QTest::addRow("the whole sum") << one << 1100.0f << 1100.0f << 10;
    QTest::addRow("cut, just reached") << cut << 120.0f << 120.0f << 3;
    QTest::addRow("two, just reached") << two << 120.0f << 120.0f << 3;
    QTest::addRow("two, one past") << two << 121.0f << 200.0f << 4;
    // 70 pixels a row give 70, 210, 420 and 700 in turn.
    QTest::addRow("three, just reached") << three << 420.0f << 420.0f << 3;
    QTest::addRow("three, one past") << three << 421.0f << 700.0f << 4;
}

// A cost query with a bound returns the sum of the rows up to the first one where the sum
// reaches it (so at least the bound), and the full cost where it never does.
void TestCurvoPlotMask::boundedCostStopsWhereReached()
{
    QFETCH(QRectF, box);
    QFETCH(float, bound);
    QFETCH(float, cost);
    QFETCH(int, rows);
    const QRect area(0, 0, 100, 12);
    CurvoPlotMask mask;
    mask.reset(area.size());
    for (int y = 0; y < area.height(); ++y)
        mask.raiseRect(QRectF(0, y, area.width(), 1), float(y + 1), area);
    // The work counter keeps running over the life of the mask, so only its growth over this query
    // is compared.
    const qint64 before = mask.queryWork().rows;
    QCOMPARE(mask.cost(box, bound), cost);
    QCOMPARE(mask.queryWork().rows - before, qint64(rows));
}

void TestCurvoPlotMask::rectCostPenaltyIsFlat()
{
    Plot plot;
    raise(plot.mask(), QRect(0, 0, 100, 50), 255);
    // 5000 pixels of 255 make 1275000, while one row too many gives 10000: the penalty replaces
    // the sum and is not added to it.
    QCOMPARE(plot.cost(QRectF(0, 0, 100, 50)), 1275000.0f);
    QCOMPARE(plot.cost(QRectF(0, 0, 100, 51)), 10000.0f);
}

// Both widgets end up without a usable plot area, one because it was never painted, the other
// because the paddings exceed its size. Raising has to do nothing then, and must not create an
// image.
void TestCurvoPlotMask::emptyPlotArea()
{
    // Never resized: no plot area and a null mask.
    CurvoWidget fresh(nullptr);
    // Smaller than its paddings: a negative plot area.
    CurvoWidget tiny(nullptr);
    tiny.resize(50, 50);
    PaintRecorder rec(QSize(50, 50));
    tiny.render(&rec);
    QVERIFY(tiny.pixRect().width() < 0);

    for (CurvoWidget *w : {&tiny, &fresh}) {
        auto *d = CurvoWidgetPrivateAccess::get(w);
        QVERIFY(d->m_mask.image().isNull());
        w->maskRect(QRectF(0, 0, 10, 10), 2.0f);
        w->maskAlongLine(QPointF(0, 0), QPointF(10, 10), 1.0f);
        QVERIFY(d->m_mask.image().isNull());
        // Without an image, a box at the origin is as much outside as one at negative coordinates.
        QCOMPARE(d->m_mask.cost(QRectF(0, 0, 1, 1)), 10000.0f);
        QCOMPARE(d->m_mask.cost(QRectF(-5, -5, 1, 1)), 10000.0f);

        QVERIFY(d->m_mask.image().isNull());
    }
}

void TestCurvoPlotMask::maskAlongLine_data()
{
    QTest::addColumn<QPointF>("p1");
    QTest::addColumn<QPointF>("p2");
    QTest::addColumn<float>("value");
    QTest::addColumn<QVector<QPoint>>("pixels");

    // The pixels expected, written with whole-number arithmetic so they don't share rounding with
    // the walk. For shallow, x / 2 is the row of a line of slope one half.
    QVector<QPoint> shallow, diagonal, steep, column, antiDiagonal, steeper;
    for (int x = 0; x <= 10; ++x) {
        shallow << QPoint(x, x / 2);
        diagonal << QPoint(x, x);
        antiDiagonal << QPoint(x, 10 - x);
    }
    for (int y = 0; y <= 10; ++y) {
        steep << QPoint(y / 5, y);
        column << QPoint(5, y);
    }
    for (int y = 0; y <= 11; ++y)
        steeper << QPoint(y * 10 / 11, y); // x = y / 1.1, truncated
    auto row = [](int y, int x1, int x2) {
        QVector<QPoint> out;
        for (int x = x1; x <= x2; ++x)
            out << QPoint(x, y);
        return out;
    };
    auto col = [](int x, int y1, int y2) {
        QVector<QPoint> out;
        for (int y = y1; y <= y2; ++y)
            out << QPoint(x, y);
        return out;
    };
    // At x = 0 the line is at -0.5, which truncates to row 0; x = 1 gives 0.5 and row 0 again, so
    // the first two columns share a row.
    QVector<QPoint> halfDiagonal{QPoint(0, 0)}; // y = x - 0.5 per column, truncated toward zero
    for (int x = 1; x <= 10; ++x)
        halfDiagonal << QPoint(x, x - 1);
    // Stops at 49, the last of the mask's 50 rows, though the mask has columns up to 99.
    QVector<QPoint> farDiagonal;
    for (int x = 10; x <= 49; ++x)
        farDiagonal << QPoint(x, x);

    QTest::newRow("shallow") << QPointF(0, 0) << QPointF(10, 5) << 1.0f << shallow;
    QTest::newRow("shallow reversed") << QPointF(10, 5) << QPointF(0, 0) << 1.0f << shallow;
    QTest::newRow("slope one is shallow") << QPointF(0, 0) << QPointF(10, 10) << 1.0f << diagonal;
    QTest::newRow("slope one, half-pixel ends")
            << QPointF(0.5, 0) << QPointF(10.5, 10) << 1.0f << halfDiagonal;
    QTest::newRow("slope minus one") << QPointF(0, 10) << QPointF(10, 0) << 1.0f << antiDiagonal;
    QTest::newRow("steep") << QPointF(0, 0) << QPointF(2, 10) << 1.0f << steep;
    QTest::newRow("steep reversed") << QPointF(2, 10) << QPointF(0, 0) << 1.0f << steep;
    QTest::newRow("slope just over one") << QPointF(0, 0) << QPointF(10, 11) << 1.0f << steeper;
    QTest::newRow("vertical") << QPointF(5, 0) << QPointF(5, 10) << 1.0f << column;
    QTest::newRow("vertical column truncated")
            << QPointF(5.7, 2) << QPointF(5.7, 4) << 1.0f << col(5, 2, 4);
    QTest::newRow("ends truncated")
            << QPointF(2.9, 3.9) << QPointF(7.9, 3.9) << 1.0f << row(3, 2, 7);
    // -0.4 rounds to 0, so the ends count as inside, and it truncates to column 0 for the pixels.
    QTest::newRow("column rounding inside")
            << QPointF(-0.4, 10) << QPointF(-0.4, 12) << 1.0f << col(0, 10, 12);
    QTest::newRow("point") << QPointF(7, 7) << QPointF(7, 7) << 1.0f
                           << QVector<QPoint>{QPoint(7, 7)};
    QTest::newRow("weight 2.7") << QPointF(0, 0) << QPointF(10, 5) << 2.7f << shallow;
    QTest::newRow("weight 0.25") << QPointF(0, 0) << QPointF(10, 5) << 0.25f << QVector<QPoint>();
    // The line passes through the area, yet nothing is raised, because neither end lies in it.
    QTest::newRow("both ends outside, crossing")
            << QPointF(-10, 25) << QPointF(110, 25) << 1.0f << QVector<QPoint>();
    QTest::newRow("both ends outside, diagonal")
            << QPointF(-5, -5) << QPointF(105, 55) << 1.0f << QVector<QPoint>();
    // -0.6 rounds to -1 and 99.6 to 100, just off either side.
    QTest::newRow("both ends rounding outside")
            << QPointF(-0.6, 25) << QPointF(99.6, 25) << 1.0f << QVector<QPoint>();
    QTest::newRow("one end outside")
            << QPointF(50, 25) << QPointF(150, 25) << 1.0f << row(25, 50, 99);
    // The end at 90 lets the line in; the other only sets where it stops, at the last column, 99.
    QTest::newRow("one end rounding outside")
            << QPointF(90, 40) << QPointF(99.6, 40) << 1.0f << row(40, 90, 99);
    QTest::newRow("one end at 1e6")
            << QPointF(10, 20) << QPointF(1e6, 20) << 1.0f << row(20, 10, 99);
    QTest::newRow("one end at 1e9")
            << QPointF(10, 20) << QPointF(1e9, 20) << 1.0f << row(20, 10, 99);
    // Walks from the far end as well: the span is put in order and cut to columns 0 to 50.
    QTest::newRow("one end at -1e300")
            << QPointF(50, 25) << QPointF(-1e300, 25) << 1.0f << row(25, 0, 50);
    QTest::newRow("vertical to 1e300")
            << QPointF(30, 10) << QPointF(30, 1e300) << 1.0f << col(30, 10, 49);
    QTest::newRow("diagonal to 1e300")
            << QPointF(10, 10) << QPointF(1e300, 1e300) << 1.0f << farDiagonal;
    QTest::newRow("NaN end") << QPointF(10, 10) << QPointF(NaN, 20) << 1.0f << QVector<QPoint>();
    QTest::newRow("NaN start") << QPointF(10, NaN) << QPointF(20, 20) << 1.0f << QVector<QPoint>();
}

void TestCurvoPlotMask::maskAlongLine()
{
    QFETCH(QPointF, p1);
    QFETCH(QPointF, p2);
    QFETCH(float, value);
    QFETCH(QVector<QPoint>, pixels);

    Plot plot;
    QElapsedTimer timer;
    timer.start();
    plot.w.maskAlongLine(p1, p2, value);
    // The walk covers the plot area's rows or columns only, however far the ends lie.
    QVERIFY2(timer.elapsed() < 250, qPrintable(QString::number(timer.elapsed())));

    Counts expected;
    // int() truncates the weight as the mask does: 2.7 adds 2 and 0.25 adds 0.
    for (const QPoint &p : qAsConst(pixels))
        addCounts(expected, QRect(p, QSize(1, 1)), int(value));
    QCOMPARE(describe(countsOf(plot.mask())), describe(expected));
}

// Many segments, some with ends on whole and half pixels where the columns of a steep walk
// fall exactly on whole numbers, against the walk as it is defined: one pixel per row at
// trunc((y - y0) / m), or per column at trunc(m * x + y0).
void TestCurvoPlotMask::walksFollowTheirDefinition()
{
    QRandomGenerator rng(20261221);
    const QSize area(100, 50);
    for (int i = 0; i < 3000; ++i) {
        // All four coordinates of a segment are of one kind, by i % 3: whole, half or arbitrary,
        // up to 20 pixels beyond the area on each side.
        auto coordinate = [&](double extent) {
            const double v = rng.bounded(extent + 40.0) - 20.0;
            switch (i % 3) {
            case 0:
                return std::trunc(v);
            case 1:
                return std::trunc(v) + 0.5;
            default:
                return v;
            }
        };
        const QPointF p1(coordinate(area.width()), coordinate(area.height()));
        const QPointF p2(coordinate(area.width()), coordinate(area.height()));

        Counts expected;
        const QRect inside(QPoint(0, 0), area);
        // Keys are row first, then column. Values above -1 are let in because they truncate to
        // pixel 0, which makes the first pixel effectively two wide.
        auto mark = [&](double x, double y) {
            if (x > -1.0 && y > -1.0 && int(x) < area.width() && int(y) < area.height())
                expected[qMakePair(int(y), int(x))] += 1;
        };
        // Whether a line counts is decided by its rounded ends, while its pixels below come from
        // truncated values.
        if (inside.contains(QtCompat::pixelPoint(p1))
            || inside.contains(QtCompat::pixelPoint(p2))) {
            if (p1.x() == p2.x()) {
                const int a = int(p1.y()), b = int(p2.y());
                for (int y = qMin(a, b); y <= qMax(a, b); ++y)
                    mark(p1.x(), y);
            } else {
                const double m = (p2.y() - p1.y()) / (p2.x() - p1.x());
                const double y0 = p1.y() - m * p1.x();
                // Steep lines are worked out with a true division for each row, the exact result
                // that any shortcut in the mask has to match.
                if (m > 1.0 || m < -1.0) {
                    const int a = int(p1.y()), b = int(p2.y());
                    for (int y = qMin(a, b); y <= qMax(a, b); ++y)
                        mark((y - y0) / m, y);
                } else {
                    const int a = int(p1.x()), b = int(p2.x());
                    for (int x = qMin(a, b); x <= qMax(a, b); ++x)
                        mark(x, m * x + y0);
                }
            }
        }

        // A new plot for each segment, so a difference belongs to the segment named in the
        // message.
        Plot plot(area);
        plot.w.maskAlongLine(p1, p2, 1.0f);
        // Seventeen digits are enough to give back each double exactly, so a failing segment can
        // be entered again as it was.
        const QString where = QStringLiteral("(%1, %2) to (%3, %4)")
                                      .arg(p1.x(), 0, 'g', 17)
                                      .arg(p1.y(), 0, 'g', 17)
                                      .arg(p2.x(), 0, 'g', 17)
                                      .arg(p2.y(), 0, 'g', 17);
        QVERIFY2(countsOf(plot.mask()) == expected, qPrintable(where));
    }
}

// Rectangles of every width at every place, the image's right edge included, with
// weights of both signs, against the raise as it is defined: every pixel of the rectangle
// inside the area to min(max(count + value, 0), 255), nothing else touched.
void TestCurvoPlotMask::raisesFollowTheirDefinition()
{
    QRandomGenerator rng(1221);
    Plot plot(QSize(37, 23));
    QImage expected(plot.mask().size(), QImage::Format_ARGB32);
    expected.fill(QColor(Qt::black).rgb());
    for (int i = 0; i < 4000; ++i) {
        // Widths run from 0 to 13 and heights from 0 to 5; starting from -5, and up to past the
        // far edges, the rectangles cross each side or miss the mask.
        const QRect r(rng.bounded(-5, 40), rng.bounded(-5, 26), rng.bounded(0, 14),
                      rng.bounded(0, 6));
        static const float weights[] = {1.0f, 2.0f, 3.9f, 37.0f, -1.0f, -6.5f, 300.0f, -300.0f};
        const float weight = weights[rng.bounded(8)];
        plot.w.maskRect(QRectF(r), weight);
        // Limiting the weight to 255 either way loses nothing, as the counts themselves stay
        // within 0 to 255.
        const int value = qBound(-255, int(weight), 255);
        const QRect in = r.intersected(expected.rect());
        for (int y = in.top(); y <= in.bottom(); ++y)
            for (int x = in.left(); x <= in.right(); ++x)
                expected.setPixel(x, y,
                                  qRgb(qBound(0, qRed(expected.pixel(x, y)) + value, 255), 0, 0));
        // Compares whole pixels, so a raise that spilled into green, blue or alpha fails too.
        QVERIFY2(plot.mask() == expected, qPrintable(QStringLiteral("after raise %1").arg(i)));
    }
}

void TestCurvoPlotMask::raisesMatchTheirFormerSelves_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("area");
    QTest::newRow("plot area") << QSize(97, 53) << QRect(0, 0, 97, 53);
    QTest::newRow("one pixel") << QSize(1, 1) << QRect(0, 0, 1, 1);
    QTest::newRow("one row") << QSize(61, 1) << QRect(0, 0, 61, 1);
    // Ends between the mask's edge and the area's still count as inside, but pixels are cut to the
    // mask, 40 x 30.
    QTest::newRow("area beyond the mask") << QSize(40, 30) << QRect(0, 0, 70, 45);
    QTest::newRow("area within the mask") << QSize(80, 60) << QRect(0, 0, 50, 33);
    // The corner matters for whether a line's end is inside, but not for the cut, which goes by
    // the size alone.
    QTest::newRow("area off the corner") << QSize(64, 48) << QRect(-7, 5, 64, 48);
    QTest::newRow("empty area") << QSize(20, 20) << QRect(0, 0, 0, 20);
}

// The rectangles, the squares of markers, single segments and polylines against the code
// they replace, bit for bit in the counts: coordinates on and next to whole and half
// pixels (where the truncations of a steep walk turn), far beyond the area, infinite and
// not numbers; sizes negative, zero and overflowing; weights of both signs, fractional,
// saturating and NaN. Compared after every few raises, so that saturation hides nothing.
void TestCurvoPlotMask::raisesMatchTheirFormerSelves()
{
    QFETCH(QSize, size);
    QFETCH(QRect, area);
    QRandomGenerator rng(20261221);
    // Of twelve draws, two are whole numbers, one a half, one within 1e-9 of a whole number, one
    // far off or not finite, and seven are left as they are.
    const auto coordinate = [&rng](double extent) {
        const double v = rng.bounded(extent + 40.0) - 20.0;
        switch (rng.bounded(12)) {
        case 0:
        case 1:
            return std::trunc(v);
        case 2:
            return std::trunc(v) + 0.5;
        case 3:
            return std::trunc(v) + (rng.bounded(2) ? 1e-9 : -1e-9);
        case 4: {
            static const double far[] = {1e6, -1e6, 1e9, -3e9, 1e300, -1e300, Inf, -Inf, NaN};
            return far[rng.bounded(9)];
        }
        default:
            return v;
        }
    };
    // One extent in four is from the odd list, the others lie between 0 and 12. It serves for
    // widths, heights and half sides of squares.
    const auto extent = [&rng]() {
        static const double odd[] = {0.0, -2.0, 0.3, -0.4, 1e300, Inf, NaN, 0.5};
        return rng.bounded(4) == 0 ? odd[rng.bounded(8)] : rng.bounded(12.0);
    };
    const auto weight = [&rng]() {
        static const float weights[] = {1.0f,  1.0f, 2.0f,   2.7f,      0.5f,
                                        -1.0f, 3.0f, 300.0f, float(NaN)};
        // Negative weights are kept few, or the counts would seldom build up to their ceiling.
        return rng.bounded(20) == 0 ? -3.0f : weights[rng.bounded(9)];
    };
    const auto point = [&]() {
        return QPointF(coordinate(size.width()), coordinate(size.height()));
    };

    CurvoPlotMask mask;
    for (int round = 0; round < 60; ++round) {
        // Both sides start each round empty, so a difference comes from the 40 raises of that
        // round.
        mask.reset(size);
        Reference::Counts reference(size);
        for (int i = 0; i < 40; ++i) {
            const float value = weight();
            switch (rng.bounded(4)) {
            case 0: {
                const QRectF r(coordinate(size.width()), coordinate(size.height()), extent(),
                               extent());
                mask.raiseRect(r, value, area);
                Reference::raiseRect(reference, r, value, area);
                break;
            }
            case 1: {
                std::vector<QPointF> centres(size_t(rng.bounded(1, 30)));
                for (QPointF &c : centres)
                    c = point();
                const double half = extent();
                // The squares go in as one batch here and as single rectangles, in the same order,
                // into the reference.
                mask.raiseSquares(centres.data(), qsizetype(centres.size()), half, value, area);
                for (const QPointF &c : centres)
                    Reference::raiseRect(reference,
                                         QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half),
                                         value, area);
                break;
            }
            case 2: {
                // One segment in eight takes the same x at both ends, since the vertical case
                // would hardly come up by chance.
                const QPointF a = point(),
                              b = rng.bounded(8) == 0 ? QPointF(a.x(), coordinate(size.height()))
                                                      : point();
                mask.raiseLine(a, b, value, area);
                Reference::raiseLine(reference, a, b, value, area);
                break;
            }
            default: {
                std::vector<QPointF> points(size_t(rng.bounded(0, 30)));
                for (QPointF &p : points)
                    p = point();
                mask.raisePolyline(points.data(), qsizetype(points.size()), value, area);
                // A polyline is its segments in order, each with both ends, so a pixel at a joint
                // inside the area is raised twice. With fewer than two points there is nothing to
                // raise.
                for (size_t j = 1; j < points.size(); ++j)
                    Reference::raiseLine(reference, points[j - 1], points[j], value, area);
                break;
            }
            }
        }
        // The mask is read here for the first time in the round, so all 40 raises may have been
        // waiting together.
        const QString difference = Reference::firstDifference(mask, reference);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(difference)));
    }
}

// The plot cases build widgets, which need an application object to exist first.
QTEST_MAIN(TestCurvoPlotMask)
#include "tst_curvoplotmask.moc"
