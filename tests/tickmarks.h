#ifndef TICKMARKS_H
#define TICKMARKS_H

// Tick lists compared bit for bit: marks are computed in double precision without any
// tolerance, and 0.30000000000000004 is not 0.3. A failure prints both lists in full.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtTest/QtTest>

#include <cstring>

namespace TickMarks {

using Marks = QList<double>;

inline QString describe(const Marks &m)
{
    QStringList parts;
    for (double v : m)
        parts.append(QString::number(v, 'g', 17));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

inline bool sameBits(const Marks &a, const Marks &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::memcmp(&a.at(i), &b.at(i), sizeof(double)) != 0)
            return false;
    return true;
}

} // namespace TickMarks

#define COMPARE_MARKS(actual, expected)                                                            \
    do {                                                                                           \
        const TickMarks::Marks a_ = (actual), e_ = (expected);                                     \
        QVERIFY2(TickMarks::sameBits(a_, e_),                                                      \
                 qPrintable(QStringLiteral("got %1, expected %2")                                  \
                                    .arg(TickMarks::describe(a_), TickMarks::describe(e_))));      \
    } while (false)

#endif // TICKMARKS_H
