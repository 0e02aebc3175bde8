#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

// Small helpers that several tests share.

#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>
#include <QtGui/QFont>
#include <QtGui/QImage>

#include <limits>

namespace TestSupport {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// DejaVu Sans at a pixel size, so that text measures the same on every screen resolution.
inline QFont fixedFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    return f;
}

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

// Adds v to the counts of every pixel of r.
inline void addCounts(Counts &c, const QRect &r, int v)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            c[qMakePair(y, x)] += v;
}

// The counts of a region of value v, and nothing else.
inline Counts region(const QRect &r, int v)
{
    Counts c;
    addCounts(c, r, v);
    return c;
}

// Writes counts straight into a mask image, capped like the widget caps them.
inline void raise(QImage &mask, const QRect &r, int v)
{
    const QRect in = r.intersected(mask.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            mask.setPixel(x, y, qRgb(qMin(255, qRed(mask.pixel(x, y)) + v), 0, 0));
}

// "x,y=count" per pixel: QCOMPARE then names the first pixel that differs.
inline QStringList describe(const Counts &c)
{
    QStringList out;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        out << QStringLiteral("%1,%2=%3").arg(it.key().second).arg(it.key().first).arg(it.value());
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
