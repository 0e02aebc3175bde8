// A plot with a navigator in a window of its own, for the real-input test under Xvfb
// (navigator-window.sh): the plot fills the window, with paddings of 10 around a plot area
// of 400 x 300 pixels and limits 0 to 400 and 0 to 300, so that one pixel is one data unit.
// Every change of the limits is printed as "limits x1 x2 y1 y2", every finished gesture as
// "finished".

#include "curvonavigator.h"
#include "curvowidget.h"

#include <QtWidgets/QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CurvoWidget plot;
    for (auto set : {&CurvoWidget::setLeftPadding, &CurvoWidget::setRightPadding,
                     &CurvoWidget::setTopPadding, &CurvoWidget::setBottomPadding})
        (plot.*set)(10);
    plot.setFixedSize(420, 320);
    plot.setLimits(0, 400, 0, 300);
    auto *nav = new CurvoNavigator(&plot);
    QObject::connect(nav, &CurvoNavigator::limitsChanged, [](const QRectF &r) {
        std::printf("limits %.17g %.17g %.17g %.17g\n", r.left(), r.right(), r.top(), r.bottom());
        std::fflush(stdout);
    });
    QObject::connect(nav, &CurvoNavigator::navigationFinished, []() {
        std::printf("finished\n");
        std::fflush(stdout);
    });
    plot.show();
    return app.exec();
}
