// Axes drawing: grid, axis lines, ticks, tick labels and titles, recorded primitive by
// primitive on a 100 x 50 plot area.

#include "curvoaxis.h"
#include "curvowidget.h"
#include "curvowidget_p.h"
#include "paintrecorder.h"

#include <QtGui/QFontInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

#include <climits>
#include <limits>

namespace {

// Exposes the protected drawing step, which is called here on a painter of the test's own.
class AxesWidget : public CurvoWidget
{
public:
    // Without a parent the widget can live on each test's stack and needs no other owner.
    AxesWidget() : CurvoWidget(nullptr) {}
    using CurvoWidget::drawAxes;
};

// The two colours have to differ: a recorded line carries no role, so its pen colour is the only
// thing that tells a grid line from an axis line or tick.
const QColor Foreground(Qt::yellow);
const QColor Grid(Qt::red);
// Text is laid out in fixed-point units: its box may be off by a fraction of a pixel, never
// by a whole one.
constexpr double TextTolerance = 0.25;

// Every expected text depends on this one family being installed; initTestCase() checks that it is
// what the font system really delivers.
QFont testFont(int points = 10)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(points);
    return f;
}

// Fixed paddings, so that titles and tick labels do not change the plot area: a widget of
// 160 x 110 gets the plot area (0, 0, 100, 50).
void setUp(AxesWidget &w, const QSize &size = QSize(160, 110))
{
    // The numbers behind the plot area are 160 - 40 - 20 = 100 wide and 110 - 20 - 40 = 50 high,
    // so any other size passed in changes the area by the same difference. The widget of 60 x 60
    // gets an area of 0 x 0.
    w.setLeftPadding(40);
    w.setRightPadding(20);
    w.setTopPadding(20);
    w.setBottomPadding(40);
    w.setForegroundColor(Foreground);
    w.setGridColor(Grid);
    w.resize(size);
    // A hidden widget gets its resize event, and so its plot area, only when rendered.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    // The rendered picture is thrown away; the call is made for its side effect on the layout. The
    // image is at least 1 x 1 because a QImage without pixels is null and cannot be painted on.
    w.render(&img);
}

// The painter starts without a transform, so recorded device coordinates equal plot area
// coordinates, with the origin at the top left corner and y growing downwards. It is ended before
// the list is copied out, and the recorder dies with this call.
QVector<RecordedOp> record(AxesWidget &w, const QFont &font = testFont())
{
    PaintRecorder rec(QSize(400, 300));
    QPainter p(&rec);
    p.setFont(font);
    w.drawAxes(&p);
    p.end();
    return rec.ops;
}

// Shared with the tests because a Qt message handler is a plain function pointer and cannot carry
// state. A test has to clear it before installing the handler.
QStringList messages;
void collectMessage(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    messages << msg;
}

// One expected primitive: a line (device coordinates), or a text in the box asked for, with
// the alignment it was asked with and the transform in force.
struct Expected
{
    // The order of these members is the order of the brace lists in line() and text(). Which of
    // them count depends on kind: a line uses line and color, a text uses the rest and color.
    RecordedOp::Kind kind;
    QLineF line;
    QString text;
    QRectF box;
    int align = 0;
    QColor color = Foreground;
    QTransform transform;
};

// The end points are ordered. mismatch() compares first with first and second with second, so a
// tick drawn from its inner end back to the axis would be reported.
Expected line(double x1, double y1, double x2, double y2, const QColor &c = Foreground)
{
    Expected e{RecordedOp::Line, QLineF(x1, y1, x2, y2), QString(), QRectF(), 0, c, QTransform()};
    return e;
}

Expected text(const QString &s, const QRectF &box, int align, const QTransform &xf = QTransform())
{
    Expected e{RecordedOp::Text, QLineF(), s, box, align, Foreground, xf};
    return e;
}

// A NaN on either side makes the comparison false, so a position that is not a number never passes
// as a match.
bool near(double a, double b, double tol = 1e-9)
{
    return std::fabs(a - b) <= tol;
}

bool nearPoint(const QPointF &a, const QPointF &b)
{
    return near(a.x(), b.x()) && near(a.y(), b.y());
}

// Only the affine part is compared. The translations and right-angle turns used here leave the
// projective elements at 0, 0 and 1.
bool sameTransform(const QTransform &a, const QTransform &b)
{
    return near(a.m11(), b.m11()) && near(a.m12(), b.m12()) && near(a.m21(), b.m21())
            && near(a.m22(), b.m22()) && near(a.dx(), b.dx()) && near(a.dy(), b.dy());
}

// Lines are shown in device coordinates with 17 significant digits, enough to tell two
// neighbouring doubles apart when a difference is too small for the usual six digits.
QString describe(const RecordedOp &op)
{
    if (op.kind == RecordedOp::Line) {
        const QLineF l = op.mappedLine();
        return QStringLiteral("line (%1, %2)-(%3, %4) %5")
                .arg(l.x1(), 0, 'g', 17)
                .arg(l.y1(), 0, 'g', 17)
                .arg(l.x2(), 0, 'g', 17)
                .arg(l.y2(), 0, 'g', 17)
                .arg(op.pen.color().name());
    }
    if (op.kind == RecordedOp::Text) {
        return QStringLiteral("text \"%1\" at (%2, %3, %4 x %5) %6")
                .arg(op.text)
                .arg(op.rect.x())
                .arg(op.rect.y())
                .arg(op.rect.width())
                .arg(op.rect.height())
                .arg(op.pen.color().name());
    }
    return QStringLiteral("primitive of kind %1").arg(int(op.kind));
}

// Empty when op is what e asks for, else what differs.
QString mismatch(const RecordedOp &op, const Expected &e)
{
    // The kind has to agree first, because the fields read further down have a meaning only for
    // that kind.
    if (op.kind != e.kind)
        return QStringLiteral("unexpected ") + describe(op);
    if (op.pen.color() != e.color)
        return QStringLiteral("pen colour %1 in ").arg(e.color.name()) + describe(op);
    // A line is compared after mapping, so its transform is checked through its end points. A text
    // is compared before mapping, and so needs the separate transform check below.
    if (e.kind == RecordedOp::Line) {
        const QLineF l = op.mappedLine();
        if (!nearPoint(l.p1(), e.line.p1()) || !nearPoint(l.p2(), e.line.p2()))
            return QStringLiteral("expected line (%1, %2)-(%3, %4), got ")
                           .arg(e.line.x1())
                           .arg(e.line.y1())
                           .arg(e.line.x2())
                           .arg(e.line.y2())
                    + describe(op);
        return QString();
    }
    if (op.text != e.text)
        return QStringLiteral("expected text \"%1\", got ").arg(e.text) + describe(op);
    if (!sameTransform(op.transform, e.transform))
        return QStringLiteral("wrong transform for ") + describe(op);
    // The recorded box is in the painter's coordinates, as the box that was asked for.
    const QRectF r = op.rect;
    // The width of a drawn text depends on the font, so only the edge or centre that the alignment
    // fixes can be predicted. For "0.4" in the box (-24, 26, 20, 8), aligned right, the right edge
    // must be near -4 and the vertical centre near 30; the left edge is free.
    const double hAnchor = (e.align & Qt::AlignRight) ? r.right()
            : (e.align & Qt::AlignLeft)               ? r.left()
                                                      : r.center().x();
    const double hWant = (e.align & Qt::AlignRight) ? e.box.right()
            : (e.align & Qt::AlignLeft)             ? e.box.left()
                                                    : e.box.center().x();
    if (!near(hAnchor, hWant, TextTolerance)
        || !near(r.center().y(), e.box.center().y(), TextTolerance))
        return QStringLiteral("text \"%1\" not aligned in (%2, %3, %4 x %5): ")
                       .arg(e.text)
                       .arg(e.box.x())
                       .arg(e.box.y())
                       .arg(e.box.width())
                       .arg(e.box.height())
                + describe(op);
    return QString();
}

// Compares strictly by index, so the drawing order is part of the expectation. One primitive
// missing in the middle shifts all later ones and shows up as a whole run of differences; the
// first line of the result is the one to read.
QString mismatches(const QVector<RecordedOp> &ops, const QVector<Expected> &want)
{
    QStringList out;
    // Running to the longer of the two lists is what catches both missing and surplus primitives.
    for (int i = 0; i < qMax(ops.size(), want.size()); ++i) {
        if (i >= ops.size())
            out << QStringLiteral("#%1 missing").arg(i);
        else if (i >= want.size())
            out << QStringLiteral("#%1 extra ").arg(i) + describe(ops.at(i));
        else {
            const QString m = mismatch(ops.at(i), want.at(i));
            if (!m.isEmpty())
                out << QStringLiteral("#%1 ").arg(i) + m;
        }
    }
    return out.join(QLatin1Char('\n'));
}

// One major mark: its pixel position along the axis, not its data value, and the text beside it.
struct Mark
{
    double pos;
    QString label; // empty: tick labels hidden
};

// AlignCenter contains neither the left nor the right flag, which is how mismatch() recognises
// that it should compare centres.
const int HFlags = Qt::AlignCenter;
const int LeftFlags = Qt::AlignRight | Qt::AlignVCenter;
const int RightFlags = Qt::AlignLeft | Qt::AlignVCenter;

// What one axis draws on a plot area of w x h, from the positions of its marks.
QVector<Expected> axisItems(CurvoWidget::Axis a, int w, int h, const QVector<Mark> &majors,
                            const QVector<double> &minors, const QString &title)
{
    // All four cases follow one sequence: the axis line, then each major tick directly followed by
    // its label, then the minor ticks, then the title. Ticks point into the plot area, 10 pixels
    // long for major marks and 4 for minor ones.
    QVector<Expected> out;
    switch (a) {
    case CurvoWidget::BottomAxis:
        out << line(0, h, w, h);
        for (const Mark &m : majors) {
            // The tick keeps its fractional position while the label box is cut to whole pixels. A
            // mark at 33.33 has its tick at 33.33 and its box starting at 33 - 10 = 23.
            out << line(m.pos, h, m.pos, h - 10);
            if (!m.label.isEmpty())
                out << text(m.label, QRectF(int(m.pos) - 10, h + 10, 20, 10), HFlags);
        }
        for (double x : minors)
            out << line(x, h, x, h - 4);
        if (!title.isEmpty())
            out << text(title, QRectF(0, h + 40, w, 20), HFlags);
        break;
    case CurvoWidget::LeftAxis:
        out << line(0, 0, 0, h);
        for (const Mark &m : majors) {
            out << line(0, m.pos, 10, m.pos);
            // The box ends 4 pixels left of the axis line, at x = -4, and the text is pushed
            // against that end, so labels of different lengths line up next to the axis.
            if (!m.label.isEmpty())
                out << text(m.label, QRectF(-24, int(m.pos) - 4, 20, 8), LeftFlags);
        }
        for (double y : minors)
            out << line(0, y, 4, y);
        // The title box is as long as the axis is high. Turning by -90 degrees makes its length
        // run upwards from the bottom end, which is why the origin is moved to y = h first.
        if (!title.isEmpty())
            out << text(title, QRectF(0, 0, h, 20), HFlags,
                        QTransform().translate(-60, h).rotate(-90));
        break;
    case CurvoWidget::TopAxis:
        out << line(0, 0, w, 0);
        for (const Mark &m : majors) {
            out << line(m.pos, 0, m.pos, 10);
            // The box ends on the axis line itself, from -10 to 0, whereas on the bottom axis it
            // starts 10 pixels away from the line.
            if (!m.label.isEmpty())
                out << text(m.label, QRectF(int(m.pos) - 10, -10, 20, 10), HFlags);
        }
        for (double x : minors)
            out << line(x, 0, x, 4);
        if (!title.isEmpty())
            out << text(title, QRectF(0, -60, w, 20), HFlags);
        break;
    case CurvoWidget::RightAxis:
        out << line(w, 0, w, h);
        for (const Mark &m : majors) {
            out << line(w, m.pos, w - 10, m.pos);
            // The mirror image of the left axis: the box starts 4 pixels right of the line and the
            // text is pushed against that start.
            if (!m.label.isEmpty())
                out << text(m.label, QRectF(w + 4, int(m.pos) - 4, 20, 8), RightFlags);
        }
        for (double y : minors)
            out << line(w, y, w - 4, y);
        // The turn is again by -90 degrees, not +90, so this title also reads from bottom to top.
        // Its box covers 40 to 60 pixels right of the plot area.
        if (!title.isEmpty())
            out << text(title, QRectF(0, 0, h, 20), HFlags,
                        QTransform().translate(w + 40, h).rotate(-90));
        break;
    }
    return out;
}

// Limits 0 to 10 on x and 0 to 1 on y on the 100 x 50 plot area: x marks 0, 4, 8 (minor 1,
// 2, 3, 5, 6, 7, 9, 10), y marks 0, 0.4, 0.8 (minor 0.1 ... 0.9, 1). The marks at position
// 0 and at the extent are skipped; 50 * (1 - 0.8) is just below 10, so its label box starts
// at 9 - 4.
QVector<Mark> xMarks(bool labels)
{
    return {{40, labels ? QStringLiteral("4") : QString()},
            {80, labels ? QStringLiteral("8") : QString()}};
}
QVector<Mark> yMarks(bool labels)
{
    // y values are turned upside down, since pixel rows count downwards: 0.4 lies at 50 * (1 -
    // 0.4) = 30. The second position is left as a formula because writing 10 would move the
    // truncated label box by one pixel.
    return {{30, labels ? QStringLiteral("0.4") : QString()},
            {50 * (1.0 - 0.8), labels ? QStringLiteral("0.8") : QString()}};
}
// Major positions are left out, as they already have a tick: 40 and 80 here, 30 and 10 in the y
// list. The minor marks at 10 on x and 1 on y fall on the far ends and are missing for that
// reason.
const QVector<double> XMinors{10, 20, 30, 50, 60, 70, 90};
// In order of growing data value, so the pixel positions fall: 0.1 is at 45 and 0.9 at 5.
const QVector<double> YMinors{45, 40, 35, 25, 20, 15, 5};

// What an axis draws while it follows the primary limits 0 to 10 and 0 to 1. Top then repeats the
// marks of bottom, and right those of left.
QVector<Expected> primaryAxis(CurvoWidget::Axis a, bool labels, const QString &title)
{
    const bool horizontal = a == CurvoWidget::BottomAxis || a == CurvoWidget::TopAxis;
    return axisItems(a, 100, 50, horizontal ? xMarks(labels) : yMarks(labels),
                     horizontal ? XMinors : YMinors, title);
}

// The order in which the axes are expected in a recording. Loops that build an expectation have to
// follow it; those that merely set properties use it as a list of all axes.
const CurvoWidget::Axis DrawOrder[] = {CurvoWidget::BottomAxis, CurvoWidget::LeftAxis,
                                       CurvoWidget::TopAxis, CurvoWidget::RightAxis};

QString titleOf(CurvoWidget::Axis a)
{
    // There is no default branch, so a compiler can warn if the enumeration grows. The return
    // after the switch is not reached for the four axes.
    switch (a) {
    case CurvoWidget::LeftAxis:
        return QStringLiteral("left");
    case CurvoWidget::BottomAxis:
        return QStringLiteral("bottom");
    case CurvoWidget::RightAxis:
        return QStringLiteral("right");
    case CurvoWidget::TopAxis:
        return QStringLiteral("top");
    }
    return QString();
}

// Makes every axis produce text. The top and right axes show no tick labels unless asked, so
// without this a test could not notice errors in them.
void labelEverything(AxesWidget &w)
{
    for (CurvoWidget::Axis a : DrawOrder) {
        w.axis(a)->setTickLabelsShown(true);
        w.axis(a)->setLabel(titleOf(a));
    }
}

// Keeps the recorded order and compares the colour exactly.
QVector<RecordedOp> linesOf(const QVector<RecordedOp> &ops, const QColor &c)
{
    QVector<RecordedOp> out;
    for (const RecordedOp &op : ops)
        if (op.kind == RecordedOp::Line && op.pen.color() == c)
            out << op;
    return out;
}

int countOf(const QVector<RecordedOp> &ops, RecordedOp::Kind k)
{
    return int(std::count_if(ops.begin(), ops.end(),
                             [k](const RecordedOp &op) { return op.kind == k; }));
}

} // namespace

// Test data columns store their values through the meta type system, so the vector type is
// declared before addColumn() and QFETCH use it. The macro has to stay outside the unnamed
// namespace.
Q_DECLARE_METATYPE(QVector<CurvoWidget::Axis>)

class TestCurvoAxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot before all others. A slot ending in _data supplies the rows for the
    // slot of the same name without that ending.
    void initTestCase();

    void drawsEveryAxisInOrder();
    void labelsOnlyLeftAndBottomByDefault();
    void skipsMarksAtTheEndsOfTheRange();
    void positionsInDoublePrecision_data();
    void positionsInDoublePrecision();
    void hiddenAxesDrawNothing_data();
    void hiddenAxesDrawNothing();
    void gridForBottomAndLeftMarks_data();
    void gridForBottomAndLeftMarks();
    void secondaryLimitsMoveTopAndRight();
    void rotatedTitlesRestoreTheTransform();
    void leavesPenBrushAndSmallerFont_data();
    void leavesPenBrushAndSmallerFont();

    void tinyAndPixelFontsWarnNothing_data();
    void tinyAndPixelFontsWarnNothing();
    void degenerateLimits_data();
    void degenerateLimits();
    void emptyOrNegativePlotArea_data();
    void emptyOrNegativePlotArea();
};

void TestCurvoAxes::initTestCase()
{
    // QFontInfo tells which font is really used, while QFont only repeats the request. If another
    // family is substituted this fails, and Qt Test then skips the test functions instead of
    // running them with the wrong font.
    QCOMPARE(QFontInfo(testFont()).family(), QStringLiteral("DejaVu Sans"));
}

void TestCurvoAxes::drawsEveryAxisInOrder()
{
    AxesWidget w;
    setUp(w);
    w.setLimits(0, 10, 0, 1);
    labelEverything(w);
    // All expected positions assume this area, so a layout change fails here instead of as a list
    // of wrong coordinates.
    QCOMPARE(w.pixRect(), QRect(0, 0, 100, 50));

    QVector<Expected> want;
    for (CurvoWidget::Axis a : DrawOrder)
        want << primaryAxis(a, true, titleOf(a));
    const QVector<RecordedOp> ops = record(w);
    const QString diff = mismatches(ops, want);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // Every text is drawn in the reduced font.
    for (const RecordedOp &op : ops)
        if (op.kind == RecordedOp::Text)
            QCOMPARE(op.font.pointSize(), 8);
}

void TestCurvoAxes::labelsOnlyLeftAndBottomByDefault()
{
    AxesWidget w;
    setUp(w);
    // Neither labels nor titles are set, so the axes keep their defaults in this test.
    w.setLimits(0, 10, 0, 1);

    // The mark at 4 from (40, 50) to (40, 40), labelled in (30, 60, 20, 10); the mark at
    // 0.4 from (0, 30) to (10, 30), labelled in (-24, 26, 20, 8).
    QVector<Expected> want = primaryAxis(CurvoWidget::BottomAxis, true, QString())
            + primaryAxis(CurvoWidget::LeftAxis, true, QString())
            + primaryAxis(CurvoWidget::TopAxis, false, QString())
            + primaryAxis(CurvoWidget::RightAxis, false, QString());
    // The expectation is itself checked against literal numbers, so that an error in axisItems()
    // cannot hide behind an equal error in the drawing. Item 0 is the axis line, 1 the tick at 4
    // and 2 its label.
    QCOMPARE(want.at(1).line, QLineF(40, 50, 40, 40));
    QCOMPARE(want.at(2).box, QRectF(30, 60, 20, 10));
    const QString diff = mismatches(record(w), want);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestCurvoAxes::skipsMarksAtTheEndsOfTheRange()
{
    // x from 0 to 12: marks 0, 4, 8, 12, the last at exactly w; y from -10 to 10: marks -10,
    // -5, 0, 5, 10 at h, 37.5, 25, 12.5 and 0. All minor marks lie inside.
    AxesWidget w;
    setUp(w);
    w.setLimits(0, 12, -10, 10);
    // With these two hidden, the recording holds just the bottom axis followed by the left one.
    w.axis(CurvoWidget::TopAxis)->setVisible(false);
    w.axis(CurvoWidget::RightAxis)->setVisible(false);

    // Data values 1 to 11 without 4 and 8, each at 100 * v / 12.
    const QVector<double> xMinors{100.0 / 12, 200.0 / 12, 300.0 / 12,  500.0 / 12, 600.0 / 12,
                                  700.0 / 12, 900.0 / 12, 1000.0 / 12, 1100.0 / 12};
    // One mark per unit from -9 to 9, except multiples of 5, which are major. The remainder test
    // also works below zero: -5 % 5 is 0, and -7 % 5 is -2. For v = -9 the position is 50 * (1 - 1
    // / 20) = 47.5.
    QVector<double> yMinors;
    for (int v = -9; v <= 9; ++v)
        if (v % 5 != 0)
            yMinors << 50 * (1.0 - (v + 10) / 20.0);
    const QVector<Expected> want =
            axisItems(CurvoWidget::BottomAxis, 100, 50,
                      {{400.0 / 12, QStringLiteral("4")}, {800.0 / 12, QStringLiteral("8")}},
                      xMinors, QString())
            + axisItems(CurvoWidget::LeftAxis, 100, 50,
                        {{37.5, QStringLiteral("-5")},
                         {25, QStringLiteral("0")},
                         {12.5, QStringLiteral("5")}},
                        yMinors, QString());
    const QString diff = mismatches(record(w), want);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestCurvoAxes::positionsInDoublePrecision_data()
{
    QTest::addColumn<double>("xmax");
    QTest::addColumn<double>("ymax");
    QTest::addColumn<double>("bottomX");
    QTest::addColumn<double>("leftY");

    // 100 * 1 / 3 in double (not 100 * (1 / 3) = 33.33333333333333, nor the single-precision
    // 33.33333206176758 of the object mapping); 50 * (1 - 0.8 / 1.1) is 13.636363636363635,
    // where 50 * (1.1 - 0.8) / 1.1 would give 13.636363636363637.
    QTest::newRow("thirds") << 3.0 << 1.1 << 33.333333333333336 << 31.818181818181817;
    // The same limits with the next mark on each axis: 2 of 3 and 0.8 of 1.1.
    QTest::newRow("second marks") << 3.0 << 1.1 << 66.66666666666667 << 13.636363636363635;
}

void TestCurvoAxes::positionsInDoublePrecision()
{
    QFETCH(double, xmax);
    QFETCH(double, ymax);
    QFETCH(double, bottomX);
    QFETCH(double, leftY);

    AxesWidget w;
    setUp(w);
    w.setLimits(0, xmax, 0, ymax);
    // The grid is on so that ticks and grid lines for the same mark can be held to the same
    // double.
    w.setShowGrid(true);
    const QVector<RecordedOp> ops = record(w);
    // Compared bit for bit (QLineF's == is fuzzy).
    auto found = [&ops](const QLineF &l) {
        // The end points must also come in the given order. Ticks start at the axis, vertical grid
        // lines at the top and horizontal ones at the left.
        for (const RecordedOp &op : ops) {
            const QLineF m = op.mappedLine();
            if (op.kind == RecordedOp::Line && m.x1() == l.x1() && m.y1() == l.y1()
                && m.x2() == l.x2() && m.y2() == l.y2())
                return true;
        }
        return false;
    };
    QVERIFY2(found(QLineF(bottomX, 50, bottomX, 40)), "bottom major tick");
    QVERIFY2(found(QLineF(bottomX, 0, bottomX, 50)), "vertical grid line");
    QVERIFY2(found(QLineF(0, leftY, 10, leftY)), "left major tick");
    QVERIFY2(found(QLineF(0, leftY, 100, leftY)), "horizontal grid line");
}

void TestCurvoAxes::hiddenAxesDrawNothing_data()
{
    QTest::addColumn<QVector<CurvoWidget::Axis>>("hidden");
    QTest::newRow("bottom") << QVector<CurvoWidget::Axis>{CurvoWidget::BottomAxis};
    QTest::newRow("left") << QVector<CurvoWidget::Axis>{CurvoWidget::LeftAxis};
    QTest::newRow("top") << QVector<CurvoWidget::Axis>{CurvoWidget::TopAxis};
    QTest::newRow("right") << QVector<CurvoWidget::Axis>{CurvoWidget::RightAxis};
    // With all axes hidden the expected list is empty, so a single recorded primitive fails the
    // row.
    QTest::newRow("all") << QVector<CurvoWidget::Axis>{CurvoWidget::BottomAxis,
                                                       CurvoWidget::LeftAxis, CurvoWidget::TopAxis,
                                                       CurvoWidget::RightAxis};
}

void TestCurvoAxes::hiddenAxesDrawNothing()
{
    QFETCH(QVector<CurvoWidget::Axis>, hidden);
    AxesWidget w;
    setUp(w);
    w.setLimits(0, 10, 0, 1);
    labelEverything(w);
    for (CurvoWidget::Axis a : hidden)
        w.axis(a)->setVisible(false);

    // Titles and tick labels everywhere, so a hidden axis would show if it drew anything.
    QVector<Expected> want;
    // The remaining axes must keep both their order and their positions: hiding one does not move
    // the others.
    for (CurvoWidget::Axis a : DrawOrder)
        if (!hidden.contains(a))
            want << primaryAxis(a, true, titleOf(a));
    const QString diff = mismatches(record(w), want);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestCurvoAxes::gridForBottomAndLeftMarks_data()
{
    QTest::addColumn<bool>("axesShown");
    QTest::addColumn<bool>("secondary");
    QTest::newRow("axes shown") << true << false;
    QTest::newRow("axes hidden") << false << false;
    QTest::newRow("secondary limits") << true << true;
}

void TestCurvoAxes::gridForBottomAndLeftMarks()
{
    QFETCH(bool, axesShown);
    QFETCH(bool, secondary);

    // Marks at 0 and at the extent get grid lines although they get no ticks.
    AxesWidget w;
    setUp(w);
    w.setLimits(0, 12, -10, 10);
    // The grid belongs to the primary limits. Had it followed these, its lines would stand at the
    // marks of 0 to 5 and 0 to 2, and the comparison below would fail.
    if (secondary)
        w.setSecondaryLimits(0, 5, 0, 2);
    for (CurvoWidget::Axis a : DrawOrder)
        w.axis(a)->setVisible(axesShown);

    // Nothing has switched the grid on yet, so this pins down that it is off by default.
    QVERIFY(linesOf(record(w), Grid).isEmpty());

    w.setShowGrid(true);
    const QVector<RecordedOp> ops = record(w);
    // Vertical lines come first, from left to right, then horizontal ones by growing data value,
    // which runs from the bottom row 50 up to row 0.
    QVector<Expected> want;
    for (double x : {0.0, 400.0 / 12, 800.0 / 12, 100.0})
        want << line(x, 0, x, 50, Grid);
    for (double y : {50.0, 37.5, 25.0, 12.5, 0.0})
        want << line(0, y, 100, y, Grid);
    // The grid has to be at the very start of the recording, so that axes are painted over it and
    // not the other way round.
    const QString diff = mismatches(ops.mid(0, want.size()), want);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Nothing else is drawn in the grid colour, and without axes nothing else at all.
    QCOMPARE(linesOf(ops, Grid).size(), want.size());
    if (!axesShown)
        QCOMPARE(ops.size(), want.size());
}

void TestCurvoAxes::secondaryLimitsMoveTopAndRight()
{
    AxesWidget w;
    setUp(w);
    w.setLimits(0, 10, 0, 1);
    labelEverything(w);
    // Set after the primary limits. Bottom and left must stay exactly as they were, which is why
    // their expectation below still comes from primaryAxis().
    w.setSecondaryLimits(0, 5, 0, 2);

    // x from 0 to 5: marks 0 to 5 at 20 pixels each, minor marks every 0.2; y from 0 to 2:
    // marks every 0.5, minor marks every 0.1.
    QVector<double> topMinors, rightMinors;
    // i counts steps of 0.2, so i / 5.0 is the data value: i = 1 is 0.2 and lies at 4 pixels.
    // Every fifth step is a major mark, and i = 25 would be the upper limit 5, at the skipped end.
    for (int i = 1; i < 25; ++i)
        if (i % 5 != 0)
            topMinors << 100 * (i / 5.0) / 5;
    // Steps of 0.1 here: i = 1 is 0.1, at 50 * (1 - 0.05) = 47.5. Multiples of 5 are the major
    // marks at 0.5, 1 and 1.5.
    for (int i = 1; i < 20; ++i)
        if (i % 5 != 0)
            rightMinors << 50 * (1.0 - (i / 10.0) / 2);
    const QVector<Expected> top = axisItems(CurvoWidget::TopAxis, 100, 50,
                                            {{20, QStringLiteral("1")},
                                             {40, QStringLiteral("2")},
                                             {60, QStringLiteral("3")},
                                             {80, QStringLiteral("4")}},
                                            topMinors, titleOf(CurvoWidget::TopAxis));
    const QVector<Expected> right = axisItems(CurvoWidget::RightAxis, 100, 50,
                                              {{37.5, QStringLiteral("0.5")},
                                               {25, QStringLiteral("1")},
                                               {12.5, QStringLiteral("1.5")}},
                                              rightMinors, titleOf(CurvoWidget::RightAxis));
    const QVector<Expected> bottomLeft =
            primaryAxis(CurvoWidget::BottomAxis, true, titleOf(CurvoWidget::BottomAxis))
            + primaryAxis(CurvoWidget::LeftAxis, true, titleOf(CurvoWidget::LeftAxis));

    QString diff = mismatches(record(w), bottomLeft + top + right);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // Secondary limits of no height are not valid: the top and right marks (still those of
    // the secondary range) are then placed on the primary range.
    CurvoWidgetPrivateAccess::get(&w)->m_secondDataRect = QRectF(0, 0, 5, 0);
    // The rectangle was assigned directly, past setSecondaryLimits(), so the mapping is brought up
    // to date by hand before the next recording.
    CurvoWidgetPrivateAccess::get(&w)->updateMapping();
    // On the primary range of 0 to 10 a unit is 10 pixels wide. The mark at 5 now lies at 50,
    // inside the area, and gains the tick and label it was denied at the end of its own range; the
    // mark at 0 is still skipped.
    const QVector<Expected> topOnPrimary = axisItems(
            CurvoWidget::TopAxis, 100, 50,
            {{10, QStringLiteral("1")},
             {20, QStringLiteral("2")},
             {30, QStringLiteral("3")},
             {40, QStringLiteral("4")},
             {50, QStringLiteral("5")}},
            [] {
        QVector<double> v;
        // The same 0.2 steps as before, but divided by the primary width of 10, so 0.2 is at 2
        // pixels.
        for (int i = 1; i < 25; ++i)
            if (i % 5 != 0)
                v << 100 * (i / 5.0) / 10;
        return v;
            }(),
            titleOf(CurvoWidget::TopAxis));
    // Cuts the top axis out of the recording by skipping what bottom and left drew. The right axis
    // is not compared in this state.
    diff = mismatches(record(w).mid(bottomLeft.size(), topOnPrimary.size()), topOnPrimary);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // Afterwards all four axes must match the plain primary drawing again, with nothing left of
    // the forced rectangle.
    w.clearSecondaryLimits();
    QVector<Expected> want;
    for (CurvoWidget::Axis a : DrawOrder)
        want << primaryAxis(a, true, titleOf(a));
    diff = mismatches(record(w), want);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestCurvoAxes::rotatedTitlesRestoreTheTransform()
{
    AxesWidget w;
    setUp(w);
    w.setLimits(0, 10, 0, 1);
    // The bottom axis gets no title, which fixes the positions of the texts picked out by index
    // below.
    w.axis(CurvoWidget::LeftAxis)->setLabel(QStringLiteral("left"));
    w.axis(CurvoWidget::RightAxis)->setLabel(QStringLiteral("right"));
    w.axis(CurvoWidget::TopAxis)->setLabel(QStringLiteral("top"));

    // A painter that is already translated, as in the paint event.
    const QTransform base = QTransform::fromTranslate(40.5, 20.5);
    PaintRecorder rec(QSize(400, 300));
    QPainter p(&rec);
    p.setFont(testFont());
    p.setTransform(base);
    w.drawAxes(&p);
    // Covers the right title, after which drawAxes() draws nothing more that could reveal a
    // transform left behind.
    QCOMPARE(p.transform(), base);
    p.end();

    QVector<RecordedOp> texts = rec.ofKind(RecordedOp::Text);
    // Tick labels on the bottom and left axes, then the left, top and right titles.
    QCOMPARE(texts.size(), 2 + 2 + 3);
    const RecordedOp left = texts.at(4);
    const RecordedOp top = texts.at(5);
    const RecordedOp right = texts.at(6);
    QCOMPARE(left.text, QStringLiteral("left"));
    QCOMPARE(right.text, QStringLiteral("right"));
    QCOMPARE(top.text, QStringLiteral("top"));

    // The box (0, 0, h, 20) turned by -90 degrees about (-60, h) or (w + 40, h): it runs up
    // the plot area's full height, 60 to 40 pixels left of it or 40 to 60 pixels right of it.
    QVERIFY(sameTransform(left.transform, QTransform().translate(-60, 50).rotate(-90) * base));
    // In a product of transforms the left factor acts first: a point is turned and moved within
    // the plot area, and only then shifted by the painter's base.
    QVERIFY(sameTransform(right.transform, QTransform().translate(140, 50).rotate(-90) * base));
    // Undoes the base shift, so that the checks below can use plot area coordinates.
    const QTransform local = base.inverted();
    // Three corners fix the turned box: its origin at the bottom, its far end at the top, and its
    // other side 20 pixels nearer to the plot area. A turn the other way would send the second
    // corner down to y = 100.
    QVERIFY(nearPoint(local.map(left.transform.map(QPointF(0, 0))), QPointF(-60, 50)));
    QVERIFY(nearPoint(local.map(left.transform.map(QPointF(50, 0))), QPointF(-60, 0)));
    QVERIFY(nearPoint(local.map(left.transform.map(QPointF(0, 20))), QPointF(-40, 50)));
    // The centre of the box (0, 0, 50, 20) is (25, 10), which lands at (-60 + 10, 50 - 25) = (-50,
    // 25).
    const QPointF leftCentre = local.map(left.transform.map(left.rect.center()));
    QVERIFY2(near(leftCentre.x(), -50, TextTolerance) && near(leftCentre.y(), 25, TextTolerance),
             qPrintable(describe(left)));
    const QPointF rightCentre = local.map(right.transform.map(right.rect.center()));
    QVERIFY2(near(rightCentre.x(), 150, TextTolerance) && near(rightCentre.y(), 25, TextTolerance),
             qPrintable(describe(right)));

    // Whatever follows a rotated title is drawn with the painter's own transform again.
    QCOMPARE(top.transform, base);
    // The last line is a tick of the right axis. It is drawn after the left title and before the
    // right one, so it shows that the left title's rotation was undone.
    const QVector<RecordedOp> lines = rec.ofKind(RecordedOp::Line);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.last().transform, base);
}

void TestCurvoAxes::leavesPenBrushAndSmallerFont_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("axesShown");
    QTest::newRow("10 points") << 10 << false << true;
    QTest::newRow("12 points, grid") << 12 << true << true;
    // The smallest size from which two points can be taken and a valid size remains, namely 1.
    QTest::newRow("3 points") << 3 << false << true;
    QTest::newRow("grid, no axes") << 10 << true << false;
}

void TestCurvoAxes::leavesPenBrushAndSmallerFont()
{
    QFETCH(int, points);
    QFETCH(bool, grid);
    QFETCH(bool, axesShown);

    AxesWidget w;
    setUp(w);
    w.setShowGrid(grid);
    for (CurvoWidget::Axis a : DrawOrder)
        w.axis(a)->setVisible(axesShown);

    PaintRecorder rec(QSize(400, 300));
    QPainter p(&rec);
    p.setFont(testFont(points));
    // Pen and brush differ from the expected result in colour, width and style, so the checks
    // below cannot pass on values that drawAxes() left alone.
    p.setPen(QPen(Qt::green, 3, Qt::DashLine));
    p.setBrush(Qt::blue);
    w.drawAxes(&p);
    // The changed state stays on the painter: the reduced font, a solid pen one pixel wide in the
    // foreground colour, and no brush. This must hold even when no axis is visible.
    QCOMPARE(p.font().pointSize(), points - 2);
    QCOMPARE(p.font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(p.pen().color(), Foreground);
    QCOMPARE(p.pen().style(), Qt::SolidLine);
    QCOMPARE(p.pen().widthF(), 1.0);
    QCOMPARE(p.brush().style(), Qt::NoBrush);
    p.end();
}

void TestCurvoAxes::tinyAndPixelFontsWarnNothing_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("pixelSize");
    // A size of -1 means that the font is set in the other unit. Taking two points from these
    // first rows would give 0 or -1, sizes that QFont refuses with a warning.
    QTest::newRow("2 points") << 2 << -1;
    QTest::newRow("1 point") << 1 << -1;
    QTest::newRow("20 pixels") << -1 << 20;
    QTest::newRow("2 pixels") << -1 << 2;
    QTest::newRow("1 pixel") << -1 << 1;
}

void TestCurvoAxes::tinyAndPixelFontsWarnNothing()
{
    QFETCH(int, pointSize);
    QFETCH(int, pixelSize);

    AxesWidget w;
    setUp(w);
    w.setLimits(0, 10, 0, 1);
    labelEverything(w);
    // A QFont holds its size either in points or in pixels; setting one makes the other read as
    // -1. That is why the checks at the end also branch on pixelSize.
    QFont f = testFont();
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    else
        f.setPointSize(pointSize);

    messages.clear();
    // The handler is global to the process. It is put back before the first check, because a
    // failing QVERIFY leaves the function at once and would keep it installed for later tests.
    const QtMessageHandler old = qInstallMessageHandler(collectMessage);
    PaintRecorder rec(QSize(400, 300));
    QPainter p(&rec);
    p.setFont(f);
    w.drawAxes(&p);
    // Read while the painter is still active.
    const QFont after = p.font();
    p.end();
    qInstallMessageHandler(old);

    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    if (pixelSize > 0) {
        QVERIFY(after.pixelSize() > 0);
        // Equality is allowed because a font of one pixel cannot shrink and still have a positive
        // size.
        QVERIFY(after.pixelSize() <= pixelSize);
        if (pixelSize > 3) // two points are more than two pixels at 96 dpi
            QVERIFY(after.pixelSize() < pixelSize);
    } else {
        QVERIFY(after.pointSizeF() > 0);
        QVERIFY(after.pointSizeF() <= pointSize);
    }
    // The labels and titles are still drawn, in that font.
    const QVector<RecordedOp> texts = rec.ofKind(RecordedOp::Text);
    // Two tick labels on each of four axes plus four titles, 12 texts in all.
    QCOMPARE(texts.size(), 4 * 2 + 4);
    for (const RecordedOp &op : texts)
        QCOMPARE(QFontInfo(op.font).pixelSize(), QFontInfo(after).pixelSize());
}

void TestCurvoAxes::degenerateLimits_data()
{
    QTest::addColumn<QRectF>("limits"); // x, y, width, height through setLimits
    QTest::addColumn<bool>("force");    // then the data rectangle is forced to:
    QTest::addColumn<QRectF>("dataRect");
    QTest::addColumn<int>("lines"); // foreground lines expected; -1: not counted
    QTest::addColumn<int>("texts");

    // These values reach the widget both through setLimits() and, in the forced rows, straight
    // through its data rectangle.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Marks of no finite range: no tick lists at all, only the four axis lines.
    QTest::newRow("nan limits") << QRectF(nan, nan, nan, nan) << false << QRectF() << 4 << 0;
    // An infinite x range empties the bottom and top lists; y keeps 2 majors and 7 minors.
    QTest::newRow("infinite x limit")
            << QRectF(0, 0, inf, 1) << false << QRectF() << 4 + 2 * 9 << 2;
    // Both rows check only that drawing ends with finite positions inside the area. The number of
    // marks at such extremes is left open.
    QTest::newRow("huge limits") << QRectF(-1e300, -1e300, 2e300, 2e300) << false << QRectF() << -1
                                 << -1;
    QTest::newRow("tiny limits") << QRectF(0, 0, 1e-300, 5e-324) << false << QRectF() << -1 << -1;
    // Marks computed for 0 to 10 and 0 to 1, positioned on a broken range: no position
    // passes the range rule.
    QTest::newRow("nan range") << QRectF(0, 0, 10, 1) << true << QRectF(nan, nan, nan, nan) << 4
                               << 0;
    QTest::newRow("infinite range")
            << QRectF(0, 0, 10, 1) << true << QRectF(0, 0, inf, inf) << 4 << 0;
    QTest::newRow("zero range") << QRectF(0, 0, 10, 1) << true << QRectF(0, 0, 0, 0) << 4 << 0;
    QTest::newRow("nan start") << QRectF(0, 0, 10, 1) << true << QRectF(nan, nan, 10, 1) << 4 << 0;
}

void TestCurvoAxes::degenerateLimits()
{
    QFETCH(QRectF, limits);
    QFETCH(bool, force);
    QFETCH(QRectF, dataRect);
    QFETCH(int, lines);
    QFETCH(int, texts);

    AxesWidget w;
    setUp(w);
    w.setShowGrid(true);
    // The rectangle stores a start and an extent, so the upper limits are sums: -1e300 + 2e300
    // gives 1e300, and a NaN stays NaN.
    w.setLimits(limits.x(), limits.x() + limits.width(), limits.y(), limits.y() + limits.height());
    // Has to come after setLimits(), so that the mark lists are those of sound limits and only
    // their placement meets the broken range.
    if (force) {
        CurvoWidgetPrivateAccess::get(&w)->m_dataRect = dataRect;
        CurvoWidgetPrivateAccess::get(&w)->updateMapping();
    }

    const QVector<RecordedOp> ops = record(w);
    const QVector<RecordedOp> fg = linesOf(ops, Foreground);
    if (lines >= 0)
        QCOMPARE(fg.size(), lines);
    if (texts >= 0)
        QCOMPARE(countOf(ops, RecordedOp::Text), texts);
    // The axis lines do not depend on the limits and must be there in every row, including those
    // whose counts are left open.
    QVERIFY(fg.size() >= 4);
    // Whatever is drawn besides the axis lines lies within the plot area, off its corners.
    for (const RecordedOp &op : fg) {
        // Finiteness is tested apart from the range so that a failure names its cause, and for
        // both ends of the line.
        const QLineF l = op.mappedLine();
        QVERIFY2(qIsFinite(l.x1()) && qIsFinite(l.y1()) && qIsFinite(l.x2()) && qIsFinite(l.y2()),
                 qPrintable(describe(op)));
        // Looks at the start point, which for a tick is the end that sits on its axis.
        QVERIFY2(l.x1() >= 0 && l.x1() <= 100 && l.y1() >= 0 && l.y1() <= 50,
                 qPrintable(describe(op)));
    }
}

void TestCurvoAxes::emptyOrNegativePlotArea_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("texts");

    // The paddings take 60 x 60 pixels. Every axis line and title stays; ticks and labels
    // stay only on axes across a positive extent (2 majors and 7 minors each; labels on the
    // left and bottom).
    QTest::newRow("zero") << QSize(60, 60) << QSize(0, 0) << 4 << 4;
    // 50 - 60 = -10 and 40 - 60 = -20: the extents are expected to go below zero and not to be cut
    // off at it.
    QTest::newRow("negative") << QSize(50, 40) << QSize(-10, -20) << 4 << 4;
    // Only left and right run across a positive extent, so they alone add 9 ticks each. The two
    // extra texts are the left tick labels.
    QTest::newRow("zero width") << QSize(60, 110) << QSize(0, 50) << 4 + 2 * 9 << 4 + 2;
    // The reverse case: bottom and top keep their ticks, and the two extra texts are the bottom
    // tick labels.
    QTest::newRow("zero height") << QSize(160, 60) << QSize(100, 0) << 4 + 2 * 9 << 4 + 2;
    QTest::newRow("negative height") << QSize(160, 10) << QSize(100, -50) << 4 + 2 * 9 << 4 + 2;
}

void TestCurvoAxes::emptyOrNegativePlotArea()
{
    QFETCH(QSize, size);
    QFETCH(QSize, area);
    QFETCH(int, lines);
    QFETCH(int, texts);

    AxesWidget w;
    setUp(w, size);
    w.setLimits(0, 10, 0, 1);
    // Titles only. Tick labels stay at their defaults, which is where the counts of 2 in the table
    // come from.
    for (CurvoWidget::Axis a : DrawOrder)
        w.axis(a)->setLabel(titleOf(a));
    QCOMPARE(w.pixRect().size(), area);

    const QVector<RecordedOp> ops = record(w);
    QCOMPARE(countOf(ops, RecordedOp::Line), lines);
    QCOMPARE(countOf(ops, RecordedOp::Text), texts);
    const int width = area.width();
    const int height = area.height();
    // The bottom axis line is drawn first and follows the extents even when they are negative: for
    // -10 x -20 it runs from (0, -20) to (-10, -20).
    QCOMPARE(ops.first().mappedLine(), QLineF(0, height, width, height));
}

// Creates the application object that widgets and fonts need before any test runs. The moc output
// is included below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestCurvoAxes)
#include "tst_curvoaxes.moc"
