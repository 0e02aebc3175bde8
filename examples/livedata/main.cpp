// Live data: a timer appends a sample every 50 ms and the plot scrolls along, showing the
// last ten seconds. Points older than that are dropped, so memory and paint time stay
// bounded however long it runs.
// Started with a file name, it runs 15 seconds' worth of ticks at once and writes the
// plot into that picture instead of opening a window.
#include <curvoaxis.h>
#include <curvoobject.h>
#include <curvowidget.h>

#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>

namespace {

constexpr int TickMs = 50;
constexpr double TickSeconds = TickMs / 1000.0;
constexpr double ShownSeconds = 10.0;
constexpr int KeptPoints = int(ShownSeconds / TickSeconds) + 1;
constexpr int PictureTicks = 300; // 15 s: the picture shows the plot after it began to scroll

// A made-up measurement: two superposed waves.
double sample(double t)
{
    return std::sin(t) + 0.3 * std::sin(7.3 * t);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    CurvoWidget plot;
    plot.setWindowTitle(QStringLiteral("Curvo: live data"));
    plot.resize(480, 360);
    plot.setShowGrid(true);
    plot.axis(CurvoWidget::BottomAxis)->setLabel(QStringLiteral("time (s)"));
    plot.axis(CurvoWidget::LeftAxis)->setLabel(QStringLiteral("signal"));

    auto *wave = new CurvoObject(Qt::cyan, CurvoObject::Lines);
    plot.addPlotObject(wave);

    int ticks = 0;
    auto append = [&] {
        const double t = ticks++ * TickSeconds;
        wave->addPoint(t, sample(t));
        if (wave->pointCount() > KeptPoints)
            wave->removePoints(0, 1); // deletes the oldest, however many are kept
        // setLimits() repaints; after changing only the points, plot.update() would.
        const double end = std::max(t, ShownSeconds);
        plot.setLimits(end - ShownSeconds, end, -1.5, 1.5);
    };

    if (argc > 1) {
        for (int i = 0; i < PictureTicks; ++i)
            append();
        return plot.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    }
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &plot, append);
    timer.start(TickMs);
    plot.show();
    return app.exec();
}
