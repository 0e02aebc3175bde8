#ifndef IMAGECOMPARE_H
#define IMAGECOMPARE_H

// Comparison of rendered pictures with reference images in tests/data/.
//
// The rule: both images are converted to QImage::Format_ARGB32 and must have the same
// size. A pixel differs when any one of its four channels (alpha, red, green, blue) differs
// by more than 2 (out of 255). The images match when at most 0.1 % of all pixels differ,
// rounded down: a 400 x 400 picture may have 160 differing pixels, one of fewer than 1000
// pixels none. The tolerance absorbs rounding in antialiased edges and glyph rasterising;
// a marker, line or label that moves by one pixel already exceeds it.
//
// On a mismatch the actual picture and a diff picture (differing pixels in red, the others
// as a dimmed copy of the reference) are written into refimage-output/ beside the test
// executable. With the environment variable CURVO_UPDATE_REFERENCES=1 the pictures are
// written into the reference directory instead of being compared (make refimages).

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtGui/QColor>
#include <QtGui/QImage>

namespace ImageCompare {

constexpr int ChannelTolerance = 2;
constexpr int AllowedPerMille = 1; // 0.1 % of the pixels

struct Result
{
    bool sameSize = false;
    int differing = 0;      // pixels beyond the channel tolerance
    int allowed = 0;        // how many of them the rule lets pass
    int maxChannelDiff = 0; // the largest channel difference seen
    QImage diff;            // red where pixels differ

    bool matches() const { return sameSize && differing <= allowed; }
};

inline Result compare(const QImage &actualImage, const QImage &expectedImage)
{
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QImage expected = expectedImage.convertToFormat(QImage::Format_ARGB32);
    Result r;
    r.sameSize = actual.size() == expected.size() && !actual.isNull();
    if (!r.sameSize)
        return r;
    const qint64 pixels = qint64(actual.width()) * actual.height();
    r.allowed = int(pixels * AllowedPerMille / 1000);
    r.diff = QImage(actual.size(), QImage::Format_ARGB32);
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const QRgb *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        QRgb *d = reinterpret_cast<QRgb *>(r.diff.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int delta =
                    qMax(qMax(qAbs(qAlpha(a[x]) - qAlpha(e[x])), qAbs(qRed(a[x]) - qRed(e[x]))),
                         qMax(qAbs(qGreen(a[x]) - qGreen(e[x])), qAbs(qBlue(a[x]) - qBlue(e[x]))));
            r.maxChannelDiff = qMax(r.maxChannelDiff, delta);
            if (delta > ChannelTolerance) {
                ++r.differing;
                d[x] = qRgb(255, 0, 0);
            } else {
                const int grey = qGray(e[x]) / 3;
                d[x] = qRgb(grey, grey, grey);
            }
        }
    }
    return r;
}

// Whether the references are to be written instead of compared.
inline bool updateRequested()
{
    return qgetenv("CURVO_UPDATE_REFERENCES") == "1";
}

// Where pictures of failed comparisons go.
inline QString outputDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/refimage-output");
}

enum class Outcome { Match, Mismatch, Missing, Written, WriteFailed };

// Compares actual with referenceDir/name.png, or writes it there when an update is
// requested. message receives a sentence for the test log.
inline Outcome checkReference(const QImage &actualImage, const QString &referenceDir,
                              const QString &name, QString *message)
{
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QString reference = QDir(referenceDir).filePath(name + QStringLiteral(".png"));

    if (updateRequested()) {
        if (!actual.save(reference, "PNG")) {
            *message = QStringLiteral("cannot write %1").arg(reference);
            return Outcome::WriteFailed;
        }
        *message = QStringLiteral("wrote %1").arg(reference);
        return Outcome::Written;
    }

    const QImage expected(reference);
    if (expected.isNull()) {
        *message = QStringLiteral("no reference %1; make refimages writes it").arg(reference);
        return Outcome::Missing;
    }

    const Result r = compare(actual, expected);
    if (r.matches()) {
        *message = QString();
        return Outcome::Match;
    }

    QDir().mkpath(outputDir());
    const QString actualFile = QDir(outputDir()).filePath(name + QStringLiteral("-actual.png"));
    const QString diffFile = QDir(outputDir()).filePath(name + QStringLiteral("-diff.png"));
    actual.save(actualFile, "PNG");
    if (!r.sameSize) {
        *message = QStringLiteral("%1: size %2 x %3, reference %4 x %5; actual in %6")
                           .arg(name)
                           .arg(actual.width())
                           .arg(actual.height())
                           .arg(expected.width())
                           .arg(expected.height())
                           .arg(actualFile);
    } else {
        r.diff.save(diffFile, "PNG");
        *message = QStringLiteral("%1: %2 pixels differ (at most %3 may), largest channel "
                                  "difference %4; actual in %5, diff in %6")
                           .arg(name)
                           .arg(r.differing)
                           .arg(r.allowed)
                           .arg(r.maxChannelDiff)
                           .arg(actualFile, diffFile);
    }
    return Outcome::Mismatch;
}

} // namespace ImageCompare

// In a Qt Test function: compares image with the reference name in referenceDir, or
// writes the reference in update mode, and ends the function with QFAIL or QSKIP then.
#define CURVO_VERIFY_REFERENCE(image, referenceDir, name)                                          \
    do {                                                                                           \
        QString curvoMessage_;                                                                     \
        switch (ImageCompare::checkReference((image), (referenceDir), (name), &curvoMessage_)) {   \
        case ImageCompare::Outcome::Match:                                                         \
            break;                                                                                 \
        case ImageCompare::Outcome::Written:                                                       \
            QSKIP(qPrintable(curvoMessage_));                                                      \
        default:                                                                                   \
            QFAIL(qPrintable(curvoMessage_));                                                      \
        }                                                                                          \
    } while (false)

#endif // IMAGECOMPARE_H
