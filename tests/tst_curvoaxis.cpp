/*
 * Pins down three things about a CurvoAxis: its stored settings, the major and minor marks it
 * computes for a range, and the text it gives a tick value. Most checks are table driven: a
 * function ending in _data lists ranges or values with the expected result, and its namesake runs
 * once per row on a new axis. Marks come from setTickMarks, which takes a start and a length, and
 * labels from tickLabel; the chosenTicks rows join both, since step, count, log scale and
 * date-time mode affect marks and text together. The tests share no axis, so they do not depend on
 * each other's order.
 */
#include "curvoaxis.h"
#include "curvoaxis_p.h"
#include "testsupport.h"
#include "tickmarks.h"

#include <QtCore/QDateTime>
#include <QtTest/QtTest>

#include <functional>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

// Checked while compiling: if the class became copyable, the build would stop here before any test
// ran.
static_assert(!std::is_copy_constructible<CurvoAxis>::value, "an axis belongs to its widget");
static_assert(!std::is_copy_assignable<CurvoAxis>::value, "an axis belongs to its widget");

namespace {

using TickMarks::Marks;

using TestSupport::Inf;
using TestSupport::NaN;

// The whole numbers from first to last, leaving out the multiples of skip.
Marks wholeNumbers(int first, int last, int skip)
{
    // The skip must not be 0, because of the remainder below. Negative numbers work too: -5 % 5 is
    // 0, so wholeNumbers(-9, 9, 5) leaves out -5, 0 and 5. If first is above last the list stays
    // empty.
    Marks m;
    for (int i = first; i <= last; ++i) {
        if (i % skip != 0)
            m.append(i);
    }
    return m;
}

using Setup = std::function<void(CurvoAxis &)>;

// Seconds since 1970 as a double, the unit of the date-time rows. Qt::UTC keeps the expected marks
// independent of the time zone of the machine, and two midnights in a row are exactly 86400 apart.
double utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    return double(QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

// Lets a test table store a Setup in a QVariant, which addColumn and QFETCH rely on. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace and ahead of the
// first use as a column.
Q_DECLARE_METATYPE(Setup)

class TestCurvoAxis : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void flagsAndTitle();
    void tickLabelFormat();
    // Qt Test does not run a slot ending in _data as a test of its own. It calls it first to fill
    // the table for the slot with the same name less the suffix, so the two names must change
    // together.
    void tickMarks_data();
    void tickMarks();
    void tickMarksIgnoreFlagsAndFormat();
    void timeLabel_data();
    void timeLabel();
    void timeLabelOfBadValuesReturns();
    void numberLabel_data();
    void numberLabel();
    void numberLabelIgnoresLocale();
    void chosenTicks_data();
    void chosenTicks();
    void formatterLabels();
};

void TestCurvoAxis::defaults()
{
    // The axis is const, so this also proves that the getters below can be called on a const
    // object.
    const CurvoAxis a(QStringLiteral("label"));
    QVERIFY(a.isVisible());
    QVERIFY(!a.areTickLabelsShown());
    QCOMPARE(a.label(), QStringLiteral("label"));
    QCOMPARE(a.tickLabelFormat(), 'g');
    QCOMPARE(a.tickLabelWidth(), 0);
    QCOMPARE(a.tickLabelPrecision(), -1);
    QVERIFY(a.majorTickMarks().isEmpty());
    QVERIFY(a.minorTickMarks().isEmpty());
    QCOMPARE(a.tickStep(), 0.0);
    QCOMPARE(a.tickCount(), 0);
    QVERIFY(!a.areEndTickLabelsShown());
    QVERIFY(!a.hasTickFormatter());
    QVERIFY(!a.hasTickLabelFont());
    QVERIFY(!a.isDateTimeAxis());
    QCOMPARE(a.dateTimeSpec(), Qt::UTC);
    QVERIFY(a.dateTimeFormat().isEmpty());

    // Braces are needed here: with round brackets, CurvoAxis untitled(QString()) would declare a
    // function instead of an object.
    const CurvoAxis untitled{QString()};
    QVERIFY(untitled.label().isEmpty());
}

void TestCurvoAxis::flagsAndTitle()
{
    CurvoAxis a(QStringLiteral("label"));
    a.setLabel(QStringLiteral("newLabel"));
    QCOMPARE(a.label(), QStringLiteral("newLabel"));

    // Axis visibility and tick label visibility are separate flags. Each is switched in both
    // directions while the other is checked to keep its value, so tying one to the other fails
    // here.
    a.setVisible(false);
    QVERIFY(!a.isVisible());
    QVERIFY(!a.areTickLabelsShown());
    a.setTickLabelsShown(true);
    QVERIFY(a.areTickLabelsShown());
    QVERIFY(!a.isVisible());
    a.setVisible(true);
    QVERIFY(a.isVisible());
    QVERIFY(a.areTickLabelsShown());
    a.setTickLabelsShown(false);
    QVERIFY(!a.areTickLabelsShown());
    QVERIFY(a.isVisible());
    QCOMPARE(a.label(), QStringLiteral("newLabel"));
}

void TestCurvoAxis::tickLabelFormat()
{
    CurvoAxis a{QString()};
    a.setTickLabelFormat('e', 3, 2);
    QCOMPARE(a.tickLabelFormat(), 'e');
    QCOMPARE(a.tickLabelWidth(), 3);
    QCOMPARE(a.tickLabelPrecision(), 2);

    // Nothing is validated.
    a.setTickLabelFormat('?', -12, -5);
    // The odd values must come back exactly as given, neither clamped nor replaced by the defaults
    // 'g', 0 and -1.
    QCOMPARE(a.tickLabelFormat(), '?');
    QCOMPARE(a.tickLabelWidth(), -12);
    QCOMPARE(a.tickLabelPrecision(), -5);
    QVERIFY(a.isVisible());
    QVERIFY(a.label().isEmpty());
}

void TestCurvoAxis::tickMarks_data()
{
    // The range is a start and a length, not two ends: the row "4+29" covers 4 to 33.
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("length");
    QTest::addColumn<Marks>("major");
    QTest::addColumn<Marks>("minor");

    // Both ends belong to the range, so 0 and 12 get marks. A minor mark is left out where a major
    // one stands. Majors 4, 40 or 0.4 apart are split into four parts, those 5 or 0.1 apart into
    // five.
    QTest::newRow("0..12") << 0.0 << 12.0 << Marks{0, 4, 8, 12}
                           << Marks{1, 2, 3, 5, 6, 7, 9, 10, 11};
    QTest::newRow("0..120") << 0.0 << 120.0 << Marks{0, 40, 80, 120}
                            << Marks{10, 20, 30, 50, 60, 70, 90, 100, 110};
    // The minor mark 4 lies below the first major mark.
    QTest::newRow("4+29") << 4.0 << 29.0 << Marks{5, 10, 15, 20, 25, 30} << wholeNumbers(4, 33, 5);
    // A power of ten gets the spacing 0.4 x length.
    QTest::newRow("0..100") << 0.0 << 100.0 << Marks{0, 40, 80}
                            << Marks{10, 20, 30, 50, 60, 70, 90, 100};
    // The expected values are written as multiples plus parts of the spacing, so they are rounded
    // as that arithmetic rounds. A decimal literal can be a different double. The last minor mark,
    // 0.8 + 0.2, falls on the end of the range.
    QTest::newRow("0..1") << 0.0 << 1.0 << Marks{0, 0.4, 2 * 0.4}
                          << Marks{0.4 * 1 / 4,           0.4 * 2 / 4,          0.4 * 3 / 4,
                                   0.4 + 0.4 * 1 / 4,     0.4 + 0.4 * 2 / 4,    0.4 + 0.4 * 3 / 4,
                                   2 * 0.4 + 0.4 * 1 / 4, 2 * 0.4 + 0.4 * 2 / 4};
    // Marks are multiples of the spacing and are not counted from the start. The range 1 to 13
    // thus has majors at 4, 8 and 12, with minors 1 to 3 before the first and 13 after the last.
    QTest::newRow("1+12") << 1.0 << 12.0 << Marks{4, 8, 12}
                          << Marks{1, 2, 3, 5, 6, 7, 9, 10, 11, 13};
    QTest::newRow("-10+20") << -10.0 << 20.0 << Marks{-10, -5, 0, 5, 10} << wholeNumbers(-9, 9, 5);
    // Neither end is a multiple of 4, so -5 and 5 appear as minor marks only.
    QTest::newRow("-5+10") << -5.0 << 10.0 << Marks{-4, 0, 4} << Marks{-5, -3, -2, -1, 1, 2, 3, 5};
    // Below 1 the leading digits 1.5 give the spacing 0.1, not 0.4. The minor marks are
    // major + 0.1 x j / 5, in double precision.
    QTest::newRow("0..0.15") << 0.0 << 0.15 << Marks{0, 0.1}
                             << Marks{0.1 * 1 / 5, 0.1 * 2 / 5,       0.1 * 3 / 5,
                                      0.1 * 4 / 5, 0.1 + 0.1 * 1 / 5, 0.1 + 0.1 * 2 / 5};
    // 0 + 3 x 0.1 is 0.30000000000000004, beyond the end 0.3.
    QTest::newRow("0..0.3") << 0.0 << 0.3 << Marks{0, 0.1, 2 * 0.1}
                            << Marks{0.1 * 1 / 5,           0.1 * 2 / 5,
                                     0.1 * 3 / 5,           0.1 * 4 / 5,
                                     0.1 + 0.1 * 1 / 5,     0.1 + 0.1 * 2 / 5,
                                     0.1 + 0.1 * 3 / 5,     0.1 + 0.1 * 4 / 5,
                                     2 * 0.1 + 0.1 * 1 / 5, 2 * 0.1 + 0.1 * 2 / 5,
                                     2 * 0.1 + 0.1 * 3 / 5, 2 * 0.1 + 0.1 * 4 / 5};

    // No range, no marks.
    QTest::newRow("zero length") << 0.0 << 0.0 << Marks() << Marks();
    QTest::newRow("negative length") << 0.0 << -5.0 << Marks() << Marks();
    QTest::newRow("NaN length") << 0.0 << NaN << Marks() << Marks();
    QTest::newRow("infinite length") << 0.0 << Inf << Marks() << Marks();
    QTest::newRow("-infinite length") << 0.0 << -Inf << Marks() << Marks();
    QTest::newRow("NaN start") << NaN << 10.0 << Marks() << Marks();
    QTest::newRow("infinite start") << Inf << 10.0 << Marks() << Marks();
    QTest::newRow("-infinite start") << -Inf << 10.0 << Marks() << Marks();
    // The spacing underflows to zero: the start is then not a number.
    QTest::newRow("denormal length")
            << 0.0 << std::numeric_limits<double>::denorm_min() << Marks() << Marks();
}

// Every row runs twice, on a new axis and on one that already holds marks, and both must give the
// same lists.
void TestCurvoAxis::tickMarks()
{
    QFETCH(double, x0);
    QFETCH(double, length);
    QFETCH(Marks, major);
    QFETCH(Marks, minor);

    CurvoAxis fresh{QString()};
    fresh.setTickMarks(x0, length);
    COMPARE_MARKS(fresh.majorTickMarks(), major);
    COMPARE_MARKS(fresh.minorTickMarks(), minor);

    // A later call replaces everything an earlier one computed.
    CurvoAxis used{QString()};
    // The range -3 to 4 must yield marks of both kinds, or the second half would prove nothing. In
    // rows that expect empty lists, it shows that a bad range clears the old marks instead of
    // keeping them.
    used.setTickMarks(-3.0, 7.0);
    QVERIFY(!used.majorTickMarks().isEmpty());
    QVERIFY(!used.minorTickMarks().isEmpty());
    used.setTickMarks(x0, length);
    COMPARE_MARKS(used.majorTickMarks(), major);
    COMPARE_MARKS(used.minorTickMarks(), minor);
}

void TestCurvoAxis::tickMarksIgnoreFlagsAndFormat()
{
    CurvoAxis a(QStringLiteral("title"));
    // The marks are computed first and the settings changed afterwards, so a setter that cleared
    // or recomputed them wrongly would show up below.
    a.setTickMarks(0.0, 12.0);
    a.setVisible(false);
    a.setTickLabelsShown(true);
    a.setTickLabelFormat('t', 5, 3);
    a.setLabel(QStringLiteral("other"));
    // The extra round brackets keep the commas of the list from being read as separators between
    // macro arguments.
    COMPARE_MARKS(a.majorTickMarks(), (Marks{0, 4, 8, 12}));
    COMPARE_MARKS(a.minorTickMarks(), (Marks{1, 2, 3, 5, 6, 7, 9, 10, 11}));
}

void TestCurvoAxis::timeLabel_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // With format 't' a value counts hours: the whole part, taken modulo 24, is the hour, and the
    // fraction times 60 the minutes. Here 13 and 0.5 x 60 = 30.
    QTest::newRow("13.5") << 13.5 << QStringLiteral("13:30");
    // Negative values count back from midnight: -1.25 + 24 = 22.75, which is 22:45.
    QTest::newRow("-1.25") << -1.25 << QStringLiteral("22:45");
    QTest::newRow("-0.5") << -0.5 << QStringLiteral("23:30");
    QTest::newRow("0") << 0.0 << QStringLiteral("00:00");
    // A full day wraps to 00:00 and is not written as 24:00.
    QTest::newRow("24") << 24.0 << QStringLiteral("00:00");
    QTest::newRow("-24") << -24.0 << QStringLiteral("00:00");
    QTest::newRow("49.5") << 49.5 << QStringLiteral("01:30");
    QTest::newRow("-48.25") << -48.25 << QStringLiteral("23:45");
    // Minutes are truncated, never rounded: 6.1 has 5.99999... minutes past six.
    QTest::newRow("7.999") << 7.999 << QStringLiteral("07:59");
    QTest::newRow("6.1") << 6.1 << QStringLiteral("06:05");
    // 0.999 x 60 is 59.94. Rounding it up would carry into the hour and on into the next day.
    QTest::newRow("23.999") << 23.999 << QStringLiteral("23:59");
    QTest::newRow("9.25") << 9.25 << QStringLiteral("09:15");
    // Whole days are taken off exactly: 1e12 = 41666666666 x 24 + 16.
    QTest::newRow("1e12") << 1e12 << QStringLiteral("16:00");
    QTest::newRow("1e12+1.5") << 1e12 + 1.5 << QStringLiteral("17:30");
    // The remainder of -1e12 - 0.25 is -16.25, and adding 24 gives 7.75, or 07:45.
    QTest::newRow("-1e12-0.25") << -1e12 - 0.25 << QStringLiteral("07:45");
    QTest::newRow("1e15+0.75") << 1e15 + 0.75 << QStringLiteral("16:45");
    // 2^53 = 8 (mod 24), so 2^53 - 2 is 6 o'clock and its negation 18 o'clock.
    QTest::newRow("2^53-2") << 9007199254740990.0 << QStringLiteral("06:00");
    QTest::newRow("-(2^53-2)") << -9007199254740990.0 << QStringLiteral("18:00");
    // Values without a time of day.
    QTest::newRow("NaN") << NaN << QStringLiteral("--:--");
    QTest::newRow("inf") << Inf << QStringLiteral("--:--");
    QTest::newRow("-inf") << -Inf << QStringLiteral("--:--");
    // From 2^53 on, neighbouring doubles are 2 apart, so a value no longer tells one hour from the
    // next. The row 2^53 - 2 above still has a time; from this one on, in both directions, the
    // label is dashes.
    QTest::newRow("2^53") << 9007199254740992.0 << QStringLiteral("--:--");
    QTest::newRow("-2^53") << -9007199254740992.0 << QStringLiteral("--:--");
    QTest::newRow("2^58") << 288230376151711744.0 << QStringLiteral("--:--");
    QTest::newRow("-1e300") << -1e300 << QStringLiteral("--:--");
}

void TestCurvoAxis::timeLabel()
{
    QFETCH(double, value);
    QFETCH(QString, expected);

    CurvoAxis a{QString()};
    a.setTickLabelFormat('t', 0, -1);
    QCOMPARE(a.tickLabel(value), expected);
    // Field width and precision play no part in times of day.
    a.setTickLabelFormat('t', 12, 4);
    QCOMPARE(a.tickLabel(value), expected);
    // Widths 12 and -9 both exceed the five characters of a time, so padding on either side would
    // change the text.
    a.setTickLabelFormat('t', -9, 0);
    QCOMPARE(a.tickLabel(value), expected);
}

void TestCurvoAxis::timeLabelOfBadValuesReturns()
{
    // Stepping by 24 one day at a time would take hours for 1e12 and never end for 2^58.
    CurvoAxis a{QString()};
    a.setTickLabelFormat('t', 0, -1);
    QElapsedTimer timer;
    timer.start();
    // Only some text is demanded here, as the point is that each call returns quickly.
    for (double v : {NaN, Inf, -Inf, 1e12, -1e12, 288230376151711744.0, -1e300, 1e300,
                     std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()})
        QVERIFY(!a.tickLabel(v).isEmpty());
    // The clock is read after the loop, so this catches slow calls; one that did not return would
    // never reach this line. The limit is one second for all ten values together, and a failure
    // prints the milliseconds used.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
}

void TestCurvoAxis::numberLabel_data()
{
    QTest::addColumn<char>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("precision");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("g 40") << 'g' << 0 << -1 << 40.0 << QStringLiteral("40");
    QTest::newRow("g 0.5") << 'g' << 0 << -1 << 0.5 << QStringLiteral("0.5");
    QTest::newRow("g -2.25") << 'g' << 0 << -1 << -2.25 << QStringLiteral("-2.25");
    // Precision -1 means six significant digits, so the seven digits of 1234567 switch 'g' to the
    // exponent form.
    QTest::newRow("g six digits") << 'g' << 0 << -1 << 1234567.0 << QStringLiteral("1.23457e+06");
    QTest::newRow("g precision 3") << 'g' << 0 << 3 << 2.0 / 3.0 << QStringLiteral("0.667");
    // A positive width pads on the left, a negative one on the right. It is a minimum: the rows
    // with width 1 and 3 show that longer text is not cut.
    QTest::newRow("g width 6") << 'g' << 6 << -1 << 40.0 << QStringLiteral("    40");
    QTest::newRow("g width -6") << 'g' << -6 << -1 << 40.0 << QStringLiteral("40    ");
    QTest::newRow("g width below length") << 'g' << 1 << -1 << 0.5 << QStringLiteral("0.5");
    QTest::newRow("e width 10 precision 2")
            << 'e' << 10 << 2 << 1234.5 << QStringLiteral("  1.23e+03");
    QTest::newRow("e width -10 precision 2")
            << 'e' << -10 << 2 << 1234.5 << QStringLiteral("1.23e+03  ");
    QTest::newRow("e width 3 precision 2") << 'e' << 3 << 2 << 1234.5 << QStringLiteral("1.23e+03");
    // For 'e', 'E' and 'f' the precision counts digits after the point, so 9.765625 becomes 9.766.
    // For 'g' it counts significant digits, as in 0.667 above.
    QTest::newRow("E precision 3") << 'E' << 0 << 3 << 0.0009765625 << QStringLiteral("9.766E-04");
    QTest::newRow("f width 8 precision 2")
            << 'f' << 8 << 2 << -3.14159 << QStringLiteral("   -3.14");
    QTest::newRow("f width -8 precision 2") << 'f' << -8 << 2 << 2.5 << QStringLiteral("2.50    ");
    QTest::newRow("f no grouping") << 'f' << 0 << 1 << 1234567.5 << QStringLiteral("1234567.5");
    QTest::newRow("G 1e-10") << 'G' << 0 << -1 << 1e-10 << QStringLiteral("1E-10");
    // The hour format is lower case only; everything else goes to QString::arg(double).
    QTest::newRow("T is not a time")
            << 'T' << 0 << -1 << 13.5
            << QStringLiteral("%1").arg(13.5, 0, 'T', -1, QLatin1Char(' '));
    // Outside the hour format, values that are not finite are spelled out instead of shown as
    // dashes.
    QTest::newRow("g NaN") << 'g' << 0 << -1 << NaN << QStringLiteral("nan");
    QTest::newRow("g inf") << 'g' << 0 << -1 << Inf << QStringLiteral("inf");
    QTest::newRow("g -inf") << 'g' << 0 << -1 << -Inf << QStringLiteral("-inf");
}

void TestCurvoAxis::numberLabel()
{
    QFETCH(char, format);
    QFETCH(int, width);
    QFETCH(int, precision);
    QFETCH(double, value);
    QFETCH(QString, expected);

    CurvoAxis a{QString()};
    a.setTickLabelFormat(format, width, precision);
    QCOMPARE(a.tickLabel(value), expected);
}

void TestCurvoAxis::numberLabelIgnoresLocale()
{
    // A locale with a decimal comma and '.' as group separator changes nothing.
    const QLocale previous;
    // The default locale belongs to the whole process, so it must be put back before this function
    // ends.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CurvoAxis a{QString()};
    a.setTickLabelFormat('f', 0, 2);
    const QString text = a.tickLabel(1234567.25);
    a.setTickLabelFormat('g', 0, -1);
    const QString half = a.tickLabel(0.5);
    // The locale is restored before the comparisons because a failing QCOMPARE returns at once,
    // which would leave the German locale to later tests. That is why both labels are stored
    // first.
    QLocale::setDefault(previous);
    QCOMPARE(text, QStringLiteral("1234567.25"));
    QCOMPARE(half, QStringLiteral("0.5"));
}

// Tick settings replace the automatic choice for the range of the last setTickMarks, at
// once and in either order of the calls.
void TestCurvoAxis::chosenTicks_data()
{
    // The table holds a function rather than plain values, so one test body can drive any mix of
    // setters. setupFirst tells whether it runs before or after setTickMarks.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("length");
    QTest::addColumn<Marks>("majors");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("setupFirst");

    const QStringList automatic{QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("8")};
    const QStringList evens{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("4"),
                            QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("10")};
    const Marks evenMarks{0, 2, 4, 6, 8, 10};
    QTest::newRow("automatic") << Setup([](CurvoAxis &) {}) << 0.0 << 10.0 << Marks{0, 4, 8}
                               << automatic << true;
    QTest::newRow("step 2") << Setup([](CurvoAxis &a) { a.setTickStep(2.0); }) << 0.0 << 10.0
                            << evenMarks << evens << true;
    // No setTickMarks follows the setter in this row, so the setter itself must recompute the
    // marks from the remembered range.
    QTest::newRow("step 2, set after the range") << Setup([](CurvoAxis &a) { a.setTickStep(2.0); })
                                                 << 0.0 << 10.0 << evenMarks << evens << false;
    // Six marks over 0 to 10 lead to the step 10 / 5 = 2, the same marks as in the step rows.
    QTest::newRow("count 6") << Setup([](CurvoAxis &a) { a.setTickCount(6); }) << 0.0 << 10.0
                             << evenMarks << evens << true;
    // The step 2 gives six marks although a count of three was asked for, so the count is ignored
    // while a step is set.
    QTest::newRow("step wins over count") << Setup([](CurvoAxis &a) {
        a.setTickCount(3);
        a.setTickStep(2.0);
    }) << 0.0 << 10.0 << evenMarks << evens
                                          << true;
    // A step of 0 means none chosen, which is also the default, and brings back the automatic
    // spacing 4.
    QTest::newRow("step reset") << Setup([](CurvoAxis &a) {
        a.setTickStep(2.0);
        a.setTickStep(0.0);
    }) << 0.0 << 10.0 << Marks{0, 4, 8}
                                << automatic << false;
    QTest::newRow("step NaN is automatic") << Setup([](CurvoAxis &a) { a.setTickStep(qQNaN()); })
                                           << 0.0 << 10.0 << Marks{0, 4, 8} << automatic << true;
    // The range ends at 1 + 99999 = 100000 and has a major mark at each power of ten. Labels are
    // plain up to 1000 and use superscript digits from the fourth power on.
    QTest::newRow("log") << Setup([](CurvoAxis &a) { CurvoAxisInternal::setLogScale(&a, true); })
                         << 1.0 << 99999.0 << Marks{1, 10, 100, 1000, 10000, 100000}
                         << QStringList{QStringLiteral("1"),        QStringLiteral("10"),
                                        QStringLiteral("100"),      QStringLiteral("1000"),
                                        QStringLiteral("10\u2074"), QStringLiteral("10\u2075")}
                         << false;
    // Six powers of ten are too many for a count of three, so every second one is kept: 1, 100 and
    // 10000. The next, 1000000, is beyond the end.
    QTest::newRow("log, three majors")
            << Setup([](CurvoAxis &a) {
                   a.setTickCount(3);
                   CurvoAxisInternal::setLogScale(&a, true);
               })
            << 1.0 << 99999.0 << Marks{1, 100, 10000}
            << QStringList{QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("10\u2074")}
            << true;
    // A format set by the caller replaces the power-of-ten labels, so 100 reads 1e+02.
    QTest::newRow("log, own format") << Setup([](CurvoAxis &a) {
        a.setTickLabelFormat('e', 0, 0);
        CurvoAxisInternal::setLogScale(&a, true);
    }) << 1.0 << 99.0 << Marks{1, 10, 100}
                                     << QStringList{QStringLiteral("1e+00"),
                                                    QStringLiteral("1e+01"),
                                                    QStringLiteral("1e+02")}
                                     << true;
    // A range of 86400 seconds gets marks six hours apart, both midnights included. The labels
    // show only the time, so the first and the last read the same.
    QTest::newRow("date-time, a day")
            << Setup([](CurvoAxis &a) { a.setDateTimeAxis(true); }) << utc(2026, 3, 3) << 86400.0
            << Marks{utc(2026, 3, 3), utc(2026, 3, 3, 6), utc(2026, 3, 3, 12), utc(2026, 3, 3, 18),
                     utc(2026, 3, 4)}
            << QStringList{QStringLiteral("00:00"), QStringLiteral("06:00"),
                           QStringLiteral("12:00"), QStringLiteral("18:00"),
                           QStringLiteral("00:00")}
            << false;
    QTest::newRow("date-time, own format and 12 h step") << Setup([](CurvoAxis &a) {
        a.setDateTimeAxis(true);
        a.setTickStep(43200.0);
        a.setDateTimeFormat(QStringLiteral("MMM d hh"));
    }) << utc(2026, 3, 3) << 86400.0 << Marks{utc(2026, 3, 3), utc(2026, 3, 3, 12), utc(2026, 3, 4)}
                                                         << QStringList{QStringLiteral("Mar 3 00"),
                                                                        QStringLiteral("Mar 3 12"),
                                                                        QStringLiteral("Mar 4 00")}
                                                         << true;
    // 2026-03-02 is a Monday; three marks at most in a week leaves the weekly step.
    QTest::newRow("date-time, three majors a week")
            << Setup([](CurvoAxis &a) {
                   // Daily marks would be eight for this range, weekly ones are two. With marks
                   // this far apart the labels show the date in place of the time.
                   a.setTickCount(3);
                   a.setDateTimeAxis(true);
               })
            << utc(2026, 3, 2) << 7 * 86400.0 << Marks{utc(2026, 3, 2), utc(2026, 3, 9)}
            << QStringList{QStringLiteral("Mar 2"), QStringLiteral("Mar 9")} << true;
    // Switching the mode off must restore both the numeric spacing and the numeric labels.
    QTest::newRow("date-time off again") << Setup([](CurvoAxis &a) {
        a.setDateTimeAxis(true);
        a.setDateTimeAxis(false);
    }) << 0.0 << 10.0 << Marks{0, 4, 8} << automatic
                                         << false;
}

void TestCurvoAxis::chosenTicks()
{
    QFETCH(Setup, setup);
    QFETCH(double, x0);
    QFETCH(double, length);
    QFETCH(Marks, majors);
    QFETCH(QStringList, labels);
    QFETCH(bool, setupFirst);
    CurvoAxis a;
    // The setup runs exactly once, on one side of setTickMarks or the other.
    if (setupFirst)
        setup(a);
    a.setTickMarks(x0, length);
    if (!setupFirst)
        setup(a);
    COMPARE_MARKS(a.majorTickMarks(), majors);
    QStringList texts;
    // Labels are requested for the marks the axis really computed, and after they exist. The text
    // can depend on the range: midnight reads 00:00 in the one-day row but Mar 2 in the one-week
    // row.
    for (double v : a.majorTickMarks())
        texts.append(a.tickLabel(v));
    QCOMPARE(texts, labels);
}

void TestCurvoAxis::formatterLabels()
{
    CurvoAxis a;
    a.setTickFormatter([](double v) { return QStringLiteral("%1 m").arg(v); });
    QVERIFY(a.hasTickFormatter());
    QCOMPARE(a.tickLabel(40.0), QStringLiteral("40 m"));
    // A formatter that throws leaves the axis's own text.
    a.setTickFormatter([](double v) -> QString {
        if (v > 1.0)
            throw std::out_of_range("too deep");
        return QStringLiteral("shallow");
    });
    QCOMPARE(a.tickLabel(0.5), QStringLiteral("shallow"));
    QCOMPARE(a.tickLabel(40.0), QStringLiteral("40"));
    // An empty function removes the formatter. The value 0.5 is asked for again because its text
    // visibly changes from "shallow" back to the number.
    a.setTickFormatter({});
    QVERIFY(!a.hasTickFormatter());
    QCOMPARE(a.tickLabel(0.5), QStringLiteral("0.5"));

    const QFont f(QStringLiteral("DejaVu Sans"), 13);
    a.setTickLabelFont(f);
    QVERIFY(a.hasTickLabelFont());
    QCOMPARE(a.tickLabelFont(), f);
    a.resetTickLabelFont();
    QVERIFY(!a.hasTickLabelFont());
}

// Supplies main and creates the application object before the tests run, which the QFont above
// needs. The moc file is included below because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestCurvoAxis)
#include "tst_curvoaxis.moc"
