// Saves one plot as PNG, PDF and SVG in a chosen look:
//
//   curvoexport [--theme classic|light|dark|palette] [--dpi N] [folder]
//
// "palette" takes the colours from the application's palette, light or dark as the desktop
// has it. Runs without a screen too: QT_QPA_PLATFORM=offscreen curvoexport /tmp

#include "curvoaxis.h"
#include "curvolegend.h"
#include "curvoobject.h"
#include "curvowidget.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtWidgets/QApplication>

#include <cmath>
#include <cstdio>

namespace {

// Two named curves over one period, with a legend of their names.
void buildPlot(CurvoWidget *plot, bool lightBackground)
{
    plot->resize(480, 360);
    plot->setAntialiasing(true);
    plot->setShowGrid(true);
    plot->setLimits(0.0, 6.3, -1.2, 1.2);
    plot->axis(CurvoWidget::BottomAxis)->setLabel(QStringLiteral("phase [rad]"));
    plot->axis(CurvoWidget::LeftAxis)->setLabel(QStringLiteral("amplitude"));
    auto *sine = new CurvoObject(lightBackground ? Qt::darkRed : Qt::red, CurvoObject::Lines, 2.0);
    auto *cosine = new CurvoObject(lightBackground ? Qt::darkBlue : Qt::cyan, CurvoObject::Points,
                                   3.0, CurvoObject::Square);
    sine->setName(QStringLiteral("sin"));
    cosine->setName(QStringLiteral("cos"));
    for (int i = 0; i <= 63; ++i) {
        const double t = i * 0.1;
        sine->addPoint(t, std::sin(t));
        if (i % 4 == 0)
            cosine->addPoint(t, std::cos(t), i == 32 ? QStringLiteral("minimum") : QString());
    }
    plot->addPlotObject(sine);
    plot->addPlotObject(cosine);
    new CurvoLegend(plot); // a child of the plot: saved with it
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption themeOption(QStringLiteral("theme"),
                                         QStringLiteral("classic, light, dark or palette"),
                                         QStringLiteral("name"), QStringLiteral("palette"));
    const QCommandLineOption dpiOption(QStringLiteral("dpi"),
                                       QStringLiteral("resolution (0: the screen's)"),
                                       QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({themeOption, dpiOption});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("where to save"));
    parser.process(app);

    CurvoWidget plot;
    const QString theme = parser.value(themeOption);
    if (theme == QLatin1String("light"))
        plot.setTheme(CurvoWidget::LightTheme);
    else if (theme == QLatin1String("dark"))
        plot.setTheme(CurvoWidget::DarkTheme);
    else if (theme == QLatin1String("palette"))
        plot.applyPalette(QApplication::palette());
    else if (theme != QLatin1String("classic"))
        parser.showHelp(1);
    buildPlot(&plot, plot.backgroundColor().lightness() > 128);

    const QDir folder(parser.positionalArguments().value(0, QStringLiteral(".")));
    const int dpi = parser.value(dpiOption).toInt();
    bool ok = true;
    for (const char *name : {"plot.png", "plot.pdf", "plot.svg"}) {
        const QString file = folder.filePath(QString::fromLatin1(name));
        const bool saved = plot.save(file, QSize(), dpi);
        std::printf("%s %s\n", saved ? "saved" : "failed", qPrintable(file));
        ok = ok && saved;
    }
    return ok ? 0 : 1;
}
