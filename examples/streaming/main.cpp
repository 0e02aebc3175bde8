// Streaming: a fast source delivers 1 000 samples per frame and the plot keeps the last
// 200 000 of them. Each frame appends its batch in one call and drops as many of the
// oldest points from the front; both cost what the batch costs, not what the plot holds,
// and no CurvoPoint object is ever made.
// Started with a file name, it runs 300 frames at once and writes the plot into that
// picture instead of opening a window.
#include <curvoaxis.h>
#include <curvoobject.h>
#include <curvowidget.h>

#include <QtCore/QTimer>
#include <QtCore/QVector>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

#include <cmath>

namespace {

constexpr int FrameMs = 16;          // about 60 frames a second
constexpr int Batch = 1000;          // samples per frame
constexpr int Window = 200000;       // samples shown
constexpr double SampleStep = 0.001; // seconds between samples
constexpr int PictureFrames = 300;

// A made-up signal: a slow wave with a faster ripple on it.
double sample(double t)
{
    return std::sin(0.15 * t) + 0.25 * std::sin(3.0 * t) * std::cos(0.4 * t);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    CurvoWidget plot;
    plot.setWindowTitle(QStringLiteral("Curvo: streaming"));
    plot.resize(640, 360);
    plot.axis(CurvoWidget::BottomAxis)->setLabel(QStringLiteral("time (s)"));

    auto *signal = new CurvoObject(Qt::green, CurvoObject::Lines);
    // Room for the window, a batch, and the slots that dropped points leave at the front
    // until the object reclaims them (up to half the window): it never allocates again.
    signal->reserve(Window + Window / 2 + Batch);
    plot.addPlotObject(signal);

    qint64 next = 0; // the number of the next sample
    QVector<double> x(Batch), y(Batch);
    auto frame = [&] {
        for (int i = 0; i < Batch; ++i, ++next) {
            x[i] = next * SampleStep;
            y[i] = sample(x[i]);
        }
        signal->addPoints(x, y);
        const int excess = signal->pointCount() - Window;
        if (excess > 0)
            signal->removePoints(0, excess); // deletes them: nothing is handed back
        // The visible range follows the newest sample; setLimits() repaints.
        const double end = qMax(x.last(), Window * SampleStep);
        plot.setLimits(end - Window * SampleStep, end, -1.5, 1.5);
    };

    if (argc > 1) {
        for (int i = 0; i < PictureFrames; ++i)
            frame();
        return plot.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    }
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &plot, frame);
    timer.start(FrameMs);
    plot.show();
    return app.exec();
}
