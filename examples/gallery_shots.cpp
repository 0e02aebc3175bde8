// Renders the gallery's six plots offscreen into PNG files, for the documentation and for
// comparing with the real window.
//
//   curvogallery-shots OUTDIR
//       writes OUTDIR/gallery-<name>.png, the plot widget alone at 600 x 600 pixels.
//   curvogallery-shots --window WIDTHxHEIGHT OUTDIR
//       writes OUTDIR/window-<name>.png, the whole window at that size, and prints the
//       places of the combo box and of the plot widget in the window, then the files:
//           selector <x> <y> <width> <height>
//           plot <x> <y> <width> <height>
//           <file>          (six lines)
//
// The application font is DejaVu Sans 9 pt so that the pictures do not depend on the
// machine's font configuration; the program fails when that font is missing.

#include "gallery_render.h"
#include "gallery_window.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextStream>
#include <QtGui/QFont>
#include <QtGui/QFontInfo>
#include <QtWidgets/QApplication>

static void printPlace(QTextStream &out, const char *what, const QRect &r)
{
    out << what << ' ' << r.x() << ' ' << r.y() << ' ' << r.width() << ' ' << r.height() << '\n';
}

int main(int argc, char **argv)
{
    // Offscreen unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the gallery's plots into PNG files."));
    parser.addHelpOption();
    const QCommandLineOption windowOption(
            QStringLiteral("window"),
            QStringLiteral("Render the whole window at <size> (WIDTHxHEIGHT) instead of the plot."),
            QStringLiteral("size"));
    parser.addOption(windowOption);
    parser.addPositionalArgument(QStringLiteral("outdir"),
                                 QStringLiteral("Directory that receives the pictures."));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 1) {
        err << "usage: curvogallery-shots [--window WIDTHxHEIGHT] OUTDIR\n";
        return 2;
    }
    QSize windowSize;
    if (parser.isSet(windowOption)) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$"))
                                                  .match(parser.value(windowOption));
        if (!m.hasMatch()) {
            err << "curvogallery-shots: --window takes WIDTHxHEIGHT, e.g. 418x466\n";
            return 2;
        }
        windowSize = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }

    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QFontInfo info(QApplication::font());
    if (info.family() != QLatin1String("DejaVu Sans")) {
        err << "curvogallery-shots: the font DejaVu Sans is missing (got " << info.family()
            << "); install fonts-dejavu-core\n";
        return 1;
    }

    const QDir dir(args.first());
    if (!QDir().mkpath(dir.path())) {
        err << "curvogallery-shots: cannot create " << dir.path() << '\n';
        return 1;
    }

    TestPlot window;
    for (int i = 0; i < GalleryRender::PlotCount; ++i) {
        QImage image;
        QString file;
        if (windowSize.isValid()) {
            QRect plotRect, selectorRect;
            image = GalleryRender::renderWindow(&window, i, windowSize, &plotRect, &selectorRect);
            if (i == 0) {
                printPlace(out, "selector", selectorRect);
                printPlace(out, "plot", plotRect);
            }
            file = dir.filePath(QStringLiteral("window-%1.png").arg(GalleryRender::plotName(i)));
        } else {
            image = GalleryRender::renderPlot(&window, i, QSize(600, 600));
            file = dir.filePath(QStringLiteral("gallery-%1.png").arg(GalleryRender::plotName(i)));
        }
        if (!image.save(file, "PNG")) {
            err << "curvogallery-shots: cannot write " << file << '\n';
            return 1;
        }
        out << file << '\n';
    }
    return 0;
}
