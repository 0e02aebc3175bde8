// Point tool-tips: real tool-tip events sent to a shown plot widget of 160 x 110 pixels,
// whose default paddings put the plot area's corner at (40, 20) and make it 100 x 50.

#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvopoint.h"
#include "curvowidget.h"
#include "paintrecorder.h"
#include "qtcompat.h"
#include "testsupport.h"

#include <QtCore/QRandomGenerator>
#include <QtGui/QHelpEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QToolTip>

#include <climits>
#include <limits>

namespace {

class TipWidget : public CurvoWidget
{
public:
    explicit TipWidget(QWidget *parent) : CurvoWidget(parent) {}
    using CurvoWidget::pointsUnderPoint;
};

// The window around the plot: Qt hands a tool-tip event that the plot does not take on to
// its parent, so the parent counts what reaches it.
class Window : public QWidget
{
public:
    int toolTipEvents = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip)
            ++toolTipEvents;
        return QWidget::event(e);
    }
};

CurvoObject *objectWith(const QVector<QPair<QPointF, QString>> &points,
                        CurvoObject::PlotType type = CurvoObject::Points)
{
    auto *o = new CurvoObject(Qt::red, type, 2.0, CurvoObject::Circle);
    for (const auto &p : points)
        o->addPoint(p.first, p.second);
    return o;
}

} // namespace

class TestCurvoToolTip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::installRaiseWarningFilter(); }
    void init();
    void cleanup();

    void showsLabelWithinReach_data();
    void showsLabelWithinReach();
    void firstPointFoundWins_data();
    void firstPointFoundWins();
    void emptyFirstLabelHidesTheToolTip();
    void nothingShownButEventTaken_data();
    void nothingShownButEventTaken();
    void pointsWithoutMarkersAnswer_data();
    void pointsWithoutMarkersAnswer();
    void reachFollowsPaddingsAndFrame_data();
    void reachFollowsPaddingsAndFrame();
    void answersWhereThePointIsPainted_data();
    void answersWhereThePointIsPainted();
    void pointsUnderPointInListOrder();
    void searchMatchesEveryPointMapped_data();
    void searchMatchesEveryPointMapped();
    void otherEventsGoToTheFrame_data();
    void otherEventsGoToTheFrame();

    void extremePositionsAndPoints_data();
    void extremePositionsAndPoints();

private:
    // Sends a tool-tip event for widget position pos; checks that the plot takes it.
    void sendToolTip(const QPoint &pos, const QPoint &globalPos);
    void sendToolTip(const QPoint &pos) { sendToolTip(pos, plot->mapToGlobal(pos)); }

    Window *window = nullptr;
    TipWidget *plot = nullptr;
};

void TestCurvoToolTip::init()
{
    window = new Window;
    window->resize(220, 160);
    plot = new TipWidget(window);
    plot->setGeometry(0, 0, 160, 110);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(plot->contentsRect(), QRect(0, 0, 160, 110));
    QCOMPARE(plot->pixRect(), QRect(0, 0, 100, 50));
    QVERIFY(!QToolTip::isVisible());
}

void TestCurvoToolTip::cleanup()
{
    delete window;
    window = nullptr;
    plot = nullptr;
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible() && QToolTip::text().isEmpty());
}

void TestCurvoToolTip::sendToolTip(const QPoint &pos, const QPoint &globalPos)
{
    QHelpEvent e(QEvent::ToolTip, pos, globalPos);
    e.ignore();
    const int before = window->toolTipEvents;
    const bool result = QApplication::sendEvent(plot, &e);
    QVERIFY(result);
    QVERIFY(e.isAccepted());
    QCOMPARE(window->toolTipEvents, before);
}

void TestCurvoToolTip::showsLabelWithinReach_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("label"); // empty: nothing shown

    // The point at data (0.5, 0.25) maps to (50, 37.5), rounded to (50, 38): widget (90, 58).
    // The reach is a diamond: Manhattan distance at most 4.
    const QString a = QStringLiteral("A");
    QTest::newRow("on the point") << QPoint(90, 58) << a;
    QTest::newRow("distance 4 diagonally") << QPoint(92, 60) << a;
    QTest::newRow("distance 5 diagonally") << QPoint(93, 60) << QString();
    QTest::newRow("4 to the left") << QPoint(86, 58) << a;
    QTest::newRow("5 to the left") << QPoint(85, 58) << QString();
    QTest::newRow("3 left, 1 up") << QPoint(87, 57) << a;
    QTest::newRow("3 left, 2 up") << QPoint(87, 56) << QString();
    // 37.5 rounds up to 38: 4 below 38 answers, 5 above it does not.
    QTest::newRow("4 below") << QPoint(90, 62) << a;
    QTest::newRow("4 above") << QPoint(90, 54) << a;
    QTest::newRow("5 above") << QPoint(90, 53) << QString();
    // Points mapped outside the plot area still answer, from the padding.
    QTest::newRow("right of the area") << QPoint(144, 45) << QStringLiteral("right");
    QTest::newRow("right of the area, 5 away") << QPoint(147, 45) << QString();
    QTest::newRow("left of the area") << QPoint(34, 45) << QStringLiteral("left");
    QTest::newRow("above the area") << QPoint(90, 15) << QStringLiteral("above");
    QTest::newRow("far from every point") << QPoint(150, 100) << QString();
}

void TestCurvoToolTip::showsLabelWithinReach()
{
    QFETCH(QPoint, pos);
    QFETCH(QString, label);

    plot->addPlotObject(objectWith({{QPointF(0.5, 0.25), QStringLiteral("A")}}));
    // Mapped to (102, 25), (-3, 25) and (50, -3): just outside the plot area.
    plot->addPlotObject(objectWith({{QPointF(1.02, 0.5), QStringLiteral("right")},
                                    {QPointF(-0.03, 0.5), QStringLiteral("left")},
                                    {QPointF(0.5, 1.06), QStringLiteral("above")}}));
    plot->setToolTip(QStringLiteral("own"));

    sendToolTip(pos);
    if (label.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
        QVERIFY(QToolTip::text().isEmpty());
    } else {
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), label);
    }
}

void TestCurvoToolTip::firstPointFoundWins_data()
{
    QTest::addColumn<bool>("sameObject");
    // The later point lies closer to the pointer: the order decides, not the distance.
    QTest::newRow("first object") << false;
    QTest::newRow("earlier point") << true;
}

void TestCurvoToolTip::firstPointFoundWins()
{
    QFETCH(bool, sameObject);
    // (0.53, 0.25) maps to (53, 38), 3 pixels from the pointer at plot position (50, 38).
    const QPair<QPointF, QString> first(QPointF(0.53, 0.25), QStringLiteral("first"));
    const QPair<QPointF, QString> second(QPointF(0.5, 0.25), QStringLiteral("second"));
    if (sameObject) {
        plot->addPlotObject(objectWith({first, second}));
    } else {
        plot->addPlotObject(objectWith({first}));
        plot->addPlotObject(objectWith({second}));
    }

    sendToolTip(QPoint(90, 58));
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("first"));
}

void TestCurvoToolTip::emptyFirstLabelHidesTheToolTip()
{
    plot->addPlotObject(objectWith({{QPointF(0.5, 0.25), QString()}}));
    plot->addPlotObject(objectWith({{QPointF(0.5, 0.25), QStringLiteral("later")},
                                    {QPointF(0.1, 0.9), QStringLiteral("other")}}));

    // "other" at (10, 5), widget (50, 25).
    sendToolTip(QPoint(50, 25));
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("other"));

    // Finding no point leaves a tool-tip that is showing alone.
    sendToolTip(QPoint(150, 100));
    QTest::qWait(500);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("other"));

    // The first point found has no label: the tool-tip goes, and the later label is not shown.
    sendToolTip(QPoint(90, 58));
    QVERIFY(QToolTip::text() != QStringLiteral("later"));
    QTRY_VERIFY(!QToolTip::isVisible());
    QVERIFY(QToolTip::text() != QStringLiteral("later"));
}

void TestCurvoToolTip::nothingShownButEventTaken_data()
{
    QTest::addColumn<bool>("objectToolTips");
    QTest::addColumn<QPoint>("pos");
    QTest::newRow("tool-tips off, on a point") << false << QPoint(90, 58);
    QTest::newRow("tool-tips off, off the points") << false << QPoint(150, 100);
    QTest::newRow("no point within reach") << true << QPoint(150, 100);
}

void TestCurvoToolTip::nothingShownButEventTaken()
{
    QFETCH(bool, objectToolTips);
    QFETCH(QPoint, pos);

    plot->addPlotObject(objectWith({{QPointF(0.5, 0.25), QStringLiteral("A")}}));
    plot->setToolTip(QStringLiteral("own"));
    plot->setObjectToolTipShown(objectToolTips);

    // Neither the point's label nor the widget's own tool-tip text, nor the parent's.
    window->setToolTip(QStringLiteral("window"));
    sendToolTip(pos);
    QTest::qWait(50);
    QVERIFY(!QToolTip::isVisible());
    QVERIFY(QToolTip::text().isEmpty());
}

void TestCurvoToolTip::pointsWithoutMarkersAnswer_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("style");
    QTest::newRow("points") << int(CurvoObject::Points) << int(CurvoObject::Circle);
    QTest::newRow("points without markers")
            << int(CurvoObject::Points) << int(CurvoObject::NoPoints);
    QTest::newRow("lines") << int(CurvoObject::Lines) << int(CurvoObject::Circle);
    QTest::newRow("bars") << int(CurvoObject::Bars) << int(CurvoObject::Circle);
    QTest::newRow("no type") << int(CurvoObject::UnknownType) << int(CurvoObject::Circle);
}

void TestCurvoToolTip::pointsWithoutMarkersAnswer()
{
    QFETCH(int, type);
    QFETCH(int, style);

    auto *o = new CurvoObject(Qt::red, CurvoObject::PlotType(type), 2.0,
                              CurvoObject::PointStyle(style));
    o->addPoint(0.2, 0.8, QStringLiteral("before"));
    o->addPoint(0.5, 0.25, QStringLiteral("A"));
    plot->addPlotObject(o);

    sendToolTip(QPoint(90, 58));
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("A"));
}

void TestCurvoToolTip::reachFollowsPaddingsAndFrame_data()
{
    QTest::addColumn<int>("frame");       // line width of a plain box frame; 0: none
    QTest::addColumn<int>("leftPadding"); // -1: automatic
    QTest::addColumn<int>("topPadding");
    QTest::addColumn<bool>("hideLeftAxis");
    QTest::addColumn<QPoint>("centre"); // where the reach is centred, widget pixels

    // The data point (0, 1) maps to the plot area's corner (0, 0) whatever its size; the
    // reach is measured from the paddings, where the paint puts that corner, whatever the
    // frame (which only makes the plot area smaller).
    QTest::newRow("no frame") << 0 << -1 << -1 << false << QPoint(40, 20);
    QTest::newRow("frame 1") << 1 << -1 << -1 << false << QPoint(40, 20);
    QTest::newRow("frame 10") << 10 << -1 << -1 << false << QPoint(40, 20);
    QTest::newRow("paddings 50, 5") << 0 << 50 << 5 << false << QPoint(50, 5);
    QTest::newRow("frame 10, paddings 0") << 10 << 0 << 0 << false << QPoint(0, 0);
    // The automatic left padding of a hidden axis is 20, read at the event.
    QTest::newRow("hidden left axis") << 0 << -1 << -1 << true << QPoint(20, 20);
}

void TestCurvoToolTip::reachFollowsPaddingsAndFrame()
{
    QFETCH(int, frame);
    QFETCH(int, leftPadding);
    QFETCH(int, topPadding);
    QFETCH(bool, hideLeftAxis);
    QFETCH(QPoint, centre);

    if (frame > 0) {
        plot->setFrameStyle(QFrame::Box | QFrame::Plain);
        plot->setLineWidth(frame);
    }
    QCOMPARE(plot->contentsRect().topLeft(), QPoint(frame, frame));
    plot->setLeftPadding(leftPadding);
    plot->setTopPadding(topPadding);
    plot->axis(CurvoWidget::LeftAxis)->setVisible(!hideLeftAxis);
    plot->addPlotObject(objectWith({{QPointF(0.0, 1.0), QStringLiteral("corner")}}));

    struct Probe
    {
        QPoint offset;
        bool shown;
    };
    const Probe probes[] = {{QPoint(0, 0), true},   {QPoint(4, 0), true},  {QPoint(0, -4), true},
                            {QPoint(-2, 2), true},  {QPoint(5, 0), false}, {QPoint(0, 5), false},
                            {QPoint(-3, -2), false}};
    for (const Probe &probe : probes) {
        const QPoint pos = centre + probe.offset;
        sendToolTip(pos);
        QVERIFY2(QToolTip::isVisible() == probe.shown,
                 qPrintable(QStringLiteral("at (%1, %2)").arg(pos.x()).arg(pos.y())));
        if (probe.shown)
            QCOMPARE(QToolTip::text(), QStringLiteral("corner"));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible() && QToolTip::text().isEmpty());
    }
}

void TestCurvoToolTip::answersWhereThePointIsPainted_data()
{
    QTest::addColumn<int>("frame"); // line width of a plain box frame; 0: none
    QTest::newRow("no frame") << 0;
    QTest::newRow("frame 1") << 1;
    QTest::newRow("frame 10") << 10;
}

// The marker's centre, as the paint engine receives it, is where its label answers, and
// the position one frame width further (where a frame used to shift the reach) does not.
void TestCurvoToolTip::answersWhereThePointIsPainted()
{
    QFETCH(int, frame);
    if (frame > 0) {
        plot->setFrameStyle(QFrame::Box | QFrame::Plain);
        plot->setLineWidth(frame);
    }
    plot->addPlotObject(objectWith({{QPointF(0.5, 0.5), QStringLiteral("painted")}}));

    PaintRecorder rec(plot->size());
    plot->render(&rec);
    const QVector<RecordedOp> markers = rec.ofKind(RecordedOp::Ellipse);
    QCOMPARE(markers.size(), 1);
    const QPointF centre = markers.front().mappedRect().center();
    const QPoint painted(qFloor(centre.x()), qFloor(centre.y()));

    sendToolTip(painted);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("painted"));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible() && QToolTip::text().isEmpty());

    if (frame > 4) {
        sendToolTip(painted + QPoint(frame, frame));
        QVERIFY(!QToolTip::isVisible());
    }
}

void TestCurvoToolTip::pointsUnderPointInListOrder()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto *o1 = objectWith({{QPointF(0.5, 0.25), QStringLiteral("p1")},
                           {QPointF(0.9, 0.9), QStringLiteral("far")},
                           {QPointF(0.52, 0.25), QStringLiteral("p3")}});
    // (0.5, 0.27) maps to (50, 36.5), rounded to (50, 37).
    auto *o2 = objectWith({{QPointF(nan, 0.25), QStringLiteral("nan")},
                           {QPointF(0.5, 0.27), QStringLiteral("p4")}});
    auto *o3 = objectWith({{QPointF(0.46, 0.25), QStringLiteral("p5")},
                           {QPointF(0.45, 0.25), QStringLiteral("distance 5")}});
    plot->addPlotObjects({o1, o2, o3});

    QStringList labels;
    const QList<CurvoPoint *> pts = plot->pointsUnderPoint(QPoint(50, 38));
    for (const CurvoPoint *p : pts)
        labels << p->label();
    QCOMPARE(labels,
             QStringList({QStringLiteral("p1"), QStringLiteral("p3"), QStringLiteral("p4"),
                          QStringLiteral("p5")}));
    QCOMPARE(pts.at(0), o1->points().at(0));
    QCOMPARE(pts.at(2), o2->points().at(1));

    QVERIFY(plot->pointsUnderPoint(QPoint(INT_MAX, INT_MIN)).isEmpty());
    QVERIFY(plot->pointsUnderPoint(QPoint(INT_MIN, INT_MAX)).isEmpty());
}

void TestCurvoToolTip::searchMatchesEveryPointMapped_data()
{
    QTest::addColumn<QRectF>("limits");
    QTest::newRow("unit") << QRectF(0, 0, 1, 1);
    QTest::newRow("offset and tall") << QRectF(-3.5, 1e6, 7, 2e-3);
    QTest::newRow("huge range") << QRectF(-1e300, -1e300, 2e300, 2e300);
    QTest::newRow("coarse data steps") << QRectF(1e17, 1e17, 4096, 4096);
}

// The search answers exactly what mapping every point and measuring its distance gives,
// for pointer positions in and around the plot area and points on and off it.
void TestCurvoToolTip::searchMatchesEveryPointMapped()
{
    QFETCH(QRectF, limits);
    TipWidget w(nullptr);
    w.resize(160, 110);
    w.grab();
    w.setLimits(limits.left(), limits.right(), limits.top(), limits.bottom());
    auto *o = new CurvoObject(Qt::red, CurvoObject::Points, 2.0, CurvoObject::Circle);
    QRandomGenerator rng(4242);
    for (int i = 0; i < 4000; ++i) {
        // Points on a grid of half pixels, so that many round exactly halfway, and spread a
        // little beyond the limits.
        const double fx = (rng.bounded(240) - 20) / 200.0, fy = (rng.bounded(140) - 20) / 100.0;
        o->addPoint(limits.x() + fx * limits.width(), limits.y() + fy * limits.height());
    }
    o->addPoint(qQNaN(), 0.5);
    o->addPoint(1e308, -1e308);
    w.addPlotObject(o);

    const QList<CurvoPoint *> all = o->points();
    for (int px = -12; px <= 112; px += 3) {
        for (int py = -12; py <= 62; py += 5) {
            QList<CurvoPoint *> expected;
            for (CurvoPoint *pt : all) {
                const QPointF m = w.mapToWidget(pt->position());
                if (!(qAbs(m.x()) < 1e9 && qAbs(m.y()) < 1e9))
                    continue;
                const QPoint q = QtCompat::pixelPoint(m); // halves upwards, also in Qt 6
                if (qAbs(q.x() - px) + qAbs(q.y() - py) <= 4)
                    expected.append(pt);
            }
            QCOMPARE(w.pointsUnderPoint(QPoint(px, py)), expected);
        }
    }
}

void TestCurvoToolTip::otherEventsGoToTheFrame_data()
{
    QTest::addColumn<int>("type");
    // QObject answers false for a type it does not know, true for a user event.
    QTest::newRow("unknown type") << 999;
    QTest::newRow("user event") << int(QEvent::User + 17);
    QTest::newRow("what's this query") << int(QEvent::QueryWhatsThis);
    QTest::newRow("what's this") << int(QEvent::WhatsThis);
    QTest::newRow("leave") << int(QEvent::Leave);
    QTest::newRow("status tip") << int(QEvent::StatusTip);
}

void TestCurvoToolTip::otherEventsGoToTheFrame()
{
    QFETCH(int, type);

    // A plain frame beside the plot answers the same event as QFrame does.
    auto *reference = new QFrame(window);
    reference->setGeometry(0, 0, 160, 110);
    reference->show();

    auto send = [type](QWidget *w, bool *accepted) {
        const QEvent::Type t = QEvent::Type(type);
        if (t == QEvent::QueryWhatsThis || t == QEvent::WhatsThis) {
            QHelpEvent e(t, QPoint(90, 58), w->mapToGlobal(QPoint(90, 58)));
            const bool result = QApplication::sendEvent(w, &e);
            *accepted = e.isAccepted();
            return result;
        }
        if (t == QEvent::StatusTip) {
            QStatusTipEvent e(QStringLiteral("tip"));
            const bool result = QApplication::sendEvent(w, &e);
            *accepted = e.isAccepted();
            return result;
        }
        QEvent e(t);
        const bool result = QApplication::sendEvent(w, &e);
        *accepted = e.isAccepted();
        return result;
    };
    bool plotAccepted = false;
    bool frameAccepted = false;
    const bool plotResult = send(plot, &plotAccepted);
    const bool frameResult = send(reference, &frameAccepted);
    QCOMPARE(plotResult, frameResult);
    QCOMPARE(plotAccepted, frameAccepted);
    if (type == 999)
        QVERIFY(!plotResult);
}

void TestCurvoToolTip::extremePositionsAndPoints_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("label");

    QTest::newRow("at the regular point") << QPoint(90, 58) << QStringLiteral("A");
    QTest::newRow("INT_MAX, INT_MAX") << QPoint(INT_MAX, INT_MAX) << QString();
    QTest::newRow("INT_MIN, INT_MIN") << QPoint(INT_MIN, INT_MIN) << QString();
    QTest::newRow("INT_MAX, INT_MIN") << QPoint(INT_MAX, INT_MIN) << QString();
    QTest::newRow("INT_MIN, 58") << QPoint(INT_MIN, 58) << QString();
    QTest::newRow("90, INT_MAX") << QPoint(90, INT_MAX) << QString();
    // Far outside the widget, but a point maps there: x 1e7 lies at 1e9 pixels.
    QTest::newRow("far point") << QPoint(1000000040, 58) << QStringLiteral("far");
    QTest::newRow("next to the far point") << QPoint(1000000045, 58) << QString();
    // x 1.5e7 lies at 1.5e9 pixels, still within int range.
    QTest::newRow("farther point") << QPoint(1500000040, 58) << QStringLiteral("farther");
}

void TestCurvoToolTip::extremePositionsAndPoints()
{
    QFETCH(QPoint, pos);
    QFETCH(QString, label);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Points that map to no pixel at all come first and must not hide the others.
    plot->addPlotObject(objectWith({{QPointF(nan, 0.25), QStringLiteral("nan x")},
                                    {QPointF(0.5, nan), QStringLiteral("nan y")},
                                    {QPointF(inf, 0.25), QStringLiteral("inf")},
                                    {QPointF(0.5, -inf), QStringLiteral("-inf")},
                                    {QPointF(1e300, 1e300), QStringLiteral("1e300")},
                                    {QPointF(-1e300, 0.25), QStringLiteral("-1e300")},
                                    {QPointF(2.2e7, 0.25), QStringLiteral("beyond int")},
                                    {QPointF(-2.2e7, 0.25), QStringLiteral("beyond -int")}},
                                   CurvoObject::Lines));
    plot->addPlotObject(objectWith({{QPointF(0.5, 0.25), QStringLiteral("A")},
                                    {QPointF(1e7, 0.25), QStringLiteral("far")},
                                    {QPointF(1.5e7, 0.25), QStringLiteral("farther")}}));

    // The global position is kept small: only the widget position is extreme.
    sendToolTip(pos, QPoint(300, 300));
    if (label.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), label);
    }
}

QTEST_MAIN(TestCurvoToolTip)
#include "tst_curvotooltip.moc"
