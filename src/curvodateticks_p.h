#ifndef CURVODATETICKS_P_H
#define CURVODATETICKS_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvoticks_p.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/Qt>

// Ticks and tick texts of a date-time axis, whose values are seconds since 1970-01-01T00:00Z.
//
// Steps follow the calendar of the chosen time (UTC or local time): 1, 2, 5, 10, 20, 50,
// 100, 200 and 500 milliseconds; 1, 2, 5, 10, 15 and 30 seconds and minutes; 1, 3, 6 and
// 12 hours; 1 and 2 days; weeks (from Monday); 1, 3 and 6 months; 1, 2, 5, 10, 20, ...
// years. Marks sit where the local clock or calendar shows a whole step: 15-minute marks at
// :00, :15, :30 and :45, month marks on the first, so months and years of every length and
// days with a daylight-saving change come out right.
class CurvoDateTicks
{
public:
    enum Unit : int { Millisecond, Second, Minute, Hour, Day, Week, Month, Year };
    struct Step
    {
        Unit unit = Second;
        int count = 1;
        bool operator==(const Step &o) const { return unit == o.unit && count == o.count; }
    };

    // The years 1 to 9999: every date there has a four-digit year, and local time is
    // defined throughout. Values outside get no marks and the text InvalidText.
    static constexpr double MinSeconds = -62135596800.0; // 0001-01-01T00:00:00Z
    static constexpr double MaxSeconds = 253402300799.0; // 9999-12-31T23:59:59Z
    // More marks than this would be unreadable; a step that gives more is widened.
    static constexpr int MaxMajors = 500;
    static constexpr int DefaultMaxMajors = 8;
    static QString invalidText();

    static bool isRepresentable(double seconds);
    // The step's length in seconds, with months and years of their average lengths.
    static double approximateSeconds(Step step);
    // The smallest step that puts at most maxMajors marks into [lo, hi].
    static Step automaticStep(double lo, double hi, int maxMajors = DefaultMaxMajors);
    // The smallest step at least seconds long (the largest for longer ones).
    static Step stepAtLeast(double seconds);
    static Step minorStep(Step major);

    // Majors at step, minors at minorStep(step) where no major is; both bounded by
    // MaxMajors majors, the step widened if needed. timeSpec is Qt::LocalTime or else UTC.
    static CurvoTicks compute(double lo, double hi, Qt::TimeSpec timeSpec, Step step);
    static QList<double> marks(double lo, double hi, Qt::TimeSpec timeSpec, Step step);

    // The label format that suits marks a step apart: "hh:mm:ss.zzz", "hh:mm:ss", "hh:mm",
    // "MMM d", "MMM yyyy" or "yyyy".
    static QString labelFormat(Step step);
    // The text of value in the format of QDateTime::toString, with English month names.
    static QString label(double value, Qt::TimeSpec timeSpec, const QString &format);
};

#endif // CURVODATETICKS_P_H
