// CurvoWidget::save(): every format written and read back, the size and resolution rules,
// and the failures that must leave an existing file as it was.

#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvowidget.h"
#include "imagecompare.h"
#include "paintrecorder.h"

#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QFontInfo>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr double MetresPerInch = 0.0254;

QFont fixedFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    return f;
}

// A plot with every kind of primitive: bars (rectangles), connecting lines, square and
// circle markers, point labels, tick labels and axis titles. Without text it keeps the
// bars, their square markers, the axes and the grid: shapes along the pixel grid alone.
void buildPlot(CurvoWidget &w, bool withText = true)
{
    w.setFont(fixedFont());
    w.resize(320, 240);
    w.setLimits(0.0, 10.0, 0.0, 100.0);
    w.setShowGrid(true);
    auto *bars = new CurvoObject(Qt::blue, CurvoObject::Bars, 2.0, CurvoObject::Square);
    bars->setShowPoints(true);
    for (int x = 1; x <= 9; x += 2)
        bars->addPoint(x, 10.0 * x, QString(), 1.0);
    w.addPlotObject(bars);
    for (CurvoWidget::Axis a : {CurvoWidget::LeftAxis, CurvoWidget::BottomAxis})
        w.axis(a)->setTickLabelsShown(withText);
    if (!withText)
        return;
    auto *curve = new CurvoObject(Qt::yellow, CurvoObject::Lines, 3.0, CurvoObject::Circle);
    curve->setShowPoints(true);
    for (int x = 1; x <= 9; x += 2)
        curve->addPoint(x, x * x, QStringLiteral("pt%1").arg(x));
    w.addPlotObject(curve);
    w.axis(CurvoWidget::BottomAxis)->setLabel(QStringLiteral("seconds"));
    w.axis(CurvoWidget::LeftAxis)->setLabel(QStringLiteral("metres"));
}

QImage grabbed(CurvoWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QByteArray contents(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a poppler tool; an empty result when it is missing or fails.
QByteArray runTool(const QString &tool, const QStringList &arguments)
{
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

// Counts the SVG elements by name and collects the text of the <text> elements.
struct SvgContents
{
    QMap<QString, int> elements;
    QStringList texts;
    QString viewBox, width, height;
    bool wellFormed = false;
};

SvgContents parseSvg(const QByteArray &data)
{
    SvgContents svg;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        ++svg.elements[name];
        if (name == QLatin1String("svg")) {
            svg.viewBox = xml.attributes().value(QLatin1String("viewBox")).toString();
            svg.width = xml.attributes().value(QLatin1String("width")).toString();
            svg.height = xml.attributes().value(QLatin1String("height")).toString();
        } else if (name == QLatin1String("text")) {
            svg.texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    svg.wellFormed = !xml.hasError();
    return svg;
}

// The texts the plot draws: the tick labels of the major ticks, the titles, the labels.
QStringList drawnTexts(CurvoWidget &w)
{
    PaintRecorder rec(w.size(), w.logicalDpiY());
    w.render(&rec);
    QStringList texts;
    for (const RecordedOp &op : rec.ofKind(RecordedOp::Text))
        texts << op.text;
    return texts;
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rasterFormats_data();
    void rasterFormats();
    void sizeLaysOutTheWholePlot();
    void widgetUnchangedBySave();
    void reimplementedAxesAreSaved();
    void svgKeepsPrimitivesAndText();
    void svgSizeFollowsDpi();
    void pdfKeepsTextAndPixels();
    void failuresKeepExistingFile_data();
    void failuresKeepExistingFile();
    void fullDiskKeepsExistingFile();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestExport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(QFontInfo(fixedFont()).family(), QStringLiteral("DejaVu Sans"));
}

void TestExport::rasterFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("lossless");

    QTest::newRow("png") << QStringLiteral("plot.png") << QByteArray("png") << true;
    QTest::newRow("PNG in capitals") << QStringLiteral("PLOT.PNG") << QByteArray("png") << true;
    QTest::newRow("bmp") << QStringLiteral("plot.bmp") << QByteArray("bmp") << true;
    QTest::newRow("jpg") << QStringLiteral("plot.jpg") << QByteArray("jpeg") << false;
    QTest::newRow("jpeg, mixed case") << QStringLiteral("plot.JpEg") << QByteArray("jpeg") << false;
}

// At the widget's size a raster picture is what grab() shows.
void TestExport::rasterFormats()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, lossless);

    CurvoWidget w;
    buildPlot(w);
    const QImage expected = grabbed(w);
    QVERIFY(w.save(path(name)));

    QImageReader reader(path(name));
    QCOMPARE(reader.format(), format);
    const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(read.size(), QSize(320, 240));
    // JPEG keeps whole dots per inch, the others whole dots per metre.
    QCOMPARE(qRound(read.dotsPerMeterX() * MetresPerInch), w.logicalDpiX());
    QCOMPARE(qRound(read.dotsPerMeterY() * MetresPerInch), w.logicalDpiX());
    if (lossless) {
        QCOMPARE(read, expected);
    } else {
        // JPEG blurs the edges; the colours stay close on average.
        qint64 difference = 0;
        for (int y = 0; y < read.height(); ++y) {
            for (int x = 0; x < read.width(); ++x) {
                const QRgb a = read.pixel(x, y), b = expected.pixel(x, y);
                difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b))
                        + qAbs(qBlue(a) - qBlue(b));
            }
        }
        QVERIFY2(difference < 3 * 4 * qint64(read.width()) * read.height(),
                 qPrintable(QString::number(difference)));
    }
}

// Another size lays the plot out as a widget of that size: the same picture as its grab,
// with the resolution written into the file alone.
void TestExport::sizeLaysOutTheWholePlot()
{
    CurvoWidget small, large;
    buildPlot(small);
    buildPlot(large);
    large.resize(500, 420);
    QVERIFY(small.save(path(QStringLiteral("large.png")), QSize(500, 420), 300));
    const QImage read(path(QStringLiteral("large.png")));
    QCOMPARE(read.dotsPerMeterX(), qRound(300 / MetresPerInch));
    QCOMPARE(read.dotsPerMeterY(), qRound(300 / MetresPerInch));
    QCOMPARE(read.convertToFormat(QImage::Format_ARGB32), grabbed(large));
}

void TestExport::widgetUnchangedBySave()
{
    CurvoWidget w;
    buildPlot(w);
    const QImage before = grabbed(w);
    const QRect area = w.pixRect();
    QVERIFY(w.save(path(QStringLiteral("other.svg")), QSize(90, 700)));
    QVERIFY(w.save(path(QStringLiteral("other.png")), QSize(1000, 90)));
    QCOMPARE(w.pixRect(), area);
    QCOMPARE(w.size(), QSize(320, 240));
    QCOMPARE(grabbed(w), before);
}

// A subclass that draws its own frame sees it in the saved picture as on the screen.
void TestExport::reimplementedAxesAreSaved()
{
    struct FramedPlot : CurvoWidget
    {
        void drawAxes(QPainter *p) override
        {
            CurvoWidget::drawAxes(p);
            p->drawText(QPointF(5.0, 5.0), QStringLiteral("own frame"));
        }
    } w;
    buildPlot(w);
    QVERIFY(w.save(path(QStringLiteral("framed.svg"))));
    QVERIFY(parseSvg(contents(path(QStringLiteral("framed.svg"))))
                    .texts.contains(QStringLiteral("own frame")));
}

// The SVG holds one element per primitive that reaches a paint engine, and the text as text.
void TestExport::svgKeepsPrimitivesAndText()
{
    CurvoWidget w;
    buildPlot(w);
    PaintRecorder rec(w.size(), w.logicalDpiY());
    w.render(&rec);
    QVERIFY(w.save(path(QStringLiteral("plot.svg"))));
    const SvgContents svg = parseSvg(contents(path(QStringLiteral("plot.svg"))));
    QVERIFY(svg.wellFormed);

    QCOMPARE(svg.elements.value(QStringLiteral("rect")), rec.ofKind(RecordedOp::Rect).size());
    QCOMPARE(svg.elements.value(QStringLiteral("polyline")), rec.ofKind(RecordedOp::Line).size());
    // Qt's generator writes an ellipse of equal radii, as every marker is, as a circle.
    QCOMPARE(svg.elements.value(QStringLiteral("circle"))
                     + svg.elements.value(QStringLiteral("ellipse")),
             rec.ofKind(RecordedOp::Ellipse).size());
    QCOMPARE(svg.elements.value(QStringLiteral("polygon")), rec.ofKind(RecordedOp::Polygon).size());
    QCOMPARE(svg.elements.value(QStringLiteral("path")), rec.ofKind(RecordedOp::Path).size());
    QCOMPARE(svg.elements.value(QStringLiteral("image")), 0);
    QVERIFY(rec.ofKind(RecordedOp::Ellipse).size() >= 5);

    const QStringList texts = drawnTexts(w);
    QCOMPARE(svg.texts, texts);
    // Tick labels (the ones at the origin are left out), titles and point labels.
    for (const char *t : {"4", "8", "40", "80", "seconds", "metres", "pt1", "pt9"})
        QVERIFY2(svg.texts.contains(QLatin1String(t)), t);
}

// The drawing measures size / dpi inches; its view box is the size in pixels.
void TestExport::svgSizeFollowsDpi()
{
    CurvoWidget w;
    buildPlot(w);
    QVERIFY(w.save(path(QStringLiteral("dpi.svg")), QSize(400, 300), 200));
    const SvgContents svg = parseSvg(contents(path(QStringLiteral("dpi.svg"))));
    QCOMPARE(svg.viewBox, QStringLiteral("0 0 400 300"));
    QCOMPARE(svg.width, QStringLiteral("50.8mm"));  // 2 inches
    QCOMPARE(svg.height, QStringLiteral("38.1mm")); // 1.5 inches
}

// pdftotext finds every text the plot draws; pdftoppm paints the shapes as the PNG has them.
// Glyphs and sloped lines are rasterised by rules of poppler's own, so the picture compared
// pixel by pixel is the plot without text and with lines along the pixel grid only.
void TestExport::pdfKeepsTextAndPixels()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdftotext.isEmpty() || pdftoppm.isEmpty() || pdfinfo.isEmpty())
        QSKIP("pdftotext, pdftoppm or pdfinfo is missing (Debian's poppler-utils has them)");

    CurvoWidget w;
    buildPlot(w);
    const QString pdf = path(QStringLiteral("plot.pdf"));
    QVERIFY(w.save(pdf, QSize(), 144));
    const QString text = QString::fromUtf8(runTool(pdftotext, {pdf, QStringLiteral("-")}));
    for (const QString &t : drawnTexts(w))
        QVERIFY2(text.contains(t), qPrintable(t));
    // 320 x 240 pixels at 144 dpi: 160 x 120 points.
    const QString info = QString::fromUtf8(runTool(pdfinfo, {pdf}));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size: +160 x 120 pts"))),
             qPrintable(info));

    CurvoWidget shapes;
    buildPlot(shapes, false);
    const QString shapesPdf = path(QStringLiteral("shapes.pdf"));
    const QString png = path(QStringLiteral("shapes.png"));
    QVERIFY(shapes.save(shapesPdf, QSize(), 96));
    QVERIFY(shapes.save(png));
    runTool(pdftoppm,
            {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-aa"),
             QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
             QStringLiteral("-png"), QStringLiteral("-singlefile"), shapesPdf,
             path(QStringLiteral("rasterised"))});
    const QImage rasterised(path(QStringLiteral("rasterised.png")));
    QVERIFY(!rasterised.isNull());
    const ImageCompare::Result r = ImageCompare::compare(rasterised, QImage(png));
    QVERIFY2(r.matches(),
             qPrintable(QStringLiteral("%1 pixels differ, %2 allowed")
                                .arg(r.differing)
                                .arg(r.allowed)));
}

void TestExport::failuresKeepExistingFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("dpi");

    QTest::newRow("unknown suffix") << QStringLiteral("plot.gif") << QSize() << 0;
    QTest::newRow("no suffix") << QStringLiteral("plot") << QSize() << 0;
    QTest::newRow("empty width") << QStringLiteral("plot.png") << QSize(0, 100) << 0;
    QTest::newRow("too wide") << QStringLiteral("plot.svg") << QSize(40000, 100) << 0;
    QTest::newRow("too many pixels") << QStringLiteral("plot.png") << QSize(30000, 30000) << 0;
    QTest::newRow("negative dpi") << QStringLiteral("plot.pdf") << QSize() << -1;
    QTest::newRow("huge dpi") << QStringLiteral("plot.png") << QSize() << 1000000;
}

// Whatever fails, the file that was there stays byte for byte as it was.
void TestExport::failuresKeepExistingFile()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, dpi);

    const QString file = path(name);
    const QByteArray old("an older picture");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    CurvoWidget w;
    buildPlot(w);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^CurvoWidget::save: ")));
    QVERIFY(!w.save(file, size, dpi));
    QCOMPARE(contents(file), old);
    QFile::remove(file);
}

// A write that fails half way (the file size limit stands in for a full disk) leaves the
// old file; so does a folder that cannot be written.
void TestExport::fullDiskKeepsExistingFile()
{
    const QString file = path(QStringLiteral("full.bmp"));
    const QByteArray old("an older picture");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    CurvoWidget w;
    buildPlot(w);

    rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 4096; // far less than the 300 kB of the bitmap
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^CurvoWidget::save: ")));
    const bool written = w.save(file);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    QVERIFY(!written);
    QCOMPARE(contents(file), old);

    if (geteuid() != 0) {
        QDir(m_dir.path()).mkdir(QStringLiteral("locked"));
        const QString locked = path(QStringLiteral("locked"));
        const QString lockedFile = locked + QStringLiteral("/plot.png");
        QFile::copy(file, lockedFile);
        QFile(locked).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^CurvoWidget::save: ")));
        const bool lockedWritten = w.save(lockedFile);
        QFile(locked).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                     | QFileDevice::ExeOwner);
        QVERIFY(!lockedWritten);
        QCOMPARE(contents(lockedFile), old);
    }
    // A folder that is a file cannot be written even by root.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^CurvoWidget::save: ")));
    QVERIFY(!w.save(file + QStringLiteral("/plot.png")));
    QCOMPARE(contents(file), old);
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
