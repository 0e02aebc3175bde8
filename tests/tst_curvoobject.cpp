/*
 * Checks what a plot object stores about its style, how its show flags combine, and who owns its
 * points. The data-driven cases carry callables as columns: one changes a freshly built object,
 * and the outcome is compared with an expected value or with an edited Style snapshot. The point
 * cases keep raw CurvoPoint pointers, so they can tell the same point from an equal one and can
 * delete what removePoint() hands back. Leaks and double deletes don't fail a comparison; they
 * only show when the program runs under a sanitizer.
 */
#include "curvoobject.h"

#include "curvopoint.h"

#include <QtTest/QtTest>

#include <climits>
#include <functional>
#include <type_traits>

// A member-wise copy would hold the same CurvoPoint pointers as its source, and both destructors
// would delete them, so copying has to fail at compile time.
static_assert(!std::is_copy_constructible<CurvoObject>::value, "an object owns its points");
static_assert(!std::is_copy_assignable<CurvoObject>::value, "an object owns its points");
// The pen getters hand out the stored pen, the brush getters a copy.
static_assert(
        std::is_same<decltype(std::declval<const CurvoObject &>().pen()), const QPen &>::value, "");
// decltype of a call gives the declared return type as it stands. A getter changed to return by
// value would still compile where a caller binds a reference, but that reference would then be to
// a stale copy that later setters don't reach.
static_assert(
        std::is_same<decltype(std::declval<const CurvoObject &>().linePen()), const QPen &>::value,
        "");
static_assert(
        std::is_same<decltype(std::declval<const CurvoObject &>().barPen()), const QPen &>::value,
        "");
static_assert(
        std::is_same<decltype(std::declval<const CurvoObject &>().labelPen()), const QPen &>::value,
        "");
// The const belongs to what is checked: decltype keeps it for a class type returned by value, so a
// getter declared as plain QBrush fails here too.
static_assert(
        std::is_same<decltype(std::declval<const CurvoObject &>().brush()), const QBrush>::value,
        "");
static_assert(
        std::is_same<decltype(std::declval<const CurvoObject &>().barBrush()), const QBrush>::value,
        "");

namespace {

// Everything an object reports about its style.
struct Style
{
    // The braced list in of() fills these members by position. Two pens or two brushes swapped on
    // one side only would still compile and put the blame for a failure on the wrong field.
    QPen pen, linePen, barPen, labelPen;
    QBrush brush, barBrush;
    double size;
    CurvoObject::PointStyle pointStyle;
    // The flags as a plain number, so that combined values compare and print like any int.
    int types;
    QString name;

    // Copies what the getters return. The pen getters give references into the object, so without
    // the copies a snapshot taken before a setter would change along with the object and the
    // comparison would prove nothing.
    static Style of(const CurvoObject &o)
    {
        return {o.pen(),      o.linePen(), o.barPen(),     o.labelPen(),       o.brush(),
                o.barBrush(), o.size(),    o.pointStyle(), int(o.plotTypes()), o.name()};
    }
};

QPen solidPen(const QColor &c)
{
    // Each attribute is given, although QPen has defaults for them, so the expected pen doesn't
    // move if a default does.
    return QPen(QBrush(c, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// The object most cases start from.
CurvoObject *newBlueBars()
{
    // The caller owns the object; settersChangeOneField() hands it to a QScopedPointer.
    return new CurvoObject(Qt::blue, CurvoObject::Bars, 2.0, CurvoObject::Asterisk);
}

} // namespace

using ObjectAction = std::function<void(CurvoObject &)>;
using StyleEdit = std::function<void(Style &)>;
// Test columns travel through Qt's meta-type system, which has to know these types before
// addColumn() and QFETCH can use them. The macro specialises a Qt template and therefore has to
// stand outside any namespace, which is why the aliases come after the anonymous one is closed.
Q_DECLARE_METATYPE(ObjectAction)
Q_DECLARE_METATYPE(StyleEdit)
Q_DECLARE_METATYPE(CurvoObject::PlotType)
Q_DECLARE_METATYPE(CurvoObject::PointStyle)

class TestCurvoObject : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test doesn't run a slot ending in _data as a test: it calls it before the slot of the
    // same base name, which then runs once for each row added.
    void construction_data();
    void construction();
    void penGettersReferToStoredPens();
    void settersChangeOneField_data();
    void settersChangeOneField();
    void showFlags_data();
    void showFlags();
    void addPoint();
    void addNullPoint();
    void removePoint();
    void removePointOutOfRange_data();
    void removePointOutOfRange();
    void clearPoints();
    void pointListIsACopy();
};

void TestCurvoObject::construction_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<CurvoObject::PlotType>("type");
    QTest::addColumn<double>("size");
    QTest::addColumn<CurvoObject::PointStyle>("pointStyle");

    QTest::newRow("blue bars") << QColor(Qt::blue) << CurvoObject::Bars << 2.0
                               << CurvoObject::Asterisk;
    // The alpha of 40 has to arrive in all the pens and brushes; a constructor that kept only red,
    // green and blue would fail on this row.
    QTest::newRow("translucent lines")
            << QColor(10, 20, 30, 40) << CurvoObject::Lines << 0.0 << CurvoObject::NoPoints;
    // The size is expected back as -3.5: the constructor stores it without clamping.
    QTest::newRow("no type, negative size")
            << QColor(Qt::red) << CurvoObject::UnknownType << -3.5 << CurvoObject::UnknownPoint;
    // The enumerations take any int, so a flag combination and an unknown style are stored as
    // given.
    QTest::newRow("combined type, unknown style")
            << QColor(Qt::green)
            << CurvoObject::PlotType(int(CurvoObject::Points | CurvoObject::Lines)) << 7.0
            << CurvoObject::PointStyle(42);
}

// The one colour given has to reach four pens and two solid brushes, while the size, point style
// and type come back as passed and the object starts with no points and no name.
void TestCurvoObject::construction()
{
    QFETCH(QColor, colour);
    QFETCH(CurvoObject::PlotType, type);
    QFETCH(double, size);
    QFETCH(CurvoObject::PointStyle, pointStyle);

    const CurvoObject o(colour, type, size, pointStyle);
    const QBrush solid(colour, Qt::SolidPattern);
    QCOMPARE(o.brush(), solid);
    QCOMPARE(o.barBrush(), solid);
    // Taking these addresses compiles only because the getters return references; the address of a
    // pen returned by value could not be taken.
    for (const QPen *p : {&o.pen(), &o.linePen(), &o.barPen(), &o.labelPen()}) {
        // This comparison rests on solidPen(). The ones after it test fixed values, so a mistake
        // shared by solidPen() and the constructor still shows.
        QCOMPARE(*p, solidPen(colour));
        QCOMPARE(p->style(), Qt::SolidLine);
        QCOMPARE(p->widthF(), 1.0);
        QCOMPARE(p->capStyle(), Qt::SquareCap);
        QCOMPARE(p->joinStyle(), Qt::BevelJoin);
        QCOMPARE(p->color(), colour);
        QCOMPARE(p->brush().style(), Qt::SolidPattern);
    }
    QCOMPARE(o.size(), size);
    QCOMPARE(o.pointStyle(), pointStyle);
    QCOMPARE(int(o.plotTypes()), int(type));
    QVERIFY(o.points().isEmpty());
    QVERIFY(o.name().isEmpty());
}

// Binds references first and sets the pens afterwards. The four new pens all differ, so a setter
// that wrote into a neighbour's pen would leave the wrong one behind a reference.
void TestCurvoObject::penGettersReferToStoredPens()
{
    CurvoObject o(Qt::blue, CurvoObject::Bars, 2.0, CurvoObject::Asterisk);
    const QPen &pen = o.pen();
    const QPen &linePen = o.linePen();
    const QPen &barPen = o.barPen();
    const QPen &labelPen = o.labelPen();

    const QPen red(Qt::red, 2.0);
    const QPen green(Qt::green, 3.0, Qt::DashLine);
    // Width 0 is a cosmetic pen in Qt and has to be kept as 0, not raised to 1.
    const QPen cyan(Qt::cyan, 0.0);
    const QPen magenta(Qt::magenta, 4.5, Qt::DotLine, Qt::RoundCap, Qt::MiterJoin);
    o.setPen(red);
    o.setLinePen(green);
    o.setBarPen(cyan);
    o.setLabelPen(magenta);
    // References taken before the setters see the new pens.
    QCOMPARE(pen, red);
    QCOMPARE(linePen, green);
    QCOMPARE(barPen, cyan);
    QCOMPARE(labelPen, magenta);
    // Equal pens could still be two objects; the address shows that setPen() assigned into the pen
    // already stored.
    QCOMPARE(&o.pen(), &pen);
}

void TestCurvoObject::settersChangeOneField_data()
{
    QTest::addColumn<ObjectAction>("setter");
    QTest::addColumn<StyleEdit>("expected");

    // Each row starts from a blue Bars object of size 2 with asterisks; "expected" is its
    // original style with the one field the setter owns changed.
    const QPen red(Qt::red, 2.0);
    const QBrush redBrush(Qt::red, Qt::SolidPattern);
    const QBrush hatched(Qt::yellow, Qt::DiagCrossPattern);
    // The lambdas capture by value because they run after this function has returned; a captured
    // reference to red or redBrush would dangle by then.
    QTest::newRow("setPen") << ObjectAction([=](CurvoObject &o) { o.setPen(red); })
                            << StyleEdit([=](Style &s) { s.pen = red; });
    QTest::newRow("setLinePen") << ObjectAction([=](CurvoObject &o) { o.setLinePen(red); })
                                << StyleEdit([=](Style &s) { s.linePen = red; });
    QTest::newRow("setBarPen") << ObjectAction([=](CurvoObject &o) { o.setBarPen(red); })
                               << StyleEdit([=](Style &s) { s.barPen = red; });
    QTest::newRow("setLabelPen") << ObjectAction([=](CurvoObject &o) { o.setLabelPen(red); })
                                 << StyleEdit([=](Style &s) { s.labelPen = red; });
    QTest::newRow("setBrush") << ObjectAction([=](CurvoObject &o) { o.setBrush(redBrush); })
                              << StyleEdit([=](Style &s) { s.brush = redBrush; });
    QTest::newRow("setBarBrush") << ObjectAction([=](CurvoObject &o) { o.setBarBrush(hatched); })
                                 << StyleEdit([=](Style &s) { s.barBrush = hatched; });
    QTest::newRow("setSize") << ObjectAction([](CurvoObject &o) { o.setSize(3.0); })
                             << StyleEdit([](Style &s) { s.size = 3.0; });
    QTest::newRow("setSize zero") << ObjectAction([](CurvoObject &o) { o.setSize(0.0); })
                                  << StyleEdit([](Style &s) { s.size = 0.0; });
    QTest::newRow("setSize negative") << ObjectAction([](CurvoObject &o) { o.setSize(-1.0); })
                                      << StyleEdit([](Style &s) { s.size = -1.0; });
    QTest::newRow("setPointStyle")
            << ObjectAction([](CurvoObject &o) { o.setPointStyle(CurvoObject::Star); })
            << StyleEdit([](Style &s) { s.pointStyle = CurvoObject::Star; });
    QTest::newRow("setPointStyle unknown")
            << ObjectAction([](CurvoObject &o) { o.setPointStyle(CurvoObject::PointStyle(-7)); })
            << StyleEdit([](Style &s) { s.pointStyle = CurvoObject::PointStyle(-7); });
    // A name is kept exactly, blanks and all; it touches no part of the drawing style.
    const QString blankName = QStringLiteral("  sin(x) \u00b2 ");
    QTest::newRow("setName") << ObjectAction([=](CurvoObject &o) { o.setName(blankName); })
                             << StyleEdit([=](Style &s) { s.name = blankName; });
}

// Takes a snapshot, lets the row edit it into the expected style, runs the setter on the object
// and compares all ten fields. A setter that also changed another field fails at that field.
void TestCurvoObject::settersChangeOneField()
{
    QFETCH(ObjectAction, setter);
    QFETCH(StyleEdit, expected);

    const QScopedPointer<CurvoObject> o(newBlueBars());
    // One point is present so that a setter which drops or replaces the points is caught by the
    // last comparison.
    o->addPoint(1.0, 2.0, QStringLiteral("p"), 0.5);
    const QList<CurvoPoint *> points = o->points();
    Style want = Style::of(*o);
    // Confirms that the start is solid blue, so the setBrush row to red is a real change.
    QCOMPARE(want.brush, QBrush(Qt::blue, Qt::SolidPattern));
    expected(want);

    setter(*o);
    const Style got = Style::of(*o);
    QCOMPARE(got.pen, want.pen);
    QCOMPARE(got.linePen, want.linePen);
    QCOMPARE(got.barPen, want.barPen);
    QCOMPARE(got.labelPen, want.labelPen);
    QCOMPARE(got.brush, want.brush);
    QCOMPARE(got.barBrush, want.barBrush);
    QCOMPARE(got.size, want.size);
    QCOMPARE(got.pointStyle, want.pointStyle);
    QCOMPARE(got.types, want.types);
    QCOMPARE(got.name, want.name);
    // Compares pointers: the object must still hold the same CurvoPoint, not an equal new one.
    QCOMPARE(o->points(), points);
}

// Covers each flag being set and cleared, from a single flag, from all three and from none,
// including calls that should change nothing.
void TestCurvoObject::showFlags_data()
{
    QTest::addColumn<CurvoObject::PlotType>("initial");
    QTest::addColumn<ObjectAction>("setter");
    QTest::addColumn<int>("expected");

    using O = CurvoObject;
    // The column holds one PlotType, so a combination of flags has to be cast into it.
    const auto types = [](int t) { return O::PlotType(t); };
    const int all = O::Points | O::Lines | O::Bars;
    QTest::newRow("bars off") << O::Bars << ObjectAction([](O &o) { o.setShowBars(false); }) << 0;
    QTest::newRow("bars on again") << O::Bars << ObjectAction([](O &o) {
        o.setShowBars(false);
        o.setShowBars(true);
    }) << int(O::Bars);
    // Setting a flag that is set leaves it set; a setter that toggled would end at 0.
    QTest::newRow("bars on when set")
            << O::Bars << ObjectAction([](O &o) { o.setShowBars(true); }) << int(O::Bars);
    QTest::newRow("lines on") << O::Bars << ObjectAction([](O &o) { o.setShowLines(true); })
                              << int(O::Bars | O::Lines);
    // Clearing a flag that is clear does nothing; a toggle would end at Bars and Lines together.
    QTest::newRow("lines off when clear")
            << O::Bars << ObjectAction([](O &o) { o.setShowLines(false); }) << int(O::Bars);
    QTest::newRow("points on") << O::Bars << ObjectAction([](O &o) { o.setShowPoints(true); })
                               << int(O::Bars | O::Points);
    QTest::newRow("points off of all")
            << types(all) << ObjectAction([](O &o) { o.setShowPoints(false); })
            << int(O::Lines | O::Bars);
    QTest::newRow("lines off of all")
            << types(all) << ObjectAction([](O &o) { o.setShowLines(false); })
            << int(O::Points | O::Bars);
    QTest::newRow("bars off of all")
            << types(all) << ObjectAction([](O &o) { o.setShowBars(false); })
            << int(O::Points | O::Lines);
    QTest::newRow("all on from none") << O::UnknownType << ObjectAction([](O &o) {
        o.setShowPoints(true);
        o.setShowLines(true);
        o.setShowBars(true);
    }) << all;
    QTest::newRow("all off") << types(all) << ObjectAction([](O &o) {
        o.setShowPoints(false);
        o.setShowLines(false);
        o.setShowBars(false);
    }) << 0;
}

// Compares the whole flag value, so a stray bit fails as surely as a missing one.
void TestCurvoObject::showFlags()
{
    QFETCH(CurvoObject::PlotType, initial);
    QFETCH(ObjectAction, setter);
    QFETCH(int, expected);

    CurvoObject o(Qt::blue, initial, 2.0, CurvoObject::Asterisk);
    setter(o);
    QCOMPARE(int(o.plotTypes()), expected);
}

// Goes through the three ways to add a point: from a QPointF, from a finished CurvoPoint and from
// two coordinates. The points must be kept in the order they were added.
void TestCurvoObject::addPoint()
{
    CurvoObject o(Qt::blue, CurvoObject::Bars, 2.0, CurvoObject::Asterisk);

    // The coordinates differ, 1 and 0, so an x and y swapped on the way in would show.
    o.addPoint(QPointF(1, 0), QStringLiteral("label1"), 1.0);
    QCOMPARE(o.points().size(), 1);

    CurvoPoint *const p2 = new CurvoPoint(2.0, 2.0, QStringLiteral("label2"), 2.0);
    o.addPoint(p2);
    QCOMPARE(o.points().size(), 2);
    // The list holds the very pointer passed in, not a copy of the point; from addPoint() on, the
    // object is its owner.
    QCOMPARE(o.points().at(1), p2);

    o.addPoint(3.0, 3.0, QStringLiteral("label3"), 3.0);
    const QList<CurvoPoint *> points = o.points();
    QCOMPARE(points.size(), 3);

    QCOMPARE(points.at(0)->x(), 1.0);
    QCOMPARE(points.at(0)->y(), 0.0);
    QCOMPARE(points.at(0)->label(), QStringLiteral("label1"));
    QCOMPARE(points.at(0)->barWidth(), 1.0);
    QCOMPARE(points.at(1), p2);
    QCOMPARE(p2->label(), QStringLiteral("label2"));
    QCOMPARE(points.at(2)->x(), 3.0);
    QCOMPARE(points.at(2)->y(), 3.0);
    QCOMPARE(points.at(2)->label(), QStringLiteral("label3"));
    QCOMPARE(points.at(2)->barWidth(), 3.0);
    QVERIFY(points.at(0) != points.at(2));
    // The object owns all three now: its destructor deletes them (the sanitizer run checks).
}

// A null pointer is ignored, both by an empty object and by one that has a point already.
void TestCurvoObject::addNullPoint()
{
    CurvoObject o(Qt::blue, CurvoObject::Bars, 2.0, CurvoObject::Asterisk);
    o.addPoint(nullptr);
    QVERIFY(o.points().isEmpty());

    o.addPoint(1.0, 1.0, QString(), 0.0);
    const QList<CurvoPoint *> before = o.points();
    o.addPoint(nullptr);
    QCOMPARE(o.points(), before);
}

// Removal takes a point out of the list without deleting it and makes the caller its owner again,
// so the test keeps all three pointers and deletes each itself.
void TestCurvoObject::removePoint()
{
    CurvoObject o(Qt::blue, CurvoObject::Bars, 2.0, CurvoObject::Asterisk);
    CurvoPoint *const p1 = new CurvoPoint(1.0, 1.0, QStringLiteral("p1"), 0.0);
    CurvoPoint *const p2 = new CurvoPoint(2.0, 2.0, QStringLiteral("p2"), 0.0);
    CurvoPoint *const p3 = new CurvoPoint(3.0, 3.0, QStringLiteral("p3"), 0.0);
    o.addPoint(p1);
    o.addPoint(p2);
    o.addPoint(p3);

    o.removePoint(1);
    // The outer parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    QCOMPARE(o.points(), (QList<CurvoPoint *>{p1, p3}));
    // p2 is alive and the caller's again; using and deleting it is fine, and the object's
    // destructor must not delete it a second time.
    QCOMPARE(p2->label(), QStringLiteral("p2"));
    QCOMPARE(p2->position(), QPointF(2.0, 2.0));
    delete p2;

    // Index 0 twice: with p1 gone, p3 has moved to the front.
    o.removePoint(0);
    o.removePoint(0);
    QVERIFY(o.points().isEmpty());
    delete p1;
    delete p3;
}

void TestCurvoObject::removePointOutOfRange_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");

    QTest::newRow("-1 of 3") << 3 << -1;
    // The first index past the end, equal to the size: a check with <= in place of < would let it
    // through.
    QTest::newRow("3 of 3") << 3 << 3;
    QTest::newRow("4 of 3") << 3 << 4;
    QTest::newRow("INT_MIN of 3") << 3 << INT_MIN;
    QTest::newRow("INT_MAX of 3") << 3 << INT_MAX;
    QTest::newRow("0 of 0") << 0 << 0;
    QTest::newRow("-1 of 0") << 0 << -1;
}

void TestCurvoObject::removePointOutOfRange()
{
    QFETCH(int, count);
    QFETCH(int, index);

    CurvoObject o(Qt::blue, CurvoObject::Bars, 2.0, CurvoObject::Asterisk);
    for (int i = 0; i < count; ++i)
        o.addPoint(i, i, QString(), 0.0);
    const QList<CurvoPoint *> before = o.points();
    // The index is ignored: the same pointers remain in the same order. With a count of 0 both
    // lists are empty.
    o.removePoint(index);
    QCOMPARE(o.points(), before);
}

// Unlike removePoint(), this deletes the points, so a caller's pointer to one of them is dead
// afterwards. One point was made by the object and one by the caller, since both kinds are owned
// alike.
void TestCurvoObject::clearPoints()
{
    CurvoObject o(Qt::blue, CurvoObject::Bars, 2.0, CurvoObject::Asterisk);
    o.addPoint(1.0, 1.0, QStringLiteral("a"), 0.0);
    o.addPoint(new CurvoPoint(2.0, 2.0, QStringLiteral("b"), 0.0));
    QCOMPARE(o.points().size(), 2);

    // Both points are deleted here: a leak or a second delete in the destructor shows in the
    // sanitizer run.
    o.clearPoints();
    QVERIFY(o.points().isEmpty());
    o.clearPoints();
    QVERIFY(o.points().isEmpty());

    // The object keeps working and owns what it gets next.
    o.addPoint(3.0, 3.0, QStringLiteral("c"), 0.0);
    QCOMPARE(o.points().size(), 1);
    QCOMPARE(o.points().first()->label(), QStringLiteral("c"));
}

// The list returned is a container of its own, but its entries are the object's pointers: later
// additions and removals don't reach it, while the points themselves are shared.
void TestCurvoObject::pointListIsACopy()
{
    CurvoObject o(Qt::blue, CurvoObject::Bars, 2.0, CurvoObject::Asterisk);
    o.addPoint(1.0, 1.0, QString(), 0.0);
    o.addPoint(2.0, 2.0, QString(), 0.0);
    const QList<CurvoPoint *> before = o.points();
    CurvoPoint *const first = before.at(0);
    CurvoPoint *const second = before.at(1);

    o.addPoint(3.0, 3.0, QString(), 0.0);
    QCOMPARE(before, (QList<CurvoPoint *>{first, second}));
    QCOMPARE(o.points().size(), 3);

    o.removePoint(0);
    QCOMPARE(before, (QList<CurvoPoint *>{first, second}));
    QCOMPARE(o.points().first(), second);
    // removePoint() gave this one back, so the test deletes it; the other two go with the object.
    delete first;
}

// No application object is needed for pens, brushes and colours.
QTEST_APPLESS_MAIN(TestCurvoObject)
#include "tst_curvoobject.moc"
