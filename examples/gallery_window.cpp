#include "gallery_window.h"

#include "curvoaxis.h"
#include "curvonavigator.h"
#include "curvoobject.h"
#include "curvowidget.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <iterator>

namespace {

// Each sample plot is built by one function on a plot that resetPlot() has just cleared.

void buildPointsPlot(CurvoWidget *plot)
{
    plot->setLimits(-6.0, 11.0, -10.0, 110.0);
    auto *squares = new CurvoObject(Qt::white, CurvoObject::Points, 4, CurvoObject::Asterisk);
    auto *falling = new CurvoObject(Qt::green, CurvoObject::Points, 4, CurvoObject::Triangle);
    for (float x = -5.0f; x <= 10.0f; x += 1.0f) {
        squares->addPoint(x, x * x);
        falling->addPoint(x, 50.0f - 5.0f * x);
    }
    plot->addPlotObject(squares);
    plot->addPlotObject(falling);
}

void buildLinesPlot(CurvoWidget *plot)
{
    plot->setLimits(-0.1, 6.38, -1.1, 1.1);
    // The primary x range in degrees.
    plot->setSecondaryLimits(-5.73, 365.55, -1.1, 1.1);
    plot->axis(CurvoWidget::TopAxis)->setTickLabelsShown(true);
    plot->axis(CurvoWidget::BottomAxis)->setLabel(QStringLiteral("Angle [radians]"));
    plot->axis(CurvoWidget::TopAxis)->setLabel(QStringLiteral("Angle [degrees]"));
    auto *sine = new CurvoObject(Qt::red, CurvoObject::Lines, 2, CurvoObject::Circle);
    auto *cosine = new CurvoObject(Qt::cyan, CurvoObject::Lines, 2, CurvoObject::Circle);
    float t = 0.0f;
    for (int i = 0; i < 158; ++i) {
        sine->addPoint(t, sinf(t));
        cosine->addPoint(t, cosf(t));
        t = float(t + 0.04); // each sum rounded to single precision
    }
    plot->addPlotObject(sine);
    plot->addPlotObject(cosine);
}

void buildBarsPlot(CurvoWidget *plot)
{
    plot->setLimits(-7.0, 7.0, -5.0, 105.0);
    auto *gauss = new CurvoObject(Qt::white, CurvoObject::Bars, 2, CurvoObject::Circle);
    gauss->setBarBrush(QBrush(Qt::green, Qt::Dense4Pattern));
    for (float x = -6.5f; x <= 6.5f; x += 0.5f) {
        const double xd = x;
        gauss->addPoint(x, 100.0 * std::exp(-xd * xd / 2.0), QString(), 0.5);
    }
    plot->addPlotObject(gauss);
}

void buildLabelledPointsPlot(CurvoWidget *plot)
{
    plot->setLimits(-1.1, 1.1, -1.1, 1.1);
    auto *compass = new CurvoObject(Qt::yellow, CurvoObject::Points, 10, CurvoObject::Star);
    compass->setLabelPen(QPen(QColor(Qt::green)));
    compass->addPoint(0.0, 0.8, QStringLiteral("North"));
    compass->addPoint(0.57, 0.57, QStringLiteral("Northeast"));
    compass->addPoint(0.8, 0.0, QStringLiteral("East"));
    compass->addPoint(0.57, -0.57, QStringLiteral("Southeast"));
    compass->addPoint(0.0, -0.8, QStringLiteral("South"));
    compass->addPoint(-0.57, -0.57, QStringLiteral("Southwest"));
    compass->addPoint(-0.8, 0.0, QStringLiteral("West"));
    compass->addPoint(-0.57, 0.57, QStringLiteral("Northwest"));
    plot->addPlotObject(compass);
}

// One object drawn as points, lines and bars at once; labelled with the letters A to H.
void buildMixedPlot(CurvoWidget *plot, bool labelled)
{
    plot->setLimits(-2.1, 2.1, -0.1, 4.1);
    auto *mixed = new CurvoObject(Qt::white, CurvoObject::Points, 10, CurvoObject::Pentagon);
    mixed->setShowLines(true);
    mixed->setShowBars(true);
    mixed->setLabelPen(QPen(QColor(QStringLiteral("#AA8800"))));
    mixed->setLinePen(QPen(QColor(Qt::red), 3.0, Qt::DashDotLine, Qt::SquareCap, Qt::BevelJoin));
    mixed->setBarBrush(QBrush(Qt::blue, Qt::BDiagPattern));
    const QPointF points[] = {{-1.75, 0.5}, {-1.25, 1.0}, {-0.75, 1.25}, {-0.25, 1.5},
                              {0.25, 2.5},  {0.75, 3.0},  {1.25, 1.5},   {1.75, 1.75}};
    char letter = 'A';
    for (const QPointF &pt : points) {
        mixed->addPoint(pt, labelled ? QString(QLatin1Char(letter)) : QString());
        ++letter;
    }
    plot->addPlotObject(mixed);
}

void buildMixedPlotUnlabelled(CurvoWidget *plot)
{
    buildMixedPlot(plot, false);
}

void buildMixedPlotLabelled(CurvoWidget *plot)
{
    buildMixedPlot(plot, true);
}

struct SamplePlot
{
    const char *title; // the selector's entry
    void (*build)(CurvoWidget *plot);
};

// In the selector's order: an entry's index is its row here.
constexpr SamplePlot SamplePlots[] = {
        {"Points plot", buildPointsPlot},
        {"Lines plot", buildLinesPlot},
        {"Bars plot", buildBarsPlot},
        {"Points plot with labels", buildLabelledPointsPlot},
        {"Points, lines and bars", buildMixedPlotUnlabelled},
        {"Points, lines and bars with labels", buildMixedPlotLabelled},
};
constexpr int SamplePlotCount = int(std::size(SamplePlots));

} // namespace

/*!
    \class TestPlot
    The gallery's main window. Choosing an entry of the combo box, the current one
    included, rebuilds the plot from scratch.
*/

TestPlot::TestPlot(QWidget *p)
    : QMainWindow(p), vlay(nullptr), PlotSelector(nullptr), plot(nullptr), navigator(nullptr),
      help(nullptr)
{
    QWidget *w = new QWidget(this);
    vlay = new QVBoxLayout(w);

    PlotSelector = new QComboBox(w);
    for (const SamplePlot &sample : SamplePlots)
        PlotSelector->addItem(QString::fromLatin1(sample.title));

    plot = new CurvoWidget(w);
    plot->setMinimumSize(400, 400);
    plot->setAntialiasing(true);
    navigator = new CurvoNavigator(plot);

    // In the status bar, outside the plot's layout, so that the plot keeps its place.
    help = new QLabel(QStringLiteral("Drag: pan. Wheel: zoom (Ctrl: x, Shift: y). Right-drag: zoom "
                                     "to a box. Double-click: home. Backspace: back."));
    statusBar()->addWidget(help);
    statusBar()->setSizeGripEnabled(false);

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
    // The reset deletes the objects of the previous selection.
    plot->resetPlot();
    if (index >= 0 && index < SamplePlotCount)
        SamplePlots[index].build(plot);
    // Home is where each sample starts; the history belongs to the sample left behind.
    navigator->setHomeLimits(plot->dataRect());
    navigator->clearHistory();
    plot->update();
}
