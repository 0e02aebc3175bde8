// QCustomPlot, as shipped (adaptive sampling on) and with adaptive sampling off.

#include "bench.h"

#include <QtGui/QImage>

#include <qcustomplot.h>

namespace {

// QCustomPlot as shipped (adaptive sampling on), or with adaptive sampling switched off.
// It paints with its own export path, toPainter(), straight into the image; replot() would
// paint the same into its buffer and then copy the buffer.
class QcpBackend : public Backend
{
public:
    // Only stores the choice; the graph it applies to is not created until setData().
    explicit QcpBackend(bool adaptive) : m_adaptive(adaptive) {}

    void setUp(const Case &c) override
    {
        m_plot = std::make_unique<QCustomPlot>();
        // Remembered because paint() is not given the case.
        m_pan = c.workload->pan;
        m_plot->resize(ImageWidth, ImageHeight);
        m_plot->setBackground(QBrush(Qt::black));
        m_plot->xAxis->setRange(XMin, XMax);
        m_plot->yAxis->setRange(YMin, YMax);
        if (c.workload->frame) {
            // Makes the top and right axes visible too, which is why the loop below styles four
            // axes. The default black pens and labels would vanish on the black background.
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
            // Automatic margins have to be off first, or the next layout would replace the fixed
            // ones. With 20 pixels on each side, an 800 x 600 image leaves 760 x 560 for the data.
            m_plot->axisRect()->setAutoMargins(QCP::msNone);
            m_plot->axisRect()->setMargins(
                    QMargins(PlainMargin, PlainMargin, PlainMargin, PlainMargin));
            for (QCPAxis *a : {m_plot->xAxis, m_plot->yAxis}) {
                a->setVisible(false);
                a->grid()->setVisible(false);
            }
        }
        // Both calls override the antialiasing setting of each single element, so items added
        // later in setData() follow the case as well.
        if (c.aa)
            m_plot->setAntialiasedElements(QCP::aeAll);
        else
            m_plot->setNotAntialiasedElements(QCP::aeAll);
    }

    void setData(const Case &c, const std::vector<QPointF> &data) override
    {
        const QColor colour = dataColour();
        // QCustomPlot takes x and y as two separate arrays, so the points are split first.
        QVector<double> keys, values;
        keys.reserve(int(data.size()));
        values.reserve(int(data.size()));
        for (const QPointF &p : data) {
            keys.append(p.x());
            values.append(p.y());
        }
        if (c.workload->bars) {
            auto *bars = new QCPBars(m_plot->xAxis, m_plot->yAxis);
            // The last argument states that the keys already ascend, which skips the sort; the
            // data therefore has to arrive in x order. The bars belong to the plot, as does the
            // graph below.
            bars->setData(keys, values, true);
            // The width is in axis units, so the bars share the x range evenly and touch: a range
            // of 100 with 50 bars gives 2 each. The lower bound of 1 avoids a division by zero for
            // an empty data set.
            bars->setWidth((XMax - XMin) / qMax<size_t>(1, data.size()));
            bars->setPen(QPen(colour, 1));
            bars->setBrush(colour);
            return;
        }
        QCPGraph *g = m_plot->addGraph();
        g->setAdaptiveSampling(m_adaptive);
        g->setData(keys, values, true);
        g->setPen(QPen(colour, 1));
        // Without lines the graph still draws its scatter symbols, so line and marker settings
        // combine freely.
        if (c.workload->lines)
            g->setLineStyle(QCPGraph::lsLine);
        else
            g->setLineStyle(QCPGraph::lsNone);
        if (c.workload->markers)
            g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(colour, 1),
                                               QBrush(colour), 2 * MarkerSize));
    }

    void paint(QImage &image) override
    {
        // The shift is applied to the original limits, not to the previous frame's range, so no
        // rounding error builds up. The counter is raised first, so the first frame uses
        // panShift(1).
        if (m_pan) {
            const double s = panShift(++m_frame);
            m_plot->xAxis->setRange(XMin + s, XMax + s);
        }
        QCPPainter painter(&image);
        m_plot->toPainter(&painter, ImageWidth, ImageHeight);
        painter.end();
    }

private:
    bool m_adaptive;
    bool m_pan = false;
    // Counts painted pan frames; setUp() does not reset it.
    int m_frame = 0;
    std::unique_ptr<QCustomPlot> m_plot;
};

} // namespace

// Both entries use the same class and differ in the flag given to its constructor.
std::vector<BackendInfo> qcustomplotBackends()
{
    return {{QStringLiteral("qcustomplot"), QStringLiteral("QCustomPlot"),
             QStringLiteral("QCustomPlot %1").arg(QLatin1String(QCUSTOMPLOT_VERSION_STR)),
             QStringLiteral(
                     "`QCustomPlot`: a `QCPGraph` (no line and `ssCircle` of diameter 6; `lsLine`) or "
                     "`QCPBars`, painted with `QCustomPlot::toPainter` into the image; once as shipped "
                     "(adaptive sampling on) and once with `setAdaptiveSampling(false)`. Antialiasing is "
                     "switched for all elements with "
                     "`setAntialiasedElements`/`setNotAntialiasedElements(QCP::aeAll)`."),
             true, true, placesNoLabels,
             [] { return std::unique_ptr<Backend>(new QcpBackend(true)); }},
            {QStringLiteral("qcustomplot-noadapt"),
             QStringLiteral("QCustomPlot, no adaptive sampling"), QString(), QString(), true, false,
             [](const Workload &w) {
        // QCPBars samples nothing: the plot would be the one measured as shipped.
        return w.bars ? QStringLiteral("n/a (bars have no adaptive sampling)") : placesNoLabels(w);
             },
             [] { return std::unique_ptr<Backend>(new QcpBackend(false)); }}};
}
