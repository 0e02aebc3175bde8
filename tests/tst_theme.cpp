// The ready themes and the colours taken from a palette: exactly the widget's three colours
// change, and they are the ones the paint uses.

#include "curvoobject.h"
#include "curvowidget.h"
#include "paintrecorder.h"

#include <QtGui/QPalette>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

#include <functional>

namespace {

// A copy of the three colours at one moment, so that it can be compared after the widget has
// changed.
struct Colours
{
    QColor background, foreground, grid;
};

Colours coloursOf(const CurvoWidget &w)
{
    return {w.backgroundColor(), w.foregroundColor(), w.gridColor()};
}

// Builds a palette with known Active colours. Code that read Base from the Inactive group would
// get a magenta background, and Text from the Disabled group would come out cyan.
QPalette paletteWith(const QColor &base, const QColor &text)
{
    QPalette p;
    p.setColor(QPalette::Active, QPalette::Base, base);
    p.setColor(QPalette::Active, QPalette::Text, text);
    // Other groups differ, to show that the active one is read.
    p.setColor(QPalette::Inactive, QPalette::Base, Qt::magenta);
    p.setColor(QPalette::Disabled, QPalette::Text, Qt::cyan);
    return p;
}

// Paints the widget into a recorder and returns the pen colours of the lines drawn after the
// plot object (grid and axes), the brush of the first rectangle (the background) and the
// pen colours of the text.
struct Painted
{
    QColor background;
    // Sets, so that a hundred grid lines in one colour count once and a single stray colour is
    // still noticed. QRgb includes alpha.
    QSet<QRgb> lineColours, textColours, dataColours;
};

// Sorts the recorded operations by kind. Lines are collected wherever they occur, so a caller that
// wants only grid and axes must not let its data draw lines; themeColours() uses a circle marker,
// which arrives as an ellipse.
Painted paint(CurvoWidget &w)
{
    PaintRecorder rec(w.size());
    w.render(&rec);
    Painted out;
    const QVector<RecordedOp> rects = rec.ofKind(RecordedOp::Rect);
    // Without any rectangle the background stays an invalid QColor, which is unequal to every
    // valid one, so the comparison fails rather than reading from an empty list.
    if (!rects.isEmpty())
        out.background = rects.first().brush.color();
    for (const RecordedOp &op : rec.ops) {
        if (op.kind == RecordedOp::Line)
            out.lineColours << op.pen.color().rgba();
        else if (op.kind == RecordedOp::Text)
            out.textColours << op.pen.color().rgba();
        else if (op.kind == RecordedOp::Ellipse)
            out.dataColours << op.brush.color().rgba();
    }
    return out;
}

} // namespace

using WidgetAction = std::function<void(CurvoWidget &)>;
// The macro must stand at global scope, which is why the anonymous namespace is closed before it
// and opened again after.
Q_DECLARE_METATYPE(WidgetAction)

namespace {

// The action is built in a _data slot and run later on a widget that does not exist yet, so it
// takes the widget as an argument and keeps its own copy of the theme.
WidgetAction theme(CurvoWidget::Theme t)
{
    return [t](CurvoWidget &w) { w.setTheme(t); };
}

WidgetAction palette(const QColor &base, const QColor &text)
{
    // Capturing by value copies the colours themselves, although the parameters are references;
    // the temporaries passed by the callers are gone when the action runs.
    return [=](CurvoWidget &w) { w.applyPalette(paletteWith(base, text)); };
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultIsClassic();
    void themeColours_data();
    void themeColours();
    void unknownThemeChangesNothing_data();
    void unknownThemeChangesNothing();
    void paletteColours_data();
    void paletteColours();
    void applicationPalette();
    void repaints_data();
    void repaints();
};

void TestTheme::defaultIsClassic()
{
    CurvoWidget w;
    const Colours fresh = coloursOf(w);
    QCOMPARE(fresh.background, QColor(Qt::black));
    QCOMPARE(fresh.foreground, QColor(Qt::white));
    QCOMPARE(fresh.grid, QColor(Qt::gray));
    // The detour through the dark theme is what gives the check its meaning: on a fresh widget, a
    // setTheme() that did nothing would leave the same colours.
    w.setTheme(CurvoWidget::DarkTheme);
    w.setTheme(CurvoWidget::ClassicTheme);
    const Colours back = coloursOf(w);
    QCOMPARE(back.background, fresh.background);
    QCOMPARE(back.foreground, fresh.foreground);
    QCOMPARE(back.grid, fresh.grid);
}

void TestTheme::themeColours_data()
{
    QTest::addColumn<WidgetAction>("apply");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("grid");

    QTest::newRow("light") << theme(CurvoWidget::LightTheme) << QColor(Qt::white)
                           << QColor(Qt::black) << QColor(0xc8, 0xc8, 0xc8);
    QTest::newRow("dark") << theme(CurvoWidget::DarkTheme) << QColor(0x1e, 0x1e, 0x1e)
                          << QColor(0xdc, 0xdc, 0xdc) << QColor(0x4a, 0x4a, 0x4a);
    // Goes through the light theme first, since a new widget has the classic colours already.
    QTest::newRow("classic after light") << WidgetAction([](CurvoWidget &w) {
        w.setTheme(CurvoWidget::LightTheme);
        w.setTheme(CurvoWidget::ClassicTheme);
    }) << QColor(Qt::black) << QColor(Qt::white)
                                         << QColor(Qt::gray);
    // Base white and text black: the grid is 70 % of 255, rounded.
    QTest::newRow("light palette") << palette(Qt::white, Qt::black) << QColor(Qt::white)
                                   << QColor(Qt::black) << QColor(179, 179, 179);
}

// The three colours are set and drawn: background fill, grid and axis lines, tick labels.
// Everything else (the data's colours, the grid flag, the paddings) stays.
void TestTheme::themeColours()
{
    QFETCH(WidgetAction, apply);
    QFETCH(QColor, background);
    QFETCH(QColor, foreground);
    QFETCH(QColor, grid);

    CurvoWidget w;
    w.resize(200, 160);
    // Needed for the line colours below: without a grid its colour would never be drawn.
    w.setShowGrid(true);
    auto *o = new CurvoObject(Qt::red, CurvoObject::Points, 3.0, CurvoObject::Circle);
    o->addPoint(0.5, 0.5);
    w.addPlotObject(o);
    const int left = w.leftPadding();

    apply(w);
    QCOMPARE(w.backgroundColor(), background);
    QCOMPARE(w.foregroundColor(), foreground);
    QCOMPARE(w.gridColor(), grid);
    QVERIFY(w.isGridShown());
    QCOMPARE(w.leftPadding(), left);
    QCOMPARE(o->brush().color(), QColor(Qt::red));
    QCOMPARE(o->pen().color(), QColor(Qt::red));

    const Painted p = paint(w);
    QCOMPARE(p.background, background);
    // Compared as whole sets: both colours must occur and no third one may, so an axis or grid
    // line with a fixed colour of its own fails here.
    QCOMPARE(p.lineColours, (QSet<QRgb>{grid.rgba(), foreground.rgba()}));
    QCOMPARE(p.textColours, QSet<QRgb>{foreground.rgba()});
    QCOMPARE(p.dataColours, QSet<QRgb>{QColor(Qt::red).rgba()});
}

void TestTheme::unknownThemeChangesNothing_data()
{
    QTest::addColumn<int>("theme");
    QTest::newRow("one past the last") << 3;
    QTest::newRow("negative") << -1;
    QTest::newRow("int max") << INT_MAX;
}

void TestTheme::unknownThemeChangesNothing()
{
    QFETCH(int, theme);
    CurvoWidget w;
    // These three colours belong to none of the themes, so falling back to any theme instead of
    // ignoring the value would be seen.
    w.setBackgroundColor(Qt::blue);
    w.setForegroundColor(Qt::yellow);
    w.setGridColor(Qt::green);
    w.setTheme(CurvoWidget::Theme(theme));
    QCOMPARE(w.backgroundColor(), QColor(Qt::blue));
    QCOMPARE(w.foregroundColor(), QColor(Qt::yellow));
    QCOMPARE(w.gridColor(), QColor(Qt::green));
}

void TestTheme::paletteColours_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("grid");

    // Each grid channel is base + 0.3 (text - base), rounded.
    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black) << QColor(179, 179, 179);
    // 0x20 is 32 and 0xf0 is 240: 32 + 0.3 * 208 = 94.4, rounded to 94.
    QTest::newRow("dark") << QColor(0x20, 0x20, 0x20) << QColor(0xf0, 0xf0, 0xf0)
                          << QColor(94, 94, 94);
    // Every channel is worked out by itself and may go either way: red 0 + 60 = 60, green 40 + 60
    // = 100, blue 100 - 30 = 70.
    QTest::newRow("coloured") << QColor(0, 40, 100) << QColor(200, 240, 0) << QColor(60, 100, 70);
    // The background must come back with alpha 100, while the grid is expected opaque; QColor's
    // comparison includes alpha.
    QTest::newRow("translucent base keeps its alpha")
            << QColor(255, 255, 255, 100) << QColor(0, 0, 0) << QColor(179, 179, 179);
}

void TestTheme::paletteColours()
{
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    QFETCH(QColor, grid);

    CurvoWidget w;
    w.applyPalette(paletteWith(base, text));
    QCOMPARE(w.backgroundColor(), base);
    QCOMPARE(w.foregroundColor(), text);
    QCOMPARE(w.gridColor(), grid);
}

// The application's palette, light or dark, is one call away; the widget's own palette,
// which follows it, is the same.
void TestTheme::applicationPalette()
{
    // The application palette is shared by the whole process, so it is kept here and put back at
    // the end for the tests that follow.
    const QPalette saved = QGuiApplication::palette();
    const QPalette dark = paletteWith(QColor(0x20, 0x20, 0x20), QColor(0xf0, 0xf0, 0xf0));
    // Set before either widget is constructed, so that own.palette() below already resolves to the
    // dark colours.
    QApplication::setPalette(dark);
    CurvoWidget w;
    w.applyPalette(QGuiApplication::palette());
    QCOMPARE(w.backgroundColor(), QColor(0x20, 0x20, 0x20));
    CurvoWidget own;
    own.applyPalette(own.palette());
    QCOMPARE(own.backgroundColor(), QColor(0x20, 0x20, 0x20));
    QCOMPARE(own.gridColor(), QColor(94, 94, 94));
    QApplication::setPalette(saved);
}

void TestTheme::repaints_data()
{
    QTest::addColumn<WidgetAction>("action");
    QTest::addColumn<bool>("repaints");

    QTest::newRow("setTheme") << theme(CurvoWidget::DarkTheme) << true;
    QTest::newRow("applyPalette") << palette(Qt::white, Qt::black) << true;
    QTest::newRow("unknown theme") << theme(CurvoWidget::Theme(7)) << false;
}

void TestTheme::repaints()
{
    QFETCH(WidgetAction, action);
    QFETCH(bool, repaints);

    // Counts paint events from outside the widget. Returning false lets each event go on to the
    // widget, which then paints as usual.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    CurvoWidget w;
    w.resize(200, 160);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Showing the window causes paints of its own. They are waited out before the filter is
    // installed, or they would be counted as the action's.
    QTest::qWait(20);
    w.installEventFilter(&counter);
    action(w);
    if (repaints) {
        // A repaint is only requested by the action and arrives through the event loop;
        // QTRY_COMPARE keeps that loop running until the count is 1. Requests made before then are
        // merged by Qt, so changing three colours still gives one paint.
        QTRY_COMPARE(counter.paints, 1);
    } else {
        // There is no event to wait for when nothing should happen, so a fixed 50 ms gives an
        // unwanted paint the time to arrive.
        QTest::qWait(50);
        QCOMPARE(counter.paints, 0);
    }
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
