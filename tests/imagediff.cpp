// Compares two pictures by the rule of imagecompare.h, for scripts (gallery-window.sh).
//
//   curvo-imagediff ACTUAL EXPECTED [--crop X,Y,WIDTH,HEIGHT] [--diff FILE]
//
// --crop compares that rectangle of both pictures; --diff writes the diff picture on a
// mismatch. Exits with 0 when the pictures match, 1 when they do not and 2 on bad input.

#include "imagecompare.h"

#include <QtCore/QStringList>
#include <QtCore/QTextStream>
#include <QtGui/QGuiApplication>

// Reads the arguments, loads the two pictures, cuts the same rectangle out of each if asked, and
// leaves the verdict to ImageCompare::compare(); messages about bad input go to stderr, the result
// to stdout.
int main(int argc, char **argv)
{
    // Must precede the QGuiApplication, whose constructor picks the platform plug-in; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = app.arguments().mid(1);
    QRect crop;
    QString diffFile;
    QStringList files;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        // An option without a value after it falls through to the file names, so "a.png b.png
        // --crop" counts three files and ends in the usage message.
        if (a == QLatin1String("--crop") && !args.isEmpty()) {
            const QStringList v = args.takeFirst().split(QLatin1Char(','));
            if (v.size() == 4)
                crop = QRect(v.at(0).toInt(), v.at(1).toInt(), v.at(2).toInt(), v.at(3).toInt());
            // toInt() gives 0 for text that is not a number, and a rectangle of no width or height
            // is invalid.
            if (!crop.isValid()) {
                err << "curvo-imagediff: --crop takes X,Y,WIDTH,HEIGHT\n";
                return 2;
            }
        } else if (a == QLatin1String("--diff") && !args.isEmpty()) {
            diffFile = args.takeFirst();
        } else {
            files << a;
        }
    }
    if (files.size() != 2) {
        err << "usage: curvo-imagediff ACTUAL EXPECTED [--crop X,Y,WIDTH,HEIGHT] [--diff FILE]\n";
        return 2;
    }

    QImage images[2];
    for (int i = 0; i < 2; ++i) {
        images[i] = QImage(files.at(i));
        if (images[i].isNull()) {
            err << "curvo-imagediff: cannot read " << files.at(i) << '\n';
            return 2;
        }
        if (crop.isValid()) {
            // copy() would fill the part outside the picture with blank pixels, which would then
            // be compared: columns 390 to 409 of a picture 400 wide, say.
            if (!images[i].rect().contains(crop)) {
                err << "curvo-imagediff: " << files.at(i)
                    << " does not contain the crop rectangle\n";
                return 2;
            }
            images[i] = images[i].copy(crop);
        }
    }

    // The allowance follows the cropped size: 50 x 50 pixels let 2 differ. The second picture
    // supplies the dimmed background of the diff.
    const ImageCompare::Result r = ImageCompare::compare(images[0], images[1]);
    // Reached only without --crop, as crops are equal in size; compare() has then made no diff
    // picture to save.
    if (!r.sameSize) {
        out << "size differs: " << images[0].width() << 'x' << images[0].height() << " and "
            << images[1].width() << 'x' << images[1].height() << '\n';
        return 1;
    }
    out << (r.matches() ? "match" : "MISMATCH") << ": " << r.differing << " pixels differ (at most "
        << r.allowed << " may), largest channel difference " << r.maxChannelDiff << '\n';
    if (!r.matches() && !diffFile.isEmpty())
        r.diff.save(diffFile, "PNG");
    return r.matches() ? 0 : 1;
}
