// Cycles the gallery window through its six plots many times, painting each, so that a
// memory checker run over it (scripts/valgrind-gallery.sh) sees every selection built,
// drawn and deleted again. Usage: gallery_cycle [rounds], 200 by default.
#include "gallery_render.h"
#include "gallery_window.h"

#include "curvowidget.h"

#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int rounds = args.size() > 1 ? args.at(1).toInt() : 200;
    TestPlot window;
    window.show();
    int painted = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int index = 0; index < 6; ++index) {
            const QImage image = GalleryRender::renderPlot(&window, index, QSize(400, 400));
            painted += image.isNull() ? 0 : 1;
        }
    }
    std::printf("gallery_cycle: %d rounds, %d plots painted\n", rounds, painted);
    return painted == rounds * 6 ? 0 : 1;
}
