// Qwt: a QwtPlot painted by QwtPlotRenderer.

#include "bench.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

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

namespace {

// Qwt: a QwtPlot with one QwtPlotCurve (no curve and an ellipse symbol for the scatter,
// Lines for the polyline) or a QwtPlotBarChart, painted by QwtPlotRenderer.
class QwtBackend : public Backend
{
public:
    void setUp(const Case &c) override
    {
        m_plot = std::make_unique<QwtPlot>();
        m_pan = c.workload->pan;
        m_plot->resize(ImageWidth, ImageHeight);
        // Keeps each attach and setting from triggering a replot; drawing happens only when
        // paint() asks for it.
        m_plot->setAutoReplot(false);
        // The palette is changed in a copy and then set back. White text roles keep scales and
        // titles readable on the black window.
        QPalette pal = m_plot->palette();
        pal.setColor(QPalette::Window, Qt::black);
        pal.setColor(QPalette::WindowText, Qt::white);
        pal.setColor(QPalette::Text, Qt::white);
        m_plot->setPalette(pal);
        m_plot->setAutoFillBackground(true);
        m_plot->setCanvasBackground(QBrush(Qt::black));
        m_plot->setAxisScale(QwtPlot::xBottom, XMin, XMax);
        m_plot->setAxisScale(QwtPlot::yLeft, YMin, YMax);
        // With no canvas margin and the canvas aligned to the scales, the axis limits fall on the
        // canvas edges.
        m_plot->plotLayout()->setCanvasMargin(0);
        m_plot->plotLayout()->setAlignCanvasToScales(true);
        // canvas() returns a plain QWidget, so the frame is set only if the cast to QwtPlotCanvas
        // succeeds.
        if (auto *canvas = qobject_cast<QwtPlotCanvas *>(m_plot->canvas())) {
            canvas->setFrameStyle(c.workload->frame ? QFrame::Box | QFrame::Plain
                                                    : QFrame::NoFrame);
            canvas->setLineWidth(c.workload->frame ? 1 : 0);
        }
        if (c.workload->frame) {
            m_plot->setAxisTitle(QwtPlot::xBottom, xTitle());
            m_plot->setAxisTitle(QwtPlot::yLeft, yTitle());
            auto *grid = new QwtPlotGrid;
            grid->setPen(QPen(Qt::gray));
            // Qwt switches antialiasing per plot item, so the grid, bars and curve each get the
            // hint. Attaching hands the item over to the plot.
            grid->setRenderHint(QwtPlotItem::RenderAntialiased, c.aa);
            grid->attach(m_plot.get());
        } else {
            m_plot->enableAxis(QwtPlot::xBottom, false);
            m_plot->enableAxis(QwtPlot::yLeft, false);
            m_plot->setContentsMargins(PlainMargin, PlainMargin, PlainMargin, PlainMargin);
        }
    }

    void setData(const Case &c, const std::vector<QPointF> &data) override
    {
        const QColor colour = dataColour();
        QVector<QPointF> samples;
        samples.reserve(int(data.size()));
        for (const QPointF &p : data)
            samples.append(p);
        if (c.workload->bars) {
            auto *bars = new QwtPlotBarChart;
            // Under this policy the layout hint is a bar width in axis units: a range of 100 with
            // 50 samples gives 2. Zero spacing then lets the bars touch, and the lower bound of 1
            // guards against an empty data set.
            bars->setLayoutPolicy(QwtPlotAbstractBarChart::ScaleSamplesToAxes);
            bars->setLayoutHint((XMax - XMin) / qMax<size_t>(1, data.size()));
            bars->setSpacing(0);
            bars->setMargin(0);
            auto *symbol = new QwtColumnSymbol(QwtColumnSymbol::Box);
            symbol->setFrameStyle(QwtColumnSymbol::Plain);
            symbol->setLineWidth(1);
            QPalette pal;
            // The column symbol takes its colours from a palette, not from a pen and brush, so
            // every role gets the data colour to make the box uniform.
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
        if (c.workload->lines)
            curve->setStyle(QwtPlotCurve::Lines);
        else
            curve->setStyle(QwtPlotCurve::NoCurve);
        if (c.workload->markers) {
            // QSize needs whole numbers, so the diameter is cut to an integer; a radius of 3 gives
            // 6. The curve takes ownership of the symbol.
            const int d = int(2 * MarkerSize);
            curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(colour), QPen(colour, 1),
                                           QSize(d, d)));
        }
        curve->setSamples(samples);
        curve->setRenderHint(QwtPlotItem::RenderAntialiased, c.aa);
        curve->attach(m_plot.get());
    }

    void paint(QImage &image) override
    {
        // The new limits are measured from the original range, so shifts do not add up over the
        // frames. setAxisScale() only records them; updateAxes() turns them into the scale used
        // for mapping, and has to be called by hand because automatic replotting is off.
        if (m_pan) {
            const double s = panShift(++m_frame);
            m_plot->setAxisScale(QwtPlot::xBottom, XMin + s, XMax + s);
            m_plot->updateAxes();
        }
        QPainter p(&image);
        // The target rectangle is the full image, so the renderer lays the plot out at the size
        // given in setUp().
        m_renderer.render(m_plot.get(), &p, QRectF(0, 0, ImageWidth, ImageHeight));
        p.end();
    }

private:
    std::unique_ptr<QwtPlot> m_plot;
    // Kept as a member, so that its construction is not repeated in each frame.
    QwtPlotRenderer m_renderer;
    bool m_pan = false;
    int m_frame = 0;
};

} // namespace

// The factory returns a new backend each time, so the frame counter starts at zero and no items
// are left from another case.
std::vector<BackendInfo> qwtBackends()
{
    return {{QStringLiteral("qwt"), QStringLiteral("Qwt"),
             QStringLiteral("Qwt %1").arg(QLatin1String(QWT_VERSION_STR)),
             QStringLiteral(
                     "`Qwt`: a `QwtPlot` with a `QwtPlotCurve` (style `NoCurve` with a `QwtSymbol::Ellipse` of "
                     "6 x 6 for the scatter, `Lines` for the polyline) or a `QwtPlotBarChart` of plain boxes, "
                     "painted with `QwtPlotRenderer::render`; antialiasing through the items' "
                     "`RenderAntialiased` hint."),
             true, true, placesNoLabels, [] { return std::unique_ptr<Backend>(new QwtBackend); }}};
}
