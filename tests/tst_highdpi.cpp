// High-resolution painting: a device pixel ratio of 2, on a QImage with that ratio and on
// the widget's own screen under QT_SCALE_FACTOR=2 (the ctest entry tst_highdpi_scale2 runs
// the screen cases with it). Lines and text are drawn at the device's resolution, while the
// plot area, the plot mask, label placement and tool-tips stay in logical pixels.

#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvowidget.h"
#include "curvowidget_p.h"
#include "imagecompare.h"
#include "paintrecorder.h"
#include "qtcompat.h"
#include "testsupport.h"

#include <QtGui/QFontInfo>
#include <QtGui/QHelpEvent>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

#include <functional>

using SceneSetup = std::function<void(CurvoWidget &)>;
Q_DECLARE_METATYPE(SceneSetup)

namespace {

// Labels that crowd around two spots, so that they move, get boxes and lines, and avoid
// the lines and markers under them; a sine curve through them.
void labels(CurvoWidget &w)
{
    w.setLimits(0.0, 10.0, -1.5, 1.5);
    auto *curve = new CurvoObject(Qt::yellow, CurvoObject::Lines, 2.0, CurvoObject::Circle);
    for (int i = 0; i <= 20; ++i)
        curve->addPoint(0.5 * i, std::sin(0.5 * i));
    w.addPlotObject(curve);
    auto *marks = new CurvoObject(Qt::white, CurvoObject::Points, 4.0, CurvoObject::Square);
    marks->setLabelPen(QPen(QColor(Qt::cyan)));
    for (int i = 1; i <= 5; ++i) {
        marks->addPoint(3.0, std::sin(3.0), QStringLiteral("Left %1").arg(i));
        marks->addPoint(7.0, std::sin(7.0), QStringLiteral("Right %1").arg(i));
    }
    w.addPlotObject(marks);
}

// Titles on all four axes, secondary limits, the grid, bars and antialiased markers.
void axes(CurvoWidget &w)
{
    w.setLimits(0.0, 8.0, 0.0, 4.0);
    w.setSecondaryLimits(-1.0, 1.0, 0.0, 100.0);
    w.setShowGrid(true);
    w.setAntialiasing(true);
    for (CurvoWidget::Axis a : {CurvoWidget::LeftAxis, CurvoWidget::BottomAxis,
                                CurvoWidget::RightAxis, CurvoWidget::TopAxis}) {
        w.axis(a)->setTickLabelsShown(true);
        w.axis(a)->setLabel(QStringLiteral("Axis %1").arg(int(a)));
    }
    w.setLeftPadding(60);
    w.setRightPadding(60);
    w.setTopPadding(60);
    w.setBottomPadding(60);
    auto *bars = new CurvoObject(Qt::green, CurvoObject::Bars, 2.0, CurvoObject::Circle);
    bars->setBarBrush(QBrush(QColor(0, 96, 0)));
    auto *marks = new CurvoObject(Qt::red, CurvoObject::Points, 5.0, CurvoObject::Circle);
    for (int i = 1; i < 8; ++i) {
        bars->addPoint(i, 0.4 * i);
        marks->addPoint(i, 0.4 * i + 0.3, i == 4 ? QStringLiteral("peak") : QString());
    }
    w.addPlotObject(bars);
    w.addPlotObject(marks);
}

// Only lines and rectangles, all on whole logical pixels in a widget of 290 x 140, whose
// plot area of 250 x 100 has ticks every 10 and 4 pixels: the frame, ticks, grid and bars,
// without text and without antialiasing.
void linesOnly(CurvoWidget &w)
{
    w.setLimits(0.0, 10.0, 0.0, 5.0);
    w.setShowGrid(true);
    w.axis(CurvoWidget::LeftAxis)->setTickLabelsShown(false);
    w.axis(CurvoWidget::BottomAxis)->setTickLabelsShown(false);
    auto *bars = new CurvoObject(Qt::yellow, CurvoObject::Bars, 2.0, CurvoObject::Circle);
    bars->setBarBrush(QBrush(Qt::blue));
    for (int i = 1; i <= 4; ++i)
        bars->addPoint(2.0 * i - 0.5, i, QString(), 1.0);
    w.addPlotObject(bars);
}

QImage render(CurvoWidget &w, qreal ratio)
{
    QImage image(w.size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    w.render(&image);
    return image;
}

QImage maskOf(const CurvoWidget &w)
{
    return CurvoWidgetPrivateAccess::get(&w)->m_mask.image();
}

// Every aligned 2 x 2 block of device pixels is one logical pixel: how many of them are not
// of one colour, i.e. show detail finer than a logical pixel.
int finerThanLogical(const QImage &image)
{
    const QImage im = image.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y + 1 < im.height(); y += 2)
        for (int x = 0; x + 1 < im.width(); x += 2) {
            const QRgb c = im.pixel(x, y);
            n += im.pixel(x + 1, y) != c || im.pixel(x, y + 1) != c || im.pixel(x + 1, y + 1) != c;
        }
    return n;
}

// The recorded text: what was written where, in logical pixels, and where it landed in
// device pixels divided by the ratio.
struct TextPlace
{
    QString text;
    QPointF logical;
    QPointF device;
    bool operator==(const TextPlace &o) const
    {
        return text == o.text && logical == o.logical && device == o.device;
    }
};

QVector<TextPlace> textPlaces(const PaintRecorder &rec, qreal ratio)
{
    QVector<TextPlace> out;
    for (const RecordedOp &op : rec.ofKind(RecordedOp::Text))
        out.append({op.text, op.points.value(0), op.mapped.value(0) / ratio});
    return out;
}

// Where every other primitive (lines, rectangles, markers, the labels' boxes) landed on the
// device, divided by the ratio.
QVector<QPolygonF> geometry(const PaintRecorder &rec, qreal ratio)
{
    QVector<QPolygonF> out;
    for (const RecordedOp &op : rec.ops) {
        if (op.kind == RecordedOp::Text)
            continue;
        QPolygonF p = op.mapped;
        for (QPointF &pt : p)
            pt /= ratio;
        out.append(p);
    }
    return out;
}

// The ratio the screen gives widgets: 2 under QT_SCALE_FACTOR=2.
qreal screenRatio()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

qreal requestedScale()
{
    const QByteArray f = qgetenv("QT_SCALE_FACTOR");
    return f.isEmpty() ? 1.0 : f.toDouble();
}

} // namespace

class TestHighDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void logicalLayout_data();
    void logicalLayout();
    void recordedLabelsAgree_data();
    void recordedLabelsAgree();
    void crispLines();
    void textAtDeviceResolution();
    void refimage_data();
    void refimage();

    // Also run under QT_SCALE_FACTOR=2.
    void screenHasRequestedRatio();
    void grabAtScreenRatio();
    void toolTipsAtLogicalPositions_data();
    void toolTipsAtLogicalPositions();

private:
    static void scenes();
};

void TestHighDpi::initTestCase()
{
    TestSupport::installRaiseWarningFilter();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
}

void TestHighDpi::cleanup()
{
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TestHighDpi::scenes()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<SceneSetup>("setup");
    QTest::addColumn<bool>("withLabels"); // tick and point labels, markers that raise the mask
    QTest::newRow("labels") << QSize(360, 260) << SceneSetup(labels) << true;
    QTest::newRow("axes") << QSize(420, 340) << SceneSetup(axes) << true;
    QTest::newRow("lines only") << QSize(290, 140) << SceneSetup(linesOnly) << false;
}

void TestHighDpi::logicalLayout_data()
{
    scenes();
}

// The plot area and the mask, which holds where every marker, line and label went, are
// the same logical pixels at ratio 1 and ratio 2.
void TestHighDpi::logicalLayout()
{
    QFETCH(QSize, size);
    QFETCH(SceneSetup, setup);
    QFETCH(bool, withLabels);

    CurvoWidget w(nullptr);
    w.resize(size);
    setup(w);
    const QImage one = render(w, 1.0);
    const QRect area = w.pixRect();
    const QImage mask = maskOf(w);
    QVERIFY(!area.isEmpty());
    QCOMPARE(mask.size(), area.size());
    QImage empty(area.size(), QImage::Format_ARGB32);
    empty.fill(QColor(Qt::black).rgb());
    QCOMPARE(mask != empty, withLabels); // bars alone raise nothing

    const QImage two = render(w, 2.0);
    QCOMPARE(two.size(), one.size() * 2);
    QCOMPARE(two.devicePixelRatio(), 2.0);
    QCOMPARE(w.pixRect(), area);
    QCOMPARE(maskOf(w).size(), area.size());
    QVERIFY(maskOf(w) == mask);
}

void TestHighDpi::recordedLabelsAgree_data()
{
    scenes();
}

// Every text (tick labels, titles, point labels) is laid out at the same logical position
// at both ratios, and lands at twice that position on the device of ratio 2; so does every
// other primitive.
void TestHighDpi::recordedLabelsAgree()
{
    QFETCH(QSize, size);
    QFETCH(SceneSetup, setup);
    QFETCH(bool, withLabels);

    CurvoWidget w(nullptr);
    w.resize(size);
    setup(w);
    PaintRecorder one(size, 96, 1.0);
    w.render(&one);
    PaintRecorder two(size, 96, 2.0);
    w.render(&two);

    QCOMPARE(two.devicePixelRatioF(), 2.0);
    QCOMPARE(two.width(), 2 * size.width());
    QCOMPARE(textPlaces(one, 1.0).isEmpty(), !withLabels);
    QCOMPARE(textPlaces(two, 2.0), textPlaces(one, 1.0));
    QCOMPARE(geometry(two, 2.0), geometry(one, 1.0));
    QVERIFY(geometry(one, 1.0).size() > 20);
}

// Without text and antialiasing, what is drawn at ratio 2 is the ratio-1 picture with each
// logical pixel doubled: every line of one logical pixel is two device pixels wide, with
// nothing blurred beside it.
void TestHighDpi::crispLines()
{
    CurvoWidget w(nullptr);
    w.resize(290, 140);
    linesOnly(w);
    const QImage one = render(w, 1.0);
    QCOMPARE(w.pixRect(), QRect(0, 0, 250, 100));
    const QImage two = render(w, 2.0);
    const QImage doubled =
            one.scaled(one.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QCOMPARE(ImageCompare::compare(two, doubled).differing, 0);

    // The left axis: logical column leftPadding, device columns 2 * leftPadding and the next.
    const int x = 2 * w.leftPadding(), y = 2 * (w.topPadding() + 5);
    QCOMPARE(two.pixel(x - 1, y), qRgb(0, 0, 0));
    QCOMPARE(two.pixel(x, y), qRgb(255, 255, 255));
    QCOMPARE(two.pixel(x + 1, y), qRgb(255, 255, 255));
    QCOMPARE(two.pixel(x + 2, y), qRgb(0, 0, 0));
}

// Text is rasterised at the device's resolution, not doubled from the ratio-1 picture.
void TestHighDpi::textAtDeviceResolution()
{
    CurvoWidget w(nullptr);
    w.resize(220, 160);
    const QImage two = render(w, 2.0);
    QVERIFY2(finerThanLogical(two) > 100, qPrintable(QString::number(finerThanLogical(two))));

    // Tick labels only: hidden, nothing finer than a logical pixel is left.
    w.axis(CurvoWidget::LeftAxis)->setTickLabelsShown(false);
    w.axis(CurvoWidget::BottomAxis)->setTickLabelsShown(false);
    QCOMPARE(finerThanLogical(render(w, 2.0)), 0);
}

void TestHighDpi::refimage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<SceneSetup>("setup");
    QTest::newRow("labels") << QStringLiteral("hidpi-labels") << QSize(360, 260)
                            << SceneSetup(labels);
    QTest::newRow("axes") << QStringLiteral("hidpi-axes") << QSize(420, 340) << SceneSetup(axes);
}

// Ratio-2 pictures compared with their references (imagecompare.h; make refimages renders
// them anew).
void TestHighDpi::refimage()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(SceneSetup, setup);

    CurvoWidget w(nullptr);
    w.resize(size);
    setup(w);
    CURVO_VERIFY_REFERENCE(render(w, 2.0), QtCompat::referenceDir(), name);
}

// The run really has the ratio it was started for.
void TestHighDpi::screenHasRequestedRatio()
{
    QCOMPARE(screenRatio(), requestedScale());
}

// A shown widget paints at its screen's ratio: grab() gives the picture of render() into an
// image of that ratio, and the mask and plot area stay in logical pixels.
void TestHighDpi::grabAtScreenRatio()
{
    const qreal ratio = screenRatio();
    CurvoWidget w(nullptr);
    w.resize(360, 260);
    labels(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.devicePixelRatioF(), ratio);

    const QPixmap shot = w.grab();
    QCOMPARE(shot.devicePixelRatio(), ratio);
    QCOMPARE(shot.size(), w.size() * ratio);
    const QImage grabbed = shot.toImage();
    const QRect area = w.pixRect();
    const QImage mask = maskOf(w);
    QCOMPARE(area, QRect(0, 0, 300, 200));
    QCOMPARE(mask.size(), area.size());

    const QImage rendered = render(w, ratio);
    QCOMPARE(ImageCompare::compare(grabbed, rendered).differing, 0);
    render(w, 1.0);
    QVERIFY(maskOf(w) == mask);
}

void TestHighDpi::toolTipsAtLogicalPositions_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("label");

    // 160 x 110 pixels with default paddings: a plot area of 100 x 50 at (40, 20). The
    // point at data (0.5, 0.25) maps to (50, 37.5), rounded to (50, 38): widget (90, 58).
    QTest::newRow("on the point") << QPoint(90, 58) << QStringLiteral("A");
    QTest::newRow("distance 4") << QPoint(92, 60) << QStringLiteral("A");
    QTest::newRow("distance 5") << QPoint(93, 60) << QString();
    QTest::newRow("4 above") << QPoint(90, 54) << QStringLiteral("A");
    QTest::newRow("5 above") << QPoint(90, 53) << QString();
    // (0.9, 0.9) maps to (90, 5): widget (130, 25).
    QTest::newRow("second point") << QPoint(129, 22) << QStringLiteral("B");
}

// Tool-tip events carry logical positions; the reach is measured in logical pixels at any
// ratio.
void TestHighDpi::toolTipsAtLogicalPositions()
{
    QFETCH(QPoint, pos);
    QFETCH(QString, label);

    QWidget window;
    window.resize(220, 160);
    auto *plot = new CurvoWidget(&window);
    plot->setGeometry(0, 0, 160, 110);
    auto *o = new CurvoObject(Qt::red, CurvoObject::Points, 2.0, CurvoObject::Circle);
    o->addPoint(0.5, 0.25, QStringLiteral("A"));
    o->addPoint(0.9, 0.9, QStringLiteral("B"));
    plot->addPlotObject(o);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(plot->devicePixelRatioF(), screenRatio());
    QCOMPARE(plot->pixRect(), QRect(0, 0, 100, 50));

    QHelpEvent e(QEvent::ToolTip, pos, plot->mapToGlobal(pos));
    QVERIFY(QApplication::sendEvent(plot, &e));
    if (label.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), label);
    }
}

QTEST_MAIN(TestHighDpi)
#include "tst_highdpi.moc"
