// Paints a plot headless through the installed headers and library; exits 0 when the
// plot area shows the object's colour and the frame the foreground colour.
#include <curvoobject.h>
#include <curvowidget.h>

#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CurvoWidget plot(nullptr);
    plot.resize(200, 160);
    plot.setLimits(0.0, 10.0, 0.0, 10.0);
    auto *bars = new CurvoObject(Qt::red, CurvoObject::Bars, 2.0, CurvoObject::Circle);
    bars->addPoint(5.0, 10.0, QString(), 10.0); // one bar over the whole plot area
    plot.addPlotObject(bars);

    QImage image(plot.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    plot.render(&image);

    const QRgb inside = image.pixel(100, 60);
    const QRgb frame = image.pixel(plot.leftPadding(), 60);
    if (inside != qRgb(255, 0, 0) || frame != qRgb(255, 255, 255)) {
        std::fprintf(stderr, "unexpected pixels: inside %08x, frame %08x\n", inside, frame);
        return 1;
    }
    std::printf("downstream: painted %d x %d\n", image.width(), image.height());
    return 0;
}
