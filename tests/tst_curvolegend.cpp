// The legend companion: where it goes (the emptiest inside position, a fixed one, outside
// with the room taken from the padding), what its entries draw for every style, how it and
// the point labels keep apart, what happens whichever of legend and plot goes first, and
// reference pictures (in data/, and data/qt6/ for the Qt 6 build).

#include "curvolegend.h"
#include "curvoobject.h"
#include "curvopoint.h"
#include "curvowidget.h"
#include "imagecompare.h"
#include "paintrecorder.h"
#include "qtcompat.h"
#include "testsupport.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

#include <cmath>
#include <functional>

using TestSupport::fixedFont;

namespace {

const QColor FrameColor(0x12, 0x34, 0x56); // marks the legend's outline among the primitives
const QColor TextColor(0xfe, 0xdc, 0xba);

// A 300 x 200 plot with the default paddings (left and bottom 40, top and right 20): the
// plot area is 240 x 140 at (40, 20). Limits 0 to 1 both ways.
struct LegendPlot
{
    explicit LegendPlot(const QSize &size = QSize(300, 200)) : rec(size)
    {
        w.setFont(fixedFont());
        w.resize(size);
        legend->setFont(fixedFont());
        legend->setFramePen(QPen(FrameColor, 1.0));
        legend->setTextColor(TextColor);
    }

    CurvoObject *add(const QString &name, CurvoObject::PlotType types = CurvoObject::Points,
                     double size = 3.0, CurvoObject::PointStyle style = CurvoObject::Circle,
                     const QColor &colour = Qt::red)
    {
        auto *o = new CurvoObject(colour, types, size, style);
        o->setName(name);
        w.addPlotObject(o);
        return o;
    }

    void paint()
    {
        rec.clear();
        w.render(&rec);
    }

    // The legend's primitives: from its outline to the end of the paint, which it ends.
    QVector<RecordedOp> legendOps() const
    {
        for (int i = 0; i < rec.ops.size(); ++i)
            if (rec.ops.at(i).kind == RecordedOp::Rect && rec.ops.at(i).pen.color() == FrameColor)
                return rec.ops.mid(i);
        return {};
    }

    CurvoWidget w{nullptr};
    PaintRecorder rec;
    CurvoLegend *legend = new CurvoLegend(&w);
};

// A list of words from one Latin-1 string: "rect line".
QStringList words(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList kindsOf(const QVector<RecordedOp> &ops)
{
    static const char *const names[] = {"rect", "line",   "ellipse", "polygon", "path",
                                        "text", "pixmap", "image",   "point"};
    QStringList out;
    for (const RecordedOp &op : ops)
        out << QString::fromLatin1(names[op.kind]);
    return out;
}

// The box of a legend drawn at geometry() in plot-area pixels, as the outline is given.
QRectF outlineOf(const QRect &geometry, const QPoint &origin)
{
    return QRectF(geometry.translated(-origin)).adjusted(0, 0, -1, -1);
}

using Scene = std::function<void(LegendPlot &)>;

// Squares of half-side 40 near the plot area's corners, but the one that stays free.
Scene cornersBut(CurvoLegend::Position free)
{
    return [free](LegendPlot &p) {
        const struct
        {
            CurvoLegend::Position corner;
            QPointF at;
        } corners[] = {{CurvoLegend::TopRight, {0.95, 0.95}},
                       {CurvoLegend::TopLeft, {0.05, 0.95}},
                       {CurvoLegend::BottomRight, {0.95, 0.05}},
                       {CurvoLegend::BottomLeft, {0.05, 0.05}}};
        for (const auto &c : corners) {
            if (c.corner == free)
                continue;
            // One entry, so that the legend is small beside the squares.
            CurvoObject *o =
                    p.add(p.w.plotObjects().isEmpty() ? QStringLiteral("corners") : QString(),
                          CurvoObject::Points, 40.0, CurvoObject::Square);
            o->addPoint(c.at);
        }
    };
}

QImage render(QWidget &w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    w.render(&image);
    return image;
}

} // namespace

Q_DECLARE_METATYPE(Scene)

class TestCurvoLegend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void automaticPlace_data();
    void automaticPlace();
    void fixedPlace_data();
    void fixedPlace();
    void outsideTakesPadding_data();
    void outsideTakesPadding();
    void entries_data();
    void entries();
    void entriesFollowNamedObjects();
    void sizeFollowsFontAndSpacing();
    void looks();
    void labelsAvoidFixedLegend();
    void automaticLegendAvoidsLabels();
    void deletionOrder();
    void placementSignal();
    void savedPictureHoldsLegend();
    void pictures_data();
    void pictures();
};

void TestCurvoLegend::initTestCase()
{
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QFontInfo(fixedFont()).family(), QStringLiteral("DejaVu Sans"));
}

void TestCurvoLegend::automaticPlace_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<CurvoLegend::Position>("expected");

    QTest::newRow("top right free") << cornersBut(CurvoLegend::TopRight) << CurvoLegend::TopRight;
    QTest::newRow("top left free") << cornersBut(CurvoLegend::TopLeft) << CurvoLegend::TopLeft;
    QTest::newRow("bottom right free")
            << cornersBut(CurvoLegend::BottomRight) << CurvoLegend::BottomRight;
    QTest::newRow("bottom left free")
            << cornersBut(CurvoLegend::BottomLeft) << CurvoLegend::BottomLeft;
    // Ties: every position free, then only the edges.
    QTest::newRow("nothing drawn: the first of the order")
            << Scene([](LegendPlot &p) { p.add(QStringLiteral("no points")); })
            << CurvoLegend::TopRight;
    QTest::newRow("corners full: the first edge")
            << Scene([](LegendPlot &p) { cornersBut(CurvoLegend::Automatic)(p); })
            << CurvoLegend::Top;
    // A line along the top and one along the bottom as well: the sides stay free.
    QTest::newRow("corners, top and bottom full: the right edge") << Scene([](LegendPlot &p) {
        cornersBut(CurvoLegend::Automatic)(p);
        for (double y : {0.9, 0.1}) {
            CurvoObject *o = p.add(QString(), CurvoObject::Lines);
            o->addPoint(0.0, y); // a segment is masked where an end lies inside
            o->addPoint(0.99, y);
        }
    }) << CurvoLegend::Right;
}

void TestCurvoLegend::automaticPlace()
{
    QFETCH(Scene, scene);
    QFETCH(CurvoLegend::Position, expected);

    LegendPlot p;
    scene(p);
    p.paint();
    QCOMPARE(p.legend->placement(), expected);

    // The box lies at that position, the margin away from the plot area's edges.
    const QSize s = p.legend->sizeHint();
    const QRect g = p.legend->geometry();
    QCOMPARE(g.size(), s);
    const QRect area(40, 20, 240, 140);
    const int m = p.legend->margin();
    switch (expected) {
    case CurvoLegend::TopRight:
        QCOMPARE(g.topRight(), area.topRight() + QPoint(-m, m));
        break;
    case CurvoLegend::TopLeft:
        QCOMPARE(g.topLeft(), area.topLeft() + QPoint(m, m));
        break;
    case CurvoLegend::BottomRight:
        QCOMPARE(g.bottomRight(), area.bottomRight() + QPoint(-m, -m));
        break;
    case CurvoLegend::BottomLeft:
        QCOMPARE(g.bottomLeft(), area.bottomLeft() + QPoint(m, -m));
        break;
    case CurvoLegend::Top:
        QCOMPARE(g.top(), area.top() + m);
        break;
    case CurvoLegend::Right:
        QCOMPARE(g.right(), area.right() - m);
        break;
    default:
        QFAIL("no such row");
    }
    const QVector<RecordedOp> ops = p.legendOps();
    QVERIFY(!ops.isEmpty());
    QCOMPARE(ops.first().rect, outlineOf(g, area.topLeft()));
}

void TestCurvoLegend::fixedPlace_data()
{
    QTest::addColumn<CurvoLegend::Position>("position");
    QTest::addColumn<QPoint>("anchor");  // a point of the box in plot-area pixels
    QTest::addColumn<QString>("corner"); // which point of the box that is

    // Two entries: the box is sp + swatch + sp + text + sp wide. The anchors are the margin
    // (6) away from the plot area's edges (240 x 140); centred boxes have their middles
    // rounded down.
    QTest::newRow("top left") << CurvoLegend::TopLeft << QPoint(6, 6) << QStringLiteral("top left");
    QTest::newRow("top right") << CurvoLegend::TopRight << QPoint(233, 6)
                               << QStringLiteral("top right");
    QTest::newRow("bottom left") << CurvoLegend::BottomLeft << QPoint(6, 133)
                                 << QStringLiteral("bottom left");
    QTest::newRow("bottom right") << CurvoLegend::BottomRight << QPoint(233, 133)
                                  << QStringLiteral("bottom right");
    QTest::newRow("top") << CurvoLegend::Top << QPoint(120, 6) << QStringLiteral("top middle");
    QTest::newRow("bottom") << CurvoLegend::Bottom << QPoint(120, 133)
                            << QStringLiteral("bottom middle");
    QTest::newRow("left") << CurvoLegend::Left << QPoint(6, 70) << QStringLiteral("left middle");
    QTest::newRow("right") << CurvoLegend::Right << QPoint(233, 70)
                           << QStringLiteral("right middle");
}

// A fixed position is kept whatever is drawn there: the data fills the whole plot area.
void TestCurvoLegend::fixedPlace()
{
    QFETCH(CurvoLegend::Position, position);
    QFETCH(QPoint, anchor);
    QFETCH(QString, corner);

    LegendPlot p;
    CurvoObject *fill = p.add(QStringLiteral("everywhere"), CurvoObject::Bars);
    fill->addPoint(0.5, 1.0, QString(), 1.0);
    p.add(QStringLiteral("second"));
    p.legend->setPosition(position);
    QCOMPARE(p.legend->position(), position);
    p.paint();
    QCOMPARE(p.legend->placement(), position);

    const QRect g = p.legend->geometry().translated(-40, -20);
    QVERIFY(!g.isEmpty());
    QCOMPARE(g.size(), p.legend->sizeHint());
    // Middles rounded down: floor((240 - w) / 2) is the box's left edge.
    const int midLeft = (240 - g.width()) / 2, midTop = (140 - g.height()) / 2;
    if (corner == QLatin1String("top left"))
        QCOMPARE(g.topLeft(), anchor);
    else if (corner == QLatin1String("top right"))
        QCOMPARE(g.topRight(), anchor);
    else if (corner == QLatin1String("bottom left"))
        QCOMPARE(g.bottomLeft(), anchor);
    else if (corner == QLatin1String("bottom right"))
        QCOMPARE(g.bottomRight(), anchor);
    else if (corner == QLatin1String("top middle"))
        QCOMPARE(g.topLeft(), QPoint(midLeft, anchor.y()));
    else if (corner == QLatin1String("bottom middle"))
        QCOMPARE(g.bottomLeft(), QPoint(midLeft, anchor.y()));
    else if (corner == QLatin1String("left middle"))
        QCOMPARE(g.topLeft(), QPoint(anchor.x(), midTop));
    else
        QCOMPARE(g.topRight(), QPoint(anchor.x(), midTop));
    QCOMPARE(p.legendOps().value(0).rect, outlineOf(g, QPoint()));

    // A value that names no position changes nothing.
    p.legend->setPosition(CurvoLegend::Position(42));
    QCOMPARE(p.legend->position(), position);
}

void TestCurvoLegend::outsideTakesPadding_data()
{
    QTest::addColumn<CurvoLegend::Position>("position");
    QTest::addColumn<int>("storedPadding"); // of the legend's side; negative: automatic

    QTest::newRow("right, automatic padding") << CurvoLegend::OutsideRight << -1;
    QTest::newRow("right, padding set") << CurvoLegend::OutsideRight << 120;
    QTest::newRow("below, automatic padding") << CurvoLegend::OutsideBottom << -1;
    QTest::newRow("below, padding set") << CurvoLegend::OutsideBottom << 90;
}

// Outside, the legend sits at the far end of its side's padding: an automatic padding grows
// by the legend and the margin, one that was set stays.
void TestCurvoLegend::outsideTakesPadding()
{
    QFETCH(CurvoLegend::Position, position);
    QFETCH(int, storedPadding);
    const bool right = position == CurvoLegend::OutsideRight;
    const int textHeight = int(std::ceil(QFontMetricsF(fixedFont()).height()));

    LegendPlot p(QSize(400, 300));
    p.add(QStringLiteral("first"))->addPoint(0.5, 0.5);
    p.add(QStringLiteral("second entry"), CurvoObject::Lines);
    if (right)
        p.w.setRightPadding(storedPadding);
    else
        p.w.setBottomPadding(storedPadding);
    const int before = right ? p.w.rightPadding() : p.w.bottomPadding();
    p.legend->setPosition(position);
    const QSize s = p.legend->sizeHint();
    const int m = p.legend->margin();
    const int padding = storedPadding >= 0
            ? storedPadding
            : (right ? 20 : 40) + (right ? s.width() : s.height()) + m;
    QCOMPARE(right ? p.w.rightPadding() : p.w.bottomPadding(), padding);
    QCOMPARE(before, storedPadding >= 0 ? storedPadding : (right ? 20 : 40));
    p.paint();

    const QRect area(40, 20, 400 - 40 - p.w.rightPadding(), 300 - 20 - p.w.bottomPadding());
    QCOMPARE(p.w.pixRect().size(), area.size());
    const QRect g = p.legend->geometry();
    QCOMPARE(g.size(), s);
    if (right) {
        QCOMPARE(g.right(), 400 - 1 - m);
        QCOMPARE(g.top(), area.top());
        QCOMPARE(s.height(), 4 + 2 * textHeight + 4 + 4); // two entries in a column
    } else {
        QCOMPARE(g.bottom(), 300 - 1 - m);
        QCOMPARE(g.left(), area.left() + (area.width() - s.width()) / 2);
        QCOMPARE(s.height(), 4 + textHeight + 4); // two entries in a row
    }
    if (storedPadding < 0) // it fits beside the axis: it starts where the axis's own room ends
        QCOMPARE(right ? g.left() : g.top(),
                 right ? area.right() + 1 + 20 : area.bottom() + 1 + 40);

    // Back inside, the padding is the axis's own again.
    p.legend->setPosition(CurvoLegend::TopLeft);
    QCOMPARE(right ? p.w.rightPadding() : p.w.bottomPadding(), before);
}

void TestCurvoLegend::entries_data()
{
    QTest::addColumn<int>("types");
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("swatch"); // the primitives between the outline and the name
    QTest::addColumn<int>("vertices");       // of a polygon marker

    const int circle = CurvoObject::Circle;
    const int P = CurvoObject::Points, L = CurvoObject::Lines, B = CurvoObject::Bars;
    QTest::newRow("nothing") << 0 << circle << words("") << 0;
    QTest::newRow("points") << P << circle << words("ellipse") << 0;
    QTest::newRow("lines") << L << circle << words("line") << 0;
    QTest::newRow("bars") << B << circle << words("rect") << 0;
    QTest::newRow("points lines") << (P | L) << circle << words("line ellipse") << 0;
    QTest::newRow("points bars") << (P | B) << circle << words("rect ellipse") << 0;
    QTest::newRow("lines bars") << (L | B) << circle << words("rect line") << 0;
    QTest::newRow("points lines bars") << (P | L | B) << circle << words("rect line ellipse") << 0;

    QTest::newRow("no points style") << P << int(CurvoObject::NoPoints) << words("") << 0;
    QTest::newRow("letter") << P << int(CurvoObject::Letter) << words("text") << 0;
    QTest::newRow("triangle") << P << int(CurvoObject::Triangle) << words("polygon") << 3;
    QTest::newRow("square") << P << int(CurvoObject::Square) << words("rect") << 0;
    QTest::newRow("pentagon") << P << int(CurvoObject::Pentagon) << words("polygon") << 5;
    QTest::newRow("hexagon") << P << int(CurvoObject::Hexagon) << words("polygon") << 6;
    QTest::newRow("asterisk") << P << int(CurvoObject::Asterisk)
                              << words("line line line line line line") << 0;
    QTest::newRow("star") << P << int(CurvoObject::Star) << words("polygon") << 10;
    QTest::newRow("unknown point") << P << int(CurvoObject::UnknownPoint) << words("") << 0;
    QTest::newRow("style 42") << (P | L) << 42 << words("line") << 0;
}

// One entry: the outline, the swatch's bar, line and marker with the object's own pens and
// brushes, then the name to the right of the swatch, all inside the outline.
void TestCurvoLegend::entries()
{
    QFETCH(int, types);
    QFETCH(int, style);
    QFETCH(QStringList, swatch);
    QFETCH(int, vertices);

    LegendPlot p;
    CurvoObject *o = p.add(QStringLiteral("Data"), CurvoObject::PlotType(types), 4.0,
                           CurvoObject::PointStyle(style));
    o->setPen(QPen(Qt::red, 1.0));
    o->setBrush(QBrush(Qt::yellow));
    o->setLinePen(QPen(Qt::green, 3.0, Qt::DashLine));
    o->setBarPen(QPen(Qt::blue, 1.0));
    o->setBarBrush(QBrush(Qt::cyan, Qt::Dense4Pattern));
    // Outside the limits: the plot draws nothing of it, the letter marker shows its label.
    o->addPoint(5.0, 5.0, QStringLiteral("Qx"));
    if (types & CurvoObject::Bars) // a bar's painter call reaches the engine wherever it lies
        o->clearPoints();
    p.paint();

    const QVector<RecordedOp> ops = p.legendOps();
    QCOMPARE(kindsOf(ops), words("rect") + swatch + words("text"));
    const QRectF outline = ops.first().rect;
    const QRectF box = outline.adjusted(0, 0, 1, 1);
    QCOMPARE(ops.first().brush.color(), QColor(0, 0, 0, 208)); // the plot's background, alpha 208

    // The swatch: sp from the box's corner, two text heights long, one high (a marker of
    // size 4 is smaller); its centre rounded down.
    const int sp = p.legend->spacing();
    const double textHeight = std::ceil(QFontMetricsF(fixedFont(), &p.rec).height());
    const QRectF swatchBox(box.left() + sp, box.top() + sp, 2 * textHeight, textHeight);
    const QPointF centre(swatchBox.left() + std::floor(swatchBox.width() / 2),
                         swatchBox.top() + std::floor(swatchBox.height() / 2));
    for (int i = 1; i <= swatch.size(); ++i) {
        const RecordedOp &op = ops.at(i);
        switch (op.kind) {
        case RecordedOp::Rect:
            if (types & CurvoObject::Bars) {
                QCOMPARE(op.pen.color(), QColor(Qt::blue));
                QCOMPARE(op.brush.style(), Qt::Dense4Pattern);
                QCOMPARE(op.rect.center().x(), centre.x());
                QCOMPARE(op.rect.top(), swatchBox.top() + 1);
                QCOMPARE(op.rect.bottom(), swatchBox.bottom() - 1);
            } else { // a square marker
                QCOMPARE(op.pen.color(), QColor(Qt::red));
                QCOMPARE(op.rect, QRectF(centre - QPointF(4, 4), QSizeF(8, 8)));
            }
            break;
        case RecordedOp::Line:
            if (style == CurvoObject::Asterisk) {
                QCOMPARE(op.pen.color(), QColor(Qt::red));
                QCOMPARE(op.line().p1(), centre);
                QVERIFY(op.line().length() >= 4.0
                        && op.line().length() <= 4.0 * std::sqrt(1.25) + 1e-9);
                break;
            }
            QCOMPARE(op.pen.color(), QColor(Qt::green));
            QCOMPARE(op.pen.style(), Qt::DashLine);
            QCOMPARE(op.line(),
                     QLineF(swatchBox.left(), centre.y(), swatchBox.right(), centre.y()));
            break;
        case RecordedOp::Ellipse:
            QCOMPARE(op.pen.color(), QColor(Qt::red));
            QCOMPARE(op.brush.color(), QColor(Qt::yellow));
            QCOMPARE(op.rect, QRectF(centre - QPointF(4, 4), QSizeF(8, 8)));
            break;
        case RecordedOp::Polygon:
            QCOMPARE(op.points.size(), vertices);
            QCOMPARE(op.brush.color(), QColor(Qt::yellow));
            QCOMPARE(op.points.boundingRect().center().x(), centre.x());
            QVERIFY(QRectF(centre - QPointF(4, 4), QSizeF(8, 8))
                            .contains(op.points.boundingRect()));
            break;
        case RecordedOp::Text:
            QCOMPARE(op.text, QStringLiteral("Q"));
            QCOMPARE(op.pen.color(), QColor(Qt::red));
            QCOMPARE(op.font.family(), fixedFont().family());
            QVERIFY(std::fabs(op.rect.center().x() - centre.x()) < 1.5);
            break;
        default:
            QFAIL("unexpected primitive");
        }
        for (const QPointF &pt : op.points)
            QVERIFY(box.contains(pt));
    }

    const RecordedOp &name = ops.last();
    QCOMPARE(name.text, QStringLiteral("Data"));
    QCOMPARE(name.pen.color(), TextColor);
    QCOMPARE(name.rect.left(), swatchBox.right() + sp);
    QVERIFY(box.contains(name.rect));
    QCOMPARE(box.width(),
             sp + swatchBox.width() + sp
                     + std::ceil(QFontMetricsF(fixedFont(), &p.rec)
                                         .horizontalAdvance(QStringLiteral("Data")))
                     + sp);
}

// Unnamed objects have no entry; entries follow the plot's order; a legend without entries
// draws nothing.
void TestCurvoLegend::entriesFollowNamedObjects()
{
    LegendPlot p;
    p.add(QString());
    p.add(QStringLiteral("second"));
    p.add(QString());
    p.add(QStringLiteral("fourth"), CurvoObject::Lines);
    p.paint();
    QStringList names;
    for (const RecordedOp &op : p.legendOps())
        if (op.kind == RecordedOp::Text)
            names << op.text;
    QCOMPARE(names, words("second fourth"));

    // The rows stack: the second name lies a row (a text height) and the spacing below.
    const QVector<RecordedOp> texts = [&p] {
        QVector<RecordedOp> out;
        for (const RecordedOp &op : p.legendOps())
            if (op.kind == RecordedOp::Text)
                out << op;
        return out;
    }();
    const double textHeight = std::ceil(QFontMetricsF(fixedFont(), &p.rec).height());
    QCOMPARE(texts.at(1).points.first().y() - texts.at(0).points.first().y(),
             textHeight + p.legend->spacing());

    for (CurvoObject *o : p.w.plotObjects())
        o->setName(QString());
    p.paint();
    QVERIFY(p.legendOps().isEmpty());
    QVERIFY(p.legend->geometry().isNull());
    QCOMPARE(p.legend->sizeHint(), QSize());

    // Hidden, it draws nothing either.
    p.w.plotObjects().first()->setName(QStringLiteral("back"));
    p.legend->setVisible(false);
    p.paint();
    QVERIFY(p.legendOps().isEmpty());
    p.legend->setVisible(true);
    p.paint();
    QCOMPARE(p.legendOps().size(), 3);
}

// The box grows with the spacing, the font and the largest marker; a huge font is drawn at
// 200 pixels.
void TestCurvoLegend::sizeFollowsFontAndSpacing()
{
    LegendPlot p;
    p.add(QStringLiteral("abc"));
    p.add(QStringLiteral("a longer name"));
    const QFontMetricsF fm(fixedFont(), &p.w);
    const int h = int(std::ceil(fm.height()));
    const int text = int(std::ceil(fm.horizontalAdvance(QStringLiteral("a longer name"))));
    QCOMPARE(p.legend->sizeHint(), QSize(4 + 2 * h + 4 + text + 4, 4 + 2 * h + 4 + 4));

    p.legend->setSpacing(10);
    QCOMPARE(p.legend->sizeHint(), QSize(10 + 2 * h + 10 + text + 10, 10 + 2 * h + 10 + 10));
    p.legend->setSpacing(-5);
    QCOMPARE(p.legend->spacing(), 0);
    p.legend->setSpacing(INT_MAX);
    QCOMPARE(p.legend->spacing(), 1000);
    p.legend->setSpacing(0);

    // A marker taller than the text makes its row, and every swatch, longer.
    p.w.plotObjects().first()->setSize(10.0);
    QCOMPARE(p.legend->sizeHint(), QSize(2 * h + text, 22 + h)); // 2 * 10 + 2
    p.w.plotObjects().first()->setSize(1e9); // at most one text height either way
    QCOMPARE(p.legend->sizeHint(), QSize(2 * h + 2 + text, 2 * h + 2 + h));

    QFont huge = fixedFont();
    huge.setPointSizeF(1e6);
    p.legend->setFont(huge);
    QCOMPARE(p.legend->font(), huge);
    QFont capped = fixedFont();
    capped.setPixelSize(200);
    const QFontMetricsF big(capped, &p.w);
    QCOMPARE(p.legend->sizeHint().height(), 3 * int(std::ceil(big.height())) + 2);
}

// Frame, background and text colour: the plot's colours until set; a brush with alpha and
// a frame without pen as given.
void TestCurvoLegend::looks()
{
    CurvoWidget w(nullptr);
    w.resize(300, 200);
    auto *legend = new CurvoLegend(&w);
    QCOMPARE(legend->plot(), &w);
    QCOMPARE(legend->parent(), &w);
    QCOMPARE(legend->textColor(), QColor(Qt::white));
    QCOMPARE(legend->framePen(), QPen(QColor(Qt::white), 1.0));
    QCOMPARE(legend->background().color(), QColor(0, 0, 0, 208));
    w.setForegroundColor(Qt::darkBlue);
    w.setBackgroundColor(Qt::lightGray);
    QCOMPARE(legend->textColor(), QColor(Qt::darkBlue));
    QCOMPARE(legend->framePen().color(), QColor(Qt::darkBlue));
    QColor translucent(Qt::lightGray);
    translucent.setAlpha(208);
    QCOMPARE(legend->background().color(), translucent);

    legend->setBackground(QColor(10, 20, 30, 40));
    legend->setFramePen(Qt::NoPen);
    legend->setTextColor(Qt::magenta);
    QVERIFY(legend->setProperty("margin", 12));
    QCOMPARE(legend->margin(), 12);
    auto *o = new CurvoObject(Qt::red);
    o->setName(QStringLiteral("n"));
    w.addPlotObject(o);
    PaintRecorder rec(w.size());
    w.render(&rec);
    const RecordedOp outline =
            rec.ops.at(rec.ops.size() - 3); // then the swatch's circle and the name
    QCOMPARE(outline.kind, RecordedOp::Rect);
    QCOMPARE(outline.brush.color(), QColor(10, 20, 30, 40));
    QCOMPARE(outline.pen.style(), Qt::NoPen);
    QCOMPARE(rec.ops.last().pen.color(), QColor(Qt::magenta));
    QCOMPARE(legend->geometry().topRight(), QPoint(40 + 239 - 12, 20 + 12));

    legend->setTextColor(QColor()); // follows the plot again
    QCOMPARE(legend->textColor(), QColor(Qt::darkBlue));
}

// A fixed legend is raised in the mask before the data is drawn: a label that would start
// under it moves away, as it does not without the legend.
void TestCurvoLegend::labelsAvoidFixedLegend()
{
    for (bool withLegend : {false, true}) {
        LegendPlot p;
        p.legend->setVisible(withLegend);
        p.legend->setPosition(CurvoLegend::TopLeft);
        CurvoObject *o = p.add(QStringLiteral("the data"), CurvoObject::Points, 2.0);
        o->setLabelPen(QPen(Qt::cyan));
        o->addPoint(0.12, 0.85, QStringLiteral("label"));
        p.paint();
        QRectF label;
        for (const RecordedOp &op : qAsConst(p.rec.ops))
            if (op.kind == RecordedOp::Text && op.pen.color() == QColor(Qt::cyan))
                label = op.mappedRect();
        QVERIFY(!label.isNull());
        // The legend's place, in widget pixels, whether drawn or not.
        const QRect box(QPoint(40 + 6, 20 + 6), p.legend->sizeHint());
        QCOMPARE(label.intersects(box), !withLegend);
        if (withLegend)
            QCOMPARE(p.legend->geometry(), box);
    }
}

// The automatic legend is placed after the labels: it avoids them as it avoids the data.
void TestCurvoLegend::automaticLegendAvoidsLabels()
{
    LegendPlot p;
    CurvoObject *o = p.add(QStringLiteral("labels only"), CurvoObject::UnknownType);
    o->setLabelPen(QPen(Qt::cyan));
    o->addPoint(0.9, 0.85, QStringLiteral("label"));
    p.paint();
    QCOMPARE(p.legend->placement(), CurvoLegend::TopLeft);
    QRectF label;
    for (const RecordedOp &op : qAsConst(p.rec.ops))
        if (op.kind == RecordedOp::Text && op.pen.color() == QColor(Qt::cyan))
            label = op.mappedRect();
    QVERIFY(!label.intersects(p.legend->geometry()));

    o->points().first()->setLabel(QString()); // without it, the first of the order
    p.paint();
    QCOMPARE(p.legend->placement(), CurvoLegend::TopRight);
}

// Either may go first; a plot whose legend went paints exactly as one that never had one;
// a second legend takes the first one's place.
void TestCurvoLegend::deletionOrder()
{
    auto scene = [](CurvoWidget &w) {
        w.setFont(fixedFont());
        w.resize(300, 200);
        auto *o = new CurvoObject(Qt::red, CurvoObject::Points, 3.0, CurvoObject::Circle);
        o->setName(QStringLiteral("data"));
        o->addPoint(0.5, 0.5, QStringLiteral("label"));
        w.addPlotObject(o);
    };
    auto paint = [](CurvoWidget &w) {
        PaintRecorder rec(w.size());
        w.render(&rec);
        QStringList out;
        for (const RecordedOp &op : qAsConst(rec.ops))
            out << QStringLiteral("%1 %2 %3 %4")
                            .arg(int(op.kind))
                            .arg(op.pen.color().name())
                            .arg(op.brush.color().alpha())
                            .arg(op.mapped.boundingRect().left());
        return out;
    };

    CurvoWidget plain(nullptr);
    scene(plain);
    const QStringList expected = paint(plain);

    CurvoWidget w(nullptr);
    scene(w);
    auto *legend = new CurvoLegend(&w);
    QVERIFY(paint(w).size() > expected.size());
    delete legend;
    QCOMPARE(paint(w), expected);
    QCOMPARE(w.rightPadding(), plain.rightPadding());

    // The plot first: the legend, its child, goes with it.
    QPointer<CurvoLegend> child;
    {
        auto *plot = new CurvoWidget(nullptr);
        scene(*plot);
        child = new CurvoLegend(plot);
        child->setPosition(CurvoLegend::OutsideRight);
        paint(*plot);
        delete plot;
    }
    QVERIFY(child.isNull());

    // A legend moved to another parent outlives its plot and is detached from it.
    QObject keeper;
    QPointer<CurvoLegend> kept;
    {
        auto *plot = new CurvoWidget(nullptr);
        scene(*plot);
        kept = new CurvoLegend(plot);
        kept->setParent(&keeper);
        delete plot;
    }
    QVERIFY(!kept.isNull());
    QVERIFY(!kept->plot());
    QCOMPARE(kept->sizeHint(), QSize());
    kept->setPosition(CurvoLegend::Top); // no plot to repaint
    delete kept;

    // A second legend: the first draws no more and leaves the second in place when it goes.
    auto *first = new CurvoLegend(&w);
    auto *second = new CurvoLegend(&w);
    QVERIFY(!first->plot());
    QCOMPARE(second->plot(), &w);
    const QStringList withSecond = paint(w);
    int outlines = 0;
    for (const QString &line : withSecond)
        outlines += line.startsWith(QStringLiteral("0 #ffffff 208 "));
    QCOMPARE(outlines, 1);
    delete first;
    QCOMPARE(paint(w), withSecond);
    delete second;
    QCOMPARE(paint(w), expected);
}

void TestCurvoLegend::placementSignal()
{
    LegendPlot p;
    QSignalSpy spy(p.legend, &CurvoLegend::placementChanged);
    CurvoObject *o =
            p.add(QStringLiteral("moving"), CurvoObject::Points, 40.0, CurvoObject::Square);
    o->addPoint(0.95, 0.95);
    p.paint();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<CurvoLegend::Position>(), CurvoLegend::TopLeft);
    p.paint();
    QCOMPARE(spy.count(), 0); // the same place
    o->points().first()->setX(0.05);
    p.paint();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(p.legend->placement(), CurvoLegend::TopRight);
}

// save() paints through the plot's paint, at the picture's size: a legend too tall for the
// widget has all its entries in a taller picture.
void TestCurvoLegend::savedPictureHoldsLegend()
{
    LegendPlot p;
    for (int i = 0; i < 14; ++i)
        p.add(QStringLiteral("entry%1").arg(i, 2, 10, QLatin1Char('0')));
    p.legend->setPosition(CurvoLegend::OutsideRight);
    QVERIFY(p.legend->sizeHint().height() > 200);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("legend.svg"));
    QVERIFY(p.w.save(file, QSize(300, 400)));
    QFile svg(file);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    for (int i = 0; i < 14; ++i)
        QVERIFY2(
                text.contains(QStringLiteral("entry%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1()),
                qPrintable(QString::number(i)));
}

void TestCurvoLegend::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");

    QTest::newRow("automatic") << QStringLiteral("legend-automatic") << int(CurvoLegend::Automatic);
    QTest::newRow("outside right")
            << QStringLiteral("legend-outside-right") << int(CurvoLegend::OutsideRight);
    QTest::newRow("outside bottom")
            << QStringLiteral("legend-outside-bottom") << int(CurvoLegend::OutsideBottom);
}

// Lines, bars and markers with a legend over a grid, in the application font (DejaVu Sans
// 9 pt): the semi-transparent background, the dashes, the bar pattern and the marker shapes.
void TestCurvoLegend::pictures()
{
    QFETCH(QString, name);
    QFETCH(int, position);

    CurvoWidget w(nullptr);
    w.resize(420, 300);
    w.setShowGrid(true);
    w.setLimits(0.0, 10.0, -1.5, 3.5);
    auto *bars = new CurvoObject(Qt::blue, CurvoObject::Bars);
    bars->setBarBrush(QBrush(QColor(70, 110, 255), Qt::Dense4Pattern));
    bars->setName(QStringLiteral("Monthly total"));
    auto *sine = new CurvoObject(Qt::red, CurvoObject::Lines);
    sine->setLinePen(QPen(QColor(Qt::red), 2.0));
    sine->setName(QStringLiteral("Sine"));
    auto *marks = new CurvoObject(Qt::yellow, CurvoObject::Points, 5.0, CurvoObject::Star);
    marks->setShowLines(true);
    marks->setLinePen(QPen(QColor(Qt::yellow), 1.0, Qt::DashLine));
    marks->setName(QStringLiteral("Samples"));
    for (int i = 0; i <= 20; ++i) {
        const double x = 0.5 * i;
        sine->addPoint(x, 1.0 + std::sin(x));
        if (i % 2 == 1)
            bars->addPoint(x, 0.1 * i - 0.5, QString(), 0.6);
        if (i % 4 == 0)
            marks->addPoint(x, 2.5 - 0.15 * x);
    }
    w.addPlotObjects({bars, sine, marks});
    auto *legend = new CurvoLegend(&w);
    legend->setPosition(CurvoLegend::Position(position));
    CURVO_VERIFY_REFERENCE(render(w), QtCompat::referenceDir(), name);
}

QTEST_MAIN(TestCurvoLegend)
#include "tst_curvolegend.moc"
