// What the harness checks on the way: the promises of the interface that a call's result
// can be compared with, and a paint device that sees every primitive the widget paints.
// A broken promise aborts, so that libFuzzer saves the input.

#ifndef CURVO_FUZZ_CHECKS_H
#define CURVO_FUZZ_CHECKS_H

#include <QtCore/QString>
#include <QtCore/QtNumeric>
#include <QtGui/QImage>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>
#include <QtGui/QTransform>

#include <climits>
#include <cstring>

// Turns a broken expectation into a stop and a paint run into a test of numbers. CHECK hands the
// text of a failed condition to broken(), which does not return, so the code after a CHECK can
// rely on its condition. FiniteCheck is device and engine in one: a QPainter opened on it renders
// nothing, updateState() keeps the current transform, and the draw overloads reduce their
// primitives to points that check() maps and tests.
class CurvoAxis;
class CurvoWidget;

namespace CurvoFuzz {

[[noreturn]] void broken(const char *what);

// The do-while makes the macro one statement, so it can stand unbraced under an if. Unlike assert,
// it stays active when NDEBUG is defined.
#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond))                                                                               \
            broken(#cond);                                                                         \
    } while (0)

// Doubles compare bit for bit: the setters store what they get, NaN and -0.0 included.
inline bool same(double a, double b)
{
    // With == a stored NaN would differ from itself, and a zero that lost its sign would pass.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool tickListsOk(const CurvoAxis *a, double x0, double length);
bool timeLabelOk(const QString &s);
const QImage &plotMaskOf(const CurvoWidget *w);
void checkMask(const QImage &mask);

// A paint device whose engine only checks that what reaches it is finite: primitives with
// geometry that is not finite are skipped by the library, never handed to the painter.
class FiniteCheck : public QPaintDevice, public QPaintEngine
{
public:
    explicit FiniteCheck(const QSize &size) : QPaintEngine(AllFeatures), m_size(size) {}

    QPaintEngine *paintEngine() const override { return const_cast<FiniteCheck *>(this); }
    bool begin(QPaintDevice *) override
    {
        // A later painter on the same device must not inherit the transform of the one before.
        m_transform = QTransform();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState &s) override
    {
        // The state's transform is read only when flagged as changed; otherwise the last one stays
        // in force. Clipping is not tracked, so primitives outside the clip are checked too.
        if (s.state() & DirtyTransform)
            m_transform = s.transform();
    }
    void drawRects(const QRectF *r, int n) override
    {
        for (int i = 0; i < n; ++i)
            check(QPolygonF(r[i]));
    }
    void drawRects(const QRect *r, int n) override
    {
        // Integer corners are finite by type, so only the transform can make this fail.
        for (int i = 0; i < n; ++i)
            check(QPolygonF(QRectF(r[i])));
    }
    void drawLines(const QLineF *l, int n) override
    {
        for (int i = 0; i < n; ++i)
            check(QPolygonF(QVector<QPointF>{l[i].p1(), l[i].p2()}));
    }
    void drawLines(const QLine *l, int n) override
    {
        for (int i = 0; i < n; ++i)
            check(QPolygonF(QVector<QPointF>{QPointF(l[i].p1()), QPointF(l[i].p2())}));
    }
    void drawEllipse(const QRectF &r) override { check(QPolygonF(r)); }
    void drawEllipse(const QRect &r) override { check(QPolygonF(QRectF(r))); }
    void drawPolygon(const QPointF *p, int n, PolygonDrawMode) override
    {
        QPolygonF poly;
        for (int i = 0; i < n; ++i)
            poly << p[i];
        check(poly);
    }
    void drawPolygon(const QPoint *p, int n, PolygonDrawMode) override
    {
        QPolygonF poly;
        for (int i = 0; i < n; ++i)
            poly << QPointF(p[i]);
        check(poly);
    }
    void drawPoints(const QPointF *p, int n) override
    {
        for (int i = 0; i < n; ++i)
            check(QPolygonF(QVector<QPointF>{p[i]}));
    }
    void drawPath(const QPainterPath &path) override { check(QPolygonF(path.boundingRect())); }
    void drawTextItem(const QPointF &p, const QTextItem &) override
    {
        // Only the origin of the text is tested, not its extent.
        check(QPolygonF(QVector<QPointF>{p}));
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override
    {
        check(QPolygonF(r));
    }
    void drawImage(const QRectF &r, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {
        check(QPolygonF(r));
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // Whole-number form of 25.4 mm per inch at the 96 dpi reported below: 960 pixels give
            // 254 mm.
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The scaled ratio is a fixed-point number, so the scale factor itself stands for a
            // ratio of 1.
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    void check(const QPolygonF &points) const
    {
        // The test comes after mapping, so a finite point that overflows under the transform is
        // caught as well.
        for (const QPointF &p : m_transform.map(points))
            CHECK(qIsFinite(p.x()) && qIsFinite(p.y()));
    }

    QSize m_size;
    QTransform m_transform;
};

} // namespace CurvoFuzz

#endif // CURVO_FUZZ_CHECKS_H
