#ifndef PAINTRECORDER_H
#define PAINTRECORDER_H

// A paint device whose engine records every primitive it receives, with the pen, brush,
// font and transform in force, so that tests can compare what is drawn with the expected
// geometry instead of comparing pixels. With a device pixel ratio above 1 it stands for a
// high-resolution device of size x ratio pixels: the painter then scales what it hands to
// the engine, so that the transform in force (and the mapped points) are in device pixels
// while the points as given stay in logical pixels.

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtGui/QBrush>
#include <QtGui/QFont>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>
#include <QtGui/QPolygonF>
#include <QtGui/QTransform>

struct RecordedOp
{
    enum Kind { Rect, Line, Ellipse, Polygon, Path, Text, Pixmap, Image, Point };
    Kind kind;
    QPolygonF points;  // the primitive's points as given, before the transform
    QPolygonF mapped;  // the same points mapped by the transform in force
    QRectF rect;       // rectangles and ellipses: as given; text: the text's box
    QPainterPath path; // paths (rounded rectangles arrive as paths)
    QString text;
    QPaintEngine::PolygonDrawMode mode = QPaintEngine::OddEvenMode;
    QPen pen;
    QBrush brush;
    QFont font;
    QTransform transform;

    // The text box in device coordinates, for text items.
    QRectF mappedRect() const { return transform.mapRect(rect); }
    QLineF line() const { return QLineF(points.value(0), points.value(1)); }
    QLineF mappedLine() const { return QLineF(mapped.value(0), mapped.value(1)); }
};

class PaintRecorder : public QPaintDevice, public QPaintEngine
{
public:
    explicit PaintRecorder(const QSize &size = QSize(800, 600), int dpi = 96,
                           qreal devicePixelRatio = 1.0)
        : QPaintEngine(AllFeatures), m_size(size), m_dpi(dpi), m_ratio(devicePixelRatio)
    {
    }
    ~PaintRecorder() override {}

    QVector<RecordedOp> ops;

    void clear() { ops.clear(); }

    QVector<RecordedOp> ofKind(RecordedOp::Kind k) const
    {
        QVector<RecordedOp> out;
        for (const RecordedOp &op : ops)
            if (op.kind == k)
                out.append(op);
        return out;
    }

    // One word per primitive, in drawing order: "rect", "line", "ellipse", "polygon",
    // "path", "text", "pixmap", "image", "point".
    QStringList kinds() const
    {
        static const char *const names[] = {"rect", "line",   "ellipse", "polygon", "path",
                                            "text", "pixmap", "image",   "point"};
        QStringList out;
        for (const RecordedOp &op : ops)
            out << QString::fromLatin1(names[op.kind]);
        return out;
    }

    // QPaintDevice
    QPaintEngine *paintEngine() const override { return const_cast<PaintRecorder *>(this); }

    // QPaintEngine
    bool begin(QPaintDevice *) override
    {
        m_transform = QTransform();
        m_pen = QPen();
        m_brush = QBrush();
        m_font = QFont();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &s) override
    {
        const DirtyFlags f = s.state();
        if (f & DirtyTransform)
            m_transform = s.transform();
        if (f & DirtyPen)
            m_pen = s.pen();
        if (f & DirtyBrush)
            m_brush = s.brush();
        if (f & DirtyFont)
            m_font = s.font();
    }

    void drawRects(const QRectF *r, int n) override
    {
        for (int i = 0; i < n; ++i) {
            RecordedOp op = make(RecordedOp::Rect, QPolygonF(r[i]));
            op.rect = r[i];
            ops.append(op);
        }
    }
    void drawRects(const QRect *r, int n) override
    {
        for (int i = 0; i < n; ++i) {
            const QRectF rf(r[i]);
            drawRects(&rf, 1);
        }
    }
    void drawLines(const QLineF *l, int n) override
    {
        for (int i = 0; i < n; ++i)
            ops.append(make(RecordedOp::Line, QPolygonF(QVector<QPointF>{l[i].p1(), l[i].p2()})));
    }
    void drawLines(const QLine *l, int n) override
    {
        for (int i = 0; i < n; ++i) {
            const QLineF lf(l[i]);
            drawLines(&lf, 1);
        }
    }
    void drawEllipse(const QRectF &r) override
    {
        RecordedOp op = make(RecordedOp::Ellipse, QPolygonF(r));
        op.rect = r;
        ops.append(op);
    }
    void drawEllipse(const QRect &r) override { drawEllipse(QRectF(r)); }
    void drawPolygon(const QPointF *p, int n, PolygonDrawMode mode) override
    {
        QPolygonF poly;
        for (int i = 0; i < n; ++i)
            poly << p[i];
        RecordedOp op = make(RecordedOp::Polygon, poly);
        op.mode = mode;
        ops.append(op);
    }
    void drawPolygon(const QPoint *p, int n, PolygonDrawMode mode) override
    {
        QPolygonF poly;
        for (int i = 0; i < n; ++i)
            poly << QPointF(p[i]);
        drawPolygon(poly.constData(), poly.size(), mode);
    }
    void drawPoints(const QPointF *p, int n) override
    {
        for (int i = 0; i < n; ++i)
            ops.append(make(RecordedOp::Point, QPolygonF(QVector<QPointF>{p[i]})));
    }
    void drawPath(const QPainterPath &path) override
    {
        RecordedOp op = make(RecordedOp::Path, path.toFillPolygon());
        op.path = path;
        op.rect = path.boundingRect();
        ops.append(op);
    }
    void drawTextItem(const QPointF &p, const QTextItem &ti) override
    {
        // The box the text occupies: from the baseline position up by the ascent, as wide
        // as the text; tests compare its centre or edges with the box that was asked for.
        const QRectF box(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent());
        RecordedOp op = make(RecordedOp::Text, QPolygonF(QVector<QPointF>{p}));
        op.rect = box;
        op.text = ti.text();
        op.font = ti.font();
        ops.append(op);
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override
    {
        RecordedOp op = make(RecordedOp::Pixmap, QPolygonF(r));
        op.rect = r;
        ops.append(op);
    }
    void drawImage(const QRectF &r, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {
        RecordedOp op = make(RecordedOp::Image, QPolygonF(r));
        op.rect = r;
        ops.append(op);
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        // Width and height in device pixels, as a QImage answers them; dots per logical inch.
        switch (m) {
        case PdmWidth:
            return qRound(m_size.width() * m_ratio);
        case PdmHeight:
            return qRound(m_size.height() * m_ratio);
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / m_dpi);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return int(m_ratio);
        case PdmDevicePixelRatioScaled:
            return qRound(m_ratio * QPaintDevice::devicePixelRatioFScale());
        default:
            // Metrics that later Qt versions add (Qt 6.8's encoded fractional ratio) are
            // derived by QPaintDevice from the ones above.
            return QPaintDevice::metric(m);
        }
    }

private:
    RecordedOp make(RecordedOp::Kind k, const QPolygonF &pts) const
    {
        RecordedOp op;
        op.kind = k;
        op.points = pts;
        op.mapped = m_transform.map(pts);
        op.pen = m_pen;
        op.brush = m_brush;
        op.font = m_font;
        op.transform = m_transform;
        return op;
    }

    QSize m_size;
    int m_dpi;
    qreal m_ratio;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
};

#endif // PAINTRECORDER_H
