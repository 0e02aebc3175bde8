// Log, inverted and date-time axes and chosen ticks, through the whole widget: where data
// maps and maps back, what the axes draw, and what happens to data that a log scale cannot
// show. The plot area is 100 x 50 pixels throughout (a 160 x 110 widget with paddings
// 40, 20, 20, 40).

#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvopoint.h"
#include "curvowidget.h"
#include "curvowidget_p.h"
#include "paintrecorder.h"

#include <QtCore/QDateTime>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Denormal = std::numeric_limits<double>::denorm_min();

const QColor Foreground(Qt::yellow);
const QColor Data(Qt::red);

class Widget : public CurvoWidget
{
public:
    Widget() : CurvoWidget(nullptr)
    {
        setLeftPadding(40);
        setRightPadding(20);
        setTopPadding(20);
        setBottomPadding(40);
        setForegroundColor(Foreground);
        resize(160, 110);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        setFont(f);
    }
    using CurvoWidget::pointsUnderPoint;

    // Paints the whole widget once into a recorder (which also delivers the resize).
    PaintRecorder &paint()
    {
        rec.clear();
        render(&rec);
        return rec;
    }

    const CurvoMapping &mapping() const { return CurvoWidgetPrivateAccess::get(this)->m_mapping; }
    const CurvoMapping &secondaryMapping() const
    {
        return CurvoWidgetPrivateAccess::get(this)->m_secondaryMapping;
    }
    QImage &mask() { return CurvoWidgetPrivateAccess::get(this)->m_mask.image(); }

    PaintRecorder rec{QSize(160, 110)};
};

using Setup = std::function<void(Widget &)>;

// The plot-area origin in device pixels: the paddings plus the half pixel of the paint.
const QPointF Origin(40.5, 20.5);

// The texts drawn below the plot area (the bottom axis's tick labels), left to right as
// drawn, with the plot-area column of their box's centre.
struct Label
{
    QString text;
    double centre;
};

QVector<Label> bottomLabels(const PaintRecorder &rec)
{
    QVector<Label> out;
    for (const RecordedOp &op : rec.ofKind(RecordedOp::Text)) {
        const QRectF r = op.mappedRect();
        if (r.top() > Origin.y() + 50.0 && r.top() < Origin.y() + 70.0)
            out.append({op.text, r.center().x() - Origin.x()});
    }
    return out;
}

// Major ticks of the bottom axis: the 10-pixel foreground lines standing on its line.
QList<double> bottomMajorTicks(const PaintRecorder &rec)
{
    QList<double> out;
    for (const RecordedOp &op : rec.ofKind(RecordedOp::Line)) {
        const QLineF l = op.line();
        if (op.pen.color() == Foreground && l.x1() == l.x2() && l.y1() == 50.0 && l.y2() == 40.0)
            out.append(l.x1());
    }
    return out;
}

QList<double> rightMajorTicks(const PaintRecorder &rec)
{
    QList<double> out;
    for (const RecordedOp &op : rec.ofKind(RecordedOp::Line)) {
        const QLineF l = op.line();
        if (op.pen.color() == Foreground && l.y1() == l.y2() && l.x1() == 100.0 && l.x2() == 90.0)
            out.append(l.y1());
    }
    return out;
}

double utc(int y, int mo, int d, int h = 0)
{
    return double(QDateTime(QDate(y, mo, d), QTime(h, 0), Qt::UTC).toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestCurvoScales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mapping_data();
    void mapping();
    void settings();
    void logLimits_data();
    void logLimits();
    void logHidesWhatItCannotShow();
    void axesDrawn_data();
    void axesDrawn();
    void tickLabelFontPerAxis();
    void secondaryLimitsOnLog();
};

void TestCurvoScales::initTestCase()
{
    // The meta-object stays as it was: nine properties, two slots, no enumerators.
    const QMetaObject &mo = CurvoWidget::staticMetaObject;
    QCOMPARE(mo.propertyCount() - mo.propertyOffset(), 9);
    QCOMPARE(mo.methodCount() - mo.methodOffset(), 2);
    QCOMPARE(mo.enumeratorCount() - mo.enumeratorOffset(), 0);
}

void TestCurvoScales::mapping_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QPointF>("data");
    QTest::addColumn<QPointF>("pixel");

    QTest::newRow("linear, as ever")
            << Setup([](Widget &) {}) << QPointF(0.5, 0.25) << QPointF(50, 37.5);
    QTest::newRow("log x, 1 to 100") << Setup([](Widget &w) {
        w.setScale(Qt::Horizontal, CurvoWidget::LogScale);
        w.setLimits(1, 100, 0, 1);
    }) << QPointF(10, 0.5) << QPointF(50, 25);
    QTest::newRow("log x, 0.001 to 1000") << Setup([](Widget &w) {
        w.setScale(Qt::Horizontal, CurvoWidget::LogScale);
        w.setLimits(0.001, 1000, 0, 1);
    }) << QPointF(0.1, 0) << QPointF(100.0 / 3, 50);
    QTest::newRow("log y, 1 to 1e4") << Setup([](Widget &w) {
        w.setLimits(0, 1, 1, 1e4);
        w.setScale(Qt::Vertical, CurvoWidget::LogScale);
    }) << QPointF(0.5, 10) << QPointF(50, 37.5);
    QTest::newRow("log-log") << Setup([](Widget &w) {
        w.setScale(Qt::Horizontal, CurvoWidget::LogScale);
        w.setScale(Qt::Vertical, CurvoWidget::LogScale);
        w.setLimits(1, 1e4, 1, 1e4);
    }) << QPointF(1000, 1000) << QPointF(75, 12.5);
    // A depth axis: 0 at the top, 1000 at the bottom.
    QTest::newRow("inverted y") << Setup([](Widget &w) {
        w.setInverted(Qt::Vertical, true);
        w.setLimits(0, 1, 0, 1000);
    }) << QPointF(1, 250) << QPointF(100, 12.5);
    QTest::newRow("inverted y, limits given reversed") << Setup([](Widget &w) {
        w.setInverted(Qt::Vertical, true);
        w.setLimits(0, 1, 1000, 0);
    }) << QPointF(0, 0) << QPointF(0, 0);
    QTest::newRow("inverted x") << Setup([](Widget &w) { w.setInverted(Qt::Horizontal, true); })
                                << QPointF(0.25, 0.5) << QPointF(75, 25);
    QTest::newRow("inverted log y") << Setup([](Widget &w) {
        w.setScale(Qt::Vertical, CurvoWidget::LogScale);
        w.setInverted(Qt::Vertical, true);
        w.setLimits(0, 1, 1, 1e4);
    }) << QPointF(0.5, 10) << QPointF(50, 12.5);
    QTest::newRow("inverted and back") << Setup([](Widget &w) {
        w.setInverted(Qt::Horizontal, true);
        w.setInverted(Qt::Horizontal, false);
    }) << QPointF(0.25, 0.5) << QPointF(25, 25);
    QTest::newRow("log and back") << Setup([](Widget &w) {
        w.setLimits(0, 2, 0, 1);
        w.setScale(Qt::Horizontal, CurvoWidget::LogScale);
        w.setScale(Qt::Horizontal, CurvoWidget::LinearScale);
    }) << QPointF(0.5, 0.5) << QPointF(25, 25);
}

void TestCurvoScales::mapping()
{
    QFETCH(Setup, setup);
    QFETCH(QPointF, data);
    QFETCH(QPointF, pixel);
    Widget w;
    setup(w);
    w.paint();
    const QPointF got = w.mapToWidget(data);
    // Single-precision positions: the expected ones rounded the same way.
    QCOMPARE(got, QPointF(double(float(pixel.x())), double(float(pixel.y()))));
    // And back: within the single-precision rounding of the pixel position.
    const QPointF back = w.mapping().inverted(got);
    QVERIFY2(std::fabs(back.x() - data.x()) <= 1e-6 * std::max(1.0, std::fabs(data.x())),
             qPrintable(QString::number(back.x(), 'g', 17)));
    QVERIFY2(std::fabs(back.y() - data.y()) <= 1e-6 * std::max(1.0, std::fabs(data.y())),
             qPrintable(QString::number(back.y(), 'g', 17)));
    // Every pixel column maps to data that maps back to the very column.
    for (int px = 0; px <= 100; px += 5) {
        const QPointF d = w.mapping().inverted(QPointF(px, 20));
        const QPointF p = w.mapping().map(d);
        QVERIFY2(std::fabs(p.x() - px) < 1e-4 && std::fabs(p.y() - 20) < 1e-4,
                 qPrintable(QStringLiteral("column %1 came back at %2").arg(px).arg(p.x())));
    }
}

void TestCurvoScales::settings()
{
    Widget w;
    QCOMPARE(w.scale(Qt::Horizontal), CurvoWidget::LinearScale);
    QCOMPARE(w.scale(Qt::Vertical), CurvoWidget::LinearScale);
    QVERIFY(!w.isInverted(Qt::Horizontal));
    QVERIFY(!w.isInverted(Qt::Vertical));

    w.setScale(Qt::Vertical, CurvoWidget::LogScale);
    w.setInverted(Qt::Horizontal, true);
    QCOMPARE(w.scale(Qt::Vertical), CurvoWidget::LogScale);
    QCOMPARE(w.scale(Qt::Horizontal), CurvoWidget::LinearScale);
    QVERIFY(w.isInverted(Qt::Horizontal));
    QVERIFY(!w.isInverted(Qt::Vertical));

    // Values that name no orientation change nothing and answer the defaults (0 and 3 are
    // the only others Qt::Orientation can hold).
    for (int o : {0, 3}) {
        w.setScale(Qt::Orientation(o), CurvoWidget::LogScale);
        w.setInverted(Qt::Orientation(o), true);
        QCOMPARE(w.scale(Qt::Orientation(o)), CurvoWidget::LinearScale);
        QVERIFY(!w.isInverted(Qt::Orientation(o)));
    }
    QCOMPARE(w.scale(Qt::Horizontal), CurvoWidget::LinearScale);
    QVERIFY(!w.isInverted(Qt::Vertical));

    // A scale value outside the two is kept and maps linearly.
    w.setScale(Qt::Horizontal, CurvoWidget::Scale(7));
    QCOMPARE(int(w.scale(Qt::Horizontal)), 7);
    w.setLimits(0, 1, 1, 10);
    w.paint();
    QCOMPARE(w.mapToWidget(QPointF(0.25, 10)), QPointF(75, 0)); // x inverted, linear

    // resetPlot() leaves scales and directions, as it leaves tick label formats.
    w.resetPlot();
    QCOMPARE(w.scale(Qt::Vertical), CurvoWidget::LogScale);
    QVERIFY(w.isInverted(Qt::Horizontal));
}

void TestCurvoScales::logLimits_data()
{
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("x2");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::newRow("positive") << 2.0 << 50.0 << 2.0 << 50.0;
    QTest::newRow("reversed") << 50.0 << 2.0 << 2.0 << 50.0;
    QTest::newRow("from zero") << 0.0 << 100.0 << 1e-4 << 100.0;
    QTest::newRow("from negative") << -10.0 << 1e6 << 1.0 << 1e6;
    QTest::newRow("all negative") << -10.0 << -1.0 << 1.0 << 10.0;
    QTest::newRow("equal zeros") << 0.0 << 0.0 << 1e-6 << 1.0;
    QTest::newRow("NaN") << NaN << NaN << 1.0 << 10.0;
    QTest::newRow("to +inf") << 1.0 << Inf << 1.0 << DBL_MAX;
    QTest::newRow("-inf to +inf") << -Inf << Inf << DBL_MAX / 1e6 << DBL_MAX;
    QTest::newRow("600 decades") << 1e-300 << 1e300 << 1e-300 << 1e300;
    QTest::newRow("denormal to 1") << Denormal << 1.0 << Denormal << 1.0;
    QTest::newRow("zero to denormal") << 0.0 << Denormal << Denormal << 10 * Denormal;
}

void TestCurvoScales::logLimits()
{
    QFETCH(double, x1);
    QFETCH(double, x2);
    QFETCH(double, lo);
    QFETCH(double, hi);
    Widget w;
    w.setScale(Qt::Horizontal, CurvoWidget::LogScale);
    w.setLimits(x1, x2, 0, 1);
    const QRectF r = w.dataRect();
    QCOMPARE(r.x(), lo);
    QCOMPARE(r.x() + r.width(), hi);

    // Defined throughout: finite tick positions in the plot area, a bounded number of
    // marks, and a paint that completes with the axes.
    PaintRecorder &rec = w.paint();
    const QList<double> majors = w.axis(CurvoWidget::BottomAxis)->majorTickMarks();
    QVERIFY(majors.size() >= 1 && majors.size() <= 10);
    for (double v : majors) {
        const double px = w.mapping().tickX(v);
        QVERIFY2(qIsFinite(px) && px >= -1e-9 && px <= 100 + 1e-9, qPrintable(QString::number(v)));
    }
    QVERIFY(!bottomLabels(rec).isEmpty() || majors.size() <= 2);

    // The limits as given come back with the linear scale.
    w.setScale(Qt::Horizontal, CurvoWidget::LinearScale);
    if (qIsFinite(x1) && qIsFinite(x2) && x1 != x2)
        QCOMPARE(w.dataRect().x(), std::min(x1, x2));
}

// Values that are not positive lie nowhere on a log scale: no marker, no line end, no bar,
// no mask count, no tool-tip. Bars rise from the lower limit.
void TestCurvoScales::logHidesWhatItCannotShow()
{
    Widget w;
    w.setScale(Qt::Vertical, CurvoWidget::LogScale);
    w.setLimits(0, 1, 1, 100);
    auto *o = new CurvoObject(Data, CurvoObject::Points, 3.0, CurvoObject::Square);
    o->setShowLines(true);
    o->setShowBars(true);
    // A and C at 10 (row 25), B at 0, D at 100 (row 0); bars 0.1 wide.
    o->addPoint(0.2, 10, QStringLiteral("A"), 0.1);
    o->addPoint(0.4, 0, QStringLiteral("B"), 0.1);
    o->addPoint(0.6, 10, QStringLiteral("C"), 0.1);
    o->addPoint(0.8, 100, QStringLiteral("D"), 0.1);
    w.addPlotObject(o);
    const PaintRecorder &rec = w.paint();

    QVector<RecordedOp> rects, lines;
    for (const RecordedOp &op : rec.ops) {
        if (op.pen.color() != Data)
            continue;
        if (op.kind == RecordedOp::Rect)
            rects.append(op);
        else if (op.kind == RecordedOp::Line)
            lines.append(op);
    }
    // Three bars and three square markers; B has neither.
    QCOMPARE(rects.size(), 6);
    QCOMPARE(rects.at(0).rect, QRectF(QPointF(15, 25), QPointF(25, 50)));
    QCOMPARE(rects.at(1).rect, QRectF(QPointF(55, 25), QPointF(65, 50)));
    QCOMPARE(rects.at(2).rect, QRectF(QPointF(75, 0), QPointF(85, 50)));
    // The only segment with two ends that exist: C to D.
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).line(), QLineF(60, 25, 80, 0));

    // Nothing is counted where B would be (column 40): bars end at 35..45 only for A and C.
    const QImage &m = w.mask();
    for (int y = 0; y < m.height(); ++y)
        QCOMPARE(qRed(m.pixel(40, y)), 0);
    QVERIFY(qRed(m.pixel(20, 25)) > 0);

    QCOMPARE(w.pointsUnderPoint(QPoint(20, 25)).size(), 1);
    for (int y : {0, 25, 49, 50, 60})
        QVERIFY(w.pointsUnderPoint(QPoint(40, y)).isEmpty());
    // Three labels: A, C, D.
    QStringList texts;
    for (const RecordedOp &op : rec.ofKind(RecordedOp::Text))
        if (op.pen.color() == Data)
            texts << op.text;
    QCOMPARE(texts, (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
}

void TestCurvoScales::axesDrawn_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<double>>("ticks");

    const auto strings = [](std::initializer_list<const char *> l) {
        QStringList out;
        for (const char *s : l)
            out << QString::fromUtf8(s);
        return out;
    };
    QTest::newRow("linear, as ever") << Setup([](Widget &w) { w.setLimits(0, 10, 0, 1); })
                                     << strings({"4", "8"}) << QList<double>{40, 80};
    QTest::newRow("step 2") << Setup([](Widget &w) {
        w.setLimits(0, 10, 0, 1);
        w.axis(CurvoWidget::BottomAxis)->setTickStep(2);
    }) << strings({"2", "4", "6", "8"})
                            << QList<double>{20, 40, 60, 80};
    QTest::newRow("step 2, end labels") << Setup([](Widget &w) {
        w.axis(CurvoWidget::BottomAxis)->setTickStep(2);
        w.axis(CurvoWidget::BottomAxis)->setEndTickLabelsShown(true);
        w.setLimits(0, 10, 0, 1);
    }) << strings({"0", "2", "4", "6", "8", "10"})
                                        << QList<double>{0, 20, 40, 60, 80, 100};
    QTest::newRow("log 1 to 1e4") << Setup([](Widget &w) {
        w.setLimits(1, 1e4, 0, 1);
        w.setScale(Qt::Horizontal, CurvoWidget::LogScale);
    }) << strings({"10", "100", "1000"})
                                  << QList<double>{25, 50, 75};
    QTest::newRow("log 1 to 1e4, end labels") << Setup([](Widget &w) {
        w.setScale(Qt::Horizontal, CurvoWidget::LogScale);
        w.setLimits(1, 1e4, 0, 1);
        w.axis(CurvoWidget::BottomAxis)->setEndTickLabelsShown(true);
    }) << strings({"1", "10", "100", "1000", "10⁴"})
                                              << QList<double>{0, 25, 50, 75, 100};
    QTest::newRow("inverted") << Setup([](Widget &w) {
        w.setLimits(0, 10, 0, 1);
        w.setInverted(Qt::Horizontal, true);
    }) << strings({"4", "8"}) << QList<double>{60, 20};
    QTest::newRow("date-time, a day") << Setup([](Widget &w) {
        w.axis(CurvoWidget::BottomAxis)->setDateTimeAxis(true);
        w.setLimits(utc(2026, 3, 3), utc(2026, 3, 4), 0, 1);
    }) << strings({"06:00", "12:00", "18:00"})
                                      << QList<double>{25, 50, 75};
    QTest::newRow("formatter") << Setup([](Widget &w) {
        w.setLimits(0, 10, 0, 1);
        w.axis(CurvoWidget::BottomAxis)->setTickFormatter([](double v) {
            return QStringLiteral("%1 m").arg(v);
        });
    }) << strings({"4 m", "8 m"})
                               << QList<double>{40, 80};
    QTest::newRow("formatter that throws") << Setup([](Widget &w) {
        w.setLimits(0, 10, 0, 1);
        w.axis(CurvoWidget::BottomAxis)->setTickFormatter([](double) -> QString {
            throw std::bad_alloc();
        });
    }) << strings({"4", "8"}) << QList<double>{40, 80};
}

void TestCurvoScales::axesDrawn()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, labels);
    QFETCH(QList<double>, ticks);
    Widget w;
    setup(w);
    const PaintRecorder &rec = w.paint();
    QStringList texts;
    const QVector<Label> drawn = bottomLabels(rec);
    for (int i = 0; i < drawn.size(); ++i) {
        texts << drawn.at(i).text;
        // Each label is centred on its tick (boxes start at whole pixels, glyphs are
        // measured in fixed point).
        QVERIFY2(std::fabs(drawn.at(i).centre - ticks.value(i)) <= 1.5,
                 qPrintable(
                         QStringLiteral("%1 at %2").arg(drawn.at(i).text).arg(drawn.at(i).centre)));
    }
    QCOMPARE(texts, labels);
    QCOMPARE(bottomMajorTicks(rec), ticks);
}

void TestCurvoScales::tickLabelFontPerAxis()
{
    Widget w;
    w.setLimits(0, 10, 0, 10);
    w.axis(CurvoWidget::LeftAxis)->setLabel(QStringLiteral("depth"));
    w.setLeftPadding(60);
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(15);
    w.axis(CurvoWidget::BottomAxis)->setTickLabelFont(big);
    const PaintRecorder &rec = w.paint();
    int bottom = 0, others = 0;
    for (const RecordedOp &op : rec.ofKind(RecordedOp::Text)) {
        if (op.text == QLatin1String("depth") || op.mappedRect().top() < Origin.y() + 50.0) {
            // Left labels and titles keep the widget's font less two points.
            QVERIFY2(op.font.pixelSize() < 11, qPrintable(op.text));
            ++others;
        } else {
            QCOMPARE(op.font.pixelSize(), 15);
            ++bottom;
        }
    }
    QCOMPARE(bottom, 2);
    QVERIFY(others >= 3);

    w.axis(CurvoWidget::BottomAxis)->resetTickLabelFont();
    for (const RecordedOp &op : w.paint().ofKind(RecordedOp::Text))
        QVERIFY(op.font.pixelSize() < 11);
}

// The top and right axes follow the secondary range, on the orientation's own scale.
void TestCurvoScales::secondaryLimitsOnLog()
{
    Widget w;
    w.axis(CurvoWidget::RightAxis)->setTickLabelsShown(true);
    w.setScale(Qt::Vertical, CurvoWidget::LogScale);
    w.setLimits(0, 1, 1, 100);
    w.setSecondaryLimits(0, 1, 0, 1e4); // clipped to 0.01 .. 10^4
    QCOMPARE(w.secondaryDataRect().y(), 1e-2);
    const PaintRecorder &rec = w.paint();
    // 10^-1 .. 10^3 at rows 50 x (1 - k / 6) for k = 1 .. 5.
    QCOMPARE(rightMajorTicks(rec),
             (QList<double>{50.0 * (1.0 - 1.0 / 6), 50.0 * (1.0 - 2.0 / 6), 25.0,
                            50.0 * (1.0 - 4.0 / 6), 50.0 * (1.0 - 5.0 / 6)}));
    QCOMPARE(w.axis(CurvoWidget::LeftAxis)->majorTickMarks(), (QList<double>{1, 10, 100}));
    // Switching the scale keeps the secondary limits as given.
    w.setScale(Qt::Vertical, CurvoWidget::LinearScale);
    QCOMPARE(w.secondaryDataRect(), QRectF(0, 0, 1, 1e4));
}

QTEST_MAIN(TestCurvoScales)
#include "tst_curvoscales.moc"
