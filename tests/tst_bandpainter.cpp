// Passes painted in bands at once against the same passes painted by one painter, bit for
// bit: markers of every shape and style, connecting lines, bars and the gallery's plots,
// with the band count forced so that the result does not depend on the machine's cores;
// and every condition that rules bands out leaves the pass to the one painter.

#include "curvobandpainter_p.h"
#include "curvomarkerstamps_p.h"
#include "curvoobject.h"
#include "curvowidget.h"
#include "paintrecorder.h"

#ifdef CURVO_BANDS_GALLERY
#include "gallery_render.h"
#include "gallery_window.h"
#include <QtWidgets/QComboBox>
#endif

#include <QtCore/QMutex>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtTest/QtTest>

#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <functional>
#include <vector>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

using PainterSetup = std::function<void(QPainter &)>;
Q_DECLARE_METATYPE(PainterSetup)

namespace {

// The widget's arrangement: the painter moved to the plot area plus half a pixel, and
// clipped to the area.
const QSize DeviceSize(240, 170);
const QPointF Origin(20.5, 10.5);
const QRect PlotArea(0, 0, 200, 145);
// A band of one row each on this image: as many bands as rows.
const QSize SmallSize(60, 40);

// The full sizes in the optimised build. The debug builds and the sanitizers slow our own
// code (the stamps, the bands' lists, the comparison) many times over; they paint every row
// of the tables with a fifth of the markers and a third of the line points, enough to cross
// every band's edges and to overlap, and leave the proof at full size to the optimised build,
// which keeps the whole suite quick on a small machine. There the markers of the tables sit
// on a grid of 1/8 px, so that a row makes a few dozen stamps and reuses them, instead of
// making one for nearly every marker (what dominates the row's time).
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
#define CURVO_BANDS_SLOW_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CURVO_BANDS_SLOW_BUILD 1
#endif
#endif
#ifdef CURVO_BANDS_SLOW_BUILD
constexpr int Markers = 500;
constexpr double CentreGrid = 8.0;
constexpr int LinePoints = 1000;
// Enough for the plan to be looked up in two chunks wherever there are two threads.
constexpr int ManyMarkers = int(2 * CurvoMarkerStamps::MinMarkersPerChunk) + 4000;
#else
constexpr int Markers = 2500;
constexpr double CentreGrid = 0.0; // any float position
constexpr int LinePoints = 3000;
constexpr int ManyMarkers = 150000;
#endif

// A random centre coordinate of the tables' markers, on the build's grid where it has one.
float centreCoordinate(double v)
{
    return float(CentreGrid > 0.0 ? std::round(v * CentreGrid) / CentreGrid : v);
}

// Left half blank (transparent or black), right half random valid premultiplied colours,
// some translucent.
QImage background(const QSize &size, QImage::Format format, quint32 seed)
{
    QImage img(size, format);
    img.fill(0);
    QRandomGenerator rng(seed);
    for (int y = 0; y < img.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (x < img.width() / 2) {
                row[x] = format == QImage::Format_RGB32 ? 0xff000000u : 0u;
                continue;
            }
            const quint32 r = rng.generate();
            const int a = format == QImage::Format_RGB32 ? 255 : int(r >> 24);
            row[x] = qRgba(int(r & 0xff) * a / 255, int((r >> 8) & 0xff) * a / 255,
                           int((r >> 16) & 0xff) * a / 255, a);
        }
    }
    return img;
}

QString firstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return QStringLiteral("images of different sizes or formats");
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        if (std::memcmp(pa, pb, size_t(a.width()) * sizeof(QRgb)) == 0)
            continue;
        for (int x = 0; x < a.width(); ++x)
            if (pa[x] != pb[x])
                return QStringLiteral("pixel (%1, %2) is %3 in bands, %4 serially")
                        .arg(x)
                        .arg(y)
                        .arg(pa[x], 8, 16, QLatin1Char('0'))
                        .arg(pb[x], 8, 16, QLatin1Char('0'));
    }
    return QString();
}

// The band counts each picture is painted with: a few, and one row per band (on the small
// image: the count is capped at its rows).
const int BandCounts[] = {2, 3, 7, 100000};

constexpr int Shapes[] = {CurvoObject::Circle,   CurvoObject::Triangle, CurvoObject::Square,
                          CurvoObject::Pentagon, CurvoObject::Hexagon,  CurvoObject::Asterisk,
                          CurvoObject::Star};

// Markers drawn with drawMany() into an image of the given size: random centres, some
// beyond the plot area, many overlapping.
QImage paintMarkers(const QSize &size, QImage::Format format, int style, double markerSize,
                    const QPen &pen, const QBrush &brush, bool antialiased, quint32 seed)
{
    QImage img = background(size, format, seed);
    const QRect area = QRect(QPoint(0, 0), size - QSize(40, 25));
    QRandomGenerator rng(seed);
    std::vector<QPointF> centres;
    for (int i = 0; i < Markers; ++i)
        centres.emplace_back(centreCoordinate(rng.bounded(area.width() + 24.0) - 12.0),
                             centreCoordinate(rng.bounded(area.height() + 24.0) - 12.0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    p.translate(Origin);
    p.setClipRect(area);
    p.setPen(pen);
    p.setBrush(brush);
    CurvoMarkerStamps stamps(&p, style, markerSize, area);
    stamps.drawMany(centres.data(), qsizetype(centres.size()));
    return img;
}

// A widget of random data rendered into a premultiplied image, as a backing store holds it.
QImage renderPlot(CurvoWidget &w)
{
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    w.render(&img);
    return img;
}

CurvoObject *randomObject(CurvoObject::PlotType type, int points, quint32 seed)
{
    auto *o = new CurvoObject(QColor(200, 40, 30), type, 3.0, CurvoObject::Circle);
    QRandomGenerator rng(seed);
    QVector<QPointF> positions;
    for (int i = 0; i < points; ++i)
        positions.append(
                QPointF(type == CurvoObject::Bars ? i * 1.0 / points : rng.generateDouble(),
                        rng.generateDouble() * 1.2 - 0.1));
    o->addPoints(positions);
    return o;
}

struct Plot
{
    explicit Plot(const QSize &size, bool antialiased)
    {
        w.resize(size);
        w.setLimits(0.0, 1.0, 0.0, 1.0);
        w.setAntialiasing(antialiased);
    }
    CurvoWidget w{nullptr};
};

} // namespace

class TestBandPainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void markersSameInBands_data();
    void markersSameInBands();
    void manyMarkersSameInBands_data();
    void manyMarkersSameInBands();
    void linesSameInBands_data();
    void linesSameInBands();
    void freshDashedPenInBands();
    void barsSameInBands_data();
    void barsSameInBands();
    void galleryPlotsSameInBands_data();
    void galleryPlotsSameInBands();
    void fallsBackToSerial_data();
    void fallsBackToSerial();
    void recordingDevicesGetThePrimitives();
    void bandsShareTheRows();
    void balancedBandsShareTheWork_data();
    void balancedBandsShareTheWork();
    void widgetOnScreenPaintsInBands();
    void systemClipOfSeveralRectanglesIsSerial();
    void threadsFromTheEnvironment_data();
    void threadsFromTheEnvironment();
    void oneAllowedCorePaintsSerially();
};

// The tests force their band counts; a cap from the environment they run in would change them.
void TestBandPainter::initTestCase()
{
    qunsetenv("CURVO_PAINT_THREADS");
}

void TestBandPainter::cleanup()
{
    CurvoBandPainter::setBandCountForTests(0);
    CurvoBandPainter::setHelpersForTests(-1);
    CurvoBandPainter::resetBandedPasses();
    qunsetenv("CURVO_PAINT_THREADS");
    CurvoMarkerStamps::clearCache();
}

void TestBandPainter::markersSameInBands_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("size");
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QBrush>("brush");
    QTest::addColumn<bool>("antialiased");
    QTest::addColumn<int>("format");

    const QColor colour(30, 160, 240);
    const struct
    {
        const char *name;
        QPen pen;
    } pens[] = {
            {"no pen", QPen(Qt::NoPen)},
            {"pen 0", QPen(QColor(Qt::yellow), 0.0)},
            {"pen 1",
             QPen(QBrush(colour.lighter()), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)},
            {"translucent pen", QPen(QColor(250, 20, 90, 120), 1.0)},
            {"pen 2",
             QPen(QBrush(QColor(90, 20, 20)), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)}};
    const struct
    {
        const char *name;
        QBrush brush;
    } brushes[] = {{"solid", QBrush(colour)},
                   {"translucent", QBrush(QColor(20, 200, 60, 90))},
                   {"no brush", QBrush(Qt::NoBrush)}};
    int row = 0;
    for (int style : Shapes) {
        for (double size : {0.7, 2.0, 2.7, 7.0}) {
            for (const auto &pen : pens) {
                for (const auto &brush : brushes) {
                    if (pen.pen.style() == Qt::NoPen && brush.brush.style() == Qt::NoBrush)
                        continue; // draws nothing
                    for (bool aa : {false, true}) {
                        const int format = (row++ % 2) ? QImage::Format_RGB32
                                                       : QImage::Format_ARGB32_Premultiplied;
                        QTest::addRow("style %d size %g %s %s%s%s", style, size, pen.name,
                                      brush.name, aa ? " antialiased" : "",
                                      format == QImage::Format_RGB32 ? " rgb32" : "")
                                << style << size << pen.pen << brush.brush << aa << format;
                    }
                }
            }
        }
    }
}

// drawMany() in bands against the same markers drawn one by one with draw() by the one
// painter. Antialiased squares and asterisks with wide pens are not exact in bands: their
// passes must stay serial.
void TestBandPainter::markersSameInBands()
{
    QFETCH(int, style);
    QFETCH(double, size);
    QFETCH(QPen, pen);
    QFETCH(QBrush, brush);
    QFETCH(bool, antialiased);
    QFETCH(int, format);
    const quint32 seed = quint32(qHash(QByteArray(QTest::currentDataTag())));
    const bool serialKind = (style == CurvoObject::Square && antialiased)
            || (style == CurvoObject::Asterisk && pen.style() != Qt::NoPen && pen.widthF() > 1.0);

    // The reference: one painter, draw() for each marker.
    QImage serial = background(DeviceSize, QImage::Format(format), seed);
    QImage small = background(SmallSize, QImage::Format(format), seed);
    for (QImage *img : {&serial, &small}) {
        const QRect area = QRect(QPoint(0, 0), img->size() - QSize(40, 25));
        QRandomGenerator rng(seed);
        QPainter p(img);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        p.translate(Origin);
        p.setClipRect(area);
        p.setPen(pen);
        p.setBrush(brush);
        CurvoMarkerStamps stamps(&p, style, size, area);
        for (int i = 0; i < Markers; ++i)
            stamps.draw(QPointF(centreCoordinate(rng.bounded(area.width() + 24.0) - 12.0),
                                centreCoordinate(rng.bounded(area.height() + 24.0) - 12.0)));
    }
    for (int bands : BandCounts) {
        CurvoBandPainter::setBandCountForTests(bands);
        CurvoBandPainter::resetBandedPasses();
        const bool oneRow = bands > DeviceSize.height();
        const QImage banded = paintMarkers(oneRow ? SmallSize : DeviceSize, QImage::Format(format),
                                           style, size, pen, brush, antialiased, seed);
        QCOMPARE(CurvoBandPainter::bandedPasses(), serialKind ? 0 : 1);
        const QString diff = firstDifference(banded, oneRow ? small : serial);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("%1 bands: %2").arg(bands).arg(diff)));
    }
}

void TestBandPainter::manyMarkersSameInBands_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("size");
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QBrush>("brush");
    QTest::addColumn<bool>("antialiased");
    QTest::addColumn<bool>("cold"); // the cache emptied first: the pass makes its stamps
    QTest::addColumn<bool>("crowded"); // in a strip of a few rows: bands of a row or two there

    const QBrush solid(QColor(30, 160, 240));
    const QPen pen(QColor(Qt::yellow), 1.0);
    QTest::addRow("circle 3 aliased") << int(CurvoObject::Circle) << 3.0 << pen << solid << false
                                      << false << false;
    QTest::addRow("circle 3 aliased cold")
            << int(CurvoObject::Circle) << 3.0 << pen << solid << false << true << false;
    QTest::addRow("circle 3 antialiased cold")
            << int(CurvoObject::Circle) << 3.0 << pen << solid << true << true << false;
    QTest::addRow("circle 3 translucent antialiased")
            << int(CurvoObject::Circle) << 3.0 << QPen(QColor(250, 20, 90, 120), 0.0)
            << QBrush(QColor(20, 200, 60, 90)) << true << false << false;
    QTest::addRow("star 2.7 antialiased no pen cold")
            << int(CurvoObject::Star) << 2.7 << QPen(Qt::NoPen) << solid << true << true << false;
    QTest::addRow("asterisk 7 antialiased") << int(CurvoObject::Asterisk) << 7.0 << pen
                                            << QBrush(Qt::NoBrush) << true << false << false;
    QTest::addRow("circle 3 antialiased crowded")
            << int(CurvoObject::Circle) << 3.0 << pen << solid << true << false << true;
    QTest::addRow("pentagon 7 aliased crowded")
            << int(CurvoObject::Pentagon) << 7.0 << pen << solid << false << false << true;
}

// Passes large enough that the plan is looked up in chunks on several threads and every
// band reads its own lists of markers, against draw() of each marker by the one painter.
void TestBandPainter::manyMarkersSameInBands()
{
    QFETCH(int, style);
    QFETCH(double, size);
    QFETCH(QPen, pen);
    QFETCH(QBrush, brush);
    QFETCH(bool, antialiased);
    QFETCH(bool, cold);
    QFETCH(bool, crowded);
    constexpr int Many = ManyMarkers;
    const quint32 seed = quint32(qHash(QByteArray(QTest::currentDataTag())));
    const QRect area = QRect(QPoint(0, 0), DeviceSize - QSize(40, 25));
    QRandomGenerator rng(seed);
    std::vector<QPointF> centres;
    // Crowded: all but a few in a strip of 6 rows, so that the bands share out those rows
    // and every marker there crosses several band edges.
    for (int i = 0; i < Many; ++i)
        centres.emplace_back(rng.bounded(area.width() + 24.0) - 12.0,
                             crowded && i % 50 != 0 ? 60.0 + rng.bounded(6.0)
                                                    : rng.bounded(area.height() + 24.0) - 12.0);
    const auto paint = [&](bool one) {
        QImage img = background(DeviceSize, QImage::Format_ARGB32_Premultiplied, seed);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        p.translate(Origin);
        p.setClipRect(area);
        p.setPen(pen);
        p.setBrush(brush);
        CurvoMarkerStamps stamps(&p, style, size, area);
        if (one) {
            for (const QPointF &c : centres)
                stamps.draw(c);
        } else {
            stamps.drawMany(centres.data(), qsizetype(centres.size()));
        }
        return img;
    };
    const QImage serial = paint(true);
    for (int bands : {0, 7}) {
        if (cold)
            CurvoMarkerStamps::clearCache();
        CurvoBandPainter::setBandCountForTests(bands);
        CurvoBandPainter::resetBandedPasses();
        const QImage banded = paint(false);
        if (bands > 0 || QThread::idealThreadCount() > 1)
            QCOMPARE(CurvoBandPainter::bandedPasses(), 1);
        const QString diff = firstDifference(banded, serial);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("%1 bands: %2").arg(bands).arg(diff)));
    }
}

void TestBandPainter::linesSameInBands_data()
{
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<bool>("antialiased");
    QTest::addColumn<bool>("banded");
    QTest::addColumn<bool>("alone"); // no helper: the caller paints the bands together
    const QColor c(40, 90, 200);
    const QColor t(200, 30, 30, 140);
    const struct
    {
        const char *name;
        QPen pen;
        bool banded;
    } pens[] = {
            {"pen 0", QPen(c, 0.0), true},
            {"pen 1 square caps", QPen(QBrush(c), 1.0, Qt::SolidLine, Qt::SquareCap), true},
            {"pen 1 flat caps", QPen(QBrush(c), 1.0, Qt::SolidLine, Qt::FlatCap), true},
            {"pen 1 round caps", QPen(QBrush(c), 1.0, Qt::SolidLine, Qt::RoundCap), true},
            {"translucent pen 1", QPen(t, 1.0), true},
            {"translucent dashes", QPen(QBrush(t), 1.0, Qt::DashLine, Qt::FlatCap), true},
            {"dots pen 0", QPen(QBrush(c), 0.0, Qt::DotLine, Qt::RoundCap), true},
            // Wide pens paint other pixels where a band's edge cuts them: serial.
            {"pen 2", QPen(QBrush(c), 2.0), false},
            {"translucent pen 2", QPen(QBrush(t), 2.0), false},
    };
    for (const auto &pen : pens)
        for (bool aa : {false, true})
            for (bool alone : {false, true})
                QTest::addRow("%s%s%s", pen.name, aa ? " antialiased" : "",
                              alone ? ", caller alone" : "")
                        << pen.pen << aa << pen.banded << alone;
}

// A widget's connecting lines in bands against the same widget painted serially, the mask
// included (the labels are placed on it); also where no helper comes, so that the caller
// paints all the bands after its first as one.
void TestBandPainter::linesSameInBands()
{
    QFETCH(QPen, pen);
    QFETCH(bool, antialiased);
    QFETCH(bool, banded);
    QFETCH(bool, alone);
    CurvoBandPainter::setHelpersForTests(alone ? 0 : -1);
    for (const QSize &size : {QSize(320, 240), SmallSize + QSize(60, 60)}) {
        Plot plot(size, antialiased);
        CurvoObject *o = randomObject(CurvoObject::Lines, LinePoints, 7);
        o->setLinePen(pen);
        o->addPoint(0.5, 0.5, QStringLiteral("label placed on the mask"));
        plot.w.addPlotObject(o);
        CurvoBandPainter::setBandCountForTests(1);
        const QImage serial = renderPlot(plot.w);
        for (int bands : BandCounts) {
            CurvoBandPainter::setBandCountForTests(bands);
            CurvoBandPainter::resetBandedPasses();
            const QImage img = renderPlot(plot.w);
            QCOMPARE(CurvoBandPainter::bandedPasses() > 0, banded);
            const QString diff = firstDifference(img, serial);
            QVERIFY2(diff.isEmpty(),
                     qPrintable(QStringLiteral("%1 bands, %2 x %3: %4")
                                        .arg(bands)
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(diff)));
        }
    }
}

// A dashed pen that nothing has painted with yet, used first by the bands: Qt fills in a
// pen's dash pattern the first time it is asked for, in the data the bands' painters share.
// Each pass has a pen of its own, so that each can race; under the leak sanitizer a pattern
// filled twice at once is a leak.
void TestBandPainter::freshDashedPenInBands()
{
    Plot plot(QSize(320, 240), false);
    CurvoObject *o = randomObject(CurvoObject::Lines, 3000, 11);
    plot.w.addPlotObject(o);
    const QColor c(40, 90, 200);
    o->setLinePen(QPen(QBrush(c), 1.0, Qt::DashLine, Qt::SquareCap));
    CurvoBandPainter::setBandCountForTests(1);
    const QImage serial = renderPlot(plot.w);
    CurvoBandPainter::setBandCountForTests(8);
    for (int pass = 0; pass < 20; ++pass) {
        o->setLinePen(QPen(QBrush(c), 1.0, Qt::DashLine, Qt::SquareCap));
        CurvoBandPainter::resetBandedPasses();
        const QImage img = renderPlot(plot.w);
        QVERIFY(CurvoBandPainter::bandedPasses() > 0);
        const QString diff = firstDifference(img, serial);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
}

namespace {

// What the bars of barsSameInBands() stand on and how many there are.
enum BarSet {
    SomeBars, // 1000 bars over a few hundred pixels: overlapping, a fraction of a pixel wide
    WideBars, // 60 bars some pixels wide, their tops within 1/80 px of whole and half pixels
    ManyBars, // 24000 bars, narrower than the 1/64 px from which the engine fills them
    LogBars, // 1000 bars on a logarithmic scale, rising from the lower limit
    HugeBars, // SomeBars with bars to and from 1e12 and one 1e9 wide
    // 150 bars a third of a pixel to three pixels wide, their sides within 1/80 px of whole
    // and half columns: where a strip clipped to its columns would cut thin pieces off
    EdgeBars,
};

CurvoObject *barObject(BarSet set, const CurvoWidget &w)
{
    const int points = set == WideBars ? 60 : set == ManyBars ? 24000 : set == EdgeBars ? 150 : 1000;
    CurvoObject *o = randomObject(CurvoObject::Bars, points, 11);
    const double offsets[] = {-0.012, -0.004, 0.004, 0.012, 0.488, 0.496, 0.504, 0.512};
    if (set == WideBars) {
        // Tops near the pixels' edges, whichever half pixel the painter is moved by: the
        // edges between the bands must move off the rows under them.
        const double y0 = w.mapToWidget(QPointF(0.0, 0.0)).y();
        const double scale = w.mapToWidget(QPointF(0.0, 1.0)).y() - y0;
        QVector<QPointF> positions;
        for (int i = 0; i < points; ++i) {
            const double row = std::floor(y0 + scale * (0.05 + 0.9 * i / points));
            positions.append(QPointF(i * 1.0 / points, (row + offsets[i % 8] - y0) / scale));
        }
        o->clearPoints();
        o->addPoints(positions);
    } else if (set == LogBars) {
        QRandomGenerator rng(13);
        QVector<QPointF> positions;
        for (int i = 0; i < points; ++i)
            positions.append(QPointF(i * 1.0 / points, std::pow(10.0, rng.generateDouble() * 2.4 - 2.2)));
        o->clearPoints();
        o->addPoints(positions);
    } else if (set == EdgeBars) {
        // Each bar of its own width, centred between its two sides; the sides cross the
        // columns of every strip count, whichever half pixel the painter is moved by.
        const double x0 = w.mapToWidget(QPointF(0.0, 0.0)).x();
        const double scale = w.mapToWidget(QPointF(1.0, 0.0)).x() - x0;
        QRandomGenerator rng(17);
        o->clearPoints();
        for (int i = 0; i < points; ++i) {
            const double column = std::floor(x0 + scale * (0.02 + 0.96 * i / points));
            const double left = column + offsets[i % 8];
            const double right = i % 3 == 0 ? left + 0.3 + 0.05 * (i % 5)
                                            : column + i % 3 + offsets[(i / 8) % 8];
            o->addPoint(((left + right) / 2 - x0) / scale, rng.generateDouble() * 1.2 - 0.1,
                        QString(), (right - left) / scale);
        }
    } else if (set == HugeBars) {
        o->addPoint(0.3, 1e12);
        o->addPoint(0.6, -1e12);
        o->addPoint(0.45, 0.7, QString(), 1e9);
    }
    return o;
}

} // namespace

void TestBandPainter::barsSameInBands_data()
{
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QBrush>("brush");
    QTest::addColumn<bool>("antialiased");
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("alone"); // no helper: the caller paints the bands together
    const QColor c(40, 90, 200);
    const QColor t(200, 30, 30, 140);
    const QPen cosmetic = [&c] {
        QPen pen(c, 1.0);
        pen.setCosmetic(true);
        return pen;
    }();
    struct Style
    {
        const char *name;
        QPen pen;
        QBrush brush;
        bool many; // also with the many bars, which are slow to paint
    };
    const Style styles[] = {
            {"pen 1 solid", QPen(c, 1.0), QBrush(c.lighter()), true},
            {"pen 0 translucent", QPen(c, 0.0), QBrush(t), false},
            {"no pen translucent", QPen(Qt::NoPen), QBrush(t), false},
            {"no pen opaque", QPen(Qt::NoPen), QBrush(Qt::white), true},
            {"translucent pen 2 no brush",
             QPen(QBrush(t), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin),
             QBrush(Qt::NoBrush), false},
            {"translucent pen 1 translucent", QPen(QBrush(t), 1.0),
             QBrush(QColor(20, 200, 20, 90)), true},
            {"dashed pen 1", QPen(QBrush(c), 1.0, Qt::DashLine), QBrush(t), false},
            {"cosmetic pen", cosmetic, QBrush(t), false},
    };
    const struct
    {
        const char *name;
        BarSet set;
    } sets[] = {{"", SomeBars},          {", wide near rows", WideBars}, {", many", ManyBars},
                {", log axis", LogBars}, {", huge", HugeBars},   {", sides near columns", EdgeBars}};
    for (bool aa : {false, true})
        for (const Style &style : styles)
            for (const auto &set : sets) {
                // The aliased pass has no thin pieces: a few sets suffice there, with the
                // pixel centres at the strips' columns.
                if (!aa && set.set != SomeBars && set.set != HugeBars && set.set != EdgeBars)
                    continue;
                if (set.set == ManyBars && !style.many)
                    continue;
                QTest::addRow("%s%s%s", aa ? "antialiased " : "", style.name, set.name)
                        << style.pen << style.brush << aa << int(set.set) << false;
                // Outlines cut to the rows of the bands the caller paints as one.
                if (set.set == SomeBars || set.set == HugeBars)
                    QTest::addRow("%s%s%s, caller alone", aa ? "antialiased " : "", style.name,
                                  set.name)
                            << style.pen << style.brush << aa << int(set.set) << true;
            }
}

// Bars in strips of columns, aliased and antialiased, against the one painter: a strip that
// clipped its bars to its columns would change the antialiased pixels at the strip's edges
// (thin pieces of fills and outlines, cosmetic outlines), and one that left out a bar
// reaching into its columns would lose its pixels there.
void TestBandPainter::barsSameInBands()
{
    QFETCH(QPen, pen);
    QFETCH(QBrush, brush);
    QFETCH(bool, antialiased);
    QFETCH(int, set);
    QFETCH(bool, alone);
    CurvoBandPainter::setHelpersForTests(alone ? 0 : -1);
    for (const QSize &size : {QSize(320, 240), SmallSize + QSize(60, 60)}) {
        Plot plot(size, antialiased);
        if (set == LogBars) {
            plot.w.setScale(Qt::Vertical, CurvoWidget::LogScale);
            plot.w.setLimits(0.0, 1.0, 0.005, 2.0);
        } else if (set == WideBars) {
            plot.w.setLimits(0.0, 1.0, -0.3, 1.0);
        }
        // Laid out first, for the mapping the wide bars are placed by.
        (void)renderPlot(plot.w);
        CurvoObject *o = barObject(BarSet(set), plot.w);
        o->setBarPen(pen);
        o->setBarBrush(brush);
        o->addPoint(0.5, 0.5, QStringLiteral("label placed on the mask"));
        plot.w.addPlotObject(o);
        // Also through a system clip of one rectangle that cuts the plot area, as a widget's
        // update of a part of it paints.
        const QRegion part(size.width() / 5, size.height() / 4, size.width() / 2, size.height() / 2);
        const auto render = [&plot](const QRegion &region) {
            QImage img(plot.w.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            plot.w.render(&img, QPoint(), region);
            return img;
        };
        CurvoBandPainter::setBandCountForTests(1);
        const QImage serial = render(QRegion()), serialPart = render(part);
        for (int bands : BandCounts) {
            CurvoBandPainter::setBandCountForTests(bands);
            for (const QRegion &region : {QRegion(), part}) {
                CurvoBandPainter::resetBandedPasses();
                const QImage img = render(region);
                QVERIFY(CurvoBandPainter::bandedPasses() > 0);
                const QString diff = firstDifference(img, region.isEmpty() ? serial : serialPart);
                QVERIFY2(diff.isEmpty(),
                         qPrintable(QStringLiteral("%1 bands, %2 x %3%4: %5")
                                            .arg(bands)
                                            .arg(size.width())
                                            .arg(size.height())
                                            .arg(region.isEmpty() ? QString()
                                                                  : QStringLiteral(", a part"))
                                            .arg(diff)));
            }
        }
    }
}

void TestBandPainter::galleryPlotsSameInBands_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("antialiased");
#ifdef CURVO_BANDS_GALLERY
    for (int i = 0; i < GalleryRender::PlotCount; ++i)
        for (bool aa : {false, true})
            QTest::addRow("%s%s", qPrintable(GalleryRender::plotName(i)), aa ? " antialiased" : "")
                    << i << aa;
#else
    QTest::newRow("not built") << 0 << false;
#endif
}

void TestBandPainter::galleryPlotsSameInBands()
{
#ifdef CURVO_BANDS_GALLERY
    QFETCH(int, index);
    QFETCH(bool, antialiased);
    TestPlot window;
    window.findChild<QComboBox *>()->setCurrentIndex(index);
    window.slotSelectPlot(index);
    CurvoWidget *plot = window.findChild<CurvoWidget *>();
    plot->setFixedSize(400, 400);
    plot->setAntialiasing(antialiased);
    CurvoBandPainter::setBandCountForTests(1);
    const QImage serial = renderPlot(*plot);
    for (int bands : {3, 7, 400}) {
        CurvoBandPainter::setBandCountForTests(bands);
        const QString diff = firstDifference(renderPlot(*plot), serial);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("%1 bands: %2").arg(bands).arg(diff)));
    }
#else
    QSKIP("the gallery is not built");
#endif
}

void TestBandPainter::fallsBackToSerial_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<PainterSetup>("setup");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("device"); // 0: a plain image, 1: at a device pixel ratio of 2

    const PainterSetup none = [](QPainter &) {};
    const int pm = QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("ARGB32 image") << int(QImage::Format_ARGB32) << none << Markers << 0;
    QTest::newRow("RGB16 image") << int(QImage::Format_RGB16) << none << Markers << 0;
    QTest::newRow("scaled") << pm << PainterSetup([](QPainter &p) { p.scale(2.0, 2.0); }) << Markers
                            << 0;
    QTest::newRow("rotated") << pm << PainterSetup([](QPainter &p) { p.rotate(0.5); }) << Markers
                             << 0;
    QTest::newRow("clipped to less than the area")
            << pm << PainterSetup([](QPainter &p) { p.setClipRect(QRect(0, 0, 100, 100)); })
            << Markers << 0;
    QTest::newRow("clipped to a path") << pm << PainterSetup([](QPainter &p) {
        QPainterPath path;
        path.addEllipse(QRectF(PlotArea));
        p.setClipPath(path);
    }) << Markers << 0;
    QTest::newRow("gradient pen") << pm << PainterSetup([](QPainter &p) {
        QLinearGradient g(0, 0, 100, 0);
        g.setColorAt(0, Qt::red);
        g.setColorAt(1, Qt::blue);
        p.setPen(QPen(QBrush(g), 1.0));
    }) << Markers << 0;
    QTest::newRow("pattern brush") << pm << PainterSetup([](QPainter &p) {
        p.setBrush(QBrush(Qt::red, Qt::Dense4Pattern));
    }) << Markers << 0;
    QTest::newRow("composition plus") << pm << PainterSetup([](QPainter &p) {
        p.setCompositionMode(QPainter::CompositionMode_Plus);
    }) << Markers << 0;
    QTest::newRow("opacity") << pm << PainterSetup([](QPainter &p) { p.setOpacity(0.5); })
                             << Markers << 0;
    QTest::newRow("little work, bands not forced") << pm << PainterSetup() << 100 << 0;
    QTest::newRow("device pixel ratio 2") << pm << none << Markers << 1;
}

// Each condition that rules bands out, with 7 bands forced: the pass is painted by the one
// painter, and the picture is that of a serial pass.
void TestBandPainter::fallsBackToSerial()
{
    QFETCH(int, format);
    QFETCH(PainterSetup, setup);
    QFETCH(int, count);
    QFETCH(int, device);
    const auto paint = [&](int bands) {
        CurvoBandPainter::setBandCountForTests(bands);
        QImage img = background(DeviceSize, QImage::Format_ARGB32_Premultiplied, 3)
                             .convertToFormat(QImage::Format(format));
        if (device == 1)
            img.setDevicePixelRatio(2.0);

        QRandomGenerator rng(9);
        std::vector<QPointF> centres;
        for (int i = 0; i < count; ++i)
            centres.emplace_back(rng.bounded(210.0) - 5.0, rng.bounded(150.0) - 5.0);
        QPainter p(&img);
        p.translate(Origin);
        p.setClipRect(PlotArea);
        p.setPen(QPen(Qt::yellow, 1.0));
        p.setBrush(QColor(30, 160, 240, 150));
        if (setup)
            setup(p);
        CurvoMarkerStamps stamps(&p, CurvoObject::Circle, 3.0, PlotArea);
        stamps.drawMany(centres.data(), qsizetype(centres.size()));
        p.end();
        return img;
    };
    const QImage serial = paint(1);
    CurvoBandPainter::resetBandedPasses();
    const QImage img = paint(setup ? 7 : 0);
    QCOMPARE(CurvoBandPainter::bandedPasses(), 0);
    QCOMPARE(img, serial);
    if (!setup && device == 0) {
        // The same pass with bands forced is painted in bands: the row above is not vacuous.
        paint(7);
        QCOMPARE(CurvoBandPainter::bandedPasses(), 1);
    }
}

// Recording and exporting devices get every marker, line and bar as the one painter would
// give them, in order, with bands forced.
void TestBandPainter::recordingDevicesGetThePrimitives()
{
    const auto record = [](int bands) {
        CurvoBandPainter::setBandCountForTests(bands);
        CurvoWidget w(nullptr);
        w.resize(320, 240);
        w.setLimits(0.0, 1.0, 0.0, 1.0);
        w.addPlotObject(randomObject(CurvoObject::Bars, 400, 1));
        w.addPlotObject(randomObject(CurvoObject::Lines, 3000, 2));
        w.addPlotObject(randomObject(CurvoObject::Points, 3000, 3));
        PaintRecorder rec(w.size());
        w.render(&rec);
        return rec.ops;
    };
    const QVector<RecordedOp> serial = record(1);
    CurvoBandPainter::resetBandedPasses();
    const QVector<RecordedOp> banded = record(7);
    QCOMPARE(CurvoBandPainter::bandedPasses(), 0);
    QCOMPARE(banded.size(), serial.size());
    QVERIFY(serial.size() > 5000); // most of the 6400 points lie inside the plot area
    for (int i = 0; i < serial.size(); ++i) {
        QCOMPARE(banded.at(i).kind, serial.at(i).kind);
        QCOMPARE(banded.at(i).points, serial.at(i).points);
        QCOMPARE(banded.at(i).rect, serial.at(i).rect);
    }

    // A picture replays as the serial pass painted it.
    QPicture picture;
    {
        CurvoBandPainter::setBandCountForTests(7);
        CurvoWidget w(nullptr);
        w.resize(320, 240);
        w.setLimits(0.0, 1.0, 0.0, 1.0);
        w.addPlotObject(randomObject(CurvoObject::Points, 3000, 3));
        w.render(&picture);
    }
    QCOMPARE(CurvoBandPainter::bandedPasses(), 0);
}

// The bands cover every row of the image once, in order, and a pass is banded only as far
// as the rows allow.
void TestBandPainter::bandsShareTheRows()
{
    for (int forced : {2, 3, 7, 1000}) {
        CurvoBandPainter::setBandCountForTests(forced);
        QImage img(DeviceSize, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.translate(Origin);
        p.setClipRect(PlotArea);
        const CurvoBandPainter bands(&p, PlotArea, 1);
        QVERIFY(bands.isBanded());
        QVERIFY(bands.bandCount() <= qMin(forced, DeviceSize.height()));
        QCOMPARE(bands.bandTopRow(0), 0);
        QCOMPARE(bands.bandBottomRow(bands.bandCount() - 1), DeviceSize.height());
        for (int b = 0; b < bands.bandCount(); ++b) {
            QVERIFY(bands.bandTopRow(b) < bands.bandBottomRow(b));
            if (b > 0)
                QCOMPARE(bands.bandTopRow(b), bands.bandBottomRow(b - 1));
            QCOMPARE(bands.bandTop(b), bands.bandTopRow(b) - Origin.y());
        }
    }
}

void TestBandPainter::balancedBandsShareTheWork_data()
{
    QTest::addColumn<int>("forced");
    QTest::addColumn<QVector<qint64>>("work"); // of each device row, 0 beyond
    QTest::addColumn<bool>("even");            // each band's share at most a row's work over

    const int rows = DeviceSize.height();
    QVector<qint64> strip(rows, 1);
    for (int row = 60; row < 70; ++row)
        strip[row] = 1000;
    QVector<qint64> oneRow(rows, 0);
    oneRow[100] = 5000;
    QVector<qint64> lastRow(rows, 0);
    lastRow[rows - 1] = 7;
    QVector<qint64> ramp(rows);
    for (int row = 0; row < rows; ++row)
        ramp[row] = row * row;
    QTest::newRow("crowded strip") << 4 << strip << true;
    QTest::newRow("ramp") << 7 << ramp << true;
    QTest::newRow("uniform") << 3 << QVector<qint64>(rows, 5) << true;
    // Work in one row cannot be shared: every band keeps a row all the same.
    QTest::newRow("one row") << 7 << oneRow << false;
    QTest::newRow("last row") << 5 << lastRow << false;
    QTest::newRow("one row, a band each row") << 1000 << oneRow << false;
    QTest::newRow("nothing to share") << 4 << QVector<qint64>(rows, 0) << false;
}

// After balanceRows() the bands still cover every row once, in order, none empty, as many
// as before; where the work can be shared, no band gets more than its share and a row.
void TestBandPainter::balancedBandsShareTheWork()
{
    QFETCH(int, forced);
    QFETCH(QVector<qint64>, work);
    QFETCH(bool, even);
    CurvoBandPainter::setBandCountForTests(forced);
    QImage img(DeviceSize, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.translate(Origin);
    p.setClipRect(PlotArea);
    CurvoBandPainter bands(&p, PlotArea, 1);
    QVERIFY(bands.isBanded());
    const int count = bands.bandCount();
    QList<int> before;
    for (int b = 0; b <= count; ++b)
        before.append(bands.bandTopRow(b));
    bands.balanceRows(work.constData());
    QCOMPARE(bands.bandCount(), count);
    QCOMPARE(bands.bandTopRow(0), 0);
    QCOMPARE(bands.bandBottomRow(count - 1), DeviceSize.height());
    qint64 total = 0, largest = 0;
    for (qint64 w : work) {
        total += w;
        largest = qMax(largest, w);
    }
    QList<int> after;
    for (int b = 0; b < count; ++b) {
        QVERIFY(bands.bandTopRow(b) < bands.bandBottomRow(b));
        QCOMPARE(bands.bandTop(b), bands.bandTopRow(b) - Origin.y());
        after.append(bands.bandTopRow(b));
        qint64 share = 0;
        for (int row = bands.bandTopRow(b); row < bands.bandBottomRow(b); ++row)
            share += work[row];
        if (even)
            QVERIFY2(share <= total / count + largest + 1,
                     qPrintable(QStringLiteral("band %1: %2 of %3").arg(b).arg(share).arg(total)));
    }
    after.append(DeviceSize.height());
    if (total == 0)
        QCOMPARE(after, before);
}

// A shown widget paints onto its backing store, in bands.
void TestBandPainter::widgetOnScreenPaintsInBands()
{
    CurvoBandPainter::setBandCountForTests(3);
    CurvoWidget w(nullptr);
    w.resize(300, 300);
    w.setLimits(0.0, 1.0, 0.0, 1.0);
    w.addPlotObject(randomObject(CurvoObject::Points, 500, 5));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(CurvoBandPainter::bandedPasses() > 0);
}

// A widget rendered through a region of two rectangles (a system clip that is not one
// rectangle) paints serially, and the same pixels.
void TestBandPainter::systemClipOfSeveralRectanglesIsSerial()
{
    CurvoWidget w(nullptr);
    w.resize(300, 300);
    w.setLimits(0.0, 1.0, 0.0, 1.0);
    w.addPlotObject(randomObject(CurvoObject::Points, 3000, 5));
    const QRegion region = QRegion(10, 10, 150, 200) + QRegion(170, 40, 100, 240);
    const auto render = [&](int bands) {
        CurvoBandPainter::setBandCountForTests(bands);
        QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        w.render(&img, QPoint(), region);
        return img;
    };
    const QImage serial = render(1);
    CurvoBandPainter::resetBandedPasses();
    const QImage img = render(7);
    QCOMPARE(CurvoBandPainter::bandedPasses(), 0);
    QCOMPARE(img, serial);
    // One rectangle of the region alone is banded.
    CurvoBandPainter::setBandCountForTests(7);
    QImage one(w.size(), QImage::Format_ARGB32_Premultiplied);
    w.render(&one, QPoint(), QRegion(10, 10, 150, 200));
    QCOMPARE(CurvoBandPainter::bandedPasses(), 1);
}

void TestBandPainter::threadsFromTheEnvironment_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("cap"); // 0: none, as many threads as the machine suggests
    QTest::newRow("unset") << false << QByteArray() << 0;
    QTest::newRow("one") << true << QByteArray("1") << 1;
    QTest::newRow("two, with spaces") << true << QByteArray(" 2 ") << 2;
    QTest::newRow("three") << true << QByteArray("3") << 3;
    QTest::newRow("largest int") << true << QByteArray("2147483647") << INT_MAX;
    // Not a positive whole number: as if unset.
    QTest::newRow("empty") << true << QByteArray("") << 0;
    QTest::newRow("zero") << true << QByteArray("0") << 0;
    QTest::newRow("negative") << true << QByteArray("-3") << 0;
    QTest::newRow("letters") << true << QByteArray("abc") << 0;
    QTest::newRow("number and letters") << true << QByteArray("2x") << 0;
    QTest::newRow("fraction") << true << QByteArray("1.5") << 0;
    QTest::newRow("hexadecimal") << true << QByteArray("0x4") << 0;
    QTest::newRow("beyond int") << true << QByteArray("99999999999999999999") << 0;
}

// CURVO_PAINT_THREADS caps the threads of every pass, read at each pass: the bands, the
// chunks, and with 1 the whole paint on the calling thread, painting the same pixels.
void TestBandPainter::threadsFromTheEnvironment()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    QFETCH(int, cap);
    // The cores the test may run on, where fewer than the machine has (a run under taskset).
    int ideal = qMax(1, QThread::idealThreadCount());
#ifdef Q_OS_LINUX
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
        ideal = qMin(ideal, CPU_COUNT(&allowed));
#endif
    const int threads = cap > 0 ? qMin(cap, ideal) : ideal;
    // Forced bands are not cut down to the machine's cores, only to the cap.
    const int forced = cap > 0 ? qMin(7, cap) : 7;

    Plot plot(QSize(300, 300), false);
    plot.w.addPlotObject(randomObject(
            CurvoObject::PlotType(int(CurvoObject::Points | CurvoObject::Lines)), 3000, 11));
    CurvoBandPainter::setBandCountForTests(1);
    const QImage serial = renderPlot(plot.w);

    if (set)
        qputenv("CURVO_PAINT_THREADS", value);
    QCOMPARE(CurvoBandPainter::paintThreads(), threads);
    CurvoBandPainter::setBandCountForTests(7);
    {
        QImage img(DeviceSize, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.translate(Origin);
        p.setClipRect(PlotArea);
        const CurvoBandPainter bands(&p, PlotArea, 1);
        QCOMPARE(bands.bandCount(), forced);
    }
    QMutex mutex;
    QSet<QThread *> used;
    CurvoBandPainter::forChunks(64, [&](int) {
        QMutexLocker lock(&mutex);
        used.insert(QThread::currentThread());
    });
    QVERIFY(used.size() <= threads);
    if (threads == 1)
        QCOMPARE(used, QSet<QThread *>{QThread::currentThread()});

    CurvoBandPainter::resetBandedPasses();
    const QString diff = firstDifference(renderPlot(plot.w), serial);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QCOMPARE(CurvoBandPainter::bandedPasses() > 0, forced > 1);
}

// A process confined to one core (as taskset confines it) paints every pass on the calling
// thread, however many cores the machine has, which Qt 5 counts: more threads than cores
// would wait for one another. The picture is the one of bands.
void TestBandPainter::oneAllowedCorePaintsSerially()
{
#ifdef Q_OS_LINUX
    cpu_set_t saved;
    QCOMPARE(sched_getaffinity(0, sizeof(saved), &saved), 0);
    if (CPU_COUNT(&saved) < 2 || QThread::idealThreadCount() < 2)
        QSKIP("the test runs on one core already");
    Plot plot(QSize(320, 240), false);
    plot.w.addPlotObject(randomObject(CurvoObject::Lines, 20000, 3));
    CurvoBandPainter::resetBandedPasses();
    const QImage banded = renderPlot(plot.w);
    QVERIFY(CurvoBandPainter::bandedPasses() > 0);

    int first = 0;
    while (!CPU_ISSET(first, &saved))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    QCOMPARE(sched_setaffinity(0, sizeof(one), &one), 0);
    struct Restore
    {
        const cpu_set_t &mask;
        ~Restore() { sched_setaffinity(0, sizeof(mask), &mask); }
    } restore{saved};
    QCOMPARE(CurvoBandPainter::paintThreads(), 1);
    CurvoBandPainter::resetBandedPasses();
    const QImage serial = renderPlot(plot.w);
    QCOMPARE(CurvoBandPainter::bandedPasses(), qint64(0));
    const QString diff = firstDifference(serial, banded);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
#else
    QSKIP("the cores a process may run on are read on Linux only");
#endif
}

QTEST_MAIN(TestBandPainter)
#include "tst_bandpainter.moc"
