#include "gallery_window.h"

#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvowidget.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

/*!
    \class TestPlot
    The gallery's main window. Choosing an entry of the combo box, the current one
    included, rebuilds the plot from scratch.
*/

TestPlot::TestPlot(QWidget *p)
    : QMainWindow(p), vlay(nullptr), PlotSelector(nullptr), plot(nullptr), po1(nullptr),
      po2(nullptr)
{
    QWidget *w = new QWidget(this);
    vlay = new QVBoxLayout(w);

    PlotSelector = new QComboBox(w);
    PlotSelector->addItem(QStringLiteral("Points plot"));
    PlotSelector->addItem(QStringLiteral("Lines plot"));
    PlotSelector->addItem(QStringLiteral("Bars plot"));
    PlotSelector->addItem(QStringLiteral("Points plot with labels"));
    PlotSelector->addItem(QStringLiteral("Points, lines and bars"));
    PlotSelector->addItem(QStringLiteral("Points, lines and bars with labels"));

    plot = new CurvoWidget(w);
    plot->setMinimumSize(400, 400);
    plot->setAntialiasing(true);

    vlay->addWidget(PlotSelector);
    vlay->addWidget(plot);
    setCentralWidget(w);

    connect(PlotSelector, QOverload<int>::of(&QComboBox::activated), this,
            &TestPlot::slotSelectPlot);

    slotSelectPlot(PlotSelector->currentIndex());
}

/*! The widgets go with Qt's parent-child tree, the plot objects with the plot widget. */
TestPlot::~TestPlot() = default;

/*!
    Replaces the plot by sample plot \a index (0 to 5); any other index leaves the plot
    empty.
*/
void TestPlot::slotSelectPlot(int index)
{
    plot->resetPlot();
    // The reset deleted the objects of the previous selection.
    po1 = nullptr;
    po2 = nullptr;

    switch (index) {
    case 0: {
        plot->setLimits(-6.0, 11.0, -10.0, 110.0);
        po1 = new CurvoObject(Qt::white, CurvoObject::Points, 4, CurvoObject::Asterisk);
        po2 = new CurvoObject(Qt::green, CurvoObject::Points, 4, CurvoObject::Triangle);
        for (float x = -5.0f; x <= 10.0f; x += 1.0f) {
            po1->addPoint(x, x * x);
            po2->addPoint(x, 50.0f - 5.0f * x);
        }
        plot->addPlotObject(po1);
        plot->addPlotObject(po2);
        break;
    }
    case 1: {
        plot->setLimits(-0.1, 6.38, -1.1, 1.1);
        // The primary x range in degrees.
        plot->setSecondaryLimits(-5.73, 365.55, -1.1, 1.1);
        plot->axis(CurvoWidget::TopAxis)->setTickLabelsShown(true);
        plot->axis(CurvoWidget::BottomAxis)->setLabel(QStringLiteral("Angle [radians]"));
        plot->axis(CurvoWidget::TopAxis)->setLabel(QStringLiteral("Angle [degrees]"));
        po1 = new CurvoObject(Qt::red, CurvoObject::Lines, 2, CurvoObject::Circle);
        po2 = new CurvoObject(Qt::cyan, CurvoObject::Lines, 2, CurvoObject::Circle);
        float t = 0.0f;
        for (int i = 0; i < 158; ++i) {
            po1->addPoint(t, sinf(t));
            po2->addPoint(t, cosf(t));
            t = float(t + 0.04); // each sum rounded to single precision
        }
        plot->addPlotObject(po1);
        plot->addPlotObject(po2);
        break;
    }
    case 2: {
        plot->setLimits(-7.0, 7.0, -5.0, 105.0);
        po1 = new CurvoObject(Qt::white, CurvoObject::Bars, 2, CurvoObject::Circle);
        po1->setBarBrush(QBrush(Qt::green, Qt::Dense4Pattern));
        for (float x = -6.5f; x <= 6.5f; x += 0.5f) {
            const double xd = x;
            po1->addPoint(x, 100.0 * std::exp(-xd * xd / 2.0), QString(), 0.5);
        }
        plot->addPlotObject(po1);
        break;
    }
    case 3: {
        plot->setLimits(-1.1, 1.1, -1.1, 1.1);
        po1 = new CurvoObject(Qt::yellow, CurvoObject::Points, 10, CurvoObject::Star);
        po1->setLabelPen(QPen(QColor(Qt::green)));
        po1->addPoint(0.0, 0.8, QStringLiteral("North"));
        po1->addPoint(0.57, 0.57, QStringLiteral("Northeast"));
        po1->addPoint(0.8, 0.0, QStringLiteral("East"));
        po1->addPoint(0.57, -0.57, QStringLiteral("Southeast"));
        po1->addPoint(0.0, -0.8, QStringLiteral("South"));
        po1->addPoint(-0.57, -0.57, QStringLiteral("Southwest"));
        po1->addPoint(-0.8, 0.0, QStringLiteral("West"));
        po1->addPoint(-0.57, 0.57, QStringLiteral("Northwest"));
        plot->addPlotObject(po1);
        break;
    }
    case 4:
    case 5: {
        const bool labelled = index == 5;
        plot->setLimits(-2.1, 2.1, -0.1, 4.1);
        po1 = new CurvoObject(Qt::white, CurvoObject::Points, 10, CurvoObject::Pentagon);
        po1->setShowLines(true);
        po1->setShowBars(true);
        po1->setLabelPen(QPen(QColor(QStringLiteral("#AA8800"))));
        po1->setLinePen(QPen(QColor(Qt::red), 3.0, Qt::DashDotLine, Qt::SquareCap, Qt::BevelJoin));
        po1->setBarBrush(QBrush(Qt::blue, Qt::BDiagPattern));
        const QPointF points[] = {{-1.75, 0.5}, {-1.25, 1.0}, {-0.75, 1.25}, {-0.25, 1.5},
                                  {0.25, 2.5},  {0.75, 3.0},  {1.25, 1.5},   {1.75, 1.75}};
        char letter = 'A';
        for (const QPointF &pt : points) {
            po1->addPoint(pt, labelled ? QString(QLatin1Char(letter)) : QString());
            ++letter;
        }
        plot->addPlotObject(po1);
        break;
    }
    default:
        break;
    }

    plot->update();
}
