/*
 * Exercises CurvoWidget through its public interface, mostly on widgets that are never shown and
 * are drawn into an image when a plot area is needed. Tick marks are checked against a
 * free-standing CurvoAxis given the same range, so these tests establish which range reaches which
 * axis, not where the marks belong. Table rows carry plain values or a WidgetAction that
 * configures the widget before the checks. Object ownership is tested partly by reading objects
 * after they leave the list and partly by relying on a sanitizer run to notice leaks and double
 * deletes. The repaint tests alone need a visible top-level widget, because they count the paint
 * events that arrive from the event loop.
 */
#include "curvowidget.h"

#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvopoint.h"
#include "curvowidget_p.h"
#include "testsupport.h"

#include <QtGui/QImage>
#include <QtTest/QtTest>

#include <cfloat>
#include <climits>
#include <cstring>
#include <functional>
#include <limits>

// axisLookup() depends on these numbers: it casts -1 and 4 as the nearest values outside the range
// 0 to 3.
static_assert(CurvoWidget::LeftAxis == 0 && CurvoWidget::BottomAxis == 1
                      && CurvoWidget::RightAxis == 2 && CurvoWidget::TopAxis == 3,
              "the axes are numbered as documented");

namespace {

using Marks = QList<double>;

using TestSupport::Inf;
using TestSupport::NaN;
// From here on neighbouring doubles lie 2 apart, so adding 1.0 gives a tie that rounds back to the
// same value. badLimits_data() uses this to get a range that widening cannot open.
constexpr double TwoTo53 = 9007199254740992.0;

// The tick marks an axis computes for a range, as the reference for the widget's axes.
struct Ticks
{
    Marks major, minor;
    // The lists are compared element by element with exact equality, so both sides must have been
    // computed from identical doubles, and a NaN mark would never match.
    bool operator==(const Ticks &o) const { return major == o.major && minor == o.minor; }
    bool isEmpty() const { return major.isEmpty() && minor.isEmpty(); }
};

// Lets an axis that belongs to no widget compute the marks for the range starting at x0 and
// extending by length. The second argument is an extent, not an end: limits of -10 to 10 are
// passed as (-10, 20).
Ticks ticksFor(double x0, double length)
{
    CurvoAxis a{QString()};
    a.setTickMarks(x0, length);
    return {a.majorTickMarks(), a.minorTickMarks()};
}

// Reads the marks through the const overload of axis(). The pointer is not checked, so the
// argument must be one of the four valid axes.
Ticks ticksOf(const CurvoWidget &w, CurvoWidget::Axis which)
{
    const CurvoAxis *a = w.axis(which);
    return {a->majorTickMarks(), a->minorTickMarks()};
}

// Compares representations instead of values: 0.0 and -0.0 differ here, and a NaN equals a NaN
// with the same bits.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in and reports
// that place. The arguments are evaluated once, into locals, and 17 significant digits are enough
// to tell any two different doubles apart in the message.
#define COMPARE_BITS(actual, expected)                                                             \
    do {                                                                                           \
        const double a_ = (actual), e_ = (expected);                                               \
        QVERIFY2(sameBits(a_, e_),                                                                 \
                 qPrintable(QStringLiteral("got %1, expected %2")                                  \
                                    .arg(a_, 0, 'g', 17)                                           \
                                    .arg(e_, 0, 'g', 17)));                                        \
    } while (false)

// Returns a heap object with one labelled point, so that tests can read the label later to see
// that the object still lives. The caller owns it until a widget with auto-deletion on takes it;
// otherwise the test must delete it.
CurvoObject *newObject(const QColor &c)
{
    CurvoObject *o = new CurvoObject(c, CurvoObject::Points, 2.0, CurvoObject::Circle);
    o->addPoint(0.5, 0.5, QStringLiteral("label"), 0.0);
    return o;
}

// Renders the widget once, which computes its plot area like a resize would.
void renderOnce(CurvoWidget &w)
{
    // The image takes its size from the widget, so callers resize first. Its pixels start
    // uninitialised, which does no harm because callers look only at the widget's state
    // afterwards.
    QImage image(w.size(), QImage::Format_ARGB32);
    w.render(&image);
}

// Counts the paint events sent to the object it is installed on as an event filter. The count is
// public so that a test can reset it between phases.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Other events, such as the show and resize events of a new window, must not count as
        // repaints.
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on; returning true would swallow it and the widget
        // would never paint.
        return false;
    }
};

} // namespace

using WidgetAction = std::function<void(CurvoWidget &)>;
// Allows a test table column to hold a WidgetAction. The macro specialises a Qt template and
// therefore has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(WidgetAction)

class TestCurvoWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void coloursAndFlags();
    void axisLookup();

    void limits_data();
    void limits();
    void secondaryLimits_data();
    void secondaryLimits();
    void secondaryLimitsMoveRightAndTopTicks();
    void badLimits_data();
    void badLimits();

    void paddings_data();
    void paddings();
    void plotArea_data();
    void plotArea();
    void paddingsTakeEffectAtNextPaint();
    void mapping_data();
    void mapping();
    void mappingBeforeFirstResize_data();
    void mappingBeforeFirstResize();
    void mappingOfNonFiniteData_data();
    void mappingOfNonFiniteData();

    void addPlotObject();
    void addPlotObjects();
    void replacePlotObject();
    void replacePlotObjectGuards_data();
    void replacePlotObjectGuards();
    void removeAllPlotObjects();
    void withoutAutoDeletion();
    void autoDeletionCountsWhenObjectsLeave();
    void destructorDeletesOwnedObjects();
    void resetPlot();

    void metaObject();
    void properties();
    void repaints_data();
    void repaints();
};

// Pins the state of a fresh widget that has had no resize or paint. Other tests build on these
// numbers, above all the paddings of 40, 40, 20 and 20 and the data range of 0 to 1 in both
// directions.
void TestCurvoWidget::defaults()
{
    CurvoWidget w(nullptr);
    QVERIFY(w.plotObjects().isEmpty());
    QCOMPARE(w.dataRect(), QRectF(0, 0, 1, 1));
    // A null rectangle is how the widget reports that no secondary limits are set.
    QVERIFY(w.secondaryDataRect().isNull());
    QCOMPARE(w.backgroundColor(), QColor(Qt::black));
    QCOMPARE(w.foregroundColor(), QColor(Qt::white));
    QCOMPARE(w.gridColor(), QColor(0xa0, 0xa0, 0xa4));
    QVERIFY(!w.isGridShown());
    QVERIFY(w.isObjectToolTipShown());
    QVERIFY(!w.antialiasing());
    QCOMPARE(w.leftPadding(), 40);
    QCOMPARE(w.bottomPadding(), 40);
    QCOMPARE(w.rightPadding(), 20);
    QCOMPARE(w.topPadding(), 20);
    QCOMPARE(w.minimumSizeHint(), QSize(150, 150));
    QCOMPARE(w.frameShape(), QFrame::NoFrame);
    // This attribute promises Qt that the widget paints all of its pixels itself, so Qt erases
    // nothing beneath it. Painting therefore has to fill the whole background.
    QVERIFY(w.testAttribute(Qt::WA_OpaquePaintEvent));
    QVERIFY(w.testAttribute(Qt::WA_NoSystemBackground));
    // The plot area is empty until the first resize or paint is processed;
    // mappingBeforeFirstResize() shows what this means for coordinates.
    QCOMPARE(w.pixRect().width(), 0);
    QCOMPARE(w.pixRect().height(), 0);
    QCOMPARE(w.pixRect().topLeft(), QPoint(0, 0));

    for (CurvoWidget::Axis a : {CurvoWidget::LeftAxis, CurvoWidget::BottomAxis,
                                CurvoWidget::RightAxis, CurvoWidget::TopAxis}) {
        QVERIFY(w.axis(a));
        QVERIFY(w.axis(a)->isVisible());
        QVERIFY(w.axis(a)->label().isEmpty());
        QCOMPARE(w.axis(a)->tickLabelFormat(), 'g');
        QVERIFY(ticksOf(w, a) == ticksFor(0.0, 1.0));
    }
    // Without this check the comparisons in the loop would also pass if both sides had no marks.
    QVERIFY(!ticksFor(0.0, 1.0).isEmpty());
    QVERIFY(w.axis(CurvoWidget::LeftAxis)->areTickLabelsShown());
    QVERIFY(w.axis(CurvoWidget::BottomAxis)->areTickLabelsShown());
    QVERIFY(!w.axis(CurvoWidget::RightAxis)->areTickLabelsShown());
    QVERIFY(!w.axis(CurvoWidget::TopAxis)->areTickLabelsShown());

    // The size hint follows the widget.
    w.resize(321, 123);
    QCOMPARE(w.sizeHint(), QSize(321, 123));
    w.resize(77, 88);
    QCOMPARE(w.sizeHint(), QSize(77, 88));
    QCOMPARE(w.minimumSizeHint(), QSize(150, 150));
}

// Moves each flag away from its default and back again, since a setter that did nothing would pass
// a check against the default value alone.
void TestCurvoWidget::coloursAndFlags()
{
    CurvoWidget w(nullptr);
    w.setBackgroundColor(Qt::blue);
    w.setForegroundColor(Qt::yellow);
    w.setGridColor(Qt::red);
    QCOMPARE(w.backgroundColor(), QColor(Qt::blue));
    QCOMPARE(w.foregroundColor(), QColor(Qt::yellow));
    QCOMPARE(w.gridColor(), QColor(Qt::red));

    w.setShowGrid(true);
    QVERIFY(w.isGridShown());
    w.setObjectToolTipShown(false);
    QVERIFY(!w.isObjectToolTipShown());
    w.setAntialiasing(true);
    QVERIFY(w.antialiasing());
    // Each flag has its own field.
    QVERIFY(w.isGridShown());
    QVERIFY(!w.isObjectToolTipShown());

    w.setShowGrid(false);
    QVERIFY(!w.isGridShown());
    w.setObjectToolTipShown(true);
    QVERIFY(w.isObjectToolTipShown());
    w.setAntialiasing(false);
    QVERIFY(!w.antialiasing());
    // The colours are read again after the flags have changed both ways, to show that the flag
    // setters leave them untouched.
    QCOMPARE(w.backgroundColor(), QColor(Qt::blue));
    QCOMPARE(w.foregroundColor(), QColor(Qt::yellow));
    QCOMPARE(w.gridColor(), QColor(Qt::red));
}

// The four axes must be distinct objects, and repeated lookups, const or not, must return the same
// pointer. Other tests configure an axis through one call and read it through another, which works
// only because of this.
void TestCurvoWidget::axisLookup()
{
    CurvoWidget w(nullptr);
    const CurvoWidget &cw = w;
    QList<CurvoAxis *> seen;
    for (CurvoWidget::Axis a : {CurvoWidget::LeftAxis, CurvoWidget::BottomAxis,
                                CurvoWidget::RightAxis, CurvoWidget::TopAxis}) {
        CurvoAxis *axis = w.axis(a);
        QVERIFY(axis);
        QVERIFY(!seen.contains(axis));
        QCOMPARE(cw.axis(a), axis);
        QCOMPARE(w.axis(a), axis);
        seen.append(axis);
    }
    // Values next to the valid range and at both ends of int must give null instead of an index
    // outside the axes.
    for (int bad : {-1, 4, 7, INT_MAX, INT_MIN}) {
        QVERIFY(!w.axis(CurvoWidget::Axis(bad)));
        QVERIFY(!cw.axis(CurvoWidget::Axis(bad)));
    }
}

// Shared by the primary and secondary tests, so both kinds of limits must be normalised alike. The
// smaller value becomes the start, and equal values are widened to an extent of 1: y limits 5 and
// -5 give a start of -5 and a height of 10, while 5 and 5 give a start of 5 and a height of 1.
static void limitsTable()
{
    for (const char *column : {"x1", "x2", "y1", "y2"})
        QTest::addColumn<double>(column);
    QTest::addColumn<QRectF>("expected");

    QTest::newRow("ordered") << 0.0 << 10.0 << 0.0 << 5.0 << QRectF(0, 0, 10, 5);
    QTest::newRow("x reversed") << 10.0 << 0.0 << 0.0 << 5.0 << QRectF(0, 0, 10, 5);
    QTest::newRow("y reversed") << 0.0 << 10.0 << 5.0 << -5.0 << QRectF(0, -5, 10, 10);
    QTest::newRow("y equal") << 10.0 << 0.0 << 5.0 << 5.0 << QRectF(0, 5, 10, 1);
    QTest::newRow("x equal") << 2.5 << 2.5 << 1.0 << 3.0 << QRectF(2.5, 1, 1, 2);
    QTest::newRow("both equal") << 2.0 << 2.0 << -3.0 << -3.0 << QRectF(2, -3, 1, 1);
    QTest::newRow("both reversed") << 5.0 << -5.0 << 20.0 << -80.0 << QRectF(-5, -80, 10, 100);
    QTest::newRow("small") << 0.001 << 0.002 << -1e-6 << 1e-6 << QRectF(0.001, -1e-6, 0.001, 2e-6);
}

void TestCurvoWidget::limits_data()
{
    limitsTable();
}

// Checks the stored rectangle first and then that its two ranges reach the axes: y with its height
// goes to left and right, x with its width to bottom and top.
void TestCurvoWidget::limits()
{
    QFETCH(double, x1);
    QFETCH(double, x2);
    QFETCH(double, y1);
    QFETCH(double, y2);
    QFETCH(QRectF, expected);

    CurvoWidget w(nullptr);
    w.setLimits(x1, x2, y1, y2);
    QCOMPARE(w.dataRect(), expected);
    QVERIFY(w.secondaryDataRect().isNull());
    // The reference marks come from the widget's own rectangle, not from the expected one. Marks
    // are compared exactly, and a computed difference such as 0.002 - 0.001 need not be the same
    // double as the literal 0.001.
    const QRectF r = w.dataRect();
    QVERIFY(r.width() > 0 && r.height() > 0);
    // Without secondary limits all four axes follow the primary range.
    QVERIFY(ticksOf(w, CurvoWidget::LeftAxis) == ticksFor(r.y(), r.height()));
    QVERIFY(ticksOf(w, CurvoWidget::RightAxis) == ticksFor(r.y(), r.height()));
    QVERIFY(ticksOf(w, CurvoWidget::BottomAxis) == ticksFor(r.x(), r.width()));
    QVERIFY(ticksOf(w, CurvoWidget::TopAxis) == ticksFor(r.x(), r.width()));
    // Equal lists could both be empty, so marks must be present as well. This holds for the rows
    // with equal limits only because those ranges are widened.
    QVERIFY(!ticksOf(w, CurvoWidget::LeftAxis).major.isEmpty());
    QVERIFY(!ticksOf(w, CurvoWidget::BottomAxis).major.isEmpty());
}

void TestCurvoWidget::secondaryLimits_data()
{
    limitsTable();
}

void TestCurvoWidget::secondaryLimits()
{
    QFETCH(double, x1);
    QFETCH(double, x2);
    QFETCH(double, y1);
    QFETCH(double, y2);
    QFETCH(QRectF, expected);

    CurvoWidget w(nullptr);
    // The primary range is 400 wide and 2 high, unlike any row of the table, so a mix-up between
    // primary and secondary limits would show in the rectangles checked below.
    w.setLimits(-100.0, 300.0, 7.0, 9.0);
    w.setSecondaryLimits(x1, x2, y1, y2);
    QCOMPARE(w.secondaryDataRect(), expected);
    QCOMPARE(w.dataRect(), QRectF(-100, 7, 400, 2));
    const QRectF s = w.secondaryDataRect();
    QVERIFY(ticksOf(w, CurvoWidget::RightAxis) == ticksFor(s.y(), s.height()));
    QVERIFY(ticksOf(w, CurvoWidget::TopAxis) == ticksFor(s.x(), s.width()));
    QVERIFY(ticksOf(w, CurvoWidget::LeftAxis) == ticksFor(7.0, 2.0));
    QVERIFY(ticksOf(w, CurvoWidget::BottomAxis) == ticksFor(-100.0, 400.0));
}

// Follows one widget through setting secondary limits, changing the primary ones and clearing the
// secondary ones, to show which pair of axes listens to which range at each stage.
void TestCurvoWidget::secondaryLimitsMoveRightAndTopTicks()
{
    CurvoWidget w(nullptr);
    // One reversed pair and one equal pair: x becomes -5 with a width of 10, y becomes 2 with a
    // height of 1.
    w.setSecondaryLimits(5.0, -5.0, 2.0, 2.0);
    QCOMPARE(w.secondaryDataRect(), QRectF(-5, 2, 10, 1));
    QCOMPARE(w.dataRect(), QRectF(0, 0, 1, 1));
    const Ticks unit = ticksFor(0.0, 1.0);
    const Ticks secondX = ticksFor(-5.0, 10.0);
    const Ticks secondY = ticksFor(2.0, 1.0);
    // The reference marks must differ from those of the unit range, or the next four checks could
    // not tell a moved axis from one left alone.
    QVERIFY(!(secondX == unit) && !(secondY == unit));
    QVERIFY(ticksOf(w, CurvoWidget::TopAxis) == secondX);
    QVERIFY(ticksOf(w, CurvoWidget::RightAxis) == secondY);
    QVERIFY(ticksOf(w, CurvoWidget::BottomAxis) == unit);
    QVERIFY(ticksOf(w, CurvoWidget::LeftAxis) == unit);

    // New primary limits move the left and bottom axes only.
    w.setLimits(0.0, 100.0, -10.0, 10.0);
    QCOMPARE(w.secondaryDataRect(), QRectF(-5, 2, 10, 1));
    QVERIFY(ticksOf(w, CurvoWidget::BottomAxis) == ticksFor(0.0, 100.0));
    QVERIFY(ticksOf(w, CurvoWidget::LeftAxis) == ticksFor(-10.0, 20.0));
    QVERIFY(ticksOf(w, CurvoWidget::TopAxis) == secondX);
    QVERIFY(ticksOf(w, CurvoWidget::RightAxis) == secondY);

    // Without secondary limits the right and top axes follow the primary range again.
    w.clearSecondaryLimits();
    QVERIFY(w.secondaryDataRect().isNull());
    QCOMPARE(w.dataRect(), QRectF(0, -10, 100, 20));
    QVERIFY(ticksOf(w, CurvoWidget::TopAxis) == ticksFor(0.0, 100.0));
    QVERIFY(ticksOf(w, CurvoWidget::RightAxis) == ticksFor(-10.0, 20.0));
    // Clearing must restore the link and not just copy the range once, so primary limits set
    // afterwards have to reach the top and right axes: 1 to 13 is a length of 12, and 4 to 33 a
    // length of 29.
    w.setLimits(1.0, 13.0, 4.0, 33.0);
    QVERIFY(ticksOf(w, CurvoWidget::TopAxis) == ticksFor(1.0, 12.0));
    QVERIFY(ticksOf(w, CurvoWidget::RightAxis) == ticksFor(4.0, 29.0));

    // Clearing twice is harmless.
    w.clearSecondaryLimits();
    QVERIFY(w.secondaryDataRect().isNull());
    QVERIFY(ticksOf(w, CurvoWidget::TopAxis) == ticksFor(1.0, 12.0));
}

// The last two columns say whether the direction still gets tick marks. The rows spoil x and y
// separately where possible, to show that a bad range in one direction does not cost the other its
// marks.
void TestCurvoWidget::badLimits_data()
{
    for (const char *column : {"x1", "x2", "y1", "y2"})
        QTest::addColumn<double>(column);
    QTest::addColumn<bool>("xMarks");
    QTest::addColumn<bool>("yMarks");

    QTest::newRow("NaN x1") << NaN << 1.0 << 0.0 << 1.0 << false << true;
    QTest::newRow("NaN x2") << 0.0 << NaN << 0.0 << 1.0 << false << true;
    QTest::newRow("NaN y") << 0.0 << 1.0 << NaN << NaN << true << false;
    QTest::newRow("all NaN") << NaN << NaN << NaN << NaN << false << false;
    QTest::newRow("infinite x2") << 0.0 << Inf << 0.0 << 1.0 << false << true;
    QTest::newRow("infinite y1") << 0.0 << 1.0 << -Inf << 1.0 << true << false;
    QTest::newRow("infinite both ways") << -Inf << Inf << Inf << -Inf << false << false;
    QTest::newRow("equal infinities") << Inf << Inf << -Inf << -Inf << false << false;
    // The extents overflow to infinity.
    QTest::newRow("difference overflows") << -1e308 << 1e308 << 1e308 << -1e308 << false << false;
    QTest::newRow("largest doubles") << -DBL_MAX << DBL_MAX << 0.0 << 1.0 << false << true;
    // Widening by 1.0 is below the resolution here: the extent stays zero, and a zero
    // length gives no marks.
    QTest::newRow("2^53 equal") << TwoTo53 << TwoTo53 << 0.0 << 1.0 << false << true;
    QTest::newRow("1e308 equal") << 1e308 << 1e308 << -1e308 << -1e308 << false << false;
    // Large but finite ranges still get marks.
    QTest::newRow("huge finite") << -1e300 << 1e300 << 0.0 << 1e-300 << true << true;
}

// Feeds the same limits to one widget as primary and to another as secondary limits, checks which
// axes end up without marks, and then paints both. A bad range is not refused: it reaches the
// axes, which then have no marks.
void TestCurvoWidget::badLimits()
{
    QFETCH(double, x1);
    QFETCH(double, x2);
    QFETCH(double, y1);
    QFETCH(double, y2);
    QFETCH(bool, xMarks);
    QFETCH(bool, yMarks);

    // Switches on grid, tick labels and titles on all four axes and adds bars, lines and points,
    // so that painting has to push the bad ranges through as many kinds of drawing as possible.
    const auto decorate = [](CurvoWidget &w) {
        w.resize(200, 150);
        w.setShowGrid(true);
        for (CurvoWidget::Axis a : {CurvoWidget::LeftAxis, CurvoWidget::BottomAxis,
                                    CurvoWidget::RightAxis, CurvoWidget::TopAxis}) {
            w.axis(a)->setTickLabelsShown(true);
            w.axis(a)->setLabel(QStringLiteral("title"));
        }
        // The widget deletes this object, as auto-deletion is on by default.
        CurvoObject *o = new CurvoObject(Qt::red, CurvoObject::Bars, 3.0, CurvoObject::Star);
        o->setShowLines(true);
        o->setShowPoints(true);
        // The coordinates reach far beyond ordinary ranges, so mapping them yields positions far
        // outside the widget, or infinite ones.
        for (double v : {-1e300, -1.0, 0.0, 0.5, 1.0, 1e300})
            o->addPoint(v, v, QStringLiteral("point"), 0.0);
        // One point has no finite coordinate at all; painting has to cope with it among ordinary
        // points.
        o->addPoint(NaN, Inf, QStringLiteral("odd"), NaN);
        w.addPlotObject(o);
    };

    CurvoWidget primary(nullptr);
    decorate(primary);
    primary.setLimits(x1, x2, y1, y2);
    const QRectF r = primary.dataRect();
    const Ticks x = ticksOf(primary, CurvoWidget::BottomAxis);
    const Ticks y = ticksOf(primary, CurvoWidget::LeftAxis);
    QCOMPARE(x.isEmpty(), !xMarks);
    QCOMPARE(y.isEmpty(), !yMarks);
    // Only rows that promise marks are compared with a reference, again computed from the
    // rectangle the widget really stored.
    if (xMarks)
        QVERIFY(x == ticksFor(r.x(), r.width()));
    if (yMarks)
        QVERIFY(y == ticksFor(r.y(), r.height()));
    // Primary limits alone are set here, so top and right must follow them even when the range is
    // unusable.
    QVERIFY(ticksOf(primary, CurvoWidget::TopAxis) == x);
    QVERIFY(ticksOf(primary, CurvoWidget::RightAxis) == y);

    CurvoWidget secondary(nullptr);
    decorate(secondary);
    secondary.setAntialiasing(true);
    secondary.setSecondaryLimits(x1, x2, y1, y2);
    // A secondary range without marks must leave top and right empty; they do not fall back to the
    // primary range, whose 0 to 1 would give marks.
    QCOMPARE(ticksOf(secondary, CurvoWidget::TopAxis).isEmpty(), !xMarks);
    QCOMPARE(ticksOf(secondary, CurvoWidget::RightAxis).isEmpty(), !yMarks);
    QVERIFY(ticksOf(secondary, CurvoWidget::BottomAxis) == ticksFor(0.0, 1.0));
    QVERIFY(ticksOf(secondary, CurvoWidget::LeftAxis) == ticksFor(0.0, 1.0));

    // Painting such widgets completes (the sanitizer build checks it does so cleanly).
    for (CurvoWidget *w : {&primary, &secondary}) {
        // The image is cleared to transparent first, so an opaque black corner pixel can only come
        // from the widget painting its background.
        QImage image(w->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        w->render(&image);
        QCOMPARE(image.pixelColor(0, 0), w->backgroundColor());
    }
}

// Rows list the padding as left, right, top, bottom. An automatic padding is 20 pixels if the axis
// is hidden or its tick labels are off, 40 with tick labels, and 60 with tick labels and a title.
// A stored value of 0 or more replaces this whatever the axis shows, and a negative one returns to
// automatic.
void TestCurvoWidget::paddings_data()
{
    QTest::addColumn<WidgetAction>("setup");
    for (const char *column : {"left", "right", "top", "bottom"})
        QTest::addColumn<int>(column);

    using W = CurvoWidget;
    // The lambdas below that use this helper capture it by value, because they run in paddings()
    // after this function has returned.
    const auto axis = [](W &w, W::Axis a) { return w.axis(a); };
    // The conversion to WidgetAction is spelled out because the streamed type must be exactly the
    // one declared for the column; a bare lambda has a type of its own.
    QTest::newRow("defaults") << WidgetAction([](W &) {}) << 40 << 20 << 20 << 40;
    QTest::newRow("left axis hidden")
            << WidgetAction([=](W &w) { axis(w, W::LeftAxis)->setVisible(false); }) << 20 << 20
            << 20 << 40;
    QTest::newRow("left title") << WidgetAction([=](W &w) {
        axis(w, W::LeftAxis)->setLabel(QStringLiteral("y"));
    }) << 60 << 20 << 20 << 40;
    QTest::newRow("left title, axis hidden") << WidgetAction([=](W &w) {
        axis(w, W::LeftAxis)->setLabel(QStringLiteral("y"));
        axis(w, W::LeftAxis)->setVisible(false);
    }) << 20 << 20 << 20 << 40;
    QTest::newRow("left tick labels hidden")
            << WidgetAction([=](W &w) { axis(w, W::LeftAxis)->setTickLabelsShown(false); }) << 20
            << 20 << 20 << 40;
    QTest::newRow("bottom title") << WidgetAction([=](W &w) {
        axis(w, W::BottomAxis)->setLabel(QStringLiteral("x"));
    }) << 40 << 20 << 20 << 60;
    QTest::newRow("bottom axis hidden")
            << WidgetAction([=](W &w) { axis(w, W::BottomAxis)->setVisible(false); }) << 40 << 20
            << 20 << 20;
    // A title does not widen a side whose tick labels are hidden.
    QTest::newRow("right title, tick labels hidden")
            << WidgetAction([=](W &w) { axis(w, W::RightAxis)->setLabel(QStringLiteral("y2")); })
            << 40 << 20 << 20 << 40;
    // The right and top axes start without tick labels, so showing them raises the padding from 20
    // to 40, and the title in the next row adds another 20.
    QTest::newRow("right tick labels")
            << WidgetAction([=](W &w) { axis(w, W::RightAxis)->setTickLabelsShown(true); }) << 40
            << 40 << 20 << 40;
    QTest::newRow("right tick labels and title") << WidgetAction([=](W &w) {
        axis(w, W::RightAxis)->setTickLabelsShown(true);
        axis(w, W::RightAxis)->setLabel(QStringLiteral("y2"));
    }) << 40 << 60 << 20 << 40;
    QTest::newRow("top tick labels and title") << WidgetAction([=](W &w) {
        axis(w, W::TopAxis)->setTickLabelsShown(true);
        axis(w, W::TopAxis)->setLabel(QStringLiteral("x2"));
    }) << 40 << 20 << 60 << 40;
    QTest::newRow("top tick labels and title, axis hidden") << WidgetAction([=](W &w) {
        axis(w, W::TopAxis)->setTickLabelsShown(true);
        axis(w, W::TopAxis)->setLabel(QStringLiteral("x2"));
        axis(w, W::TopAxis)->setVisible(false);
    }) << 40 << 20 << 20 << 40;
    QTest::newRow("stored 0") << WidgetAction([](W &w) { w.setLeftPadding(0); }) << 0 << 20 << 20
                              << 40;
    // Four different values, so a setter writing to the wrong side would be noticed.
    QTest::newRow("stored values") << WidgetAction([](W &w) {
        w.setLeftPadding(1);
        w.setRightPadding(2);
        w.setTopPadding(3);
        w.setBottomPadding(4);
    }) << 1 << 2 << 3 << 4;
    QTest::newRow("stored value beats title") << WidgetAction([=](W &w) {
        axis(w, W::LeftAxis)->setLabel(QStringLiteral("y"));
        w.setLeftPadding(5);
    }) << 5 << 20 << 20 << 40;
    QTest::newRow("stored value on hidden axis") << WidgetAction([=](W &w) {
        axis(w, W::BottomAxis)->setVisible(false);
        w.setBottomPadding(70);
    }) << 40 << 20 << 20 << 70;
    // The left side goes from a stored 0 back to its automatic 40, and even the lowest int means
    // automatic, not a huge negative margin.
    QTest::newRow("negative is automatic") << WidgetAction([](W &w) {
        w.setLeftPadding(0);
        w.setLeftPadding(-5);
        w.setTopPadding(INT_MIN);
    }) << 40 << 20 << 20 << 40;
    // The title is set after the padding was made automatic, yet counts: the value is worked out
    // when it is read, not when it is set.
    QTest::newRow("automatic follows the axis") << WidgetAction([=](W &w) {
        w.setLeftPadding(-1);
        axis(w, W::LeftAxis)->setLabel(QStringLiteral("y"));
    }) << 60 << 20 << 20 << 40;
    QTest::newRow("default paddings") << WidgetAction([](W &w) {
        w.setLeftPadding(1);
        w.setRightPadding(2);
        w.setTopPadding(3);
        w.setBottomPadding(4);
        w.setDefaultPaddings();
    }) << 40 << 20 << 20 << 40;
}

// No resize or paint happens here, so the effective paddings must be available from the settings
// alone.
void TestCurvoWidget::paddings()
{
    QFETCH(WidgetAction, setup);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, top);
    QFETCH(int, bottom);

    CurvoWidget w(nullptr);
    setup(w);
    QCOMPARE(w.leftPadding(), left);
    QCOMPARE(w.rightPadding(), right);
    QCOMPARE(w.topPadding(), top);
    QCOMPARE(w.bottomPadding(), bottom);
    // The read-only properties report the same effective values.
    QCOMPARE(w.property("leftPadding").toInt(), left);
    QCOMPARE(w.property("rightPadding").toInt(), right);
    QCOMPARE(w.property("topPadding").toInt(), top);
    QCOMPARE(w.property("bottomPadding").toInt(), bottom);
}

// The expected size is the contents rectangle less the paddings. With the defaults 160 x 110
// becomes 160 - 40 - 20 = 100 by 110 - 20 - 40 = 50, and 50 x 30 becomes -10 by -30. The rectangle
// starts at (0, 0) in all rows, so its position does not include the left and top paddings.
void TestCurvoWidget::plotArea_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<WidgetAction>("setup");
    QTest::addColumn<QRect>("expected");

    using W = CurvoWidget;
    QTest::newRow("default paddings")
            << QSize(160, 110) << WidgetAction([](W &) {}) << QRect(0, 0, 100, 50);
    QTest::newRow("no paddings") << QSize(160, 110) << WidgetAction([](W &w) {
        w.setLeftPadding(0);
        w.setRightPadding(0);
        w.setTopPadding(0);
        w.setBottomPadding(0);
    }) << QRect(0, 0, 160, 110);
    QTest::newRow("stored paddings") << QSize(160, 110) << WidgetAction([](W &w) {
        w.setLeftPadding(10);
        w.setRightPadding(5);
        w.setTopPadding(3);
        w.setBottomPadding(7);
    }) << QRect(0, 0, 145, 100);
    // The two titles raise the left and bottom paddings from 40 to 60, which leaves 160 - 60 - 20
    // = 80 by 110 - 20 - 60 = 30.
    QTest::newRow("titles") << QSize(160, 110) << WidgetAction([](W &w) {
        w.axis(W::LeftAxis)->setLabel(QStringLiteral("y"));
        w.axis(W::BottomAxis)->setLabel(QStringLiteral("x"));
    }) << QRect(0, 0, 80, 30);
    // The plot area comes from the contents rectangle, inside the frame.
    QTest::newRow("frame") << QSize(160, 110) << WidgetAction([](W &w) {
        // The frame takes 2 pixels on each side before the paddings are subtracted: 160 - 4 - 60 =
        // 96 and 110 - 4 - 60 = 46.
        w.setFrameStyle(QFrame::Box | QFrame::Plain);
        w.setLineWidth(2);
    }) << QRect(0, 0, 96, 46);
    // Nothing is clamped.
    QTest::newRow("smaller than paddings")
            << QSize(50, 30) << WidgetAction([](W &) {}) << QRect(0, 0, -10, -30);
    QTest::newRow("exactly the paddings")
            << QSize(60, 60) << WidgetAction([](W &) {}) << QRect(0, 0, 0, 0);
}

// Runs each row by both routes that compute the plot area, which must agree.
void TestCurvoWidget::plotArea()
{
    QFETCH(QSize, size);
    QFETCH(WidgetAction, setup);
    QFETCH(QRect, expected);

    // Rendering a hidden widget computes the plot area at its paint.
    {
        CurvoWidget w(nullptr);
        setup(w);
        w.resize(size);
        // Qt holds back the resize event of a widget that is not visible, so resize() alone has
        // not computed anything yet.
        QCOMPARE(w.pixRect().width(), 0);
        renderOnce(w);
        QCOMPARE(w.pixRect(), expected);
    }
    // A shown widget computes it at its resize, before any paint.
    {
        QWidget parent;
        parent.resize(400, 300);
        // The parent shows and deletes this child. As a child it can also take sizes such as 50 x
        // 30, which a window manager may not grant to a window of its own.
        CurvoWidget *w = new CurvoWidget(&parent);
        setup(*w);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // A visible widget receives its resize event within this call, so the result can be read
        // at once without running the event loop.
        w->resize(size);
        QCOMPARE(w->pixRect(), expected);
    }
}

// The effective paddings change as soon as a setting does, but the plot area keeps its old size
// until the next paint. Code that needs the new area after such a change has to wait for that
// paint.
void TestCurvoWidget::paddingsTakeEffectAtNextPaint()
{
    CurvoWidget w(nullptr);
    w.resize(160, 110);
    renderOnce(w);
    QCOMPARE(w.pixRect(), QRect(0, 0, 100, 50));

    w.setLeftPadding(0);
    w.axis(CurvoWidget::BottomAxis)->setVisible(false);
    QCOMPARE(w.leftPadding(), 0);
    QCOMPARE(w.bottomPadding(), 20);
    // Still the old area, although both paddings already report new values.
    QCOMPARE(w.pixRect(), QRect(0, 0, 100, 50));
    renderOnce(w);
    // Left 0 and bottom 20 give 160 - 0 - 20 = 140 by 110 - 20 - 20 = 70.
    QCOMPARE(w.pixRect(), QRect(0, 0, 140, 70));

    w.setDefaultPaddings();
    w.axis(CurvoWidget::BottomAxis)->setVisible(true);
    QCOMPARE(w.pixRect(), QRect(0, 0, 140, 70));
    renderOnce(w);
    QCOMPARE(w.pixRect(), QRect(0, 0, 100, 50));
}

// The x and y columns hold exact results, compared bit by bit. Data y grows upwards and widget y
// downwards: in the first row 0.25 of a height of 50 is 12.5 from the bottom, hence 37.5 from the
// top.
void TestCurvoWidget::mapping_data()
{
    QTest::addColumn<QRectF>("limits");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    // Plot area 100 x 50 throughout.
    QTest::newRow("middle") << QRectF(0, 0, 1, 1) << QPointF(0.5, 0.25) << 50.0 << 37.5;
    // Single precision: not 33.333333333333336.
    QTest::newRow("a third") << QRectF(0, 0, 3, 1) << QPointF(1.0, 0.0) << 33.33333206176758
                             << 50.0;
    // Two thirds of the way up leaves one third of 50 from the top, 16.67, given here as the
    // nearest single-precision value.
    QTest::newRow("a third of the height")
            << QRectF(0, 0, 1, 3) << QPointF(0.0, 2.0) << 0.0 << 16.66666603088379;
    // The rectangle means start and extent, so x runs from -2 to 6 and y from 10 to 20. This row
    // and the next pin two opposite corners of the plot area.
    QTest::newRow("bottom left") << QRectF(-2, 10, 8, 10) << QPointF(-2.0, 10.0) << 0.0 << 50.0;
    QTest::newRow("top right") << QRectF(-2, 10, 8, 10) << QPointF(6.0, 20.0) << 100.0 << 0.0;
    // Points outside the limits are extrapolated, not clipped: x = 2 lands at 200, and y = -1 lies
    // one full height below the bottom edge, at 100.
    QTest::newRow("outside") << QRectF(0, 0, 1, 1) << QPointF(2.0, -1.0) << 200.0 << 100.0;
    QTest::newRow("negative outside") << QRectF(0, 0, 1, 1) << QPointF(-0.5, 1.5) << -50.0 << -25.0;
    // Rounding to single precision saturates only past the largest float's rounding range.
    QTest::newRow("beyond float range") << QRectF(0, 0, 1, 1) << QPointF(1e300, 0.5) << Inf << 25.0;
    // Scaling by 100 gives 3.4028235e38, slightly above the largest float but close enough to
    // round down to it. The y value is far past that and becomes infinite, positive because y is
    // flipped.
    QTest::newRow("just past the largest float")
            << QRectF(0, 0, 1, 1) << QPointF(3.4028235e36, -1e300) << double(FLT_MAX) << Inf;
    // The y value takes the same route with the height of 50: 6.805647e36 times 50 is again
    // 3.4028235e38, negative after the flip.
    QTest::newRow("just past the lowest float")
            << QRectF(0, 0, 1, 1) << QPointF(-3.4028235e36, 6.805647e36) << -double(FLT_MAX)
            << -double(FLT_MAX);
}

void TestCurvoWidget::mapping()
{
    QFETCH(QRectF, limits);
    QFETCH(QPointF, point);
    QFETCH(double, x);
    QFETCH(double, y);

    CurvoWidget w(nullptr);
    w.resize(160, 110);
    renderOnce(w);
    QCOMPARE(w.pixRect(), QRect(0, 0, 100, 50));
    // setLimits() takes end values, not extents, hence right() and bottom(). The check that
    // follows confirms that the limits were stored unaltered, as a widened or swapped range would
    // change the expected positions.
    w.setLimits(limits.left(), limits.right(), limits.top(), limits.bottom());
    QCOMPARE(w.dataRect(), limits);

    // Compared bit by bit, since the single-precision rounding is part of what is tested.
    const QPointF p = w.mapToWidget(point);
    COMPARE_BITS(p.x(), x);
    COMPARE_BITS(p.y(), y);

    // Secondary limits never move plot objects.
    w.setSecondaryLimits(-100.0, 100.0, 3.0, 4.0);
    const QPointF q = w.mapToWidget(point);
    COMPARE_BITS(q.x(), x);
    COMPARE_BITS(q.y(), y);
}

// Finite points only; mappingOfNonFiniteData_data() has the others.
void TestCurvoWidget::mappingBeforeFirstResize_data()
{
    QTest::addColumn<QRectF>("limits");
    QTest::addColumn<QPointF>("point");

    QTest::newRow("inside") << QRectF(0, 0, 1, 1) << QPointF(0.5, 0.25);
    QTest::newRow("corner") << QRectF(0, 0, 1, 1) << QPointF(0.0, 0.0);
    QTest::newRow("outside") << QRectF(0, 0, 3, 1) << QPointF(-7.0, 12.0);
    // Guards the order of the arithmetic: if 1e300 became a float before being scaled by the empty
    // plot area, it would be infinite, and infinity times 0 is NaN, not 0.
    QTest::newRow("far") << QRectF(-5, -5, 10, 10) << QPointF(1e300, -1e300);
}

// Before the plot area exists, finite points collapse onto the origin instead of giving an error
// or a stale position.
void TestCurvoWidget::mappingBeforeFirstResize()
{
    QFETCH(QRectF, limits);
    QFETCH(QPointF, point);

    CurvoWidget w(nullptr);
    // The widget is hidden, so no resize event arrives and the plot area stays empty in spite of
    // this call.
    w.resize(160, 110);
    w.setLimits(limits.left(), limits.right(), limits.top(), limits.bottom());
    const QPointF p = w.mapToWidget(point);
    QCOMPARE(p.x(), 0.0);
    QCOMPARE(p.y(), 0.0);
}

// A non-finite coordinate must stay recognisable in the result and must not affect the other one.
// This holds for an empty plot area too, where infinity times 0 gives NaN, which is not finite
// either.
void TestCurvoWidget::mappingOfNonFiniteData_data()
{
    QTest::addColumn<bool>("resized");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("xFinite");
    QTest::addColumn<bool>("yFinite");

    // The suffix keeps the row names distinct between the two passes.
    for (bool resized : {true, false}) {
        const char *when = resized ? "after resize" : "before resize";
        QTest::addRow("NaN x %s", when) << resized << QPointF(NaN, 0.5) << false << true;
        QTest::addRow("NaN y %s", when) << resized << QPointF(0.5, NaN) << true << false;
        QTest::addRow("inf x %s", when) << resized << QPointF(Inf, 0.5) << false << true;
        QTest::addRow("-inf y %s", when) << resized << QPointF(0.5, -Inf) << true << false;
        QTest::addRow("both %s", when) << resized << QPointF(-Inf, NaN) << false << false;
    }
}

// Only finiteness is checked, since whether infinity or NaN comes out depends on the plot area.
void TestCurvoWidget::mappingOfNonFiniteData()
{
    QFETCH(bool, resized);
    QFETCH(QPointF, point);
    QFETCH(bool, xFinite);
    QFETCH(bool, yFinite);

    CurvoWidget w(nullptr);
    w.resize(160, 110);
    if (resized)
        renderOnce(w);
    const QPointF p = w.mapToWidget(point);
    QCOMPARE(qIsFinite(p.x()), xFinite);
    QCOMPARE(qIsFinite(p.y()), yFinite);
}

// Objects keep the order in which they were added, and a null pointer is ignored without leaving a
// gap in the list.
void TestCurvoWidget::addPlotObject()
{
    CurvoWidget w(nullptr);
    CurvoObject *const a = newObject(Qt::red);
    CurvoObject *const b = newObject(Qt::green);
    w.addPlotObject(a);
    QCOMPARE(w.plotObjects(), QList<CurvoObject *>{a});
    w.addPlotObject(nullptr);
    QCOMPARE(w.plotObjects(), QList<CurvoObject *>{a});
    w.addPlotObject(b);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    QCOMPARE(w.plotObjects(), (QList<CurvoObject *>{a, b}));
    QCOMPARE(w.plotObjects().at(0)->brush().color(), QColor(Qt::red));
    QCOMPARE(w.plotObjects().at(1)->brush().color(), QColor(Qt::green));
    // A copy of the list does not follow later changes.
    const QList<CurvoObject *> before = w.plotObjects();
    w.addPlotObject(newObject(Qt::blue));
    QCOMPARE(before.size(), 2);
    QCOMPARE(w.plotObjects().size(), 3);
}

// Adding several objects keeps their order too. Lists that are empty or hold nothing but nulls
// leave the plot as it was.
void TestCurvoWidget::addPlotObjects()
{
    CurvoWidget w(nullptr);
    CurvoObject *const r = newObject(Qt::red);
    CurvoObject *const g = newObject(Qt::green);
    CurvoObject *const b = newObject(Qt::blue);
    w.addPlotObjects({r, g, b});
    QCOMPARE(w.plotObjects(), (QList<CurvoObject *>{r, g, b}));
    QCOMPARE(w.plotObjects().at(0)->brush().color(), QColor(Qt::red));
    QCOMPARE(w.plotObjects().at(1)->brush().color(), QColor(Qt::green));
    QCOMPARE(w.plotObjects().at(2)->brush().color(), QColor(Qt::blue));

    w.addPlotObjects({nullptr, nullptr});
    w.addPlotObjects({});
    QCOMPARE(w.plotObjects(), (QList<CurvoObject *>{r, g, b}));

    // Null entries are skipped, the others appended in order.
    CurvoObject *const c = newObject(Qt::cyan);
    CurvoObject *const m = newObject(Qt::magenta);
    w.addPlotObjects({nullptr, c, nullptr, m, nullptr});
    QCOMPARE(w.plotObjects(), (QList<CurvoObject *>{r, g, b, c, m}));
}

// Replacing keeps the position and the neighbours, checked in the middle and at both ends of the
// list. The widget owns its objects here, so each call also deletes the object it displaces.
void TestCurvoWidget::replacePlotObject()
{
    CurvoWidget w(nullptr);
    CurvoObject *const r = newObject(Qt::red);
    CurvoObject *const g = newObject(Qt::green);
    CurvoObject *const b = newObject(Qt::blue);
    w.addPlotObjects({r, g, b});

    // The green object is deleted here; a leak or a second delete shows in the sanitizer run.
    CurvoObject *const o = newObject(Qt::black);
    w.replacePlotObject(1, o);
    QCOMPARE(w.plotObjects(), (QList<CurvoObject *>{r, o, b}));
    QCOMPARE(w.plotObjects().at(1)->brush().color(), QColor(Qt::black));

    CurvoObject *const first = newObject(Qt::white);
    w.replacePlotObject(0, first);
    CurvoObject *const last = newObject(Qt::gray);
    w.replacePlotObject(2, last);
    QCOMPARE(w.plotObjects(), (QList<CurvoObject *>{first, o, last}));
}

// With three objects the valid indices are 0 to 2, so -1 and 3 are the nearest invalid ones. Index
// 1 with the same object matters because deleting the old entry first would leave the list
// pointing at a deleted object.
void TestCurvoWidget::replacePlotObjectGuards_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("nullObject");
    QTest::addColumn<bool>("sameObject");

    QTest::newRow("index -1") << -1 << false << false;
    QTest::newRow("index 3 of 3") << 3 << false << false;
    QTest::newRow("index INT_MAX") << INT_MAX << false << false;
    QTest::newRow("index INT_MIN") << INT_MIN << false << false;
    QTest::newRow("null object") << 0 << true << false;
    QTest::newRow("null object, bad index") << 5 << true << false;
    QTest::newRow("the object already there") << 1 << false << true;
}

// Runs each refused call with auto-deletion on and off and expects the list and its objects to be
// unchanged.
void TestCurvoWidget::replacePlotObjectGuards()
{
    QFETCH(int, index);
    QFETCH(bool, nullObject);
    QFETCH(bool, sameObject);

    for (bool autoDelete : {true, false}) {
        CurvoWidget w(nullptr);
        CurvoObject r(Qt::red, CurvoObject::Points, 2.0, CurvoObject::Circle);
        CurvoObject g(Qt::green, CurvoObject::Points, 2.0, CurvoObject::Circle);
        CurvoObject b(Qt::blue, CurvoObject::Points, 2.0, CurvoObject::Circle);
        CurvoObject o(Qt::black, CurvoObject::Points, 2.0, CurvoObject::Circle);
        // These objects live on the stack: the widget must neither keep nor delete any, and
        // must not delete them when it goes either.
        w.setAutoDeletePlotObjects(autoDelete);
        // Declared last, so it runs first on leaving the scope, also when a failed check returns
        // early. It turns auto-deletion off before the stack objects go and before the widget,
        // declared first and so destroyed last, reaches its destructor.
        const auto disown = qScopeGuard([&w] { w.setAutoDeletePlotObjects(false); });
        w.addPlotObjects({&r, &g, &b});
        // The list is read only in the row for the same object, whose index is valid, so at()
        // never sees one of the bad indices.
        CurvoObject *const arg = nullObject ? nullptr : sameObject ? w.plotObjects().at(index) : &o;
        w.replacePlotObject(index, arg);
        QCOMPARE(w.plotObjects(), (QList<CurvoObject *>{&r, &g, &b}));
        // Index 1 is this object; reading it after the call would expose a delete to the
        // sanitizer.
        QCOMPARE(g.brush().color(), QColor(Qt::green));
    }
}

// Removing from an empty plot must do nothing, and the widget must remain usable after a removal.
void TestCurvoWidget::removeAllPlotObjects()
{
    CurvoWidget w(nullptr);
    w.removeAllPlotObjects();
    QVERIFY(w.plotObjects().isEmpty());

    w.addPlotObjects({newObject(Qt::red), newObject(Qt::green), newObject(Qt::blue)});
    QCOMPARE(w.plotObjects().size(), 3);
    // All three are deleted; the sanitizer run checks that they are, exactly once.
    w.removeAllPlotObjects();
    QVERIFY(w.plotObjects().isEmpty());

    CurvoObject *const again = newObject(Qt::cyan);
    w.addPlotObject(again);
    QCOMPARE(w.plotObjects(), QList<CurvoObject *>{again});
}

// Takes objects out of the list in turn by replacing, removing all, resetting and destroying the
// widget. The labels read in between show that the objects outlived the call.
void TestCurvoWidget::withoutAutoDeletion()
{
    CurvoObject r(Qt::red, CurvoObject::Points, 2.0, CurvoObject::Circle);
    CurvoObject g(Qt::green, CurvoObject::Points, 2.0, CurvoObject::Circle);
    CurvoObject b(Qt::blue, CurvoObject::Points, 2.0, CurvoObject::Circle);
    CurvoObject k(Qt::black, CurvoObject::Points, 2.0, CurvoObject::Circle);
    r.addPoint(1.0, 1.0, QStringLiteral("r"), 0.0);
    g.addPoint(1.0, 1.0, QStringLiteral("g"), 0.0);

    // The objects are the caller's: the widget must not delete any of them (they are on the
    // stack, so a delete would be caught at once).
    CurvoWidget w(nullptr);
    w.setAutoDeletePlotObjects(false);
    w.addPlotObjects({&r, &g, &b});
    // The replaced object leaves the list but must stay intact, which its label shows two lines
    // below.
    w.replacePlotObject(1, &k);
    QCOMPARE(w.plotObjects(), (QList<CurvoObject *>{&r, &k, &b}));
    QCOMPARE(g.points().first()->label(), QStringLiteral("g"));

    w.removeAllPlotObjects();
    QVERIFY(w.plotObjects().isEmpty());
    QCOMPARE(r.points().first()->label(), QStringLiteral("r"));

    w.addPlotObjects({&r, &g});
    w.resetPlot();
    QVERIFY(w.plotObjects().isEmpty());
    QCOMPARE(g.points().first()->label(), QStringLiteral("g"));

    // Left in the list at destruction, they stay alive too.
    w.addPlotObjects({&r, &b});
}

// What happens to an object depends on the setting at the moment it leaves the list, not on the
// one in force when it was added.
void TestCurvoWidget::autoDeletionCountsWhenObjectsLeave()
{
    // Added while auto-deletion was on, removed while it is off: the object survives.
    CurvoObject *const kept = newObject(Qt::red);
    {
        CurvoWidget w(nullptr);
        w.addPlotObject(kept);
        w.setAutoDeletePlotObjects(false);
        w.removeAllPlotObjects();
        QVERIFY(w.plotObjects().isEmpty());
    }
    QCOMPARE(kept->points().first()->label(), QStringLiteral("label"));
    // The widget gave this object up without deleting it, so the test has to.
    delete kept;

    // Added while it was off, removed while it is on: the widget deletes it (the sanitizer
    // run reports a leak otherwise).
    CurvoWidget w(nullptr);
    w.setAutoDeletePlotObjects(false);
    w.addPlotObject(newObject(Qt::green));
    w.addPlotObject(newObject(Qt::blue));
    w.setAutoDeletePlotObjects(true);
    // Deletes the green object through replacement; the blue and cyan ones go with the removal
    // that follows, so both ways out honour the setting.
    w.replacePlotObject(0, newObject(Qt::cyan));
    w.removeAllPlotObjects();
    QVERIFY(w.plotObjects().isEmpty());
}

// Compares the two settings at the one exit that needs no call, the widget's own destruction.
void TestCurvoWidget::destructorDeletesOwnedObjects()
{
    // With auto-deletion on, the destructor deletes the objects and their points; the
    // sanitizer run reports any leak.
    {
        CurvoWidget w(nullptr);
        w.addPlotObjects({newObject(Qt::red), newObject(Qt::green)});
    }
    // With it off, they outlive the widget and are the caller's to delete.
    CurvoObject *const a = newObject(Qt::red);
    CurvoObject *const b = newObject(Qt::green);
    {
        CurvoWidget w(nullptr);
        w.setAutoDeletePlotObjects(false);
        w.addPlotObjects({a, b});
    }
    QCOMPARE(a->points().size(), 1);
    QCOMPARE(b->brush().color(), QColor(Qt::green));
    delete a;
    delete b;
}

// Changes nearly everything that can be set, resets, and then checks both groups: what returns to
// its default and what has to survive.
void TestCurvoWidget::resetPlot()
{
    CurvoWidget w(nullptr);
    w.resize(160, 110);
    w.addPlotObjects({newObject(Qt::red), newObject(Qt::green)});
    w.setLimits(10.0, 20.0, -5.0, 5.0);
    w.setSecondaryLimits(0.0, 3.0, 100.0, 200.0);
    w.setBackgroundColor(Qt::blue);
    w.setForegroundColor(Qt::yellow);
    w.setGridColor(Qt::red);
    w.setShowGrid(true);
    w.setObjectToolTipShown(false);
    w.setAntialiasing(true);
    w.setLeftPadding(11);
    w.setBottomPadding(12);
    // A negative value leaves the top automatic, so the reset has one automatic side to handle
    // besides the stored left and bottom ones.
    w.setTopPadding(-1);
    for (CurvoWidget::Axis a : {CurvoWidget::LeftAxis, CurvoWidget::BottomAxis,
                                CurvoWidget::RightAxis, CurvoWidget::TopAxis})
        w.axis(a)->setLabel(QStringLiteral("title"));
    // These switches are all the opposite of their defaults, so it can be seen afterwards which of
    // them the reset touched.
    w.axis(CurvoWidget::RightAxis)->setTickLabelsShown(true);
    w.axis(CurvoWidget::TopAxis)->setTickLabelsShown(true);
    w.axis(CurvoWidget::LeftAxis)->setTickLabelsShown(false);
    w.axis(CurvoWidget::BottomAxis)->setVisible(false);
    w.axis(CurvoWidget::TopAxis)->setVisible(false);
    w.axis(CurvoWidget::LeftAxis)->setTickLabelFormat('t', 0, -1);
    w.axis(CurvoWidget::RightAxis)->setTickLabelFormat('e', 8, 2);
    // Needed before the mask is used: it computes the plot area, whose size the mask is checked
    // against below.
    renderOnce(w);
    const QRect area = w.pixRect();
    // The right axis shows tick labels and a title: 60 pixels.
    QCOMPARE(area, QRect(0, 0, 160 - 11 - 60, 110 - 20 - 12));

    // Raise the plot mask so that its reset shows.
    w.maskRect(QRectF(10, 10, 20, 10), 3.0f);
    const QImage &mask = CurvoWidgetPrivateAccess::get(&w)->m_mask.image();
    QCOMPARE(mask.size(), area.size());
    // Pixel (15, 15) lies inside the rectangle raised above, which covers x from 10 to 30 and y
    // from 10 to 20.
    QVERIFY(qRed(mask.pixel(15, 15)) > 0);

    w.resetPlot();

    QVERIFY(w.plotObjects().isEmpty());
    QCOMPARE(w.dataRect(), QRectF(0, 0, 1, 1));
    QVERIFY(w.secondaryDataRect().isNull());
    const Ticks unit = ticksFor(0.0, 1.0);
    for (CurvoWidget::Axis a : {CurvoWidget::LeftAxis, CurvoWidget::BottomAxis,
                                CurvoWidget::RightAxis, CurvoWidget::TopAxis}) {
        QVERIFY(w.axis(a)->label().isEmpty());
        QVERIFY(ticksOf(w, a) == unit);
    }
    QVERIFY(!w.axis(CurvoWidget::RightAxis)->areTickLabelsShown());
    QVERIFY(!w.axis(CurvoWidget::TopAxis)->areTickLabelsShown());
    const QImage &cleared = CurvoWidgetPrivateAccess::get(&w)->m_mask.image();
    // The mask keeps its size, so a reset clears its contents without discarding it.
    QCOMPARE(cleared.size(), area.size());
    // Every pixel is examined, and the first one left over is reported with its position.
    for (int y = 0; y < cleared.height(); ++y) {
        for (int x = 0; x < cleared.width(); ++x) {
            if (qRed(cleared.pixel(x, y)) != 0)
                QFAIL(qPrintable(QStringLiteral("mask not cleared at %1,%2").arg(x).arg(y)));
        }
    }

    // What it leaves alone.
    QCOMPARE(w.backgroundColor(), QColor(Qt::blue));
    QCOMPARE(w.foregroundColor(), QColor(Qt::yellow));
    QCOMPARE(w.gridColor(), QColor(Qt::red));
    QVERIFY(w.isGridShown());
    QVERIFY(!w.isObjectToolTipShown());
    QVERIFY(w.antialiasing());
    QCOMPARE(w.leftPadding(), 11);
    QCOMPARE(w.bottomPadding(), 12);
    // Top was automatic all along, and right drops from 60 to 20 because the reset removed its
    // title and hid its tick labels. The stored 11 and 12 stay.
    QCOMPARE(w.topPadding(), 20);
    QCOMPARE(w.rightPadding(), 20);
    // Only right and top get their default tick label setting back; left keeps the hidden labels
    // it was given. Visibility and label formats stay as set on all axes.
    QVERIFY(!w.axis(CurvoWidget::LeftAxis)->areTickLabelsShown());
    QVERIFY(w.axis(CurvoWidget::BottomAxis)->areTickLabelsShown());
    QVERIFY(w.axis(CurvoWidget::LeftAxis)->isVisible());
    QVERIFY(!w.axis(CurvoWidget::BottomAxis)->isVisible());
    QVERIFY(w.axis(CurvoWidget::RightAxis)->isVisible());
    QVERIFY(!w.axis(CurvoWidget::TopAxis)->isVisible());
    QCOMPARE(w.axis(CurvoWidget::LeftAxis)->tickLabelFormat(), 't');
    QCOMPARE(w.axis(CurvoWidget::RightAxis)->tickLabelFormat(), 'e');
    QCOMPARE(w.axis(CurvoWidget::RightAxis)->tickLabelWidth(), 8);
    QCOMPARE(w.axis(CurvoWidget::RightAxis)->tickLabelPrecision(), 2);
    QCOMPARE(w.axis(CurvoWidget::BottomAxis)->tickLabelFormat(), 'g');

    // Auto-deletion stays on: objects added now belong to the widget (leak check).
    w.addPlotObject(newObject(Qt::cyan));
    w.resetPlot();
    QVERIFY(w.plotObjects().isEmpty());
}

// Pins what the widget exposes to Qt's meta-object system, which code can use by name at run time.
// Adding, renaming or reordering a property, or adding a slot or signal, makes this test fail.
void TestCurvoWidget::metaObject()
{
    const QMetaObject *mo = &CurvoWidget::staticMetaObject;
    QCOMPARE(mo->className(), "CurvoWidget");
    QCOMPARE(mo->superClass(), &QFrame::staticMetaObject);

    CurvoWidget w(nullptr);
    QCOMPARE(w.metaObject(), mo);
    QCOMPARE(w.qt_metacast("CurvoWidget"), static_cast<void *>(&w));
    QVERIFY(w.inherits("QFrame"));
    QCOMPARE(qobject_cast<CurvoWidget *>(static_cast<QObject *>(&w)), &w);

    // Exactly two methods of its own, both public slots; no signals, nothing invokable.
    QCOMPARE(mo->methodCount() - mo->methodOffset(), 2);
    // The loop accepts the two slots in either order; the lookups after it confirm that both are
    // present and declared by this class.
    const QList<QByteArray> slotNames{"setShowGrid(bool)", "setObjectToolTipShown(bool)"};
    for (int i = 0; i < 2; ++i) {
        const QMetaMethod m = mo->method(mo->methodOffset() + i);
        QVERIFY2(slotNames.contains(m.methodSignature()), m.methodSignature().constData());
        QCOMPARE(m.methodType(), QMetaMethod::Slot);
        QCOMPARE(m.access(), QMetaMethod::Public);
        QCOMPARE(m.returnType(), int(QMetaType::Void));
    }
    QVERIFY(mo->indexOfSlot("setShowGrid(bool)") >= mo->methodOffset());
    QVERIFY(mo->indexOfSlot("setObjectToolTipShown(bool)") >= mo->methodOffset());
    // Calls by name must reach the real setters, so the effect is checked as well as the return
    // value.
    QVERIFY(QMetaObject::invokeMethod(&w, "setShowGrid", Q_ARG(bool, true)));
    QVERIFY(w.isGridShown());
    QVERIFY(QMetaObject::invokeMethod(&w, "setObjectToolTipShown", Q_ARG(bool, false)));
    QVERIFY(!w.isObjectToolTipShown());

    struct Expected
    {
        const char *name;
        int type;
        bool writable;
    };
    // The order matters here: entry i is compared with the property at offset i, which follows the
    // order of declaration in the class.
    const Expected properties[] = {
            {"leftPadding", QMetaType::Int, false},
            {"rightPadding", QMetaType::Int, false},
            {"topPadding", QMetaType::Int, false},
            {"bottomPadding", QMetaType::Int, false},
            {"backgroundColor", QMetaType::QColor, true},
            {"foregroundColor", QMetaType::QColor, true},
            {"gridColor", QMetaType::QColor, true},
            {"grid", QMetaType::Bool, true},
            {"objectToolTip", QMetaType::Bool, true},
    };
    // The offset skips inherited properties. A wrong count ends the test here, before the loop
    // would index past either list.
    QCOMPARE(mo->propertyCount() - mo->propertyOffset(), 9);
    for (int i = 0; i < 9; ++i) {
        const QMetaProperty p = mo->property(mo->propertyOffset() + i);
        const Expected &e = properties[i];
        QCOMPARE(p.name(), e.name);
        QCOMPARE(p.userType(), e.type);
        QVERIFY(p.isReadable());
        QCOMPARE(p.isWritable(), e.writable);
        QVERIFY(p.isDesignable());
        QVERIFY(p.isScriptable());
        QVERIFY(p.isStored());
        // Without a notify signal, observers such as bindings cannot learn of a change through the
        // meta-object.
        QVERIFY(!p.hasNotifySignal());
        QVERIFY(!p.isConstant());
        QVERIFY(!p.isFinal());
        QVERIFY(!p.isUser());
    }
}

// Reads and writes through the generic property calls must act on the same state as the C++
// getters and setters.
void TestCurvoWidget::properties()
{
    CurvoWidget w(nullptr);
    QCOMPARE(w.property("backgroundColor").value<QColor>(), QColor(Qt::black));
    QCOMPARE(w.property("foregroundColor").value<QColor>(), QColor(Qt::white));
    QCOMPARE(w.property("gridColor").value<QColor>(), QColor(0xa0, 0xa0, 0xa4));
    QCOMPARE(w.property("grid").toBool(), false);
    QCOMPARE(w.property("objectToolTip").toBool(), true);

    QVERIFY(w.setProperty("backgroundColor", QColor(Qt::blue)));
    QVERIFY(w.setProperty("foregroundColor", QColor(Qt::yellow)));
    QVERIFY(w.setProperty("gridColor", QColor(Qt::red)));
    QVERIFY(w.setProperty("grid", true));
    QVERIFY(w.setProperty("objectToolTip", false));
    QCOMPARE(w.backgroundColor(), QColor(Qt::blue));
    QCOMPARE(w.foregroundColor(), QColor(Qt::yellow));
    QCOMPARE(w.gridColor(), QColor(Qt::red));
    QVERIFY(w.isGridShown());
    QVERIFY(!w.isObjectToolTipShown());
    QCOMPARE(w.property("gridColor").value<QColor>(), QColor(Qt::red));

    // The paddings are read-only and report the effective value.
    QVERIFY(!w.setProperty("leftPadding", 5));
    QCOMPARE(w.leftPadding(), 40);
    w.axis(CurvoWidget::LeftAxis)->setLabel(QStringLiteral("y"));
    QCOMPARE(w.property("leftPadding").toInt(), 60);
    w.setLeftPadding(7);
    QCOMPARE(w.property("leftPadding").toInt(), 7);
}

// Each row gives the number of objects to start with, the action, and whether it must trigger a
// paint. The widget is in its default state apart from the objects, which is what the rows named
// "unchanged" rely on.
void TestCurvoWidget::repaints_data()
{
    QTest::addColumn<int>("objects");
    QTest::addColumn<WidgetAction>("action");
    QTest::addColumn<bool>("repaints");

    using W = CurvoWidget;
    // Passing the action as a parameter converts the lambda to the column's type, so the rows can
    // use plain lambdas.
    const auto row = [](const char *name, int objects, WidgetAction action, bool repaints) {
        QTest::newRow(name) << objects << action << repaints;
    };
    // The setters repaint always, also when the value does not change.
    row(
            "setBackgroundColor", 2, [](W &w) { w.setBackgroundColor(Qt::blue); }, true);
    row(
            "setBackgroundColor unchanged", 2,
            [](W &w) { w.setBackgroundColor(w.backgroundColor()); }, true);
    row(
            "setForegroundColor", 2, [](W &w) { w.setForegroundColor(Qt::yellow); }, true);
    row(
            "setGridColor", 2, [](W &w) { w.setGridColor(Qt::red); }, true);
    row(
            "setShowGrid true", 2, [](W &w) { w.setShowGrid(true); }, true);
    row(
            "setShowGrid unchanged", 2, [](W &w) { w.setShowGrid(false); }, true);
    row(
            "setAntialiasing", 2, [](W &w) { w.setAntialiasing(true); }, true);
    row(
            "setAntialiasing unchanged", 2, [](W &w) { w.setAntialiasing(false); }, true);
    row(
            "setLimits", 2, [](W &w) { w.setLimits(0.0, 10.0, 0.0, 5.0); }, true);
    row(
            "setLimits unchanged", 2, [](W &w) { w.setLimits(0.0, 1.0, 0.0, 1.0); }, true);
    row(
            "setSecondaryLimits", 2, [](W &w) { w.setSecondaryLimits(0.0, 10.0, 0.0, 5.0); }, true);
    // No secondary limits are set at this point, and clearing them repaints all the same.
    row(
            "clearSecondaryLimits", 2, [](W &w) { w.clearSecondaryLimits(); }, true);
    row(
            "addPlotObject", 2, [](W &w) { w.addPlotObject(newObject(Qt::cyan)); }, true);
    row(
            "addPlotObjects with a null", 2,
            [](W &w) {
        w.addPlotObjects({nullptr, newObject(Qt::cyan)});
            },
            true);
    row(
            "replacePlotObject", 2, [](W &w) { w.replacePlotObject(1, newObject(Qt::cyan)); },
            true);
    row(
            "removeAllPlotObjects", 2, [](W &w) { w.removeAllPlotObjects(); }, true);
    row(
            "resetPlot", 2, [](W &w) { w.resetPlot(); }, true);
    // A reset repaints even with nothing to remove, whereas removeAllPlotObjects() on an empty
    // plot does not, as the last row shows.
    row(
            "resetPlot of an empty plot", 0, [](W &w) { w.resetPlot(); }, true);

    // These never repaint.
    row(
            "setLeftPadding", 2, [](W &w) { w.setLeftPadding(5); }, false);
    row(
            "setRightPadding", 2, [](W &w) { w.setRightPadding(5); }, false);
    row(
            "setTopPadding", 2, [](W &w) { w.setTopPadding(5); }, false);
    row(
            "setBottomPadding", 2, [](W &w) { w.setBottomPadding(5); }, false);
    row(
            "setDefaultPaddings", 2, [](W &w) { w.setDefaultPaddings(); }, false);
    row(
            "setObjectToolTipShown", 2, [](W &w) { w.setObjectToolTipShown(false); }, false);
    row(
            "setAutoDeletePlotObjects", 2, [](W &w) { w.setAutoDeletePlotObjects(false); }, false);
    // Nor do changes to axes, objects or points: they have no signals.
    row(
            "axis title", 2, [](W &w) { w.axis(W::LeftAxis)->setLabel(QStringLiteral("y")); },
            false);
    // Marks set directly on an axis stay unseen until something else causes a paint.
    row(
            "axis tick marks", 2, [](W &w) { w.axis(W::BottomAxis)->setTickMarks(0.0, 12.0); },
            false);
    row(
            "object style", 2, [](W &w) { w.plotObjects().at(0)->setSize(9.0); }, false);
    row(
            "new point", 2,
            [](W &w) { w.plotObjects().at(0)->addPoint(0.25, 0.75, QString(), 0.0); }, false);
    // Invalid list operations change nothing and do not repaint.
    row(
            "addPlotObject null", 2, [](W &w) { w.addPlotObject(nullptr); }, false);
    row(
            "addPlotObjects nulls", 2,
            [](W &w) {
        w.addPlotObjects({nullptr, nullptr});
            },
            false);
    row(
            "addPlotObjects empty", 2, [](W &w) { w.addPlotObjects({}); }, false);
    // The object lives on the stack of the action, so a widget that kept it would hold a dangling
    // pointer after the call.
    row(
            "replacePlotObject -1", 2,
            [](W &w) {
        CurvoObject o(Qt::black, CurvoObject::Points, 2.0, CurvoObject::Circle);
        w.replacePlotObject(-1, &o);
            },
            false);
    // With two objects, index 2 is the first invalid one.
    row(
            "replacePlotObject past the end", 2,
            [](W &w) {
        CurvoObject o(Qt::black, CurvoObject::Points, 2.0, CurvoObject::Circle);
        w.replacePlotObject(2, &o);
            },
            false);
    row(
            "replacePlotObject null", 2, [](W &w) { w.replacePlotObject(0, nullptr); }, false);
    row(
            "replacePlotObject with itself", 2,
            [](W &w) { w.replacePlotObject(1, w.plotObjects().at(1)); }, false);
    row(
            "removeAllPlotObjects of none", 0, [](W &w) { w.removeAllPlotObjects(); }, false);
}

// Shows the widget, waits until the initial painting has died down, runs the action and counts the
// paints that follow.
void TestCurvoWidget::repaints()
{
    QFETCH(int, objects);
    QFETCH(WidgetAction, action);
    QFETCH(bool, repaints);

    CurvoWidget w(nullptr);
    for (int i = 0; i < objects; ++i)
        w.addPlotObject(newObject(Qt::red));
    PaintCounter counter;
    // Installed before the widget is shown, so the paints caused by showing are counted and can be
    // waited for.
    w.installEventFilter(&counter);
    w.resize(200, 150);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(counter.paints > 0);
    // Let the painting that showing started settle: wait for a quiet spell.
    for (int i = 0; i < 20 && counter.paints > 0; ++i) {
        // Each round clears the count and waits 30 ms; a round without a paint ends the loop. At
        // most 20 rounds run, so a widget that never settles fails the next check after about 0.6
        // seconds instead of hanging.
        counter.paints = 0;
        QTest::qWait(30);
    }
    QCOMPARE(counter.paints, 0);

    action(w);
    if (repaints) {
        // Qt merges update requests made before control returns to the event loop, so an action
        // that asks for several still gives a single paint.
        QTRY_COMPARE(counter.paints, 1);
    } else {
        // The absence of a paint cannot be polled for, so the event loop runs for a fixed time in
        // which a pending one would arrive.
        QTest::qWait(50);
        QCOMPARE(counter.paints, 0);
    }
    // The setAutoDeletePlotObjects row leaves auto-deletion off; turning it on again makes the
    // destructor delete the objects added above.
    w.setAutoDeletePlotObjects(true);
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because a class with Q_OBJECT defined in a source file needs its generated code in the same
// translation unit.
QTEST_MAIN(TestCurvoWidget)
#include "tst_curvowidget.moc"
