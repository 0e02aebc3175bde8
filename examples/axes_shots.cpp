// Renders the axes example's plots offscreen into PNG files: a log-log plot, a week of
// timestamps and an inverted depth axis.
//
//   curvoaxes-shots OUTDIR
//       writes OUTDIR/axes-<name>.png, each plot at 600 x 450 pixels.
//
// The application font is DejaVu Sans 9 pt, so that the pictures do not depend on the
// machine's font configuration; the program fails when that font is missing.

#include "axes_scenes.h"

#include "curvowidget.h"

#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtGui/QFont>
#include <QtGui/QFontInfo>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    // Offscreen unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        err << "usage: curvoaxes-shots OUTDIR\n";
        return 2;
    }
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    if (QFontInfo(QApplication::font()).family() != QLatin1String("DejaVu Sans")) {
        err << "curvoaxes-shots: the font DejaVu Sans is missing; install fonts-dejavu-core\n";
        return 1;
    }
    const QDir dir(args.at(1));
    if (!QDir().mkpath(dir.path())) {
        err << "curvoaxes-shots: cannot create " << dir.path() << '\n';
        return 1;
    }

    for (int i = 0; i < AxesScenes::SceneCount; ++i) {
        CurvoWidget plot(nullptr);
        plot.setAntialiasing(true);
        AxesScenes::build(i, plot);
        plot.resize(600, 450);
        QImage image(plot.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        plot.render(&image);
        // A failed write leaves the picture that was there.
        const QString file =
                dir.filePath(QStringLiteral("axes-%1.png").arg(AxesScenes::sceneName(i)));
        QSaveFile saved(file);
        if (!saved.open(QIODevice::WriteOnly) || !image.save(&saved, "PNG") || !saved.commit()) {
            err << "curvoaxes-shots: cannot write " << file << '\n';
            return 1;
        }
        out << file << '\n';
    }
    return 0;
}
