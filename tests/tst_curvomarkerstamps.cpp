// Markers copied from stamps against markers drawn by the painter, pixel for pixel: at the
// same rounded centres the two must be identical on every device where stamps are used,
// every condition that rules stamps out must send the marker to the painter, and against
// the exact (unrounded) centres the pictures differ only within the documented bound.

#include "curvomarkerstamps_p.h"
#include "curvoobject.h"
#include "curvowidget.h"
#include "paintrecorder.h"

#ifdef CURVO_STAMPS_GALLERY
#include "gallery_render.h"
#include "gallery_window.h"
#include <QtWidgets/QComboBox>
#endif

#include <QtCore/QRandomGenerator>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtTest/QtTest>

#include <cmath>
#include <cstring>
#include <functional>

using PainterSetup = std::function<void(QPainter &)>;
Q_DECLARE_METATYPE(PainterSetup)

namespace {

// The full count in the optimised build, where it runs at the rasterizer's speed. The debug
// builds and the sanitizers slow our own code (stamp making, the blit, the comparison) many
// times over; they run every row of the tables on a hundredth of the markers, enough to reach
// every code path, and leave the proof of exactness at full count to the optimised build,
// which keeps the whole suite quick on a small machine.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
#define CURVO_STAMPS_SLOW_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CURVO_STAMPS_SLOW_BUILD 1
#endif
#endif
#ifdef CURVO_STAMPS_SLOW_BUILD
constexpr int RandomMarkers = 1000;
// Centres on a grid of 1/8 px there, so that each row makes a few dozen stamps and reuses
// them, instead of making one for nearly every marker (what dominates the row's time).
constexpr double CentreGrid = 8.0;
#else
constexpr int RandomMarkers = 100000;
constexpr double CentreGrid = 0.0; // any float position
#endif

// A random centre coordinate, on the build's grid where it has one.
float centreCoordinate(double v)
{
    return float(CentreGrid > 0.0 ? std::round(v * CentreGrid) / CentreGrid : v);
}

// The widget's arrangement: the painter moved to the plot area plus half a pixel, and
// clipped to the area.
const QSize DeviceSize(300, 220);
const QPointF Origin(20.5, 10.5);
const QRect PlotArea(0, 0, 260, 190);

enum Background { Blank, Busy };

// Left half as the format starts (transparent or black), right half random pixels that
// are valid premultiplied colours, some translucent.
QImage background(QImage::Format format, quint32 seed)
{
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return background(QImage::Format_ARGB32_Premultiplied, seed).convertToFormat(format);
    QImage img(DeviceSize, format);
    img.fill(0);
    QRandomGenerator rng(seed);
    for (int y = 0; y < img.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        if (format == QImage::Format_RGB32)
            for (int x = 0; x < img.width(); ++x)
                row[x] = 0xff000000u;
        for (int x = img.width() / 2; x < img.width(); ++x) {
            const quint32 r = rng.generate();
            const int a = format == QImage::Format_RGB32 ? 255 : int(r >> 24);
            row[x] = qRgba(int(r & 0xff) * a / 255, int((r >> 8) & 0xff) * a / 255,
                           int((r >> 16) & 0xff) * a / 255, a);
        }
    }
    return img;
}

void prepare(QPainter &p, const QPen &pen, const QBrush &brush, bool antialiased)
{
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    p.translate(Origin);
    p.setClipRect(PlotArea);
    p.setPen(pen);
    p.setBrush(brush);
}

// The first pixel where the two images differ inside r (device pixels), or (-1, -1).
QPoint firstDifference(const QImage &a, const QImage &b, QRect r)
{
    r &= a.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        if (std::memcmp(pa + r.left(), pb + r.left(), size_t(r.width()) * sizeof(QRgb)) == 0)
            continue;
        for (int x = r.left(); x <= r.right(); ++x)
            if (pa[x] != pb[x])
                return QPoint(x, y);
    }
    return QPoint(-1, -1);
}

// Positions reach this far beyond the plot area, where markers cross its edges.
constexpr int MarkerReach = 12;

QPointF randomPosition(QRandomGenerator &rng)
{
    // Single-precision values, as the widget's mapping gives.
    const float x = float(rng.bounded(PlotArea.width() + 2.0 * MarkerReach) - MarkerReach);
    const float y = float(rng.bounded(PlotArea.height() + 2.0 * MarkerReach) - MarkerReach);
    return QPointF(x, y);
}

QString describe(int style, double size, const QPen &pen, const QBrush &brush)
{
    return QStringLiteral("style %1 size %2 pen %3/%4/%5 brush %6/%7")
            .arg(style)
            .arg(size)
            .arg(int(pen.style()))
            .arg(pen.widthF())
            .arg(pen.color().name(QColor::HexArgb))
            .arg(int(brush.style()))
            .arg(brush.color().name(QColor::HexArgb));
}

constexpr int Shapes[] = {CurvoObject::Circle,   CurvoObject::Triangle, CurvoObject::Square,
                          CurvoObject::Pentagon, CurvoObject::Hexagon,  CurvoObject::Asterisk,
                          CurvoObject::Star};

} // namespace

class TestCurvoMarkerStamps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sameAsPainterAtRoundedCentres_data();
    void sameAsPainterAtRoundedCentres();
    void fallsBackToPainter_data();
    void fallsBackToPainter();
    void recordingDevicesGetExactPrimitives();
    void guardRejectsPositionDependentStamps();
    void galleryPlotsSameWithoutStamps_data();
    void galleryPlotsSameWithoutStamps();
    void widgetOnScreenUsesStamps();
    void unroundedDifferenceBounded_data();
    void unroundedDifferenceBounded();
    void cacheStaysWithinBound();
};

void TestCurvoMarkerStamps::init()
{
    CurvoMarkerStamps::clearCache();
    CurvoMarkerStamps::resetCounters();
    CurvoMarkerStamps::setStampsEnabled(true);
    CurvoMarkerStamps::setQtVersionForTests(nullptr);
    CurvoMarkerStamps::setSkipExactRadiiForTests(true);
    CurvoMarkerStamps::setWideBlendsForTests(true);
}

void TestCurvoMarkerStamps::cleanup()
{
    init();
}

void TestCurvoMarkerStamps::sameAsPainterAtRoundedCentres_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("size");
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QBrush>("brush");
    QTest::addColumn<bool>("antialiased");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("narrow"); // layered stamps blended four pixels at a time

    const QColor colour(30, 160, 240);
    const QPen translucentPen0(QColor(250, 90, 10, 40), 0.0);
    const struct
    {
        const char *name;
        QPen pen;
    } pens[] = {{"no pen", QPen(Qt::NoPen)},
                {"pen 0", QPen(QColor(Qt::yellow), 0.0)},
                {"pen 1",
                 QPen(QBrush(colour.lighter()), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)},
                {"translucent pen 1",
                 QPen(QColor(120, 20, 200, 140), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin)}};
    // Aliased, translucent pens are never stamped (fallsBackToPainter shows it): the outline
    // blends some pixels twice. Antialiased, every pen is stamped in layers.
    const struct
    {
        const char *name;
        QBrush brush;
    } brushes[] = {{"solid", QBrush(colour)},
                   {"translucent", QBrush(QColor(20, 200, 60, 90))},
                   {"no brush", QBrush(Qt::NoBrush)}};
    int row = 0;
    const auto add = [&](int style, double size, const char *penName, const QPen &pen,
                         const char *brushName, const QBrush &brush, bool aa,
                         bool narrow = false) {
        const int format = (row++ % 2) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
        QTest::addRow("style %d size %g %s %s%s%s%s", style, size, penName, brushName,
                      aa ? " antialiased" : "", format == QImage::Format_RGB32 ? " rgb32" : "",
                      narrow ? " narrow" : "")
                << style << size << pen << brush << aa << format << narrow;
    };
    for (int style : Shapes) {
        // Sizes 2 and 7 are whole, 2.7 is not.
        for (double size : {2.0, 2.7, 7.0}) {
            for (const auto &pen : pens) {
                for (const auto &brush : brushes) {
                    for (bool aa : {false, true}) {
                        if (pen.pen.style() == Qt::NoPen && brush.brush.style() == Qt::NoBrush)
                            continue; // draws nothing
                        if (!aa && pen.pen.color().alpha() < 255)
                            continue; // never stamped: fallsBackToPainter shows it
                        add(style, size, pen.name, pen.pen, brush.name, brush.brush, aa);
                    }
                }
            }
        }
    }
    // The painter flattens each quarter of a circle's outline in one of five ways, chosen by
    // the radius: one line (below about 0.9), two (to about 3.1), four (to about 10.8), six
    // in an uneven pattern (to about 13.9) and eight; these radii meet each of them.
    for (double size : {0.75, 3.0, 3.5, 12.0, 20.0}) {
        add(CurvoObject::Circle, size, pens[2].name, pens[2].pen, brushes[0].name, brushes[0].brush,
            true);
        add(CurvoObject::Circle, size, "translucent pen 0", translucentPen0, brushes[1].name,
            brushes[1].brush, true);
    }
    // Where the processor has AVX2, layered stamps blend two groups of four pixels in one
    // register; the four-pixel blends that other processors use, on every shape.
    for (int style : Shapes) {
        for (double size : {2.7, 7.0}) {
            add(style, size, pens[2].name, pens[2].pen, brushes[0].name, brushes[0].brush, true,
                true);
            add(style, size, pens[3].name, pens[3].pen, brushes[1].name, brushes[1].brush, true,
                true);
        }
    }
}

// Every marker is compared where it lands right after it is drawn, so that no later
// marker can cover a difference; the left half of the device starts blank, the right half
// busy.
void TestCurvoMarkerStamps::sameAsPainterAtRoundedCentres()
{
    QFETCH(int, style);
    QFETCH(double, size);
    QFETCH(QPen, pen);
    QFETCH(QBrush, brush);
    QFETCH(bool, antialiased);
    QFETCH(int, format);
    QFETCH(bool, narrow);
    CurvoMarkerStamps::setWideBlendsForTests(!narrow);

    const quint32 seed = quint32(qHash(QByteArray(QTest::currentDataTag())));
    QImage fast = background(QImage::Format(format), seed);
    QImage direct = fast.copy();
    QPainter pf(&fast), pd(&direct);
    prepare(pf, pen, brush, antialiased);
    prepare(pd, pen, brush, antialiased);
    CurvoMarkerStamps stamps(&pf, style, size, PlotArea);
    QVERIFY(stamps.usesStamps());

    // Markers are drawn in rounds of one for each cell of a grid wider than a marker, at
    // random positions inside their cells, and the pictures compared after each round:
    // no marker of a round touches another, so none can cover a difference.
    QRandomGenerator rng(seed);
    const int cell = 2 * (int(std::ceil(size)) + 3);
    const int columns = (PlotArea.width() + 2 * MarkerReach) / cell;
    const int rows = (PlotArea.height() + 2 * MarkerReach) / cell;
    int drawn = 0;
    while (drawn < RandomMarkers) {
        const int first = drawn;
        for (int j = 0; j < rows && drawn < RandomMarkers; ++j) {
            for (int i = 0; i < columns && drawn < RandomMarkers; ++i, ++drawn) {
                const QPointF c(
                        centreCoordinate(i * cell - MarkerReach + 2 + rng.bounded(cell - 4.0)),
                        centreCoordinate(j * cell - MarkerReach + 2 + rng.bounded(cell - 4.0)));
                stamps.draw(c);
                CurvoMarkerStamps::drawDirect(&pd, style, CurvoMarkerStamps::roundedCentre(c), size,
                                              true);
            }
        }
        const QPoint diff = firstDifference(fast, direct, fast.rect());
        if (diff.x() >= 0) {
            QFAIL(qPrintable(
                    QStringLiteral("markers %1 to %2, %3: pixel (%4, %5) is %6, the painter's %7")
                            .arg(first)
                            .arg(drawn - 1)
                            .arg(describe(style, size, pen, brush))
                            .arg(diff.x())
                            .arg(diff.y())
                            .arg(fast.pixel(diff), 8, 16)
                            .arg(direct.pixel(diff), 8, 16)));
        }
    }
    const CurvoMarkerStamps::Counters n = CurvoMarkerStamps::counters();
    QCOMPARE(n.stamped + n.direct, qint64(RandomMarkers));
    // Markers inside the area and a stamp's reach away from its edges (seven in ten for the
    // small sizes; the rest cross or come near an edge) must come from stamps, but for
    // those drawn once large stamps filled the cache.
    const int reach = int(std::ceil(size)) + 4;
    const double inside = double(PlotArea.width() - 2 * reach)
            / (PlotArea.width() + 2 * MarkerReach) * double(PlotArea.height() - 2 * reach)
            / (PlotArea.height() + 2 * MarkerReach);
    QVERIFY2(n.stamped + n.overfull > qint64(RandomMarkers * 0.9 * inside),
             qPrintable(QStringLiteral("%1 stamped, %2 drawn (%3 of them with the cache full), "
                                       "%4 sub-positions rejected")
                                .arg(n.stamped)
                                .arg(n.direct)
                                .arg(n.overfull)
                                .arg(n.rejected)));
    QVERIFY(n.overfull == 0
            || CurvoMarkerStamps::cacheBytes() > CurvoMarkerStamps::MaxCacheBytes / 2);
    QVERIFY(n.created <= 64 * 64);
}

void TestCurvoMarkerStamps::fallsBackToPainter_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<PainterSetup>("setup");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("size");

    const PainterSetup none = [](QPainter &) {};
    const int pm = QImage::Format_ARGB32_Premultiplied;
    const int circle = CurvoObject::Circle;
    QTest::newRow("ARGB32 image") << int(QImage::Format_ARGB32) << none << circle << 4.0;
    QTest::newRow("RGB16 image") << int(QImage::Format_RGB16) << none << circle << 4.0;
    QTest::newRow("scaled") << pm << PainterSetup([](QPainter &p) { p.scale(2.0, 2.0); }) << circle
                            << 4.0;
    QTest::newRow("rotated") << pm << PainterSetup([](QPainter &p) { p.rotate(0.5); }) << circle
                             << 4.0;
    QTest::newRow("moved by 1/128 px")
            << pm << PainterSetup([](QPainter &p) { p.translate(1.0 / 128, 0.0); }) << circle
            << 4.0;
    QTest::newRow("clipped to less than the area")
            << pm << PainterSetup([](QPainter &p) { p.setClipRect(QRect(0, 0, 100, 100)); })
            << circle << 4.0;
    QTest::newRow("clipped to a path") << pm << PainterSetup([](QPainter &p) {
        QPainterPath path;
        path.addEllipse(QRectF(PlotArea));
        p.setClipPath(path);
    }) << circle << 4.0;
    QTest::newRow("wide pen") << pm
                              << PainterSetup([](QPainter &p) { p.setPen(QPen(Qt::red, 1.5)); })
                              << circle << 4.0;
    QTest::newRow("dashed pen") << pm << PainterSetup([](QPainter &p) {
        p.setPen(QPen(Qt::red, 1.0, Qt::DashLine));
    }) << circle << 4.0;
    QTest::newRow("gradient pen") << pm << PainterSetup([](QPainter &p) {
        QLinearGradient g(0, 0, 100, 0);
        g.setColorAt(0, Qt::red);
        g.setColorAt(1, Qt::blue);
        p.setPen(QPen(QBrush(g), 1.0));
    }) << circle << 4.0;
    QTest::newRow("pattern brush") << pm << PainterSetup([](QPainter &p) {
        p.setBrush(QBrush(Qt::red, Qt::Dense4Pattern));
    }) << circle << 4.0;
    QTest::newRow("composition plus") << pm << PainterSetup([](QPainter &p) {
        p.setCompositionMode(QPainter::CompositionMode_Plus);
    }) << circle << 4.0;
    QTest::newRow("opacity") << pm << PainterSetup([](QPainter &p) { p.setOpacity(0.5); }) << circle
                             << 4.0;
    QTest::newRow("antialiased with a pen of width 0.5") << pm << PainterSetup([](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::red, 0.5));
    }) << circle << 4.0;
    QTest::newRow("unproven Qt version") << pm << PainterSetup([](QPainter &) {
        CurvoMarkerStamps::setQtVersionForTests("6.5.3");
    }) << circle << 4.0;
    QTest::newRow("stamps off") << pm << PainterSetup([](QPainter &) {
        CurvoMarkerStamps::setStampsEnabled(false);
    }) << circle << 4.0;
    QTest::newRow("translucent pen")
            << pm << PainterSetup([](QPainter &p) { p.setPen(QColor(0, 0, 255, 254)); }) << circle
            << 4.0;
    QTest::newRow("circle of radius 1") << pm << none << circle << 1.0;
    QTest::newRow("large marker") << pm << none << circle << 30.0;
    QTest::newRow("negative size") << pm << none << int(CurvoObject::Square) << -3.0;
    QTest::newRow("style without a shape") << pm << none << 42 << 4.0;
}

// Each condition on its own sends every marker to the painter, at the rounded centres.
void TestCurvoMarkerStamps::fallsBackToPainter()
{
    QFETCH(int, format);
    QFETCH(PainterSetup, setup);
    QFETCH(int, style);
    QFETCH(double, size);

    QImage fast = background(QImage::Format(format), 7);
    QImage direct = fast.copy();
    QPainter pf(&fast), pd(&direct);
    const QPen pen(QColor(250, 250, 40), 1.0);
    const QBrush brush(QColor(200, 40, 60));
    prepare(pf, pen, brush, false);
    prepare(pd, pen, brush, false);
    setup(pf);
    setup(pd);
    CurvoMarkerStamps stamps(&pf, style, size, PlotArea);
    QVERIFY(stamps.roundsCentres());
    QVERIFY(!stamps.usesStamps());
    QRandomGenerator rng(11);
    constexpr int Markers = 500;
    for (int i = 0; i < Markers; ++i) {
        const QPointF c = randomPosition(rng);
        stamps.draw(c);
        CurvoMarkerStamps::drawDirect(&pd, style, CurvoMarkerStamps::roundedCentre(c), size, true);
    }
    pf.end();
    pd.end();
    const CurvoMarkerStamps::Counters n = CurvoMarkerStamps::counters();
    QCOMPARE(n.stamped, qint64(0));
    QCOMPARE(n.direct, qint64(Markers));
    QCOMPARE(n.created, qint64(0));
    QCOMPARE(fast, direct);
}

// Devices that record or export primitives get them as given, at the exact centres,
// while a raster image beside them rounds.
void TestCurvoMarkerStamps::recordingDevicesGetExactPrimitives()
{
    const QPointF c(40.3000001, 20.71);
    PaintRecorder rec(DeviceSize);
    {
        QPainter p(&rec);
        prepare(p, QPen(Qt::red, 1.0), QBrush(Qt::blue), false);
        CurvoMarkerStamps stamps(&p, CurvoObject::Circle, 2.7, PlotArea);
        QVERIFY(!stamps.roundsCentres());
        stamps.draw(c);
        CurvoMarkerStamps triangles(&p, CurvoObject::Triangle, 2.7, PlotArea);
        triangles.draw(c);
    }
    QCOMPARE(rec.ops.size(), 2);
    QCOMPARE(rec.ops.at(0).rect, QRectF(c.x() - 2.7, c.y() - 2.7, 5.4, 5.4));
    QCOMPARE(rec.ops.at(1).points.value(1), QPointF(c.x(), c.y() - 2.7));

    QPicture picture;
    {
        QPainter p(&picture);
        CurvoMarkerStamps stamps(&p, CurvoObject::Circle, 2.7, PlotArea);
        QVERIFY(!stamps.roundsCentres());
    }
    QImage image(DeviceSize, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    CurvoMarkerStamps stamps(&p, CurvoObject::Circle, 2.7, PlotArea);
    QVERIFY(stamps.roundsCentres());
    QCOMPARE(CurvoMarkerStamps::roundedCentre(c), QPointF(40.296875, 20.703125));
    QCOMPARE(CurvoMarkerStamps::roundedCentre(QPointF(-1.0 / 128, 1.0 / 128)),
             QPointF(0.0, 1.0 / 64));
}

// A circle of radius 1 meets Qt's flattening threshold exactly, so its outline depends on
// where it is. Those circles are never stamped; let through, the guard must find the
// sub-positions whose stamp would not match everywhere and leave them to the painter.
void TestCurvoMarkerStamps::guardRejectsPositionDependentStamps()
{
    CurvoMarkerStamps::setSkipExactRadiiForTests(false);
    QImage img = background(QImage::Format_ARGB32_Premultiplied, 3);
    QPainter p(&img);
    prepare(p, QPen(Qt::NoPen), QBrush(Qt::red), true);
    CurvoMarkerStamps stamps(&p, CurvoObject::Circle, 1.0, PlotArea);
    for (int fy = 0; fy < 64; ++fy)
        for (int fx = 0; fx < 64; ++fx)
            stamps.draw(QPointF(100 + fx / 64.0, 80 + fy / 64.0));
    const CurvoMarkerStamps::Counters n = CurvoMarkerStamps::counters();
    QCOMPARE(n.created + n.rejected, qint64(64 * 64));
    QVERIFY2(n.rejected > 0, "no sub-position of the radius-1 circle was found to move");
    QCOMPARE(n.direct, n.rejected);
}

void TestCurvoMarkerStamps::galleryPlotsSameWithoutStamps_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("antialiased");
#ifdef CURVO_STAMPS_GALLERY
    for (int i = 0; i < GalleryRender::PlotCount; ++i)
        for (bool aa : {false, true})
            QTest::addRow("%s%s", qPrintable(GalleryRender::plotName(i)), aa ? " antialiased" : "")
                    << i << aa;
#else
    QTest::newRow("not built") << 0 << false;
#endif
}

// The gallery's plots, rendered into premultiplied images as a backing store holds them.
void TestCurvoMarkerStamps::galleryPlotsSameWithoutStamps()
{
#ifdef CURVO_STAMPS_GALLERY
    QFETCH(int, index);
    QFETCH(bool, antialiased);
    TestPlot window;
    window.findChild<QComboBox *>()->setCurrentIndex(index);
    window.slotSelectPlot(index);
    CurvoWidget *plot = window.findChild<CurvoWidget *>();
    plot->setFixedSize(400, 400);
    plot->setAntialiasing(antialiased);
    const auto render = [plot]() {
        QImage img(plot->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        plot->render(&img);
        return img;
    };
    const QImage withStamps = render();
    const qint64 stamped = CurvoMarkerStamps::counters().stamped;
    CurvoMarkerStamps::setStampsEnabled(false);
    const QImage without = render();
    QCOMPARE(CurvoMarkerStamps::counters().stamped, stamped);
    QCOMPARE(withStamps, without);
    bool markers = false;
    for (CurvoObject *o : plot->plotObjects())
        markers |= (o->plotTypes() & CurvoObject::Points) && o->pointStyle() != CurvoObject::Letter
                && !o->points().isEmpty();
    if (markers && !antialiased)
        QVERIFY(stamped > 0);
#else
    QSKIP("the gallery is not built");
#endif
}

// A shown widget paints onto its backing store, through the stamps.
void TestCurvoMarkerStamps::widgetOnScreenUsesStamps()
{
    CurvoWidget w(nullptr);
    w.resize(300, 300);
    w.setLimits(0.0, 1.0, 0.0, 1.0);
    auto *o = new CurvoObject(Qt::red, CurvoObject::Points, 3.0, CurvoObject::Square);
    QRandomGenerator rng(5);
    for (int i = 0; i < 200; ++i)
        o->addPoint(rng.generateDouble(), rng.generateDouble());
    w.addPlotObject(o);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(CurvoMarkerStamps::counters().stamped > 0);
}

void TestCurvoMarkerStamps::unroundedDifferenceBounded_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("antialiased");
    for (int style : Shapes)
        for (bool aa : {false, true})
            QTest::addRow("style %d%s", style, aa ? " antialiased" : "") << style << aa;
}

// Rounding moves a centre by at most 1/128 px and an offset by 2^-17 px. Aliased, that
// flips the pixels whose centres an edge passes that closely: one marker in four at most
// changes any, only on its outline and no more than its perimeter. Antialiased without a
// pen, the coverage of edge pixels changes by at most 10 levels of 255.
void TestCurvoMarkerStamps::unroundedDifferenceBounded()
{
    QFETCH(int, style);
    QFETCH(bool, antialiased);
    const double size = 4.35;
    const QPen pen = antialiased ? QPen(Qt::NoPen) : QPen(QColor(Qt::yellow), 1.0);
    const QBrush brush(QColor(30, 160, 240));
    QRandomGenerator rng(quint32(style) * 2 + antialiased);
    int changedMarkers = 0, maxPixels = 0, maxLevels = 0;
    constexpr int Markers = 2000;
    constexpr int Side = 32;
    const auto onEdge = [](const QImage &img, int x, int y) {
        const QRgb v = img.pixel(x, y);
        return img.pixel(x - 1, y) != v || img.pixel(x + 1, y) != v || img.pixel(x, y - 1) != v
                || img.pixel(x, y + 1) != v;
    };
    for (int i = 0; i < Markers; ++i) {
        QImage fast(Side, Side, QImage::Format_ARGB32_Premultiplied);
        fast.fill(0);
        QImage exact = fast.copy();
        const QPointF c(float(10 + rng.generateDouble()), float(10 + rng.generateDouble()));
        {
            QPainter pf(&fast), pe(&exact);
            for (QPainter *p : {&pf, &pe}) {
                p->setRenderHint(QPainter::Antialiasing, antialiased);
                p->translate(5.5, 5.5);
                p->setPen(pen);
                p->setBrush(brush);
            }
            CurvoMarkerStamps stamps(&pf, style, size, QRect(0, 0, 20, 20));
            stamps.draw(c);
            CurvoMarkerStamps::drawDirect(&pe, style, c, size, false);
        }
        int pixels = 0;
        for (int y = 1; y < Side - 1; ++y) {
            for (int x = 1; x < Side - 1; ++x) {
                const QRgb a = fast.pixel(x, y), b = exact.pixel(x, y);
                if (a == b)
                    continue;
                ++pixels;
                maxLevels = qMax(maxLevels, qAbs(qAlpha(a) - qAlpha(b)));
                QVERIFY2(onEdge(fast, x, y) || onEdge(exact, x, y),
                         qPrintable(QStringLiteral("pixel (%1, %2) inside the marker at (%3, %4)")
                                            .arg(x)
                                            .arg(y)
                                            .arg(c.x())
                                            .arg(c.y())));
            }
        }
        changedMarkers += pixels > 0;
        maxPixels = qMax(maxPixels, pixels);
    }
    QVERIFY(CurvoMarkerStamps::counters().stamped == Markers);
    const QString figures = QStringLiteral("%1 of %2 markers changed, at most %3 pixels, %4 levels")
                                    .arg(changedMarkers)
                                    .arg(Markers)
                                    .arg(maxPixels)
                                    .arg(maxLevels);
    if (antialiased) {
        QVERIFY2(maxLevels <= 10, qPrintable(figures));
    } else {
        QVERIFY2(changedMarkers <= Markers / 4, qPrintable(figures));
        QVERIFY2(maxPixels <= 2 * int(std::ceil(2 * size)) + 4, qPrintable(figures));
    }
}

// Styles enough to pass the bound: the oldest are dropped, what remains fits, and what
// is drawn stays exact.
void TestCurvoMarkerStamps::cacheStaysWithinBound()
{
    QImage fast = background(QImage::Format_ARGB32_Premultiplied, 9);
    QImage direct = fast.copy();
    QRandomGenerator rng(13);
    qint64 peak = 0;
    for (int round = 0; round < 6; ++round) {
        const double size = 20.0 + round; // stamps of some kB: 4096 of them pass the bound
        QPainter pf(&fast), pd(&direct);
        prepare(pf, QPen(Qt::NoPen), QBrush(QColor(200, 40, 60, 200)), true);
        prepare(pd, QPen(Qt::NoPen), QBrush(QColor(200, 40, 60, 200)), true);
        CurvoMarkerStamps stamps(&pf, CurvoObject::Circle, size, PlotArea);
        for (int fy = 0; fy < 64; fy += 2) {
            for (int fx = 0; fx < 64; ++fx) {
                const QPointF c(100 + rng.bounded(60) + fx / 64.0,
                                80 + rng.bounded(30) + fy / 64.0);
                stamps.draw(c);
                CurvoMarkerStamps::drawDirect(&pd, CurvoObject::Circle, c, size, true);
                peak = qMax(peak, CurvoMarkerStamps::cacheBytes());
            }
        }
    }
    QCOMPARE(fast, direct);
    const CurvoMarkerStamps::Counters n = CurvoMarkerStamps::counters();
    QVERIFY(peak <= CurvoMarkerStamps::MaxCacheBytes);
    QVERIFY(peak > CurvoMarkerStamps::MaxCacheBytes / 2);
    QVERIFY(n.evicted > 0);
    QVERIFY(n.stamped > 0);
}

QTEST_MAIN(TestCurvoMarkerStamps)
#include "tst_curvomarkerstamps.moc"
