// Pictures of typical plots compared with reference images in tests/data/, those of the
// Qt 6 build in tests/data/qt6/ (the rule is in imagecompare.h). CURVO_UPDATE_REFERENCES=1
// writes the references anew.

#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvowidget.h"
#include "imagecompare.h"
#include "qtcompat.h"

#ifdef CURVO_REFIMAGES_GALLERY
#include "gallery_render.h"
#include "gallery_window.h"
#endif
#ifdef CURVO_REFIMAGES_AXES
#include "axes_scenes.h"
#endif

#include <QtTest/QtTest>

#include <cmath>
#include <functional>

using SceneSetup = std::function<void(CurvoWidget &)>;
// The test table keeps its columns as meta types, so addColumn() and QFETCH need SceneSetup
// declared to QMetaType. The macro has to stand outside any namespace, hence its place before the
// anonymous one.
Q_DECLARE_METATYPE(SceneSetup)

namespace {

// One object per marker shape, side by side; outlines in the colour, fills darker. The
// letter marker comes last, so that its label, which is placed too, avoids the others.
void markers(CurvoWidget &w)
{
    // Eight markers at x = 1 to 8 leave one unit free at either end of the range 0 to 9, so no
    // outline is cut off at the edge.
    w.setLimits(0.0, 9.0, 0.0, 4.0);
    const struct
    {
        CurvoObject::PointStyle style;
        QColor colour;
    } shapes[] = {{CurvoObject::Circle, Qt::red},           {CurvoObject::Triangle, Qt::cyan},
                  {CurvoObject::Square, Qt::yellow},        {CurvoObject::Pentagon, Qt::blue},
                  {CurvoObject::Hexagon, Qt::magenta},      {CurvoObject::Asterisk, Qt::white},
                  {CurvoObject::Star, QColor(255, 128, 0)}, {CurvoObject::Letter, Qt::green}};
    double x = 1.0;
    for (const auto &shape : shapes) {
        auto *o = new CurvoObject(shape.colour, CurvoObject::Points, 10.0, shape.style);
        o->setBrush(QBrush(shape.colour.darker(250)));
        o->addPoint(x, 2.0,
                    shape.style == CurvoObject::Letter ? QStringLiteral("Mark") : QString());
        w.addPlotObject(o);
        x += 1.0;
    }
}

void linesAndBars(CurvoWidget &w)
{
    w.setLimits(0.0, 7.0, -2.0, 5.0);
    auto *bars = new CurvoObject(Qt::yellow, CurvoObject::Bars, 2.0, CurvoObject::Circle);
    bars->setBarBrush(QBrush(Qt::blue, Qt::Dense4Pattern));
    const double heights[] = {1.0, 3.0, -1.5, 4.0, 2.5, 0.5};
    // Bars sit at x = 0.75 to 5.75. The third, at 2.75, is the one reaching below zero, and it
    // alone passes 0.8 as the last argument; the others pass 0.0, so one picture covers both
    // cases.
    for (int i = 0; i < 6; ++i)
        bars->addPoint(i + 0.75, heights[i], QString(), i == 2 ? 0.8 : 0.0);
    w.addPlotObject(bars);

    auto *solid = new CurvoObject(Qt::red, CurvoObject::Lines, 2.0, CurvoObject::Circle);
    solid->setLinePen(QPen(QColor(Qt::red), 2.0));
    auto *dashed = new CurvoObject(Qt::green, CurvoObject::Lines, 2.0, CurvoObject::Circle);
    dashed->setLinePen(QPen(QColor(Qt::green), 1.0, Qt::DashLine));
    // Fifteen points from x = 0 to 7, the last exactly on the right limit. The sine stays within
    // -0.5 and 3.5 and the dashed line falls from 4.5 to -1.1, so neither curve leaves the
    // vertical range of -2 to 5.
    for (int i = 0; i <= 14; ++i) {
        const double x = 0.5 * i;
        solid->addPoint(x, 1.5 + 2.0 * std::sin(x));
        dashed->addPoint(x, 4.5 - 0.8 * x);
    }
    w.addPlotObject(solid);
    w.addPlotObject(dashed);
}

// Eight labels for points at one spot: they spread out, the far ones boxed with a line.
void crowdedLabels(CurvoWidget &w)
{
    // No limits are set, so the points sit in the middle of the widget's default range of 0 to 1,
    // with equal room for labels on all sides.
    auto *o = new CurvoObject(Qt::white, CurvoObject::Points, 3.0, CurvoObject::Circle);
    o->setLabelPen(QPen(QColor(Qt::cyan)));
    for (int i = 1; i <= 8; ++i)
        o->addPoint(0.5, 0.5, QStringLiteral("Label %1").arg(i));
    w.addPlotObject(o);
}

// Left empty on purpose: the picture shows the widget as constructed, so a changed default shows
// up as a difference.
void defaultFrame(CurvoWidget &)
{
}

void grid(CurvoWidget &w)
{
    w.setLimits(0.0, 10.0, -1.0, 1.0);
    w.setShowGrid(true);
}

void secondaryLimitsAndTitles(CurvoWidget &w)
{
    w.setLimits(0.0, 10.0, 0.0, 100.0);
    // The second ranges are linear in the first: -1 + 0.2 x and 32 + 1.8 y, so y = 0 pairs with 32
    // and y = 100 with 212. Ticks taken from the wrong range would carry visibly different
    // numbers.
    w.setSecondaryLimits(-1.0, 1.0, 32.0, 212.0);
    const struct
    {
        CurvoWidget::Axis axis;
        const char *title;
    } axes[] = {{CurvoWidget::LeftAxis, "Left title"},
                {CurvoWidget::BottomAxis, "Bottom title"},
                {CurvoWidget::RightAxis, "Right title"},
                {CurvoWidget::TopAxis, "Top title"}};
    for (const auto &a : axes) {
        w.axis(a.axis)->setTickLabelsShown(true);
        w.axis(a.axis)->setLabel(QString::fromLatin1(a.title));
    }
    // Tick labels and a title on all four sides need room. At the scene's 420 x 340 pixels this
    // leaves a plot area of 300 x 220.
    w.setLeftPadding(60);
    w.setRightPadding(60);
    w.setTopPadding(60);
    w.setBottomPadding(60);
    auto *o = new CurvoObject(Qt::green, CurvoObject::Points, 3.0, CurvoObject::Square);
    o->setShowLines(true);
    for (int x = 0; x <= 10; ++x)
        o->addPoint(x, x * x);
    w.addPlotObject(o);
}

// Paints the widget without showing it. QImage does not initialise its pixels, so the fill is
// needed for a repeatable picture; whatever the widget leaves unpainted stays transparent, and the
// comparison sees that because it counts alpha.
QImage render(QWidget &w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    w.render(&image);
    return image;
}

} // namespace

// Runs each table row as one picture: the _data slot supplies the parameters, the slot of the same
// name builds a widget from them, and check() compares the result. comparisonRule() tests the
// comparator itself on images made by hand.
class Test_refimages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void comparisonRule();
    void scene_data();
    void scene();
    void gallery_data();
    void gallery();
    void axes_data();
    void axes();

private:
    // Not a slot, because QtTest would run a private slot as a test of its own.
    void check(const QImage &image, const QString &name);
};

void Test_refimages::initTestCase()
{
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // QFont only repeats what was asked for; QFontInfo tells which font was really matched. With a
    // substitute font the text in the pictures would differ, so the run stops here: QtTest skips
    // the remaining tests when initTestCase() fails.
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QFontInfo(QApplication::font()).pointSize(), 9);
}

// The callers put this last, so nothing depends on it having succeeded. Their prefixes scene-,
// gallery- and axes- keep the names apart in the one directory.
void Test_refimages::check(const QImage &image, const QString &name)
{
    CURVO_VERIFY_REFERENCE(image, QtCompat::referenceDir(), name);
}

// The comparison itself: a comparator that let everything pass would make every picture
// test below worthless.
void Test_refimages::comparisonRule()
{
    QImage base(1000, 2, QImage::Format_ARGB32); // 2000 pixels: 2 may differ
    base.fill(QColor(10, 100, 200));
    QVERIFY(ImageCompare::compare(base, base).matches());
    QCOMPARE(ImageCompare::compare(base, base).allowed, 2);

    QImage close = base;
    close.setPixelColor(0, 0, QColor(12, 98, 200)); // within the channel tolerance
    close.setPixelColor(1, 0, QColor(10, 100, 202, 253));
    ImageCompare::Result r = ImageCompare::compare(close, base);
    QVERIFY(r.matches());
    // Both changed pixels are off by 2 in some channel, the second one in alpha too (255 to 253).
    // They do not count as differing, yet the largest deviation is still reported.
    QCOMPARE(r.differing, 0);
    QCOMPARE(r.maxChannelDiff, 2);

    QImage two = base;
    // One step beyond the tolerance: 13 against 10 in red here, 252 against 255 in alpha below.
    // Two such pixels use up the allowance exactly and still match.
    two.setPixelColor(5, 0, QColor(13, 100, 200));
    two.setPixelColor(6, 1, QColor(10, 100, 200, 252)); // alpha counts as well
    r = ImageCompare::compare(two, base);
    QCOMPARE(r.differing, 2);
    QVERIFY(r.matches());
    // The difference image marks a differing pixel in pure red, and its unchanged neighbour must
    // not look the same.
    QCOMPARE(r.diff.pixel(5, 0), qRgb(255, 0, 0));
    QVERIFY(r.diff.pixel(4, 0) != qRgb(255, 0, 0));

    QImage three = two;
    // The third differing pixel exceeds the allowance of 2. It is the last one of the last row, so
    // a scan that ends early would miss it.
    three.setPixelColor(999, 1, QColor(0, 0, 0));
    r = ImageCompare::compare(three, base);
    QCOMPARE(r.differing, 3);
    QVERIFY(!r.matches());

    // One column less is a mismatch even though all the shared pixels are equal.
    QVERIFY(!ImageCompare::compare(base.copy(0, 0, 999, 2), base).matches());
    // Two null images are equal, but they must not match, or a rendering that produced nothing
    // could pass.
    QVERIFY(!ImageCompare::compare(QImage(), QImage()).matches());

    // A small picture has no allowance at all.
    QImage small(10, 10, QImage::Format_ARGB32);
    small.fill(Qt::black);
    QImage smallOff = small;
    // Only one pixel in 100 is off, by 3 in red, and that is enough to fail.
    smallOff.setPixelColor(3, 3, QColor(3, 0, 0));
    QVERIFY(!ImageCompare::compare(smallOff, small).matches());
}

void Test_refimages::scene_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("antialiasing");
    QTest::addColumn<SceneSetup>("setup");

    // Values are streamed in the order of the columns, and their types must be exactly the
    // declared ones. A bare function name would be stored as a function pointer, hence the
    // explicit SceneSetup.
    QTest::newRow("markers") << QStringLiteral("scene-markers") << QSize(420, 180) << false
                             << SceneSetup(markers);
    QTest::newRow("markers antialiased") << QStringLiteral("scene-markers-antialiased")
                                         << QSize(420, 180) << true << SceneSetup(markers);
    QTest::newRow("lines and bars") << QStringLiteral("scene-lines-bars") << QSize(360, 260)
                                    << false << SceneSetup(linesAndBars);
    QTest::newRow("crowded labels") << QStringLiteral("scene-crowded-labels") << QSize(360, 260)
                                    << false << SceneSetup(crowdedLabels);
    QTest::newRow("default frame") << QStringLiteral("scene-default-frame") << QSize(220, 160)
                                   << false << SceneSetup(defaultFrame);
    QTest::newRow("grid") << QStringLiteral("scene-grid") << QSize(320, 220) << false
                          << SceneSetup(grid);
    QTest::newRow("secondary limits and titles")
            << QStringLiteral("scene-secondary-titles") << QSize(420, 340) << false
            << SceneSetup(secondaryLimitsAndTitles);
}

void Test_refimages::scene()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, antialiasing);
    QFETCH(SceneSetup, setup);

    CurvoWidget w(nullptr);
    w.resize(size);
    w.setAntialiasing(antialiasing);
    // The setup runs after the size is set and may change whatever the widget has by then.
    setup(w);
    check(render(w), name);
}

void Test_refimages::gallery_data()
{
#ifdef CURVO_REFIMAGES_GALLERY
    QTest::addColumn<int>("index");
    // The plot's name serves as row tag and as part of the image name. newRow() copies the tag, so
    // the temporary behind qPrintable() may end with the statement.
    for (int i = 0; i < GalleryRender::PlotCount; ++i)
        QTest::newRow(qPrintable(GalleryRender::plotName(i))) << i;
#else
    QTest::newRow("not built");
#endif
}

void Test_refimages::gallery()
{
#ifdef CURVO_REFIMAGES_GALLERY
    QFETCH(int, index);
    // A new window for each row, so that no plot inherits state from the one before.
    TestPlot window;
    check(GalleryRender::renderPlot(&window, index, QSize(400, 400)),
          QStringLiteral("gallery-") + GalleryRender::plotName(index));
#else
    QSKIP("the gallery is not built");
#endif
}

// The axes example's plots: log-log, a week of timestamps, an inverted depth axis with
// chosen ticks, tick texts and a tick label font; smaller than its pictures.
void Test_refimages::axes_data()
{
#ifdef CURVO_REFIMAGES_AXES
    QTest::addColumn<int>("index");
    for (int i = 0; i < AxesScenes::SceneCount; ++i)
        QTest::newRow(qPrintable(AxesScenes::sceneName(i))) << i;
#else
    QTest::newRow("not built");
#endif
}

void Test_refimages::axes()
{
#ifdef CURVO_REFIMAGES_AXES
    QFETCH(int, index);
    CurvoWidget w(nullptr);
    w.resize(480, 360);
    AxesScenes::build(index, w);
    check(render(w), QStringLiteral("axes-") + AxesScenes::sceneName(index));
#else
    QSKIP("the axes example is not built");
#endif
}

QTEST_MAIN(Test_refimages)
#include "tst_refimages.moc"
