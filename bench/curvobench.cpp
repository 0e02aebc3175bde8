// curvobench: how long a CurvoWidget takes to paint, how much memory its points take and
// how long a tool-tip search over many points takes, next to a bare QPainter that makes
// the same primitive calls ("floor") and next to the plotting libraries found at build
// time. Prints Markdown; --markdown FILE writes the same text to FILE. --help lists the
// options.

#include <curvoaxis.h>
#include <curvoobject.h>
#include <curvopoint.h>
#include <curvowidget.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>
#include <QtCore/QThread>
#include <QtCore/QVector>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QHelpEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsLayout>

#ifdef CURVOBENCH_HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif
#ifdef CURVOBENCH_HAVE_QWT
#include <qwt_column_symbol.h>
#include <qwt_global.h>
#include <qwt_plot.h>
#include <qwt_plot_barchart.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_renderer.h>
#include <qwt_symbol.h>
#endif
#ifdef CURVOBENCH_HAVE_QTCHARTS
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtCharts/qtchartsversion.h>
#endif

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// The picture: an 800 x 600 image, data x from 0 to 1000 and y from 0 to 100.

constexpr int ImageWidth = 800;
constexpr int ImageHeight = 600;
constexpr double XMin = 0.0;
constexpr double XMax = 1000.0;
constexpr double YMin = 0.0;
constexpr double YMax = 100.0;
constexpr double MarkerSize = 3.0; // Curvo's size: the circle's radius
constexpr int LabelFlags = Qt::TextSingleLine | Qt::AlignCenter;

QColor dataColour()
{
    return QColor(Qt::yellow);
}

QString xTitle()
{
    return QStringLiteral("time [s]");
}

QString yTitle()
{
    return QStringLiteral("level [%]");
}

QString labelText(int i)
{
    return QStringLiteral("P%1").arg(i + 1);
}

enum class Workload { Scatter, Lines, Bars, Labels, Widget, ToolTip };

QString workloadKey(Workload w)
{
    switch (w) {
    case Workload::Scatter: return QStringLiteral("scatter");
    case Workload::Lines: return QStringLiteral("lines");
    case Workload::Bars: return QStringLiteral("bars");
    case Workload::Labels: return QStringLiteral("labels");
    case Workload::Widget: return QStringLiteral("widget");
    case Workload::ToolTip: return QStringLiteral("tooltip");
    }
    return QString();
}

struct Case
{
    Workload workload;
    int n;
    bool aa;
};

// One deterministic data set for every N: x evenly spread over the range, y a slow wave
// with noise from a fixed-seed SplitMix64, which gives the same numbers on every machine.
class SplitMix64
{
public:
    explicit SplitMix64(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    std::uint64_t m_state;
};

std::vector<QPointF> makeData(int n)
{
    SplitMix64 rng(0x43757276ull);
    std::vector<QPointF> v;
    v.reserve(size_t(n));
    const double span = XMax - XMin;
    for (int i = 0; i < n; ++i) {
        const double x = XMin + (i + 0.5) * span / n;
        const double y = 50.0 + 30.0 * std::sin(6.0 * M_PI * (x - XMin) / span) + 30.0 * (rng.uniform() - 0.5);
        v.emplace_back(x, y);
    }
    return v;
}

// Heap in use, from glibc's allocator statistics (all arenas, mmapped blocks included).
qint64 heapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return qint64(mi.uordblks) + qint64(mi.hblkhd);
}

// The first three fields of /proc/loadavg: other work on the machine while it ran.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("unknown");
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    QStringList l;
    for (int i = 0; i < qMin(3, fields.size()); ++i)
        l << QString::fromLatin1(fields.at(i));
    return l.join(QLatin1Char(' '));
}

// ---------------------------------------------------------------------------------------
// Backends. Each cell builds a fresh one: setUp() makes the empty plot, one paint settles
// it, setData() hands over the data set (the heap growth over that call is the memory
// figure), and then paint() is timed.

class Backend
{
public:
    virtual ~Backend() = default;
    virtual void setUp(const Case &c) = 0;
    virtual void setData(const Case &c, const std::vector<QPointF> &data) = 0;
    virtual void paint(QImage &image) = 0;
};

// The widget a case paints. Plot-only workloads hide the four axes, so that the picture
// is the data alone (automatic paddings of 20 pixels); the widget workload shows the
// default frame with a grid and two axis titles.
void configureCurvo(CurvoWidget &w, const Case &c)
{
    w.resize(ImageWidth, ImageHeight);
    w.setLimits(XMin, XMax, YMin, YMax);
    w.setAntialiasing(c.aa);
    if (c.workload == Workload::Widget) {
        w.setShowGrid(true);
        w.axis(CurvoWidget::BottomAxis)->setLabel(xTitle());
        w.axis(CurvoWidget::LeftAxis)->setLabel(yTitle());
    } else {
        for (CurvoWidget::Axis a : {CurvoWidget::LeftAxis, CurvoWidget::BottomAxis, CurvoWidget::RightAxis,
                                    CurvoWidget::TopAxis})
            w.axis(a)->setVisible(false);
    }
}

CurvoObject *makeCurvoObject(const Case &c, const std::vector<QPointF> &data)
{
    CurvoObject::PlotType type = CurvoObject::Points;
    if (c.workload == Workload::Lines)
        type = CurvoObject::Lines;
    else if (c.workload == Workload::Bars)
        type = CurvoObject::Bars;
    auto *o = new CurvoObject(dataColour(), type, MarkerSize, CurvoObject::Circle);
    if (c.workload == Workload::Widget)
        o->setShowLines(true);
    const bool labels = c.workload == Workload::Labels;
    for (size_t i = 0; i < data.size(); ++i) {
        if (labels)
            o->addPoint(data[i], labelText(int(i)));
        else
            o->addPoint(data[i].x(), data[i].y());
    }
    return o;
}

class CurvoBackend : public Backend
{
public:
    void setUp(const Case &c) override
    {
        m_widget = std::make_unique<CurvoWidget>(nullptr);
        configureCurvo(*m_widget, c);
    }
    void setData(const Case &c, const std::vector<QPointF> &data) override
    {
        m_widget->addPlotObject(makeCurvoObject(c, data));
    }
    // The widget's own paint event, through QWidget::render.
    void paint(QImage &image) override { m_widget->render(&image); }

private:
    std::unique_ptr<CurvoWidget> m_widget;
};

// The floor: a bare QPainter making the primitive calls that Curvo's paint makes, with the
// same pens, brushes, translation and clipping, at pixel positions computed beforehand
// with the widget's own mapping. It has no plot mask, no mapping and no label search: the
// labels are drawn where the search starts, centred on their points.
class FloorBackend : public Backend
{
public:
    void setUp(const Case &c) override { m_case = c; }

    void setData(const Case &c, const std::vector<QPointF> &data) override
    {
        CurvoWidget w(nullptr);
        configureCurvo(w, c);
        // A resize event gives the hidden widget its plot area, which its mapping uses.
        QResizeEvent resize(w.size(), QSize());
        QCoreApplication::sendEvent(&w, &resize);
        m_area = w.pixRect();
        m_translation = QPointF(w.leftPadding() + 0.5, w.topPadding() + 0.5);
        m_background = w.backgroundColor();
        CurvoObject *o = makeCurvoObject(c, data);
        w.addPlotObject(o);
        // Labels are measured for an image, the device the floor paints on.
        const QImage metricsDevice(1, 1, QImage::Format_ARGB32_Premultiplied);
        m_pen = o->pen();
        m_brush = o->brush();
        m_linePen = o->linePen();
        m_barPen = o->barPen();
        m_barBrush = o->barBrush();
        m_labelPen = o->labelPen();
        const QList<CurvoPoint *> pts = o->points();
        const int n = pts.size();
        const CurvoObject::PlotTypes types = o->plotTypes();

        if (types & CurvoObject::Bars) {
            double width = 0.0;
            for (int i = 0; i < n; ++i) {
                const CurvoPoint *pt = pts.at(i);
                if (pt->barWidth() != 0.0)
                    width = pt->barWidth();
                else if (i < n - 1)
                    width = pts.at(i + 1)->x() - pt->x();
                const QPointF a = w.mapToWidget(QPointF(pt->x() - 0.5 * width, 0.0));
                const QPointF b = w.mapToWidget(QPointF(pt->x() + 0.5 * width, pt->y()));
                m_bars.push_back(QRectF(a.x(), a.y(), b.x() - a.x(), b.y() - a.y()).normalized());
            }
        }
        if ((types & CurvoObject::Lines) && n > 1) {
            QPointF prev = w.mapToWidget(pts.at(0)->position());
            for (int i = 1; i < n; ++i) {
                const QPointF cur = w.mapToWidget(pts.at(i)->position());
                m_segments.push_back(QLineF(prev, cur));
                prev = cur;
            }
        }
        if (types & CurvoObject::Points) {
            const double s = o->size();
            for (const CurvoPoint *pt : pts) {
                const QPointF q = w.mapToWidget(pt->position());
                if (m_area.contains(q.toPoint(), false))
                    m_markers.push_back(QRectF(q.x() - s, q.y() - s, 2 * s, 2 * s));
            }
        }
        const QFontMetricsF fm(w.font(), &metricsDevice);
        for (const CurvoPoint *pt : pts) {
            const QString text = pt->label();
            if (text.isEmpty())
                continue;
            const QPointF q = w.mapToWidget(pt->position());
            if (m_area.contains(q.toPoint(), false))
                m_labels.push_back({fm.boundingRect(QRectF(q.x(), q.y(), 1, 1), LabelFlags, text), text});
        }
        if (c.workload == Workload::Widget)
            prepareAxes(w);
    }

    void paint(QImage &image) override
    {
        QPainter p;
        p.begin(&image);
        p.setRenderHint(QPainter::Antialiasing, m_case.aa);
        p.fillRect(QRect(0, 0, ImageWidth, ImageHeight), m_background);
        p.translate(m_translation);
        p.setClipRect(m_area, Qt::ReplaceClip);
        p.setClipping(true);
        if (!m_bars.empty()) {
            p.setPen(m_barPen);
            p.setBrush(m_barBrush);
            for (const QRectF &r : m_bars)
                p.drawRect(r);
        }
        if (!m_segments.empty()) {
            p.setPen(m_linePen);
            for (const QLineF &l : m_segments)
                p.drawLine(l);
        }
        if (!m_markers.empty()) {
            p.setPen(m_pen);
            p.setBrush(m_brush);
            for (const QRectF &r : m_markers)
                p.drawEllipse(r);
        }
        p.setPen(m_labelPen);
        for (const Label &l : m_labels)
            p.drawText(l.rect, LabelFlags, l.text);
        p.setClipping(false);
        if (m_case.workload == Workload::Widget)
            paintAxes(p);
        p.end();
    }

private:
    struct Label
    {
        QRectF rect;
        QString text;
    };
    // One primitive of the frame, in the order the widget draws them.
    struct AxisOp
    {
        enum Kind { IntLine, Line, Text, RotatedText } kind;
        QLine intLine;
        QLineF line;
        QRect box;
        int flags;
        QString text;
        QPointF origin; // RotatedText: where the painter is moved before it turns
    };

    // The frame of the widget workload: grid, axis lines, ticks, tick labels and titles,
    // worked out from the axes' tick marks as the widget's frame drawing does.
    void prepareAxes(CurvoWidget &w)
    {
        const int wd = m_area.width();
        const int ht = m_area.height();
        const QRectF dr = w.dataRect();
        auto xAt = [&](double v) { return wd * (v - dr.x()) / dr.width(); };
        auto yAt = [&](double v) { return ht * (1.0 - (v - dr.y()) / dr.height()); };

        m_grid = w.isGridShown();
        m_gridColour = w.gridColor();
        m_foreground = w.foregroundColor();
        if (m_grid) {
            for (double v : w.axis(CurvoWidget::BottomAxis)->majorTickMarks())
                m_gridLines.push_back(QLineF(xAt(v), 0.0, xAt(v), ht));
            for (double v : w.axis(CurvoWidget::LeftAxis)->majorTickMarks())
                m_gridLines.push_back(QLineF(0.0, yAt(v), wd, yAt(v)));
        }
        m_font = w.font();
        if (m_font.pointSize() > 0)
            m_font.setPointSize(qMax(1, m_font.pointSize() - 2));

        for (CurvoWidget::Axis side : {CurvoWidget::BottomAxis, CurvoWidget::LeftAxis, CurvoWidget::TopAxis,
                                       CurvoWidget::RightAxis}) {
            const CurvoAxis *axis = w.axis(side);
            if (!axis->isVisible())
                continue;
            const bool horizontal = side == CurvoWidget::BottomAxis || side == CurvoWidget::TopAxis;
            const int extent = horizontal ? wd : ht;
            const int base = side == CurvoWidget::BottomAxis ? ht : side == CurvoWidget::RightAxis ? wd : 0;
            const double inward =
                    (side == CurvoWidget::BottomAxis || side == CurvoWidget::RightAxis) ? -1.0 : 1.0;
            auto tick = [&](double at, double length) {
                const double tip = base + inward * length;
                return horizontal ? QLineF(at, base, at, tip) : QLineF(base, at, tip, at);
            };
            AxisOp line{AxisOp::IntLine, horizontal ? QLine(0, base, wd, base) : QLine(base, 0, base, ht),
                        QLineF(), QRect(), 0, QString(), QPointF()};
            m_axisOps.push_back(line);
            for (double v : axis->majorTickMarks()) {
                const double at = horizontal ? xAt(v) : yAt(v);
                if (!(at > 0.0 && at < extent))
                    continue;
                m_axisOps.push_back({AxisOp::Line, QLine(), tick(at, 10.0), QRect(), 0, QString(), QPointF()});
                if (!axis->areTickLabelsShown())
                    continue;
                const int i = int(at);
                QRect box;
                int flags = Qt::AlignCenter | Qt::TextDontClip;
                switch (side) {
                case CurvoWidget::BottomAxis: box = QRect(i - 10, ht + 10, 20, 10); break;
                case CurvoWidget::TopAxis: box = QRect(i - 10, -10, 20, 10); break;
                case CurvoWidget::LeftAxis:
                    box = QRect(-24, i - 4, 20, 8);
                    flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip;
                    break;
                case CurvoWidget::RightAxis:
                    box = QRect(wd + 4, i - 4, 20, 8);
                    flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
                    break;
                }
                m_axisOps.push_back({AxisOp::Text, QLine(), QLineF(), box, flags, axis->tickLabel(v), QPointF()});
            }
            for (double v : axis->minorTickMarks()) {
                const double at = horizontal ? xAt(v) : yAt(v);
                if (at > 0.0 && at < extent)
                    m_axisOps.push_back({AxisOp::Line, QLine(), tick(at, 4.0), QRect(), 0, QString(), QPointF()});
            }
            const QString title = axis->label();
            if (title.isEmpty())
                continue;
            if (side == CurvoWidget::BottomAxis)
                m_axisOps.push_back({AxisOp::Text, QLine(), QLineF(), QRect(0, ht + 40, wd, 20), Qt::AlignCenter, title, QPointF()});
            else if (side == CurvoWidget::TopAxis)
                m_axisOps.push_back({AxisOp::Text, QLine(), QLineF(), QRect(0, -60, wd, 20), Qt::AlignCenter, title, QPointF()});
            else
                m_axisOps.push_back({AxisOp::RotatedText, QLine(), QLineF(), QRect(0, 0, ht, 20), Qt::AlignCenter, title,
                                     side == CurvoWidget::LeftAxis ? QPointF(-60.0, ht) : QPointF(wd + 40, ht)});
        }
    }

    void paintAxes(QPainter &p) const
    {
        if (m_grid) {
            p.setPen(m_gridColour);
            for (const QLineF &l : m_gridLines)
                p.drawLine(l);
        }
        p.setPen(m_foreground);
        p.setBrush(Qt::NoBrush);
        p.setFont(m_font);
        for (const AxisOp &op : m_axisOps) {
            switch (op.kind) {
            case AxisOp::IntLine:
                p.drawLine(op.intLine.x1(), op.intLine.y1(), op.intLine.x2(), op.intLine.y2());
                break;
            case AxisOp::Line:
                p.drawLine(op.line);
                break;
            case AxisOp::Text:
                p.drawText(op.box, op.flags, op.text);
                break;
            case AxisOp::RotatedText:
                p.save();
                p.translate(op.origin);
                p.rotate(-90.0);
                p.drawText(op.box, op.flags, op.text);
                p.restore();
                break;
            }
        }
    }

    Case m_case{Workload::Scatter, 0, false};
    QRect m_area;
    QPointF m_translation;
    QColor m_background;
    QPen m_pen, m_linePen, m_barPen, m_labelPen;
    QBrush m_brush, m_barBrush;
    std::vector<QRectF> m_bars;
    std::vector<QLineF> m_segments;
    std::vector<QRectF> m_markers;
    std::vector<Label> m_labels;
    bool m_grid = false;
    QColor m_gridColour, m_foreground;
    QFont m_font;
    std::vector<QLineF> m_gridLines;
    std::vector<AxisOp> m_axisOps;
};

#ifdef CURVOBENCH_HAVE_QCUSTOMPLOT
// QCustomPlot as shipped (adaptive sampling on), or with adaptive sampling switched off.
// It paints with its own export path, toPainter(), straight into the image; replot() would
// paint the same into its buffer and then copy the buffer.
class QcpBackend : public Backend
{
public:
    explicit QcpBackend(bool adaptive) : m_adaptive(adaptive) {}

    void setUp(const Case &c) override
    {
        m_plot = std::make_unique<QCustomPlot>();
        m_plot->resize(ImageWidth, ImageHeight);
        m_plot->setBackground(QBrush(Qt::black));
        m_plot->xAxis->setRange(XMin, XMax);
        m_plot->yAxis->setRange(YMin, YMax);
        if (c.workload == Workload::Widget) {
            m_plot->axisRect()->setupFullAxesBox();
            m_plot->xAxis->setLabel(xTitle());
            m_plot->yAxis->setLabel(yTitle());
            for (QCPAxis *a : {m_plot->xAxis, m_plot->yAxis, m_plot->xAxis2, m_plot->yAxis2}) {
                a->setBasePen(QPen(Qt::white));
                a->setTickPen(QPen(Qt::white));
                a->setSubTickPen(QPen(Qt::white));
                a->setTickLabelColor(Qt::white);
                a->setLabelColor(Qt::white);
                a->grid()->setPen(QPen(Qt::gray));
            }
        } else {
            m_plot->axisRect()->setAutoMargins(QCP::msNone);
            m_plot->axisRect()->setMargins(QMargins(20, 20, 20, 20));
            for (QCPAxis *a : {m_plot->xAxis, m_plot->yAxis}) {
                a->setVisible(false);
                a->grid()->setVisible(false);
            }
        }
        if (c.aa)
            m_plot->setAntialiasedElements(QCP::aeAll);
        else
            m_plot->setNotAntialiasedElements(QCP::aeAll);
    }

    void setData(const Case &c, const std::vector<QPointF> &data) override
    {
        const QColor colour = dataColour();
        QVector<double> keys, values;
        keys.reserve(int(data.size()));
        values.reserve(int(data.size()));
        for (const QPointF &p : data) {
            keys.append(p.x());
            values.append(p.y());
        }
        if (c.workload == Workload::Bars) {
            auto *bars = new QCPBars(m_plot->xAxis, m_plot->yAxis);
            bars->setData(keys, values, true);
            bars->setWidth((XMax - XMin) / qMax<size_t>(1, data.size()));
            bars->setPen(QPen(colour, 1));
            bars->setBrush(colour);
            return;
        }
        QCPGraph *g = m_plot->addGraph();
        g->setAdaptiveSampling(m_adaptive);
        g->setData(keys, values, true);
        g->setPen(QPen(colour, 1));
        if (c.workload == Workload::Lines || c.workload == Workload::Widget)
            g->setLineStyle(QCPGraph::lsLine);
        else
            g->setLineStyle(QCPGraph::lsNone);
        if (c.workload != Workload::Lines)
            g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(colour, 1), QBrush(colour), 2 * MarkerSize));
    }

    void paint(QImage &image) override
    {
        QCPPainter painter(&image);
        m_plot->toPainter(&painter, ImageWidth, ImageHeight);
        painter.end();
    }

private:
    bool m_adaptive;
    std::unique_ptr<QCustomPlot> m_plot;
};
#endif

#ifdef CURVOBENCH_HAVE_QWT
// Qwt: a QwtPlot with one QwtPlotCurve (no curve and an ellipse symbol for the scatter,
// Lines for the polyline) or a QwtPlotBarChart, painted by QwtPlotRenderer.
class QwtBackend : public Backend
{
public:
    void setUp(const Case &c) override
    {
        m_plot = std::make_unique<QwtPlot>();
        m_plot->resize(ImageWidth, ImageHeight);
        m_plot->setAutoReplot(false);
        QPalette pal = m_plot->palette();
        pal.setColor(QPalette::Window, Qt::black);
        pal.setColor(QPalette::WindowText, Qt::white);
        pal.setColor(QPalette::Text, Qt::white);
        m_plot->setPalette(pal);
        m_plot->setAutoFillBackground(true);
        m_plot->setCanvasBackground(QBrush(Qt::black));
        m_plot->setAxisScale(QwtPlot::xBottom, XMin, XMax);
        m_plot->setAxisScale(QwtPlot::yLeft, YMin, YMax);
        m_plot->plotLayout()->setCanvasMargin(0);
        m_plot->plotLayout()->setAlignCanvasToScales(true);
        if (auto *canvas = qobject_cast<QwtPlotCanvas *>(m_plot->canvas())) {
            canvas->setFrameStyle(c.workload == Workload::Widget ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
            canvas->setLineWidth(c.workload == Workload::Widget ? 1 : 0);
        }
        if (c.workload == Workload::Widget) {
            m_plot->setAxisTitle(QwtPlot::xBottom, xTitle());
            m_plot->setAxisTitle(QwtPlot::yLeft, yTitle());
            auto *grid = new QwtPlotGrid;
            grid->setPen(QPen(Qt::gray));
            grid->setRenderHint(QwtPlotItem::RenderAntialiased, c.aa);
            grid->attach(m_plot.get());
        } else {
            m_plot->enableAxis(QwtPlot::xBottom, false);
            m_plot->enableAxis(QwtPlot::yLeft, false);
            m_plot->setContentsMargins(20, 20, 20, 20);
        }
    }

    void setData(const Case &c, const std::vector<QPointF> &data) override
    {
        const QColor colour = dataColour();
        QVector<QPointF> samples;
        samples.reserve(int(data.size()));
        for (const QPointF &p : data)
            samples.append(p);
        if (c.workload == Workload::Bars) {
            auto *bars = new QwtPlotBarChart;
            bars->setLayoutPolicy(QwtPlotAbstractBarChart::ScaleSamplesToAxes);
            bars->setLayoutHint((XMax - XMin) / qMax<size_t>(1, data.size()));
            bars->setSpacing(0);
            bars->setMargin(0);
            auto *symbol = new QwtColumnSymbol(QwtColumnSymbol::Box);
            symbol->setFrameStyle(QwtColumnSymbol::Plain);
            symbol->setLineWidth(1);
            QPalette pal;
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                pal.setColor(QPalette::ColorRole(role), colour);
            symbol->setPalette(pal);
            bars->setSymbol(symbol);
            bars->setSamples(samples);
            bars->setRenderHint(QwtPlotItem::RenderAntialiased, c.aa);
            bars->attach(m_plot.get());
            return;
        }
        auto *curve = new QwtPlotCurve;
        curve->setPen(QPen(colour, 1));
        if (c.workload == Workload::Lines || c.workload == Workload::Widget)
            curve->setStyle(QwtPlotCurve::Lines);
        else
            curve->setStyle(QwtPlotCurve::NoCurve);
        if (c.workload != Workload::Lines) {
            const int d = int(2 * MarkerSize);
            curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(colour), QPen(colour, 1), QSize(d, d)));
        }
        curve->setSamples(samples);
        curve->setRenderHint(QwtPlotItem::RenderAntialiased, c.aa);
        curve->attach(m_plot.get());
    }

    void paint(QImage &image) override
    {
        QPainter p(&image);
        m_renderer.render(m_plot.get(), &p, QRectF(0, 0, ImageWidth, ImageHeight));
        p.end();
    }

private:
    std::unique_ptr<QwtPlot> m_plot;
    QwtPlotRenderer m_renderer;
};
#endif

#ifdef CURVOBENCH_HAVE_QTCHARTS
// Qt Charts: a QChartView with a QScatterSeries, a QLineSeries (the widget workload adds a
// scatter series on the same data for its markers) or a QBarSeries, painted with
// QWidget::render.
class QtChartsBackend : public Backend
{
public:
    void setUp(const Case &c) override
    {
        auto *chart = new QtCharts::QChart;
        m_view = std::make_unique<QtCharts::QChartView>(chart);
        m_view->resize(ImageWidth, ImageHeight);
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->setRenderHint(QPainter::Antialiasing, c.aa);
        m_view->setBackgroundBrush(QBrush(Qt::black));
        chart->legend()->hide();
        chart->setBackgroundBrush(QBrush(Qt::black));
        chart->setBackgroundRoundness(0);
        chart->layout()->setContentsMargins(0, 0, 0, 0);
        m_x = new QtCharts::QValueAxis;
        m_y = new QtCharts::QValueAxis;
        m_x->setRange(XMin, XMax);
        m_y->setRange(YMin, YMax);
        chart->addAxis(m_x, Qt::AlignBottom);
        chart->addAxis(m_y, Qt::AlignLeft);
        if (c.workload == Workload::Widget) {
            m_x->setTitleText(xTitle());
            m_y->setTitleText(yTitle());
            for (QtCharts::QValueAxis *a : {m_x, m_y}) {
                a->setLabelsColor(Qt::white);
                a->setTitleBrush(QBrush(Qt::white));
                a->setLinePenColor(Qt::white);
                a->setGridLineColor(Qt::gray);
            }
        } else {
            m_x->setVisible(false);
            m_y->setVisible(false);
            chart->setPlotArea(QRectF(20, 20, ImageWidth - 40, ImageHeight - 40));
        }
    }

    void setData(const Case &c, const std::vector<QPointF> &data) override
    {
        QtCharts::QChart *chart = m_view->chart();
        const QColor colour = dataColour();
        if (c.workload == Workload::Bars) {
            // Bars stand at the category indices 0, 1, ...: the same picture as the data's
            // x values on the axis range widened by half a bar on each side.
            QList<qreal> values;
            values.reserve(int(data.size()));
            for (const QPointF &p : data)
                values.append(p.y());
            auto *set = new QtCharts::QBarSet(QString());
            set->append(values);
            set->setPen(QPen(colour, 1));
            set->setBrush(colour);
            auto *series = new QtCharts::QBarSeries;
            series->append(set);
            series->setBarWidth(1.0);
            chart->addSeries(series);
            m_x->setRange(-0.5, double(data.size()) - 0.5);
            series->attachAxis(m_x);
            series->attachAxis(m_y);
            return;
        }
        QVector<QPointF> points;
        points.reserve(int(data.size()));
        for (const QPointF &p : data)
            points.append(p);
        if (c.workload == Workload::Lines || c.workload == Workload::Widget) {
            auto *line = new QtCharts::QLineSeries;
            line->setPen(QPen(colour, 1));
            line->replace(points);
            chart->addSeries(line);
            line->attachAxis(m_x);
            line->attachAxis(m_y);
        }
        if (c.workload != Workload::Lines) {
            auto *scatter = new QtCharts::QScatterSeries;
            scatter->setMarkerShape(QtCharts::QScatterSeries::MarkerShapeCircle);
            scatter->setMarkerSize(2 * MarkerSize);
            scatter->setPen(QPen(colour, 1));
            scatter->setBrush(colour);
            scatter->replace(points);
            chart->addSeries(scatter);
            scatter->attachAxis(m_x);
            scatter->attachAxis(m_y);
        }
    }

    void paint(QImage &image) override { static_cast<QWidget *>(m_view.get())->render(&image); }

private:
    std::unique_ptr<QtCharts::QChartView> m_view;
    QtCharts::QValueAxis *m_x = nullptr;
    QtCharts::QValueAxis *m_y = nullptr;
};
#endif

struct BackendInfo
{
    QString key;
    QString title;
    // Why the backend has no figure for a workload, or an empty string.
    std::function<QString(Workload)> notApplicable;
    std::function<std::unique_ptr<Backend>()> make;
};

QString placesLabels(Workload)
{
    return QString();
}

QString placesNoLabels(Workload w)
{
    return w == Workload::Labels ? QStringLiteral("n/a (no automatic label placement)") : QString();
}

std::vector<BackendInfo> allBackends()
{
    std::vector<BackendInfo> v;
    v.push_back({QStringLiteral("floor"), QStringLiteral("floor"), placesLabels,
                 [] { return std::unique_ptr<Backend>(new FloorBackend); }});
    v.push_back({QStringLiteral("curvo"), QStringLiteral("curvo"), placesLabels,
                 [] { return std::unique_ptr<Backend>(new CurvoBackend); }});
#ifdef CURVOBENCH_HAVE_QCUSTOMPLOT
    v.push_back({QStringLiteral("qcustomplot"), QStringLiteral("QCustomPlot"), placesNoLabels,
                 [] { return std::unique_ptr<Backend>(new QcpBackend(true)); }});
    v.push_back({QStringLiteral("qcustomplot-noadapt"), QStringLiteral("QCustomPlot, no adaptive sampling"),
                 [](Workload w) {
                     // QCPBars samples nothing: the plot would be the one measured as shipped.
                     return w == Workload::Bars ? QStringLiteral("n/a (bars have no adaptive sampling)")
                                                : placesNoLabels(w);
                 },
                 [] { return std::unique_ptr<Backend>(new QcpBackend(false)); }});
#endif
#ifdef CURVOBENCH_HAVE_QWT
    v.push_back({QStringLiteral("qwt"), QStringLiteral("Qwt"), placesNoLabels,
                 [] { return std::unique_ptr<Backend>(new QwtBackend); }});
#endif
#ifdef CURVOBENCH_HAVE_QTCHARTS
    v.push_back({QStringLiteral("qtcharts"), QStringLiteral("Qt Charts"), placesNoLabels,
                 [] { return std::unique_ptr<Backend>(new QtChartsBackend); }});
#endif
    return v;
}

// ---------------------------------------------------------------------------------------
// Timing.

struct Options
{
    QList<int> ns{1000, 10000, 100000, 1000000};
    QList<int> labelNs{200, 1000};
    QList<bool> aas{false, true};
    double cellSeconds = 0.25; // aim of the timed repetitions of one cell
    double maxPaint = 3.0;     // skip a cell whose paint would take longer (estimated)
    double maxBuild = 10.0;    // or whose data would take longer to hand over
    int fixedReps = 0;         // > 0: exactly this many timed paints, after one warm-up
    int toolTipN = 1000000;
    QString onlyWorkload, onlyBackend;
    int onlyN = 0;
    bool memory = true;
    bool toolTip = true;
    QString markdownFile;
    QString imageDir;
    QString commandLine;
};

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) * 1e-9;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

struct Timing
{
    double median = 0.0;
    int reps = 0;
};

// Times repeated calls after the caller's warm-up: as many as fill about cellSeconds,
// at least five for calls under 50 ms, three under a second, two under two seconds, and
// one for a slower call.
Timing timeRepeated(const std::function<void()> &f, const Options &opt)
{
    std::vector<double> samples;
    QElapsedTimer t;
    if (opt.fixedReps > 0) {
        for (int i = 0; i < opt.fixedReps; ++i) {
            t.start();
            f();
            samples.push_back(seconds(t));
        }
        return {median(samples), int(samples.size())};
    }
    t.start();
    f();
    const double first = seconds(t);
    samples.push_back(first);
    int total = first > 2.0 ? 1 : int(std::ceil(opt.cellSeconds / qMax(first, 1e-7)));
    if (first < 0.05)
        total = qMax(total, 5);
    else if (first < 1.0)
        total = qMax(total, 3);
    else if (first <= 2.0)
        total = qMax(total, 2);
    total = qMin(total, 100000);
    for (int i = 1; i < total; ++i) {
        t.start();
        f();
        samples.push_back(seconds(t));
    }
    return {median(samples), int(samples.size())};
}

// ---------------------------------------------------------------------------------------
// Results and their Markdown.

struct CellResult
{
    enum Status { Ok, NotApplicable, Skipped } status = Ok;
    double median = 0.0;
    int reps = 0;
    double build = 0.0;   // handing the data set over
    double warmUp = 0.0;  // the first paint with the data
    QString note;
};

struct MemoryResult
{
    double dataBytesPerPoint = 0.0;
    double paintedBytesPerPoint = 0.0;
};

struct ToolTipResult
{
    int n = 0;
    double event = 0.0;
    double bareArray = 0.0;
    double bareList = 0.0;
    int eventReps = 0;
};

QString formatTime(double s)
{
    if (s < 1e-3)
        return QString::number(s * 1e6, 'f', s < 1e-5 ? 2 : 1) + QStringLiteral(" µs");
    if (s < 1.0)
        return QString::number(s * 1e3, 'f', s < 1e-2 ? 3 : s < 1e-1 ? 2 : 1) + QStringLiteral(" ms");
    return QString::number(s, 'f', 2) + QStringLiteral(" s");
}

QString formatRatio(double r)
{
    return QStringLiteral("×") + QString::number(r, 'f', r < 10 ? 2 : 1);
}

QString formatN(int n)
{
    int e = 0;
    int m = n;
    while (m >= 10 && m % 10 == 0) {
        m /= 10;
        ++e;
    }
    if (e >= 3)
        return m == 1 ? QStringLiteral("1e%1").arg(e) : QStringLiteral("%1e%2").arg(m).arg(e);
    return QString::number(n);
}

using CellKey = std::tuple<int, int, bool, QString>; // workload, N, antialiasing, backend

class Bench
{
public:
    explicit Bench(const Options &opt) : m_opt(opt), m_backends(allBackends()) {}

    void run()
    {
        m_loadBefore = loadAverage();
        QElapsedTimer total;
        total.start();
        const std::vector<Workload> plots = {Workload::Scatter, Workload::Lines, Workload::Bars,
                                             Workload::Labels, Workload::Widget};
        for (Workload w : plots) {
            if (!selected(w))
                continue;
            const QList<int> ns = w == Workload::Labels ? m_opt.labelNs : m_opt.ns;
            for (int n : ns) {
                if (m_opt.onlyN > 0 && n != m_opt.onlyN)
                    continue;
                const std::vector<QPointF> data = makeData(n);
                for (bool aa : m_opt.aas)
                    for (const BackendInfo &b : m_backends)
                        if (m_opt.onlyBackend.isEmpty() || m_opt.onlyBackend == b.key)
                            runCell({w, n, aa}, b, data);
            }
        }
        if (m_opt.toolTip && selected(Workload::ToolTip))
            runToolTip();
        m_totalSeconds = seconds(total);
        m_loadAfter = loadAverage();
    }

    QString markdown() const;

private:
    bool selected(Workload w) const
    {
        return m_opt.onlyWorkload.isEmpty() || m_opt.onlyWorkload == workloadKey(w);
    }

    void runCell(const Case &c, const BackendInfo &b, const std::vector<QPointF> &data)
    {
        const CellKey key{int(c.workload), c.n, c.aa, b.key};
        CellResult &r = m_cells[key];
        const QString na = b.notApplicable(c.workload);
        if (!na.isEmpty()) {
            r.status = CellResult::NotApplicable;
            r.note = na;
            return;
        }
        // A backend that was slow at the last N is not run at a larger one when the
        // estimate would take too long: paint times scale linearly, the time to hand
        // over the data quadratically (some peers build their items in quadratic time).
        const auto lastKey = std::make_tuple(int(c.workload), c.aa, b.key);
        const auto last = m_last.find(lastKey);
        if (last != m_last.end() && last->second.n < c.n) {
            const double scale = double(c.n) / last->second.n;
            const double paint = last->second.paint * scale;
            const double build = last->second.build * scale * scale;
            if (paint > m_opt.maxPaint || build > m_opt.maxBuild) {
                r.status = CellResult::Skipped;
                r.note = paint > m_opt.maxPaint
                        ? QStringLiteral("skipped (about %1 per paint)").arg(formatTime(paint))
                        : QStringLiteral("skipped (about %1 to build)").arg(formatTime(build));
                m_last[lastKey] = {c.n, paint, build};
                progress(c, b, r.note);
                return;
            }
        }

        QImage image(ImageWidth, ImageHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        std::unique_ptr<Backend> backend = b.make();
        backend->setUp(c);
        backend->paint(image); // settles polish, layout and the empty picture
        QCoreApplication::processEvents();
        const qint64 before = heapInUse();
        QElapsedTimer t;
        t.start();
        backend->setData(c, data);
        QCoreApplication::processEvents();
        r.build = seconds(t);
        const qint64 afterData = heapInUse();
        t.start();
        backend->paint(image); // warm-up
        QCoreApplication::processEvents();
        r.warmUp = seconds(t);
        const qint64 afterPaint = heapInUse();
        if (c.workload == Workload::Scatter && !c.aa && c.n > 0)
            m_memory[std::make_pair(b.key, c.n)] = {double(afterData - before) / c.n,
                                                    double(afterPaint - before) / c.n};

        const Timing timing = timeRepeated([&] { backend->paint(image); }, m_opt);
        r.median = timing.median;
        r.reps = timing.reps;
        m_last[lastKey] = {c.n, r.median, r.build};
        if (!m_opt.imageDir.isEmpty())
            image.save(QStringLiteral("%1/%2-%3-%4-%5.png")
                               .arg(m_opt.imageDir, workloadKey(c.workload), QString::number(c.n),
                                    c.aa ? QStringLiteral("aa") : QStringLiteral("noaa"), b.key));
        backend.reset();
        progress(c, b, QStringLiteral("%1 (%2 paints; data handed over in %3, first paint %4)")
                               .arg(formatTime(r.median)).arg(r.reps).arg(formatTime(r.build), formatTime(r.warmUp)));
    }

    void progress(const Case &c, const BackendInfo &b, const QString &what) const
    {
        std::fprintf(stderr, "%-8s N=%-8d aa=%-3s %-20s %s\n", qPrintable(workloadKey(c.workload)), c.n,
                     c.aa ? "on" : "off", qPrintable(b.key), what.toLocal8Bit().constData());
    }

    void runToolTip();

    Options m_opt;
    std::vector<BackendInfo> m_backends;
    struct Last
    {
        int n;
        double paint;
        double build;
    };
    std::map<std::tuple<int, bool, QString>, Last> m_last;
    std::map<CellKey, CellResult> m_cells;
    std::map<std::pair<QString, int>, MemoryResult> m_memory;
    ToolTipResult m_toolTip;
    double m_totalSeconds = 0.0;
    QString m_loadBefore, m_loadAfter;
};

volatile int g_sink = 0;

// Tool-tip search: a QHelpEvent at a position that no point is near, so that the widget
// maps every point; next to bare loops that map the same points with the same arithmetic.
void Bench::runToolTip()
{
    const int n = m_opt.toolTipN;
    const std::vector<QPointF> data = makeData(n);
    CurvoWidget w(nullptr);
    w.resize(ImageWidth, ImageHeight);
    w.setLimits(XMin, XMax, YMin, YMax);
    auto *o = new CurvoObject(dataColour(), CurvoObject::Points, MarkerSize, CurvoObject::Circle);
    for (const QPointF &p : data)
        o->addPoint(p.x(), p.y());
    w.addPlotObject(o);
    QImage image(ImageWidth, ImageHeight, QImage::Format_ARGB32_Premultiplied);
    w.render(&image);

    // The top-left corner of the widget lies in the padding, far from every point.
    const QPoint pos(2, 2);
    const QPoint globalPos = w.mapToGlobal(pos);
    auto sendOne = [&] {
        QHelpEvent he(QEvent::ToolTip, pos, globalPos);
        QCoreApplication::sendEvent(&w, &he);
    };

    const QRect area = w.pixRect();
    const QRectF dr = w.dataRect();
    const QPoint p = pos - QPoint(w.leftPadding(), w.topPadding()) - w.contentsRect().topLeft();
    // The widget's mapping: double precision, then rounded to single precision.
    auto within = [&](const QPointF &pt) {
        const double px = area.left() + double(area.width()) * (pt.x() - dr.x()) / dr.width();
        const double py = area.top() + double(area.height()) * (dr.y() + dr.height() - pt.y()) / dr.height();
        volatile float fx = float(px);
        volatile float fy = float(py);
        const QPoint q = QPointF(fx, fy).toPoint();
        return qAbs(p.x() - q.x()) + qAbs(p.y() - q.y()) <= 4;
    };
    auto bareArray = [&] {
        QList<const QPointF *> hits;
        for (const QPointF &pt : data)
            if (within(pt))
                hits.append(&pt);
        g_sink = g_sink + hits.size();
    };
    const QList<CurvoPoint *> points = o->points();
    auto bareList = [&] {
        QList<CurvoPoint *> hits;
        for (CurvoPoint *pt : points)
            if (within(pt->position()))
                hits.append(pt);
        g_sink = g_sink + hits.size();
    };

    sendOne();
    bareArray();
    bareList();
    m_toolTip.n = n;
    const Timing ev = timeRepeated(sendOne, m_opt);
    m_toolTip.event = ev.median;
    m_toolTip.eventReps = ev.reps;
    m_toolTip.bareArray = timeRepeated(bareArray, m_opt).median;
    m_toolTip.bareList = timeRepeated(bareList, m_opt).median;
    std::fprintf(stderr, "tooltip  N=%-8d event %s, bare array %s, bare list %s\n", n,
                 formatTime(m_toolTip.event).toLocal8Bit().constData(),
                 formatTime(m_toolTip.bareArray).toLocal8Bit().constData(),
                 formatTime(m_toolTip.bareList).toLocal8Bit().constData());
}

QString cpuModel()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("model name")) {
                const int colon = line.indexOf(':');
                if (colon >= 0)
                    return QString::fromLatin1(line.mid(colon + 1).trimmed());
            }
        }
    }
    return QStringLiteral("unknown");
}

QString workloadTitle(Workload w)
{
    switch (w) {
    case Workload::Scatter: return QStringLiteral("Scatter: filled circles of radius 3 (`Points`, `Circle`, size 3)");
    case Workload::Lines: return QStringLiteral("Polyline of width 1 (`Lines`)");
    case Workload::Bars: return QStringLiteral("A bar per point (`Bars`)");
    case Workload::Labels: return QStringLiteral("Labelled scatter: circles of radius 3, each point labelled");
    case Workload::Widget: return QStringLiteral("Full widget: markers and lines with axes, tick labels, grid and two axis titles");
    case Workload::ToolTip: return QStringLiteral("Tool-tip search");
    }
    return QString();
}

QString Bench::markdown() const
{
    QString s;
    QTextStream out(&s);
    const QString peers = [] {
        QStringList l;
#ifdef CURVOBENCH_HAVE_QCUSTOMPLOT
        l << QStringLiteral("QCustomPlot %1").arg(QLatin1String(QCUSTOMPLOT_VERSION_STR));
#endif
#ifdef CURVOBENCH_HAVE_QWT
        l << QStringLiteral("Qwt %1").arg(QLatin1String(QWT_VERSION_STR));
#endif
#ifdef CURVOBENCH_HAVE_QTCHARTS
        l << QStringLiteral("Qt Charts %1").arg(QLatin1String(QTCHARTS_VERSION_STR));
#endif
        return l.isEmpty() ? QStringLiteral("none found at build time") : l.join(QStringLiteral(", "));
    }();
    const QFontInfo fi(QApplication::font());

    out << "# Benchmarks\n\n"
        << "Written by `curvobench` (bench/curvobench.cpp; `make bench`, or `build/bench/bench/curvobench "
           "--markdown docs/benchmarks.md`). Run `curvobench --help` for the options.\n\n"
        << "| | |\n|---|---|\n"
        << "| date | " << QDateTime::currentDateTime().toString(Qt::ISODate) << " |\n"
        << "| CPU | " << cpuModel() << " |\n"
        << "| cores (QThread::idealThreadCount) | " << QThread::idealThreadCount() << " |\n"
        << "| Qt | " << qVersion() << " (built against " << QT_VERSION_STR << "), platform "
        << QGuiApplication::platformName() << " |\n"
        << "| revision | " << QLatin1String(CURVOBENCH_REVISION) << " (at configure time) |\n"
        << "| compiler | GCC " << QLatin1String(__VERSION__) << ", " << QLatin1String(CURVOBENCH_BUILD_FLAGS)
        << " |\n"
        << "| peers | " << peers << " |\n"
        << "| font | " << fi.family() << ' ' << fi.pointSize() << " pt |\n"
        << "| options | " << (m_opt.commandLine.isEmpty() ? QStringLiteral("(defaults)") : QStringLiteral("`%1`").arg(m_opt.commandLine))
        << " |\n"
        << "| run time | " << QString::number(m_totalSeconds, 'f', 0) << " s |\n"
        << "| load average (1, 5, 15 min) | " << m_loadBefore << " before, " << m_loadAfter << " after |\n\n";
#ifndef NDEBUG
    out << "**This is not an optimised build: the figures below mean little.**\n\n";
#endif

    out << "## What is measured\n\n"
        << "- Every picture is painted into an 800 x 600 `QImage` (`Format_ARGB32_Premultiplied`) with "
           "antialiasing off and on. The data set is one deterministic sample for every N: x evenly spread "
           "over 0 to 1000, y a slow wave plus noise from a fixed-seed generator, all inside the limits "
           "0 to 1000 by 0 to 100.\n"
        << "- Time per paint: the median over repeated paints after one warm-up paint, repeated until a cell "
           "has taken about " << m_opt.cellSeconds << " s: at least five paints when a paint takes less than "
           "50 ms, three below a second, two below two seconds, one above. Each backend builds its own plot afresh for "
           "every cell, and the backends of a cell run one after the other in the same process.\n"
        << "- `floor`: a bare `QPainter` making exactly the primitive calls of Curvo's paint (the same pens and "
           "brushes; `drawEllipse`, `drawLine(QLineF)`, `drawRect`, `drawText` at the same pixel positions, "
           "computed beforehand with the widget's mapping; the same translation and clipping), without plot "
           "mask, mapping or label placement. Its labels are drawn with `drawText(QRectF, flags, text)` where "
           "the label search starts, centred on the point. In the widget workload it also makes the frame's "
           "calls (grid, axis lines, ticks, tick labels, titles).\n"
        << "- `curvo`: a `CurvoWidget` of 800 x 600 painted with `QWidget::render`, which runs its paint event. "
           "The plot workloads hide the four axes (paddings of 20 pixels), so that only the data is drawn.\n"
#ifdef CURVOBENCH_HAVE_QCUSTOMPLOT
        << "- `QCustomPlot`: a `QCPGraph` (no line and `ssCircle` of diameter 6; `lsLine`) or `QCPBars`, painted "
           "with `QCustomPlot::toPainter` into the image; once as shipped (adaptive sampling on) and once with "
           "`setAdaptiveSampling(false)`. Antialiasing is switched for all elements with "
           "`setAntialiasedElements`/`setNotAntialiasedElements(QCP::aeAll)`.\n"
#endif
#ifdef CURVOBENCH_HAVE_QWT
        << "- `Qwt`: a `QwtPlot` with a `QwtPlotCurve` (style `NoCurve` with a `QwtSymbol::Ellipse` of 6 x 6 for "
           "the scatter, `Lines` for the polyline) or a `QwtPlotBarChart` of plain boxes, painted with "
           "`QwtPlotRenderer::render`; antialiasing through the items' `RenderAntialiased` hint.\n"
#endif
#ifdef CURVOBENCH_HAVE_QTCHARTS
        << "- `Qt Charts`: a `QChartView` with a `QScatterSeries` (circles of 6), a `QLineSeries` or a "
           "`QBarSeries` of one set, painted with `QWidget::render`; the full widget adds a scatter series to "
           "the line series for the markers. Antialiasing is the view's render hint.\n"
#endif
        << QStringLiteral("- Ratios: `×floor` is a backend's time over the floor's; `curvo/peer` is Curvo's time "
                          "over the peer's (below 1: Curvo is faster). Peers have no automatic label placement.\n")
        << "- A cell is skipped when the same backend's paint time at the previous N, scaled linearly, would "
           "exceed " << m_opt.maxPaint << " s, or its time to take the data set, scaled quadratically (Qt Charts "
           "builds its scatter markers in quadratic time), would exceed " << m_opt.maxBuild << " s "
           "(`--max-paint`, `--max-build`).\n\n";

    // Headline figures.
    auto cell = [&](Workload w, int n, bool aa, const QString &b) -> const CellResult * {
        const auto it = m_cells.find(CellKey{int(w), n, aa, b});
        return it != m_cells.end() && it->second.status == CellResult::Ok ? &it->second : nullptr;
    };
    auto ratio = [&](Workload w, int n, bool aa, const QString &a, const QString &b) -> QString {
        const CellResult *x = cell(w, n, aa, a);
        const CellResult *y = cell(w, n, aa, b);
        return x && y && y->median > 0 ? formatRatio(x->median / y->median) : QStringLiteral("–");
    };
    const int headN = m_opt.ns.contains(100000) ? 100000 : (m_opt.ns.isEmpty() ? 0 : m_opt.ns.last());
    const int headLabels = m_opt.labelNs.contains(1000) ? 1000 : (m_opt.labelNs.isEmpty() ? 0 : m_opt.labelNs.last());
    QStringList peerKeys;
    for (const BackendInfo &b : m_backends)
        if (b.key != QStringLiteral("floor") && b.key != QStringLiteral("curvo"))
            peerKeys << b.key;
    auto titleOf = [&](const QString &key) {
        for (const BackendInfo &b : m_backends)
            if (b.key == key)
                return b.title;
        return key;
    };

    out << "## Headline\n\n"
        << "| workload | N | AA | curvo/floor |";
    for (const QString &p : peerKeys)
        out << " curvo/" << titleOf(p) << " |";
    out << "\n|---|---|---|---|";
    for (int i = 0; i < peerKeys.size(); ++i)
        out << "---|";
    out << '\n';
    for (Workload w : {Workload::Scatter, Workload::Lines, Workload::Bars, Workload::Labels, Workload::Widget}) {
        const int n = w == Workload::Labels ? headLabels : headN;
        for (bool aa : m_opt.aas) {
            if (!cell(w, n, aa, QStringLiteral("curvo")))
                continue;
            out << "| " << workloadKey(w) << " | " << formatN(n) << " | " << (aa ? "on" : "off") << " | "
                << ratio(w, n, aa, QStringLiteral("curvo"), QStringLiteral("floor")) << " |";
            for (const QString &p : peerKeys)
                out << ' ' << (w == Workload::Labels ? QStringLiteral("n/a") : ratio(w, n, aa, QStringLiteral("curvo"), p))
                    << " |";
            out << '\n';
        }
    }
    out << '\n';

    out << "## Time per paint\n\n";
    for (Workload w : {Workload::Scatter, Workload::Lines, Workload::Bars, Workload::Labels, Workload::Widget}) {
        bool any = false;
        for (const auto &c : m_cells)
            any = any || std::get<0>(c.first) == int(w);
        if (!any)
            continue;
        out << "### " << workloadTitle(w) << "\n\n| N | AA |";
        for (const BackendInfo &b : m_backends)
            out << ' ' << b.title << " |";
        for (const QString &p : peerKeys)
            out << " curvo/" << titleOf(p) << " |";
        out << "\n|---|---|";
        for (size_t i = 0; i < m_backends.size() + size_t(peerKeys.size()); ++i)
            out << "---|";
        out << '\n';
        const QList<int> ns = w == Workload::Labels ? m_opt.labelNs : m_opt.ns;
        for (int n : ns) {
            for (bool aa : m_opt.aas) {
                bool row = false;
                for (const BackendInfo &b : m_backends)
                    row = row || m_cells.count(CellKey{int(w), n, aa, b.key});
                if (!row)
                    continue;
                out << "| " << formatN(n) << " | " << (aa ? "on" : "off") << " |";
                const CellResult *floor = cell(w, n, aa, QStringLiteral("floor"));
                for (const BackendInfo &b : m_backends) {
                    const auto it = m_cells.find(CellKey{int(w), n, aa, b.key});
                    if (it == m_cells.end()) {
                        out << QStringLiteral(" – |");
                        continue;
                    }
                    const CellResult &r = it->second;
                    if (r.status != CellResult::Ok)
                        out << ' ' << r.note << " |";
                    else if (b.key == QStringLiteral("floor") || !floor)
                        out << ' ' << formatTime(r.median) << " |";
                    else
                        out << ' ' << formatTime(r.median) << " (" << formatRatio(r.median / floor->median) << ") |";
                }
                for (const QString &p : peerKeys)
                    out << ' '
                        << (w == Workload::Labels ? QStringLiteral("n/a") : ratio(w, n, aa, QStringLiteral("curvo"), p))
                        << " |";
                out << '\n';
            }
        }
        out << '\n';
    }

    if (!m_memory.empty()) {
        out << "## Memory per point\n\n"
            << "Heap growth (glibc `mallinfo2()`: bytes in use, mmapped blocks included) while the scatter data "
               "set is handed to an empty plot that has been painted once, divided by N; and the growth up to "
               "the end of the first paint with the data, for what a backend builds lazily. The data set itself, "
               "a `std::vector<QPointF>`, takes 16 bytes per point and exists before; the floor is left out.\n\n"
            << "| backend |";
        QList<int> ns;
        for (const auto &m : m_memory)
            if (!ns.contains(m.first.second))
                ns << m.first.second;
        std::sort(ns.begin(), ns.end());
        for (int n : ns)
            out << " N = " << formatN(n) << ": data | after paint |";
        out << "\n|---|";
        for (int i = 0; i < ns.size(); ++i)
            out << "---|---|";
        out << '\n';
        for (const BackendInfo &b : m_backends) {
            if (b.key == QStringLiteral("floor") || b.key == QStringLiteral("qcustomplot-noadapt"))
                continue;
            bool any = false;
            for (int n : ns)
                any = any || m_memory.count(std::make_pair(b.key, n));
            if (!any)
                continue;
            out << "| " << b.title << " |";
            for (int n : ns) {
                const auto it = m_memory.find(std::make_pair(b.key, n));
                if (it == m_memory.end())
                    out << QStringLiteral(" – | – |");
                else
                    out << ' ' << QString::number(it->second.dataBytesPerPoint, 'f', 1) << " B | "
                        << QString::number(it->second.paintedBytesPerPoint, 'f', 1) << " B |";
            }
            out << '\n';
        }
        out << '\n';
    }

    // How long handing the scatter data set over takes: building points, samples or items.
    {
        QList<int> ns;
        for (int n : m_opt.ns)
            for (const BackendInfo &b : m_backends)
                if (cell(Workload::Scatter, n, false, b.key) && !ns.contains(n))
                    ns << n;
        if (!ns.isEmpty()) {
            out << "## Time to take the data set\n\n"
                << "The time from handing the scatter data set to the empty plot up to the end of the event "
                   "processing that follows (antialiasing off): Curvo's `addPoint` calls and `addPlotObject`, "
                   "the peers' data containers and, for Qt Charts, its graphics items. The floor's figure is "
                   "its own preparation (an equal widget, then the mapped geometry) and is left out.\n\n"
                << "| backend |";
            for (int n : ns)
                out << " N = " << formatN(n) << " |";
            out << "\n|---|";
            for (int i = 0; i < ns.size(); ++i)
                out << "---|";
            out << '\n';
            for (const BackendInfo &b : m_backends) {
                if (b.key == QStringLiteral("floor") || b.key == QStringLiteral("qcustomplot-noadapt"))
                    continue;
                out << "| " << b.title << " |";
                for (int n : ns) {
                    const CellResult *r = cell(Workload::Scatter, n, false, b.key);
                    out << ' ' << (r ? formatTime(r->build) : QStringLiteral("–")) << " |";
                }
                out << '\n';
            }
            out << '\n';
        }
    }

    if (m_toolTip.n > 0) {
        out << "## Tool-tip search\n\n"
            << "A `CurvoWidget` of 800 x 600 with one object of " << formatN(m_toolTip.n)
            << " points, painted once; `QHelpEvent`s of type `ToolTip` at widget position (2, 2), which is "
               "farther than 4 pixels from every point, are sent with `QCoreApplication::sendEvent`, so that "
               "every point is mapped and none is found. The bare loops map the same points with the same "
               "arithmetic (double precision, rounded to single precision, `QPointF::toPoint`, Manhattan "
               "distance): once over a contiguous `std::vector<QPointF>`, once over the object's `points()` list "
               "through `CurvoPoint::position()`.\n\n"
            << "| N | per event | bare loop, contiguous array | ratio | bare loop, points() list | ratio |\n"
            << "|---|---|---|---|---|---|\n"
            << "| " << formatN(m_toolTip.n) << " | " << formatTime(m_toolTip.event) << " | "
            << formatTime(m_toolTip.bareArray) << " | " << formatRatio(m_toolTip.event / m_toolTip.bareArray)
            << " | " << formatTime(m_toolTip.bareList) << " | " << formatRatio(m_toolTip.event / m_toolTip.bareList)
            << " |\n\n";
    }

    out << "## Profiling one cell\n\n"
        << "`--only WORKLOAD:BACKEND:N` with `--aa off` and `--reps 3` runs a single cell, for instance under "
           "callgrind:\n\n"
        << "```sh\nvalgrind --tool=callgrind --toggle-collect='CurvoWidget::paintEvent*' \\\n"
           "    build/bench/bench/curvobench --only scatter:curvo:100000 --aa off --reps 3 --no-memory\n"
           "callgrind_annotate --inclusive=yes callgrind.out.*\n```\n";
    out.flush();
    return s;
}

QList<int> parseIntList(const QString &s, bool *ok)
{
    QList<int> v;
    *ok = true;
    for (const QString &part : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool good = false;
        const double d = part.trimmed().toDouble(&good);
        if (!good || d < 1 || d > 1e8) {
            *ok = false;
            return {};
        }
        v << int(std::lround(d));
    }
    *ok = !v.isEmpty();
    return v;
}

void usage(FILE *to)
{
    std::fputs(
            "Usage: curvobench [options]\n"
            "  --n LIST            point counts of the plot workloads (default 1e3,1e4,1e5,1e6)\n"
            "  --labels LIST       point counts of the labelled scatter (default 200,1000)\n"
            "  --aa off|on|both    antialiasing (default both)\n"
            "  --only W[:B[:N]]    one workload (scatter, lines, bars, labels, widget, tooltip),\n"
            "                      optionally one backend (floor, curvo, qcustomplot,\n"
            "                      qcustomplot-noadapt, qwt, qtcharts) and one N\n"
            "  --reps K            exactly K timed paints per cell after one warm-up\n"
            "  --cell SECONDS      time to spend on the timed paints of a cell (default 0.4)\n"
            "  --max-paint SECONDS skip cells estimated to paint slower than this (default 3)\n"
            "  --max-build SECONDS skip cells estimated to build slower than this (default 20)\n"
            "  --tooltip-n N       points of the tool-tip search (default 1e6)\n"
            "  --no-memory         leave out the memory table\n"
            "  --no-tooltip        leave out the tool-tip search\n"
            "  --images DIR        save the last picture of every cell as PNG into DIR\n"
            "  --markdown FILE     also write the Markdown report to FILE\n",
            to);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));

    Options opt;
    const QStringList args = QCoreApplication::arguments();
    opt.commandLine = args.mid(1).join(QLatin1Char(' '));
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "curvobench: %s needs a value\n", qPrintable(a));
                std::exit(2);
            }
            return args.at(++i);
        };
        bool ok = true;
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            usage(stdout);
            return 0;
        } else if (a == QStringLiteral("--n")) {
            opt.ns = parseIntList(value(), &ok);
        } else if (a == QStringLiteral("--labels")) {
            opt.labelNs = parseIntList(value(), &ok);
        } else if (a == QStringLiteral("--aa")) {
            const QString v = value();
            if (v == QStringLiteral("off"))
                opt.aas = {false};
            else if (v == QStringLiteral("on"))
                opt.aas = {true};
            else if (v == QStringLiteral("both"))
                opt.aas = {false, true};
            else
                ok = false;
        } else if (a == QStringLiteral("--only")) {
            const QStringList parts = value().split(QLatin1Char(':'));
            opt.onlyWorkload = parts.value(0);
            opt.onlyBackend = parts.value(1);
            if (parts.size() > 2) {
                const QList<int> n = parseIntList(parts.at(2), &ok);
                opt.onlyN = ok ? n.first() : 0;
                if (ok && opt.onlyWorkload == QStringLiteral("tooltip"))
                    opt.toolTipN = opt.onlyN;
                else if (ok && opt.onlyWorkload == QStringLiteral("labels"))
                    opt.labelNs = n;
                else if (ok)
                    opt.ns = n;
            }
            if (!QStringList{QStringLiteral("scatter"), QStringLiteral("lines"), QStringLiteral("bars"),
                             QStringLiteral("labels"), QStringLiteral("widget"), QStringLiteral("tooltip")}
                         .contains(opt.onlyWorkload))
                ok = false;
            if (opt.onlyWorkload != QStringLiteral("scatter"))
                opt.memory = false;
        } else if (a == QStringLiteral("--reps")) {
            opt.fixedReps = value().toInt(&ok);
            ok = ok && opt.fixedReps > 0;
        } else if (a == QStringLiteral("--cell")) {
            opt.cellSeconds = value().toDouble(&ok);
        } else if (a == QStringLiteral("--max-paint")) {
            opt.maxPaint = value().toDouble(&ok);
        } else if (a == QStringLiteral("--max-build")) {
            opt.maxBuild = value().toDouble(&ok);
        } else if (a == QStringLiteral("--tooltip-n")) {
            const QList<int> n = parseIntList(value(), &ok);
            opt.toolTipN = ok ? n.first() : 0;
        } else if (a == QStringLiteral("--no-memory")) {
            opt.memory = false;
        } else if (a == QStringLiteral("--no-tooltip")) {
            opt.toolTip = false;
        } else if (a == QStringLiteral("--images")) {
            opt.imageDir = value();
        } else if (a == QStringLiteral("--markdown")) {
            opt.markdownFile = value();
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "curvobench: bad argument %s\n", qPrintable(a));
            usage(stderr);
            return 2;
        }
    }

    Bench bench(opt);
    bench.run();
    QString text = bench.markdown();
    if (!opt.memory) {
        // The memory figures come from the scatter cells; a partial run leaves them out.
        const int at = text.indexOf(QStringLiteral("## Memory per point"));
        if (at >= 0) {
            const int end = text.indexOf(QStringLiteral("\n## "), at + 1);
            text.remove(at, end < 0 ? text.size() - at : end + 1 - at);
        }
    }

    QTextStream out(stdout);
    out.setCodec("UTF-8");
    out << text;
    out.flush();
    if (!opt.markdownFile.isEmpty()) {
        QFile f(opt.markdownFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "curvobench: cannot write %s\n", qPrintable(opt.markdownFile));
            return 1;
        }
        f.write(text.toUtf8());
    }
    return 0;
}
