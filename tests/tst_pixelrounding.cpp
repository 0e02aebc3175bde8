// Whole-pixel rounding at exact halves and fractional edges, where Qt 5 and Qt 6 round
// differently: the widget rounds halves upwards (-2.5 to -2) and takes a rectangle's pixels
// from its rounded edges, with either Qt. Qt 6's qRound takes -2.5 to -3, and its
// QRectF::toRect() rounds a rectangle's size instead of its far edges.

#include "curvoobject.h"
#include "curvopoint.h"
#include "curvowidget.h"
#include "curvowidget_p.h"
#include "paintrecorder.h"

#include <QtGui/QPainter>
#include <QtTest/QtTest>

namespace {

// pointsUnderPoint() is protected.
class Plot : public CurvoWidget
{
public:
    // Default paddings around a plot area of 100 x 50 pixels with limits (0, 0, 1, 1), so
    // that data x maps to 100 x and data y to 50 (1 - y); the resize is delivered.
    Plot() : CurvoWidget(nullptr), rec(QSize(160, 110))
    {
        resize(160, 110);
        render(&rec);
        rec.clear();
    }
    using CurvoWidget::pointsUnderPoint;

    QImage &mask() { return CurvoWidgetPrivateAccess::get(this)->m_mask.image(); }
    float cost(const QRectF &r) const
    {
        return CurvoWidgetPrivateAccess::get(this)->m_mask.cost(r);
    }

    int raisedPixels() const
    {
        const QImage &m = CurvoWidgetPrivateAccess::get(this)->m_mask.image();
        int n = 0;
        for (int y = 0; y < m.height(); ++y)
            for (int x = 0; x < m.width(); ++x)
                n += qRed(m.pixel(x, y)) > 0;
        return n;
    }

    PaintRecorder rec;
};

} // namespace

class TestPixelRounding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rectCost_data();
    void rectCost();
    void maskRectAtHalves();
    void labelAtNegativeHalf_data();
    void labelAtNegativeHalf();
    void lineEndAtNegativeHalf();
    void toolTipReachAtNegativeHalf_data();
    void toolTipReachAtNegativeHalf();
};

void TestPixelRounding::rectCost_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<float>("cost");

    // Every pixel of the top-left 4 x 4 corner and of columns 10 and 11 in row 10 counts 1.
    // Edges 10.4 and 11.6 round to columns 10 and 11: two pixels (Qt 6's toRect: one).
    QTest::newRow("fractional edges") << QRectF(10.4, 10, 1.2, 1) << 2.0f;
    // Edges 10.6 and 11.4 both round to 11: no pixel (Qt 6's toRect: column 11).
    QTest::newRow("edges rounding together") << QRectF(10.6, 10, 0.8, 1) << 0.0f;
    // -0.5 rounds up to 0, so the rectangle starts inside the mask (Qt 6's qRound: -1,
    // outside, which costs the flat penalty).
    QTest::newRow("left edge at -0.5") << QRectF(-0.5, 0, 2, 1) << 2.0f;
    QTest::newRow("top edge at -0.5") << QRectF(0, -0.5, 1, 3) << 3.0f;
    QTest::newRow("left edge at -1.5") << QRectF(-1.5, 0, 3, 1) << 10000.0f;
}

void TestPixelRounding::rectCost()
{
    QFETCH(QRectF, rect);
    QFETCH(float, cost);

    Plot plot;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            plot.mask().setPixel(x, y, qRgb(1, 0, 0));
    plot.mask().setPixel(10, 10, qRgb(1, 0, 0));
    plot.mask().setPixel(11, 10, qRgb(1, 0, 0));
    QCOMPARE(plot.cost(rect), cost);
}

void TestPixelRounding::maskRectAtHalves()
{
    // Columns from qRound(10.5) = 11 to qRound(12.5) - 1 = 12, rows from qRound(-0.5) = 0 to
    // qRound(1.5) - 1 = 1.
    Plot plot;
    plot.maskRect(QRectF(10.5, -0.5, 2, 2), 1.0f);
    QCOMPARE(plot.raisedPixels(), 4);
    for (const QPoint &p : {QPoint(11, 0), QPoint(12, 0), QPoint(11, 1), QPoint(12, 1)})
        QCOMPARE(qRed(plot.mask().pixel(p)), 1);
}

void TestPixelRounding::labelAtNegativeHalf_data()
{
    QTest::addColumn<QPointF>("data");
    QTest::addColumn<bool>("drawn");

    // x -0.005 maps to -0.5, which rounds to 0, inside the plot area; -0.015 maps to -1.5,
    // which rounds to -1. y 1.01 maps to -0.5.
    QTest::newRow("x at -0.5") << QPointF(-0.005, 0.5) << true;
    QTest::newRow("y at -0.5") << QPointF(0.5, 1.01) << true;
    QTest::newRow("x at -1.5") << QPointF(-0.015, 0.5) << false;
}

void TestPixelRounding::labelAtNegativeHalf()
{
    QFETCH(QPointF, data);
    QFETCH(bool, drawn);

    Plot plot;
    {
        QPainter p(&plot.rec);
        CurvoPoint pt(data, QStringLiteral("label"));
        plot.placeLabel(&p, &pt);
    }
    QCOMPARE(plot.rec.ofKind(RecordedOp::Text).size(), drawn ? 1 : 0);
    QCOMPARE(plot.raisedPixels() > 0, drawn);
}

void TestPixelRounding::lineEndAtNegativeHalf()
{
    // The end at -0.5 rounds into the plot area, so the segment is walked although both
    // ends lie left of it: the walk truncates -0.5 to column 0 and raises (0, 10).
    Plot plot;
    plot.maskAlongLine(QPointF(-5, 10), QPointF(-0.5, 10), 1.0f);
    QCOMPARE(plot.raisedPixels(), 1);
    QCOMPARE(qRed(plot.mask().pixel(0, 10)), 1);

    Plot other;
    other.maskAlongLine(QPointF(-5, 10), QPointF(-1.5, 10), 1.0f);
    QCOMPARE(other.raisedPixels(), 0);
}

void TestPixelRounding::toolTipReachAtNegativeHalf_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("reached");

    // The point at data (-0.025, 0.75) maps to (-2.5, 12.5) and rounds to (-2, 13).
    QTest::newRow("4 right of -2") << QPoint(2, 13) << true;
    QTest::newRow("5 right of -2") << QPoint(3, 13) << false;
    QTest::newRow("4 below 13") << QPoint(-2, 17) << true;
    QTest::newRow("5 above 13") << QPoint(-2, 8) << false;
    QTest::newRow("4 above 13") << QPoint(-2, 9) << true;
    QTest::newRow("3 left of -2, 1 up") << QPoint(-5, 12) << true;
    QTest::newRow("3 left of -2, 2 up") << QPoint(-5, 11) << false;
}

void TestPixelRounding::toolTipReachAtNegativeHalf()
{
    QFETCH(QPoint, pointer);
    QFETCH(bool, reached);

    Plot plot;
    auto *o = new CurvoObject(Qt::red, CurvoObject::Points, 2.0, CurvoObject::Circle);
    o->addPoint(-0.025, 0.75, QStringLiteral("tip"));
    plot.addPlotObject(o);
    QCOMPARE(plot.mapToWidget(QPointF(-0.025, 0.75)), QPointF(-2.5, 12.5));
    QCOMPARE(plot.pointsUnderPoint(pointer).size(), reached ? 1 : 0);
}

QTEST_MAIN(TestPixelRounding)
#include "tst_pixelrounding.moc"
