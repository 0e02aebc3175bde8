/*
 * Opens the gallery window and returns the event loop's exit code.
 */
#include "gallery_window.h"

#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestPlot window;
    window.show();
    return app.exec();
}
