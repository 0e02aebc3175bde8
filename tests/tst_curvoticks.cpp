// The tick units of the axes: logarithmic, date-time and chosen linear ticks, and the guarded
// call of an application's tick text function. Marks are compared bit for bit, against
// values written as decimals (parsed, so the nearest double) or taken from the calendar.

#include "curvodateticks_p.h"
#include "curvologticks_p.h"
#include "curvoticks_p.h"
#include "tickmarks.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>
#include <QtTest/QtTest>

#include <cfloat>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace {

using TickMarks::Marks;

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The smallest positive double, a denormal of about 5e-324. Its whole multiples are exact, so 10 *
// Denormal below is an exact expected value, while dividing it by much more than two gives zero.
constexpr double Denormal = std::numeric_limits<double>::denorm_min();

// A fixed zone with summer time (the clock goes from 02:00 to 03:00 on the last Sunday of
// March and back from 03:00 to 02:00 on the last Sunday of October), written as a rule so
// that no time zone database is needed; and one whose offset is not whole hours.
const char *const Berlin = "CET-1CEST,M3.5.0,M10.5.0/3";
// In such a TZ rule the offset is what must be added to local time to reach UTC, so zones east of
// Greenwich carry a minus sign: -5:45 here is UTC+05:45, and CET-1 above is UTC+01:00.
const char *const Kathmandu = "NPT-5:45";

// The double nearest to k x 10^n, as the C library parses it.
double dec(qint64 k, int n)
{
    // The number goes through text because arithmetic would round: 3 * 0.1 is 0.30000000000000004,
    // while "3e-1" parses to the double nearest to 0.3, the one a literal 0.3 gives.
    return QStringLiteral("%1e%2").arg(k).arg(n).toDouble();
}

// k x 10^n for each k of ks and each n from n0 to n1, in ascending order.
Marks decimals(std::initializer_list<int> ks, int n0, int n1)
{
    // The result ascends only if ks ascends and its largest entry is less than ten times its
    // smallest. {2, 5} from -4 gives 2e-4, 5e-4, 2e-3, 5e-3 and so on; an entry of 20 beside 2
    // would already break the order.
    Marks m;
    for (int n = n0; n <= n1; ++n)
        for (int k : ks)
            m.append(dec(k, n));
    return m;
}

// The decimals first, first + step, ... up to last, all as k x 10^n, leaving out the
// multiples of skip (0: none).
Marks steps(qint64 first, qint64 last, qint64 step, int n, qint64 skip = 0)
{
    // Counting in integers keeps rounding errors from piling up. steps(5, 95, 5, -1, 20) gives
    // 0.5, 1, 1.5, then 2.5 and on to 9.5: the k of 20, 40, 60 and 80 are left out because majors
    // stand there. The test for skip == 0 has to come before the remainder, which would divide by
    // zero. With any other skip, k = 0 is left out as well. The step must be positive or the loop
    // does not end.
    Marks m;
    for (qint64 k = first; k <= last; k += step)
        if (skip == 0 || k % skip != 0)
            m.append(dec(k, n));
    return m;
}

// Seconds since 1970 of a UTC calendar time.
double utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    // Qt::UTC makes the result independent of TZ, so expected values for Berlin and Kathmandu can
    // be written in UTC whatever zone is in force. The arguments are whole seconds, so the
    // division by 1000 is exact.
    return double(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toMSecsSinceEpoch())
            / 1000.0;
}

// An empty tz removes the variable, which selects the system's default zone and not UTC. Rows with
// an empty zone get UTC because their tests pass Qt::UTC to the code they call.
void setZone(const QByteArray &tz)
{
    if (tz.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", tz);
    // The C library keeps the zone it has read, and localtime_r need not look at TZ again, so
    // without this call local times could still follow the previous row's zone.
    tzset();
}

// Removes TZ when a test function is left. A failing QCOMPARE or QVERIFY returns from the function
// at once, so a plain call at the end would be skipped and the zone would leak into the following
// rows.
struct ZoneGuard
{
    ~ZoneGuard() { setZone(QByteArray()); }
};

} // namespace

// Needed for a test data column of this type: addColumn and QFETCH look it up in Qt's meta-type
// system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(CurvoDateTicks::Step)

class TestCurvoTicks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest finds the tests by slot name: a slot ending in _data fills a table, and the slot
    // without that ending then runs once for each row. The pairs must keep matching names.
    // formatter has no table and runs once.
    void logTicks_data();
    void logTicks();
    void logClip_data();
    void logClip();
    void logLabels_data();
    void logLabels();
    void linearTicks_data();
    void linearTicks();
    void linearBounds_data();
    void linearBounds();
    void dateTicks_data();
    void dateTicks();
    void dateLabels_data();
    void dateLabels();
    void dateBounds_data();
    void dateBounds();
    void formatter();
};

void TestCurvoTicks::logTicks_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("maxMajors");
    QTest::addColumn<Marks>("majors");
    QTest::addColumn<Marks>("minors");

    // Seven powers fit into ten majors. The minors stop at exponent 5 because 2e6 already lies
    // beyond the range.
    QTest::newRow("1 to 1e6") << 1.0 << 1e6 << 10 << decimals({1}, 0, 6)
                              << decimals({2, 3, 4, 5, 6, 7, 8, 9}, 0, 5);
    QTest::newRow("0.001 to 10") << 0.001 << 10.0 << 10 << Marks{0.001, 0.01, 0.1, 1.0, 10.0}
                                 << decimals({2, 3, 4, 5, 6, 7, 8, 9}, -3, 0);
    // Within one decade the whole multiples carry the majors and nothing lies between.
    QTest::newRow("3 to 7") << 3.0 << 7.0 << 10 << Marks{3, 4, 5, 6, 7} << Marks{};
    QTest::newRow("0.5 to 5") << 0.5 << 5.0 << 10 << Marks{0.5, 0.6, 0.7, 0.8, 0.9, 1, 2, 3, 4, 5}
                              << Marks{};
    // The same range with room for only four majors: the multiples 1, 2 and 5 of each decade stay
    // majors and the others turn into minors. In the row before, all ten multiples just fit the
    // limit of ten, so no minors are left.
    QTest::newRow("0.5 to 5, four majors")
            << 0.5 << 5.0 << 4 << Marks{0.5, 1, 2, 5} << Marks{0.6, 0.7, 0.8, 0.9, 3, 4};
    // Minors from the partial decades at both ends: 2e-4 ... and ... 9e3.
    QTest::newRow("partial decades") << 1.5e-4 << 9.5e3 << 10 << decimals({1}, -3, 3)
                                     << (decimals({2, 3, 4, 5, 6, 7, 8, 9}, -4, 3));
    // Nine decades: the majors still fit, the minors thin to 2 and 5.
    QTest::newRow("9 decades") << 1e-4 << 1e5 << 10 << decimals({1}, -4, 5)
                               << decimals({2, 5}, -4, 4);
    // Eleven powers: every second one is a major, the odd ones are the minors.
    QTest::newRow("11 powers") << 1e-5 << 1e5 << 10 << Marks{1e-4, 1e-2, 1, 1e2, 1e4}
                               << Marks{1e-5, 1e-3, 1e-1, 10, 1e3, 1e5};
    // 201 powers. Every twentieth from 1e-100 to 1e100 would be eleven majors, one too many, so
    // every fiftieth is taken, which gives five. The minors then stand at every tenth power that
    // is not a major.
    QTest::newRow("200 decades") << 1e-100 << 1e100 << 10 << Marks{1e-100, 1e-50, 1, 1e50, 1e100}
                                 << Marks{1e-90, 1e-80, 1e-70, 1e-60, 1e-40, 1e-30, 1e-20, 1e-10,
                                          1e10,  1e20,  1e30,  1e40,  1e60,  1e70,  1e80,  1e90};
    // The whole double range, denormals included: 633 powers, bounded to ten majors.
    QTest::newRow("denormal to DBL_MAX")
            << Denormal << DBL_MAX << 10 << Marks{1e-300, 1e-200, 1e-100, 1, 1e100, 1e200, 1e300}
            << Marks{1e-320, 1e-280, 1e-260, 1e-240, 1e-220, 1e-180, 1e-160, 1e-140, 1e-120,
                     1e-80,  1e-60,  1e-40,  1e-20,  1e20,   1e40,   1e60,   1e80,   1e120,
                     1e140,  1e160,  1e180,  1e220,  1e240,  1e260,  1e280};
    // Too narrow for two multiples: linear marks at a decimal step.
    QTest::newRow("3.1 to 3.9") << 3.1 << 3.9 << 10 << Marks{3.2, 3.4, 3.6, 3.8}
                                << Marks{3.1,  3.15, 3.25, 3.3,  3.35, 3.45, 3.5,
                                         3.55, 3.65, 3.7,  3.75, 3.85, 3.9};
    // compute is expected to return two empty lists for a range that has no logarithm or no end.
    // It does not repair the range; that is what clipRange does, tested in logClip.
    QTest::newRow("not positive") << 0.0 << 10.0 << 10 << Marks{} << Marks{};
    QTest::newRow("NaN") << NaN << 10.0 << 10 << Marks{} << Marks{};
    QTest::newRow("infinite") << 1.0 << Inf << 10 << Marks{} << Marks{};
}

// Majors and minors are compared as separate lists, so a mark that changes from one kind to the
// other fails the row even though the same positions are drawn.
void TestCurvoTicks::logTicks()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, maxMajors);
    QFETCH(Marks, majors);
    QFETCH(Marks, minors);
    const CurvoTicks t = CurvoLogTicks::compute(lo, hi, maxMajors);
    COMPARE_MARKS(t.majors, majors);
    COMPARE_MARKS(t.minors, minors);
}

void TestCurvoTicks::logClip_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("clippedLo");
    QTest::addColumn<double>("clippedHi");
    QTest::newRow("positive") << 0.5 << 20.0 << 0.5 << 20.0;
    // A lower end that is not positive is replaced by the upper end divided by a million: 100
    // gives 1e-4, and in the next two rows 1e6 gives 1 and 1 gives 1e-6.
    QTest::newRow("lower zero") << 0.0 << 100.0 << 1e-4 << 100.0;
    QTest::newRow("lower negative") << -5.0 << 1e6 << 1.0 << 1e6;
    QTest::newRow("lower -inf") << -Inf << 1.0 << 1e-6 << 1.0;
    // When the upper end is zero or NaN there is nothing to derive a lower end from, and the range
    // becomes 1 to 10. An infinite upper end is different: it becomes DBL_MAX and the lower end is
    // kept.
    QTest::newRow("upper zero") << -1.0 << 0.0 << 1.0 << 10.0;
    QTest::newRow("upper NaN") << 1.0 << NaN << 1.0 << 10.0;
    QTest::newRow("upper inf") << 1.0 << Inf << 1.0 << DBL_MAX;
    // A millionth of the smallest denormal underflows to zero, so the lower end has to stop at the
    // denormal itself. It would then equal the upper end, which is why the upper end is expected
    // to move up to ten times its value.
    QTest::newRow("denormal upper") << 0.0 << Denormal << Denormal << 10 * Denormal;
    QTest::newRow("denormals kept") << Denormal << 1.0 << Denormal << 1.0;
}

void TestCurvoTicks::logClip()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, clippedLo);
    QFETCH(double, clippedHi);
    // clipRange changes its arguments in place, so from here on lo and hi hold the clipped range
    // and no longer the row's input.
    CurvoLogTicks::clipRange(lo, hi);
    // QCOMPARE accepts doubles that differ by about one part in 10^12, which leaves room for
    // rounding in the derived lower end. The tick marks themselves are compared more strictly.
    QCOMPARE(lo, clippedLo);
    QCOMPARE(hi, clippedHi);
    // The rule for every row, whatever its expected numbers: both ends positive and finite, and
    // the range not empty. The logTicks rows show that compute returns no marks when an end is
    // zero, NaN or infinite.
    QVERIFY(lo > 0.0 && hi > lo && qIsFinite(hi));
}

void TestCurvoTicks::logLabels_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The powers of ten from 0.001 to 1000 are expected as plain decimals; 1e4 and 1e-5 below
    // already take the form with an exponent.
    QTest::newRow("1") << 1.0 << QStringLiteral("1");
    QTest::newRow("1000") << 1000.0 << QStringLiteral("1000");
    QTest::newRow("0.001") << 0.001 << QStringLiteral("0.001");
    QTest::newRow("1e4") << 1e4 << QStringLiteral("10\u2074");
    // The exponent is spelled in superscript characters, here the superscript minus and the
    // superscript five.
    QTest::newRow("1e-5") << 1e-5 << QStringLiteral("10\u207b\u2075");
    // Superscript one is U+00B9, apart from the U+2070 block that holds zero and four to nine, so
    // digits cannot be mapped by adding to a single base character.
    QTest::newRow("1e100") << 1e100 << QStringLiteral("10\u00b9\u2070\u2070");
    QTest::newRow("0.03") << 0.03 << QStringLiteral("0.03");
    // A multiple other than 1 goes in front with a multiplication sign, U+00D7. A number that is
    // no whole multiple of a power of ten, such as 3.15 in the next row, is written plainly.
    QTest::newRow("5e6") << 5e6 << QStringLiteral("5\u00d710\u2076");
    QTest::newRow("3.15, not a multiple") << 3.15 << QStringLiteral("3.15");
}

void TestCurvoTicks::logLabels()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CurvoLogTicks::label(value), text);
}

void TestCurvoTicks::linearTicks_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    // A row uses either step or count. With a count above 0 the test calls withCount and step is
    // not read; with count 0 it calls withStep.
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("count");
    QTest::addColumn<Marks>("majors");
    QTest::addColumn<Marks>("minors");

    // The automatic choice gives 0, 4, 8 for this range; a step of 2 gives every even mark.
    QTest::newRow("0 to 10, step 2")
            << 0.0 << 10.0 << 2.0 << 0 << steps(0, 10, 2, 0) << steps(5, 95, 5, -1, 20);
    // Six majors over 0 to 10 need a step of 2, so this row expects the same marks as the explicit
    // step above, minors at every 0.5 included.
    QTest::newRow("0 to 10, six majors")
            << 0.0 << 10.0 << 0.0 << 6 << steps(0, 10, 2, 0) << steps(5, 95, 5, -1, 20);
    QTest::newRow("0 to 10, three majors")
            << 0.0 << 10.0 << 0.0 << 3 << Marks{0, 5, 10} << Marks{1, 2, 3, 4, 6, 7, 8, 9};
    // Decimal steps give the decimals: 0.3 and 0.7, not 0.30000000000000004.
    QTest::newRow("0 to 1, step 0.1")
            << 0.0 << 1.0 << 0.1 << 0 << steps(0, 10, 1, -1) << steps(2, 98, 2, -2, 10);
    // The comparison is by bits, so a mark of -0.0 would fail here although it equals 0. Such a
    // mark could show up as the label "-0". The minors run from -0.9 to 0.9, without -0.5, 0 and
    // 0.5, where the majors are.
    QTest::newRow("-1 to 1, step 0.5: zero is +0")
            << -1.0 << 1.0 << 0.5 << 0 << Marks{-1, -0.5, 0, 0.5, 1} << steps(-9, 9, 1, -1, 5);
    QTest::newRow("2.5 steps") << 0.0 << 10.0 << 2.5 << 0 << Marks{0, 2.5, 5, 7.5, 10}
                               << steps(5, 95, 5, -1, 25);
    // A third is not a short decimal, so the expected values are built by arithmetic: the major
    // plus a fraction of the step. Because bits are compared, the order of the operations matters;
    // an equivalent formula may round to a neighbouring double.
    QTest::newRow("third steps") << 0.0 << 1.0 << 1.0 / 3 << 0 << Marks{0, 1.0 / 3, 2.0 / 3, 1}
                                 << Marks{1.0 / 15,
                                          2.0 / 15,
                                          1.0 / 5,
                                          4.0 / 15,
                                          1.0 / 3 + (1.0 / 3) * 1 / 5,
                                          1.0 / 3 + (1.0 / 3) * 2 / 5,
                                          1.0 / 3 + (1.0 / 3) * 3 / 5,
                                          1.0 / 3 + (1.0 / 3) * 4 / 5,
                                          2.0 / 3 + (1.0 / 3) * 1 / 5,
                                          2.0 / 3 + (1.0 / 3) * 2 / 5,
                                          2.0 / 3 + (1.0 / 3) * 3 / 5,
                                          2.0 / 3 + (1.0 / 3) * 4 / 5};
    QTest::newRow("step NaN") << 0.0 << 1.0 << NaN << 0 << Marks{} << Marks{};
    // A count of 0 sends this row to withStep with a step of 0, so it checks the zero step and not
    // withCount. No step that is zero, negative, NaN or infinite may give marks.
    QTest::newRow("step 0, count 0") << 0.0 << 1.0 << 0.0 << 0 << Marks{} << Marks{};
    QTest::newRow("step negative") << 0.0 << 1.0 << -1.0 << 0 << Marks{} << Marks{};
    QTest::newRow("step inf") << 0.0 << 1.0 << Inf << 0 << Marks{} << Marks{};
    QTest::newRow("range NaN") << NaN << 1.0 << 0.1 << 0 << Marks{} << Marks{};
}

void TestCurvoTicks::linearTicks()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, step);
    QFETCH(int, count);
    QFETCH(Marks, majors);
    QFETCH(Marks, minors);
    const CurvoTicks t = count > 0 ? CurvoLinearTicks::withCount(lo, hi, count)
                                   : CurvoLinearTicks::withStep(lo, hi, step);
    COMPARE_MARKS(t.majors, majors);
    COMPARE_MARKS(t.minors, minors);
}

void TestCurvoTicks::linearBounds_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("used");
    // 10^6 + 1 marks are far too many: the step widens by 1, 2, 5 times ten until at most
    // 1000 remain (2000: 501 marks; 1000 would still give 1001).
    QTest::newRow("a million marks") << 0.0 << 1e6 << 1.0 << 2000.0;
    // The limit is inclusive: 1 to 1000 has exactly 1000 multiples of 1, so the step stays as
    // given. Starting at 0 would make 1001 and widen it.
    QTest::newRow("exactly 1000 marks") << 1.0 << 1000.0 << 1.0 << 1.0;
    // Far from zero, steps below the doubles' spacing there cannot be told apart.
    QTest::newRow("steps below the resolution") << 1e20 << 1e20 + 1e6 << 1.0 << 1e5;
    // 2e305 leaves 1797 marks in the whole double range, 5e305 leaves 719.
    QTest::newRow("whole double range") << -DBL_MAX << DBL_MAX << 1.0 << 5e305;
    // Widening multiplies the step that was asked for and does not replace it by a round number: 3
    // * 5 = 15. The marks that remain are therefore still multiples of 3.
    QTest::newRow("step 3, widened")
            << 0.0 << 1e4 << 3.0 << 15.0; // 3: 3334 marks, 6: 1667, 15: 667
    // No multiple of the smallest denormal below DBL_MAX spans a thousandth: the step of
    // 1, 2 or 5 times a power of ten for 1000 marks instead (0.001 would give 1001).
    QTest::newRow("denormal step") << 0.0 << 1.0 << Denormal << 0.002;
}

void TestCurvoTicks::linearBounds()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, step);
    QFETCH(double, used);
    const double s = CurvoLinearTicks::boundedStep(lo, hi, step);
    // Compared by bits because QCOMPARE would accept a step that is only close. Seventeen digits
    // are enough to tell any two doubles apart in the failure message.
    QVERIFY2(std::memcmp(&s, &used, sizeof s) == 0, qPrintable(QString::number(s, 'g', 17)));
    const CurvoTicks t = CurvoLinearTicks::withStep(lo, hi, step);
    QVERIFY2(t.majors.size() <= CurvoLinearTicks::MaxMajors,
             qPrintable(QString::number(t.majors.size())));
    // The upper bound alone could be met by returning nothing, so at least two majors must remain
    // after the step was widened.
    QVERIFY(t.majors.size() > 1);
}

// All expected marks are seconds in UTC, also in the rows with a zone, where they are worked out
// by hand from the local clock. The braces give each row its own majors and minors.
void TestCurvoTicks::dateTicks_data()
{
    QTest::addColumn<QByteArray>("zone"); // empty: UTC
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<Marks>("majors");
    QTest::addColumn<Marks>("minors");
    QTest::addColumn<QString>("format");

    {
        Marks majors, minors;
        // The conditional picks one of the two lists itself, not a copy, so append changes it.
        // Ten-second marks become majors, the other even seconds minors, and both lists ascend
        // because s does.
        for (int s = 0; s <= 60; s += 2)
            (s % 10 == 0 ? majors : minors).append(utc(2026, 3, 3, 14, 30) + s);
        QTest::newRow("a minute") << QByteArray() << utc(2026, 3, 3, 14, 30)
                                  << utc(2026, 3, 3, 14, 31) << majors << minors
                                  << QStringLiteral("hh:mm:ss");
    }
    {
        Marks majors, minors;
        // Hour 24 is the next midnight and equals the upper end: marks on either end of the range
        // belong to the result.
        for (int h = 0; h <= 24; ++h)
            (h % 6 == 0 ? majors : minors).append(utc(2026, 3, 3) + 3600.0 * h);
        QTest::newRow("a day") << QByteArray() << utc(2026, 3, 3) << utc(2026, 3, 4) << majors
                               << minors << QStringLiteral("hh:mm");
    }
    {
        // 2026-01-20 is a Tuesday: weekly marks on the Mondays, daily ones between.
        Marks majors{utc(2026, 1, 26), utc(2026, 2, 2), utc(2026, 2, 9), utc(2026, 2, 16)};
        Marks minors;
        // The days from 20 January on, without Monday the 26th, which is a major. The Monday
        // before, the 19th, lies outside the range.
        for (int d = 20; d <= 31; ++d)
            if (d != 26)
                minors.append(utc(2026, 1, d));
        for (int d = 1; d <= 20; ++d)
            if (d != 2 && d != 9 && d != 16)
                minors.append(utc(2026, 2, d));
        QTest::newRow("a month across a month end")
                << QByteArray() << utc(2026, 1, 20) << utc(2026, 2, 20) << majors << minors
                << QStringLiteral("MMM d");
    }
    {
        // Quarters are not equally long: January to March 2024 has 91 days with the leap day, July
        // to September has 92. Marks at a fixed number of seconds would drift off the first of the
        // month.
        Marks majors{utc(2024, 1, 1), utc(2024, 4, 1), utc(2024, 7, 1), utc(2024, 10, 1),
                     utc(2025, 1, 1)};
        Marks minors;
        for (int m : {2, 3, 5, 6, 8, 9, 11, 12})
            minors.append(utc(2024, m, 1));
        QTest::newRow("a leap year") << QByteArray() << utc(2024, 1, 1) << utc(2025, 1, 1) << majors
                                     << minors << QStringLiteral("MMM yyyy");
    }
    {
        Marks majors, minors;
        // The majors are the years divisible by the step of 2, not every second year counted from
        // the start of the range.
        for (int y = 2016; y <= 2026; ++y)
            (y % 2 == 0 ? majors : minors).append(utc(y, 1, 1));
        QTest::newRow("ten years") << QByteArray() << utc(2016, 1, 1) << utc(2026, 1, 1) << majors
                                   << minors << QStringLiteral("yyyy");
    }
    {
        // Local time in Berlin: 2026-03-29 has 23 hours, 02:00 never shows on the clock.
        // Local midnight is 23:00 UTC the day before; from 03:00 local the offset is 2 hours.
        Marks majors{utc(2026, 3, 28, 23), utc(2026, 3, 29, 4), utc(2026, 3, 29, 10),
                     utc(2026, 3, 29, 16), utc(2026, 3, 29, 22)};
        // Local 01:00, 03:00, 04:00 and 05:00. Between the first two only one hour passes, since
        // 02:00 is missing, so the first two majors, local 00:00 and 06:00, are five hours apart
        // and the others six.
        Marks minors{utc(2026, 3, 29, 0), utc(2026, 3, 29, 1), utc(2026, 3, 29, 2),
                     utc(2026, 3, 29, 3)};
        // Local 07:00 to 23:00 at two hours ahead of UTC; 10 and 16 UTC are the majors at local
        // 12:00 and 18:00.
        for (int h = 5; h <= 21; ++h)
            if (h != 10 && h != 16)
                minors.append(utc(2026, 3, 29, h));
        QTest::newRow("local: a day with the change to summer time")
                << QByteArray(Berlin) << utc(2026, 3, 28, 23) << utc(2026, 3, 29, 22) << majors
                << minors << QStringLiteral("hh:mm");
    }
    {
        // Local midnights of a leap year in Berlin: 23:00 UTC in winter, 22:00 in summer.
        Marks majors{utc(2023, 12, 31, 23), utc(2024, 3, 31, 22), utc(2024, 6, 30, 22),
                     utc(2024, 9, 30, 22), utc(2024, 12, 31, 23)};
        // Each entry is the last evening of a month in UTC and the first of the next month in
        // Berlin: 29 February 23:00 is local 1 March, and 31 October 23:00 is 1 November, after
        // summer time has ended.
        Marks minors{utc(2024, 1, 31, 23),  utc(2024, 2, 29, 23), utc(2024, 4, 30, 22),
                     utc(2024, 5, 31, 22),  utc(2024, 7, 31, 22), utc(2024, 8, 31, 22),
                     utc(2024, 10, 31, 23), utc(2024, 11, 30, 23)};
        QTest::newRow("local: a leap year")
                << QByteArray(Berlin) << utc(2023, 12, 31, 23) << utc(2024, 12, 31, 23) << majors
                << minors << QStringLiteral("MMM yyyy");
    }
    {
        // 14:30 in Berlin in March is 13:30 UTC.
        Marks majors, minors;
        for (int s = 0; s <= 60; s += 2)
            (s % 10 == 0 ? majors : minors).append(utc(2026, 3, 3, 13, 30) + s);
        QTest::newRow("local: a minute")
                << QByteArray(Berlin) << utc(2026, 3, 3, 13, 30) << utc(2026, 3, 3, 13, 31)
                << majors << minors << QStringLiteral("hh:mm:ss");
    }
    {
        // 2026-10-20 (a Tuesday) to 2026-11-20 in Berlin, across the month end and the end of
        // summer time on 25 October: local midnights are 22:00 UTC before it, 23:00 after.
        Marks majors{utc(2026, 10, 25, 23), utc(2026, 11, 1, 23), utc(2026, 11, 8, 23),
                     utc(2026, 11, 15, 23)};
        Marks minors;
        // Local midnights of 20 to 25 October. The 25th still begins in summer time and lasts 25
        // hours, so the next midnight, the major of Monday the 26th, is at 23:00 UTC.
        for (int d = 19; d <= 24; ++d)
            minors.append(utc(2026, 10, d, 22));
        // Local midnights of 27 October to 1 November; Monday the 2nd is again a major.
        for (int d = 26; d <= 31; ++d)
            minors.append(utc(2026, 10, d, 23));
        // Local midnights of 3 to 20 November. The UTC days 8 and 15 are left out because they are
        // the local Mondays 9 and 16.
        for (int d = 2; d <= 19; ++d)
            if (d != 8 && d != 15)
                minors.append(utc(2026, 11, d, 23));
        QTest::newRow("local: a month across a month end and summer time's end")
                << QByteArray(Berlin) << utc(2026, 10, 19, 22) << utc(2026, 11, 19, 23) << majors
                << minors << QStringLiteral("MMM d");
    }
    {
        // New Year in Berlin is 23:00 UTC on 31 December.
        Marks majors, minors;
        // y is the UTC year of 31 December, one less than the local year that begins then. Odd
        // values of y therefore belong to the even local years, which are the majors: 2015 stands
        // for New Year 2016.
        for (int y = 2015; y <= 2025; ++y)
            (y % 2 == 1 ? majors : minors).append(utc(y, 12, 31, 23));
        QTest::newRow("local: ten years")
                << QByteArray(Berlin) << utc(2015, 12, 31, 23) << utc(2025, 12, 31, 23) << majors
                << minors << QStringLiteral("yyyy");
    }
    {
        // 10:00 to 11:00 in Kathmandu (UTC+05:45): ten-minute marks on the local clock.
        Marks majors, minors;
        // The majors fall on 04:15, 04:25 and so on in UTC. Marks aligned to UTC would stand at
        // 04:20 and 04:30, so this row fails if the local offset is ignored.
        for (int m = 0; m <= 60; m += 2)
            (m % 10 == 0 ? majors : minors).append(utc(2026, 3, 3, 4, 15) + 60.0 * m);
        QTest::newRow("local: an hour at +05:45")
                << QByteArray(Kathmandu) << utc(2026, 3, 3, 4, 15) << utc(2026, 3, 3, 5, 15)
                << majors << minors << QStringLiteral("hh:mm");
    }
    {
        // Two seconds in quarter seconds: 200 ms marks, 50 ms minors.
        Marks majors, minors;
        // The sum is formed in whole milliseconds and divided once, so the result is the double
        // nearest to the decimal. Adding ms / 1000.0 to the seconds would round twice and might
        // differ in the last bit.
        for (int ms = 0; ms <= 1000; ms += 50)
            (ms % 200 == 0 ? majors : minors).append((utc(2026, 3, 3) * 1000 + ms) / 1000.0);
        QTest::newRow("a second") << QByteArray() << utc(2026, 3, 3) << utc(2026, 3, 3, 0, 0, 1)
                                  << majors << minors << QStringLiteral("hh:mm:ss.zzz");
    }
}

void TestCurvoTicks::dateTicks()
{
    QFETCH(QByteArray, zone);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(Marks, majors);
    QFETCH(Marks, minors);
    QFETCH(QString, format);
    ZoneGuard guard;
    // The zone has to be in force before compute runs, since that is where Qt::LocalTime is turned
    // into marks.
    setZone(zone);
    const Qt::TimeSpec timeSpec = zone.isEmpty() ? Qt::UTC : Qt::LocalTime;
    // The step is chosen from the range alone, without the zone. The same step then goes to
    // compute and to labelFormat, so a row checks marks and label format that belong together.
    const CurvoDateTicks::Step step = CurvoDateTicks::automaticStep(lo, hi);
    const CurvoTicks t = CurvoDateTicks::compute(lo, hi, timeSpec, step);
    COMPARE_MARKS(t.majors, majors);
    COMPARE_MARKS(t.minors, minors);
    QCOMPARE(CurvoDateTicks::labelFormat(step), format);
}

void TestCurvoTicks::dateLabels_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    const double t = utc(2026, 3, 3, 14, 30);
    QTest::newRow("time") << QByteArray() << t << QStringLiteral("hh:mm")
                          << QStringLiteral("14:30");
    QTest::newRow("day") << QByteArray() << t << QStringLiteral("MMM d") << QStringLiteral("Mar 3");
    QTest::newRow("year") << QByteArray() << t << QStringLiteral("yyyy") << QStringLiteral("2026");
    QTest::newRow("own format") << QByteArray() << t << QStringLiteral("yyyy-MM-dd hh:mm:ss")
                                << QStringLiteral("2026-03-03 14:30:00");
    // 0.25 is a binary fraction and is added exactly, so the label must show 250 milliseconds and
    // cannot end up at 249 by rounding.
    QTest::newRow("milliseconds") << QByteArray() << t + 0.25 << QStringLiteral("hh:mm:ss.zzz")
                                  << QStringLiteral("14:30:00.250");
    QTest::newRow("local, winter")
            << QByteArray(Berlin) << t << QStringLiteral("hh:mm") << QStringLiteral("15:30");
    QTest::newRow("local, summer") << QByteArray(Berlin) << utc(2026, 7, 1, 12)
                                   << QStringLiteral("hh:mm") << QStringLiteral("14:00");
    QTest::newRow("NaN") << QByteArray() << NaN << QStringLiteral("yyyy") << QStringLiteral("--");
    QTest::newRow("+inf") << QByteArray() << Inf << QStringLiteral("yyyy") << QStringLiteral("--");
    // One second below the lowest time that can be shown. The row "last second" below tests the
    // other end at the limit itself, which must still give a proper date.
    QTest::newRow("before the year 1") << QByteArray() << CurvoDateTicks::MinSeconds - 1
                                       << QStringLiteral("yyyy") << QStringLiteral("--");
    QTest::newRow("1e300") << QByteArray() << 1e300 << QStringLiteral("yyyy")
                           << QStringLiteral("--");
    QTest::newRow("last second") << QByteArray() << CurvoDateTicks::MaxSeconds
                                 << QStringLiteral("yyyy-MM-dd hh:mm:ss")
                                 << QStringLiteral("9999-12-31 23:59:59");
    // The empty expected text is not compared: dateLabels recognises this row by its name and
    // checks the length and both ends of the label instead.
    QTest::newRow("huge format") << QByteArray() << t << QString(100000, QLatin1Char('M'))
                                 << QString();
}

void TestCurvoTicks::dateLabels()
{
    QFETCH(QByteArray, zone);
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    ZoneGuard guard;
    setZone(zone);
    const QString got =
            CurvoDateTicks::label(value, zone.isEmpty() ? Qt::UTC : Qt::LocalTime, format);
    if (qstrcmp(QTest::currentDataTag(), "huge format") == 0) {
        // The format is cut to 200 M's, fifty "March"s; the text is cut again to the bound.
        QCOMPARE(got.size(), CurvoTickText::MaxLength);
        QVERIFY(got.startsWith(QStringLiteral("MarchMarch")));
        // The last character is an ellipsis, U+2026. It takes up one of the MaxLength places and
        // is not added on top of them.
        QCOMPARE(got.at(got.size() - 1), QChar(0x2026));
        return;
    }
    QCOMPARE(got, text);
}

void TestCurvoTicks::dateBounds_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<CurvoDateTicks::Step>("step");
    QTest::addColumn<bool>("hasMarks");
    using S = CurvoDateTicks::Step;
    // A year holds 31,536,000,000 milliseconds, so compute has to widen the step it was given;
    // otherwise the marks would exhaust memory long before the checks below ran.
    QTest::newRow("a year in milliseconds")
            << utc(2026, 1, 1) << utc(2027, 1, 1) << S{CurvoDateTicks::Millisecond, 1} << true;
    QTest::newRow("all years in days") << CurvoDateTicks::MinSeconds << CurvoDateTicks::MaxSeconds
                                       << S{CurvoDateTicks::Day, 1} << true;
    // An infinite end is cut to the times that can be represented, and the part of the range that
    // remains still gets marks.
    QTest::newRow("to +inf") << 0.0 << Inf << S{CurvoDateTicks::Hour, 1} << true;
    QTest::newRow("-inf to +inf") << -Inf << Inf << S{CurvoDateTicks::Second, 1} << true;
    QTest::newRow("NaN") << NaN << 1.0 << S{CurvoDateTicks::Second, 1} << false;
    // Here nothing representable lies between the ends, so no marks are expected. The range 1e300
    // wide also has both ends outside, but on opposite sides, and covers the whole calendar.
    QTest::newRow("both beyond the year 9999")
            << 1e15 << 1e16 << S{CurvoDateTicks::Year, 1} << false;
    QTest::newRow("1e300 wide") << -1e300 << 1e300 << S{CurvoDateTicks::Minute, 1} << true;
}

void TestCurvoTicks::dateBounds()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(CurvoDateTicks::Step, step);
    QFETCH(bool, hasMarks);
    const CurvoTicks t = CurvoDateTicks::compute(lo, hi, Qt::UTC, step);
    QCOMPARE(!t.majors.isEmpty(), hasMarks);
    QVERIFY2(t.majors.size() <= CurvoDateTicks::MaxMajors,
             qPrintable(QString::number(t.majors.size())));
    // The minors have a bound of their own, twelve for each allowed major, since limiting the
    // majors alone would not limit them.
    QVERIFY(t.minors.size() <= 12 * CurvoDateTicks::MaxMajors);
    // No mark of either kind may lie outside the representable times, even where the range reaches
    // far beyond them.
    for (double v : t.majors + t.minors)
        QVERIFY(CurvoDateTicks::isRepresentable(v));
    QVERIFY(std::is_sorted(t.majors.cbegin(), t.majors.cend()));
}

void TestCurvoTicks::formatter()
{
    const QString fallback = QStringLiteral("4");
    // The braces make an empty function, as when an application has set none; the fallback is
    // returned and nothing is called.
    QCOMPARE(CurvoTickText::callFormatter({}, 4.0, fallback), fallback);
    QCOMPARE(CurvoTickText::callFormatter([](double v) { return QString::number(v * 2); }, 4.0,
                                          fallback),
             QStringLiteral("8"));
    // An exception from the application's function must not get past callFormatter; the fallback
    // text takes the place of the result.
    QCOMPARE(CurvoTickText::callFormatter([](double) -> QString { throw std::runtime_error("no"); },
                                          4.0, fallback),
             fallback);
    // An int is not derived from std::exception, so a handler for that class alone would let this
    // one through.
    QCOMPARE(CurvoTickText::callFormatter([](double) -> QString { throw 42; }, 4.0, fallback),
             fallback);

    const QString huge = CurvoTickText::callFormatter(
            [](double) { return QString(10000000, QLatin1Char('x')); }, 4.0, fallback);
    QCOMPARE(huge.size(), CurvoTickText::MaxLength);
    QCOMPARE(huge.at(huge.size() - 1), QChar(0x2026));

    // A character outside the basic plane that the cut would halve is left out whole.
    QString pairs;
    // Each of these characters takes two QChars, a high and a low surrogate, so the text is twice
    // as long as the bound and has to be cut.
    for (int i = 0; i < CurvoTickText::MaxLength; ++i)
        pairs += QString::fromUcs4(U"\U0001F600");
    const QString cut = CurvoTickText::bounded(pairs);
    // The length may fall one short of the bound. With a bound of 10, say, nine places remain
    // beside the ellipsis; they hold four pairs and a half, and leaving out the half gives 8 + 1 =
    // 9.
    QVERIFY(cut.size() <= CurvoTickText::MaxLength);
    // The position size() - 2 is the character just before the ellipsis. It must be the second
    // half of a pair; a high surrogate there would be a character cut in two.
    QVERIFY(!cut.at(cut.size() - 2).isHighSurrogate());
    QVERIFY(cut.at(cut.size() - 2).isLowSurrogate());
}

// Supplies main, which creates the application object and runs the test slots. The moc output is
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestCurvoTicks)
#include "tst_curvoticks.moc"
