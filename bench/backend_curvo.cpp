// Curvo: a CurvoWidget painted through its own paint event.

#include "bench.h"

#include <curvoaxis.h>
#include <curvonavigator.h>
#include <curvoobject.h>
#include <curvowidget.h>

#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

// The widget a case paints. Plot-only workloads hide the four axes, so that the picture
// is the data alone (automatic paddings of PlainMargin pixels); a workload with a frame
// shows the default frame with a grid and two axis titles.
void configureCurvo(CurvoWidget &w, const Case &c)
{
    w.resize(ImageWidth, ImageHeight);
    w.setLimits(XMin, XMax, YMin, YMax);
    w.setAntialiasing(c.aa);
    if (c.workload->frame) {
        w.setShowGrid(true);
        w.axis(CurvoWidget::BottomAxis)->setLabel(xTitle());
        w.axis(CurvoWidget::LeftAxis)->setLabel(yTitle());
    } else {
        for (CurvoWidget::Axis a : {CurvoWidget::LeftAxis, CurvoWidget::BottomAxis,
                                    CurvoWidget::RightAxis, CurvoWidget::TopAxis})
            w.axis(a)->setVisible(false);
    }
}

CurvoObject *makeCurvoObject(const Case &c, const std::vector<QPointF> &data, bool perPoint)
{
    const Workload &wl = *c.workload;
    CurvoObject::PlotType type = CurvoObject::Points;
    if (wl.bars)
        type = CurvoObject::Bars;
    else if (!wl.markers && wl.lines)
        type = CurvoObject::Lines;
    auto *o = new CurvoObject(dataColour(), type, MarkerSize, CurvoObject::Circle);
    if (wl.markers && type != CurvoObject::Points)
        o->setShowPoints(true);
    if (wl.lines && type != CurvoObject::Lines)
        o->setShowLines(true);
    if (perPoint) {
        for (size_t i = 0; i < data.size(); ++i) {
            if (wl.labels)
                o->addPoint(data[i], labelText(int(i)));
            else
                o->addPoint(data[i].x(), data[i].y());
        }
        return o;
    }
    // In bulk: the one copy is into the array that the object then shares.
    const QVector<QPointF> positions(data.begin(), data.end());
    if (wl.labels) {
        QStringList labels;
        labels.reserve(int(data.size()));
        for (size_t i = 0; i < data.size(); ++i)
            labels << labelText(int(i));
        o->addPoints(positions, labels);
    } else {
        o->setPoints(positions);
    }
    return o;
}

namespace {

class CurvoBackend : public Backend
{
public:
    explicit CurvoBackend(bool perPoint) : m_perPoint(perPoint) {}
    void setUp(const Case &c) override
    {
        m_widget = std::make_unique<CurvoWidget>(nullptr);
        configureCurvo(*m_widget, c);
    }
    void setData(const Case &c, const std::vector<QPointF> &data) override
    {
        m_widget->addPlotObject(makeCurvoObject(c, data, m_perPoint));
        if (c.workload->pan) {
            // A drag held from the centre of the plot area: every frame moves the pointer.
            new CurvoNavigator(m_widget.get());
            QImage settle(m_widget->size(), QImage::Format_ARGB32_Premultiplied);
            m_widget->render(&settle); // the plot area comes with the first paint
            m_press = QPointF(m_widget->leftPadding() + m_widget->pixRect().width() / 2,
                              m_widget->topPadding() + m_widget->pixRect().height() / 2);
            send(QEvent::MouseButtonPress, m_press, Qt::LeftButton);
            m_unitsPerPixel = (XMax - XMin) / m_widget->pixRect().width();
        }
    }
    // The widget's own paint event, through QWidget::render; in a pan each frame first
    // moves the pointer.
    void paint(QImage &image) override
    {
        if (m_unitsPerPixel > 0.0)
            send(QEvent::MouseMove, m_press - QPointF(panShift(++m_frame) / m_unitsPerPixel, 0.0),
                 Qt::NoButton);
        m_widget->render(&image);
    }

private:
    void send(QEvent::Type type, const QPointF &pos, Qt::MouseButton button)
    {
        QMouseEvent e(type, pos, pos, button, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_widget.get(), &e);
    }

    std::unique_ptr<CurvoWidget> m_widget;
    QPointF m_press;
    double m_unitsPerPixel = 0.0;
    int m_frame = 0;
    bool m_perPoint;
};

} // namespace

std::vector<BackendInfo> curvoBackends()
{
    return {{QStringLiteral("curvo"), QStringLiteral("curvo"), QString(),
             QStringLiteral(
                     "`curvo`: a `CurvoWidget` of 800 x 600 painted with `QWidget::render`, which runs its "
                     "paint event. The plot workloads hide the four axes (paddings of 20 pixels), so that "
                     "only the data is drawn. The data is handed over in bulk: `setPoints()` with a "
                     "`QVector<QPointF>` made from the data set (the object shares it), or `addPoints()` "
                     "with the labels. In the pan workloads a `CurvoNavigator` is dragged: a mouse press, "
                     "then a mouse move before each frame, so that the frames are its reduced paint."),
             false, true, placesLabels,
             [] { return std::unique_ptr<Backend>(new CurvoBackend(false)); }},
            {QStringLiteral("curvo-addpoint"), QStringLiteral("curvo, addPoint()"), QString(),
             QStringLiteral(
                     "`curvo-addpoint`: the same widget with the data added one `addPoint(x, y)` at a "
                     "time; measured for the data hand-over and memory tables only."),
             false, true,
             [](const Workload &w) {
        return w.dataSet ? QString() : QStringLiteral("n/a (measured for the data tables only)");
             },
             [] { return std::unique_ptr<Backend>(new CurvoBackend(true)); }}};
}
