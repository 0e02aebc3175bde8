#include "curvolabelplacer_p.h"
#include "curvopoint.h"
#include "curvowidget.h"
#include "curvowidget_p.h"
#include "paintrecorder.h"
#include "qtcompat.h"
#include "renderedplot.h"
#include "testsupport.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

#include <functional>
#include <limits>
#include <vector>

using MaskBuilder = std::function<void(QImage &)>;
Q_DECLARE_METATYPE(MaskBuilder)

namespace {

using TestSupport::Inf;
using TestSupport::NaN;

using TestSupport::addCounts;
using TestSupport::Counts;
using TestSupport::countsOf;
using TestSupport::describe;

// The counts that grew from before to after.
Counts grown(const Counts &before, const Counts &after)
{
    Counts out;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (const int d = it.value() - before.value(it.key()))
            out[it.key()] = d;
    return out;
}

using TestSupport::raise;
using TestSupport::region;
using Plot = TestSupport::AreaPlot;

// Label placement runs on a 200 x 100 plot area with limits (0, 0, 20, 10), so data (10, 5)
// sits at pixel (100, 50). "eeee" in URW Gothic at 10 px measures 26 x 14 in Qt 5 and in
// Qt 6 (which gives DejaVu Sans fractional ascents and descents): half-label steps of 13
// and 7 whole pixels keep every candidate on the start rectangle's pixel grid, and moving
// by one step uncovers exactly half of the start rectangle whichever way it goes.
const QString Text = QStringLiteral("eeee");
const QPointF LabelPos(100, 50);
const QRectF StartRect(87.5, 43.5, 26, 14);

// The label rectangle a steps right and b steps down of the start, and its pixels.
QRectF cellRect(int a, int b)
{
    return StartRect.translated(13.0 * a, 7.0 * b);
}
QRect cell(int a, int b)
{
    return QRect(88 + 13 * a, 44 + 7 * b, 26, 14);
}

// What one step from the start uncovers below, above, left and right of the start rectangle.
const QRect Below(88, 58, 26, 7);
const QRect Above(88, 37, 26, 7);
const QRect LeftOf(75, 44, 13, 14);
const QRect RightOf(114, 44, 13, 14);

QFont labelFont()
{
    QFont f(QStringLiteral("URW Gothic [urw]")); // the OpenType files of fonts-urw-base35
    f.setPixelSize(10);
    return f;
}

struct LabelPlot : Plot
{
    LabelPlot() : Plot(QSize(200, 100)), font(labelFont()) { w.setLimits(0.0, 20.0, 0.0, 10.0); }

    // Places the label for data point (x, y) with a fresh painter, as the label pass does.
    void place(const QString &text, double x = 10.0, double y = 5.0)
    {
        rec.clear();
        QPainter p(&rec);
        p.setFont(font);
        p.setPen(pen);
        p.setBrush(Qt::green);
        CurvoPoint pt(x, y, text);
        w.placeLabel(&p, &pt);
        brushAfter = p.brush();
    }

    QFont font;
    QPen pen{QColor(Qt::yellow), 1.5};
    QBrush brushAfter;
};

bool near(const QPointF &a, const QPointF &b, double tolerance = 0.5)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}

} // namespace

class TestCurvoLabelPlacer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void labelOnEmptyMask();
    void secondLabelMovesAway();
    void labelSearch_data();
    void labelSearch();
    void cornerLabelStays_data();
    void cornerLabelStays();
    void awkwardLabels_data();
    void awkwardLabels();
    void noPlotAreaNoLabel();
    void calloutFromDistance_data();
    void calloutFromDistance();
    void keptLinesDrawAsDrawText_data();
    void keptLinesDrawAsDrawText();
};

void TestCurvoLabelPlacer::initTestCase()
{
    QVERIFY2(QFontInfo(labelFont()).family().startsWith(QStringLiteral("URW Gothic")),
             "the label font URW Gothic is missing: install fonts-urw-base35");
    LabelPlot plot;
    const QFontMetricsF fm(plot.font, &plot.rec);
    // Every label case below is laid out on this rectangle.
    QCOMPARE(fm.boundingRect(QRectF(LabelPos, QSizeF(1, 1)), Qt::TextSingleLine | Qt::AlignCenter,
                             Text),
             StartRect);
}

void TestCurvoLabelPlacer::labelOnEmptyMask()
{
    LabelPlot plot;
    plot.place(Text);

    QCOMPARE(plot.rec.kinds(), QStringList{QStringLiteral("text")});
    const RecordedOp &text = plot.rec.ops.first();
    QCOMPARE(text.text, Text);
    QCOMPARE(text.pen, plot.pen);
    QVERIFY(near(text.rect.center(), StartRect.center()));
    QCOMPARE(plot.brushAfter, QBrush(Qt::green));
    QCOMPARE(describe(countsOf(plot.mask())), describe(region(cell(0, 0), 1)));
}

void TestCurvoLabelPlacer::secondLabelMovesAway()
{
    LabelPlot plot;
    plot.place(Text);
    const Counts first = countsOf(plot.mask());
    plot.place(Text);

    // The start now costs the first label's whole area; every neighbour uncovers half of
    // it, so the tie goes down, and one more step down is free.
    QCOMPARE(plot.rec.kinds(), QStringList{QStringLiteral("text")});
    const QPointF moved = plot.rec.ops.first().rect.center() - StartRect.center();
    QVERIFY2(qAbs(moved.x()) >= 13 || qAbs(moved.y()) >= 7, "the second label stayed on the first");
    QVERIFY(near(plot.rec.ops.first().rect.center(), cellRect(0, 2).center()));
    QCOMPARE(describe(grown(first, countsOf(plot.mask()))), describe(region(cell(0, 2), 1)));
}

void TestCurvoLabelPlacer::labelSearch_data()
{
    QTest::addColumn<MaskBuilder>("build");
    QTest::addColumn<QPoint>("steps"); // where the label ends: half-label steps right and down
    QTest::addColumn<bool>("boxed");
    QTest::addColumn<QPointF>("anchor"); // start of the line to the point, when boxed

    const QPointF noAnchor;

    // Ties: with the start rectangle raised, each candidate costs what it still covers of it.
    QTest::newRow("all four equal: down") << MaskBuilder([](QImage &m) { raise(m, cell(0, 0), 3); })
                                          << QPoint(0, 2) << false << noAnchor;
    QTest::newRow("down and up equal: down") << MaskBuilder([](QImage &m) {
        raise(m, cell(0, 0), 1);
        raise(m, LeftOf, 1);
        raise(m, RightOf, 1);
    }) << QPoint(0, 2) << false << noAnchor;
    QTest::newRow("left and right equal: left") << MaskBuilder([](QImage &m) {
        raise(m, cell(0, 0), 1);
        raise(m, Below, 1);
        raise(m, Above, 1);
    }) << QPoint(-2, 0) << true << QPointF(87.5, 50.5);
    QTest::newRow("up and right equal: up") << MaskBuilder([](QImage &m) {
        raise(m, cell(0, 0), 1);
        raise(m, Below, 1);
        raise(m, LeftOf, 1);
    }) << QPoint(0, -2) << false << noAnchor;
    // The search stops at 5 % of the label's area, 18.2 counts.
    QTest::newRow("start at 18 counts stays")
            << MaskBuilder([](QImage &m) { raise(m, QRect(88, 44, 18, 1), 1); }) << QPoint(0, 0)
            << false << noAnchor;
    QTest::newRow("start at 19 counts moves")
            << MaskBuilder([](QImage &m) { raise(m, QRect(88, 44, 19, 1), 1); }) << QPoint(0, 1)
            << false << noAnchor;
    QTest::newRow("flat mask keeps the start")
            << MaskBuilder([](QImage &m) { raise(m, m.rect(), 1); }) << QPoint(0, 0) << false
            << noAnchor;

    // Slopes that lead the descent step by step to a known place.
    QTest::newRow("three steps up: 20.5 px away") << MaskBuilder([](QImage &m) {
        for (int y = 37; y < m.height(); ++y)
            raise(m, QRect(0, y, m.width(), 1), y - 36);
    }) << QPoint(0, -3) << true << QPointF(100.5, 36.5);
    QTest::newRow("diagonal: 19.8 px away") << MaskBuilder([](QImage &m) {
        for (int y = 0; y < m.height(); ++y)
            for (int x = 0; x < m.width(); ++x)
                raise(m, QRect(x, y, 1, 1), qMax(0, 101 - x) + qMax(0, 58 - y));
    }) << QPoint(1, 2) << false << noAnchor;
    QTest::newRow("diagonal: corner anchor") << MaskBuilder([](QImage &m) {
        for (int y = 0; y < m.height(); ++y)
            for (int x = 0; x < m.width(); ++x)
                raise(m, QRect(x, y, 1, 1), qMax(0, 114 - x) + qMax(0, 58 - y));
    }) << QPoint(2, 2) << true << QPointF(113.5, 57.5);

    // Restarts. The start costs 728; left and right cost as much and are ruled out; down
    // costs 364 and is a dead end (a second step down, or sideways from there, costs 364 too).
    auto deadEndBelow = [](QImage &m) {
        raise(m, cell(0, 0), 2);
        raise(m, LeftOf, 2);
        raise(m, RightOf, 2);
        raise(m, QRect(88, 65, 26, 7), 2);
    };
    QTest::newRow("dead end, then the second first move") << MaskBuilder([=](QImage &m) {
        deadEndBelow(m);
        raise(m, QRect(100, 43, 1, 1), 1); // up costs 365; two steps up cost 1
    }) << QPoint(0, -2) << false << noAnchor;
    QTest::newRow("second dead end cheaper") << MaskBuilder([=](QImage &m) {
        deadEndBelow(m);
        raise(m, QRect(100, 43, 1, 1), 1);
        raise(m, QRect(88, 30, 25, 4), 1);  // two steps up cost 101 ...
        raise(m, QRect(88, 29, 26, 1), 1);  // ... and three cost 126
        raise(m, QRect(75, 30, 13, 14), 1); // sideways from there costs more
        raise(m, QRect(114, 30, 13, 14), 1);
    }) << QPoint(0, -2) << false << noAnchor;
    QTest::newRow("first dead end cheaper") << MaskBuilder([=](QImage &m) {
        deadEndBelow(m);
        raise(m, QRect(100, 43, 1, 1), 1); // up costs 365 and goes nowhere
        raise(m, QRect(88, 30, 26, 7), 2);
        raise(m, QRect(114, 37, 13, 7), 1);
    }) << QPoint(0, 1) << false << noAnchor;
    QTest::newRow("equal dead ends: the first") << MaskBuilder([=](QImage &m) {
        deadEndBelow(m); // up costs 364 as well and goes nowhere
        raise(m, QRect(88, 30, 26, 7), 2);
        raise(m, QRect(114, 37, 13, 7), 1);
    }) << QPoint(0, 1) << false << noAnchor;
}

void TestCurvoLabelPlacer::labelSearch()
{
    QFETCH(MaskBuilder, build);
    QFETCH(QPoint, steps);
    QFETCH(bool, boxed);
    QFETCH(QPointF, anchor);

    LabelPlot plot;
    build(plot.mask());
    const Counts before = countsOf(plot.mask());
    plot.place(Text);

    const QRectF best = cellRect(steps.x(), steps.y());
    QCOMPARE(describe(grown(before, countsOf(plot.mask()))),
             describe(region(cell(steps.x(), steps.y()), 1)));

    const QVector<RecordedOp> &ops = plot.rec.ops;
    if (!boxed) {
        QCOMPARE(plot.rec.kinds(), QStringList{QStringLiteral("text")});
        QCOMPARE(plot.brushAfter, QBrush(Qt::green));
    } else {
        QCOMPARE(plot.rec.kinds(),
                 (QStringList{QStringLiteral("text"), QStringLiteral("path"),
                              QStringLiteral("line")}));
        QCOMPARE(ops.at(1).rect, best);
        QCOMPARE(ops.at(1).brush.style(), Qt::NoBrush);
        QCOMPARE(ops.at(1).pen, plot.pen);
        QCOMPARE(ops.at(2).line(), QLineF(anchor, LabelPos));
        QCOMPARE(ops.at(2).pen, plot.pen);
        QCOMPARE(plot.brushAfter.style(), Qt::NoBrush);
    }
    QCOMPARE(ops.at(0).text, Text);
    QVERIFY(near(ops.at(0).rect.center(), best.center()));
}

void TestCurvoLabelPlacer::cornerLabelStays_data()
{
    QTest::addColumn<QPointF>("data");
    QTest::addColumn<QRectF>("start");
    QTest::addColumn<QRect>("inside");

    QTest::newRow("top left") << QPointF(0, 10) << QRectF(-12.5, -6.5, 26, 14)
                              << QRect(0, 0, 14, 8);
    QTest::newRow("bottom right") << QPointF(19.9, 0.1) << QRectF(186.5, 92.5, 26, 14)
                                  << QRect(187, 93, 13, 7);
}

void TestCurvoLabelPlacer::cornerLabelStays()
{
    QFETCH(QPointF, data);
    QFETCH(QRectF, start);
    QFETCH(QRect, inside);

    LabelPlot plot;
    for (const QPointF &step :
         {QPointF(0, 0), QPointF(0, 7), QPointF(0, -7), QPointF(-13, 0), QPointF(13, 0)})
        QCOMPARE(plot.cost(start.translated(step)), 10000.0f);
    plot.place(Text, data.x(), data.y());

    QCOMPARE(plot.rec.kinds(), QStringList{QStringLiteral("text")});
    QVERIFY(near(plot.rec.ops.first().rect.center(), start.center()));
    QCOMPARE(describe(countsOf(plot.mask())), describe(region(inside, 1)));
}

void TestCurvoLabelPlacer::awkwardLabels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPointF>("data");
    QTest::addColumn<bool>("placed");

    QTest::newRow("whitespace only") << QStringLiteral("   ") << QPointF(10, 5) << true;
    QTest::newRow("10 000 characters")
            << QString(10000, QLatin1Char('x')) << QPointF(10, 5) << true;
    QTest::newRow("point outside") << Text << QPointF(-1, 5) << false;
    QTest::newRow("point rounding outside") << Text << QPointF(19.96, 5) << false;
    QTest::newRow("NaN point") << Text << QPointF(NaN, 5) << false;
    QTest::newRow("infinite point") << Text << QPointF(10, Inf) << false;
    QTest::newRow("point at 1e300") << Text << QPointF(1e300, 5) << false;
}

void TestCurvoLabelPlacer::awkwardLabels()
{
    QFETCH(QString, text);
    QFETCH(QPointF, data);
    QFETCH(bool, placed);

    LabelPlot plot;
    QElapsedTimer timer;
    timer.start();
    plot.place(text, data.x(), data.y());
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));

    if (!placed) {
        QCOMPARE(plot.rec.kinds(), QStringList());
        QVERIFY(countsOf(plot.mask()).isEmpty());
        return;
    }
    // On an empty mask the label stays centred on its point: a label wider than the plot
    // area costs the flat penalty, which is below 5 % of its area.
    const QFontMetricsF fm(plot.font, &plot.rec);
    const QRectF start = fm.boundingRect(QRectF(LabelPos, QSizeF(1, 1)),
                                         Qt::TextSingleLine | Qt::AlignCenter, text);
    QVERIFY(!plot.rec.ofKind(RecordedOp::Text).isEmpty());
    QCOMPARE(plot.rec.ofKind(RecordedOp::Path).size(), 0);
    QCOMPARE(describe(countsOf(plot.mask())),
             describe(region(QtCompat::pixelRect(start).intersected(plot.mask().rect()), 1)));
}

void TestCurvoLabelPlacer::noPlotAreaNoLabel()
{
    // Never resized: no plot area and a null mask.
    CurvoWidget fresh(nullptr);
    // Smaller than its paddings: a negative plot area.
    CurvoWidget tiny(nullptr);
    tiny.resize(50, 50);
    PaintRecorder rec(QSize(50, 50));
    tiny.render(&rec);
    QVERIFY(tiny.pixRect().width() < 0);

    for (CurvoWidget *w : {&tiny, &fresh}) {
        auto *d = CurvoWidgetPrivateAccess::get(w);
        rec.clear();
        QPainter p(&rec);
        p.setFont(labelFont());
        CurvoPoint pt(0.5, 0.5, Text);
        w->placeLabel(&p, &pt);
        p.end();
        QVERIFY(d->m_mask.image().isNull());
    }
    // Without a plot area no point lies inside it. (A negative plot area is another matter:
    // QRect::contains() takes it as its normalised rectangle.)
    QCOMPARE(rec.kinds(), QStringList());
}

void TestCurvoLabelPlacer::calloutFromDistance_data()
{
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QPointF>("anchor"); // where the line to the point starts

    // The box (100, 50) to (140, 70) has its centre at (120, 60).
    const QStringList none;
    const QStringList callout{QStringLiteral("path"), QStringLiteral("line")};
    QTest::newRow("at the centre") << QPointF(120, 60) << none << QPointF();
    QTest::newRow("just at the distance") << QPointF(140, 60) << none << QPointF();
    QTest::newRow("just beyond, right") << QPointF(140.5, 60) << callout << QPointF(140, 60);
    QTest::newRow("below left") << QPointF(90, 90) << callout << QPointF(100, 70);
    QTest::newRow("above, within the width") << QPointF(110, 20) << callout << QPointF(120, 50);
    QTest::newRow("not a number") << QPointF(qQNaN(), 60) << none << QPointF();
}

void TestCurvoLabelPlacer::calloutFromDistance()
{
    QFETCH(QPointF, pos);
    QFETCH(QStringList, kinds);
    QFETCH(QPointF, anchor);

    PaintRecorder rec(QSize(200, 100));
    QPainter p(&rec);
    p.setBrush(Qt::green);
    CurvoLabelPlacer::drawCallout(&p, QRectF(100, 50, 40, 20), pos);
    p.end();
    QCOMPARE(rec.kinds(), kinds);
    if (kinds.isEmpty())
        return;
    QCOMPARE(rec.ops.first().brush.style(), Qt::NoBrush);
    QCOMPARE(rec.ops.last().line(), QLineF(anchor, pos));
}

void TestCurvoLabelPlacer::keptLinesDrawAsDrawText_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<bool>("antialiased");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("dotsPerMeter"); // 0: the image's own resolution
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QImage::Format>("format");

    struct NamedFont
    {
        const char *name;
        QFont font;
    };
    std::vector<NamedFont> fonts;
    fonts.push_back({"fixed", TestSupport::fixedFont()});
    fonts.push_back({"URW Gothic", labelFont()});
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSizeF(9.5);
    serif.setItalic(true);
    fonts.push_back({"serif italic, points", serif});
    QFont spaced(QStringLiteral("Nimbus Sans"));
    spaced.setPixelSize(17);
    spaced.setBold(true);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    fonts.push_back({"bold, spaced", spaced});
    QFont lined(QStringLiteral("DejaVu Sans"));
    lined.setPixelSize(12);
    lined.setUnderline(true);
    lined.setStrikeOut(true);
    fonts.push_back({"underlined, struck out", lined});
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(13);
    mono.setKerning(false);
    mono.setHintingPreference(QFont::PreferNoHinting);
    fonts.push_back({"mono, unhinted", mono});

    const struct
    {
        const char *name;
        qreal ratio;
        int dotsPerMeter;
    } devices[] = {{"plain", 1.0, 0}, {"ratio 2", 2.0, 0}, {"127 dpi", 1.0, 5000}};
    int n = 0;
    for (const auto &f : fonts)
        for (const auto &d : devices)
            for (const bool aa : {false, true})
                for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
                    const QImage::Format format =
                            ++n % 2 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
                    QTest::addRow("%s, %s, aa %s, %s", f.name, d.name, aa ? "on" : "off",
                                  dir == Qt::LeftToRight ? "ltr" : "rtl")
                            << f.font << aa << d.ratio << d.dotsPerMeter << dir << format;
                }
}

// CurvoLabelMeasures::drawText() paints exactly what QPainter::drawText() with the label flags
// paints, wherever the search may move a measured box: through the kept line for plain texts
// (also right to left, combining, fallback fonts, spaces at the ends), through the call
// itself for the texts it treats on its own, on a busy background under the widget's
// translation and clip.
void TestCurvoLabelPlacer::keptLinesDrawAsDrawText()
{
    QFETCH(QFont, font);
    QFETCH(bool, antialiased);
    QFETCH(qreal, ratio);
    QFETCH(int, dotsPerMeter);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QImage::Format, format);

    const QStringList plain{QStringLiteral("P1"),
                            QStringLiteral("P1000"),
                            QStringLiteral("Hello world"),
                            QStringLiteral(" lead"),
                            QStringLiteral("trail "),
                            QStringLiteral("fi ffl AV To"),
                            QStringLiteral("\u00dcn\u00efc\u00f6d\u00e9 x\u00b2"),
                            QStringLiteral("e\u0301\u0327 soft\u00adhyphen"),
                            QStringLiteral("\u65e5\u672c\u8a9e"),
                            QStringLiteral("\u05e9\u05dc\u05d5\u05dd 12"),
                            QStringLiteral("abc \u0645\u0631\u062d\u0628\u0627"),
                            QStringLiteral("\U0001F600 ok")};
    const QStringList special{QStringLiteral("a&b"), QStringLiteral("tab\there"),
                              QStringLiteral("two\nlines"), QStringLiteral("cr\rhere")};
    QImage a(QSize(180, 90) * ratio, format);
    if (dotsPerMeter) {
        a.setDotsPerMeterX(dotsPerMeter);
        a.setDotsPerMeterY(dotsPerMeter);
    }
    a.setDevicePixelRatio(ratio);
    QImage b = a;
    // A background of stripes of several colours, so that blending shows too.
    auto background = [](QImage &image) {
        QPainter p(&image);
        for (int x = 0; x < image.width(); x += 3)
            p.fillRect(QRect(x, 0, 3, image.height()), QColor::fromHsv((x * 7) % 360, 200, 90));
    };
    QRandomGenerator random(7);
    const Qt::LayoutDirection other =
            direction == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight;
    CurvoLabelMeasures measures;
    int mismatches = 0;
    for (const QString &text : plain + special) {
        for (int i = 0; i < 12; ++i) {
            background(a);
            background(b);
            QPainter pa(&a), pb(&b);
            for (QPainter *p : {&pa, &pb}) {
                p->setRenderHint(QPainter::Antialiasing, antialiased);
                p->setFont(font);
                p->setPen(QColor(255, 255, 0, 200));
                // Every third drawing in the other direction, which lays the line out anew.
                p->setLayoutDirection(i % 3 == 2 ? other : direction);
                p->translate(20.5, 20.5);
                p->setClipRect(QRect(0, 0, 140, 50));
            }
            const QPointF pos(random.bounded(140.0), random.bounded(50.0));
            const QRectF start = measures.startBox(pa.font(), pa.device(), pos, text);
            // A box the search may reach: whole half-label steps from the start.
            const QRectF box = start.translated(double(float(0.5 * start.width())) * (i % 3 - 1),
                                                double(float(0.5 * start.height())) * (i % 5 - 2));
            measures.drawText(&pa, box, text);
            pb.drawText(box, Qt::TextSingleLine | Qt::AlignCenter, text);
            pa.end();
            pb.end();
            if (a != b && ++mismatches <= 3)
                qWarning("%s at (%g, %g) differs", qPrintable(text), box.x(), box.y());
        }
    }
    QCOMPARE(mismatches, 0);
    // The plain texts were drawn through their kept lines, one each; the others were not.
    QCOMPARE(measures.layoutCount(), plain.size());
}

QTEST_MAIN(TestCurvoLabelPlacer)
#include "tst_curvolabelplacer.moc"
