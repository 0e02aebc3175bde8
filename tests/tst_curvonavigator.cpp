// The navigator driven by QTest's mouse and key events and by wheel events on a shown
// widget: the limits after each gesture, bit for bit, the data under the pointer staying
// put, the history, the signals and the life of the navigator beside its widget.

#include "curvoaxis.h"
#include "curvomapping_p.h"
#include "curvomarkerstamps_p.h"
#include "curvonavigator.h"
#include "curvoobject.h"
#include "curvoobject_p.h"
#include "curvopoint.h"
#include "curvowidget.h"
#include "curvowidget_p.h"
#include "paintrecorder.h"
#include "testsupport.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Paddings of 20 on a 140 x 90 widget leave a plot area of 100 x 50; with limits 0 to 100
// and 0 to 50 one pixel is one data unit, so expected limits are plain numbers.
constexpr int Padding = 20;
const QSize WidgetSize(140, 90);
const QRectF StartLimits(0.0, 0.0, 100.0, 50.0);

// The four limits to the last bit, so that a failure shows the values.
QString exactly(const QRectF &r)
{
    return QString::asprintf("x %.17g..%.17g y %.17g..%.17g", r.left(), r.right(), r.top(),
                             r.bottom());
}

// Widget coordinates of a plot-area pixel.
QPoint at(int x, int y)
{
    return QPoint(x + Padding, y + Padding);
}

void sendWheel(QWidget *w, const QPoint &pos, const QPoint &angle,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWheelEvent e(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), angle, Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// A move with a button held. Qt 5's QTest::mouseMove() moves the cursor instead of
// sending an event, which the offscreen platform never turns into one.
void moveTo(QWidget *w, const QPoint &pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct Plot
{
    Plot()
    {
        w.setLeftPadding(Padding);
        w.setRightPadding(Padding);
        w.setTopPadding(Padding);
        w.setBottomPadding(Padding);
        w.resize(WidgetSize);
        w.setLimits(StartLimits.left(), StartLimits.right(), StartLimits.top(),
                    StartLimits.bottom());
        nav = new CurvoNavigator(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.pixRect(), QRect(0, 0, 100, 50));
    }

    void drag(Qt::MouseButton button, Qt::KeyboardModifiers mods, const QPoint &from,
              const QPoint &to)
    {
        QTest::mousePress(&w, button, mods, from);
        moveTo(&w, to, button);
        QTest::mouseRelease(&w, button, mods, to);
    }

    CurvoWidget w;
    CurvoNavigator *nav = nullptr;
};

using Gesture = std::function<void(Plot &)>;

// The scale and direction of both orientations, as set on a plot before its limits.
enum Axes : int { Linear = 0, LogX = 1, LogY = 2, InvertedX = 4, InvertedY = 8 };

void setAxes(CurvoWidget &w, int axes)
{
    w.setScale(Qt::Horizontal, (axes & LogX) ? CurvoWidget::LogScale : CurvoWidget::LinearScale);
    w.setScale(Qt::Vertical, (axes & LogY) ? CurvoWidget::LogScale : CurvoWidget::LinearScale);
    w.setInverted(Qt::Horizontal, axes & InvertedX);
    w.setInverted(Qt::Vertical, axes & InvertedY);
}

// The four limits within a relative 1e-12 (of the larger of each limit and the range),
// where powers of ten and their logarithms round in the last bits.
bool closeTo(const QRectF &got, const QRectF &expected)
{
    const double limits[][2] = {{got.left(), expected.left()},
                                {got.right(), expected.right()},
                                {got.top(), expected.top()},
                                {got.bottom(), expected.bottom()}};
    const double scale[] = {expected.width(), expected.width(), expected.height(),
                            expected.height()};
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(limits[i][0] - limits[i][1])
              <= 1e-12 * std::max(std::fabs(limits[i][1]), scale[i])))
            return false;
    return true;
}

// Data much denser than the 100 columns of the plot area: a jagged line and a cloud of
// markers of 4000 points each, and three labelled points that the label search has to place.
void addDenseData(CurvoWidget &w)
{
    auto *line = new CurvoObject(Qt::yellow, CurvoObject::Lines, 1.0, CurvoObject::NoPoints);
    auto *cloud = new CurvoObject(Qt::cyan, CurvoObject::Points, 1.5, CurvoObject::Square);
    for (int i = 0; i < 4000; ++i) {
        const double x = i * 0.025;
        line->addPoint(x, 25.0 + 15.0 * std::sin(i * 0.37) + 5.0 * std::sin(i * 0.011));
        cloud->addPoint(x, 10.0 + std::fmod(i * 7.31, 30.0));
    }
    auto *labels = new CurvoObject(Qt::white, CurvoObject::Points, 2.0, CurvoObject::Circle);
    labels->addPoint(20.0, 30.0, QStringLiteral("first"));
    labels->addPoint(50.0, 25.0, QStringLiteral("second"));
    labels->addPoint(80.0, 20.0, QStringLiteral("third"));
    w.addPlotObjects({line, cloud, labels});
}

QImage picture(CurvoWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

using Shape = std::function<double(int)>;

Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(Shape)

class TestCurvoNavigator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mapFromWidget_data();
    void mapFromWidget();
    void gestures_data();
    void gestures();
    void scaledGestures_data();
    void scaledGestures();
    void dragKeepsDataUnderPointer_data();
    void dragKeepsDataUnderPointer();
    void wheelKeepsDataUnderPointer_data();
    void wheelKeepsDataUnderPointer();
    void smoothWheelAddsUp();
    void secondaryFollows();
    void secondaryFollowsInScale_data();
    void secondaryFollowsInScale();
    void history();
    void signalsAroundGestures();
    void switchedOffGestures_data();
    void switchedOffGestures();
    void lifetime();
    void exactOnceMotionStops();
    void reducedLineKeepsColumnExtremes_data();
    void reducedLineKeepsColumnExtremes();
    void reducedLineIndices();
    void reducedLineSkipsBesideTheArea();
    void reducedLineInChunks_data();
    void reducedLineInChunks();
    void inlineMappingIsTheMapping_data();
    void inlineMappingIsTheMapping();
    void markersOncePerCell_data();
    void markersOncePerCell();
    void spansWrittenAsFilled();
    void markersFromOneImage_data();
    void markersFromOneImage();
    void labelsKeptInMotion();
    void otherDevicesGetExactPrimitives();
};

void TestCurvoNavigator::mapFromWidget_data()
{
    QTest::addColumn<QRectF>("limits");
    QTest::addColumn<QPointF>("pixel");
    QTest::addColumn<QPointF>("data");
    QTest::newRow("top left") << StartLimits << QPointF(0, 0) << QPointF(0, 50);
    QTest::newRow("bottom right") << StartLimits << QPointF(100, 50) << QPointF(100, 0);
    QTest::newRow("fraction") << QRectF(-2, 10, 4, 1) << QPointF(25, 12.5) << QPointF(-1, 10.75);
    QTest::newRow("outside") << QRectF(-2, 10, 4, 1) << QPointF(-50, 100) << QPointF(-4, 9);
}

void TestCurvoNavigator::mapFromWidget()
{
    QFETCH(QRectF, limits);
    QFETCH(QPointF, pixel);
    QFETCH(QPointF, data);
    Plot plot;
    plot.w.setLimits(limits.left(), limits.right(), limits.top(), limits.bottom());
    const QPointF got = plot.w.mapFromWidget(pixel);
    QCOMPARE(exactly(QRectF(got, QSizeF(1, 1))), exactly(QRectF(data, QSizeF(1, 1))));
    // The inverse of the forward mapping, up to its single-precision rounding.
    const QPointF back = plot.w.mapToWidget(got);
    QVERIFY(qAbs(back.x() - pixel.x()) < 1e-4 && qAbs(back.y() - pixel.y()) < 1e-4);
}

void TestCurvoNavigator::gestures_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QRectF>("expected");
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        return Gesture([k, mods](Plot &p) { QTest::keyClick(&p.w, k, mods); });
    };
    // Right by 20, up by 10: the range moves left by 20 and down by 10 data units.
    QTest::newRow("pan") << Gesture([](Plot &p) {
        p.drag(Qt::LeftButton, {}, at(30, 20), at(50, 10));
    }) << QRectF(-20, -10, 100, 50);
    QTest::newRow("pan beyond the widget")
            << Gesture([](Plot &p) { p.drag(Qt::LeftButton, {}, at(30, 20), at(230, -80)); })
            << QRectF(-200, -100, 100, 50);
    // Pointer at (25, 10) is data (25, 40): 0.8 of each distance from it.
    QTest::newRow("wheel in") << Gesture([](Plot &p) {
        sendWheel(&p.w, at(25, 10), QPoint(0, 120));
    }) << QRectF(5, 8, 80, 40);
    QTest::newRow("wheel out") << Gesture([](Plot &p) {
        sendWheel(&p.w, at(50, 25), QPoint(0, -120));
    }) << QRectF(-12.5, -6.25, 125, 62.5);
    QTest::newRow("horizontal wheel")
            << Gesture([](Plot &p) { sendWheel(&p.w, at(25, 10), QPoint(120, 0)); })
            << QRectF(5, 8, 80, 40);
    QTest::newRow("wheel with Ctrl: x only") << Gesture([](Plot &p) {
        sendWheel(&p.w, at(25, 10), QPoint(0, 120), Qt::ControlModifier);
    }) << QRectF(5, 0, 80, 50);
    QTest::newRow("wheel with Shift: y only") << Gesture([](Plot &p) {
        sendWheel(&p.w, at(25, 10), QPoint(0, 120), Qt::ShiftModifier);
    }) << QRectF(0, 8, 100, 40);
    QTest::newRow("wheel outside the plot area")
            << Gesture([](Plot &p) { sendWheel(&p.w, QPoint(5, 5), QPoint(0, 120)); })
            << StartLimits;
    QTest::newRow("wheel zero delta")
            << Gesture([](Plot &p) { sendWheel(&p.w, at(25, 10), QPoint()); }) << StartLimits;
    // Pixel edges 20..60 and 10..30 name pixel centres: data 20..60 and 20..40.
    QTest::newRow("band, right button")
            << Gesture([](Plot &p) { p.drag(Qt::RightButton, {}, at(20, 10), at(60, 30)); })
            << QRectF(20, 20, 40, 20);
    QTest::newRow("band, Shift and left button, dragged up") << Gesture([](Plot &p) {
        p.drag(Qt::LeftButton, Qt::ShiftModifier, at(60, 30), at(20, 10));
    }) << QRectF(20, 20, 40, 20);
    QTest::newRow("band too narrow")
            << Gesture([](Plot &p) { p.drag(Qt::RightButton, {}, at(20, 10), at(22, 30)); })
            << StartLimits;
    QTest::newRow("band cancelled by Escape") << Gesture([](Plot &p) {
        QTest::mousePress(&p.w, Qt::RightButton, {}, at(20, 10));
        moveTo(&p.w, at(60, 30), Qt::RightButton);
        QTest::keyClick(&p.w, Qt::Key_Escape);
        QTest::mouseRelease(&p.w, Qt::RightButton, {}, at(60, 30));
    }) << StartLimits;
    QTest::newRow("press outside the plot area")
            << Gesture([](Plot &p) { p.drag(Qt::LeftButton, {}, QPoint(5, 5), at(50, 10)); })
            << StartLimits;
    QTest::newRow("right arrow") << key(Qt::Key_Right) << QRectF(10, 0, 100, 50);
    QTest::newRow("left arrow") << key(Qt::Key_Left) << QRectF(-10, 0, 100, 50);
    QTest::newRow("up arrow") << key(Qt::Key_Up) << QRectF(0, 5, 100, 50);
    QTest::newRow("down arrow") << key(Qt::Key_Down) << QRectF(0, -5, 100, 50);
    QTest::newRow("plus") << key(Qt::Key_Plus) << QRectF(10, 5, 80, 40);
    QTest::newRow("equals, the unshifted plus") << key(Qt::Key_Equal) << QRectF(10, 5, 80, 40);
    QTest::newRow("minus") << key(Qt::Key_Minus) << QRectF(-12.5, -6.25, 125, 62.5);
    QTest::newRow("Home after a pan") << Gesture([](Plot &p) {
        p.drag(Qt::LeftButton, {}, at(30, 20), at(50, 10));
        QTest::keyClick(&p.w, Qt::Key_Home);
    }) << StartLimits;
    QTest::newRow("double-click after a pan") << Gesture([](Plot &p) {
        p.drag(Qt::LeftButton, {}, at(30, 20), at(50, 10));
        QTest::mouseDClick(&p.w, Qt::LeftButton, {}, at(40, 40));
    }) << StartLimits;
    QTest::newRow("double-click to set home") << Gesture([](Plot &p) {
        p.nav->setHomeLimits(QRectF(QPointF(5, 7), QPointF(-5, 3)));
        QTest::mouseDClick(&p.w, Qt::LeftButton, {}, at(40, 40));
    }) << QRectF(-5, 3, 10, 4);
    QTest::newRow("API zoom") << Gesture([](Plot &p) { p.nav->zoom(0.5, QPointF(25, 10)); })
                              << QRectF(12.5, 20, 50, 25);
    QTest::newRow("API zoom, x only")
            << Gesture([](Plot &p) { p.nav->zoom(2, QPointF(25, 10), Qt::Horizontal); })
            << QRectF(-25, 0, 200, 50);
    QTest::newRow("API pan") << Gesture([](Plot &p) { p.nav->pan(QPointF(-30, 5)); })
                             << QRectF(30, 5, 100, 50);
}

void TestCurvoNavigator::gestures()
{
    QFETCH(Gesture, gesture);
    QFETCH(QRectF, expected);
    Plot plot;
    gesture(plot);
    QCOMPARE(exactly(plot.w.dataRect()), exactly(expected));
}

void TestCurvoNavigator::scaledGestures_data()
{
    QTest::addColumn<int>("axes");
    QTest::addColumn<QRectF>("limits");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QRectF>("expected");
    const auto drag = [](const QPoint &from, const QPoint &to) {
        return Gesture([from, to](Plot &p) { p.drag(Qt::LeftButton, {}, from, to); });
    };
    const auto wheel = [](const QPoint &pos, int delta = 120) {
        return Gesture([pos, delta](Plot &p) { sendWheel(&p.w, pos, QPoint(0, delta)); });
    };
    const auto key = [](Qt::Key k) { return Gesture([k](Plot &p) { QTest::keyClick(&p.w, k); }); };
    const auto band = [](const QPoint &from, const QPoint &to) {
        return Gesture([from, to](Plot &p) { p.drag(Qt::RightButton, {}, from, to); });
    };
    const auto limits = [](double x1, double x2, double y1, double y2) {
        return QRectF(QPointF(x1, y1), QPointF(x2, y2));
    };
    const auto e10 = [](double decades) { return std::pow(10.0, decades); };
    // Log x over 1 to 10^4 and log y over 1 to 100: 25 pixels a decade both ways.
    const QRectF logX = limits(1, 1e4, 0, 50), logY = limits(0, 100, 1, 100),
                 logLog = limits(1, 1e4, 1, 100);
    QTest::newRow("log x, drag a decade right")
            << int(LogX) << logX << drag(at(30, 20), at(55, 30)) << limits(0.1, 1000, 10, 60);
    // The pointer at column 25 is 10, a decade from the left: 0.8 of each distance in decades.
    QTest::newRow("log x, wheel in")
            << int(LogX) << logX << wheel(at(25, 10)) << limits(e10(0.2), e10(3.4), 8, 48);
    QTest::newRow("log x, right arrow")
            << int(LogX) << logX << key(Qt::Key_Right) << limits(e10(0.4), e10(4.4), 0, 50);
    QTest::newRow("log x, plus") << int(LogX) << logX << key(Qt::Key_Plus)
                                 << limits(e10(0.4), e10(3.6), 5, 45);
    QTest::newRow("log x, band") << int(LogX) << logX << band(at(25, 10), at(75, 30))
                                 << limits(10, 1000, 20, 40);
    QTest::newRow("log x, API pan")
            << int(LogX) << logX << Gesture([](Plot &p) { p.nav->pan(QPointF(-50, 0)); })
            << limits(100, 1e6, 0, 50);
    QTest::newRow("log x, API zoom") << int(LogX) << logX << Gesture([](Plot &p) {
        p.nav->zoom(0.5, QPointF(50, 25), Qt::Horizontal);
    }) << limits(10, 1000, 0, 50);
    QTest::newRow("log y, drag a decade up")
            << int(LogY) << logY << drag(at(30, 30), at(40, 5)) << limits(-10, 90, 0.1, 10);
    QTest::newRow("log y, wheel in")
            << int(LogY) << logY << wheel(at(25, 25)) << limits(5, 85, e10(0.2), e10(1.8));
    QTest::newRow("log y, up arrow")
            << int(LogY) << logY << key(Qt::Key_Up) << limits(0, 100, e10(0.2), e10(2.2));
    QTest::newRow("log y, band") << int(LogY) << logY << band(at(20, 10), at(60, 35))
                                 << limits(20, 60, e10(0.6), e10(1.6));
    QTest::newRow("log-log, drag") << int(LogX | LogY) << logLog << drag(at(30, 30), at(55, 5))
                                   << limits(0.1, 1000, 0.1, 10);
    QTest::newRow("log-log, wheel in") << int(LogX | LogY) << logLog << wheel(at(25, 25))
                                       << limits(e10(0.2), e10(3.4), e10(0.2), e10(1.8));
    QTest::newRow("log-log, minus") << int(LogX | LogY) << logLog << key(Qt::Key_Minus)
                                    << limits(e10(-0.5), e10(4.5), e10(-0.25), e10(2.25));
    QTest::newRow("log-log, band") << int(LogX | LogY) << logLog << band(at(75, 35), at(25, 10))
                                   << limits(10, 1000, e10(0.6), e10(1.6));
    // Inverted x: column 0 is 100. The data under the press follows the pointer, so a drag
    // to the right shows larger values; the arrows move the view the way they point.
    QTest::newRow("inverted x, drag") << int(InvertedX) << StartLimits
                                      << drag(at(30, 20), at(50, 10)) << limits(20, 120, -10, 40);
    QTest::newRow("inverted x, wheel in")
            << int(InvertedX) << StartLimits << wheel(at(25, 10)) << limits(15, 95, 8, 48);
    QTest::newRow("inverted x, right arrow")
            << int(InvertedX) << StartLimits << key(Qt::Key_Right) << limits(-10, 90, 0, 50);
    QTest::newRow("inverted x, band") << int(InvertedX) << StartLimits
                                      << band(at(20, 10), at(60, 30)) << limits(40, 80, 20, 40);
    QTest::newRow("inverted x, API pan")
            << int(InvertedX) << StartLimits
            << Gesture([](Plot &p) { p.nav->pan(QPointF(-30, 5)); }) << limits(-30, 70, 5, 55);
    // Inverted y: row 0 is 0, so down shows larger values.
    QTest::newRow("inverted y, drag") << int(InvertedY) << StartLimits
                                      << drag(at(30, 20), at(50, 10)) << limits(-20, 80, 10, 60);
    QTest::newRow("inverted y, wheel in")
            << int(InvertedY) << StartLimits << wheel(at(25, 10)) << limits(5, 85, 2, 42);
    QTest::newRow("inverted y, down arrow")
            << int(InvertedY) << StartLimits << key(Qt::Key_Down) << limits(0, 100, 5, 55);
    QTest::newRow("inverted y, band") << int(InvertedY) << StartLimits
                                      << band(at(20, 10), at(60, 30)) << limits(20, 60, 10, 30);
    // Log and inverted: column 0 is 10^4 and row 0 is 1.
    const int both = LogX | LogY | InvertedX | InvertedY;
    QTest::newRow("log and inverted x, drag")
            << int(LogX | InvertedX) << logX << drag(at(30, 20), at(55, 10))
            << limits(10, 1e5, -10, 40);
    QTest::newRow("log and inverted, drag")
            << both << logLog << drag(at(30, 30), at(55, 5)) << limits(10, 1e5, 10, 1000);
    QTest::newRow("log and inverted, wheel in") << both << logLog << wheel(at(25, 25))
                                                << limits(e10(0.6), e10(3.8), e10(0.2), e10(1.8));
    QTest::newRow("log and inverted, right arrow")
            << both << logLog << key(Qt::Key_Right) << limits(e10(-0.4), e10(3.6), 1, 100);
    QTest::newRow("log and inverted, down arrow")
            << both << logLog << key(Qt::Key_Down) << limits(1, 1e4, e10(0.2), e10(2.2));
    QTest::newRow("log and inverted, band") << both << logLog << band(at(25, 10), at(75, 35))
                                            << limits(10, 1000, e10(0.4), e10(1.4));
}

void TestCurvoNavigator::scaledGestures()
{
    QFETCH(int, axes);
    QFETCH(QRectF, limits);
    QFETCH(Gesture, gesture);
    QFETCH(QRectF, expected);
    Plot plot;
    setAxes(plot.w, axes);
    plot.w.setLimits(limits.left(), limits.right(), limits.top(), limits.bottom());
    QCOMPARE(plot.w.dataRect(), limits);
    gesture(plot);
    QVERIFY2(closeTo(plot.w.dataRect(), expected),
             qPrintable(exactly(plot.w.dataRect()) + QStringLiteral(" expected ")
                        + exactly(expected)));
}

void TestCurvoNavigator::dragKeepsDataUnderPointer_data()
{
    QTest::addColumn<int>("axes");
    QTest::addColumn<QRectF>("limits");
    // Limits that divide into no pixel exactly.
    const QRectF linear(QPointF(-0.3, 1e3), QPointF(2.9, 1e3 + 7.7));
    const QRectF logs(QPointF(0.37, 3e-3), QPointF(2.9e5, 7.7));
    QTest::newRow("linear") << int(Linear) << linear;
    QTest::newRow("log x") << int(LogX) << QRectF(QPointF(0.37, 1e3), QPointF(2.9e5, 1e3 + 7.7));
    QTest::newRow("log y") << int(LogY) << QRectF(QPointF(-0.3, 3e-3), QPointF(2.9, 7.7));
    QTest::newRow("log-log") << int(LogX | LogY) << logs;
    QTest::newRow("inverted x") << int(InvertedX) << linear;
    QTest::newRow("inverted y") << int(InvertedY) << linear;
    QTest::newRow("log and inverted") << int(LogX | LogY | InvertedX | InvertedY) << logs;
    QTest::newRow("log-log far from 1")
            << int(LogX | LogY) << QRectF(QPointF(3e-250, 7e200), QPointF(1e-240, 1e210));
}

void TestCurvoNavigator::dragKeepsDataUnderPointer()
{
    QFETCH(int, axes);
    QFETCH(QRectF, limits);
    Plot plot;
    setAxes(plot.w, axes);
    plot.w.setLimits(limits.left(), limits.right(), limits.top(), limits.bottom());
    const QPoint press = at(37, 19);
    const QPointF data = plot.w.mapFromWidget(QPointF(37, 19));
    QTest::mousePress(&plot.w, Qt::LeftButton, {}, press);
    for (const QPoint &to : {at(38, 19), at(61, 3), at(-40, 70), at(99, 49), at(500, -300)}) {
        moveTo(&plot.w, to);
        const QPointF p = plot.w.mapToWidget(data) + QPointF(Padding, Padding);
        QVERIFY2(qAbs(p.x() - to.x()) <= 0.5 && qAbs(p.y() - to.y()) <= 0.5,
                 qPrintable(QStringLiteral("%1,%2 at %3,%4")
                                    .arg(p.x())
                                    .arg(p.y())
                                    .arg(to.x())
                                    .arg(to.y())));
    }
    QTest::mouseRelease(&plot.w, Qt::LeftButton, {}, at(500, -300));
}

void TestCurvoNavigator::wheelKeepsDataUnderPointer_data()
{
    QTest::addColumn<int>("axes");
    QTest::addColumn<QRectF>("limits");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("delta");
    const QRectF linear(QPointF(-0.3, 1e3), QPointF(2.9, 1e3 + 7.7));
    const QRectF logs(QPointF(0.37, 3e-3), QPointF(2.9e5, 7.7));
    QTest::newRow("corner, in") << int(Linear) << linear << QPoint(0, 0) << 120;
    QTest::newRow("corner, out") << int(Linear) << linear << QPoint(99, 49) << -120;
    QTest::newRow("odd place, 3 notches in") << int(Linear) << linear << QPoint(13, 41) << 360;
    QTest::newRow("odd place, a fraction out") << int(Linear) << linear << QPoint(71, 7) << -17;
    QTest::newRow("log x, in") << int(LogX) << QRectF(QPointF(0.37, 1e3), QPointF(2.9e5, 1e3 + 7.7))
                               << QPoint(13, 41) << 360;
    QTest::newRow("log y, out") << int(LogY) << QRectF(QPointF(-0.3, 3e-3), QPointF(2.9, 7.7))
                                << QPoint(71, 7) << -120;
    QTest::newRow("log-log, in") << int(LogX | LogY) << logs << QPoint(13, 41) << 360;
    QTest::newRow("log-log, a fraction out") << int(LogX | LogY) << logs << QPoint(71, 7) << -17;
    QTest::newRow("inverted x, in") << int(InvertedX) << linear << QPoint(13, 41) << 360;
    QTest::newRow("inverted y, out") << int(InvertedY) << linear << QPoint(99, 49) << -120;
    QTest::newRow("log and inverted, in")
            << int(LogX | LogY | InvertedX | InvertedY) << logs << QPoint(13, 41) << 360;
    QTest::newRow("log and inverted, out")
            << int(LogX | LogY | InvertedX | InvertedY) << logs << QPoint(0, 49) << -120;
}

void TestCurvoNavigator::wheelKeepsDataUnderPointer()
{
    QFETCH(int, axes);
    QFETCH(QRectF, limits);
    QFETCH(QPoint, pixel);
    QFETCH(int, delta);
    Plot plot;
    setAxes(plot.w, axes);
    plot.w.setLimits(limits.left(), limits.right(), limits.top(), limits.bottom());
    const QPointF data = plot.w.mapFromWidget(pixel);
    for (int i = 0; i < 5; ++i) {
        sendWheel(&plot.w, at(pixel.x(), pixel.y()), QPoint(0, delta));
        const QPointF p = plot.w.mapToWidget(data);
        QVERIFY2(qAbs(p.x() - pixel.x()) <= 0.5 && qAbs(p.y() - pixel.y()) <= 0.5,
                 qPrintable(
                         QStringLiteral("%1,%2 after %3 events").arg(p.x()).arg(p.y()).arg(i + 1)));
    }
}

void TestCurvoNavigator::smoothWheelAddsUp()
{
    // Eight deltas of 15, as a high-resolution wheel sends them, zoom as one notch does.
    Plot fine, notch;
    for (int i = 0; i < 8; ++i)
        sendWheel(&fine.w, at(25, 10), QPoint(0, 15));
    sendWheel(&notch.w, at(25, 10), QPoint(0, 120));
    const QRectF a = fine.w.dataRect(), b = notch.w.dataRect();
    QCOMPARE(exactly(b), exactly(QRectF(5, 8, 80, 40)));
    for (double v :
         {a.left() - b.left(), a.right() - b.right(), a.top() - b.top(), a.bottom() - b.bottom()})
        QVERIFY(qAbs(v) < 1e-12);
    // A huge delta zooms by a bounded step and leaves finite limits.
    Plot huge;
    sendWheel(&huge.w, at(25, 10), QPoint(0, INT_MAX));
    const QRectF h = huge.w.dataRect();
    QVERIFY(h.width() > 0.0 && h.width() < 100.0 && h.height() > 0.0 && h.height() < 50.0);
    QVERIFY(h.width() >= 100.0 * std::pow(CurvoNavigator::ZoomPerNotch, 10.0) * (1 - 1e-12));
}

void TestCurvoNavigator::secondaryFollows()
{
    Plot plot;
    plot.w.setSecondaryLimits(0, 10, 100, 200);
    plot.drag(Qt::LeftButton, {}, at(30, 20), at(50, 10));
    QCOMPARE(exactly(plot.w.secondaryDataRect()), exactly(QRectF(-2, 80, 10, 100)));
    sendWheel(&plot.w, at(25, 10), QPoint(0, 120));
    // The primary range becomes -15..65 and -2..38; the secondary one is a tenth of it in x
    // and 2 * y + 100 in y.
    QCOMPARE(exactly(plot.w.secondaryDataRect()), exactly(QRectF(-1.5, 96, 8, 80)));
}

void TestCurvoNavigator::secondaryFollowsInScale_data()
{
    QTest::addColumn<int>("axes");
    QTest::addColumn<QRectF>("primary");
    QTest::addColumn<QRectF>("secondary");
    QTest::addColumn<QPoint>("dragTo");
    QTest::addColumn<QRectF>("expected");
    // A drag from (30, 20); the secondary range moves by the same part of its own range,
    // measured in decades on a log orientation.
    QTest::newRow("log x: a quarter of 5 decades")
            << int(LogX) << QRectF(QPointF(1, 0), QPointF(1e4, 50))
            << QRectF(QPointF(10, 100), QPointF(1e6, 200)) << at(55, 20)
            << QRectF(QPointF(std::pow(10.0, -0.25), 100), QPointF(std::pow(10.0, 4.75), 200));
    QTest::newRow("inverted x") << int(InvertedX) << StartLimits
                                << QRectF(QPointF(0, 100), QPointF(10, 200)) << at(50, 20)
                                << QRectF(QPointF(2, 100), QPointF(12, 200));
    QTest::newRow("log and inverted y: half of 4 decades")
            << int(LogY | InvertedY) << QRectF(QPointF(0, 1), QPointF(100, 100))
            << QRectF(QPointF(0, 1e3), QPointF(10, 1e7)) << at(30, 45)
            << QRectF(QPointF(0, 10), QPointF(10, 1e5));
}

void TestCurvoNavigator::secondaryFollowsInScale()
{
    QFETCH(int, axes);
    QFETCH(QRectF, primary);
    QFETCH(QRectF, secondary);
    QFETCH(QPoint, dragTo);
    QFETCH(QRectF, expected);
    Plot plot;
    setAxes(plot.w, axes);
    plot.w.setLimits(primary.left(), primary.right(), primary.top(), primary.bottom());
    plot.w.setSecondaryLimits(secondary.left(), secondary.right(), secondary.top(),
                              secondary.bottom());
    plot.drag(Qt::LeftButton, {}, at(30, 20), dragTo);
    QVERIFY2(closeTo(plot.w.secondaryDataRect(), expected),
             qPrintable(exactly(plot.w.secondaryDataRect())));
}

void TestCurvoNavigator::history()
{
    Plot plot;
    QVERIFY(!plot.nav->canGoBack() && !plot.nav->canGoForward());
    plot.drag(Qt::LeftButton, {}, at(30, 20), at(50, 10));
    const QRectF panned = plot.w.dataRect();
    plot.drag(Qt::RightButton, {}, at(20, 10), at(60, 30));
    const QRectF banded = plot.w.dataRect();
    // A series of wheel events is one step, recorded once it settles.
    sendWheel(&plot.w, at(25, 10), QPoint(0, 120));
    sendWheel(&plot.w, at(25, 10), QPoint(0, 120));
    QTRY_VERIFY(!plot.nav->isNavigating());

    plot.nav->back();
    QCOMPARE(exactly(plot.w.dataRect()), exactly(banded));
    QTest::keyClick(&plot.w, Qt::Key_Backspace);
    QCOMPARE(exactly(plot.w.dataRect()), exactly(panned));
    QTest::keyClick(&plot.w, Qt::Key_Backspace);
    QCOMPARE(exactly(plot.w.dataRect()), exactly(StartLimits));
    QVERIFY(!plot.nav->canGoBack());
    plot.nav->back(); // nothing left: stays
    QCOMPARE(exactly(plot.w.dataRect()), exactly(StartLimits));

    plot.nav->forward();
    QCOMPARE(exactly(plot.w.dataRect()), exactly(panned));
    QTest::keyClick(&plot.w, Qt::Key_Backspace, Qt::ShiftModifier);
    QCOMPARE(exactly(plot.w.dataRect()), exactly(banded));
    // A new gesture drops what lay ahead.
    QTest::keyClick(&plot.w, Qt::Key_Right);
    QTRY_VERIFY(!plot.nav->isNavigating());
    QVERIFY(!plot.nav->canGoForward());
    plot.nav->back();
    QCOMPARE(exactly(plot.w.dataRect()), exactly(banded));

    // The history keeps its newest steps only.
    plot.nav->clearHistory();
    for (int i = 0; i < CurvoNavigator::HistoryDepth + 5; ++i)
        plot.nav->pan(QPointF(1, 0));
    int steps = 0;
    while (plot.nav->canGoBack()) {
        plot.nav->back();
        ++steps;
    }
    QCOMPARE(steps, CurvoNavigator::HistoryDepth);
    const QRectF oldest = banded.translated(-5 * banded.width() / 100, 0);
    QVERIFY2(qAbs(plot.w.dataRect().left() - oldest.left()) < 1e-9,
             qPrintable(exactly(plot.w.dataRect())));
}

void TestCurvoNavigator::signalsAroundGestures()
{
    Plot plot;
    QSignalSpy started(plot.nav, &CurvoNavigator::navigationStarted);
    QSignalSpy changed(plot.nav, &CurvoNavigator::limitsChanged);
    QSignalSpy finished(plot.nav, &CurvoNavigator::navigationFinished);

    // A click without movement is no gesture.
    QTest::mouseClick(&plot.w, Qt::LeftButton, {}, at(30, 20));
    QCOMPARE(started.count() + changed.count() + finished.count(), 0);

    QTest::mousePress(&plot.w, Qt::LeftButton, {}, at(30, 20));
    moveTo(&plot.w, at(40, 20));
    moveTo(&plot.w, at(50, 10));
    QCOMPARE(started.count(), 1);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().first().toRectF(), plot.w.dataRect());
    QCOMPARE(finished.count(), 0);
    QVERIFY(plot.nav->isNavigating());
    QTest::mouseRelease(&plot.w, Qt::LeftButton, {}, at(50, 10));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!plot.nav->isNavigating());

    // Wheel events end SettleTime after the last one.
    sendWheel(&plot.w, at(25, 10), QPoint(0, 120));
    sendWheel(&plot.w, at(25, 10), QPoint(0, -60));
    QCOMPARE(started.count(), 2);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(finished.count(), 1);
    QTRY_COMPARE(finished.count(), 2);

    // A call is a gesture of its own.
    plot.nav->home();
    QCOMPARE(started.count(), 3);
    QCOMPARE(changed.count(), 5);
    QCOMPARE(changed.last().first().toRectF(), StartLimits);
    QCOMPARE(finished.count(), 3);
}

void TestCurvoNavigator::switchedOffGestures_data()
{
    QTest::addColumn<int>("off");
    QTest::addColumn<Gesture>("gesture");
    QTest::newRow("pan") << int(CurvoNavigator::Pan) << Gesture([](Plot &p) {
        p.drag(Qt::LeftButton, {}, at(30, 20), at(50, 10));
    });
    QTest::newRow("wheel") << int(CurvoNavigator::WheelZoom)
                           << Gesture([](Plot &p) { sendWheel(&p.w, at(25, 10), QPoint(0, 120)); });
    QTest::newRow("band") << int(CurvoNavigator::RubberBandZoom) << Gesture([](Plot &p) {
        p.drag(Qt::RightButton, {}, at(20, 10), at(60, 30));
    });
    QTest::newRow("keys") << int(CurvoNavigator::Keyboard)
                          << Gesture([](Plot &p) { QTest::keyClick(&p.w, Qt::Key_Right); });
    QTest::newRow("double-click") << int(CurvoNavigator::DoubleClickHome) << Gesture([](Plot &p) {
        p.nav->pan(QPointF(10, 0));
        p.w.setLimits(0, 100, 0, 50); // what the home would be, set behind the navigator's back
        p.nav->setHomeLimits(QRectF(1, 1, 1, 1));
        QTest::mouseDClick(&p.w, Qt::LeftButton, {}, at(40, 40));
    });
    QTest::newRow("all") << int(CurvoNavigator::AllGestures) << Gesture([](Plot &p) {
        p.drag(Qt::LeftButton, {}, at(30, 20), at(50, 10));
        sendWheel(&p.w, at(25, 10), QPoint(0, 120));
        QTest::keyClick(&p.w, Qt::Key_Minus);
    });
}

void TestCurvoNavigator::switchedOffGestures()
{
    QFETCH(int, off);
    QFETCH(Gesture, gesture);
    Plot plot;
    plot.nav->setGestures(CurvoNavigator::Gestures(int(CurvoNavigator::AllGestures) & ~off));
    QVERIFY(!plot.nav->isGestureEnabled(CurvoNavigator::Gesture(off & -off)));
    gesture(plot);
    QCOMPARE(exactly(plot.w.dataRect()), exactly(StartLimits));
}

void TestCurvoNavigator::lifetime()
{
    // Navigator first: the widget takes input as if it never had one.
    {
        Plot plot;
        delete plot.nav;
        plot.drag(Qt::LeftButton, {}, at(30, 20), at(50, 10));
        sendWheel(&plot.w, at(25, 10), QPoint(0, 120));
        QCOMPARE(exactly(plot.w.dataRect()), exactly(StartLimits));
        QVERIFY(plot.w.grab().size() == WidgetSize);
    }
    // Widget first, in the middle of a drag and of a wheel series: the navigator goes with it.
    QPointer<CurvoNavigator> nav;
    {
        auto *w = new CurvoWidget;
        w->resize(WidgetSize);
        nav = new CurvoNavigator(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        sendWheel(w, QPoint(60, 40), QPoint(0, 120));
        QTest::mousePress(w, Qt::RightButton, {}, QPoint(60, 40));
        moveTo(w, QPoint(90, 60), Qt::RightButton);
        QVERIFY(nav->isNavigating());
        delete w;
    }
    QVERIFY(nav.isNull());
    QTest::qWait(CurvoNavigator::SettleTime + 50); // no timer fires into the deleted pair
    // A navigator without a widget does nothing.
    CurvoNavigator lone(nullptr);
    lone.home();
    lone.zoom(0.5, QPointF());
    lone.pan(QPointF(1, 1));
    QVERIFY(!lone.canGoBack() && lone.plot() == nullptr);
}

void TestCurvoNavigator::exactOnceMotionStops()
{
    Plot moved;
    addDenseData(moved.w);
    const QImage before = picture(moved.w);
    QTest::mousePress(&moved.w, Qt::LeftButton, {}, at(50, 25));
    moveTo(&moved.w, at(57, 29));
    QVERIFY(moved.nav->isNavigating());
    const QImage inMotion = picture(moved.w);
    QVERIFY(inMotion != before);
    QTest::mouseRelease(&moved.w, Qt::LeftButton, {}, at(57, 29));
    const QImage atRest = picture(moved.w);

    // A plot that was never moved, shown at the same limits, without a navigator.
    CurvoWidget still;
    still.setLeftPadding(Padding);
    still.setRightPadding(Padding);
    still.setTopPadding(Padding);
    still.setBottomPadding(Padding);
    still.resize(WidgetSize);
    const QRectF r = moved.w.dataRect();
    still.setLimits(r.left(), r.right(), r.top(), r.bottom());
    addDenseData(still);
    QCOMPARE(atRest, picture(still));
    QVERIFY(inMotion != atRest); // the markers were thinned out in motion

    // A wheel series goes back to the exact picture once it settles.
    sendWheel(&moved.w, at(30, 20), QPoint(0, 120));
    QVERIFY(picture(moved.w) != inMotion);
    QTRY_VERIFY(!moved.nav->isNavigating());
    const QRectF z = moved.w.dataRect();
    still.setLimits(z.left(), z.right(), z.top(), z.bottom());
    QCOMPARE(picture(moved.w), picture(still));

    // Reduced paint switched off: motion paints the exact picture.
    moved.nav->setReducedPaintEnabled(false);
    QTest::mousePress(&moved.w, Qt::LeftButton, {}, at(50, 25));
    moveTo(&moved.w, at(52, 25));
    const QRectF p = moved.w.dataRect();
    still.setLimits(p.left(), p.right(), p.top(), p.bottom());
    QCOMPARE(picture(moved.w), picture(still));
    QTest::mouseRelease(&moved.w, Qt::LeftButton, {}, at(52, 25));
}

void TestCurvoNavigator::reducedLineKeepsColumnExtremes_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("axes");
    const Shape jagged = [](int i) {
        return 25.0 + 15.0 * std::sin(i * 0.37) + 5.0 * std::sin(i * 0.011);
    };
    QTest::newRow("jagged") << jagged << 4000 << int(Linear);
    QTest::newRow("scattered") << Shape([](int i) { return 2.0 + std::fmod(i * 7.31, 46.0); })
                               << 4000 << int(Linear);
    QTest::newRow("steps leaving the area")
            << Shape([](int i) { return (i / 50) % 3 == 0 ? -30.0 : 10.0 + (i % 7); }) << 3000
            << int(Linear);
    // Slope 0.4: every segment is shallow, and each column's end rows come from segments
    // that reach half a column beyond their ends.
    QTest::newRow("shallow dense ramp")
            << Shape([](int i) { return 5.0 + 0.4 * (i * 0.025); }) << 4000 << int(Linear);
    QTest::newRow("shallow ramp down")
            << Shape([](int i) { return 45.0 - 0.3 * (i * 0.025); }) << 4000 << int(Linear);
    // A gap of whole columns between dense stretches: runs without a neighbour.
    QTest::newRow("dense stretches apart")
            << Shape([](int i) { return 20.0 + 10.0 * std::sin(i * 0.5); }) << -4000 << int(Linear);
    // Points that are not numbers break the line; the spans pass over them.
    QTest::newRow("jagged with NaNs")
            << Shape([jagged](int i) { return i % 97 == 5 ? qQNaN() : jagged(i); }) << 4000
            << int(Linear);
    QTest::newRow("jagged, inverted x") << jagged << 4000 << int(InvertedX);
    QTest::newRow("jagged, inverted y") << jagged << 4000 << int(InvertedY);
    QTest::newRow("jagged, log y") << jagged << 4000 << int(LogY);
    QTest::newRow("jagged, log x") << jagged << 4000 << int(LogX);
}

void TestCurvoNavigator::reducedLineKeepsColumnExtremes()
{
    QFETCH(Shape, shape);
    QFETCH(int, points);
    QFETCH(int, axes);
    Plot plot;
    setAxes(plot.w, axes);
    auto *line = new CurvoObject(Qt::yellow, CurvoObject::Lines, 1.0, CurvoObject::NoPoints);
    // A negative count: the same number of points, in stretches of 10 columns with gaps of
    // 5 between them.
    const int n = std::abs(points);
    for (int i = 0; i < n; ++i) {
        const double x = i * (100.0 / n);
        if (points < 0 && std::fmod(x, 15.0) >= 10.0)
            continue;
        line->addPoint(x, shape(i));
    }
    plot.w.addPlotObject(line);
    // The axes' ticks reach into the plot area; without them every line pixel shows.
    for (CurvoWidget::Axis a : {CurvoWidget::LeftAxis, CurvoWidget::BottomAxis,
                                CurvoWidget::RightAxis, CurvoWidget::TopAxis})
        plot.w.axis(a)->setVisible(false);
    const QImage exact = picture(plot.w);
    CurvoWidgetPrivateAccess::get(&plot.w)->m_motion.setActive(true);
    const QImage reduced = picture(plot.w);
    CurvoWidgetPrivateAccess::get(&plot.w)->m_motion.setActive(false);
    const QRgb ink = QColor(Qt::yellow).rgb();
    int columns = 0;
    for (int x = Padding; x < Padding + 100; ++x) {
        int top = -1, bottom = -1;
        for (int y = Padding; y < Padding + 50; ++y)
            if (exact.pixel(x, y) == ink) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        if (top < 0)
            continue;
        ++columns;
        QVERIFY2(reduced.pixel(x, top) == ink && reduced.pixel(x, bottom) == ink,
                 qPrintable(
                         QStringLiteral("column %1, rows %2 and %3").arg(x).arg(top).arg(bottom)));
    }
    QVERIFY(columns >= 30);
}

namespace {

// Plot-area pixels of a 10 x 10 area that shows the data from 0 to 10 both ways: x is the
// column, and y the row from the bottom (row = 10 - y).
const CurvoMapping TenByTen(QRectF(0, 0, 10, 10), QRect(0, 0, 10, 10), QPoint());

QVector<QPointF> fromRows(const QVector<QPointF> &pixels)
{
    QVector<QPointF> data;
    for (const QPointF &p : pixels)
        data.append(QPointF(p.x(), 10.0 - p.y()));
    return data;
}

} // namespace

void TestCurvoNavigator::reducedLineIndices()
{
    // Column 0: points 0-3, with the lowest row at 2 and the highest at 1; column 1: point 4
    // alone; a point that is not finite; column 1 again for 6-8, highest row at 8.
    const QVector<QPointF> pts = fromRows({{0.1, 5},
                                           {0.2, 9},
                                           {-0.4, 1},
                                           {0.3, 4},
                                           {1.0, 3},
                                           {qQNaN(), 2},
                                           {1.2, 6},
                                           {0.6, 7},
                                           {1.4, 8}});
    CurvoMotionPaint m;
    QCOMPARE(m.reduceLine(pts.constData(), pts.size(), false, TenByTen, 1.0),
             (QVector<int>{0, 1, 2, 3, 4, 5, 6, 8}));
    // Sorted by x, column by column: the same indices as point by point, and with the
    // spans filled, each run's first and last only.
    const QVector<QPointF> sorted = fromRows({{0.0, 5},
                                              {0.1, 1},
                                              {0.2, 9},
                                              {0.3, 6},
                                              {1.0, 3},
                                              {1.6, 2},
                                              {2.0, 6},
                                              {2.2, 7},
                                              {2.4, 8}});
    const QVector<int> each = m.reduceLine(sorted.constData(), sorted.size(), false, TenByTen, 1.0);
    QCOMPARE(each, (QVector<int>{0, 1, 2, 3, 4, 5, 8}));
    QCOMPARE(m.reduceLine(sorted.constData(), sorted.size(), true, TenByTen, 1.0), each);
    QCOMPARE(m.reduceLine(sorted.constData(), sorted.size(), true, TenByTen, 1.0, true),
             (QVector<int>{0, 3, 4, 5, 8}));
    QVERIFY(m.joins(4, 5) && !m.joins(0, 3));
    QVERIFY(CurvoMotionPaint::isDense(21, QRect(0, 0, 10, 10)));
    QVERIFY(!CurvoMotionPaint::isDense(20, QRect(0, 0, 10, 10)));
    QVERIFY(!CurvoMotionPaint::isDense(1000, QRect(0, 0, 0, 10)));
}

void TestCurvoNavigator::reducedLineSkipsBesideTheArea()
{
    // 100 000 sorted points 0.001 apart, of which the area shows those from 50 to 51: 1000
    // points (10 a column) and the few around them; y in quarters, so that no two rows tie.
    QVector<QPointF> pts;
    for (int i = 0; i < 100000; ++i)
        pts.append(QPointF(i * 0.001, 0.25 * ((i * 37) % 41)));
    const CurvoMapping window(QRectF(50, 0, 1, 10), QRect(0, 0, 100, 10), QPoint());
    CurvoMotionPaint m;
    const QVector<int> sorted = m.reduceLine(pts.constData(), pts.size(), true, window, 1.0);
    const qint64 visited = m.work().pointsVisited;
    // The columns shown and a pen's margin beside them, with the binary searches.
    QVERIFY2(visited < 1200, qPrintable(QString::number(visited)));
    QVERIFY(sorted.first() >= 49900 && sorted.last() <= 51100);
    // Point by point over all of them: the same indices from the first to the last kept.
    const QVector<int> all = m.reduceLine(pts.constData(), pts.size(), false, window, 1.0);
    QVERIFY(m.work().pointsVisited - visited >= pts.size());
    QVector<int> within;
    for (int i : all)
        if (i >= sorted.first() && i <= sorted.last())
            within.append(i);
    QCOMPARE(sorted, within);
    // Markers: only the points that round into the area are looked at.
    const qint64 before = m.work().pointsVisited;
    QCOMPARE(m.reduceMarkers(pts.constData(), pts.size(), true, window).size(),
             m.reduceMarkers(pts.constData(), pts.size(), false, window).size());
    QVERIFY(m.work().pointsVisited - before < 1100 + pts.size());
}

void TestCurvoNavigator::reducedLineInChunks_data()
{
    QTest::addColumn<QPolygonF>("points");
    QTest::addColumn<bool>("endsOnly");
    const auto jagged = [](int i) {
        return 25.0 + 15.0 * std::sin(i * 0.37) + 5.0 * std::sin(i * 0.011);
    };
    QPolygonF runs, gaps, nans, sparse, zigzag, far;
    for (int i = 0; i < 20000; ++i) {
        // Nine points a time at one x: chunks are cut at indices inside such runs.
        runs.append(QPointF((i / 9) * 0.037, jagged(i)));
        // Stretches of 8 columns with gaps of 6 between them: chunks meet across a gap.
        const double x = i * 0.005;
        if (std::fmod(x, 7.0) < 4.0)
            gaps.append(QPointF(x, jagged(i)));
        nans.append(QPointF(x, i % 61 == 7 ? qQNaN() : jagged(i)));
        // High and low in turn: the points at a column's edges reach its extremes, and the
        // spans of the columns beside take their rows.
        zigzag.append(QPointF(i * 0.0025, i % 2 ? 48.0 : 2.0));
        far.append(QPointF(x, i == 12345 ? 1e300 : jagged(i)));
    }
    for (int i = 0; i < 130; ++i)
        sparse.append(QPointF(i * 0.73, jagged(i * 5)));
    for (bool endsOnly : {false, true}) {
        const char *kind = endsOnly ? ", spans filled" : "";
        QTest::addRow("runs of equal x%s", kind) << runs << endsOnly;
        QTest::addRow("gaps of columns%s", kind) << gaps << endsOnly;
        QTest::addRow("NaNs%s", kind) << nans << endsOnly;
        QTest::addRow("a point in some columns%s", kind) << sparse << endsOnly;
        QTest::addRow("zigzag across column edges%s", kind) << zigzag << endsOnly;
        QTest::addRow("a y too far for the columns%s", kind) << far << endsOnly;
    }
}

void TestCurvoNavigator::reducedLineInChunks()
{
    // Chunks of whole columns, scanned apart and joined: the same indices and spans as one
    // scan of them all, wherever the chunks meet.
    QFETCH(QPolygonF, points);
    QFETCH(bool, endsOnly);
    const CurvoMapping mapping(QRectF(0, 0, 100, 50), QRect(0, 0, 200, 50), QPoint());
    CurvoMotionPaint one;
    one.setChunksForTests(1);
    const QVector<int> kept =
            one.reduceLine(points.constData(), points.size(), true, mapping, 1.0, endsOnly);
    const QVector<QRect> spans = one.spans();
    QCOMPARE(one.work().columnChunks, qint64(kept.isEmpty() ? 0 : 1));
    QVERIFY(kept.size() > 100);
    for (int chunks : {2, 3, 7, 64, 5000}) {
        CurvoMotionPaint m;
        m.setChunksForTests(chunks);
        QCOMPARE(m.reduceLine(points.constData(), points.size(), true, mapping, 1.0, endsOnly),
                 kept);
        QCOMPARE(m.spans(), spans);
        QVERIFY2(m.work().columnChunks > 1, qPrintable(QString::number(chunks)));
    }
}

void TestCurvoNavigator::inlineMappingIsTheMapping_data()
{
    QTest::addColumn<QRectF>("data");
    QTest::addColumn<QRect>("area");
    QTest::newRow("plain") << QRectF(0, 0, 100, 50) << QRect(0, 0, 100, 50);
    QTest::newRow("thirds") << QRectF(-1.0 / 3, 2.0 / 3, 7.0 / 3, 1e-3) << QRect(3, 7, 761, 559);
    QTest::newRow("far from zero") << QRectF(1.6e9, -1e12, 3600, 1) << QRect(0, 0, 1920, 1080);
    QTest::newRow("tiny") << QRectF(1e-300, 1e-300, 1e-310, 1e-310) << QRect(0, 0, 800, 600);
}

void TestCurvoNavigator::inlineMappingIsTheMapping()
{
    QFETCH(QRectF, data);
    QFETCH(QRect, area);
    const CurvoMapping mapping(data, area, QPoint(20, 20));
    const CurvoMotionPaint::RegularMap inlined(mapping);
    QVERIFY(mapping.isRegular());
    const double steps[] = {0.0, 1e-9, 1.0 / 7, 0.5,    0.999999, 1.0,    -3.25,
                            1e3, 1e30, -1e300,  qInf(), -qInf(),  qQNaN()};
    for (double fx : steps)
        for (double fy : steps) {
            const QPointF p(data.x() + fx * data.width(), data.y() + fy * data.height());
            const QPointF a = mapping.map(p), b = inlined(p);
            QVERIFY2(std::memcmp(&a, &b, sizeof a) == 0,
                     qPrintable(QString::asprintf("%.17g %.17g: %.17g %.17g against %.17g %.17g",
                                                  p.x(), p.y(), a.x(), a.y(), b.x(), b.y())));
        }
}

void TestCurvoNavigator::markersOncePerCell_data()
{
    // Plot-area pixel positions: a marker is drawn once per pixel its centre rounds into.
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");
    QTest::addColumn<int>("drawn");
    QTest::newRow("same position") << QPointF(3.25, 7.5) << QPointF(3.25, 7.5) << 1;
    QTest::newRow("same pixel") << QPointF(2.5, 6.5) << QPointF(3.49, 7.49) << 1;
    QTest::newRow("next pixel in x") << QPointF(3.0, 7.0) << QPointF(3.5, 7.0) << 2;
    QTest::newRow("next pixel in y") << QPointF(3.0, 7.0) << QPointF(3.0, 6.5 - 1.0 / 64) << 2;
    QTest::newRow("either side of the corner") << QPointF(-0.5, -0.5) << QPointF(0.49, 0.49) << 1;
    QTest::newRow("second outside the area") << QPointF(3.0, 7.0) << QPointF(9.5, 7.0) << 1;
}

void TestCurvoNavigator::markersOncePerCell()
{
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    QFETCH(int, drawn);
    const QVector<QPointF> pts = fromRows({first, second, first});
    CurvoMotionPaint m;
    const QVector<CurvoMotionPaint::Marker> &kept =
            m.reduceMarkers(pts.constData(), pts.size(), false, TenByTen);
    QCOMPARE(kept.size(), drawn);
    QCOMPARE(kept.first().index, 0);
    QCOMPARE(kept.first().pos, TenByTen.map(pts.first()));
    if (drawn == 2)
        QCOMPARE(kept.last().index, 1);
    // The next object starts afresh.
    QCOMPARE(m.reduceMarkers(pts.constData() + 1, 1, false, TenByTen).size(),
             CurvoNumeric::roundsInto(TenByTen.area(), TenByTen.map(pts.at(1))) ? 1 : 0);
}

void TestCurvoNavigator::spansWrittenAsFilled()
{
    // A zigzag of several points a column, of a height growing from column to column, so
    // that some spans cross the clip: written into the image's pixels, the same picture as the
    // painter's fills (which it gets when it is not told the plot area).
    QVector<QPointF> pts;
    for (int i = 0; i < 200; ++i)
        pts.append(QPointF(i * 0.1, 2 + (i % 7) / 6.0 * (1 + (i / 10) % 9)));
    const QRect area(0, 0, 20, 12);
    const CurvoMapping mapping(QRectF(0, 0, 20, 12), area, QPoint());
    const auto paint = [&](const QRect &plotArea) {
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.translate(5.5, 4.5);
        p.setClipRect(area);
        CurvoMotionPaint m;
        m.reduceLine(pts.constData(), pts.size(), true, mapping, 1.0,
                     CurvoMotionPaint::fillsSpans(&p, QPen(Qt::blue)));
        m.drawSpans(&p, QPen(Qt::blue, 1.0), plotArea);
        return image;
    };
    const QImage written = paint(area), filled = paint(QRect());
    int ink = 0;
    for (int y = 0; y < filled.height(); ++y)
        for (int x = 0; x < filled.width(); ++x)
            ink += filled.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(ink > 120);
    QCOMPARE(written, filled);
}

void TestCurvoNavigator::markersFromOneImage_data()
{
    // clip: none, the plot area handed over (copied into the pixels), or another rectangle
    // (left to the painter).
    QTest::addColumn<bool>("antialiased");
    QTest::addColumn<int>("clip");
    QTest::newRow("aliased") << false << 0;
    QTest::newRow("aliased, plot area") << false << 1;
    QTest::newRow("aliased, other clip") << false << 2;
    QTest::newRow("antialiased") << true << 0;
    QTest::newRow("antialiased, plot area") << true << 1;
    QTest::newRow("antialiased, other clip") << true << 2;
}

void TestCurvoNavigator::markersFromOneImage()
{
    QFETCH(bool, antialiased);
    QFETCH(int, clip);
    // Circles with a pen, as the painter draws them at the pixels their centres round to,
    // and copied from the image: the same, to within the rounding of blending twice where
    // antialiased. One lies across the clip's edge, one on another's ink.
    const QVector<CurvoMotionPaint::Marker> markers = {{0, QPointF(10.3, 10.6)},
                                                       {1, QPointF(20.5, 12.49)},
                                                       {2, QPointF(22.2, 13.0)},
                                                       {3, QPointF(-0.5, 30.0)},
                                                       {4, QPointF(39.6, 20.0)}};
    const QRect plotArea(0, 0, 40, 36);
    const auto paint = [&](bool images) {
        QImage image(60, 50, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        p.translate(5.5, 5.5);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        if (clip == 1)
            p.setClipRect(plotArea);
        else if (clip == 2)
            p.setClipRect(QRect(2, 3, 37, 30));
        // Translucent where antialiased, so that the blending of partial pixels is seen.
        p.setPen(QPen(antialiased ? QColor(255, 255, 0, 200) : QColor(Qt::yellow), 1.0));
        p.setBrush(Qt::red);
        CurvoMotionPaint m;
        bool drawn = false;
        if (images)
            drawn = m.drawMarkerImages(&p, markers, CurvoObject::Circle, 3.0, plotArea);
        else
            for (const CurvoMotionPaint::Marker &k : markers)
                CurvoMarkerStamps::drawDirect(&p, CurvoObject::Circle,
                                              QPointF(CurvoNumeric::toPixel(k.pos)), 3.0, false);
        return std::make_pair(drawn, image);
    };
    const auto [drawn, copied] = paint(true);
    QVERIFY(drawn);
    const QImage direct = paint(false).second;
    const int tolerance = antialiased ? 2 : 0;
    int ink = 0, off = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x) {
            const QRgb a = copied.pixel(x, y), b = direct.pixel(x, y);
            ink += b != qRgb(0, 0, 0);
            off += std::abs(qRed(a) - qRed(b)) > tolerance
                    || std::abs(qGreen(a) - qGreen(b)) > tolerance
                    || std::abs(qBlue(a) - qBlue(b)) > tolerance;
        }
    QVERIFY(ink > 90);
    QCOMPARE(off, 0);
}

void TestCurvoNavigator::labelsKeptInMotion()
{
    // After an exact paint the mask holds lines, markers and labels; a reduced paint with
    // every label kept raises only the three sparse markers (16 pixels each), since the
    // dense objects go unmasked and no label is searched for.
    Plot plot;
    addDenseData(plot.w);
    picture(plot.w);
    const auto counts = [&plot]() {
        return TestSupport::countsOf(CurvoWidgetPrivateAccess::get(&plot.w)->m_mask.image()).size();
    };
    QVERIFY(counts() > 1000);
    const QList<CurvoObject *> objects = plot.w.plotObjects();
    const CurvoObject *labelled = objects.last();
    const void *owner = &CurvoObjectPrivateAccess::store(labelled);
    QVector<QRectF> exactBoxes;
    const CurvoMotionPaint &motion = CurvoWidgetPrivateAccess::get(&plot.w)->m_motion;
    for (int i = 0; i < labelled->pointCount(); ++i) {
        QRectF box;
        QVERIFY(motion.keptLabel(owner, i, plot.w.mapToWidget(labelled->position(i)), &box));
        exactBoxes.append(box);
    }
    QTest::mousePress(&plot.w, Qt::LeftButton, {}, at(50, 25));
    moveTo(&plot.w, at(53, 27));
    picture(plot.w);
    QCOMPARE(counts(), 48);
    // Each box moved with its point, by the drag.
    for (int i = 0; i < labelled->pointCount(); ++i) {
        QRectF box;
        QVERIFY(motion.keptLabel(owner, i, plot.w.mapToWidget(labelled->position(i)), &box));
        QCOMPARE(box, exactBoxes.at(i).translated(3, 2));
    }
    QTest::mouseRelease(&plot.w, Qt::LeftButton, {}, at(53, 27));
    picture(plot.w);
    QVERIFY(counts() > 1000);
}

void TestCurvoNavigator::otherDevicesGetExactPrimitives()
{
    Plot plot;
    addDenseData(plot.w);
    PaintRecorder still(WidgetSize), moving(WidgetSize);
    plot.w.render(&still);
    CurvoWidgetPrivateAccess::get(&plot.w)->m_motion.setActive(true);
    plot.w.render(&moving);
    QCOMPARE(moving.kinds(), still.kinds());
    QVERIFY(still.ops.size() > 8000);
}

QTEST_MAIN(TestCurvoNavigator)
#include "tst_curvonavigator.moc"
