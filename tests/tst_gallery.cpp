/*
 * Drives a gallery window that shows one of six sample plots, and compares what its plot widget
 * then holds and paints with values written out here. Data functions supply rows keyed by the
 * plot's index; the matching tests build a fresh window, call slotSelectPlot() or emit the combo
 * box's activated signal, then read limits, axes, objects and points back from the widget. No
 * window is shared between tests, so the order in which they run does not matter, apart from the
 * font that initTestCase() sets first. Several tests select another plot beforehand, because a
 * selection must also clear what its predecessor set.
 */
#include "gallery_window.h"

#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvopoint.h"
#include "curvowidget.h"
#include "paintrecorder.h"

#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

Q_DECLARE_METATYPE(QVector<int>)

namespace {

// What one plot object of a sample plot looks like. Pens and brushes that are not listed
// keep what the constructor derives from the colour.
struct ObjectStyle
{
    // The colour does double duty: objectStyles() also derives the expected pen, bar pen and brush
    // from it, so a row cannot give those three separate values.
    QColor colour;
    CurvoObject::PlotTypes types;
    double size;
    CurvoObject::PointStyle style;
    QPen linePen;
    QPen labelPen;
    QBrush barBrush;
};

// Fills in the look an object has when nothing but its colour is given: line and label pens one
// unit wide, and a solid bar brush. Rows that differ overwrite single fields afterwards. Pen
// equality takes in width, line style, cap and join as well as colour, so all of them are spelled
// out.
ObjectStyle style(const QColor &c, CurvoObject::PlotTypes types, double size,
                  CurvoObject::PointStyle ps)
{
    const QPen pen(QBrush(c, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return ObjectStyle{c, types, size, ps, pen, pen, QBrush(c, Qt::SolidPattern)};
}

// One point as the sample plots define it.
struct ExpectedPoint
{
    QPointF position;
    QString label;
    // Zero is what a point reports when the sample plot gives it no width; among the rows here,
    // the bars plot is the one that expects another value, 0.5.
    double barWidth;
};

} // namespace

// These declarations let QTest::addColumn() and QFETCH carry the types through table rows. They
// specialise a Qt template, so they have to stand at global scope, after the unnamed namespace
// closes and before the data functions use them.
Q_DECLARE_METATYPE(ObjectStyle)
Q_DECLARE_METATYPE(QVector<ObjectStyle>)
Q_DECLARE_METATYPE(QVector<ExpectedPoint>)

class Test_gallery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds the tests through these private slots. This one runs once before the others,
    // and a slot with the suffix _data fills the table for the test of the same name, which then
    // runs once per row.
    void initTestCase();
    void window();
    void selection_data();
    void selection();
    void objectStyles_data();
    void objectStyles();
    void points_data();
    void points();
    void linesPlotPoints();
    void barsPlotHeights();
    void placedLabels_data();
    void placedLabels();
    void linesThenBarsLeavesNothingBehind();
    void reselectingRebuilds();
    void manySelections();
    void outOfRange_data();
    void outOfRange();

private:
    // Finds the child by type, so no access to the window's members is needed. The result is null
    // when there is no such child; window() checks for that.
    static CurvoWidget *plotOf(TestPlot &w) { return w.findChild<CurvoWidget *>(); }
    static QComboBox *selectorOf(TestPlot &w) { return w.findChild<QComboBox *>(); }
};

// QFontInfo reports the font that was really matched, not the one asked for, so the comparison
// fails when the family is not installed and another is substituted. A failure here keeps Qt Test
// from running the remaining tests.
void Test_gallery::initTestCase()
{
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
}

void Test_gallery::window()
{
    TestPlot w;
    QComboBox *selector = selectorOf(w);
    CurvoWidget *plot = plotOf(w);
    QVERIFY(selector);
    QVERIFY(plot);

    QVERIFY(w.windowTitle().isEmpty());
    // Qt sets this attribute once a widget has been given an explicit size, so the check shows
    // that constructing the window leaves its size to the layout.
    QVERIFY(!w.testAttribute(Qt::WA_Resized));

    // The combo box above the plot in the central widget's vertical layout.
    auto *layout = qobject_cast<QVBoxLayout *>(w.centralWidget()->layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 2);
    // QCOMPARE needs both sides to have the same type, hence the casts to the base class.
    QCOMPARE(layout->itemAt(0)->widget(), static_cast<QWidget *>(selector));
    QCOMPARE(layout->itemAt(1)->widget(), static_cast<QWidget *>(plot));
    QCOMPARE(layout->stretch(0), 0);
    QCOMPARE(layout->stretch(1), 0);
    QCOMPARE(selector->parentWidget(), w.centralWidget());
    QCOMPARE(plot->parentWidget(), w.centralWidget());

    const QStringList entries = {
            QStringLiteral("Points plot"),
            QStringLiteral("Lines plot"),
            QStringLiteral("Bars plot"),
            QStringLiteral("Points plot with labels"),
            QStringLiteral("Points, lines and bars"),
            QStringLiteral("Points, lines and bars with labels"),
    };
    QCOMPARE(selector->count(), entries.size());
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(selector->itemText(i), entries.at(i));

    QCOMPARE(plot->minimumSize(), QSize(400, 400));
    QVERIFY(plot->antialiasing());

    // One slot of its own, no signals, no properties.
    const QMetaObject *mo = w.metaObject();
    // methodCount() includes inherited methods and methodOffset() is the index of the first one
    // the class adds itself, so the difference counts its own. The same reasoning makes equal
    // property count and offset mean that it adds none.
    QCOMPARE(mo->methodCount() - mo->methodOffset(), 1);
    QCOMPARE(mo->method(mo->methodOffset()).methodSignature(), QByteArray("slotSelectPlot(int)"));
    QCOMPARE(mo->method(mo->methodOffset()).methodType(), QMetaMethod::Slot);
    QCOMPARE(mo->propertyCount(), mo->propertyOffset());

    // It starts with the points plot: 16 white asterisks and 16 green triangles.
    QCOMPARE(selector->currentIndex(), 0);
    QCOMPARE(selector->currentText(), QStringLiteral("Points plot"));
    const QList<CurvoObject *> objects = plot->plotObjects();
    QCOMPARE(objects.size(), 2);
    QCOMPARE(objects.at(0)->points().size(), 16);
    QCOMPARE(objects.at(1)->points().size(), 16);
    QCOMPARE(objects.at(0)->pointStyle(), CurvoObject::Asterisk);
    QCOMPARE(objects.at(1)->pointStyle(), CurvoObject::Triangle);
}

void Test_gallery::selection_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRectF>("limits");
    QTest::addColumn<QRectF>("secondary");
    QTest::addColumn<QString>("bottomTitle");
    QTest::addColumn<QString>("topTitle");
    QTest::addColumn<bool>("topTickLabels");
    QTest::addColumn<QVector<int>>("pointCounts");

    // Limits as x, y, width, height from setLimits(x1, x2, y1, y2).
    QTest::newRow("points") << 0 << QRectF(-6, -10, 17, 120) << QRectF() << QString() << QString()
                            << false << QVector<int>{16, 16};
    // The limits run from -0.1 to 6.38, which makes the width 6.48. The secondary ones are the
    // same span in degrees, rounded: -0.1 radians is about -5.73 and 6.38 radians about 365.55.
    // This is the one row with secondary limits, axis titles and top tick labels.
    QTest::newRow("lines") << 1 << QRectF(-0.1, -1.1, 6.38 + 0.1, 2.2)
                           << QRectF(-5.73, -1.1, 365.55 + 5.73, 2.2)
                           << QStringLiteral("Angle [radians]") << QStringLiteral("Angle [degrees]")
                           << true << QVector<int>{158, 158};
    // The horizontal limits are -7 to 7 and the vertical ones -5 to 105. The 27 points are the
    // bars at multiples of 0.5 from -6.5 to 6.5.
    QTest::newRow("bars") << 2 << QRectF(-7, -5, 14, 110) << QRectF() << QString() << QString()
                          << false << QVector<int>{27};
    QTest::newRow("labels") << 3 << QRectF(-1.1, -1.1, 2.2, 2.2) << QRectF() << QString()
                            << QString() << false << QVector<int>{8};
    QTest::newRow("points, lines and bars") << 4 << QRectF(-2.1, -0.1, 4.2, 4.2) << QRectF()
                                            << QString() << QString() << false << QVector<int>{8};
    QTest::newRow("points, lines and bars with labels")
            << 5 << QRectF(-2.1, -0.1, 4.2, 4.2) << QRectF() << QString() << QString() << false
            << QVector<int>{8};
}

void Test_gallery::selection()
{
    QFETCH(int, index);
    QFETCH(QRectF, limits);
    QFETCH(QRectF, secondary);
    QFETCH(QString, bottomTitle);
    QFETCH(QString, topTitle);
    QFETCH(bool, topTickLabels);
    QFETCH(QVector<int>, pointCounts);

    TestPlot w;
    CurvoWidget *plot = plotOf(w);
    // Start from another plot so that the selection has something to replace.
    w.slotSelectPlot(index == 1 ? 3 : 1);
    // For all rows but its own, the lines plot was the predecessor, since it leaves secondary
    // limits, titles and top tick labels that must be gone now. The lines row itself started from
    // plot 3.
    w.slotSelectPlot(index);

    QCOMPARE(plot->dataRect(), limits);
    QCOMPARE(plot->secondaryDataRect(), secondary);
    // A null rectangle means that there are no secondary limits, which is what five of the six
    // rows expect.
    QCOMPARE(plot->secondaryDataRect().isNull(), secondary.isNull());

    QCOMPARE(plot->axis(CurvoWidget::BottomAxis)->label(), bottomTitle);
    QCOMPARE(plot->axis(CurvoWidget::TopAxis)->label(), topTitle);
    QCOMPARE(plot->axis(CurvoWidget::LeftAxis)->label(), QString());
    QCOMPARE(plot->axis(CurvoWidget::RightAxis)->label(), QString());

    QVERIFY(plot->axis(CurvoWidget::LeftAxis)->areTickLabelsShown());
    QVERIFY(plot->axis(CurvoWidget::BottomAxis)->areTickLabelsShown());
    QVERIFY(!plot->axis(CurvoWidget::RightAxis)->areTickLabelsShown());
    QCOMPARE(plot->axis(CurvoWidget::TopAxis)->areTickLabelsShown(), topTickLabels);
    for (CurvoWidget::Axis a : {CurvoWidget::LeftAxis, CurvoWidget::BottomAxis,
                                CurvoWidget::RightAxis, CurvoWidget::TopAxis})
        QVERIFY(plot->axis(a)->isVisible());

    const QList<CurvoObject *> objects = plot->plotObjects();
    // The sizes must agree before the loop indexes both lists. QCOMPARE returns from the test on a
    // mismatch, so at(i) stays within range.
    QCOMPARE(objects.size(), pointCounts.size());
    for (int i = 0; i < objects.size(); ++i)
        QCOMPARE(objects.at(i)->points().size(), pointCounts.at(i));

    // Everything else of the widget keeps its defaults.
    QVERIFY(plot->antialiasing());
    QVERIFY(!plot->isGridShown());
    QCOMPARE(plot->backgroundColor(), QColor(Qt::black));
    QCOMPARE(plot->foregroundColor(), QColor(Qt::white));
}

void Test_gallery::objectStyles_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QVector<ObjectStyle>>("styles");

    QTest::newRow("points") << 0
                            << QVector<ObjectStyle>{style(Qt::white, CurvoObject::Points, 4,
                                                          CurvoObject::Asterisk),
                                                    style(Qt::green, CurvoObject::Points, 4,
                                                          CurvoObject::Triangle)};
    QTest::newRow("lines") << 1
                           << QVector<ObjectStyle>{
                                      style(Qt::red, CurvoObject::Lines, 2, CurvoObject::Circle),
                                      style(Qt::cyan, CurvoObject::Lines, 2, CurvoObject::Circle)};

    // The outline keeps the white that comes from the colour, while the fill alone is replaced by
    // a green pattern.
    ObjectStyle bars = style(Qt::white, CurvoObject::Bars, 2, CurvoObject::Circle);
    bars.barBrush = QBrush(Qt::green, Qt::Dense4Pattern);
    QTest::newRow("bars") << 2 << QVector<ObjectStyle>{bars};

    ObjectStyle stars = style(Qt::yellow, CurvoObject::Points, 10, CurvoObject::Star);
    // A pen made from a colour alone is solid, one unit wide, with square caps and bevel joins, so
    // this differs from the pen of style() in nothing but its colour.
    stars.labelPen = QPen(QColor(Qt::green));
    QTest::newRow("labels") << 3 << QVector<ObjectStyle>{stars};

    // One object draws all three kinds, so the types are combined as flags. The line pen, label
    // pen and bar brush are then set apart from the white that the points and bar outlines keep.
    ObjectStyle all = style(Qt::white, CurvoObject::Points | CurvoObject::Lines | CurvoObject::Bars,
                            10, CurvoObject::Pentagon);
    all.labelPen = QPen(QColor(0xAA, 0x88, 0x00));
    all.linePen = QPen(QBrush(Qt::red), 3.0, Qt::DashDotLine, Qt::SquareCap, Qt::BevelJoin);
    all.barBrush = QBrush(Qt::blue, Qt::BDiagPattern);
    QTest::newRow("points, lines and bars") << 4 << QVector<ObjectStyle>{all};
    // The same style serves both rows, because these two plots differ in the labels of their
    // points and not in the look of the object.
    QTest::newRow("points, lines and bars with labels") << 5 << QVector<ObjectStyle>{all};
}

void Test_gallery::objectStyles()
{
    QFETCH(int, index);
    QFETCH(QVector<ObjectStyle>, styles);

    TestPlot w;
    w.slotSelectPlot(index);
    const QList<CurvoObject *> objects = plotOf(w)->plotObjects();
    QCOMPARE(objects.size(), styles.size());
    for (int i = 0; i < objects.size(); ++i) {
        const CurvoObject *o = objects.at(i);
        const ObjectStyle &s = styles.at(i);
        // The general pen and the bar pen are expected to follow the colour in all rows. The line
        // pen, label pen and bar brush come from the row, since some plots override them.
        const QPen pen(QBrush(s.colour, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap,
                       Qt::BevelJoin);
        QCOMPARE(o->plotTypes(), s.types);
        QCOMPARE(o->size(), s.size);
        QCOMPARE(o->pointStyle(), s.style);
        QCOMPARE(o->pen(), pen);
        QCOMPARE(o->barPen(), pen);
        QCOMPARE(o->brush(), QBrush(s.colour, Qt::SolidPattern));
        QCOMPARE(o->linePen(), s.linePen);
        QCOMPARE(o->labelPen(), s.labelPen);
        QCOMPARE(o->barBrush(), s.barBrush);
    }
}

void Test_gallery::points_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("object");
    QTest::addColumn<QVector<ExpectedPoint>>("expected");

    QVector<ExpectedPoint> parabola, falling;
    // Gives 16 points for each curve. The parabola goes from (-5, 25) through (0, 0) to (10, 100),
    // and the line falls from (-5, 75) to (10, 0).
    for (int x = -5; x <= 10; ++x) {
        parabola.append({QPointF(x, x * x), QString(), 0.0});
        falling.append({QPointF(x, 50 - 5 * x), QString(), 0.0});
    }
    QTest::newRow("points, parabola") << 0 << 0 << parabola;
    QTest::newRow("points, falling line") << 0 << 1 << falling;

    QVector<ExpectedPoint> bars;
    // Counting in whole numbers and halving gives exact positions, with no rounding error building
    // up. The heights follow a bell curve: k = 0 gives 100 and k = 2, at x = 1, gives about 60.65.
    // The bar width equals the spacing of 0.5.
    for (int k = -13; k <= 13; ++k) {
        const double x = 0.5 * k;
        bars.append({QPointF(x, 100.0 * std::exp(-x * x / 2.0)), QString(), 0.5});
    }
    QTest::newRow("bars") << 2 << 0 << bars;

    // The points go clockwise from the top at a distance of about 0.8. On the diagonals 0.57 is
    // 0.8 divided by the square root of two, rounded.
    QTest::newRow("labels") << 3 << 0
                            << QVector<ExpectedPoint>{
                                       {QPointF(0, 0.8), QStringLiteral("North"), 0.0},
                                       {QPointF(0.57, 0.57), QStringLiteral("Northeast"), 0.0},
                                       {QPointF(0.8, 0), QStringLiteral("East"), 0.0},
                                       {QPointF(0.57, -0.57), QStringLiteral("Southeast"), 0.0},
                                       {QPointF(0, -0.8), QStringLiteral("South"), 0.0},
                                       {QPointF(-0.57, -0.57), QStringLiteral("Southwest"), 0.0},
                                       {QPointF(-0.8, 0), QStringLiteral("West"), 0.0},
                                       {QPointF(-0.57, 0.57), QStringLiteral("Northwest"), 0.0}};

    const QPointF combined[] = {{-1.75, 0.5}, {-1.25, 1.0}, {-0.75, 1.25}, {-0.25, 1.5},
                                {0.25, 2.5},  {0.75, 3.0},  {1.25, 1.5},   {1.75, 1.75}};
    const QString letters = QStringLiteral("ABCDEFGH");
    QVector<ExpectedPoint> plain, labelled;
    // Both rows share the positions and differ in the labels: i = 2 gives (-0.75, 1.25) with an
    // empty label in one and C in the other.
    for (int i = 0; i < 8; ++i) {
        plain.append({combined[i], QString(), 0.0});
        labelled.append({combined[i], letters.mid(i, 1), 0.0});
    }
    QTest::newRow("points, lines and bars") << 4 << 0 << plain;
    QTest::newRow("points, lines and bars with labels") << 5 << 0 << labelled;
}

void Test_gallery::points()
{
    QFETCH(int, index);
    QFETCH(int, object);
    QFETCH(QVector<ExpectedPoint>, expected);

    TestPlot w;
    w.slotSelectPlot(index);
    const QList<CurvoPoint *> pts = plotOf(w)->plotObjects().value(object)->points();
    QCOMPARE(pts.size(), expected.size());
    // Points are compared by index, so a plot that adds the right points in another order fails as
    // well.
    for (int i = 0; i < pts.size(); ++i) {
        QCOMPARE(pts.at(i)->position(), expected.at(i).position);
        QCOMPARE(pts.at(i)->label(), expected.at(i).label);
        QCOMPARE(pts.at(i)->barWidth(), expected.at(i).barWidth);
    }
}

void Test_gallery::linesPlotPoints()
{
    TestPlot w;
    w.slotSelectPlot(1);
    const QList<CurvoObject *> objects = plotOf(w)->plotObjects();
    QCOMPARE(objects.size(), 2);
    const QList<CurvoPoint *> sine = objects.at(0)->points();
    const QList<CurvoPoint *> cosine = objects.at(1)->points();
    QCOMPARE(sine.size(), 158);
    QCOMPARE(cosine.size(), 158);

    // t is held in single precision and grows by 0.04 a step; sine and cosine are
    // computed in single precision too.
    float t = 0.0f;
    // QCOMPARE allows doubles a relative difference of about one part in 10^12, far finer than
    // single precision. The expected values must therefore repeat the same rounding at each step;
    // computing i * 0.04 in double precision would not match.
    for (int i = 0; i < 158; ++i) {
        QCOMPARE(sine.at(i)->x(), double(t));
        QCOMPARE(cosine.at(i)->x(), double(t));
        QCOMPARE(sine.at(i)->y(), double(sinf(t)));
        QCOMPARE(cosine.at(i)->y(), double(cosf(t)));
        QVERIFY(sine.at(i)->label().isEmpty());
        QCOMPARE(sine.at(i)->barWidth(), 0.0);
        // The sum is formed in double precision, because 0.04 is a double, and is then rounded to
        // float. Adding 0.04f instead could round differently at some steps and let the two
        // sequences drift apart.
        t = float(t + 0.04);
    }
    // The last of 158 points lies 157 steps from zero, nominally at 157 * 0.04 = 6.28. The two
    // checks together ask for a small but real deviation, the mark of a sum accumulated in single
    // precision.
    QVERIFY(qAbs(sine.last()->x() - 6.28) < 1e-4);
    QVERIFY(sine.last()->x() != 6.28);
    QCOMPARE(sine.first()->position(), QPointF(0.0, 0.0));
    QCOMPARE(cosine.first()->position(), QPointF(0.0, 1.0));
}

void Test_gallery::barsPlotHeights()
{
    TestPlot w;
    w.slotSelectPlot(2);
    const QList<CurvoPoint *> pts = plotOf(w)->plotObjects().value(0)->points();
    QCOMPARE(pts.size(), 27);

    int highest = 0;
    // Finds the peak by search rather than by assuming the middle index. The heights are symmetric
    // about zero, so a peak anywhere else would have a twin; the checks below expect the single
    // one at x = 0.
    for (int i = 1; i < pts.size(); ++i)
        if (pts.at(i)->y() > pts.at(highest)->y())
            highest = i;
    QCOMPARE(pts.at(highest)->x(), 0.0);
    QCOMPARE(pts.at(highest)->y(), 100.0);

    // At x = 6.5 in either direction the height is 100 * exp(-21.125), about 6.69e-8. The expected
    // 6.7e-8 is rounded to two digits, so an absolute tolerance of half a unit in the last digit
    // replaces QCOMPARE here. The message shows the actual height on failure.
    for (const CurvoPoint *outer : {pts.first(), pts.last()}) {
        QCOMPARE(qAbs(outer->x()), 6.5);
        QVERIFY2(qAbs(outer->y() - 6.7e-8) < 0.05e-8, qPrintable(QString::number(outer->y())));
    }
}

void Test_gallery::placedLabels_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("points") << 0 << QStringList();
    QTest::newRow("lines") << 1 << QStringList();
    QTest::newRow("bars") << 2 << QStringList();
    QTest::newRow("labels") << 3
                            << QStringList{QStringLiteral("North"), QStringLiteral("Northeast"),
                                           QStringLiteral("East"),  QStringLiteral("Southeast"),
                                           QStringLiteral("South"), QStringLiteral("Southwest"),
                                           QStringLiteral("West"),  QStringLiteral("Northwest")};
    // Has the same points as the last row but no label text, so nothing beyond tick numbers may be
    // drawn.
    QTest::newRow("points, lines and bars") << 4 << QStringList();
    QTest::newRow("points, lines and bars with labels")
            << 5 << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"),
                                QStringLiteral("G"), QStringLiteral("H")};
}

void Test_gallery::placedLabels()
{
    QFETCH(int, index);
    QFETCH(QStringList, labels);

    TestPlot w;
    CurvoWidget *plot = plotOf(w);
    w.slotSelectPlot(index);
    // Fixing the size makes the widget match the recorder's area, so the labels are laid out in a
    // known space although the window is never shown.
    plot->setFixedSize(400, 400);

    PaintRecorder rec(QSize(400, 400));
    plot->render(&rec);

    // Tick labels are numbers and axis titles are known; every other text is a point label.
    const QStringList titles = {QStringLiteral("Angle [radians]"),
                                QStringLiteral("Angle [degrees]")};
    QStringList placed;
    for (const RecordedOp &op : rec.ofKind(RecordedOp::Text)) {
        bool number = false;
        op.text.toDouble(&number);
        if (!number && !titles.contains(op.text))
            placed << op.text;
    }
    // The lists must agree in order and in count, so a label that is dropped, drawn twice or
    // painted out of turn fails the test.
    QCOMPARE(placed, labels);
}

void Test_gallery::linesThenBarsLeavesNothingBehind()
{
    TestPlot w;
    CurvoWidget *plot = plotOf(w);
    w.slotSelectPlot(1);
    // Confirms that there is something to clear; otherwise the checks after the next selection
    // would pass without proving anything.
    QVERIFY(!plot->secondaryDataRect().isNull());
    w.slotSelectPlot(2);

    QVERIFY(plot->secondaryDataRect().isNull());
    QVERIFY(!plot->axis(CurvoWidget::TopAxis)->areTickLabelsShown());
    for (CurvoWidget::Axis a : {CurvoWidget::LeftAxis, CurvoWidget::BottomAxis,
                                CurvoWidget::RightAxis, CurvoWidget::TopAxis})
        QVERIFY(plot->axis(a)->label().isEmpty());
    QCOMPARE(plot->plotObjects().size(), 1);

    // The top and right axes follow the primary limits again.
    CurvoAxis horizontal, vertical;
    // Free-standing axes supply the expected tick marks. The arguments are the start and extent of
    // the bars plot's data rectangle, not its two ends: -7 with a width of 14 reaches 7, and -5
    // with a height of 110 reaches 105.
    horizontal.setTickMarks(-7.0, 14.0);
    vertical.setTickMarks(-5.0, 110.0);
    QCOMPARE(plot->axis(CurvoWidget::TopAxis)->majorTickMarks(), horizontal.majorTickMarks());
    QCOMPARE(plot->axis(CurvoWidget::TopAxis)->minorTickMarks(), horizontal.minorTickMarks());
    QCOMPARE(plot->axis(CurvoWidget::RightAxis)->majorTickMarks(), vertical.majorTickMarks());
    QCOMPARE(plot->axis(CurvoWidget::RightAxis)->minorTickMarks(), vertical.minorTickMarks());
}

void Test_gallery::reselectingRebuilds()
{
    TestPlot w;
    w.show();
    // Waits until the window is on screen before focus is set and a key is sent, and fails if that
    // does not happen in time.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    CurvoWidget *plot = plotOf(w);
    QComboBox *selector = selectorOf(w);

    // A key press on the combo box chooses the next entry, as a user would.
    selector->setFocus();
    QTest::keyClick(selector, Qt::Key_Down);
    QCOMPARE(selector->currentIndex(), 1);
    QCOMPARE(plot->plotObjects().size(), 2);
    QCOMPARE(plot->axis(CurvoWidget::TopAxis)->label(), QStringLiteral("Angle [degrees]"));

    // Spoil the plot, then choose the entry that is already current.
    plot->addPlotObject(new CurvoObject(Qt::magenta, CurvoObject::Points, 3, CurvoObject::Square));
    // Empties the first curve while keeping the object, so a rebuild that merely trimmed the list
    // to two objects would still be caught by the point counts below.
    plot->plotObjects().first()->clearPoints();
    plot->setLimits(0.0, 1.0, 0.0, 1.0);
    plot->clearSecondaryLimits();
    plot->axis(CurvoWidget::BottomAxis)->setLabel(QStringLiteral("spoilt"));
    plot->axis(CurvoWidget::LeftAxis)->setLabel(QStringLiteral("spoilt"));
    plot->axis(CurvoWidget::TopAxis)->setTickLabelsShown(false);

    // The current index does not change, so a signal about index changes would stay silent;
    // activated is what reports choosing the same entry again. The call is by name, returns false
    // if nothing matches, and runs the connected slot before the checks below.
    QVERIFY(QMetaObject::invokeMethod(selector, "activated", Q_ARG(int, selector->currentIndex())));

    QCOMPARE(selector->currentIndex(), 1);
    const QList<CurvoObject *> objects = plot->plotObjects();
    QCOMPARE(objects.size(), 2);
    QCOMPARE(objects.at(0)->points().size(), 158);
    QCOMPARE(objects.at(1)->points().size(), 158);
    QCOMPARE(objects.at(0)->pen().color(), QColor(Qt::red));
    QCOMPARE(objects.at(1)->pen().color(), QColor(Qt::cyan));
    QCOMPARE(plot->dataRect(), QRectF(-0.1, -1.1, 6.48, 2.2));
    QCOMPARE(plot->secondaryDataRect(), QRectF(-5.73, -1.1, 371.28, 2.2));
    QCOMPARE(plot->axis(CurvoWidget::BottomAxis)->label(), QStringLiteral("Angle [radians]"));
    QCOMPARE(plot->axis(CurvoWidget::LeftAxis)->label(), QString());
    QVERIFY(plot->axis(CurvoWidget::TopAxis)->areTickLabelsShown());
}

void Test_gallery::manySelections()
{
    TestPlot w;
    CurvoWidget *plot = plotOf(w);
    QComboBox *selector = selectorOf(w);
    const int objectCounts[] = {2, 2, 1, 1, 1, 1};
    // Totals over all objects of a plot: 16 + 16 = 32 for the points plot and 158 + 158 = 316 for
    // the lines plot.
    const int pointCounts[] = {32, 316, 27, 8, 8, 8};

    // Each selection deletes the objects of the one before; the sanitizer build catches
    // anything left behind or used after deletion.
    for (int n = 0; n < 1000; ++n) {
        // Walks through the six plots in order and wraps from 5 to 0. As 6 is even, n and index
        // share their parity: plots 0, 2 and 4 are chosen through the signal, plots 1, 3 and 5
        // through the direct call.
        const int index = n % 6;
        if (n % 2)
            w.slotSelectPlot(index);
        else
            Q_EMIT selector->activated(index);
        // The list is fetched anew after the selection, as pointers taken before it refer to
        // deleted objects.
        const QList<CurvoObject *> objects = plot->plotObjects();
        QCOMPARE(objects.size(), objectCounts[index]);
        int points = 0;
        for (const CurvoObject *o : objects)
            points += o->points().size();
        QCOMPARE(points, pointCounts[index]);
    }

    // Single-object plots after two-object ones, and again after themselves.
    for (int index : {0, 2, 2, 1, 3, 3, 0, 5, 4, 1, 1}) {
        // The loop above only ever steps to the next plot. This sequence adds jumps, such as 0 to
        // 2 and 3 to 0, and repeats such as 2 to 2 and 1 to 1.
        w.slotSelectPlot(index);
        QCOMPARE(plot->plotObjects().size(), objectCounts[index]);
    }
}

void Test_gallery::outOfRange_data()
{
    QTest::addColumn<int>("index");
    // Valid indexes are 0 to 5, so -1 and 6 are the nearest values outside on either side. A combo
    // box also uses -1 for having no current entry.
    QTest::newRow("-1") << -1;
    QTest::newRow("6") << 6;
    QTest::newRow("large") << 1000;
}

void Test_gallery::outOfRange()
{
    QFETCH(int, index);
    TestPlot w;
    CurvoWidget *plot = plotOf(w);
    // The lines plot goes first so that secondary limits, titles and top tick labels exist and
    // have to be cleared.
    w.slotSelectPlot(1);
    w.slotSelectPlot(index);

    // An unknown index does not keep the previous plot: it leaves an empty one with limits from 0
    // to 1 in both directions.
    QVERIFY(plot->plotObjects().isEmpty());
    QCOMPARE(plot->dataRect(), QRectF(0, 0, 1, 1));
    QVERIFY(plot->secondaryDataRect().isNull());
    QVERIFY(plot->axis(CurvoWidget::BottomAxis)->label().isEmpty());
    QVERIFY(plot->axis(CurvoWidget::TopAxis)->label().isEmpty());
    QVERIFY(!plot->axis(CurvoWidget::TopAxis)->areTickLabelsShown());

    // A later valid selection works as usual.
    w.slotSelectPlot(2);
    QCOMPARE(plot->plotObjects().size(), 1);
}

// Supplies main(), which creates the application object that widgets need and then runs the test
// slots. The include after it brings in the generated meta-object code, needed because the
// Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(Test_gallery)
#include "tst_gallery.moc"
