// Qt Charts: a QChartView painted with QWidget::render.

#include "bench.h"

#include <QtGui/QImage>
#include <QtWidgets/QGraphicsLayout>

#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtCharts/qtchartsversion.h>

namespace {

// Qt Charts: a QChartView with a QScatterSeries, a QLineSeries (the widget workload adds a
// scatter series on the same data for its markers) or a QBarSeries, painted with
// QWidget::render.
class QtChartsBackend : public Backend
{
public:
    void setUp(const Case &c) override
    {
        auto *chart = new QtCharts::QChart;
        // The view takes ownership of the chart, so the raw pointer here needs no delete.
        m_view = std::make_unique<QtCharts::QChartView>(chart);
        m_view->resize(ImageWidth, ImageHeight);
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->setRenderHint(QPainter::Antialiasing, c.aa);
        m_view->setBackgroundBrush(QBrush(Qt::black));
        chart->legend()->hide();
        // View and chart each paint a background, so both are set to black; zero roundness keeps
        // the chart's corners square.
        chart->setBackgroundBrush(QBrush(Qt::black));
        chart->setBackgroundRoundness(0);
        chart->layout()->setContentsMargins(0, 0, 0, 0);
        m_x = new QtCharts::QValueAxis;
        m_y = new QtCharts::QValueAxis;
        m_x->setRange(XMin, XMax);
        m_y->setRange(YMin, YMax);
        // The chart owns the axes from here on. They have to belong to it before setData() can
        // attach a series to them.
        chart->addAxis(m_x, Qt::AlignBottom);
        chart->addAxis(m_y, Qt::AlignLeft);
        if (c.workload->frame) {
            m_x->setTitleText(xTitle());
            m_y->setTitleText(yTitle());
            for (QtCharts::QValueAxis *a : {m_x, m_y}) {
                a->setLabelsColor(Qt::white);
                a->setTitleBrush(QBrush(Qt::white));
                a->setLinePenColor(Qt::white);
                a->setGridLineColor(Qt::gray);
            }
        } else {
            // Hiding the axes does not fix the plot rectangle, so it is set explicitly: with
            // margins of 20, an 800 x 600 image gives 760 x 560 starting at (20, 20).
            m_x->setVisible(false);
            m_y->setVisible(false);
            chart->setPlotArea(QRectF(PlainMargin, PlainMargin, ImageWidth - 2 * PlainMargin,
                                      ImageHeight - 2 * PlainMargin));
        }
    }

    void setData(const Case &c, const std::vector<QPointF> &data) override
    {
        QtCharts::QChart *chart = m_view->chart();
        const QColor colour = dataColour();
        if (c.workload->bars) {
            // Bars stand at the category indices 0, 1, ...: the same picture as the data's
            // x values on the axis range widened by half a bar on each side.
            QList<qreal> values;
            values.reserve(int(data.size()));
            for (const QPointF &p : data)
                values.append(p.y());
            // Ownership passes along the chain: the series takes the set, and the chart takes the
            // series.
            auto *set = new QtCharts::QBarSet(QString());
            set->append(values);
            set->setPen(QPen(colour, 1));
            set->setBrush(colour);
            auto *series = new QtCharts::QBarSeries;
            series->append(set);
            // A width of 1.0 fills the whole category, so that neighbouring bars touch.
            series->setBarWidth(1.0);
            chart->addSeries(series);
            // Replaces the range from setUp(), as bars are placed by index and not by x. Five bars
            // stand at 0 to 4, each one unit wide, and fill -0.5 to 4.5 exactly.
            m_x->setRange(-0.5, double(data.size()) - 0.5);
            // Works only after addSeries(), because a series can be attached only to axes of the
            // chart it belongs to.
            series->attachAxis(m_x);
            series->attachAxis(m_y);
            return;
        }
        QVector<QPointF> points;
        points.reserve(int(data.size()));
        for (const QPointF &p : data)
            points.append(p);
        // Not an either-or: with both flags set, the same points go into two series, and the
        // scatter is added after the line.
        if (c.workload->lines) {
            auto *line = new QtCharts::QLineSeries;
            line->setPen(QPen(colour, 1));
            // Hands over all points in one step, with one change notice instead of one per point.
            line->replace(points);
            chart->addSeries(line);
            line->attachAxis(m_x);
            line->attachAxis(m_y);
        }
        if (c.workload->markers) {
            auto *scatter = new QtCharts::QScatterSeries;
            scatter->setMarkerShape(QtCharts::QScatterSeries::MarkerShapeCircle);
            // Marker size is a diameter here, while MarkerSize is used as a radius.
            scatter->setMarkerSize(2 * MarkerSize);
            scatter->setPen(QPen(colour, 1));
            scatter->setBrush(colour);
            scatter->replace(points);
            chart->addSeries(scatter);
            scatter->attachAxis(m_x);
            scatter->attachAxis(m_y);
        }
    }

    // The cast is needed because QGraphicsView declares its own render(), which takes a painter
    // and hides the QWidget version that accepts an image.
    void paint(QImage &image) override { static_cast<QWidget *>(m_view.get())->render(&image); }

private:
    std::unique_ptr<QtCharts::QChartView> m_view;
    // Not owned: both axes belong to the chart and go away with the view.
    QtCharts::QValueAxis *m_x = nullptr;
    QtCharts::QValueAxis *m_y = nullptr;
};

} // namespace

// For pan workloads the answer comes from notPanned(), as paint() never moves the x range.
std::vector<BackendInfo> qtChartsBackends()
{
    return {{QStringLiteral("qtcharts"), QStringLiteral("Qt Charts"),
             QStringLiteral("Qt Charts %1").arg(QLatin1String(QTCHARTS_VERSION_STR)),
             QStringLiteral(
                     "`Qt Charts`: a `QChartView` with a `QScatterSeries` (circles of 6), a `QLineSeries` or "
                     "a `QBarSeries` of one set, painted with `QWidget::render`; the full widget adds a "
                     "scatter series to the line series for the markers. Antialiasing is the view's render "
                     "hint."),
             true, true, [](const Workload &w) { return w.pan ? notPanned(w) : placesNoLabels(w); },
             [] { return std::unique_ptr<Backend>(new QtChartsBackend); }}};
}
