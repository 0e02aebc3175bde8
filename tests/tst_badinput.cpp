// Bad input, followed through the whole widget: for each class of bad value (numbers that
// are not finite, huge, denormal or negative zero; enumeration values outside their
// enumerators; empty, blank and very long labels; odd tick label formats; extreme paddings,
// widget sizes and pointer positions) the call, what a full paint then draws, what the plot
// mask holds afterwards and what the tool-tip search finds. Every paint must complete: the
// axes, drawn last, are there.

#include "curvoaxis.h"
#include "curvolegend.h"
#include "curvonavigator.h"
#include "curvoobject.h"
#include "curvopoint.h"
#include "curvowidget.h"
#include "curvowidget_p.h"
#include "paintrecorder.h"
#include "qtcompat.h"
#include "testsupport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QHelpEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

namespace {

using TestSupport::Inf;
using TestSupport::NaN;
constexpr double Denormal = std::numeric_limits<double>::denorm_min();

const QColor DataColor(Qt::red);   // every pen and brush of the plot object
const QColor AxisColor(Qt::white); // the widget's foreground: axis lines, ticks, tick labels

using TestSupport::fixedFont;

class Widget : public CurvoWidget
{
public:
    Widget() : CurvoWidget(nullptr) {}
    using CurvoWidget::pointsUnderPoint;
};

// What one row of the table sets up. The plot object has the points A (0.25, 0.5),
// B and C (0.75, 0.5), bar widths 0.1 except B's; on a 160 x 110 widget with the default
// paddings and limits the plot area is 100 x 50 and A, B (0.5, 0.5) and C map to (25, 25),
// (50, 25) and (75, 25).
struct Setup
{
    CurvoObject::PlotType types = CurvoObject::PlotType(
            int(CurvoObject::Points | CurvoObject::Lines | CurvoObject::Bars));
    CurvoObject::PointStyle style = CurvoObject::Circle;
    double size = 2.0;
    QPointF b{0.5, 0.5};
    double bBarWidth = 0.1;
    QSize widgetSize{160, 110};
    std::function<void(Widget &)> widgetCalls;
};

using Edit = std::function<void(Setup &)>;

// A widget built from a setup, with the object in its list.
struct Plot
{
    explicit Plot(const Setup &s)
    {
        w.setFont(fixedFont());
        w.resize(s.widgetSize);
        auto *o = new CurvoObject(DataColor, s.types, s.size, s.style);
        o->addPoint(0.25, 0.5, QString(), 0.1);
        o->addPoint(s.b, QString(), s.bBarWidth); // labels have a table of their own
        o->addPoint(0.75, 0.5, QString(), 0.1);
        w.addPlotObject(o);
        if (s.widgetCalls)
            s.widgetCalls(w);
    }

    // A full paint into the recorder.
    void paint()
    {
        rec.clear();
        w.render(&rec);
    }

    int count(RecordedOp::Kind kind, const QColor &penColor) const
    {
        int n = 0;
        for (const RecordedOp &op : rec.ops)
            n += op.kind == kind && op.pen.color() == penColor;
        return n;
    }

    const QImage &mask() const { return CurvoWidgetPrivateAccess::get(&w)->m_mask.image(); }

    Widget w;
    PaintRecorder rec{QSize(160, 110)};
};

const QPoint NoProbe(INT_MIN, INT_MIN);

} // namespace

Q_DECLARE_METATYPE(Edit)
using ObjectCall = std::function<void(CurvoObject &)>;
Q_DECLARE_METATYPE(ObjectCall)
using WidgetCalls = std::function<void(Widget &)>;
Q_DECLARE_METATYPE(WidgetCalls)

namespace {

using Navigation = std::function<void(CurvoWidget &, CurvoNavigator &)>;

// Scales and directions of a navigation row: inverted turns both orientations around.
enum NavigationAxes : int { LinearAxes = 0, LogXAxis = 1, LogYAxis = 2, InvertedAxes = 4 };

void wheel(CurvoWidget &w, const QPoint &pos, int delta)
{
    const QPointF at(pos);
    QWheelEvent e(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}

bool isFiniteRect(const QRectF &r)
{
    return qIsFinite(r.x()) && qIsFinite(r.y()) && qIsFinite(r.width()) && qIsFinite(r.height())
            && r.width() > 0.0 && r.height() > 0.0;
}

// Limits as four numbers, so that a failure shows every bit.
QString limitsText(const QRectF &r)
{
    return QString::asprintf("%.17g %.17g %.17g %.17g", r.x(), r.y(), r.width(), r.height());
}

} // namespace

Q_DECLARE_METATYPE(Navigation)

namespace {

using LegendEdit = std::function<void(Widget &, CurvoLegend &)>;
const QColor LegendTextColor(0xab, 0xcd, 0xef);

// The plot's one object, named.
void nameObject(Widget &w, const QString &name)
{
    w.plotObjects().first()->setName(name);
}

// Objects without points, named; their entries are the legend's rows.
void addNamedObjects(Widget &w, int n, const QString &name)
{
    QList<CurvoObject *> objects;
    for (int i = 0; i < n; ++i) {
        auto *o = new CurvoObject(DataColor, CurvoObject::Lines);
        o->setName(name);
        objects << o;
    }
    w.addPlotObjects(objects);
}

} // namespace

Q_DECLARE_METATYPE(LegendEdit)

class TestBadInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void badValues_data();
    void badValues();
    void labels_data();
    void labels();
    void tickLabels_data();
    void tickLabels();
    void axisOutOfRange_data();
    void axisOutOfRange();
    void toolTipExtremes_data();
    void toolTipExtremes();
    void manyPoints_data();
    void manyPoints();
    void saveArguments_data();
    void saveArguments();
    void navigation_data();
    void navigation();
    void bulkData_data();
    void bulkData();
    void legend_data();
    void legend();
    void axisKinds_data();
    void axisKinds();
};

void TestBadInput::initTestCase()
{
    QCOMPARE(QFontInfo(fixedFont()).family(), QStringLiteral("DejaVu Sans"));
}

void TestBadInput::badValues_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QRect>("area");    // the plot area after the paint
    QTest::addColumn<int>("markers");   // circles drawn
    QTest::addColumn<int>("segments");  // connecting line segments drawn
    QTest::addColumn<int>("bars");      // bar rectangles drawn
    QTest::addColumn<int>("axisLines"); // axis lines and ticks drawn, after the data
    QTest::addColumn<QPoint>("probe");  // a mask pixel ...
    QTest::addColumn<int>("count");     // ... and its count; -1: the mask has no pixels
    QTest::addColumn<QPoint>("reach");  // a plot-area pixel that the tool-tip search tries ...
    QTest::addColumn<int>("found");     // ... and the number of points found there

    const QRect area(0, 0, 100, 50);
    // Four axis lines, and on each axis the ticks at 0.4 and 0.8 and the minor ones at 0.1 to
    // 0.9 (those at 0 and 1 lie on the frame and are skipped).
    const int allTicks = 4 + 4 * 9;
    const int ticksOneWay = 4 + 2 * 9; // ticks on two axes only, the other two are bare
    // At B's pixel: the two segments through it raise 1 each and its marker 2 (bars: 0).
    const QPoint atB(50, 25);

    auto limits = [](double x1, double x2, double y1, double y2) {
        return Edit(
                [=](Setup &s) { s.widgetCalls = [=](Widget &w) { w.setLimits(x1, x2, y1, y2); }; });
    };
    auto secondary = [](double x1, double x2, double y1, double y2) {
        return Edit([=](Setup &s) {
            s.widgetCalls = [=](Widget &w) { w.setSecondaryLimits(x1, x2, y1, y2); };
        });
    };
    auto pointB = [](double x, double y) { return Edit([=](Setup &s) { s.b = QPointF(x, y); }); };
    auto barB = [](double bw) { return Edit([=](Setup &s) { s.bBarWidth = bw; }); };
    auto size = [](double v) { return Edit([=](Setup &s) { s.size = v; }); };

    QTest::newRow("ordinary") << Edit([](Setup &) {}) << area << 3 << 2 << 3 << allTicks << atB << 4
                              << atB << 1;

    // Primary limits. A range that is not finite, or too small to be a double's step,
    // leaves the axis without ticks; a data position that maps to no finite pixel is drawn
    // nowhere and found nowhere.
    QTest::newRow("limits NaN") << limits(NaN, NaN, NaN, NaN) << area << 0 << 0 << 0 << 4 << atB
                                << 0 << atB << 0;
    QTest::newRow("limits y NaN") << limits(0, 1, 0, NaN) << area << 0 << 0 << 0 << ticksOneWay
                                  << atB << 0 << atB << 0;
    // An infinite x range maps every finite x to the left edge.
    QTest::newRow("limits x to +inf") << limits(0, Inf, 0, 1) << area << 3 << 2 << 3 << ticksOneWay
                                      << QPoint(0, 25) << 3 * 2 + 2 << QPoint(0, 25) << 3;
    QTest::newRow("limits x from -inf to +inf")
            << limits(-Inf, Inf, 0, 1) << area << 0 << 0 << 0 << ticksOneWay << QPoint(0, 25) << 0
            << QPoint(0, 25) << 0;
    // 1e308 - (-1e308) overflows to an infinite width, and 100 (x + 1e308) to infinity first:
    // infinity / infinity is not a number.
    QTest::newRow("limits x 1e308 reversed")
            << limits(1e308, -1e308, 0, 1) << area << 0 << 0 << 0 << ticksOneWay << QPoint(0, 25)
            << 0 << QPoint(0, 25) << 0;
    // Equal limits are widened by 1.0, which 1e308 absorbs: the width stays 0.
    QTest::newRow("limits x equal 1e308") << limits(1e308, 1e308, 0, 1) << area << 0 << 0 << 0
                                          << ticksOneWay << atB << 0 << atB << 0;
    QTest::newRow("limits x denormal") << limits(0, Denormal, 0, 1) << area << 0 << 0 << 0
                                       << ticksOneWay << atB << 0 << atB << 0;
    QTest::newRow("limits -0.0") << limits(-0.0, 0.0, 0.0, -0.0) << area << 3 << 2 << 3 << allTicks
                                 << atB << 4 << atB << 1;
    // Log scales clip limits to positive values: 0 to 1 shows 10^-6 to 1, where A, B and C
    // lie at columns 90, 95 and 98 (or rows 3 at y 0.5); the six decades give each axis of
    // that orientation 5 majors and 48 minors strictly inside. Bars on log y rise from the
    // lower limit. Data at 0 lies nowhere: B at x 0 draws no marker, no line to it and no bar.
    auto scaled = [](Qt::Orientation o, std::function<void(Widget &)> more = {}) {
        return Edit([=](Setup &s) {
            s.widgetCalls = [=](Widget &w) {
                w.setScale(o, CurvoWidget::LogScale);
                if (more)
                    more(w);
            };
        });
    };
    const int logTicks = 4 + 2 * 9 + 2 * (5 + 48);
    QTest::newRow("log x, limits 0 to 1") << scaled(Qt::Horizontal) << area << 3 << 2 << 3
                                          << logTicks << QPoint(25, 25) << 0 << QPoint(90, 25) << 1;
    QTest::newRow("log y, limits 0 to 1") << scaled(Qt::Vertical) << area << 3 << 2 << 3 << logTicks
                                          << atB << 0 << QPoint(50, 3) << 1;
    QTest::newRow("log x, B at x 0") << Edit([=](Setup &s) {
        s.b = QPointF(0.0, 0.5);
        s.widgetCalls = [](Widget &w) { w.setScale(Qt::Horizontal, CurvoWidget::LogScale); };
    }) << area << 2 << 0 << 2 << logTicks
                                     << atB << 0 << QPoint(90, 25) << 1;
    // Inverted both ways B stays in the middle, A and C change places.
    QTest::newRow("both inverted") << Edit([](Setup &s) {
        s.widgetCalls = [](Widget &w) {
            w.setInverted(Qt::Horizontal, true);
            w.setInverted(Qt::Vertical, true);
        };
    }) << area << 3 << 2 << 3 << allTicks
                                   << atB << 4 << atB << 1;
    // Tick texts from a function that throws, or that returns ten million characters.
    QTest::newRow("tick formatter throws") << Edit([](Setup &s) {
        s.widgetCalls = [](Widget &w) {
            for (int a = 0; a < 4; ++a)
                w.axis(CurvoWidget::Axis(a))->setTickFormatter([](double) -> QString { throw 1; });
        };
    }) << area << 3 << 2 << 3 << allTicks << atB
                                           << 4 << atB << 1;
    QTest::newRow("tick formatter of 10^7 characters") << Edit([](Setup &s) {
        s.widgetCalls = [](Widget &w) {
            w.axis(CurvoWidget::BottomAxis)->setTickFormatter([](double) {
                return QString(10000000, QLatin1Char('x'));
            });
        };
    }) << area << 3 << 2 << 3 << allTicks << atB << 4 << atB
                                                       << 1;

    // Secondary limits move only the top and right ticks; the data keeps the primary range.
    const int primaryOnly = ticksOneWay;
    QTest::newRow("secondary NaN") << secondary(NaN, NaN, NaN, NaN) << area << 3 << 2 << 3
                                   << primaryOnly << atB << 4 << atB << 1;
    QTest::newRow("secondary infinite") << secondary(-Inf, Inf, -Inf, Inf) << area << 3 << 2 << 3
                                        << primaryOnly << atB << 4 << atB << 1;
    QTest::newRow("secondary equal 1e308") << secondary(1e308, 1e308, -1e308, -1e308) << area << 3
                                           << 2 << 3 << primaryOnly << atB << 4 << atB << 1;
    QTest::newRow("secondary denormal") << secondary(0, Denormal, -Denormal, 0) << area << 3 << 2
                                        << 3 << primaryOnly << atB << 4 << atB << 1;
    QTest::newRow("secondary -0.0") << secondary(-0.0, 0.0, -0.0, 0.0) << area << 3 << 2 << 3
                                    << allTicks << atB << 4 << atB << 1;

    // B's coordinates. Non-finite pixel positions, and finite ones beyond int range, lie
    // outside the plot area: no marker, no label, no tool-tip. Segments are drawn when both
    // ends are finite (the painter clips them) and skipped otherwise; bars likewise.
    QTest::newRow("B.x NaN") << pointB(NaN, 0.5) << area << 2 << 0 << 2 << allTicks << atB << 0
                             << QPoint(INT_MIN, 25) << 0;
    QTest::newRow("B.x +inf") << pointB(Inf, 0.5) << area << 2 << 0 << 2 << allTicks << atB << 0
                              << QPoint(INT_MAX, 25) << 0;
    QTest::newRow("B.x -inf") << pointB(-Inf, 0.5) << area << 2 << 0 << 2 << allTicks << atB << 0
                              << QPoint(INT_MIN, 25) << 0;
    QTest::newRow("B.y NaN") << pointB(0.5, NaN) << area << 2 << 0 << 2 << allTicks << atB << 0
                             << QPoint(50, INT_MIN) << 0;
    // 100 x 1e308 overflows the double range.
    QTest::newRow("B.x 1e308") << pointB(1e308, 0.5) << area << 2 << 0 << 2 << allTicks << atB << 0
                               << QPoint(INT_MAX, 25) << 0;
    // 1e32 pixels: finite, beyond int. Both segments run off to the right: from A the walk
    // raises row 25 from column 25 on, from C from column 75 on.
    QTest::newRow("B.x 1e30") << pointB(1e30, 0.5) << area << 2 << 2 << 3 << allTicks
                              << QPoint(90, 25) << 2 << QPoint(INT_MAX, 25) << 0;
    // Far below the area: the steep walk from A goes down column 25.
    QTest::newRow("B.y -1e30") << pointB(0.5, -1e30) << area << 2 << 2 << 3 << allTicks
                               << QPoint(25, 40) << 1 << QPoint(50, INT_MAX) << 0;
    // A denormal, and -0.0, map to the left edge, which is inside: B counts like any point.
    QTest::newRow("B.x denormal") << pointB(Denormal, 0.5) << area << 3 << 2 << 3 << allTicks
                                  << QPoint(0, 25) << 4 << QPoint(0, 25) << 1;
    QTest::newRow("B.x -0.0") << pointB(-0.0, 0.5) << area << 3 << 2 << 3 << allTicks
                              << QPoint(0, 25) << 4 << QPoint(0, 25) << 1;

    // B's bar width: a bar whose corners map to no finite pixel is skipped; -0.0 counts as
    // the default 0.0 (the distance to C); a denormal width draws a bar of no width.
    QTest::newRow("bar width NaN")
            << barB(NaN) << area << 3 << 2 << 2 << allTicks << atB << 4 << atB << 1;
    QTest::newRow("bar width +inf")
            << barB(Inf) << area << 3 << 2 << 2 << allTicks << atB << 4 << atB << 1;
    QTest::newRow("bar width -inf")
            << barB(-Inf) << area << 3 << 2 << 2 << allTicks << atB << 4 << atB << 1;
    QTest::newRow("bar width 1e308")
            << barB(1e308) << area << 3 << 2 << 2 << allTicks << atB << 4 << atB << 1;
    QTest::newRow("bar width denormal")
            << barB(Denormal) << area << 3 << 2 << 3 << allTicks << atB << 4 << atB << 1;
    QTest::newRow("bar width -0.0")
            << barB(-0.0) << area << 3 << 2 << 3 << allTicks << atB << 4 << atB << 1;

    // Marker sizes. A marker square that is not finite is neither drawn nor masked (only the
    // two segments remain at B); a finite one is, however large: 1e300 covers the whole area,
    // three times 2 at the corner.
    QTest::newRow("size NaN") << size(NaN) << area << 0 << 2 << 3 << allTicks << atB << 2 << atB
                              << 1;
    QTest::newRow("size +inf") << size(Inf) << area << 0 << 2 << 3 << allTicks << atB << 2 << atB
                               << 1;
    QTest::newRow("size -inf") << size(-Inf) << area << 0 << 2 << 3 << allTicks << atB << 2 << atB
                               << 1;
    QTest::newRow("size 1e308") << size(1e308) << area << 0 << 2 << 3 << allTicks << atB << 2 << atB
                                << 1;
    QTest::newRow("size 1e300") << size(1e300) << area << 3 << 2 << 3 << allTicks << QPoint(0, 0)
                                << 6 << atB << 1;
    // A square of (almost) no extent rounds to no pixel.
    QTest::newRow("size denormal")
            << size(Denormal) << area << 3 << 2 << 3 << allTicks << atB << 2 << atB << 1;
    QTest::newRow("size -0.0") << size(-0.0) << area << 3 << 2 << 3 << allTicks << atB << 2 << atB
                               << 1;

    // Enumeration values outside the enumerators: a style draws no marker but still masks;
    // a plot type draws what its flag bits say.
    auto style = [](int v) {
        return Edit([=](Setup &s) { s.style = CurvoObject::PointStyle(v); });
    };
    auto types = [](int v) { return Edit([=](Setup &s) { s.types = CurvoObject::PlotType(v); }); };
    QTest::newRow("style 42") << style(42) << area << 0 << 2 << 3 << allTicks << atB << 4 << atB
                              << 1;
    QTest::newRow("style -1") << style(-1) << area << 0 << 2 << 3 << allTicks << atB << 4 << atB
                              << 1;
    QTest::newRow("style INT_MIN")
            << style(INT_MIN) << area << 0 << 2 << 3 << allTicks << atB << 4 << atB << 1;
    QTest::newRow("plot type 64") << types(64) << area << 0 << 0 << 0 << allTicks << atB << 0 << atB
                                  << 1;
    QTest::newRow("plot type -1") << types(-1) << area << 3 << 2 << 3 << allTicks << atB << 4 << atB
                                  << 1;
    QTest::newRow("plot type 8 | Lines") << types(8 | CurvoObject::Lines) << area << 0 << 2 << 0
                                         << allTicks << atB << 2 << atB << 1;

    // Paddings: INT_MIN is negative, so automatic; INT_MAX leaves a plot area of
    // 160 - INT_MAX - 20 columns, exactly, which contains no point (no marker, no label) and
    // has no mask; the axes across the negative extent have no room for ticks. Lines and bars
    // are not tested against the area, but the points now map some 10^9 pixels away from it:
    // the segments, which would paint nothing, are cut away whole, the bars to slivers.
    auto padding = [](std::function<void(Widget &)> calls) {
        return Edit([=](Setup &s) { s.widgetCalls = calls; });
    };
    QTest::newRow("left padding INT_MIN")
            << padding([](Widget &w) { w.setLeftPadding(INT_MIN); }) << area << 3 << 2 << 3
            << allTicks << atB << 4 << atB << 1;
    QTest::newRow("left padding INT_MAX") << padding([](Widget &w) { w.setLeftPadding(INT_MAX); })
                                          << QRect(0, 0, 160 - INT_MAX - 20, 50) << 0 << 0 << 3
                                          << ticksOneWay << NoProbe << -1 << QPoint(0, 25) << 0;
    QTest::newRow("bottom padding INT_MAX")
            << padding([](Widget &w) { w.setBottomPadding(INT_MAX); })
            << QRect(0, 0, 100, 110 - 20 - INT_MAX) << 0 << 0 << 3 << ticksOneWay << NoProbe << -1
            << QPoint(50, 0) << 0;
    // Both sides INT_MAX: the exact width is below INT_MIN, and is cut to the nearest that
    // leaves room for the axes drawing's arithmetic.
    QTest::newRow("all paddings INT_MAX") << padding([](Widget &w) {
        w.setLeftPadding(INT_MAX);
        w.setRightPadding(INT_MAX);
        w.setTopPadding(INT_MAX);
        w.setBottomPadding(INT_MAX);
    }) << QRect(0, 0, -(INT_MAX - 64), -(INT_MAX - 64))
                                          << 0 << 0 << 3 << 4 << NoProbe << -1 << QPoint(0, 0) << 0;

    // Widget sizes. An empty widget is not painted at all (QWidget::render has nothing to
    // paint); 1 x 1 leaves a negative plot area, which contains no point; 61 x 61 a single
    // pixel, into which B at (0, 1) maps: its marker and both segments raise it. A and C
    // round to (0, 1) and (1, 1), outside, but within the tool-tip reach of (0, 0).
    auto widgetSize = [](QSize size, QPointF b) {
        return Edit([=](Setup &s) {
            s.widgetSize = size;
            s.b = b;
        });
    };
    QTest::newRow("widget 0 x 0") << widgetSize(QSize(0, 0), QPointF(0.5, 0.5))
                                  << QRect(0, 0, -60, -60) << 0 << 0 << 0 << 0 << NoProbe << -1
                                  << QPoint(0, 0) << 0;
    QTest::newRow("widget 1 x 1") << widgetSize(QSize(1, 1), QPointF(0.5, 0.5))
                                  << QRect(0, 0, -59, -59) << 0 << 2 << 3 << 4 << NoProbe << -1
                                  << QPoint(0, 0) << 0;
    QTest::newRow("widget 61 x 61")
            << widgetSize(QSize(61, 61), QPointF(0, 1)) << QRect(0, 0, 1, 1) << 1 << 2 << 3
            << allTicks << QPoint(0, 0) << 4 << QPoint(0, 0) << 3;
}

void TestBadInput::badValues()
{
    QFETCH(Edit, edit);
    QFETCH(QRect, area);
    QFETCH(int, markers);
    QFETCH(int, segments);
    QFETCH(int, bars);
    QFETCH(int, axisLines);
    QFETCH(QPoint, probe);
    QFETCH(int, count);
    QFETCH(QPoint, reach);
    QFETCH(int, found);

    Setup setup;
    edit(setup);
    Plot plot(setup);
    plot.paint();

    QCOMPARE(plot.w.pixRect(), area);
    QCOMPARE(plot.count(RecordedOp::Ellipse, DataColor), markers);
    QCOMPARE(plot.count(RecordedOp::Line, DataColor), segments);
    QCOMPARE(plot.count(RecordedOp::Rect, DataColor), bars);
    // The paint went through to its end: the axes are drawn after the data.
    QCOMPARE(plot.count(RecordedOp::Line, AxisColor), axisLines);
    if (axisLines > 0)
        QCOMPARE(plot.rec.ops.last().pen.color(), AxisColor);

    // Nothing non-finite reaches the painter.
    for (const RecordedOp &op : qAsConst(plot.rec.ops))
        for (const QPointF &p : op.mapped)
            QVERIFY2(qIsFinite(p.x()) && qIsFinite(p.y()),
                     qPrintable(plot.rec.kinds().join(QLatin1Char(' '))));

    if (count < 0) {
        QVERIFY(plot.mask().isNull());
    } else {
        QCOMPARE(plot.mask().size(), area.size());
        QCOMPARE(qRed(plot.mask().pixel(probe)), count);
    }
    QCOMPARE(plot.w.pointsUnderPoint(reach).size(), found);
}

void TestBadInput::labels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("drawn"); // the text that reaches the painter; null: not compared

    QTest::newRow("plain") << QStringLiteral("B") << QStringLiteral("B");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blank") << QStringLiteral("   ") << QString();
    QTest::newRow("tab and newline") << QStringLiteral("\t\n") << QString();
    QTest::newRow("control characters") << QStringLiteral("\x01\x02\x7f") << QString();
    QTest::newRow("unpaired surrogate") << QString(QChar(0xd800)) << QString();
    QTest::newRow("right to left") << QStringLiteral("\u05d0\u05d1\u05d2") << QString();
    const QString longLabel(10000, QLatin1Char('W'));
    QTest::newRow("10000 characters") << longLabel << longLabel;
}

// A label on an otherwise empty mask stays where it starts, centred on its point, whether it
// fits into the plot area (its cost, 0, is low enough) or not (its start and every neighbour
// cost 10000: a dead end); it raises the plot-area pixels under its start rectangle by 1.
void TestBadInput::labels()
{
    QFETCH(QString, label);
    QFETCH(QString, drawn);

    Setup setup;
    setup.types = CurvoObject::UnknownType; // labels only
    Plot plot(setup);
    CurvoPoint *b = plot.w.plotObjects().first()->points().at(1);
    b->setLabel(label);
    plot.paint();

    const QFontMetricsF fm(fixedFont(), &plot.rec);
    const QRectF start =
            fm.boundingRect(QRectF(50, 25, 1, 1), Qt::TextSingleLine | Qt::AlignCenter, label);
    const QRect raised = label.isEmpty()
            ? QRect()
            : QtCompat::pixelRect(start).intersected(QRect(0, 0, 100, 50));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            QVERIFY2(qRed(plot.mask().pixel(x, y)) == (raised.contains(x, y) ? 1 : 0),
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));

    QString text;
    int boxes = 0;
    for (const RecordedOp &op : qAsConst(plot.rec.ops)) {
        if (op.pen.color() != DataColor)
            continue;
        if (op.kind == RecordedOp::Text)
            text += op.text;
        else
            ++boxes;
    }
    QCOMPARE(boxes, 0); // centred: no box, no line to the point
    if (!drawn.isNull())
        QCOMPARE(text, drawn);
    QCOMPARE(plot.rec.ops.last().pen.color(), AxisColor);

    // The tool-tip search finds B, whatever its label.
    QCOMPARE(plot.w.pointsUnderPoint(QPoint(50, 25)), QList<CurvoPoint *>{b});
}

void TestBadInput::tickLabels_data()
{
    QTest::addColumn<char>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("precision");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    const QString noTime = QStringLiteral("--:--");
    QTest::newRow("t NaN") << 't' << 0 << -1 << NaN << noTime;
    QTest::newRow("t +inf") << 't' << 0 << -1 << Inf << noTime;
    QTest::newRow("t -inf") << 't' << 0 << -1 << -Inf << noTime;
    QTest::newRow("t 1e308") << 't' << 0 << -1 << 1e308 << noTime;
    QTest::newRow("t 2^53") << 't' << 0 << -1 << 9007199254740992.0 << noTime;
    // Below 2^53 whole days are exact: 1e15 hours is 41666666666666 days and 16 hours.
    QTest::newRow("t 1e15") << 't' << 0 << -1 << 1e15 << QStringLiteral("16:00");
    QTest::newRow("t -0.0") << 't' << 0 << -1 << -0.0 << QStringLiteral("00:00");
    QTest::newRow("t denormal") << 't' << 0 << -1 << Denormal << QStringLiteral("00:00");
    // -denormal + 24.0 is 24.0, which is brought back to 0.
    QTest::newRow("t -denormal") << 't' << 0 << -1 << -Denormal << QStringLiteral("00:00");
    // Width and precision are passed on, within bounds that QString::arg survives: a
    // precision above 1074 (the longest exact expansion) only adds zeros and is taken as
    // 1074; a field width is at most 2048 either way.
    const QString exact = QStringLiteral("1.5") + QString(1073, QLatin1Char('0'));
    QTest::newRow("f precision INT_MAX") << 'f' << 0 << INT_MAX << 1.5 << exact;
    QTest::newRow("f precision 1075") << 'f' << 0 << 1075 << 1.5 << exact;
    QTest::newRow("f precision 1074") << 'f' << 0 << 1074 << 1.5 << exact;
    QTest::newRow("e precision INT_MIN")
            << 'e' << 0 << INT_MIN << 1.5 << QStringLiteral("1.500000e+00");
    QTest::newRow("g width INT_MAX") << 'g' << INT_MAX << -1 << 1.5
                                     << QString(2045, QLatin1Char(' ')) + QStringLiteral("1.5");
    QTest::newRow("g width INT_MIN") << 'g' << INT_MIN << -1 << 1.5
                                     << QStringLiteral("1.5") + QString(2045, QLatin1Char(' '));
    QTest::newRow("g width 2048") << 'g' << 2048 << -1 << 1.5
                                  << QString(2045, QLatin1Char(' ')) + QStringLiteral("1.5");
    // Other characters go to QString::arg, which decides.
    for (const char c : {'x', '\0', 'T', '\xff'})
        QTest::addRow("format %d", int(c))
                << c << 0 << -1 << 1.5 << QStringLiteral("%1").arg(1.5, 0, c, -1, QLatin1Char(' '));
}

// Each format also goes through a paint of the bottom axis, whose labels show the tick
// values 0.4 and 0.8 in it.
void TestBadInput::tickLabels()
{
    QFETCH(char, format);
    QFETCH(int, width);
    QFETCH(int, precision);
    QFETCH(double, value);
    QFETCH(QString, expected);

    const Setup setup;
    Plot plot(setup);
    CurvoAxis *bottom = plot.w.axis(CurvoWidget::BottomAxis);
    bottom->setTickLabelFormat(format, width, precision);
    QCOMPARE(bottom->tickLabel(value), expected);
    QCOMPARE(bottom->tickLabelWidth(), width);
    QCOMPARE(bottom->tickLabelPrecision(), precision);

    plot.paint();
    QStringList texts;
    for (const RecordedOp &op : qAsConst(plot.rec.ops))
        if (op.kind == RecordedOp::Text && op.pen.color() == AxisColor)
            texts << op.text;
    for (double v : {0.4, 0.8}) {
        const QString label = bottom->tickLabel(v);
        if (!label.trimmed().isEmpty())
            QVERIFY2(texts.join(QString()).contains(label.trimmed()), qPrintable(label.left(40)));
    }
    QCOMPARE(plot.rec.ops.last().pen.color(), AxisColor);
}

void TestBadInput::axisOutOfRange_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("exists");

    for (int v : {-1, 4, 7, 42, INT_MIN, INT_MAX})
        QTest::addRow("%d", v) << v << false;
    for (int v : {0, 1, 2, 3})
        QTest::addRow("%d", v) << v << true;
}

void TestBadInput::axisOutOfRange()
{
    QFETCH(int, value);
    QFETCH(bool, exists);

    const Setup setup;
    Plot plot(setup);
    const auto type = CurvoWidget::Axis(value);
    CurvoAxis *a = plot.w.axis(type);
    const CurvoAxis *ca = static_cast<const CurvoWidget &>(plot.w).axis(type);
    QCOMPARE(a != nullptr, exists);
    QCOMPARE(ca, a);
    plot.paint();
    QCOMPARE(plot.count(RecordedOp::Line, AxisColor), 4 + 4 * 9);
}

void TestBadInput::toolTipExtremes_data()
{
    QTest::addColumn<QPointF>("b");  // B's data position, labelled "B"
    QTest::addColumn<QPoint>("pos"); // the pointer, in widget pixels
    QTest::addColumn<QString>("shown");

    // Default paddings: plot-area pixel (x, y) is widget pixel (x + 40, y + 20).
    const QPointF middle(0.5, 0.5);
    QTest::newRow("at B") << middle << QPoint(90, 45) << QStringLiteral("B");
    for (const QPoint &p : {QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX),
                            QPoint(INT_MIN, INT_MAX), QPoint(INT_MAX, 45), QPoint(90, INT_MIN)})
        QTest::addRow("pointer %d,%d", p.x(), p.y()) << middle << p << QString();
    // B 2^31 - 2^10 pixels left of the area (a float holds that exactly): within int range,
    // so within reach of a pointer there, not of one at INT_MIN.
    const double far = -(2147483648.0 - 1024.0) / 100.0;
    QTest::newRow("far B, pointer at it")
            << QPointF(far, 0.5) << QPoint(-2147482624 + 40, 45) << QStringLiteral("B");
    QTest::newRow("far B, pointer at INT_MIN")
            << QPointF(far, 0.5) << QPoint(INT_MIN, 45) << QString();
    QTest::newRow("B not finite, pointer at INT_MIN")
            << QPointF(NaN, 0.5) << QPoint(INT_MIN, 45) << QString();
    QTest::newRow("B beyond int, pointer at INT_MAX")
            << QPointF(1e30, 0.5) << QPoint(INT_MAX, 45) << QString();
}

void TestBadInput::toolTipExtremes()
{
    QFETCH(QPointF, b);
    QFETCH(QPoint, pos);
    QFETCH(QString, shown);

    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible() && QToolTip::text().isEmpty());
    Setup setup;
    setup.b = b;
    Plot plot(setup);
    plot.w.plotObjects().first()->points().at(1)->setLabel(QStringLiteral("B"));
    plot.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot.w));

    QHelpEvent e(QEvent::ToolTip, pos, pos);
    e.ignore();
    QVERIFY(QApplication::sendEvent(&plot.w, &e));
    QVERIFY(e.isAccepted());
    QCOMPARE(QToolTip::isVisible(), !shown.isEmpty());
    QCOMPARE(QToolTip::text(), shown);
    QToolTip::hideText();
}

void TestBadInput::manyPoints_data()
{
    QTest::addColumn<int>("types");

    QTest::newRow("points") << int(CurvoObject::Points);
    QTest::newRow("lines") << int(CurvoObject::Lines);
    QTest::newRow("bars") << int(CurvoObject::Bars);
}

// Every loop over data is bounded by the data and the plot area: a paint of many points of
// each plot type, spread over the area and beyond it, ends in a time proportional to their
// number (a few seconds each, also in the sanitizer build).
void TestBadInput::manyPoints()
{
    QFETCH(int, types);
    const int n = 1000000;

    Setup setup;
    setup.widgetSize = QSize(800, 600);
    Plot plot(setup);
    auto *o = new CurvoObject(DataColor, CurvoObject::PlotType(types), 2.0, CurvoObject::Circle);
    for (int i = 0; i < n; ++i) {
        const double x = -0.5 + 2.0 * i / n; // a quarter on either side outside the area
        o->addPoint(x, 0.5 + 0.4 * std::sin(i * 0.001), QString(), 0.0);
    }
    plot.w.replacePlotObject(0, o);
    QImage image(plot.w.size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    plot.w.render(&image);
    const qint64 paint = timer.elapsed();
    QHelpEvent e(QEvent::ToolTip, QPoint(400, 300), QPoint(400, 300));
    QVERIFY(QApplication::sendEvent(&plot.w, &e));
    const qint64 total = timer.elapsed();
    qDebug("%d points: paint %lld ms, tool-tip search %lld ms", n, paint, total - paint);
    QVERIFY2(total < 30000, qPrintable(QString::number(total)));
    // The curve stays within the area's height and runs beyond it on both sides: the mask
    // shows it in every column, the first and the last.
    const QImage &mask = plot.mask();
    QCOMPARE(mask.size(), QSize(800 - 60, 600 - 60));
    auto columnRaised = [&mask](int x) {
        for (int y = 0; y < mask.height(); ++y)
            if (qRed(mask.pixel(x, y)) > 0)
                return true;
        return false;
    };
    if (types != CurvoObject::Bars) { // bars raise nothing: their weight is 0.25
        QVERIFY(columnRaised(0));
        QVERIFY(columnRaised(mask.width() - 1));
    }
}

void TestBadInput::saveArguments_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("name"); // in a fresh folder that holds the folder "dir.png"
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("saved");

    const Edit none = [](Setup &) {};
    const Edit nanLimits = [](Setup &s) {
        s.widgetCalls = [](Widget &w) { w.setLimits(NaN, 1.0, -Inf, Inf); };
    };
    const Edit hugePaddings = [](Setup &s) {
        s.widgetCalls = [](Widget &w) {
            w.setLeftPadding(INT_MAX);
            w.setTopPadding(INT_MAX);
        };
    };
    const Edit emptyWidget = [](Setup &s) { s.widgetSize = QSize(0, 0); };
    QTest::newRow("default size and dpi")
            << none << QStringLiteral("p.png") << QSize() << 0 << true;
    QTest::newRow("negative size: the widget's")
            << none << QStringLiteral("p.png") << QSize(-5, 30) << 0 << true;
    QTest::newRow("zero width") << none << QStringLiteral("p.png") << QSize(0, 30) << 0 << false;
    QTest::newRow("zero size") << none << QStringLiteral("p.svg") << QSize(0, 0) << 0 << false;
    QTest::newRow("one pixel") << none << QStringLiteral("p.pdf") << QSize(1, 1) << 0 << true;
    QTest::newRow("largest side") << none << QStringLiteral("p.svg") << QSize(32767, 1) << 0
                                  << true;
    QTest::newRow("side too long")
            << none << QStringLiteral("p.svg") << QSize(32768, 1) << 0 << false;
    QTest::newRow("int max size") << none << QStringLiteral("p.pdf") << QSize(INT_MAX, INT_MAX) << 0
                                  << false;
    QTest::newRow("raster too large")
            << none << QStringLiteral("p.bmp") << QSize(20000, 20000) << 0 << false;
    QTest::newRow("dpi 1") << none << QStringLiteral("p.pdf") << QSize() << 1 << true;
    QTest::newRow("dpi 10000") << none << QStringLiteral("p.svg") << QSize() << 10000 << true;
    // 10 pixels at 10000 dpi are 0.072 points, a tenth of a pixel at the widget's resolution.
    QTest::newRow("page below a point")
            << none << QStringLiteral("p.pdf") << QSize(10, 10) << 10000 << false;
    QTest::newRow("drawing below a pixel")
            << none << QStringLiteral("p.svg") << QSize(10, 10) << 10000 << false;
    QTest::newRow("dpi negative") << none << QStringLiteral("p.png") << QSize() << -1 << false;
    QTest::newRow("dpi int min") << none << QStringLiteral("p.pdf") << QSize() << INT_MIN << false;
    QTest::newRow("dpi huge") << none << QStringLiteral("p.jpg") << QSize() << INT_MAX << false;
    QTest::newRow("empty name") << none << QString() << QSize() << 0 << false;
    QTest::newRow("suffix only") << none << QStringLiteral(".png") << QSize() << 0 << true;
    QTest::newRow("blank stem") << none << QStringLiteral("   .svg") << QSize() << 0 << true;
    QTest::newRow("unicode name") << none << QStringLiteral("\u56f3 \u00e9.pdf") << QSize() << 0
                                  << true;
    QTest::newRow("trailing dot") << none << QStringLiteral("p.png.") << QSize() << 0 << false;
    QTest::newRow("folder as name") << none << QStringLiteral("dir.png") << QSize() << 0 << false;
    QTest::newRow("trailing slash") << none << QStringLiteral("p.png/") << QSize() << 0 << false;
    QTest::newRow("missing folder")
            << none << QStringLiteral("no/such/p.png") << QSize() << 0 << false;
    QTest::newRow("not finite limits")
            << nanLimits << QStringLiteral("p.svg") << QSize() << 0 << true;
    QTest::newRow("huge paddings")
            << hugePaddings << QStringLiteral("p.png") << QSize() << 0 << true;
    QTest::newRow("empty widget, default size")
            << emptyWidget << QStringLiteral("p.png") << QSize() << 0 << false;
    QTest::newRow("empty widget, a size")
            << emptyWidget << QStringLiteral("p.pdf") << QSize(50, 40) << 96 << true;
}

// Saving checks its arguments before it writes anything and copes with any state of the
// plot; afterwards the widget paints exactly as before.
void TestBadInput::saveArguments()
{
    QFETCH(Edit, edit);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, dpi);
    QFETCH(bool, saved);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dir.png")));
    const QString file = name.isEmpty() ? QString() : dir.filePath(name);
    Setup setup;
    edit(setup);
    Plot plot(setup);
    plot.paint();
    const QRect area = plot.w.pixRect();
    const QStringList painted = plot.rec.kinds();
    if (!saved)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^CurvoWidget::save: ")));
    QCOMPARE(plot.w.save(file, size, dpi), saved);
    if (saved)
        QVERIFY(QFileInfo(file).isFile() && QFileInfo(file).size() > 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), saved ? 1 : 0);

    QCOMPARE(plot.w.pixRect(), area);
    plot.paint();
    QCOMPARE(plot.rec.kinds(), painted);
}

void TestBadInput::navigation_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("limits");
    QTest::addColumn<Navigation>("navigation");
    QTest::addColumn<bool>("unchanged");
    QTest::addColumn<int>("axes");
    // The widget of 160 x 110 with default paddings has a plot area of 100 x 50 at (40, 20).
    const QSize size(160, 110);
    const QRectF unit(0, 0, 1, 1);
    const QPoint inside(90, 45);
    const auto notches = [inside](int n, int delta) {
        return Navigation([inside, n, delta](CurvoWidget &w, CurvoNavigator &) {
            for (int i = 0; i < n; ++i)
                wheel(w, inside, delta);
        });
    };
    QTest::newRow("zoom in 5000 notches")
            << size << unit << notches(5000, 120) << false << int(LinearAxes);
    QTest::newRow("zoom out 5000 notches")
            << size << unit << notches(5000, -120) << false << int(LinearAxes);
    QTest::newRow("zoom in near 1e300") << size << QRectF(1e300, -1e300, 1e299, 1e299)
                                        << notches(3000, 120) << false << int(LinearAxes);
    QTest::newRow("zoom in about denormals") << size << QRectF(0, 0, Denormal * 1e6, 1)
                                             << notches(200, 120) << false << int(LinearAxes);
    QTest::newRow("zoom out from the largest doubles")
            << size << QRectF(-1e308, -1e308, 1e308, 1e308) << notches(50, -120) << true
            << int(LinearAxes);
    QTest::newRow("wheel delta INT_MIN")
            << size << unit << notches(3, INT_MIN) << false << int(LinearAxes);
    QTest::newRow("wheel delta INT_MAX")
            << size << unit << notches(3, INT_MAX) << false << int(LinearAxes);
    QTest::newRow("wheel delta 0") << size << unit << notches(3, 0) << true << int(LinearAxes);
    QTest::newRow("wheel outside the plot area")
            << size << unit << Navigation([](CurvoWidget &w, CurvoNavigator &) {
                   for (const QPoint &p :
                        {QPoint(5, 5), QPoint(-100000, 40), QPoint(INT_MAX, INT_MIN)})
                       wheel(w, p, 120);
               })
            << true << int(LinearAxes);
    QTest::newRow("press outside, drag far")
            << size << unit << Navigation([](CurvoWidget &w, CurvoNavigator &) {
                   QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(5, 5));
                   QMouseEvent move(QEvent::MouseMove, QPointF(1e9, -1e9), QPointF(1e9, -1e9),
                                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                   QApplication::sendEvent(&w, &move);
                   QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(5, 5));
               })
            << true << int(LinearAxes);
    QTest::newRow("drag to huge positions")
            << size << QRectF(-1e307, -1e307, 1e307, 1e307)
            << Navigation([inside](CurvoWidget &w, CurvoNavigator &) {
                   QTest::mousePress(&w, Qt::LeftButton, {}, inside);
                   for (double v : {1e9, -1e9, 2147483647.0, -2147483648.0}) {
                       QMouseEvent move(QEvent::MouseMove, QPointF(v, -v), QPointF(v, -v),
                                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                       QApplication::sendEvent(&w, &move);
                   }
                   QTest::mouseRelease(&w, Qt::LeftButton, {}, inside);
               })
            << false << int(LinearAxes);
    QTest::newRow("pan by 1e300 pixels")
            << size << unit << Navigation([](CurvoWidget &, CurvoNavigator &n) {
                   n.pan(QPointF(1e300, -1e300));
                   n.pan(QPointF(-Inf, Inf));
               })
            << false << int(LinearAxes);
    QTest::newRow("pan by NaN") << size << unit << Navigation([](CurvoWidget &, CurvoNavigator &n) {
        n.pan(QPointF(NaN, NaN));
    }) << true << int(LinearAxes);
    QTest::newRow("zoom scales 0, -1, NaN, inf")
            << size << unit << Navigation([](CurvoWidget &, CurvoNavigator &n) {
                   for (double s : {0.0, -1.0, NaN, Inf, -Inf})
                       n.zoom(s, QPointF(50, 25));
               })
            << true << int(LinearAxes);
    QTest::newRow("zoom about a NaN position")
            << size << unit << Navigation([](CurvoWidget &, CurvoNavigator &n) {
                   n.zoom(0.5, QPointF(NaN, 0));
                   n.zoom(0.5, QPointF(Inf, -Inf));
               })
            << true << int(LinearAxes);
    QTest::newRow("keys from the largest limits")
            << size << QRectF(-1e308, -1e308, 1e308, 1e308)
            << Navigation([](CurvoWidget &w, CurvoNavigator &) {
                   for (Qt::Key k :
                        {Qt::Key_Left, Qt::Key_Up, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Right})
                       QTest::keyClick(&w, k);
               })
            << false << int(LinearAxes);
    QTest::newRow("home not finite") << size << QRectF(3, 4, 5, 6)
                                     << Navigation([inside](CurvoWidget &w, CurvoNavigator &n) {
                                            n.setHomeLimits(QRectF(NaN, 0, Inf, 1));
                                            QTest::mouseDClick(&w, Qt::LeftButton, {}, inside);
                                            n.home();
                                        })
                                     << true << int(LinearAxes);
    QTest::newRow("widget 0 x 0") << QSize(0, 0) << unit
                                  << Navigation([](CurvoWidget &w, CurvoNavigator &n) {
                                         wheel(w, QPoint(0, 0), 120);
                                         QTest::keyClick(&w, Qt::Key_Plus);
                                         n.zoom(0.5, QPointF(0, 0));
                                         n.pan(QPointF(10, 10));
                                     })
                                  << true << int(LinearAxes);
    QTest::newRow("limits NaN") << size << QRectF(NaN, NaN, NaN, NaN)
                                << Navigation([inside](CurvoWidget &w, CurvoNavigator &n) {
                                       wheel(w, inside, 120);
                                       QTest::keyClick(&w, Qt::Key_Right);
                                       n.pan(QPointF(10, 10));
                                       n.zoom(0.5, QPointF(50, 25));
                                   })
                                << true << int(LinearAxes);
    QTest::newRow("limits infinite") << size << QRectF(-Inf, 0, Inf, 1)
                                     << Navigation([inside](CurvoWidget &w, CurvoNavigator &n) {
                                            wheel(w, inside, -120);
                                            n.pan(QPointF(10, 10));
                                        })
                                     << true << int(LinearAxes);
    // Log orientations keep positive limits between about 2.2e-308 and 1.8e308; a range
    // set beyond them (among the denormals) may come back but not go further out.
    const int logs = LogXAxis | LogYAxis;
    const QRectF nearMax(1e300, 1e300, DBL_MAX - 1e300, DBL_MAX - 1e300);
    const auto dragHuge = [inside](CurvoWidget &w, CurvoNavigator &) {
        QTest::mousePress(&w, Qt::LeftButton, {}, inside);
        for (double v : {1e9, -1e9, 2147483647.0, -2147483648.0}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(v, -v), QPointF(v, -v), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&w, &move);
        }
        QTest::mouseRelease(&w, Qt::LeftButton, {}, inside);
    };
    QTest::newRow("log: zoom in 5000 notches")
            << size << unit << notches(5000, 120) << false << logs;
    QTest::newRow("log: zoom out 5000 notches")
            << size << unit << notches(5000, -120) << false << logs;
    QTest::newRow("log x: zoom out 5000 notches")
            << size << unit << notches(5000, -120) << false << int(LogXAxis);
    QTest::newRow("log: zoom in near the largest double")
            << size << nearMax << notches(3000, 120) << false << logs;
    QTest::newRow("log: zoom out at the largest double")
            << size << nearMax << notches(50, -120) << true << logs;
    QTest::newRow("log: zoom in from the denormals")
            << size << QRectF(Denormal, Denormal, 1e-300, 1e-300) << notches(200, 120) << false
            << logs;
    QTest::newRow("log: wheel and keys among the denormals")
            << size << QRectF(Denormal, Denormal, 1e-310, 1e-310)
            << Navigation([inside](CurvoWidget &w, CurvoNavigator &) {
                   wheel(w, inside, 120);
                   wheel(w, inside, -120);
                   for (Qt::Key k : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up})
                       QTest::keyClick(&w, k);
               })
            << false << logs;
    QTest::newRow("log: keys from the widest limits")
            << size << QRectF(Denormal, Denormal, DBL_MAX, DBL_MAX)
            << Navigation([](CurvoWidget &w, CurvoNavigator &) {
                   for (Qt::Key k :
                        {Qt::Key_Left, Qt::Key_Up, Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Right})
                       QTest::keyClick(&w, k);
               })
            << true << logs;
    QTest::newRow("log: drag to huge positions")
            << size << unit << Navigation(dragHuge) << false << logs;
    QTest::newRow("log: pan by 1e300 pixels")
            << size << unit << Navigation([](CurvoWidget &, CurvoNavigator &n) {
                   n.pan(QPointF(1e300, -1e300));
                   n.pan(QPointF(-Inf, Inf));
               })
            << false << logs;
    QTest::newRow("log: pan by NaN")
            << size << unit
            << Navigation([](CurvoWidget &, CurvoNavigator &n) { n.pan(QPointF(NaN, NaN)); })
            << true << logs;
    QTest::newRow("log: band about a denormal corner")
            << size << QRectF(Denormal, Denormal, 1e-300, 1e-300)
            << Navigation([](CurvoWidget &w, CurvoNavigator &) {
                   QTest::mousePress(&w, Qt::RightButton, {}, QPoint(40, 69));
                   QTest::mouseRelease(&w, Qt::RightButton, {}, QPoint(50, 60));
               })
            << true << logs;
    QTest::newRow("log: limits not positive")
            << size << QRectF(-5, -5, 4, 4) << notches(3, 120) << false << logs;
    QTest::newRow("log and inverted: zoom out 5000 notches")
            << size << unit << notches(5000, -120) << false << int(logs | InvertedAxes);
    QTest::newRow("log and inverted: zoom in 5000 notches")
            << size << unit << notches(5000, 120) << false << int(logs | InvertedAxes);
    QTest::newRow("log and inverted: drag to huge positions")
            << size << unit << Navigation(dragHuge) << false << int(logs | InvertedAxes);
}

void TestBadInput::navigation()
{
    QFETCH(QSize, size);
    QFETCH(QRectF, limits);
    QFETCH(Navigation, navigation);
    QFETCH(bool, unchanged);
    QFETCH(int, axes);
    CurvoWidget w;
    w.resize(size);
    const bool logX = axes & LogXAxis, logY = axes & LogYAxis;
    w.setScale(Qt::Horizontal, logX ? CurvoWidget::LogScale : CurvoWidget::LinearScale);
    w.setScale(Qt::Vertical, logY ? CurvoWidget::LogScale : CurvoWidget::LinearScale);
    w.setInverted(Qt::Horizontal, axes & InvertedAxes);
    w.setInverted(Qt::Vertical, axes & InvertedAxes);
    w.setLimits(limits.left(), limits.x() + limits.width(), limits.top(),
                limits.y() + limits.height());
    w.setSecondaryLimits(0, 1e308, -1e308, 0);
    auto *nav = new CurvoNavigator(&w);
    PaintRecorder rec(size.expandedTo(QSize(1, 1)));
    w.render(&rec); // the plot area comes with the first paint
    const QRectF before = w.dataRect();
    navigation(w, *nav);
    QTRY_VERIFY(!nav->isNavigating());
    const QRectF after = w.dataRect();
    if (unchanged) {
        QCOMPARE(limitsText(after), limitsText(before));
    } else {
        QVERIFY2(isFiniteRect(after), qPrintable(limitsText(after)));
        QVERIFY(after != before);
        // Neighbouring pixels still map to distinct data, so zoomed-in ticks still step
        // (where the limits started within the navigator's range: beyond it, the inverse
        // mapping of a range of 1e307 over 100 pixels overflows).
        const QRect area = w.pixRect();
        const QPointF a = w.mapFromWidget(QPointF(area.center()));
        const QPointF b = w.mapFromWidget(QPointF(area.center() + QPoint(1, 1)));
        if (std::fabs(before.left()) < 1e300 && std::fabs(before.right()) < 1e300) {
            QVERIFY2(a.x() != b.x() && a.y() != b.y(), qPrintable(limitsText(after)));
            if (!logX)
                QVERIFY(std::fabs(after.left()) < 1e303 && std::fabs(after.right()) < 1e303);
        }
    }
    // A log orientation shows positive values only; one that began among normal doubles
    // stays there.
    for (const auto &dir : {std::make_tuple(logX, before.left(), after.left()),
                            std::make_tuple(logY, before.top(), after.top())})
        if (std::get<0>(dir)) {
            QVERIFY2(std::get<2>(dir) > 0.0, qPrintable(limitsText(after)));
            if (std::get<1>(dir) >= DBL_MIN)
                QVERIFY2(std::get<2>(dir) >= DBL_MIN, qPrintable(limitsText(after)));
        }
    // The secondary range followed without leaving finite values.
    const QRectF second = w.secondaryDataRect();
    QVERIFY(isFiniteRect(second));
    rec.clear();
    w.render(&rec);
    QCOMPARE(rec.ops.isEmpty(), size.isEmpty());
    // The navigator may go first; its widget paints on.
    delete nav;
    rec.clear();
    w.render(&rec);
    QCOMPARE(rec.ops.isEmpty(), size.isEmpty());
}

// The bulk and streaming calls on the three points A, B and C: bad arrays, counts and
// indices. Each call is followed by a full paint, which must draw what the object holds
// with nothing non-finite reaching the painter, and by a tool-tip search at B's pixel.
void TestBadInput::bulkData_data()
{
    QTest::addColumn<ObjectCall>("call");
    QTest::addColumn<int>("points");  // points held afterwards
    QTest::addColumn<int>("markers"); // circles drawn
    QTest::addColumn<int>("found");   // points found at B's pixel
    QTest::addColumn<QString>("warning");

    // The last two land on (0, 50), just below the plot area: held, but not drawn.
    const QVector<double> bad{NaN, Inf, -Inf, 1e308, -1e308, Denormal, -0.0};
    QTest::newRow("x and y not finite")
            << ObjectCall([bad](CurvoObject &o) { o.addPoints(bad, bad); }) << 3 + 7 << 3 << 1
            << QString();
    QTest::newRow("positions not finite") << ObjectCall([](CurvoObject &o) {
        o.addPoints(QVector<QPointF>{{NaN, NaN}, {Inf, 0.5}, {0.5, -Inf}, {0.5, 0.5}});
    }) << 3 + 4 << 3 + 1 << 2 << QString();
    QTest::newRow("shared array not finite") << ObjectCall([](CurvoObject &o) {
        o.setPoints(QVector<QPointF>{{NaN, 0.5}, {0.5, NaN}});
    }) << 2 << 0 << 0 << QString();
    QTest::newRow("bar widths not finite") << ObjectCall([](CurvoObject &o) {
        o.addPoints(QVector<QPointF>{{0.5, 0.5}, {0.5, 0.5}}, QStringList(),
                    QVector<double>{NaN, -Inf});
    }) << 3 + 2 << 3 + 2 << 3 << QString();
    QTest::newRow("x longer than y") << ObjectCall([](CurvoObject &o) {
        o.addPoints(QVector<double>{0.5, 0.5, 0.5}, QVector<double>{0.5});
    }) << 3 + 1 << 3 + 1 << 2 << QStringLiteral("3 x values and 1 y values");
    QTest::newRow("y empty") << ObjectCall([](CurvoObject &o) {
        o.addPoints(QVector<double>{0.5, 0.5}, QVector<double>());
    }) << 3 << 3 << 1 << QStringLiteral("2 x values and 0 y values");
    QTest::newRow("more labels than points") << ObjectCall([](CurvoObject &o) {
        o.addPoints(QVector<QPointF>(), QStringList{QStringLiteral("x")},
                    QVector<double>{1.0, 2.0});
    }) << 3 << 3 << 1 << QStringLiteral("0 positions, 1 labels and 2 bar widths");
    QTest::newRow("empty arrays") << ObjectCall([](CurvoObject &o) {
        o.addPoints(QVector<QPointF>());
        o.addPoints(QVector<double>(), QVector<double>());
    }) << 3 << 3 << 1 << QString();
    QTest::newRow("empty shared array")
            << ObjectCall([](CurvoObject &o) { o.setPoints(QVector<QPointF>()); }) << 0 << 0 << 0
            << QString();
    QTest::newRow("reserve negative") << ObjectCall([](CurvoObject &o) {
        o.reserve(-1);
        o.reserve(INT_MIN);
    }) << 3 << 3 << 1 << QString();
    QTest::newRow("reserve huge") << ObjectCall([](CurvoObject &o) { o.reserve(INT_MAX); }) << 3
                                  << 3 << 1 << QString();
    QTest::newRow("take out of range") << ObjectCall([](CurvoObject &o) {
        QVERIFY(!o.takePoint(-1) && !o.takePoint(3) && !o.takePoint(INT_MAX)
                && !o.takePoint(INT_MIN));
    }) << 3 << 3 << 1 << QString();
    QTest::newRow("take B") << ObjectCall([](CurvoObject &o) { delete o.takePoint(1); }) << 2 << 2
                            << 0 << QString();
    QTest::newRow("remove ranges out of range") << ObjectCall([](CurvoObject &o) {
        o.removePoints(INT_MAX, INT_MAX);
        o.removePoints(-5, 3);
        o.removePoints(INT_MIN, INT_MAX);
        o.removePoints(0, INT_MIN);
        o.removePoints(3, 1);
    }) << 3 << 3 << 1 << QString();
    QTest::newRow("remove past the end")
            << ObjectCall([](CurvoObject &o) { o.removePoints(1, INT_MAX); }) << 1 << 1 << 0
            << QString();
    QTest::newRow("read out of range") << ObjectCall([](CurvoObject &o) {
        QCOMPARE(o.position(INT_MIN), QPointF());
        QVERIFY(o.label(INT_MAX).isNull());
        QCOMPARE(o.barWidth(-1), 0.0);
    }) << 3 << 3 << 1 << QString();
}

void TestBadInput::bulkData()
{
    QFETCH(ObjectCall, call);
    QFETCH(int, points);
    QFETCH(int, markers);
    QFETCH(int, found);
    QFETCH(QString, warning);

    Setup setup;
    setup.types = CurvoObject::Points;
    Plot plot(setup);
    CurvoObject &o = *plot.w.plotObjects().first();
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    call(o);
    QCOMPARE(o.pointCount(), points);
    plot.paint();
    QCOMPARE(plot.count(RecordedOp::Ellipse, DataColor), markers);
    QCOMPARE(plot.rec.ops.last().pen.color(), AxisColor);
    for (const RecordedOp &op : qAsConst(plot.rec.ops))
        for (const QPointF &p : op.mapped)
            QVERIFY(qIsFinite(p.x()) && qIsFinite(p.y()));
    QCOMPARE(plot.w.pointsUnderPoint(QPoint(50, 25)).size(), found);
}

void TestBadInput::legend_data()
{
    QTest::addColumn<LegendEdit>("edit");
    QTest::addColumn<QSize>("widgetSize");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<int>("maxNames"); // legend names that reach the painter, at most

    const QSize normal(160, 110);
    const QString longName(10000, QLatin1Char('W'));
    auto named = [](const QString &name) {
        return LegendEdit([name](Widget &w, CurvoLegend &) { nameObject(w, name); });
    };

    QTest::newRow("no names") << LegendEdit([](Widget &, CurvoLegend &) {}) << normal << false << 0;
    QTest::newRow("empty name") << named(QStringLiteral("")) << normal << false << 0;
    QTest::newRow("blank name") << named(QStringLiteral("   ")) << normal << true << 1;
    QTest::newRow("newline and tab") << named(QStringLiteral("a\nb\tc")) << normal << true << 1;
    // A long text reaches the engine in a few items.
    QTest::newRow("10000 characters") << named(longName) << normal << true << 8;
    QTest::newRow("10000 characters outside right")
            << LegendEdit([longName](Widget &w, CurvoLegend &l) {
                   nameObject(w, longName);
                   l.setPosition(CurvoLegend::OutsideRight);
               })
            << normal << false << 0; // the padding it takes leaves no plot area
    // Only the rows within the widget are drawn: 110 pixels hold 8 or 9 of them.
    QTest::newRow("10000 objects") << LegendEdit([](Widget &w, CurvoLegend &) {
        addNamedObjects(w, 10000, QStringLiteral("n"));
    }) << normal << true << 10;
    QTest::newRow("10000 objects outside bottom") << LegendEdit([](Widget &w, CurvoLegend &l) {
        addNamedObjects(w, 10000, QStringLiteral("n"));
        l.setPosition(CurvoLegend::OutsideBottom);
        w.setBottomPadding(60);
    }) << QSize(400, 300) << true << 20;
    QTest::newRow("plot area 0 x 0") << named(QStringLiteral("n")) << QSize(60, 60) << false << 0;
    QTest::newRow("widget 0 x 0") << named(QStringLiteral("n")) << QSize(0, 0) << false << 0;
    QTest::newRow("font 1e6 points") << LegendEdit([](Widget &w, CurvoLegend &l) {
        nameObject(w, QStringLiteral("n"));
        QFont f = fixedFont();
        f.setPointSizeF(1e6);
        l.setFont(f);
    }) << normal << true << 1;
    QTest::newRow("font INT_MAX pixels") << LegendEdit([](Widget &w, CurvoLegend &l) {
        nameObject(w, QStringLiteral("n"));
        QFont f = fixedFont();
        f.setPixelSize(INT_MAX);
        l.setFont(f);
    }) << normal << true << 1;
    // A row of 100 entries 10000 characters long at 200 pixels: far more than an int holds;
    // the box is cut at 2^20 pixels, and the plot area that is left is empty.
    QTest::newRow("huge row outside bottom") << LegendEdit([longName](Widget &w, CurvoLegend &l) {
        addNamedObjects(w, 100, longName);
        QFont f = fixedFont();
        f.setPixelSize(INT_MAX);
        l.setFont(f);
        l.setPosition(CurvoLegend::OutsideBottom);
    }) << normal << false << 0;
    QTest::newRow("huge row outside bottom, padding set")
            << LegendEdit([longName](Widget &w, CurvoLegend &l) {
                   addNamedObjects(w, 100, longName);
                   QFont f = fixedFont();
                   f.setPixelSize(INT_MAX);
                   l.setFont(f);
                   l.setPosition(CurvoLegend::OutsideBottom);
                   w.setBottomPadding(40);
               })
            << normal << true << 8;
    QTest::newRow("spacing and margin INT_MAX") << LegendEdit([](Widget &w, CurvoLegend &l) {
        nameObject(w, QStringLiteral("n"));
        l.setSpacing(INT_MAX);
        l.setMargin(INT_MAX);
    }) << normal << true << 0; // the box lies far off the widget: nothing of its rows is drawn
    QTest::newRow("spacing and margin INT_MIN") << LegendEdit([](Widget &w, CurvoLegend &l) {
        nameObject(w, QStringLiteral("n"));
        l.setSpacing(INT_MIN);
        l.setMargin(INT_MIN);
    }) << normal << true << 1;
    QTest::newRow("spacing INT_MAX outside right") << LegendEdit([](Widget &w, CurvoLegend &l) {
        nameObject(w, QStringLiteral("n"));
        l.setSpacing(INT_MAX);
        l.setPosition(CurvoLegend::OutsideRight);
    }) << normal << false << 0;
    QTest::newRow("position 42") << LegendEdit([](Widget &w, CurvoLegend &l) {
        nameObject(w, QStringLiteral("n"));
        l.setPosition(CurvoLegend::Position(42));
    }) << normal << true << 1;
    QTest::newRow("frame 1e9 wide, marker 1e300") << LegendEdit([](Widget &w, CurvoLegend &l) {
        nameObject(w, QStringLiteral("n"));
        w.plotObjects().first()->setSize(1e300);
        l.setFramePen(QPen(QBrush(Qt::green), 1e9));
    }) << normal << true << 1;
    QTest::newRow("marker NaN") << LegendEdit([](Widget &w, CurvoLegend &) {
        nameObject(w, QStringLiteral("n"));
        w.plotObjects().first()->setSize(NaN);
    }) << normal << true << 1;
}

// A legend with bad names, sizes, fonts and settings: every paint completes (the axes are
// drawn), nothing that is not finite reaches the painter, and the names drawn are bounded
// by what the widget can show, however many there are.
void TestBadInput::legend()
{
    QFETCH(LegendEdit, edit);
    QFETCH(QSize, widgetSize);
    QFETCH(bool, drawn);
    QFETCH(int, maxNames);

    Setup setup;
    setup.widgetSize = widgetSize;
    Plot plot(setup);
    auto *legend = new CurvoLegend(&plot.w);
    legend->setFont(fixedFont());
    legend->setTextColor(LegendTextColor);
    edit(plot.w, *legend);
    PaintRecorder rec(widgetSize.expandedTo(QSize(1, 1)));
    plot.w.render(&rec);

    int names = 0, axisLines = 0;
    for (const RecordedOp &op : qAsConst(rec.ops)) {
        names += op.kind == RecordedOp::Text && op.pen.color() == LegendTextColor;
        axisLines += op.kind == RecordedOp::Line && op.pen.color() == AxisColor;
        for (const QPointF &p : op.mapped)
            QVERIFY(qIsFinite(p.x()) && qIsFinite(p.y()));
    }
    if (!widgetSize.isEmpty())
        QVERIFY(axisLines >= 4);
    QCOMPARE(!legend->geometry().isEmpty(), drawn);
    QVERIFY(legend->geometry().width() <= 1048576 && legend->geometry().height() <= 1048576);
    QVERIFY2(names <= maxNames, qPrintable(QString::number(names)));
    if (drawn && maxNames > 0)
        QVERIFY(names > 0);
    for (int p :
         {plot.w.leftPadding(), plot.w.rightPadding(), plot.w.topPadding(), plot.w.bottomPadding()})
        QVERIFY(p >= 0);

    // The raster engine draws it as well.
    QImage image(widgetSize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    plot.w.render(&image);
    QCOMPARE(!legend->geometry().isEmpty(), drawn);

    // Without objects it has no entries and draws nothing; the plot, which goes first at the
    // end of the function, takes it along.
    plot.w.removeAllPlotObjects();
    plot.w.render(&rec);
    QVERIFY(legend->geometry().isEmpty());
}

// Log, date-time and inverted axes and chosen ticks with bad limits, steps, counts, formats
// and tick text functions: every paint completes, nothing that is not finite reaches the
// painter, tick lists stay bounded and ascending, tick texts short, and the ranges finite.
void TestBadInput::axisKinds_data()
{
    QTest::addColumn<WidgetCalls>("calls");
    auto logLimits = [](bool x, bool y, double a, double b) {
        return WidgetCalls([=](Widget &w) {
            if (x)
                w.setScale(Qt::Horizontal, CurvoWidget::LogScale);
            if (y)
                w.setScale(Qt::Vertical, CurvoWidget::LogScale);
            w.setLimits(a, b, a, b);
        });
    };
    auto dateLimits = [](double a, double b, Qt::TimeSpec timeSpec = Qt::UTC) {
        return WidgetCalls([=](Widget &w) {
            w.axis(CurvoWidget::BottomAxis)->setDateTimeAxis(true, timeSpec);
            w.axis(CurvoWidget::TopAxis)->setDateTimeAxis(true, timeSpec);
            w.axis(CurvoWidget::TopAxis)->setTickLabelsShown(true);
            w.setLimits(a, b, 0, 1);
        });
    };
    QTest::newRow("log, limits 0 and 0") << logLimits(true, true, 0, 0);
    QTest::newRow("log, limits -inf to +inf") << logLimits(true, true, -Inf, Inf);
    QTest::newRow("log, limits NaN") << logLimits(true, true, NaN, NaN);
    QTest::newRow("log, limits negative") << logLimits(true, true, -1e10, -1);
    QTest::newRow("log, 600 decades") << logLimits(true, true, 1e-300, 1e300);
    QTest::newRow("log, denormal to denormal") << logLimits(true, true, Denormal, 4 * Denormal);
    QTest::newRow("log, 0 to DBL_MAX") << logLimits(true, true, 0, DBL_MAX);
    QTest::newRow("log, secondary NaN") << WidgetCalls([](Widget &w) {
        w.setScale(Qt::Vertical, CurvoWidget::LogScale);
        w.axis(CurvoWidget::RightAxis)->setTickLabelsShown(true);
        w.setSecondaryLimits(NaN, NaN, NaN, NaN);
    });
    QTest::newRow("log, secondary -1 to 0") << WidgetCalls([](Widget &w) {
        w.setSecondaryLimits(-1, 0, -1, 0);
        w.setScale(Qt::Horizontal, CurvoWidget::LogScale);
        w.setScale(Qt::Vertical, CurvoWidget::LogScale);
    });
    QTest::newRow("log and inverted, limits 0 to 0") << WidgetCalls([](Widget &w) {
        w.setScale(Qt::Vertical, CurvoWidget::LogScale);
        w.setInverted(Qt::Vertical, true);
        w.setInverted(Qt::Horizontal, true);
        w.setLimits(0, 0, 0, 0);
    });
    QTest::newRow("inverted, limits NaN") << WidgetCalls([](Widget &w) {
        w.setInverted(Qt::Horizontal, true);
        w.setLimits(NaN, 1, NaN, 1);
    });
    QTest::newRow("date-time, NaN") << dateLimits(NaN, NaN);
    QTest::newRow("date-time, -inf to +inf") << dateLimits(-Inf, Inf);
    QTest::newRow("date-time, +-1e300") << dateLimits(-1e300, 1e300);
    QTest::newRow("date-time, beyond the year 9999") << dateLimits(1e15, 1e16);
    QTest::newRow("date-time, before the year 1") << dateLimits(-1e15, -1e14);
    QTest::newRow("date-time, local, all years") << dateLimits(-7e10, 3e11, Qt::LocalTime);
    QTest::newRow("date-time, a nanosecond") << dateLimits(1e9, 1e9 + 1e-9);
    QTest::newRow("date-time, milliseconds over 30 years") << WidgetCalls([](Widget &w) {
        w.axis(CurvoWidget::BottomAxis)->setDateTimeAxis(true);
        w.axis(CurvoWidget::BottomAxis)->setTickStep(1e-3);
        w.setLimits(0, 1e9, 0, 1);
    });
    QTest::newRow("date-time, huge format") << WidgetCalls([](Widget &w) {
        w.axis(CurvoWidget::BottomAxis)->setDateTimeAxis(true);
        w.axis(CurvoWidget::BottomAxis)->setDateTimeFormat(QString(1000000, QLatin1Char('M')));
        w.setLimits(0, 1e6, 0, 1);
    });
    QTest::newRow("date-time on a log scale") << WidgetCalls([](Widget &w) {
        w.axis(CurvoWidget::BottomAxis)->setDateTimeAxis(true);
        w.setScale(Qt::Horizontal, CurvoWidget::LogScale);
        w.setLimits(-5, 1e9, 0, 1);
    });
    QTest::newRow("step denormal") << WidgetCalls([](Widget &w) {
        w.axis(CurvoWidget::BottomAxis)->setTickStep(Denormal);
        w.setLimits(0, 1e308, 0, 1);
    });
    QTest::newRow("step 1, whole double range, end labels") << WidgetCalls([](Widget &w) {
        w.axis(CurvoWidget::BottomAxis)->setTickStep(1);
        w.axis(CurvoWidget::BottomAxis)->setEndTickLabelsShown(true);
        w.setLimits(-DBL_MAX, DBL_MAX, 0, 1);
    });
    QTest::newRow("step 1e-300 on 0 to 1, end labels") << WidgetCalls([](Widget &w) {
        w.axis(CurvoWidget::LeftAxis)->setTickStep(1e-300);
        w.axis(CurvoWidget::LeftAxis)->setEndTickLabelsShown(true);
    });
    QTest::newRow("step +inf, count INT_MAX") << WidgetCalls([](Widget &w) {
        w.axis(CurvoWidget::BottomAxis)->setTickStep(Inf);
        w.axis(CurvoWidget::BottomAxis)->setTickCount(INT_MAX);
        w.axis(CurvoWidget::LeftAxis)->setTickCount(INT_MIN);
    });
    QTest::newRow("count 1000 on log, end labels") << WidgetCalls([](Widget &w) {
        w.setScale(Qt::Horizontal, CurvoWidget::LogScale);
        w.axis(CurvoWidget::BottomAxis)->setTickCount(1000);
        w.axis(CurvoWidget::BottomAxis)->setEndTickLabelsShown(true);
        w.setLimits(Denormal, DBL_MAX, 0, 1);
    });
    QTest::newRow("tick label font of pixel size 1") << WidgetCalls([](Widget &w) {
        QFont f = fixedFont();
        f.setPixelSize(1);
        w.axis(CurvoWidget::BottomAxis)->setTickLabelFont(f);
    });
}

void TestBadInput::axisKinds()
{
    QFETCH(WidgetCalls, calls);
    Setup setup;
    setup.widgetCalls = calls;
    Plot plot(setup);
    plot.paint();

    QVERIFY(plot.count(RecordedOp::Line, AxisColor) >= 4);
    QCOMPARE(plot.rec.ops.last().pen.color(), AxisColor);
    for (const RecordedOp &op : qAsConst(plot.rec.ops)) {
        // The message only on failure: thousands of primitives are drawn here.
        for (const QPointF &p : op.mapped)
            if (!qIsFinite(p.x()) || !qIsFinite(p.y()))
                QFAIL(qPrintable(plot.rec.kinds().join(QLatin1Char(' '))));
        if (op.kind == RecordedOp::Text && op.text.size() > 200)
            QFAIL(qPrintable(op.text.left(40)));
    }
    for (int a = 0; a < 4; ++a) {
        const CurvoAxis *axis = plot.w.axis(CurvoWidget::Axis(a));
        const QList<double> major = axis->majorTickMarks();
        const QList<double> minor = axis->minorTickMarks();
        QVERIFY(major.size() <= 1000 && minor.size() <= 12000);
        QVERIFY(std::is_sorted(major.cbegin(), major.cend()));
        QVERIFY(std::is_sorted(minor.cbegin(), minor.cend()));
        for (double v : major)
            QVERIFY(qIsFinite(v) && axis->tickLabel(v).size() <= 200);
    }
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        const QRectF r = plot.w.dataRect();
        const double lo = o == Qt::Horizontal ? r.x() : r.y();
        const double extent = o == Qt::Horizontal ? r.width() : r.height();
        if (plot.w.scale(o) == CurvoWidget::LogScale)
            QVERIFY2(lo > 0.0 && extent > 0.0 && qIsFinite(lo + extent),
                     qPrintable(QString::number(lo)));
    }
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
