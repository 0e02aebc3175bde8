/*
 * Checks a point type that holds a position, a label and a bar width: how it starts out, what its
 * two constructors store and what its setters change. The constructor and setter tests are driven
 * by tables, where a `_data` slot fills the rows and the slot of the same name runs once per row.
 * Rows share no state, since each run builds its own points. That the type cannot be copied is
 * settled when the file compiles.
 */
#include "curvopoint.h"

#include <QtTest/QtTest>

#include <type_traits>

static_assert(!std::is_copy_constructible<CurvoPoint>::value,
              "a point has identity and is not copied");
static_assert(!std::is_copy_assignable<CurvoPoint>::value,
              "a point has identity and is not assigned");

// QtTest finds the tests as private slots and pairs a table with its test by the `_data` suffix
// alone, so both must be renamed together.
class TestCurvoPoint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultConstruction();
    void construction_data();
    void construction();
    void setters_data();
    void setters();
};

void TestCurvoPoint::defaultConstruction()
{
    const CurvoPoint p;
    QCOMPARE(p.position(), QPointF(0.0, 0.0));
    QCOMPARE(p.x(), 0.0);
    QCOMPARE(p.y(), 0.0);
    // Stricter than a comparison with QString(), which an empty but non-null label would pass too.
    QVERIFY(p.label().isNull());
    QCOMPARE(p.barWidth(), 0.0);
}

void TestCurvoPoint::construction_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("barWidth");

    QTest::newRow("plain") << 2.0 << 3.0 << QStringLiteral("label") << 5.0;
    // Nothing is validated or clamped.
    QTest::newRow("negative") << -1.5 << -1e9 << QString() << -2.25;
    // Narrowed to float, 1e300 and 1e308 would become infinite and -1e-300 would become zero.
    QTest::newRow("huge") << 1e300 << -1e-300 << QStringLiteral("\u00b5s \u2192 x") << 1e308;
}

void TestCurvoPoint::construction()
{
    // Name and type must match a column added in construction_data().
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, label);
    QFETCH(double, barWidth);

    const CurvoPoint fromNumbers(x, y, label, barWidth);
    const CurvoPoint fromPoint(QPointF(x, y), label, barWidth);
    // Pointers, because a list of the points themselves would have to copy them.
    for (const CurvoPoint *p : {&fromNumbers, &fromPoint}) {
        QCOMPARE(p->x(), x);
        // QPointF compares fuzzily near zero, so only this check tells -1e-300 from 0.
        QCOMPARE(p->y(), y);
        QCOMPARE(p->position(), QPointF(x, y));
        QCOMPARE(p->label(), label);
        // QCOMPARE treats null and empty strings as equal, hence the separate look at nullness.
        QCOMPARE(p->label().isNull(), label.isNull());
        QCOMPARE(p->barWidth(), barWidth);
    }
}

using PointSetter = std::function<void(CurvoPoint &)>;
// Lets QVariant carry the function, which the table column and QFETCH rely on.
Q_DECLARE_METATYPE(PointSetter)

void TestCurvoPoint::setters_data()
{
    QTest::addColumn<PointSetter>("setter");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("barWidth");

    // Every row starts from the point (2, 3) labelled "label" with bar width 5; each
    // setter changes its own field only.
    QTest::newRow("setX") << PointSetter([](CurvoPoint &p) { p.setX(4.0); }) << QPointF(4.0, 3.0)
                          << QStringLiteral("label") << 5.0;
    QTest::newRow("setY") << PointSetter([](CurvoPoint &p) { p.setY(6.0); }) << QPointF(2.0, 6.0)
                          << QStringLiteral("label") << 5.0;
    // Fails if the second setter resets the coordinate set by the first.
    QTest::newRow("setX and setY") << PointSetter([](CurvoPoint &p) {
        p.setX(4.0);
        p.setY(6.0);
    }) << QPointF(4.0, 6.0) << QStringLiteral("label")
                                   << 5.0;
    QTest::newRow("setPosition") << PointSetter(
            [](CurvoPoint &p) { p.setPosition(QPointF(1.0, 7.0)); })
                                 << QPointF(1.0, 7.0) << QStringLiteral("label") << 5.0;
    QTest::newRow("setLabel") << PointSetter(
            [](CurvoPoint &p) { p.setLabel(QStringLiteral("newLabel")); })
                              << QPointF(2.0, 3.0) << QStringLiteral("newLabel") << 5.0;
    QTest::newRow("setLabel empty") << PointSetter([](CurvoPoint &p) { p.setLabel(QString()); })
                                    << QPointF(2.0, 3.0) << QString() << 5.0;
    QTest::newRow("setBarWidth") << PointSetter([](CurvoPoint &p) { p.setBarWidth(0.5); })
                                 << QPointF(2.0, 3.0) << QStringLiteral("label") << 0.5;
    QTest::newRow("setBarWidth negative") << PointSetter([](CurvoPoint &p) { p.setBarWidth(-3.0); })
                                          << QPointF(2.0, 3.0) << QStringLiteral("label") << -3.0;
}

void TestCurvoPoint::setters()
{
    QFETCH(PointSetter, setter);
    QFETCH(QPointF, position);
    QFETCH(QString, label);
    QFETCH(double, barWidth);

    CurvoPoint p(2.0, 3.0, QStringLiteral("label"), 5.0);
    setter(p);
    // All fields are compared whichever one was set: after setX(4.0), y must still be 3 and the
    // width 5.
    QCOMPARE(p.position(), position);
    QCOMPARE(p.x(), position.x());
    QCOMPARE(p.y(), position.y());
    QCOMPARE(p.label(), label);
    QCOMPARE(p.barWidth(), barWidth);
}

// No application object is created, as nothing here needs an event loop or a GUI.
QTEST_APPLESS_MAIN(TestCurvoPoint)
#include "tst_curvopoint.moc"
