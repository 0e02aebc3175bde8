// Where labels go, label by label, against two references: the greedy walk as first written
// (a plain loop over the mask's pixels for every candidate box), run here beside the
// placer on crowded random masks; and the boxes that the widget's own paints gave on the
// gallery's plots and on labelled scatters, kept in tests/data/labelplaces.txt (the
// Qt 6 build's in tests/data/qt6/; CURVO_UPDATE_REFERENCES=1 writes them anew). A faster
// search must put every label exactly where these put it, ties included.

#include "curvolabelplacer_p.h"
#include "curvonumeric_p.h"
#include "curvoobject.h"
#include "curvoplotmask_p.h"
#include "curvopoint.h"
#include "curvowidget.h"
#include "gallery_window.h"
#include "paintrecorder.h"
#include "qtcompat.h"
#include "testsupport.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

#include <utility>
#include <vector>

namespace {

constexpr int TextFlags = Qt::TextSingleLine | Qt::AlignCenter;

// The sum of the counts under r, pixel by pixel; 10000 for a box not wholly inside.
float plainCost(const QImage &counts, const QRectF &r)
{
    using namespace CurvoNumeric;
    const double l = r.x(), t = r.y(), rr = r.x() + r.width(), b = r.y() + r.height();
    if (!(std::fabs(l) < PixelLimit && std::fabs(t) < PixelLimit && std::fabs(rr) < PixelLimit
          && std::fabs(b) < PixelLimit))
        return CurvoPlotMask::OutsideCost;
    const QRect ri = toPixels(r);
    if (!counts.rect().contains(ri, false))
        return CurvoPlotMask::OutsideCost;
    const QRect n = ri.normalized();
    qint64 sum = 0;
    for (int y = n.top(); y <= n.bottom(); ++y)
        for (int x = n.left(); x <= n.right(); ++x)
            sum += qRed(counts.pixel(x, y));
    return float(sum);
}

// What the plain walk costs: the boxes inside the mask that it sums, and their rows.
struct PlainWork
{
    qint64 queries = 0;
    qint64 rows = 0;
};

float countedCost(const QImage &counts, const QRectF &r, PlainWork *work)
{
    const float c = plainCost(counts, r);
    const QRect ri = CurvoNumeric::toPixels(r);
    if (work && counts.rect().contains(ri, false)) {
        ++work->queries;
        work->rows += ri.normalized().height();
    }
    return c;
}

// The walk as first written: every candidate costed in full, in the order down, up, left,
// right, the earlier one winning a tie.
QRectF plainSearch(const QImage &counts, const QRectF &start, PlainWork *work = nullptr)
{
    const float xStep = float(0.5 * start.width());
    const float yStep = float(0.5 * start.height());
    const float maxCost = float((0.05 * start.width()) * start.height());

    QRectF bestRect = start;
    float bestCost = countedCost(counts, bestRect, work);
    const float startCost = bestCost;
    int iter = 0;
    unsigned tried = 0;
    bool haveBad = false;
    float bestBadCost = 0.0f;
    QRectF bestBadRect;
    while (bestCost > maxCost) {
        const QRectF cand[4] = {
                bestRect.translated(0.0, double(yStep)),
                bestRect.translated(0.0, -double(yStep)),
                bestRect.translated(-double(xStep), 0.0),
                bestRect.translated(double(xStep), 0.0),
        };
        float cost[4];
        for (int i = 0; i < 4; ++i)
            cost[i] = countedCost(counts, cand[i], work);
        int imin = -1;
        for (int i = 0; i < 4; ++i) {
            if (iter == 0 && (tried & (1u << i)))
                continue;
            if (iter == 0 && cost[i] >= bestCost) {
                tried |= 1u << i;
                continue;
            }
            if (cost[i] < bestCost && (imin < 0 || cost[i] < cost[imin]))
                imin = i;
        }
        if (iter == 0 && imin >= 0)
            tried |= 1u << imin;
        if (imin >= 0) {
            bestRect = cand[imin];
            bestCost = cost[imin];
            ++iter;
            continue;
        }
        if (!haveBad || bestCost < bestBadCost) {
            haveBad = true;
            bestBadCost = bestCost;
            bestBadRect = bestRect;
        }
        if (tried == 0xfu)
            return bestBadRect;
        bestRect = start;
        bestCost = startCost;
        iter = 0;
    }
    return bestRect;
}

// The same double in both, bit for bit (QRectF's == forgives small differences).
bool sameBox(const QRectF &a, const QRectF &b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

QString boxText(const QRectF &r)
{
    return QStringLiteral("%1 %2 %3 %4")
            .arg(r.x(), 0, 'g', 17)
            .arg(r.y(), 0, 'g', 17)
            .arg(r.width(), 0, 'g', 17)
            .arg(r.height(), 0, 'g', 17);
}

// A small generator of its own, so that the scatters are the same in every Qt version.
struct Lcg
{
    quint64 state;
    quint32 next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return quint32(state >> 33);
    }
    double uniform(double low, double high) { return low + (high - low) * (next() / 2147483648.0); }
    int below(int n) { return int(next() % quint32(n)); }
};

QString randomText(Lcg &g)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzWM0123456789 .");
    QString s;
    const int n = 1 + g.below(12);
    for (int i = 0; i < n; ++i)
        s += letters.at(g.below(letters.size()));
    return s;
}

// A dense labelled scatter as a widget paints it: markers, a line through the points and
// a label on each, on a plot area of 340 x 240 pixels.
void fillScatter(CurvoWidget &w, int n, quint64 seed, bool pointObjects)
{
    Lcg g{seed};
    auto *o = new CurvoObject(Qt::blue, CurvoObject::Points, 3, CurvoObject::Circle);
    o->setShowLines(true);
    QVector<QPointF> positions;
    QStringList labels;
    for (int i = 0; i < n; ++i) {
        positions << QPointF(g.uniform(0.0, 10.0), g.uniform(0.0, 10.0));
        labels << QStringLiteral("p%1").arg(g.below(10000));
    }
    if (pointObjects) {
        for (int i = 0; i < n; ++i)
            o->addPoint(new CurvoPoint(positions.at(i), labels.at(i)));
    } else {
        o->addPoints(positions, labels);
    }
    w.addPlotObject(o);
    w.setLimits(0.0, 10.0, 0.0, 10.0);
}

} // namespace

class TestLabelPlaces : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameAsPlainSearch_data();
    void sameAsPlainSearch();
    void sameAsRecorded();
};

// Markers, lines and placed labels on a random mask; each label in turn is placed by the
// placer and searched for by the plain walk on the same counts.
void TestLabelPlaces::sameAsPlainSearch_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("markers");
    QTest::addColumn<int>("labels");
    QTest::addColumn<quint64>("seed");

    QTest::newRow("crowded 300 x 200") << QSize(300, 200) << 400 << 600 << quint64(1);
    QTest::newRow("crowded 300 x 200, other seed") << QSize(300, 200) << 400 << 600 << quint64(2);
    QTest::newRow("saturating 120 x 80") << QSize(120, 80) << 300 << 400 << quint64(3);
    QTest::newRow("sparse 700 x 500") << QSize(700, 500) << 100 << 500 << quint64(4);
    QTest::newRow("narrow 40 x 500") << QSize(40, 500) << 50 << 200 << quint64(5);
}

void TestLabelPlaces::sameAsPlainSearch()
{
    QFETCH(QSize, area);
    QFETCH(int, markers);
    QFETCH(int, labels);
    QFETCH(quint64, seed);

    Lcg g{seed};
    CurvoPlotMask mask;
    mask.reset(area);
    const QRect plot(QPoint(0, 0), area);
    for (int i = 0; i < markers; ++i) {
        const QPointF c(g.uniform(-5, area.width() + 5), g.uniform(-5, area.height() + 5));
        mask.raiseRect(QRectF(c - QPointF(3, 3), QSizeF(7, 7)), CurvoPlotMask::MarkerWeight, plot);
        if (i % 4 == 0)
            mask.raiseLine(c, QPointF(g.uniform(0, area.width()), g.uniform(0, area.height())),
                           CurvoPlotMask::LineWeight, plot);
        if (i % 16 == 0) // now and then a heavy block, up to the counts' limit
            mask.raiseRect(QRectF(c, QSizeF(g.uniform(5, 60), g.uniform(5, 40))),
                           float(50 + g.below(300)), plot);
    }

    PaintRecorder rec(area);
    QPainter p(&rec);
    p.setFont(TestSupport::fixedFont());
    const QFontMetricsF fm(p.font(), p.device());
    CurvoLabelPlacer placer(mask, plot);
    PlainWork plain;
    const CurvoPlotMask::QueryWork before = mask.queryWork();
    // Every raise makes stale at most the segments it touches, once each; a reset all of them.
    constexpr int Segment = 1 << CurvoPlotMask::SegmentShift;
    const auto segmentsOf = [](const QRect &r) {
        return qint64(r.height()) * ((r.right() / Segment) - (r.left() / Segment) + 1);
    };
    qint64 segmentBound = segmentsOf(QRect(QPoint(0, 0), area));
    for (int i = 0; i < labels; ++i) {
        // Mostly inside, some on the edges, where boxes leave the area.
        const QPointF pos(g.uniform(-2, area.width() + 2), g.uniform(-2, area.height() + 2));
        const QString text = randomText(g);
        const QRectF start = fm.boundingRect(QRectF(pos.x(), pos.y(), 1, 1), TextFlags, text);
        const QRectF expected = plainSearch(std::as_const(mask).image(), start, &plain);
        const QRectF box = placer.place(&p, pos, text);
        segmentBound += segmentsOf(QtCompat::pixelRect(box).intersected(plot));
        QVERIFY2(sameBox(box, expected),
                 qPrintable(QStringLiteral("label %1 \"%2\": %3, the plain walk %4")
                                    .arg(i)
                                    .arg(text, boxText(box), boxText(expected))));
    }
    // Each candidate is costed at most once per step, never the way back, and only as far as
    // it can still win: fewer boxes and far fewer rows than the plain walk sums (which has
    // about a quarter more boxes, and every row of each). Each segment sum is built once, and
    // again only after a label raised it.
    const CurvoPlotMask::QueryWork &work = mask.queryWork();
    const qint64 queries = work.queries - before.queries, rows = work.rows - before.rows;
    const qint64 segments = work.segments - before.segments;
    const QString counts =
            QStringLiteral("boxes %1 of %2, rows %3 of %4, segments %5 of at most %6")
                    .arg(queries)
                    .arg(plain.queries)
                    .arg(rows)
                    .arg(plain.rows)
                    .arg(segments)
                    .arg(segmentBound);
    QVERIFY2(queries <= plain.queries * 8 / 10, qPrintable(counts));
    QVERIFY2(rows <= plain.rows * 7 / 10, qPrintable(counts));
    QVERIFY2(segments <= segmentBound, qPrintable(counts));
}

// Every text a paint draws, with its box, on the gallery's six plots and on dense scatters
// (labels from an object's own store and from point objects), against the recorded list.
void TestLabelPlaces::sameAsRecorded()
{
    // The texts and callout boxes of one paint.
    auto paint = [](const QString &name, QWidget &w) {
        QStringList out;
        PaintRecorder rec(w.size());
        w.render(&rec);
        for (const RecordedOp &op : rec.ops) {
            if (op.kind == RecordedOp::Text)
                out << QStringLiteral("%1 text %2 \"%3\"")
                                .arg(name, boxText(op.mappedRect()), op.text);
            else if (op.kind == RecordedOp::Path) // the callouts' rounded boxes
                out << QStringLiteral("%1 path %2")
                                .arg(name, boxText(op.transform.mapRect(op.path.boundingRect())));
        }
        return out;
    };
    QStringList lines;
    auto record = [&](const QString &name, QWidget &w) { lines << paint(name, w); };

    for (int i = 0; i < 6; ++i) {
        TestPlot window;
        window.slotSelectPlot(i);
        CurvoWidget *plot = window.findChild<CurvoWidget *>();
        QVERIFY(plot);
        plot->setFixedSize(400, 400);
        record(QStringLiteral("gallery%1").arg(i), *plot);
    }
    // The densest scatter is only repainted: the plain walk checks its like label by label.
    const struct
    {
        int n;
        quint64 seed;
        bool pointObjects;
        bool recorded;
    } scatters[] = {{200, 11, false, true}, {1000, 12, false, false}, {300, 13, true, true}};
    for (const auto &s : scatters) {
        CurvoWidget w(nullptr);
        w.setFont(TestSupport::fixedFont());
        w.resize(400, 300);
        fillScatter(w, s.n, s.seed, s.pointObjects);
        const QString name = QStringLiteral("scatter%1").arg(s.n);
        const QStringList first = paint(name, w);
        if (s.recorded)
            lines << first;
        // A repaint reuses the measured boxes, and must place every label as before.
        QCOMPARE(paint(name, w), first);
    }

    // After a change of font the labels are measured anew: as on a widget that never had
    // the old font.
    {
        QFont larger = TestSupport::fixedFont();
        larger.setPixelSize(14);
        CurvoWidget w(nullptr), v(nullptr);
        for (CurvoWidget *x : {&w, &v}) {
            x->setFont(TestSupport::fixedFont());
            x->resize(400, 300);
            fillScatter(*x, 200, 11, false);
        }
        paint(QString(), w);
        w.setFont(larger);
        v.setFont(larger);
        const QStringList changed = paint(QString(), w);
        QVERIFY(changed.size() > 200);
        QCOMPARE(changed, paint(QString(), v));
    }

    const QString file = QtCompat::referenceDir() + QStringLiteral("/labelplaces.txt");
    if (qgetenv("CURVO_UPDATE_REFERENCES") == "1") {
        QSaveFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Text));
        out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        QVERIFY(out.commit());
        QSKIP("the recorded places were written anew");
    }
    QFile in(file);
    QVERIFY2(in.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file));
    const QStringList expected =
            QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(lines.at(i), expected.at(i));
}

QTEST_MAIN(TestLabelPlaces)
#include "tst_labelplaces.moc"
