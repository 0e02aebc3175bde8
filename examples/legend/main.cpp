// A plot with a legend: three named data sets, and a CurvoLegend that puts itself in the
// corner or at the edge where it hides least of them.
// Started with a file name (legend legend.png), it writes the plot into that picture
// instead of opening a window, which also works without a display.
#include <curvolegend.h>
#include <curvoobject.h>
#include <curvowidget.h>

#include <QtGui/QFont>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

#include <cmath>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));

    CurvoWidget plot;
    plot.setWindowTitle(QStringLiteral("Curvo: a plot with a legend"));
    plot.resize(600, 400);
    plot.setLimits(0.0, 10.0, -1.5, 3.5);
    plot.setShowGrid(true);

    auto *rainfall = new CurvoObject(QColor(70, 110, 255), CurvoObject::Bars);
    rainfall->setBarBrush(QBrush(QColor(70, 110, 255), Qt::Dense4Pattern));
    rainfall->setName(QStringLiteral("Rainfall")); // named: it gets an entry
    auto *level = new CurvoObject(Qt::red, CurvoObject::Lines);
    level->setLinePen(QPen(QColor(Qt::red), 2.0));
    level->setName(QStringLiteral("River level"));
    auto *samples = new CurvoObject(Qt::yellow, CurvoObject::Points, 5.0, CurvoObject::Star);
    samples->setShowLines(true);
    samples->setLinePen(QPen(QColor(Qt::yellow), 1.0, Qt::DashLine));
    samples->setName(QStringLiteral("Samples"));
    for (int i = 0; i <= 40; ++i) {
        const double x = 0.25 * i;
        level->addPoint(x, 1.0 + std::sin(x));
        if (i % 4 == 2)
            rainfall->addPoint(x, 0.05 * i - 0.5, QString(), 0.6);
        if (i % 8 == 0)
            samples->addPoint(x, 2.5 - 0.15 * x);
    }
    plot.addPlotObjects({rainfall, level, samples});

    // A child of the plot, drawn in the plot's own paint: grab() and render() include it.
    auto *legend = new CurvoLegend(&plot);
    legend->setBackground(QColor(0, 0, 0, 160)); // the grid shows through
    legend->setSpacing(5);

    if (argc > 1)
        return plot.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    plot.show();
    return app.exec();
}
