// The smallest Curvo program: one data set in a plot window of its own.
// Started with a file name (plotdemo plot.png), it writes the plot into that picture
// instead of opening a window, which also works without a display.
#include <curvoaxis.h>
#include <curvoobject.h>
#include <curvowidget.h>

#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    CurvoWidget plot;
    plot.setWindowTitle(QStringLiteral("Curvo: the minimal plot"));
    plot.resize(480, 360);
    plot.setLimits(0.0, 10.0, 0.0, 100.0); // x from 0 to 10, y from 0 to 100
    plot.axis(CurvoWidget::BottomAxis)->setLabel(QStringLiteral("x"));
    plot.axis(CurvoWidget::LeftAxis)->setLabel(QStringLiteral("x squared"));

    auto *squares = new CurvoObject(Qt::yellow, CurvoObject::Points, 4.0, CurvoObject::Circle);
    squares->setShowLines(true);
    for (int x = 1; x <= 9; x += 2)
        squares->addPoint(x, x * x, QString::number(x * x)); // the label: y
    plot.addPlotObject(squares);                             // the plot owns the data set now

    if (argc > 1)
        return plot.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    plot.show();
    return app.exec();
}
