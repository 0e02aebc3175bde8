#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

// Small helpers that several tests share.

#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtGui/QImage>

namespace TestSupport {

// Mask counts (red channels) keyed by (row, column), so that they list row by row; pixels
// with a count of 0 are left out.
using Counts = QMap<QPair<int, int>, int>;

inline Counts countsOf(const QImage &mask)
{
    Counts out;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (const int c = qRed(mask.pixel(x, y)))
                out[qMakePair(y, x)] = c;
    return out;
}

// The offscreen platform cannot raise a tool-tip window and says so every time one shows;
// this handler drops that one message and passes every other on.
inline QtMessageHandler &previousMessageHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void dropRaiseWarning(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (msg == QLatin1String("This plugin does not support raise()"))
        return;
    if (QtMessageHandler previous = previousMessageHandler())
        previous(type, context, msg);
}

inline void installRaiseWarningFilter()
{
    previousMessageHandler() = qInstallMessageHandler(dropRaiseWarning);
}

} // namespace TestSupport

#endif // TESTSUPPORT_H
