#include "curvoobject.h"
#include "curvomarkerstamps_p.h"
#include "curvoobject_p.h"
#include "curvopoint.h"
#include "curvopointstore_p.h"
#include "curvowidget.h"
#include "curvowidget_p.h"
#include "paintrecorder.h"
#include "testsupport.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtTest/QtTest>
#include <QtWidgets/QToolTip>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>

namespace {

// Every way of filling an object draws from the same data: three points, the second
// labelled, the third with a bar width of its own.
const QVector<QPointF> Positions{{1.0, 1.0}, {3.0, 4.0}, {6.0, 2.0}};
const QStringList Labels{QString(), QStringLiteral("Bee"), QString()};
const QVector<double> Widths{0.0, 0.0, 1.5};

using Fill = std::function<void(CurvoObject &)>;

// One line per primitive: what it is, where it lands, its text and its pen and brush.
QStringList describe(const QVector<RecordedOp> &ops)
{
    QStringList out;
    for (const RecordedOp &op : ops) {
        QStringList pts;
        for (const QPointF &p : op.mapped)
            pts << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
        out << QStringLiteral("%1 %2 [%3] %4 %5 %6")
                        .arg(op.kind)
                        .arg(pts.join(QLatin1Char(' ')))
                        .arg(op.text)
                        .arg(op.mappedRect().x())
                        .arg(op.pen.color().name(), op.brush.color().name());
    }
    return out;
}

// A 160 x 110 widget: a plot area of 100 x 50 and limits (0, 0, 10, 5).
struct Scene
{
    Scene() : rec(QSize(160, 110))
    {
        w.resize(160, 110);
        w.setLimits(0.0, 10.0, 0.0, 5.0);
        w.render(&rec);
    }
    QStringList draw(CurvoObject &o)
    {
        rec.clear();
        w.resetPlotMask(); // as a paint would: each draw starts from an empty mask
        QPainter p(&rec);
        o.draw(&p, &w);
        p.end();
        return describe(rec.ops);
    }
    CurvoWidget w{nullptr};
    PaintRecorder rec;
};

CurvoObject *newObject(CurvoObject::PointStyle style = CurvoObject::Letter)
{
    auto *o = new CurvoObject(Qt::red, CurvoObject::Points, 3.0, style);
    o->setShowLines(true);
    o->setShowBars(true);
    o->setLabelPen(QPen(Qt::blue));
    return o;
}

const CurvoPointStore &storeOf(const CurvoObject &o)
{
    return CurvoObjectPrivateAccess::store(&o);
}

// Bytes the C heap hands out, mapped blocks included; 0 where a sanitizer replaces the
// allocator (its blocks do not show here).
qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks) + qint64(m.hblkhd);
}

bool heapIsMeasurable()
{
    const qint64 before = heapInUse();
    void *probe = std::malloc(1 << 22);
    const qint64 grown = heapInUse() - before;
    std::free(probe);
    return grown >= (1 << 22);
}

class SearchWidget : public CurvoWidget
{
public:
    SearchWidget() : CurvoWidget(nullptr) {}
    using CurvoWidget::pointsUnderPoint;
};

} // namespace

Q_DECLARE_METATYPE(Fill)
using StoreChange = std::function<void(CurvoPointStore &)>;
Q_DECLARE_METATYPE(StoreChange)

class TestCurvoPointStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyFillDrawsTheSame_data();
    void everyFillDrawsTheSame();
    void initTestCase() { TestSupport::installRaiseWarningFilter(); }
    void readingMakesNoPointObjects();
    void toolTipsMakeOnlyWhatTheyReturn();
    void pointObjectsAreTheTruth();
    void takePoint_data();
    void takePoint();
    void takePointOutOfRange_data();
    void takePointOutOfRange();
    void removePoints_data();
    void removePoints();
    void slidingWindowKeepsLabelsWithTheirPoints();
    void xyArrays_data();
    void xyArrays();
    void labelListsOfOtherLengths();
    void fullStoreTakesWhatFits();
    void appendingCostsWhatIsAppended();
    void bytesPerPoint_data();
    void bytesPerPoint();
    void paintKeepsNothingPerPoint_data();
    void paintKeepsNothingPerPoint();
    void sharedArrayStaysShared();
    void sortednessFollowsEveryChange_data();
    void sortednessFollowsEveryChange();
};

void TestCurvoPointStore::everyFillDrawsTheSame_data()
{
    QTest::addColumn<Fill>("fill");

    QTest::newRow("addPoint values") << Fill([](CurvoObject &o) {
        for (int i = 0; i < Positions.size(); ++i)
            o.addPoint(Positions.at(i), Labels.at(i), Widths.at(i));
    });
    QTest::newRow("addPoint objects") << Fill([](CurvoObject &o) {
        for (int i = 0; i < Positions.size(); ++i)
            o.addPoint(new CurvoPoint(Positions.at(i), Labels.at(i), Widths.at(i)));
    });
    QTest::newRow("addPoints with labels")
            << Fill([](CurvoObject &o) { o.addPoints(Positions, Labels, Widths); });
    QTest::newRow("bulk, then set through points()") << Fill([](CurvoObject &o) {
        o.addPoints(QVector<double>{0, 0, 0}, QVector<double>{9, 9, 9});
        const QList<CurvoPoint *> pts = o.points();
        for (int i = 0; i < pts.size(); ++i) {
            pts.at(i)->setPosition(Positions.at(i));
            pts.at(i)->setLabel(Labels.at(i));
            pts.at(i)->setBarWidth(Widths.at(i));
        }
    });
    QTest::newRow("mixed, one point object in the middle") << Fill([](CurvoObject &o) {
        o.setPoints(QVector<QPointF>{Positions.at(0)});
        o.addPoint(new CurvoPoint(QPointF(), QStringLiteral("x")));
        o.addPoints(QVector<QPointF>{Positions.at(2)}, QStringList(),
                    QVector<double>{Widths.at(2)});
        CurvoPoint *middle = o.points().at(1);
        middle->setPosition(Positions.at(1));
        middle->setLabel(Labels.at(1));
    });
    QTest::newRow("taken out and added back") << Fill([](CurvoObject &o) {
        o.addPoints(Positions, Labels, Widths);
        o.addPoint(o.takePoint(1));
        o.addPoint(o.takePoint(1));
    });
}

void TestCurvoPointStore::everyFillDrawsTheSame()
{
    QFETCH(Fill, fill);
    Scene s;
    QScopedPointer<CurvoObject> reference(newObject());
    for (int i = 0; i < Positions.size(); ++i)
        reference->addPoint(new CurvoPoint(Positions.at(i), Labels.at(i), Widths.at(i)));
    const QStringList want = s.draw(*reference);
    // Three bars (the last of its own width), two lines, a letter marker only where there
    // is a label, and the label, which moves far enough to get a box and a line.
    QCOMPARE(want.size(), 3 + 2 + 1 + 3);

    QScopedPointer<CurvoObject> o(newObject());
    fill(*o);
    QCOMPARE(o->pointCount(), Positions.size());
    for (int i = 0; i < Positions.size(); ++i) {
        QCOMPARE(o->position(i), Positions.at(i));
        QCOMPARE(o->label(i), Labels.at(i));
        QCOMPARE(o->barWidth(i), Widths.at(i));
    }
    QCOMPARE(s.draw(*o), want);
}

void TestCurvoPointStore::readingMakesNoPointObjects()
{
    Scene s;
    QScopedPointer<CurvoObject> o(newObject(CurvoObject::Letter));
    QVector<QPointF> pts;
    QStringList labels;
    for (int i = 0; i < 200; ++i) {
        pts << QPointF(i * 0.05, 1.0 + (i % 7) * 0.5);
        labels << (i % 10 == 0 ? QStringLiteral("L%1").arg(i) : QString());
    }
    o->addPoints(pts, labels);
    s.draw(*o);
    QCOMPARE(o->label(10), QStringLiteral("L10"));
    QCOMPARE(o->position(199), pts.last());
    QCOMPARE(storeOf(*o).work().objectsCreated, qint64(0));
    // Twenty labels placed, twenty letters drawn: read from the store, not from objects.
    QCOMPARE(s.rec.ofKind(RecordedOp::Text).size(), 40);

    CurvoPoint *taken = o->takePoint(5);
    QCOMPARE(storeOf(*o).work().objectsCreated, qint64(1));
    delete taken;
    QCOMPARE(o->points().size(), 199);
    QCOMPARE(storeOf(*o).work().objectsCreated, qint64(200));
    // The list is kept: asking again makes nothing and hands out the same pointers.
    const QList<CurvoPoint *> again = o->points();
    QCOMPARE(storeOf(*o).work().objectsCreated, qint64(200));
    QCOMPARE(again, o->points());
}

void TestCurvoPointStore::toolTipsMakeOnlyWhatTheyReturn()
{
    // Default paddings and limits: data (x, y) lands on plot-area pixel (100 x, 50 - 50 y).
    SearchWidget w;
    w.setGeometry(0, 0, 160, 110);
    auto *o = new CurvoObject(Qt::red, CurvoObject::Points, 2.0, CurvoObject::Circle);
    QVector<QPointF> pts;
    QStringList labels;
    for (int i = 0; i < 1000; ++i) {
        pts << QPointF(i / 1000.0, 0.5);
        labels << QStringLiteral("p%1").arg(i);
    }
    o->addPoints(pts, labels);
    w.addPlotObject(o);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // The event shows the first label within reach of (50, 25): point 455 maps to 45.5,
    // which rounds to 46, 4 pixels away.
    const QPoint at(w.leftPadding() + 50, w.topPadding() + 25);
    QHelpEvent e(QEvent::ToolTip, at, w.mapToGlobal(at));
    QVERIFY(QApplication::sendEvent(&w, &e));
    QCOMPARE(QToolTip::text(), QStringLiteral("p455"));
    QCOMPARE(storeOf(*o).work().objectsCreated, qint64(0));
    QToolTip::hideText();

    // The search hands out point objects for the 90 points it finds (455 to 544, whose
    // pixels round to 46 to 54), and for no other.
    const QList<CurvoPoint *> found = w.pointsUnderPoint(QPoint(50, 25));
    QCOMPARE(found.size(), 90);
    QCOMPARE(found.first()->label(), QStringLiteral("p455"));
    QCOMPARE(found.last()->label(), QStringLiteral("p544"));
    QCOMPARE(storeOf(*o).work().objectsCreated, qint64(90));
    // They are the object's own: found again, and changed, they are what it draws.
    QCOMPARE(o->points().at(500), found.at(45));
    found.at(45)->setPosition(QPointF(0.5, 0.1));
    QCOMPARE(w.pointsUnderPoint(QPoint(50, 45)), (QList<CurvoPoint *>{found.at(45)}));
}

void TestCurvoPointStore::pointObjectsAreTheTruth()
{
    Scene s;
    QScopedPointer<CurvoObject> o(
            new CurvoObject(Qt::red, CurvoObject::Points, 2.0, CurvoObject::Square));
    o->addPoints(QVector<QPointF>{{1, 1}, {2, 2}, {3, 3}});
    CurvoPoint *second = o->points().at(1);
    second->setPosition(QPointF(5.0, 4.0));
    // Read through the object at once, drawn there at the next paint.
    QCOMPARE(o->position(1), QPointF(5.0, 4.0));
    s.draw(*o);
    const QVector<RecordedOp> rects = s.rec.ofKind(RecordedOp::Rect);
    QCOMPARE(rects.size(), 3);
    QCOMPARE(rects.at(1).rect.center(), QPointF(50.0, 10.0));

    // Points appended after the list was made are new entries; the old ones keep their
    // identity, also when points before them leave.
    o->addPoints(QVector<QPointF>{{4, 4}});
    o->removePoints(0, 1);
    QCOMPARE(o->points().at(0), second);
    QCOMPARE(o->pointCount(), 3);
    second->setLabel(QStringLiteral("moved"));
    QCOMPARE(o->label(0), QStringLiteral("moved"));
}

void TestCurvoPointStore::takePoint_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("fetchedBefore");
    QTest::newRow("first") << 0 << false;
    QTest::newRow("middle") << 2 << false;
    QTest::newRow("last") << 4 << false;
    QTest::newRow("first, fetched") << 0 << true;
    QTest::newRow("middle, fetched") << 2 << true;
}

void TestCurvoPointStore::takePoint()
{
    QFETCH(int, index);
    QFETCH(bool, fetchedBefore);
    CurvoObject o;
    for (int i = 0; i < 5; ++i)
        o.addPoint(i, 10.0 * i, QStringLiteral("p%1").arg(i), i * 0.5);
    CurvoPoint *fetched = fetchedBefore ? o.points().at(index) : nullptr;

    CurvoPoint *taken = o.takePoint(index);
    QVERIFY(taken);
    if (fetchedBefore)
        QCOMPARE(taken, fetched);
    QCOMPARE(taken->position(), QPointF(index, 10.0 * index));
    QCOMPARE(taken->label(), QStringLiteral("p%1").arg(index));
    QCOMPARE(taken->barWidth(), index * 0.5);
    QCOMPARE(o.pointCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const int was = i < index ? i : i + 1;
        QCOMPARE(o.position(i), QPointF(was, 10.0 * was));
        QCOMPARE(o.label(i), QStringLiteral("p%1").arg(was));
    }
    // The caller's now: the object neither reads nor deletes it any more.
    taken->setPosition(QPointF(-1, -1));
    QVERIFY(!o.points().contains(taken));
    delete taken;
}

void TestCurvoPointStore::takePointOutOfRange_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::newRow("-1 of 3") << 3 << -1;
    QTest::newRow("3 of 3") << 3 << 3;
    QTest::newRow("INT_MIN of 3") << 3 << INT_MIN;
    QTest::newRow("INT_MAX of 3") << 3 << INT_MAX;
    QTest::newRow("0 of 0") << 0 << 0;
}

void TestCurvoPointStore::takePointOutOfRange()
{
    QFETCH(int, count);
    QFETCH(int, index);
    CurvoObject o;
    for (int i = 0; i < count; ++i)
        o.addPoint(i, i);
    QCOMPARE(o.takePoint(index), static_cast<CurvoPoint *>(nullptr));
    QCOMPARE(o.position(index), QPointF());
    QVERIFY(o.label(index).isNull());
    QCOMPARE(o.barWidth(index), 0.0);
    QCOMPARE(o.pointCount(), count);
    QCOMPARE(storeOf(o).work().objectsCreated, qint64(0));
}

void TestCurvoPointStore::removePoints_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVector<double>>("left"); // the x of the points that stay
    QTest::newRow("front") << 0 << 2 << QVector<double>{2, 3, 4};
    QTest::newRow("middle") << 1 << 3 << QVector<double>{0, 4};
    QTest::newRow("tail past the end") << 3 << 100 << QVector<double>{0, 1, 2};
    QTest::newRow("huge count") << 1 << INT_MAX << QVector<double>{0};
    QTest::newRow("all") << 0 << 5 << QVector<double>{};
    QTest::newRow("none") << 2 << 0 << QVector<double>{0, 1, 2, 3, 4};
    QTest::newRow("negative count") << 2 << -3 << QVector<double>{0, 1, 2, 3, 4};
    QTest::newRow("first negative") << -1 << 2 << QVector<double>{0, 1, 2, 3, 4};
    QTest::newRow("first at the end") << 5 << 1 << QVector<double>{0, 1, 2, 3, 4};
    QTest::newRow("first INT_MAX") << INT_MAX << INT_MAX << QVector<double>{0, 1, 2, 3, 4};
}

void TestCurvoPointStore::removePoints()
{
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QVector<double>, left);
    for (const bool fetched : {false, true}) {
        CurvoObject o;
        for (int i = 0; i < 5; ++i)
            o.addPoint(i, 0.0, QStringLiteral("p%1").arg(i));
        // Point objects in the range are deleted with it (the sanitizer runs see a leak or
        // a second delete); the others keep their identity.
        const QList<CurvoPoint *> before = fetched ? o.points() : QList<CurvoPoint *>();
        o.removePoints(first, count);
        QCOMPARE(o.pointCount(), left.size());
        for (int i = 0; i < left.size(); ++i) {
            QCOMPARE(o.position(i).x(), left.at(i));
            QCOMPARE(o.label(i), QStringLiteral("p%1").arg(left.at(i)));
            if (fetched)
                QCOMPARE(o.points().at(i), before.at(int(left.at(i))));
        }
    }
}

void TestCurvoPointStore::slidingWindowKeepsLabelsWithTheirPoints()
{
    constexpr int Window = 1000, Batch = 100, Frames = 500;
    CurvoObject o;
    int next = 0;
    for (int frame = 0; frame < Frames; ++frame) {
        QVector<QPointF> batch;
        QStringList labels;
        for (int i = 0; i < Batch; ++i, ++next) {
            batch << QPointF(next, -next);
            labels << (next % 7 == 0 ? QString::number(next) : QString());
        }
        o.addPoints(batch, labels);
        if (frame == Frames / 2)
            o.points(); // point objects for half the frames, dropped with the window
        if (o.pointCount() > Window)
            o.removePoints(0, o.pointCount() - Window);
    }
    QCOMPARE(o.pointCount(), Window);
    for (int i = 0; i < Window; ++i) {
        const int n = next - Window + i;
        QCOMPARE(o.position(i), QPointF(n, -n));
        QCOMPARE(o.label(i), n % 7 == 0 ? QString::number(n) : QString());
    }
    // Dropping from the front moves each live point at most twice per point dropped, and
    // growing moves fewer than were appended.
    const qint64 appended = qint64(Frames) * Batch;
    const qint64 dropped = appended - Window;
    QVERIFY2(storeOf(o).work().positionsMoved <= 2 * dropped + appended,
             qPrintable(QString::number(storeOf(o).work().positionsMoved)));
    // The array stays within 1.5 times the window and a batch, with doubling on top.
    QVERIFY(storeOf(o).capacity() <= 3 * (Window + Batch));
}

void TestCurvoPointStore::xyArrays_data()
{
    QTest::addColumn<QVector<double>>("x");
    QTest::addColumn<QVector<double>>("y");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("warns");
    QTest::newRow("equal") << QVector<double>{1, 2, 3} << QVector<double>{4, 5, 6} << 3 << false;
    QTest::newRow("x longer") << QVector<double>{1, 2, 3} << QVector<double>{4, 5} << 2 << true;
    QTest::newRow("y longer") << QVector<double>{1} << QVector<double>{4, 5, 6} << 1 << true;
    QTest::newRow("x empty") << QVector<double>{} << QVector<double>{4, 5} << 0 << true;
    QTest::newRow("both empty") << QVector<double>{} << QVector<double>{} << 0 << false;
    const double nan = qQNaN(), inf = qInf();
    QTest::newRow("not finite") << QVector<double>{nan, inf} << QVector<double>{-inf, nan} << 2
                                << false;
}

void TestCurvoPointStore::xyArrays()
{
    QFETCH(QVector<double>, x);
    QFETCH(QVector<double>, y);
    QFETCH(int, expected);
    QFETCH(bool, warns);
    CurvoObject o;
    o.addPoint(-1.0, -1.0);
    if (warns)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("addPoints: .*ignored")));
    o.addPoints(x, y);
    QCOMPARE(o.pointCount(), 1 + expected);
    for (int i = 0; i < expected; ++i) {
        const QPointF p = o.position(1 + i);
        // Bit for bit, NaN included.
        const QPointF want(x.at(i), y.at(i));
        QVERIFY(std::memcmp(&p, &want, sizeof p) == 0);
        QVERIFY(o.label(1 + i).isNull());
        QCOMPARE(o.barWidth(1 + i), 0.0);
    }
}

void TestCurvoPointStore::labelListsOfOtherLengths()
{
    CurvoObject o;
    // Short lists leave the later points without label and width, silently.
    o.addPoints(QVector<QPointF>{{0, 0}, {1, 1}, {2, 2}}, QStringList{QStringLiteral("a")},
                QVector<double>{-0.0, 2.0});
    QCOMPARE(o.pointCount(), 3);
    QCOMPARE(o.label(0), QStringLiteral("a"));
    QVERIFY(o.label(1).isNull());
    QVERIFY(std::signbit(o.barWidth(0))); // stored unchanged, -0.0 too
    QCOMPARE(o.barWidth(1), 2.0);
    QCOMPARE(o.barWidth(2), 0.0);
    // Long lists lose what has no point, with a warning.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("addPoints: 1 positions, 3 labels")));
    o.addPoints(QVector<QPointF>{{3, 3}},
                QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    QCOMPARE(o.pointCount(), 4);
    QCOMPARE(o.label(3), QStringLiteral("b"));
}

void TestCurvoPointStore::fullStoreTakesWhatFits()
{
    CurvoPointStore store(5);
    const QVector<QPointF> seven(7, QPointF(1, 2));
    QCOMPARE(store.append(seven.constData(), 3), 3);
    QCOMPARE(store.append(seven.constData(), 7), 2);
    QCOMPARE(store.append(QPointF(), QString(), 0.0), 0);
    QCOMPARE(store.append(new CurvoPoint), 0); // deleted, as it was handed over
    QCOMPARE(store.count(), 5);
    store.reserve(6); // beyond the limit: ignored
    QVERIFY(store.capacity() <= 5 + 5);
    CurvoPointStore exact;
    exact.append(seven.constData(), 7);
    exact.reserve(9);
    QCOMPARE(exact.capacity(), 9); // what was asked, not a doubling
    exact.reserve(3);
    QCOMPARE(exact.capacity(), 9);
    QCOMPARE(store.adopt(seven), 5);
    // Dropping makes room again.
    QCOMPARE(store.removeRange(0, 2), 2);
    const double x[] = {7, 8, 9}, y[] = {1, 1, 1};
    QCOMPARE(store.append(x, y, 3), 2);
    QCOMPARE(store.position(4), QPointF(8, 1));
}

void TestCurvoPointStore::appendingCostsWhatIsAppended()
{
    constexpr int Big = 1000000, Batch = 1000, Frames = 200;
    const QVector<QPointF> bulk(Big, QPointF(0.5, 0.5));
    const QVector<QPointF> batch(Batch, QPointF(1.5, 1.5));

    // With room reserved, a frame's batch moves no point that was there before.
    CurvoObject reserved;
    reserved.reserve(Big + Frames * Batch);
    reserved.addPoints(bulk);
    const qint64 movedBefore = storeOf(reserved).work().positionsMoved;
    for (int f = 0; f < Frames; ++f)
        reserved.addPoints(batch);
    QCOMPARE(storeOf(reserved).work().positionsMoved, movedBefore);
    QCOMPARE(reserved.pointCount(), Big + Frames * Batch);

    // A sliding window with the room its documentation asks for never allocates, and moves
    // fewer points than twice those it drops.
    CurvoObject window;
    window.reserve(Big + Big / 2 + Batch);
    window.addPoints(bulk);
    const qint64 allocations = storeOf(window).work().allocations;
    for (int f = 0; f < 3 * Big / Batch; ++f) {
        window.addPoints(batch);
        window.removePoints(0, Batch);
    }
    QCOMPARE(window.pointCount(), Big);
    QCOMPARE(storeOf(window).work().allocations, allocations);
    QVERIFY(storeOf(window).work().positionsMoved <= qint64(2) * 3 * Big);

    // Without, the array doubles: fewer points move than twice those appended (growing by
    // a fixed step would move some thousand times as many).
    CurvoObject grown;
    for (int f = 0; f < 2 * Big / Batch; ++f)
        grown.addPoints(batch);
    QVERIFY(storeOf(grown).work().positionsMoved <= qint64(2) * 2 * Big);
    QCOMPARE(storeOf(grown).work().objectsCreated, qint64(0));
}

void TestCurvoPointStore::bytesPerPoint_data()
{
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<double>("bound");
    constexpr int N = 1000000;
    QTest::newRow("addPoints") << Fill([](CurvoObject &o) {
        o.addPoints(QVector<QPointF>(N, QPointF(1, 2)));
    }) << 16.5;
    QTest::newRow("x and y arrays") << Fill([](CurvoObject &o) {
        o.addPoints(QVector<double>(N, 1.0), QVector<double>(N, 2.0));
    }) << 16.5;
    // Growing one by one leaves at most half the array unused.
    QTest::newRow("addPoint, reserved") << Fill([](CurvoObject &o) {
        o.reserve(N);
        for (int i = 0; i < N; ++i)
            o.addPoint(i, i);
    }) << 16.5;
    QTest::newRow("addPoint") << Fill([](CurvoObject &o) {
        for (int i = 0; i < N; ++i)
            o.addPoint(i, i);
    }) << 32.5;
    // One in a hundred labelled: the labels cost only where they are.
    QTest::newRow("sparse labels") << Fill([](CurvoObject &o) {
        QVector<QPointF> pts(N, QPointF(1, 2));
        QStringList labels;
        labels.reserve(N);
        for (int i = 0; i < N; ++i)
            labels << (i % 100 == 0 ? QStringLiteral("label") : QString());
        o.addPoints(pts, labels);
    }) << 17.5;
}

void TestCurvoPointStore::bytesPerPoint()
{
    QFETCH(Fill, fill);
    QFETCH(double, bound);
    if (!heapIsMeasurable())
        QSKIP("the heap is not glibc's (a sanitizer build)");
    constexpr int N = 1000000;
    CurvoObject o;
    const qint64 before = heapInUse();
    fill(o);
    const double perPoint = double(heapInUse() - before) / N;
    QCOMPARE(o.pointCount(), N);
    QVERIFY2(perPoint <= bound, qPrintable(QString::number(perPoint)));
    QVERIFY2(perPoint >= 15.9, qPrintable(QString::number(perPoint))); // measured at all
}

void TestCurvoPointStore::paintKeepsNothingPerPoint_data()
{
    QTest::addColumn<int>("types");
    QTest::addColumn<bool>("antialiased");
    // Each row paints more points than the rows before it: what an earlier row left with
    // the thread would be outgrown, and show.
    QTest::addColumn<int>("count");
    QTest::newRow("markers") << int(CurvoObject::Points) << false << 400000;
    QTest::newRow("markers, antialiased") << int(CurvoObject::Points) << true << 550000;
    QTest::newRow("lines") << int(CurvoObject::Lines) << false << 700000;
    QTest::newRow("markers and lines")
            << int(CurvoObject::Points | CurvoObject::Lines) << false << 1000000;
}

// What a painted plot holds: its points (the caller's array, shared) and caches that do
// not grow with them (marker stamps, the plot mask); whatever a pass builds for each
// point (mapped centres, the mask's squares, the markers' plan, the bands' lists) is
// handed back when it ends. A line's mapped points are the one exception: the mask keeps
// them for its walk until its counts are read, and no longer. Measured after the second
// paint, so that anything a paint kept for the next one shows.
void TestCurvoPointStore::paintKeepsNothingPerPoint()
{
    QFETCH(int, types);
    QFETCH(bool, antialiased);
    QFETCH(int, count);
    if (!heapIsMeasurable())
        QSKIP("the heap is not glibc's (a sanitizer build)");
    const int N = count;
    QVector<QPointF> data;
    data.reserve(N);
    std::srand(7);
    for (int i = 0; i < N; ++i)
        data << QPointF(10.0 * (i + 0.5) / N, 5.0 * std::rand() / RAND_MAX);
    QImage image(500, 400, QImage::Format_ARGB32_Premultiplied);
    const auto plot = [&](int count) {
        auto *w = new CurvoWidget(nullptr);
        w->resize(image.size());
        w->setLimits(0.0, 10.0, 0.0, 5.0);
        w->setAntialiasing(antialiased);
        auto *o = new CurvoObject(Qt::red, CurvoObject::PlotType(types), 3.0, CurvoObject::Circle);
        if (types & CurvoObject::Lines)
            o->setShowLines(true);
        o->setPoints(data.mid(0, count));
        w->addPlotObject(o);
        return w;
    };
    // A smaller plot first, painted twice: the caches that do not grow with the points
    // (the paint threads, the stamps of most sub-pixel positions) are made there.
    QScopedPointer<CurvoWidget> warm(plot(N / 5));
    warm->render(&image);
    warm->render(&image);
    QScopedPointer<CurvoWidget> w(plot(0));
    w->render(&image); // the empty plot: its mask, axes and fonts
    // The mask's summed counts, which its first read over the whole area makes.
    CurvoPlotMask &mask = CurvoWidgetPrivateAccess::get(w.data())->m_mask;
    const QRect area = CurvoWidgetPrivateAccess::get(w.data())->m_pixRect;
    mask.raiseRect(QRectF(0, 0, area.width(), area.height()), 1.0f, area);
    QVERIFY(mask.cost(QRectF(0, 0, area.width(), area.height())) > 0.0f);
    const qint64 before = heapInUse();
    const qint64 stampsBefore = CurvoMarkerStamps::cacheBytes();
    w->plotObjects().first()->setPoints(data);
    w->render(&image);
    w->render(&image);
    // The stamps are a cache of their own, bounded whatever the points (MaxCacheBytes).
    const qint64 stamps = CurvoMarkerStamps::cacheBytes() - stampsBefore;
    QVERIFY(stamps <= CurvoMarkerStamps::MaxCacheBytes);
    const auto perPoint = [&] { return double(heapInUse() - before - stamps) / N; };
    // Every pass took a block as large as its points: none of them is left but the line's
    // mapped points, waiting for the mask's walk.
    const double waiting = (types & CurvoObject::Lines) ? double(sizeof(QPointF)) : 0.0;
    const double painted = perPoint();
    QVERIFY2(painted <= waiting + 0.5, qPrintable(QString::number(painted)));
    // Read, the mask hands them back.
    QVERIFY(mask.cost(QRectF(0, 0, area.width(), area.height())) > 0.0f);
    const double read = perPoint();
    QVERIFY2(read <= 0.5, qPrintable(QString::number(read)));
    // The points were drawn: the middle one's pixel is red.
    const QPointF middle = w->mapToWidget(data.at(N / 2)) + QPointF(w->leftPadding(), w->topPadding());
    QCOMPARE(image.pixelColor(qRound(middle.x()), qRound(middle.y())), QColor(Qt::red));
}

void TestCurvoPointStore::sharedArrayStaysShared()
{
    Scene s;
    QVector<QPointF> mine;
    for (int i = 0; i < 50; ++i)
        mine << QPointF(i * 0.2, 2.5);
    QScopedPointer<CurvoObject> o(
            new CurvoObject(Qt::red, CurvoObject::Lines, 2.0, CurvoObject::Circle));
    o->setPoints(mine);
    s.draw(*o);
    QCOMPARE(s.rec.ofKind(RecordedOp::Line).size(), 49);
    // Drawing read the caller's array itself.
    QCOMPARE(storeOf(*o).positions(), mine.constData());

    // A change on either side leaves the other as it was.
    mine[0] = QPointF(9, 9);
    QCOMPARE(o->position(0), QPointF(0, 2.5));
    o->addPoint(10, 1);
    QCOMPARE(mine.size(), 50);

    // Replacing the points deletes the old point objects.
    o->points();
    o->setPoints(QVector<QPointF>{{1, 1}});
    QCOMPARE(o->pointCount(), 1);
}

void TestCurvoPointStore::sortednessFollowsEveryChange_data()
{
    // Each change starts from the sorted points (0, 0), (1, 1), (2, 4), (3, 9), asked once
    // before it, so that the answer after it is one the store had to work out again.
    using Change = StoreChange;
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("sorted");
    QTest::newRow("append after the last")
            << Change([](CurvoPointStore &s) { s.append(QPointF(3.0, 0.0), QString(), 0.0); })
            << true;
    QTest::newRow("append before the last")
            << Change([](CurvoPointStore &s) { s.append(QPointF(2.5, 0.0), QString(), 0.0); })
            << false;
    QTest::newRow("append a NaN x")
            << Change([](CurvoPointStore &s) { s.append(QPointF(qQNaN(), 0.0), QString(), 0.0); })
            << false;
    QTest::newRow("append an array, out of order inside") << Change([](CurvoPointStore &s) {
        const QPointF more[] = {{4.0, 0.0}, {6.0, 0.0}, {5.0, 0.0}};
        s.append(more, 3);
    }) << false;
    QTest::newRow("append x and y arrays") << Change([](CurvoPointStore &s) {
        const double x[] = {3.0, 7.0}, y[] = {1.0, 1.0};
        s.append(x, y, 2);
    }) << true;
    QTest::newRow("append a point object")
            << Change([](CurvoPointStore &s) { s.append(new CurvoPoint(QPointF(-1.0, 0.0))); })
            << false;
    QTest::newRow("adopt") << Change([](CurvoPointStore &s) {
        s.adopt(QVector<QPointF>{{2.0, 0.0}, {1.0, 0.0}});
    }) << false;
    QTest::newRow("a point object moved") << Change([](CurvoPointStore &s) {
        s.pointAt(1)->setPosition(QPointF(5.0, 1.0));
        s.refreshPositions();
    }) << false;
    QTest::newRow("a point object moved in order") << Change([](CurvoPointStore &s) {
        s.pointAt(1)->setPosition(QPointF(1.5, 1.0));
        s.refreshPositions();
    }) << true;
    QTest::newRow("remove the unsorted one") << Change([](CurvoPointStore &s) {
        s.append(QPointF(0.5, 0.0), QString(), 0.0);
        QVERIFY(!s.isSortedByX());
        s.removeAt(4);
    }) << true;
    QTest::newRow("drop the front of unsorted points") << Change([](CurvoPointStore &s) {
        s.append(QPointF(0.5, 0.0), QString(), 0.0);
        s.append(QPointF(8.0, 0.0), QString(), 0.0);
        QVERIFY(!s.isSortedByX());
        s.removeRange(0, 5);
    }) << true;
    QTest::newRow("clear unsorted points") << Change([](CurvoPointStore &s) {
        s.append(QPointF(0.5, 0.0), QString(), 0.0);
        QVERIFY(!s.isSortedByX());
        s.clear();
    }) << true;
}

void TestCurvoPointStore::sortednessFollowsEveryChange()
{
    QFETCH(StoreChange, change);
    QFETCH(bool, sorted);
    CurvoPointStore store;
    const QPointF start[] = {{0.0, 0.0}, {1.0, 1.0}, {2.0, 4.0}, {3.0, 9.0}};
    store.append(start, 4);
    QVERIFY(store.isSortedByX());
    change(store);
    QCOMPARE(store.isSortedByX(), sorted);
    // What a fresh look at the same positions finds.
    const QPointF *p = store.positions();
    bool fresh = true;
    for (int i = 0; i < store.count(); ++i)
        fresh = fresh && p[i].x() == p[i].x() && (i == 0 || p[i - 1].x() <= p[i].x());
    QCOMPARE(fresh, sorted);
}

QTEST_MAIN(TestCurvoPointStore)
#include "tst_curvopointstore.moc"
