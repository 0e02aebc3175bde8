// Connecting lines on raster images go to the engine in arrays where that paints the
// same pixels: the object's picture against the same segments drawn one by one, bit for
// bit, for the pens that are batched; and recording devices still get one line a call.

#include "curvoobject.h"
#include "curvowidget.h"
#include "paintrecorder.h"
#include "renderedplot.h"

#include <QtCore/QRandomGenerator>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

namespace {

// A plot area of 260 x 190 pixels under the default paddings, limits (0, 0, 1, 1).
const QSize WidgetSize(320, 250);

QImage blank(QImage::Format format)
{
    QImage img(WidgetSize, format);
    img.fill(QColor(20, 30, 40));
    return img;
}

// The painter as the widget's paint sets it up for its objects.
void prepare(QPainter &p, const CurvoWidget &w, bool antialiased)
{
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    p.translate(w.leftPadding() + 0.5, w.topPadding() + 0.5);
    p.setClipRect(w.pixRect());
}

} // namespace

class TestRasterLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsOneByOne_data();
    void sameAsOneByOne();
    void recordersGetSingleLines();
};

void TestRasterLines::sameAsOneByOne_data()
{
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<bool>("antialiased");
    QTest::addColumn<int>("format");
    const QColor opaque(250, 200, 40), translucent(40, 220, 250, 120);
    const struct
    {
        const char *name;
        QPen pen;
    } pens[] = {
            {"width 0 square", QPen(QBrush(opaque), 0.0, Qt::SolidLine, Qt::SquareCap)},
            {"width 1 square", QPen(QBrush(opaque), 1.0, Qt::SolidLine, Qt::SquareCap)},
            {"width 1 round", QPen(QBrush(opaque), 1.0, Qt::SolidLine, Qt::RoundCap)},
            {"width 2.5 square (one by one)",
             QPen(QBrush(opaque), 2.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)},
            {"width 3 round translucent (one by one)",
             QPen(QBrush(translucent), 3.0, Qt::SolidLine, Qt::RoundCap)},
            {"width 1 square translucent",
             QPen(QBrush(translucent), 1.0, Qt::SolidLine, Qt::SquareCap)},
            {"width 1 flat (one by one)", QPen(QBrush(opaque), 1.0, Qt::SolidLine, Qt::FlatCap)},
            {"dashed (one by one)", QPen(QBrush(opaque), 1.0, Qt::DashLine, Qt::SquareCap)}};
    // Rows marked "one by one" are pens the object draws segment by segment; handed over
    // in arrays, the wide translucent one fails this comparison (its overlaps blend once).
    for (const auto &pen : pens)
        for (bool aa : {false, true})
            for (int format : {int(QImage::Format_ARGB32_Premultiplied), int(QImage::Format_RGB32)})
                QTest::addRow("%s%s%s", pen.name, aa ? " antialiased" : "",
                              format == QImage::Format_RGB32 ? " rgb32" : "")
                        << pen.pen << aa << format;
}

// A random walk of 5000 points, some leaving the plot area, drawn by the object and as
// single segments between the same mapped points.
void TestRasterLines::sameAsOneByOne()
{
    QFETCH(QPen, pen);
    QFETCH(bool, antialiased);
    QFETCH(int, format);
    TestSupport::RenderedPlot plot(WidgetSize);
    plot.w.setLimits(0.0, 1.0, 0.0, 1.0);
    CurvoObject o(Qt::white, CurvoObject::Lines);
    o.setLinePen(pen);
    QRandomGenerator rng(quint32(qHash(QByteArray(QTest::currentDataTag()))));
    double x = 0.5, y = 0.5;
    QVector<QPointF> mapped;
    for (int i = 0; i < 5000; ++i) {
        x = qBound(-0.1, x + rng.generateDouble() * 0.06 - 0.03, 1.1);
        y = qBound(-0.1, y + rng.generateDouble() * 0.06 - 0.03, 1.1);
        o.addPoint(x, y);
        mapped.append(plot.w.mapToWidget(QPointF(x, y)));
    }
    QImage batched = blank(QImage::Format(format));
    QImage single = batched.copy();
    {
        QPainter p(&batched);
        prepare(p, plot.w, antialiased);
        o.draw(&p, &plot.w);
    }
    {
        QPainter p(&single);
        prepare(p, plot.w, antialiased);
        p.setPen(pen);
        for (int i = 1; i < mapped.size(); ++i)
            p.drawLine(QLineF(mapped.at(i - 1), mapped.at(i)));
    }
    QCOMPARE(batched, single);
}

void TestRasterLines::recordersGetSingleLines()
{
    TestSupport::RenderedPlot plot(WidgetSize);
    plot.w.setLimits(0.0, 1.0, 0.0, 1.0);
    CurvoObject o(Qt::white, CurvoObject::Lines);
    for (int i = 0; i < 600; ++i)
        o.addPoint(i / 600.0, (i % 7) / 7.0);
    QPainter p(&plot.rec);
    o.draw(&p, &plot.w);
    p.end();
    const QVector<RecordedOp> lines = plot.rec.ofKind(RecordedOp::Line);
    QCOMPARE(lines.size(), 599);
    QCOMPARE(lines.at(598).line(),
             QLineF(plot.w.mapToWidget(QPointF(598 / 600.0, 3 / 7.0)),
                    plot.w.mapToWidget(QPointF(599 / 600.0, 4 / 7.0))));
}

QTEST_MAIN(TestRasterLines)
#include "tst_rasterlines.moc"
