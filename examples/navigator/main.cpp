// Exploring a plot with the mouse and keys: a CurvoNavigator on a plot of a million points.
// Drag to pan, turn the wheel to zoom about the pointer (Ctrl: x only, Shift: y only),
// drag with the right button to zoom to a box, double-click to go home, Backspace to go
// back. The window title shows the visible x range.
//
// Started with a file name, the program zooms and pans by calls instead and writes the
// plot into that picture without showing a window.

#include <curvonavigator.h>
#include <curvoobject.h>
#include <curvowidget.h>

#include <QtWidgets/QApplication>

#include <cmath>

namespace {

// A noisy signal, denser than any screen: while it moves, the plot draws a reduced picture
// of it, and the exact one once the gesture ends.
CurvoObject *signal()
{
    auto *line = new CurvoObject(Qt::yellow, CurvoObject::Lines, 1.0, CurvoObject::NoPoints);
    constexpr int Points = 1000000;
    quint32 noise = 12345;
    for (int i = 0; i < Points; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double t = 100.0 * i / Points;
        line->addPoint(
                t, std::sin(t) + 0.3 * std::sin(7.3 * t) + 0.2 * (noise >> 8) / double(1 << 24));
    }
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CurvoWidget plot;
    plot.resize(800, 500);
    plot.setLimits(0.0, 100.0, -1.5, 1.8);
    plot.addPlotObject(signal());

    auto *navigator = new CurvoNavigator(&plot); // a child of the plot
    QObject::connect(navigator, &CurvoNavigator::limitsChanged, &plot, [&plot](const QRectF &r) {
        plot.setWindowTitle(QStringLiteral("x from %1 to %2").arg(r.left()).arg(r.right()));
    });

    if (argc > 1) {
        plot.grab(); // the plot area comes with the first paint
        const QRect area = plot.pixRect();
        navigator->zoom(0.1, QPointF(area.width() * 0.25, 0.0),
                        Qt::Horizontal);                   // x: a tenth, about 25
        navigator->pan(QPointF(-area.width() / 4.0, 0.0)); // then a quarter right
        return plot.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    }
    plot.show();
    return app.exec();
}
