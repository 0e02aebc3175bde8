// The mapping between data and plot-area pixels that painting, the axes and the tool-tips
// share: forward with single-precision rounding, its inverse, the data window around a
// pixel and widget positions measured from the paint origin.

#include "curvomapping_p.h"
#include "testsupport.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

#include <cfloat>
#include <climits>
#include <cstring>
#include <vector>

using TestSupport::Inf;
using TestSupport::NaN;

// Checks the coordinate mapping with rows of fixed expected pixels and with random points from
// constant seeds, so a failing run repeats exactly. The forward map is pinned first and then
// serves as the reference: the batch version has to match it bit for bit, the inverse has to undo
// it, and the window has to contain the points it sends near a pixel. Widget positions and ticks
// are checked on their own. The test functions share no state, since each builds its own mapping.
class TestCurvoMapping : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs slots by name: a slot ending in _data fills the table, and the slot without
    // the suffix runs once per row. Renaming one means renaming the other.
    void map_data();
    void map();
    void roundsToSinglePrecision();
    void mapPointsIsMapBitForBit_data();
    void mapPointsIsMapBitForBit();
    void invertedUndoesMap_data();
    void invertedUndoesMap();
    void windowHoldsEveryPointWithinReach_data();
    void windowHoldsEveryPointWithinReach();
    void windowRefusesIrregularMappings_data();
    void windowRefusesIrregularMappings();
    void fromWidget_data();
    void fromWidget();
    void ticks();
};

void TestCurvoMapping::map_data()
{
    QTest::addColumn<QRectF>("data");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("pixel");

    const QRectF unit(0, 0, 1, 1);
    const QRect area(0, 0, 100, 50);
    // y runs downwards: the top of the data range is row 0.
    QTest::newRow("bottom left") << unit << area << QPointF(0, 0) << QPointF(0, 50);
    QTest::newRow("top right") << unit << area << QPointF(1, 1) << QPointF(100, 0);
    QTest::newRow("centre") << unit << area << QPointF(0.5, 0.5) << QPointF(50, 25);
    // Points outside the range are extrapolated, not clamped: y = -1 lies one full range below the
    // bottom, so 50 * (1 - (-1)) = 100.
    QTest::newRow("outside") << unit << area << QPointF(2, -1) << QPointF(200, 100);
    // Both coordinates are halfway: (0 - (-10)) / 20 = 0.5 and (125 - 100) / 50 = 0.5.
    QTest::newRow("offset range") << QRectF(-10, 100, 20, 50) << area << QPointF(0, 125)
                                  << QPointF(50, 25);
    QTest::newRow("area not at the corner")
            << unit << QRect(5, 7, 100, 50) << QPointF(0, 1) << QPointF(5, 7);
    // A NaN in one coordinate must leave the other usable.
    QTest::newRow("not a number") << unit << area << QPointF(NaN, 0.5) << QPointF(NaN, 25);
    // Minus infinity in y becomes plus infinity, because y is flipped.
    QTest::newRow("infinite") << unit << area << QPointF(Inf, -Inf) << QPointF(Inf, Inf);
    // 1 / 1e-300 * 100 is about 1e302, finite as a double but far above the largest float, so the
    // rounding turns it into infinity.
    QTest::newRow("beyond float") << QRectF(0, 0, 1e-300, 1) << area << QPointF(1, 0)
                                  << QPointF(Inf, 50);
}

void TestCurvoMapping::map()
{
    QFETCH(QRectF, data);
    QFETCH(QRect, area);
    QFETCH(QPointF, point);
    QFETCH(QPointF, pixel);

    // The paint origin is deliberately not zero, while no expected pixel contains it: map()
    // answers in plot-area coordinates, and only fromWidget() takes the origin into account.
    const QPointF got = CurvoMapping(data, area, QPoint(40, 20)).map(point);
    // QCOMPARE on QPointF takes NaN for unequal; compare each coordinate, NaN with NaN.
    for (const auto &c : {qMakePair(got.x(), pixel.x()), qMakePair(got.y(), pixel.y())}) {
        if (qIsNaN(c.second))
            QVERIFY(qIsNaN(c.first));
        else
            QCOMPARE(c.first, c.second);
    }
}

// The paint engine takes floats: every mapped coordinate is one, so that the mask and the
// tool-tips see the pixel that is painted. (1/3 of 100 has no exact double or float.)
void TestCurvoMapping::roundsToSinglePrecision()
{
    const CurvoMapping m(QRectF(0, 0, 3, 3), QRect(0, 0, 100, 100), QPoint());
    QRandomGenerator rng(1221);
    for (int i = 0; i < 1000; ++i) {
        const QPointF p(rng.generateDouble() * 3, rng.generateDouble() * 3);
        const QPointF px = m.map(p);
        // Converting to float and back changes a value that is not already a float by up to about
        // 6e-8 of its size, far more than the relative 1e-12 that QCOMPARE allows for doubles.
        QCOMPARE(px.x(), double(float(px.x())));
        QCOMPARE(px.y(), double(float(px.y())));
        // Between 64 and 128 floats are 2^-17 apart, about 7.6e-6, so rounding to the nearest one
        // moves a pixel by at most 3.8e-6. The limit leaves room for that but not for a wrong
        // formula.
        QVERIFY(qAbs(px.x() - 100.0 * p.x() / 3) <= 1e-5);
    }
    QCOMPARE(m.map(QPointF(1, 2)).x(), double(float(100.0 / 3)));
    // Guards against a mapping that stays in double precision.
    QVERIFY(m.map(QPointF(1, 2)).x() != 100.0 / 3);
}

void TestCurvoMapping::mapPointsIsMapBitForBit_data()
{
    QTest::addColumn<QRectF>("data");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("xLog");
    QTest::addColumn<bool>("xInverted");
    QTest::addColumn<bool>("yLog");
    QTest::addColumn<bool>("yInverted");

    const QRectF range(-3, 2, 7, 1e3);
    const QRect area(0, 0, 797, 563);
    // The logarithmic rows need a range that starts above zero in both directions.
    const QRectF positive(0.5, 1e-3, 1e4, 1e6);
    QTest::newRow("linear") << range << area << false << false << false << false;
    QTest::newRow("area not at the corner")
            << range << QRect(13, -7, 640, 480) << false << false << false << false;
    QTest::newRow("x inverted") << range << area << false << true << false << false;
    QTest::newRow("y inverted") << range << area << false << false << false << true;
    QTest::newRow("both inverted") << range << area << false << true << false << true;
    QTest::newRow("x log") << positive << area << true << false << false << false;
    QTest::newRow("y log, x inverted") << positive << area << false << true << true << false;
    QTest::newRow("both log, inverted") << positive << area << true << true << true << true;
    QTest::newRow("x log inverted, y linear") << positive << area << true << true << false << false;
    // x maps to itself and y to 1 - y: the float rounding of every double, the edges of
    // the float range included, shows unchanged.
    QTest::newRow("identity") << QRectF(0, 0, 1, 1) << QRect(0, 0, 1, 1) << false << false << false
                              << false;
    QTest::newRow("beyond float") << QRectF(0, 0, 1e-300, 1e300) << area << false << false << false
                                  << false;
    // Near 1e15 doubles are 0.125 apart, so adding the width of 1e-3 gives 1e15 again. The random
    // points near this range therefore collapse onto its corner, and the next double is 125 widths
    // away.
    QTest::newRow("tiny range far out")
            << QRectF(1e15, -1e15, 1e-3, 1e-3) << area << false << false << false << true;
}

// The batch mapping gives what map() gives, bit for bit, for random points, points of
// every magnitude, random bit patterns (NaNs with payloads and denormals among them) and
// the edges of the float range; in place as well.
void TestCurvoMapping::mapPointsIsMapBitForBit()
{
    QFETCH(QRectF, data);
    QFETCH(QRect, area);
    QFETCH(bool, xLog);
    QFETCH(bool, xInverted);
    QFETCH(bool, yLog);
    QFETCH(bool, yInverted);
    // Direction takes the logarithmic flag first and the inverted flag second. Both are bool, so
    // swapping them would still compile.
    const CurvoMapping m(data, area, QPoint(40, 20), CurvoMapping::Direction{xLog, xInverted},
                         CurvoMapping::Direction{yLog, yInverted});

    // FLT_MAX is 2^128 - 2^104, so this is 2^128 - 2^103, the exact tie between FLT_MAX and the
    // next power of two. Ties go to even, which here means infinity, while the double just below
    // still rounds to FLT_MAX.
    const double halfUlpAboveMax = double(FLT_MAX) + 0x1p103;
    // Besides zeros, infinities and NaNs of both signs, the list holds values on either side of a
    // rounding decision: 1 + 2^-24 is a tie that goes down to 1, and adding 2^-52 tips it up to 1
    // + 2^-23. A third of FLT_MIN is a denormal as a float.
    std::vector<double> special = {0.0,
                                   -0.0,
                                   1.0,
                                   -1.0,
                                   Inf,
                                   -Inf,
                                   NaN,
                                   -NaN,
                                   double(FLT_MAX),
                                   halfUlpAboveMax,
                                   std::nextafter(halfUlpAboveMax, 0.0),
                                   -halfUlpAboveMax,
                                   -std::nextafter(halfUlpAboveMax, 0.0),
                                   std::nextafter(double(FLT_MAX), Inf),
                                   double(FLT_MIN),
                                   double(FLT_MIN) / 3,
                                   DBL_MIN,
                                   DBL_MAX,
                                   -DBL_MAX,
                                   1.0 + 0x1p-24,
                                   1.0 + 0x1p-24 + 0x1p-52};
    quint64 payloadBits = 0x7ff8dead0000beefull;
    double payload;
    // Copying the bytes keeps the bit pattern; a cast would convert the integer's numeric value
    // instead.
    std::memcpy(&payload, &payloadBits, sizeof payload);
    special.push_back(payload);
    special.push_back(-payload);

    QRandomGenerator rng(20261221);
    std::vector<QPointF> points;
    // Pairing each x with each y shows whether a special value in one coordinate disturbs the
    // other. The 23 values give 529 points, and the loop below adds 60000, so the total is odd and
    // a batch working on two points at a time would also have to finish a remainder.
    for (double x : special)
        for (double y : special)
            points.emplace_back(x, y);
    for (int i = 0; i < 20000; ++i) {
        const double u = rng.generateDouble(), v = rng.generateDouble();
        // Reaches a fifth of the range beyond both ends. For the logarithmic rows that includes
        // negative data, for which the logarithm is not a number.
        points.emplace_back(data.x() + (u * 1.4 - 0.2) * data.width(),
                            data.y() + (v * 1.4 - 0.2) * data.height());
        const auto anyMagnitude = [&rng]() {
            // Exponents run from -320 to just under 310, so the results range from denormal
            // doubles up to infinity, which pow returns above about 1.8e308.
            return (rng.bounded(2) ? 1.0 : -1.0) * std::pow(10.0, rng.bounded(630.0) - 320.0);
        };
        points.emplace_back(anyMagnitude(), anyMagnitude());
        const auto anyBits = [&rng]() {
            const quint64 bits = rng.generate64();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        };
        points.emplace_back(anyBits(), anyBits());
    }

    std::vector<QPointF> batch(points.size());
    m.mapPoints(points.data(), batch.data(), qsizetype(points.size()));
    // Works on a copy, because the untouched points are still needed as input for map() and for
    // the failure message.
    std::vector<QPointF> inPlace = points;
    m.mapPoints(inPlace.data(), inPlace.data(), qsizetype(inPlace.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF one = m.map(points[i]);
        // Bytes are compared because == would call equal NaNs different and would take -0.0 for
        // 0.0.
        const bool same = std::memcmp(&one, &batch[i], sizeof one) == 0
                && std::memcmp(&one, &inPlace[i], sizeof one) == 0;
        // In bits, so that NaNs show their sign and payload.
        const auto bits = [](const QPointF &p) {
            // Two 64-bit words cover a QPointF only while qreal is double.
            quint64 b[2];
            std::memcpy(b, &p, sizeof b);
            return QStringLiteral("%1 %2")
                    .arg(b[0], 16, 16, QLatin1Char('0'))
                    .arg(b[1], 16, 16, QLatin1Char('0'));
        };
        QVERIFY2(same,
                 qPrintable(QStringLiteral("%1 maps to %2, batch %3, in place %4")
                                    .arg(bits(points[i]), bits(one), bits(batch[i]),
                                         bits(inPlace[i]))));
    }
}

void TestCurvoMapping::invertedUndoesMap_data()
{
    QTest::addColumn<QRectF>("data");
    QTest::addColumn<QRect>("area");
    QTest::newRow("unit") << QRectF(0, 0, 1, 1) << QRect(0, 0, 100, 50);
    QTest::newRow("offset and tall") << QRectF(-1e3, 5e5, 2e3, 1e6) << QRect(0, 0, 640, 2000);
    QTest::newRow("area not at the corner") << QRectF(2, 3, 4, 5) << QRect(10, 20, 300, 200);
}

void TestCurvoMapping::invertedUndoesMap()
{
    QFETCH(QRectF, data);
    QFETCH(QRect, area);
    const CurvoMapping m(data, area, QPoint());

    // The corners of the plot area are the corners of the data range, exactly.
    QCOMPARE(m.inverted(QPointF(area.left(), area.top() + area.height())), data.topLeft());
    QCOMPARE(m.inverted(QPointF(area.left() + area.width(), area.top())), data.bottomRight());
    // Elsewhere within the single-precision rounding of the forward step: half a float
    // ulp of the pixel coordinate, in data units.
    QRandomGenerator rng(20261221);
    for (int i = 0; i < 500; ++i) {
        const QPointF p(data.x() + rng.generateDouble() * data.width(),
                        data.y() + rng.generateDouble() * data.height());
        const QPointF back = m.inverted(m.map(p));
        // Half a float ulp is at most about 6e-8 of the coordinate, and width plus height plus 20
        // exceeds the largest coordinate in each row. For the unit row this gives 1e-7 * 170 =
        // 1.7e-5 pixels, or 1.7e-7 data units in x.
        const double pixelTolerance = 1e-7 * (area.width() + area.height() + 20);
        QVERIFY2(qAbs(back.x() - p.x()) <= pixelTolerance * data.width() / area.width(),
                 qPrintable(QString::number(back.x() - p.x())));
        QVERIFY2(qAbs(back.y() - p.y()) <= pixelTolerance * data.height() / area.height(),
                 qPrintable(QString::number(back.y() - p.y())));
    }
}

void TestCurvoMapping::windowHoldsEveryPointWithinReach_data()
{
    QTest::addColumn<QRectF>("data");
    QTest::addColumn<QRect>("area");
    QTest::newRow("unit") << QRectF(0, 0, 1, 1) << QRect(0, 0, 100, 50);
    // One pixel is 2.5e-6 data units here, while doubles near 1e6 are about 1.2e-10 apart, so the
    // mapping is still fine enough for a valid window.
    QTest::newRow("far from zero") << QRectF(1e6, -1e6, 1e-3, 1e-3) << QRect(0, 0, 400, 300);
    QTest::newRow("wide") << QRectF(0, 0, 1e9, 1) << QRect(0, 0, 4000, 30);
}

// Whatever maps within reach of the pixel, rounded as the tool-tips round it, lies in the
// window; the window is not much larger than the reach.
void TestCurvoMapping::windowHoldsEveryPointWithinReach()
{
    QFETCH(QRectF, data);
    QFETCH(QRect, area);
    const CurvoMapping m(data, area, QPoint());
    const double reach = 8.0;
    QRandomGenerator rng(7);
    for (int i = 0; i < 50; ++i) {
        const QPoint centre(rng.bounded(area.width()), rng.bounded(area.height()));
        const CurvoMapping::Window win = m.window(centre, reach);
        QVERIFY(win.valid);
        QVERIFY(win.x1 < win.x2 && win.y1 < win.y2);
        // Allows the reach on both sides plus one pixel of slack: 17 pixels, or 0.17 data units
        // for the unit row in x.
        QVERIFY(win.x2 - win.x1 <= (2 * reach + 1) * data.width() / area.width());
        for (int j = 0; j < 200; ++j) {
            // Offsets stay below 4.4 pixels, so they round to at most about 4 and many candidates
            // pass the distance test below.
            const QPointF p =
                    m.inverted(QPointF(centre.x() + (rng.generateDouble() * 2 - 1) * 4.4,
                                       centre.y() + (rng.generateDouble() * 2 - 1) * 4.4));
            // The point is mapped forward again because its rounded pixel, not the offset it was
            // made from, decides whether it counts.
            const QPointF px = m.map(p);
            // Distance is the sum of the horizontal and vertical steps: an offset of (3, 1) is
            // checked, (3, 2) is skipped.
            if (qAbs(qRound(px.x()) - centre.x()) + qAbs(qRound(px.y()) - centre.y()) > 4)
                continue;
            // Seventeen significant digits identify a double uniquely, so a failing point can be
            // reproduced from the message.
            QVERIFY2(p.x() >= win.x1 && p.x() <= win.x2 && p.y() >= win.y1 && p.y() <= win.y2,
                     qPrintable(QStringLiteral("%1, %2")
                                        .arg(p.x(), 0, 'g', 17)
                                        .arg(p.y(), 0, 'g', 17)));
        }
    }
}

void TestCurvoMapping::windowRefusesIrregularMappings_data()
{
    QTest::addColumn<QRectF>("data");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("pixel");

    const QRectF unit(0, 0, 1, 1);
    const QRect area(0, 0, 100, 50);
    // A default QRect has zero width and height, which leaves no pixel size to divide by.
    QTest::newRow("no plot area") << unit << QRect() << QPoint(0, 0);
    QTest::newRow("negative plot area") << unit << QRect(0, 0, -10, 50) << QPoint(0, 0);
    QTest::newRow("not a number") << QRectF(NaN, 0, 1, 1) << area << QPoint(0, 0);
    QTest::newRow("infinite extent") << QRectF(0, 0, Inf, 1) << area << QPoint(0, 0);
    // Data steps coarser than a pixel: 1e17 has doubles 16 apart.
    QTest::newRow("coarse data") << QRectF(1e17, 0, 100, 1) << area << QPoint(10, 10);
    // Beyond 2^23 floats are coarser than half a pixel.
    QTest::newRow("pixel beyond 2^23") << unit << area << QPoint(1 << 23, 0);
    // The magnitude of INT_MIN does not fit in an int, so taking its absolute value as an int
    // would overflow.
    QTest::newRow("INT_MIN") << unit << area << QPoint(INT_MIN, 0);
}

void TestCurvoMapping::windowRefusesIrregularMappings()
{
    QFETCH(QRectF, data);
    QFETCH(QRect, area);
    QFETCH(QPoint, pixel);
    // A refusal is reported through the valid flag alone; the bounds of such a window are not
    // examined.
    QVERIFY(!CurvoMapping(data, area, QPoint()).window(pixel, 8.0).valid);
}

void TestCurvoMapping::fromWidget_data()
{
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QPoint>("widget");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("at the origin") << QPoint(40, 20) << QPoint(40, 20) << QPoint(0, 0);
    QTest::newRow("inside") << QPoint(40, 20) << QPoint(79, 34) << QPoint(39, 14);
    // Positions left of or above the origin give negative pixels; they are not clamped to the plot
    // area.
    QTest::newRow("before the origin") << QPoint(40, 20) << QPoint(0, 0) << QPoint(-40, -20);
    // INT_MIN - 40 does not fit in an int, so the result must stop at the limit instead of
    // wrapping to a large positive pixel.
    QTest::newRow("clamped low") << QPoint(40, 20) << QPoint(INT_MIN, INT_MIN)
                                 << QPoint(INT_MIN, INT_MIN);
    // The negative origin makes the subtraction an addition, which would overflow upwards.
    QTest::newRow("clamped high") << QPoint(-40, -20) << QPoint(INT_MAX, INT_MAX)
                                  << QPoint(INT_MAX, INT_MAX);
}

void TestCurvoMapping::fromWidget()
{
    QFETCH(QPoint, origin);
    QFETCH(QPoint, widget);
    QFETCH(QPoint, pixel);
    QCOMPARE(CurvoMapping(QRectF(0, 0, 1, 1), QRect(0, 0, 100, 50), origin).fromWidget(widget),
             pixel);
}

// Ticks are measured from the plot area's corner in double precision, y from the bottom.
void TestCurvoMapping::ticks()
{
    const CurvoMapping m(QRectF(0, 0, 3, 2), QRect(0, 0, 100, 50), QPoint(40, 20));
    // Unlike map(), which rounds the same position to a float, the tick keeps the full double.
    QCOMPARE(m.tickX(1.0), 100.0 / 3);
    QCOMPARE(m.tickX(0.0), 0.0);
    QCOMPARE(m.tickY(0.0), 50.0);
    QCOMPARE(m.tickY(2.0), 0.0);
    // 0.5 is a quarter of the range of 2, so the tick lies three quarters of the way down, at
    // 37.5.
    QCOMPARE(m.tickY(0.5), 50.0 * (1.0 - 0.25));
    QVERIFY(qIsNaN(m.tickX(NaN)));
}

// Supplies main() and runs the slots. The include after it is needed because a Q_OBJECT class
// defined in a .cpp file has its moc output compiled into that same file.
QTEST_MAIN(TestCurvoMapping)
#include "tst_curvomapping.moc"
