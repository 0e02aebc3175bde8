/*
 * Checks how a plot object draws itself and what it adds to the widget's plot mask. Most tests
 * build a Scene, a small widget with an easy data-to-pixel scale, fill an object with points, draw
 * it through a recording paint device, then compare the recorded operations and the mask counts
 * with values worked out by hand. Operations are sorted into passes by pen colour, so tests that
 * look at passes give the object distinct pens first. The final checks render a complete widget to
 * an image and compare a long random series with direct calls of the mask functions.
 */
#include "curvoobject.h"
#include "curvoplotmask_p.h"
#include "curvopoint.h"
#include "curvowidget.h"
#include "curvowidget_p.h"
#include "paintrecorder.h"
#include "qtcompat.h"
#include "renderedplot.h"
#include "testsupport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

#include <limits>

namespace {

using TestSupport::Inf;
using TestSupport::NaN;

// These six colours serve as tags: drawnWith() and the pass order test recognise a pass by its pen
// colour alone, so no two of the pen colours may become equal.
const QColor MarkerColor(Qt::red);
const QColor LineColor(Qt::green);
const QColor BarColor(Qt::blue);
const QColor LabelColor(Qt::yellow);
const QColor BrushColor(Qt::cyan);
const QColor BarBrushColor(Qt::magenta);

using TestSupport::fixedFont;

// An object whose four pens and two brushes can be told apart, widths included.
void styleApart(CurvoObject &o)
{
    // Widths 1 to 4 make the pens differ in more than colour, so comparing whole pens also notices
    // a pass that takes the right colour from one pen and the width from another.
    o.setPen(QPen(MarkerColor, 1.0));
    o.setLinePen(QPen(LineColor, 2.0));
    o.setBarPen(QPen(BarColor, 3.0));
    o.setLabelPen(QPen(LabelColor, 4.0));
    o.setBrush(QBrush(BrushColor));
    // The pattern differs from the plain brush as well, so a brush comparison covers style and not
    // just colour.
    o.setBarBrush(QBrush(BarBrushColor, Qt::Dense4Pattern));
}

// A 160 x 110 widget: default paddings leave a plot area of 100 x 50, and the limits
// (0, 0, 10, 5) map data (x, y) to pixel (10 x, 50 - 10 y).
struct Scene : TestSupport::RenderedPlot
{
    // The arguments are the x range followed by the y range. The paddings take 60 pixels each way,
    // so one data unit is 10 pixels on both axes; data (2, 2) lands on pixel (20, 30).
    Scene() : RenderedPlot(QSize(160, 110)) { w.setLimits(0.0, 10.0, 0.0, 5.0); }

    // Calls the object directly instead of painting the widget, so the recorder holds only the
    // object's own operations. Only the recorder is cleared here; a test that needs a blank mask
    // for a second round has to reset it itself.
    void draw(CurvoObject &o)
    {
        rec.clear();
        QPainter p(&rec);
        p.setFont(fixedFont());
        o.draw(&p, &w);
        // Pen and brush have to be copied while the painter is still active, before it is
        // destroyed at the end of this function.
        pen = p.pen();
        brush = p.brush();
    }

    // The mask keeps its count in the grey level, so reading the red channel is enough. The
    // arguments are column and row in plot pixels.
    int count(int x, int y) { return qRed(mask().pixel(x, y)); }

    // Keeps the recorded order, so the i-th result belongs to the i-th primitive of that pass.
    QVector<RecordedOp> drawnWith(const QColor &penColor) const
    {
        QVector<RecordedOp> out;
        for (const RecordedOp &op : rec.ops)
            if (op.pen.color() == penColor)
                out << op;
        return out;
    }

    QPen pen; // the painter's pen and brush after draw()
    QBrush brush;
};

using TestSupport::addCounts;
using TestSupport::Counts;
using TestSupport::countsOf;
using TestSupport::describe;

// Puts a filtered list into a temporary recorder to reuse its own naming of operations, so
// filtered and complete recordings are described with the same words.
QStringList kinds(const QVector<RecordedOp> &ops)
{
    PaintRecorder r;
    r.ops = ops;
    return r.kinds();
}

QStringList repeated(int n, const QString &word)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << word;
    return out;
}

// Looks at the recorded points of every operation; one NaN or infinite coordinate is enough to
// fail. An empty recording passes, so callers also check what was drawn.
bool allFinite(const QVector<RecordedOp> &ops)
{
    for (const RecordedOp &op : ops)
        for (const QPointF &p : op.points)
            if (!qIsFinite(p.x()) || !qIsFinite(p.y()))
                return false;
    return true;
}

// One input row for a test table. A barWidth of 0 asks for an automatic width, taken from the
// neighbouring points as the rows of bars_data() show.
struct Pt
{
    double x, y;
    QString label;
    double barWidth;
};

void addPoints(CurvoObject &o, const QVector<Pt> &pts)
{
    for (const Pt &p : pts)
        o.addPoint(p.x, p.y, p.label, p.barWidth);
}

} // namespace

// A table column needs its type known to the meta-type system. Pt itself is not registered, so the
// vector type is declared here, and the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QVector<Pt>)

class TestCurvoDraw : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot once before the others. A slot ending in _data is not a test: it
    // fills the table for the slot of the same name, which then runs once per row.
    void initTestCase();

    void passOrderAndPainterState();
    void emptyObject();
    void bars_data();
    void bars();
    void lines_data();
    void lines();
    void markers_data();
    void markers();
    void pointJustOutside_data();
    void pointJustOutside();
    void labelsWithoutPlotTypes();
    void masksAsTheMaskFunctionsDo();

    void nonFinitePoints();
    void farButFinitePoint();
    void markerSizes_data();
    void markerSizes();
    void barWidths_data();
    void barWidths();
    void wholeWidgetWithBadInput();
};

void TestCurvoDraw::initTestCase()
{
    // QFontInfo reports the font really in use, not the one asked for. Label boxes and text
    // positions depend on its metrics, so a substituted font is reported here instead of as
    // puzzling mismatches later.
    QCOMPARE(QFontInfo(fixedFont()).family(), QStringLiteral("DejaVu Sans"));
}

void TestCurvoDraw::passOrderAndPainterState()
{
    Scene s;
    // The constructor's type switches on the bars; lines and markers are added by the two setters,
    // so all passes run on the same points.
    CurvoObject o(Qt::white, CurvoObject::Bars, 2.0, CurvoObject::Circle);
    o.setShowLines(true);
    o.setShowPoints(true);
    styleApart(o);
    addPoints(o,
              {{2, 1, QStringLiteral("a"), 0},
               {5, 3, QStringLiteral("b"), 0},
               {8, 2, QStringLiteral("c"), 0}});
    s.draw(o);

    // The passes run bars, lines, markers, labels; each sets its own pen first.
    QStringList passes;
    // Only a change of colour adds an entry. Three bars in a row give one entry, while a pass that
    // returned to an earlier pen would add a fifth and fail the comparison.
    for (const RecordedOp &op : qAsConst(s.rec.ops))
        if (passes.isEmpty() || passes.last() != op.pen.color().name())
            passes << op.pen.color().name();
    QCOMPARE(passes,
             (QStringList{BarColor.name(), LineColor.name(), MarkerColor.name(),
                          LabelColor.name()}));

    const QVector<RecordedOp> bars = s.drawnWith(BarColor);
    QCOMPARE(kinds(bars), repeated(3, QStringLiteral("rect")));
    for (const RecordedOp &op : bars) {
        QCOMPARE(op.pen, o.barPen());
        QCOMPARE(op.brush, o.barBrush());
    }
    // The line pass changes the pen only: the bar brush is still in force.
    const QVector<RecordedOp> lines = s.drawnWith(LineColor);
    // Three points make two segments, one fewer than the bars and markers.
    QCOMPARE(kinds(lines), repeated(2, QStringLiteral("line")));
    for (const RecordedOp &op : lines) {
        QCOMPARE(op.pen, o.linePen());
        QCOMPARE(op.brush, o.barBrush());
    }
    const QVector<RecordedOp> markers = s.drawnWith(MarkerColor);
    QCOMPARE(kinds(markers), repeated(3, QStringLiteral("ellipse")));
    for (const RecordedOp &op : markers) {
        QCOMPARE(op.pen, o.pen());
        QCOMPARE(op.brush, o.brush());
    }
    QStringList labels;
    for (const RecordedOp &op : s.drawnWith(LabelColor)) {
        QCOMPARE(op.pen, o.labelPen());
        if (op.kind == RecordedOp::Text)
            labels << op.text;
    }
    QCOMPARE(labels, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // draw() leaves its last pen on the painter, so a caller that goes on painting with the same
    // painter must set its own.
    QCOMPARE(s.pen, o.labelPen());
}

// With no points nothing is recorded or masked, yet the passes still set up the painter. The state
// left behind is checked because painting code that follows would inherit it.
void TestCurvoDraw::emptyObject()
{
    Scene s;
    CurvoObject o(Qt::white, CurvoObject::Bars, 2.0, CurvoObject::Square);
    o.setShowLines(true);
    o.setShowPoints(true);
    styleApart(o);
    s.draw(o);

    QCOMPARE(s.rec.kinds(), QStringList());
    QVERIFY(countsOf(s.mask()).isEmpty());
    // Only the pens and brushes of the passes were set; no marker was, so no marker brush.
    QCOMPARE(s.pen, o.labelPen());
    QCOMPARE(s.brush, o.barBrush());
}

// A bar is centred on its x and spans from y = 0, pixel row 50, to the value. For width 0 the
// distance to the next point is used, and the last point takes over the width before it.
void TestCurvoDraw::bars_data()
{
    QTest::addColumn<QVector<Pt>>("points");
    QTest::addColumn<QVector<QRectF>>("rects");

    const QString none;
    // Distances 1 and 2 give bars 10 and 20 pixels wide, and the last repeats 20. The middle one,
    // at x = 2, therefore runs from 20 - 10 = 10 to 30.
    QTest::newRow("widths from the next point")
            << QVector<Pt>{{1, 1, none, 0}, {2, 2, none, 0}, {4, 3, none, 0}}
            << QVector<QRectF>{QRectF(5, 40, 10, 10), QRectF(10, 30, 20, 20),
                               QRectF(30, 20, 20, 30)};
    // There is neither a next point nor an earlier width to use, but the bar is still recorded,
    // with its height of 20.
    QTest::newRow("lone point: zero width")
            << QVector<Pt>{{3, 2, none, 0}} << QVector<QRectF>{QRectF(30, 30, 0, 20)};
    // The inherited width is the explicit 3 of the first point, not the distance of 4 between the
    // points: 30 pixels around 50 start at 35.
    QTest::newRow("width 3, then 0")
            << QVector<Pt>{{1, 1, none, 3}, {5, 2, none, 0}}
            << QVector<QRectF>{QRectF(-5, 40, 30, 10), QRectF(35, 30, 30, 20)};
    // The sign is dropped: -2 gives the same 20 pixels around x = 50, from 40 to 60, as a width of
    // 2 would.
    QTest::newRow("negative width")
            << QVector<Pt>{{5, 2, none, -2}} << QVector<QRectF>{QRectF(40, 30, 20, 20)};
    // The value -1 lies on pixel row 60, below the zero line, so the rectangle starts at 50 and
    // grows downwards with a positive height.
    QTest::newRow("negative value")
            << QVector<Pt>{{5, -1, none, 2}} << QVector<QRectF>{QRectF(40, 50, 20, 10)};
    // Distances count without their sign: 4 to 2 gives 20 pixels, 2 to 1 gives 10, and the last
    // point repeats 10.
    QTest::newRow("x not sorted") << QVector<Pt>{{4, 1, none, 0}, {2, 1, none, 0}, {1, 1, none, 0}}
                                  << QVector<QRectF>{QRectF(30, 40, 20, 10), QRectF(15, 40, 10, 10),
                                                     QRectF(5, 40, 10, 10)};
    // Bars are recorded even when they lie wholly beside the plot area of 0 to 100 pixels; no test
    // against the area drops them.
    QTest::newRow("outside the plot area")
            << QVector<Pt>{{-3, 2, none, 2}, {12, 1, none, 1}}
            << QVector<QRectF>{QRectF(-40, 30, 20, 20), QRectF(115, 40, 10, 10)};
}

void TestCurvoDraw::bars()
{
    QFETCH(QVector<Pt>, points);
    QFETCH(QVector<QRectF>, rects);

    Scene s;
    CurvoObject o(Qt::white, CurvoObject::Bars, 2.0, CurvoObject::Circle);
    styleApart(o);
    addPoints(o, points);
    s.draw(o);

    // The number of operations is compared first: a failed QCOMPARE leaves the function, so the
    // indexed access below cannot run past the recording.
    QCOMPARE(kinds(s.rec.ops), repeated(rects.size(), QStringLiteral("rect")));
    for (int i = 0; i < rects.size(); ++i) {
        QCOMPARE(s.rec.ops.at(i).rect, rects.at(i));
        QCOMPARE(s.rec.ops.at(i).pen, o.barPen());
        QCOMPARE(s.rec.ops.at(i).brush, o.barBrush());
    }
    // Bars enter the mask with 0.25, which adds nothing.
    QVERIFY(countsOf(s.mask()).isEmpty());
}

void TestCurvoDraw::lines_data()
{
    QTest::addColumn<QVector<Pt>>("points");
    QTest::addColumn<QVector<QLineF>>("segments");
    QTest::addColumn<QVector<QPoint>>("masked"); // each raised by 1

    const QString none;
    // The pixels of both segments: 41 along row 10 and 31 down column 50. The corner (50, 10)
    // belongs to both runs and is listed twice, once for each segment.
    QVector<QPoint> path;
    for (int x = 10; x <= 50; ++x)
        path << QPoint(x, 10);
    for (int y = 10; y <= 40; ++y)
        path << QPoint(50, y);
    QTest::newRow("three points") << QVector<Pt>{{1, 4, none, 0}, {5, 4, none, 0}, {5, 1, none, 0}}
                                  << QVector<QLineF>{QLineF(10, 10, 50, 10), QLineF(50, 10, 50, 40)}
                                  << path;
    // A single point has no partner for a segment, so nothing is recorded and the mask stays
    // empty.
    QTest::newRow("one point") << QVector<Pt>{{1, 4, none, 0}} << QVector<QLineF>()
                               << QVector<QPoint>();
    QTest::newRow("no points") << QVector<Pt>() << QVector<QLineF>() << QVector<QPoint>();
}

void TestCurvoDraw::lines()
{
    QFETCH(QVector<Pt>, points);
    QFETCH(QVector<QLineF>, segments);
    QFETCH(QVector<QPoint>, masked);

    Scene s;
    CurvoObject o(Qt::white, CurvoObject::Lines, 2.0, CurvoObject::Circle);
    styleApart(o);
    addPoints(o, points);
    s.draw(o);

    QCOMPARE(kinds(s.rec.ops), repeated(segments.size(), QStringLiteral("line")));
    for (int i = 0; i < segments.size(); ++i) {
        QCOMPARE(s.rec.ops.at(i).line(), segments.at(i));
        QCOMPARE(s.rec.ops.at(i).pen, o.linePen());
    }
    Counts expected;
    for (const QPoint &p : qAsConst(masked))
        addCounts(expected, QRect(p, QSize(1, 1)), 1);
    QCOMPARE(describe(countsOf(s.mask())), describe(expected));
}

void TestCurvoDraw::markers_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QVector<QPolygonF>>("shapes"); // every primitive but text

    // Data (5.025, 2.525) maps to the centre (50.25, 24.75), and with size 4 the marker
    // square is (46.25, 20.75, 8, 8), whose pixels are 46..53 x 21..28.
    const QPointF c(50.25, 24.75);
    const double s = 4.0;
    // Offsets are in units of the marker size, with y growing downwards, so (0, -1) is the top.
    // For the triangle this gives (46.25, 28.75), (50.25, 20.75) and (54.25, 28.75).
    auto polygon = [&](std::initializer_list<QPointF> unit) {
        QPolygonF poly;
        for (const QPointF &v : unit)
            poly << QPointF(c.x() + v.x() * s, c.y() + v.y() * s);
        return poly;
    };
    const QRectF square(46.25, 20.75, 8, 8);
    const QString rect = QStringLiteral("rect"), ellipse = QStringLiteral("ellipse"),
                  poly = QStringLiteral("polygon"), line = QStringLiteral("line"),
                  text = QStringLiteral("text");

    // The recorder's points for an ellipse or a rectangle are compared as the closed outline of
    // its box, so circle and square differ only in the recorded kind.
    QTest::newRow("circle") << int(CurvoObject::Circle) << QString() << QStringList{ellipse}
                            << QVector<QPolygonF>{QPolygonF(square)};
    QTest::newRow("square") << int(CurvoObject::Square) << QString() << QStringList{rect}
                            << QVector<QPolygonF>{QPolygonF(square)};
    QTest::newRow("triangle") << int(CurvoObject::Triangle) << QString() << QStringList{poly}
                              << QVector<QPolygonF>{polygon({{-1, 1}, {0, -1}, {1, 1}})};
    QTest::newRow("pentagon")
            << int(CurvoObject::Pentagon) << QString() << QStringList{poly}
            << QVector<QPolygonF>{
                       polygon({{0, -1}, {1, -0.309}, {0.588, 1}, {-0.588, 1}, {-1, -0.309}})};
    QTest::newRow("hexagon")
            << int(CurvoObject::Hexagon) << QString() << QStringList{poly}
            << QVector<QPolygonF>{
                       polygon({{0, 1}, {1, 0.5}, {1, -0.5}, {0, -1}, {-1, -0.5}, {-1, 0.5}})};
    // The asterisk is six separate lines, each from the centre outwards. Their order matters,
    // since markers() compares shapes one by one; the first ends at (50.25, 28.75).
    QVector<QPolygonF> strokes;
    for (const QPointF &end : {QPointF(0, 1), QPointF(1, 0.5), QPointF(1, -0.5), QPointF(0, -1),
                               QPointF(-1, 0.5), QPointF(-1, -0.5)})
        strokes << QPolygonF(QVector<QPointF>{c, c + end * s});
    QTest::newRow("asterisk") << int(CurvoObject::Asterisk) << QString() << repeated(6, line)
                              << strokes;
    // Ten corners, alternating outer tips and inner notches and starting at the top.
    QTest::newRow("star") << int(CurvoObject::Star) << QString() << QStringList{poly}
                          << QVector<QPolygonF>{polygon({{0, -1},
                                                         {0.2245, -0.309},
                                                         {1, -0.309},
                                                         {0.363, 0.118},
                                                         {0.588, 1},
                                                         {0, 0.382},
                                                         {-0.588, 1},
                                                         {-0.363, 0.118},
                                                         {-1, -0.309},
                                                         {-0.2245, -0.309}})};
    QTest::newRow("letter") << int(CurvoObject::Letter) << QStringLiteral("North")
                            << QStringList{text} << QVector<QPolygonF>();
    QTest::newRow("letter, empty label")
            << int(CurvoObject::Letter) << QString() << QStringList() << QVector<QPolygonF>();
    QTest::newRow("no points") << int(CurvoObject::NoPoints) << QString() << QStringList()
                               << QVector<QPolygonF>();
    // Styles without a shape, even a number outside the enumeration, draw nothing. Their square is
    // still expected in the mask, as markers() checks for every row.
    QTest::newRow("unknown point")
            << int(CurvoObject::UnknownPoint) << QString() << QStringList() << QVector<QPolygonF>();
    QTest::newRow("style 42") << 42 << QString() << QStringList() << QVector<QPolygonF>();
}

void TestCurvoDraw::markers()
{
    QFETCH(int, style);
    QFETCH(QString, label);
    QFETCH(QStringList, kinds);
    QFETCH(QVector<QPolygonF>, shapes);

    Scene s;
    CurvoObject o(Qt::white, CurvoObject::Points, 4.0, static_cast<CurvoObject::PointStyle>(style));
    styleApart(o);
    o.addPoint(5.025, 2.525, label);
    s.draw(o);

    const QVector<RecordedOp> marker = s.drawnWith(MarkerColor);
    // The fetched column hides the helper of the same name inside this function, hence the
    // explicit global scope.
    QCOMPARE(::kinds(marker), kinds);
    int shape = 0;
    for (const RecordedOp &op : marker) {
        QCOMPARE(op.pen, o.pen());
        QCOMPARE(op.brush, o.brush());
        if (op.kind == RecordedOp::Text) {
            // Only the first character, centred in the marker square.
            QCOMPARE(op.text, QStringLiteral("N"));
            QCOMPARE(QFontInfo(op.font).family(), QStringLiteral("DejaVu Sans"));
            QVERIFY2(qAbs(op.rect.center().x() - 50.25) <= 0.5
                             && qAbs(op.rect.center().y() - 24.75) <= 1.0,
                     qPrintable(QStringLiteral("text box centred at %1, %2")
                                        .arg(op.rect.center().x())
                                        .arg(op.rect.center().y())));
            continue;
        }
        // value() gives an empty polygon past the end instead of asserting, so a surplus primitive
        // fails the comparison; the check after the loop catches missing ones.
        QCOMPARE(op.points, shapes.value(shape++));
        if (op.kind == RecordedOp::Polygon)
            QCOMPARE(op.mode, QPaintEngine::OddEvenMode);
    }
    QCOMPARE(shape, shapes.size());

    // Whatever the style, the marker square enters the mask with 2; a label placed after
    // it may add 1 here and there.
    Counts markerOnly;
    addCounts(markerOnly, QRect(46, 21, 8, 8), 2);
    const Counts got = countsOf(s.mask());
    if (label.isEmpty()) {
        QCOMPARE(describe(got), describe(markerOnly));
    } else {
        QStringList labels;
        for (const RecordedOp &op : s.drawnWith(LabelColor))
            if (op.kind == RecordedOp::Text)
                labels << op.text;
        QCOMPARE(labels, QStringList{label});
        for (int y = 0; y < s.mask().height(); ++y)
            for (int x = 0; x < s.mask().width(); ++x) {
                // The keys of Counts are row first, then column. A pixel without an entry reads as
                // 0, so outside the marker square the full count is the extra.
                const int extra = s.count(x, y) - markerOnly.value(qMakePair(y, x));
                QVERIFY2(extra == 0 || extra == 1,
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
    }
}

// A point is inside when its rounded pixel lies in columns 0 to 99 and rows 0 to 49. 9.96 maps to
// 99.6 and rounds to 100, one too far, while 9.94 maps to 99.4 and still counts.
void TestCurvoDraw::pointJustOutside_data()
{
    QTest::addColumn<QPointF>("edge"); // data position of the labelled point
    QTest::addColumn<QPoint>("probe"); // a pixel of its marker square off the line
    QTest::addColumn<bool>("inside");

    QTest::newRow("right, rounds to 100") << QPointF(9.96, 2.5) << QPoint(98, 23) << false;
    QTest::newRow("right, rounds to 99") << QPointF(9.94, 2.5) << QPoint(98, 23) << true;
    QTest::newRow("left, rounds to -1") << QPointF(-0.06, 2.5) << QPoint(0, 23) << false;
    QTest::newRow("left, rounds to 0") << QPointF(-0.04, 2.5) << QPoint(0, 23) << true;
    // The y axis is flipped: 0.04 maps to 50 - 0.4 = 49.6, which rounds to row 50, just below the
    // last row. 0.06 gives 49.4 and row 49.
    QTest::newRow("bottom, rounds to 50") << QPointF(5, 0.04) << QPoint(48, 48) << false;
    QTest::newRow("bottom, rounds to 49") << QPointF(5, 0.06) << QPoint(48, 48) << true;
    QTest::newRow("top, rounds to -1") << QPointF(5, 5.06) << QPoint(48, 0) << false;
    QTest::newRow("top, rounds to 0") << QPointF(5, 5.04) << QPoint(48, 0) << true;
}

void TestCurvoDraw::pointJustOutside()
{
    QFETCH(QPointF, edge);
    QFETCH(QPoint, probe);
    QFETCH(bool, inside);

    Scene s;
    CurvoObject o(Qt::white, CurvoObject::Bars, 2.0, CurvoObject::Circle);
    o.setShowLines(true);
    o.setShowPoints(true);
    styleApart(o);
    // This point is inside in every row and has no label, so it accounts for one marker and no
    // text. The segment between the two points runs along row 25 or column 50, which the probes
    // avoid.
    o.addPoint(5.0, 2.5, QString(), 1.0);
    o.addPoint(edge, QStringLiteral("edge"), 1.0);
    s.draw(o);

    // Bars and lines are not tested against the plot area.
    QCOMPARE(s.drawnWith(BarColor).size(), 2);
    QCOMPARE(s.drawnWith(LineColor).size(), 1);
    QCOMPARE(s.drawnWith(MarkerColor).size(), inside ? 2 : 1);
    QStringList labels;
    for (const RecordedOp &op : s.rec.ofKind(RecordedOp::Text))
        labels << op.text;
    QCOMPARE(labels, inside ? QStringList{QStringLiteral("edge")} : QStringList());
    // The marker alone gives 2 and the label may raise the pixel further, so this is a lower
    // bound. Outside, neither marker nor label is masked and the exact 0 can be demanded.
    if (inside)
        QVERIFY(s.count(probe.x(), probe.y()) >= 2);
    else
        QCOMPARE(s.count(probe.x(), probe.y()), 0);
}

void TestCurvoDraw::labelsWithoutPlotTypes()
{
    Scene s;
    // With this type and neither lines nor points switched on, the bar, line and marker passes
    // draw nothing. Labels do not depend on the type, and the empty one in the middle leaves no
    // operation.
    CurvoObject o(Qt::white, CurvoObject::UnknownType, 2.0, CurvoObject::Circle);
    styleApart(o);
    addPoints(
            o,
            {{2, 2, QStringLiteral("A"), 0}, {5, 2, QString(), 0}, {8, 2, QStringLiteral("B"), 0}});
    s.draw(o);

    QCOMPARE(s.rec.kinds(), (QStringList{QStringLiteral("text"), QStringLiteral("text")}));
    QCOMPARE(s.rec.ops.at(0).text, QStringLiteral("A"));
    QCOMPARE(s.rec.ops.at(1).text, QStringLiteral("B"));
    QCOMPARE(s.rec.ops.at(0).pen, o.labelPen());

    // On an empty mask each label stays centred on its point and raises its own pixels.
    const QFontMetricsF fm(fixedFont(), &s.rec);
    const int flags = Qt::TextSingleLine | Qt::AlignCenter;
    Counts expected;
    // Centring in a 1 x 1 box at the mapped point spreads the text evenly around it; (2, 2)
    // becomes (20, 30). Rounding this box to whole pixels gives the area the label must raise.
    addCounts(
            expected,
            QtCompat::pixelRect(fm.boundingRect(QRectF(20, 30, 1, 1), flags, QStringLiteral("A"))),
            1);
    addCounts(
            expected,
            QtCompat::pixelRect(fm.boundingRect(QRectF(80, 30, 1, 1), flags, QStringLiteral("B"))),
            1);
    QCOMPARE(describe(countsOf(s.mask())), describe(expected));
}

void TestCurvoDraw::nonFinitePoints()
{
    // a and e are ordinary; b to d cannot be placed, and neither can a segment or a bar
    // that ends at one of them.
    const QVector<Pt> points{{2, 2, QStringLiteral("a"), 1},     {NaN, 3, QStringLiteral("b"), 1},
                             {4, Inf, QStringLiteral("c"), 1},   {5, 1e300, QStringLiteral("d"), 1},
                             {6, 2, QStringLiteral("e"), 1},     {-Inf, 2, QStringLiteral("f"), 1},
                             {7, -1e300, QStringLiteral("g"), 1}};
    // Without labels the mask can be compared exactly. With labels their own pixels would be mixed
    // in, so that round checks which texts were drawn instead.
    for (bool labelled : {false, true}) {
        Scene s;
        CurvoObject o(Qt::white, CurvoObject::Bars, 2.0, CurvoObject::Circle);
        o.setShowLines(true);
        o.setShowPoints(true);
        styleApart(o);
        for (const Pt &p : points)
            o.addPoint(p.x, p.y, labelled ? p.label : QString(), p.barWidth);
        s.draw(o);

        QVERIFY(allFinite(s.rec.ops));
        QStringList rects;
        for (const RecordedOp &op : s.drawnWith(BarColor))
            rects << QStringLiteral("%1,%2 %3x%4")
                             .arg(op.rect.x())
                             .arg(op.rect.y())
                             .arg(op.rect.width())
                             .arg(op.rect.height());
        QCOMPARE(rects,
                 (QStringList{QStringLiteral("15,30 10x20"), QStringLiteral("55,30 10x20")}));
        // Points a and e are both good but not neighbours. The gap must not be bridged, so no line
        // at all is expected.
        QCOMPARE(s.drawnWith(LineColor).size(), 0);
        const QVector<RecordedOp> markers = s.drawnWith(MarkerColor);
        QCOMPARE(markers.size(), 2);
        QCOMPARE(markers.at(0).rect, QRectF(18, 28, 4, 4));
        QCOMPARE(markers.at(1).rect, QRectF(58, 28, 4, 4));
        if (labelled) {
            QStringList labels;
            for (const RecordedOp &op : s.rec.ofKind(RecordedOp::Text))
                labels << op.text;
            QCOMPARE(labels, (QStringList{QStringLiteral("a"), QStringLiteral("e")}));
        } else {
            Counts expected;
            addCounts(expected, QRect(18, 28, 4, 4), 2);
            addCounts(expected, QRect(58, 28, 4, 4), 2);
            QCOMPARE(describe(countsOf(s.mask())), describe(expected));
        }
    }
}

void TestCurvoDraw::farButFinitePoint()
{
    // Data 1e30 maps to y = -1e31 pixels: still a number, so the segment and the bar to it
    // are drawn, and the segment is masked over the rows of the plot area it crosses.
    Scene s;
    CurvoObject o(Qt::white, CurvoObject::Bars, 2.0, CurvoObject::Circle);
    o.setShowLines(true);
    styleApart(o);
    o.addPoint(2.0, 2.0, QString(), 1.0);
    o.addPoint(3.0, 1e30, QString(), 1.0);
    QElapsedTimer timer;
    timer.start();
    s.draw(o);
    // The limit catches work that grows with the length of the segment, here about 1e31 pixels,
    // rather than with the few rows that are visible.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));

    const QVector<RecordedOp> bars = s.drawnWith(BarColor);
    QCOMPARE(bars.size(), 2);
    const QRectF tall = bars.at(1).rect;
    QCOMPARE(tall.left(), 25.0);
    QCOMPARE(tall.width(), 10.0);
    QCOMPARE(tall.bottom(), 50.0);
    // Only a point far above the area is required, not exactly -1e31, so the far end may be
    // shortened as long as it stays well out of view. The line below is treated alike.
    QVERIFY(tall.top() < -1e5);

    const QVector<RecordedOp> lines = s.drawnWith(LineColor);
    QCOMPARE(lines.size(), 1);
    const QLineF l = lines.first().line();
    QCOMPARE(l.p1(), QPointF(20, 30));
    QVERIFY(l.p2().y() < -1e5);
    QVERIFY(qAbs(l.p2().x() - 20) <= 10); // on the way from (20, 30) to (30, -1e31)

    const Counts got = countsOf(s.mask());
    // The line moves 10 pixels sideways over 1e31 rows, so within the area it stays at column 20.
    // The start at row 30 is included, which makes 31 rows; rounding may choose column 19.
    QCOMPARE(got.size(), 31); // one pixel in each of the rows 0 to 30, next to column 20
    for (auto it = got.cbegin(); it != got.cend(); ++it) {
        QVERIFY(it.key().first >= 0 && it.key().first <= 30);
        QVERIFY(it.key().second == 19 || it.key().second == 20);
        QCOMPARE(it.value(), 1);
    }
}

void TestCurvoDraw::markerSizes_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<QRect>("atLeast"); // pixels raised by 2 for sure
    QTest::addColumn<QRect>("atMost");  // and nothing raised outside these

    QTest::newRow("zero") << 0.0 << QRect() << QRect();
    // The sign is ignored: around pixel (50, 25) the square covers 48 to 51 by 23 to 26, as for
    // size 2. The outer rectangle leaves one pixel of tolerance on each side.
    QTest::newRow("negative") << -2.0 << QRect(48, 23, 4, 4) << QRect(47, 22, 6, 6);
    QTest::newRow("NaN") << NaN << QRect() << QRect();
    QTest::newRow("infinite") << Inf << QRect() << QRect();
    // For huge but finite sizes both rectangles are the whole plot area, so every pixel must be
    // raised and the drawing must still finish in time.
    QTest::newRow("1e12") << 1e12 << QRect(0, 0, 100, 50) << QRect(0, 0, 100, 50);
    QTest::newRow("1e300") << 1e300 << QRect(0, 0, 100, 50) << QRect(0, 0, 100, 50);
}

void TestCurvoDraw::markerSizes()
{
    QFETCH(double, size);
    QFETCH(QRect, atLeast);
    QFETCH(QRect, atMost);

    // Relies on NoPoints and UnknownPoint being the first and last values of the enumeration; a
    // style added outside that range would not be tried.
    for (int style = CurvoObject::NoPoints; style <= CurvoObject::UnknownPoint; ++style) {
        Scene s;
        CurvoObject o(Qt::white, CurvoObject::Points, size,
                      static_cast<CurvoObject::PointStyle>(style));
        o.addPoint(5.0, 2.5, QStringLiteral("M"));
        QElapsedTimer timer;
        timer.start();
        s.draw(o);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(allFinite(s.rec.ops));

        // The label adds 1 where it lands; the marker adds 2.
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x) {
                // Clearing the lowest bit removes the label's share: 3 becomes 2 and 1 becomes 0.
                // This works because the label adds at most 1 to a pixel.
                const int marker = s.count(x, y) & ~1;
                const QString where =
                        QStringLiteral("style %1, pixel %2,%3").arg(style).arg(x).arg(y);
                // An empty rectangle contains no pixel, so for sizes 0, NaN and infinite the
                // second branch applies everywhere and demands that no marker is masked.
                if (atLeast.contains(x, y))
                    QVERIFY2(marker == 2, qPrintable(where));
                else if (!atMost.contains(x, y))
                    QVERIFY2(marker == 0, qPrintable(where));
                else
                    QVERIFY2(marker == 0 || marker == 2, qPrintable(where));
            }
    }
}

// A finite width is not enough: 1e30 is drawn, but 1e300 is dropped like an infinite one.
void TestCurvoDraw::barWidths_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("drawn");

    QTest::newRow("1e30") << 1e30 << true;
    QTest::newRow("-1e30") << -1e30 << true;
    QTest::newRow("1e300") << 1e300 << false;
    QTest::newRow("infinite") << Inf << false;
    QTest::newRow("NaN") << NaN << false;
}

void TestCurvoDraw::barWidths()
{
    QFETCH(double, width);
    QFETCH(bool, drawn);

    Scene s;
    CurvoObject o(Qt::white, CurvoObject::Bars, 2.0, CurvoObject::Circle);
    styleApart(o);
    o.addPoint(5.0, 2.5, QString(), width);
    o.addPoint(6.0, 2.0, QString(), 0.0); // takes the width before it
    s.draw(o);

    QVERIFY(allFinite(s.rec.ops));
    const QVector<RecordedOp> bars = s.drawnWith(BarColor);
    // The second point inherits the first one's width, so both bars appear or both are missing.
    QCOMPARE(bars.size(), drawn ? 2 : 0);
    if (drawn) {
        // Wider than the plot area on both sides, from y = 0 up to the point.
        const QRectF r = bars.first().rect;
        QVERIFY(r.left() <= 0 && r.right() >= 100);
        QCOMPARE(r.top(), 25.0);
        QCOMPARE(r.bottom(), 50.0);
    }
    QVERIFY(countsOf(s.mask()).isEmpty());
}

void TestCurvoDraw::wholeWidgetWithBadInput()
{
    CurvoWidget w(nullptr);
    w.resize(260, 160);
    w.setFont(fixedFont());
    w.setLimits(0.0, 10.0, 0.0, 5.0);

    // Returns the object after it is handed to the widget, so points can still be added through
    // the pointer before rendering.
    auto object = [&](CurvoObject::PointStyle style, double size) {
        auto *o = new CurvoObject(Qt::darkGray, CurvoObject::Bars, size, style);
        o->setShowLines(true);
        o->setShowPoints(true);
        w.addPlotObject(o);
        return o;
    };
    CurvoObject *bad = object(CurvoObject::Star, 3.0);
    // Mixes unplaceable points with far but finite ones, extreme and NaN bar widths, a label of
    // blanks and one of 10000 characters, so that these meet in a single object with all passes
    // on.
    addPoints(*bad,
              {{1, 1, QStringLiteral("one"), 0},
               {NaN, 2, QStringLiteral("nan"), 0},
               {2, Inf, QStringLiteral("inf"), 0},
               {3, 1e300, QStringLiteral("far"), 0},
               {4, 1e30, QStringLiteral("high"), 0},
               {5, -1e30, QString(), 1e300},
               {6, 2, QStringLiteral("   "), NaN},
               {7, 3, QString(10000, QLatin1Char('x')), 1e30}});
    // Five sizes times five styles give 25 objects on the same point, each with bars, lines,
    // markers and a label.
    for (double size : {0.0, -3.0, NaN, Inf, 1e12})
        for (CurvoObject::PointStyle style :
             {CurvoObject::Circle, CurvoObject::Letter, CurvoObject::Star, CurvoObject::Asterisk,
              CurvoObject::Square})
            object(style, size)->addPoint(2.0, 3.0, QStringLiteral("size"));
    object(static_cast<CurvoObject::PointStyle>(42), 2.0)->addPoint(8.0, 1.0, QStringLiteral("42"));
    // Drawn last, on top of everything: a plain square marker.
    CurvoObject *plain = new CurvoObject(QColor(0x12, 0x34, 0x56), CurvoObject::Points, 3.0,
                                         CurvoObject::Square);
    plain->addPoint(9.0, 4.0);
    w.addPlotObject(plain);

    QImage image(w.size(), QImage::Format_ARGB32);
    // Pixels the widget leaves unpainted stay transparent and so cannot pass for one of the opaque
    // colours compared below.
    image.fill(Qt::transparent);
    QElapsedTimer timer;
    timer.start();
    w.render(&image);
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));

    // The plot area of 200 x 100 starts at (40.5, 20.5); data (9, 4) is plot pixel (180, 20).
    QCOMPARE(image.pixelColor(40 + 180, 20 + 20), QColor(0x12, 0x34, 0x56));
    // Huge markers stay inside the plot area's clip, and the axes are drawn over the data:
    // the bottom axis line lies on row 20 + 100.
    QCOMPARE(image.pixelColor(5, 5), w.backgroundColor());
    // Both this pixel and (5, 5) lie in the margins, since the plot area ends near (240, 120). A
    // marker of size 1e12 that escaped the clip would cover them.
    QCOMPARE(image.pixelColor(250, 150), w.backgroundColor());
    QCOMPARE(image.pixelColor(40 + 5, 20 + 100), w.foregroundColor());
}

// Drawing maps and masks the points a few hundred at a time: every segment between two
// finite points and the square of every marker inside the area still enter the mask as
// maskAlongLine() and maskRect() enter them, one by one, across those seams, with points
// that are not finite or lie outside among them.
void TestCurvoDraw::masksAsTheMaskFunctionsDo()
{
    Scene s;
    CurvoObject o(Qt::white, CurvoObject::Points, 1.5, CurvoObject::Circle);
    o.setShowLines(true);
    // The fixed seed gives the same points in every run, so a failure can be repeated.
    QRandomGenerator rng(1221);
    QVector<QPointF> points;
    for (int i = 0; i < 1500; ++i) {
        // x runs from -1 to 11 and y from -0.5 to 5.5, a little beyond the limits on every side,
        // so some finite points lie outside the area.
        QPointF p(rng.generateDouble() * 12 - 1, rng.generateDouble() * 6 - 0.5);
        // Together the two conditions spoil 21 of the 1500 points; index 0 meets both. The
        // remaining runs of good points are short enough to put gaps at many different places.
        if (i % 97 == 0)
            p.setY(NaN);
        if (i % 251 == 0)
            p.setX(Inf);
        points << p;
    }
    o.addPoints(points);
    s.w.resetPlotMask();
    s.draw(o);
    // A real copy is needed, because the mask is reset and filled again below for the comparison.
    const QImage drawn = s.mask().copy();
    QVERIFY(!countsOf(drawn).isEmpty());

    s.w.resetPlotMask();
    const double size = o.size();
    for (int i = 0; i < points.size(); ++i) {
        const auto finite = [](const QPointF &p) { return qIsFinite(p.x()) && qIsFinite(p.y()); };
        const QPointF c = s.w.mapToWidget(points[i]);
        // Segments depend only on both ends being finite, while a marker also needs its rounded
        // pixel inside the area. This mirrors the rule pointJustOutside() checks, where lines are
        // drawn to points outside.
        if (i > 0) {
            const QPointF b = s.w.mapToWidget(points[i - 1]);
            if (finite(b) && finite(c))
                s.w.maskAlongLine(b, c, CurvoPlotMask::LineWeight);
        }
        if (finite(c) && s.w.pixRect().contains(QtCompat::pixelPoint(c)))
            s.w.maskRect(QRectF(c.x() - size, c.y() - size, 2 * size, 2 * size),
                         CurvoPlotMask::MarkerWeight);
    }
    QCOMPARE(describe(countsOf(drawn)), describe(countsOf(s.mask())));
}

QTEST_MAIN(TestCurvoDraw)
#include "tst_curvodraw.moc"
