#include "curvodateticks_p.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTime>
#include <QtCore/QtNumeric>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using Step = CurvoDateTicks::Step;
using Unit = CurvoDateTicks::Unit;

constexpr double DaySeconds = 86400.0;
constexpr double MonthSeconds = 2629746.0; // 365.2425 days / 12: the Gregorian average
constexpr double YearSeconds = 31556952.0;

// The automatic steps, shortest first. Longer year steps continue as 1, 2, 5 times ten.
const Step Candidates[] = {
        {CurvoDateTicks::Millisecond, 1},   {CurvoDateTicks::Millisecond, 2},
        {CurvoDateTicks::Millisecond, 5},   {CurvoDateTicks::Millisecond, 10},
        {CurvoDateTicks::Millisecond, 20},  {CurvoDateTicks::Millisecond, 50},
        {CurvoDateTicks::Millisecond, 100}, {CurvoDateTicks::Millisecond, 200},
        {CurvoDateTicks::Millisecond, 500}, {CurvoDateTicks::Second, 1},
        {CurvoDateTicks::Second, 2},        {CurvoDateTicks::Second, 5},
        {CurvoDateTicks::Second, 10},       {CurvoDateTicks::Second, 15},
        {CurvoDateTicks::Second, 30},       {CurvoDateTicks::Minute, 1},
        {CurvoDateTicks::Minute, 2},        {CurvoDateTicks::Minute, 5},
        {CurvoDateTicks::Minute, 10},       {CurvoDateTicks::Minute, 15},
        {CurvoDateTicks::Minute, 30},       {CurvoDateTicks::Hour, 1},
        {CurvoDateTicks::Hour, 3},          {CurvoDateTicks::Hour, 6},
        {CurvoDateTicks::Hour, 12},         {CurvoDateTicks::Day, 1},
        {CurvoDateTicks::Day, 2},           {CurvoDateTicks::Week, 1},
        {CurvoDateTicks::Month, 1},         {CurvoDateTicks::Month, 3},
        {CurvoDateTicks::Month, 6},         {CurvoDateTicks::Year, 1},
        {CurvoDateTicks::Year, 2},          {CurvoDateTicks::Year, 5},
        {CurvoDateTicks::Year, 10},         {CurvoDateTicks::Year, 20},
        {CurvoDateTicks::Year, 50},         {CurvoDateTicks::Year, 100},
        {CurvoDateTicks::Year, 200},        {CurvoDateTicks::Year, 500},
        {CurvoDateTicks::Year, 1000},       {CurvoDateTicks::Year, 2000},
        {CurvoDateTicks::Year, 5000},       {CurvoDateTicks::Year, 10000},
};

// A loop over calendar days stops after this many, whatever the range: it covers the
// longest range at the shortest day-based step that the bound on majors allows.
constexpr int MaxDays = 4 * 366 * CurvoDateTicks::MaxMajors;

Qt::TimeSpec normalized(Qt::TimeSpec timeSpec)
{
    return timeSpec == Qt::LocalTime ? Qt::LocalTime : Qt::UTC;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

QDateTime at(double seconds, Qt::TimeSpec timeSpec)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(seconds * 1000.0)), timeSpec);
}

double secondsOf(const QDateTime &dt)
{
    return double(dt.toMSecsSinceEpoch()) / 1000.0;
}

// Appends v if it lies in [lo, hi] and after the marks already there (a local hour that
// repeats at the end of summer time gives one mark only).
void appendMark(QList<double> &out, double v, double lo, double hi)
{
    if (lo <= v && v <= hi && (out.isEmpty() || v > out.last()))
        out.append(v);
}

// Marks of steps that never span a change of the clock's offset unevenly: the clock moves by
// whole hours (or halves), which whole multiples of up to 30 minutes divide.
void clockMarks(QList<double> &out, double lo, double hi, Qt::TimeSpec timeSpec, qint64 stepMs)
{
    const qint64 loMs = qint64(std::floor(lo * 1000.0));
    const qint64 hiMs = qint64(std::ceil(hi * 1000.0));
    const qint64 offsetMs = qint64(at(lo, timeSpec).offsetFromUtc()) * 1000;
    for (qint64 t = floorDiv(loMs + offsetMs, stepMs) * stepMs - offsetMs; t <= hiMs; t += stepMs)
        appendMark(out, double(t) / 1000.0, lo, hi);
}

void hourMarks(QList<double> &out, double lo, double hi, Qt::TimeSpec timeSpec, int count)
{
    const QDate last = at(hi, timeSpec).date();
    QDate day = at(lo, timeSpec).date();
    for (int n = 0; day <= last && n < MaxDays; day = day.addDays(1), ++n) {
        for (int h = 0; h < 24; h += count) {
            const QDateTime dt(day, QTime(h, 0), timeSpec);
            // An hour that the clock skips has no mark.
            if (dt.isValid() && dt.date() == day && dt.time().hour() == h)
                appendMark(out, secondsOf(dt), lo, hi);
        }
    }
}

void dayMarks(QList<double> &out, double lo, double hi, Qt::TimeSpec timeSpec, Step step)
{
    const QDate last = at(hi, timeSpec).date();
    QDate day = at(lo, timeSpec).date();
    for (int n = 0; day <= last && n < MaxDays; day = day.addDays(1), ++n) {
        // Days count from the first of each month; weeks from Monday (Julian day 0 was one).
        const bool marked = step.unit == CurvoDateTicks::Week
                ? day.dayOfWeek() == 1 && (day.toJulianDay() / 7) % step.count == 0
                : (day.day() - 1) % step.count == 0;
        if (marked)
            appendMark(out, secondsOf(day.startOfDay(timeSpec)), lo, hi);
    }
}

void monthMarks(QList<double> &out, double lo, double hi, Qt::TimeSpec timeSpec, Step step)
{
    const QDate first = at(lo, timeSpec).date();
    const QDate last = at(hi, timeSpec).date();
    const int months = step.unit == CurvoDateTicks::Year ? 12 : 1;
    const int stride = step.count * months;
    // Months counted from January of the year 0, so that year steps land on multiples.
    qint64 index = qint64(first.year()) * 12 + (first.month() - 1);
    index = floorDiv(index, stride) * stride;
    const qint64 end = qint64(last.year()) * 12 + (last.month() - 1);
    for (; index <= end; index += stride) {
        const QDate d(int(floorDiv(index, 12)), int(index - floorDiv(index, 12) * 12) + 1, 1);
        if (d.isValid())
            appendMark(out, secondsOf(d.startOfDay(timeSpec)), lo, hi);
    }
}

// The minor step of a major step of n seconds or minutes (1, 2, 5, 10, 15 or 30): the steps
// of 1 and 2 are divided in units of the next shorter kind, the others in their own unit,
// into thirds for 15 and sixths for 30 and into fifths elsewhere.
Step sexagesimalMinor(Unit unit, int n, Step ofOne, Step ofTwo)
{
    switch (n) {
    case 1:
        return ofOne;
    case 2:
        return ofTwo;
    case 15:
    case 30:
        return {unit, 5};
    default:
        return {unit, n / 5};
    }
}

} // namespace

QString CurvoDateTicks::invalidText()
{
    return QStringLiteral("--");
}

bool CurvoDateTicks::isRepresentable(double seconds)
{
    return seconds >= MinSeconds && seconds <= MaxSeconds;
}

double CurvoDateTicks::approximateSeconds(Step step)
{
    switch (step.unit) {
    case Millisecond:
        return step.count / 1000.0;
    case Second:
        return step.count;
    case Minute:
        return step.count * 60.0;
    case Hour:
        return step.count * 3600.0;
    case Day:
        return step.count * DaySeconds;
    case Week:
        return step.count * 7.0 * DaySeconds;
    case Month:
        return step.count * MonthSeconds;
    case Year:
        return step.count * YearSeconds;
    }
    return 1.0;
}

CurvoDateTicks::Step CurvoDateTicks::stepAtLeast(double seconds)
{
    for (const Step &s : Candidates) {
        if (approximateSeconds(s) >= seconds)
            return s;
    }
    return *std::prev(std::end(Candidates));
}

CurvoDateTicks::Step CurvoDateTicks::automaticStep(double lo, double hi, int maxMajors)
{
    maxMajors = qBound(2, maxMajors, int(MaxMajors));
    const double span = hi - lo;
    if (!(span > 0.0))
        return Candidates[0];
    return stepAtLeast(span / (maxMajors - 1));
}

CurvoDateTicks::Step CurvoDateTicks::minorStep(Step major)
{
    const int n = major.count;
    switch (major.unit) {
    case Millisecond:
        // Fifths of 1, 10, 100 and 5, 50, 500 ms, quarters of 20 and 200 ms; whole
        // milliseconds below that (1 ms marks have no minor marks).
        return {Millisecond, n <= 5 ? 1 : (n == 20 || n == 200 ? n / 4 : n / 5)};
    case Second:
        return sexagesimalMinor(Second, n, {Millisecond, 200}, {Millisecond, 500});
    case Minute:
        return sexagesimalMinor(Minute, n, {Second, 10}, {Second, 30});
    case Hour:
        switch (n) {
        case 1:
            return {Minute, 15};
        case 12:
            return {Hour, 3};
        default:
            return {Hour, 1};
        }
    case Day:
        return n == 1 ? Step{Hour, 6} : Step{Day, 1};
    case Week:
        return {Day, 1};
    case Month:
        return n == 1 ? Step{Day, 7} : Step{Month, 1};
    case Year: {
        if (n == 1)
            return {Month, 3};
        int decade = 1;
        while (n >= 10 * decade)
            decade *= 10;
        return {Year,
                n / decade == 2 ? n / 2 : n / 5}; // halves of 2, 20, ...; fifths of 5, 10, ...
    }
    }
    return major;
}

QList<double> CurvoDateTicks::marks(double lo, double hi, Qt::TimeSpec timeSpec, Step step)
{
    QList<double> out;
    lo = std::max(lo, MinSeconds);
    hi = std::min(hi, MaxSeconds);
    if (!(hi >= lo) || step.count < 1)
        return out;
    timeSpec = normalized(timeSpec);
    switch (step.unit) {
    case Millisecond:
        clockMarks(out, lo, hi, timeSpec, step.count);
        break;
    case Second:
        clockMarks(out, lo, hi, timeSpec, step.count * qint64(1000));
        break;
    case Minute:
        clockMarks(out, lo, hi, timeSpec, step.count * qint64(60000));
        break;
    case Hour:
        hourMarks(out, lo, hi, timeSpec, step.count);
        break;
    case Day:
    case Week:
        dayMarks(out, lo, hi, timeSpec, step);
        break;
    case Month:
    case Year:
        monthMarks(out, lo, hi, timeSpec, step);
        break;
    }
    return out;
}

CurvoTicks CurvoDateTicks::compute(double lo, double hi, Qt::TimeSpec timeSpec, Step step)
{
    CurvoTicks ticks;
    lo = std::max(lo, MinSeconds);
    hi = std::min(hi, MaxSeconds);
    if (!(hi >= lo))
        return ticks;
    // Months are never longer than 31 days, years than 366: the margin keeps the bound.
    const double shortest = (hi - lo) / (MaxMajors - 2) * (366.0 / 365.2425);
    if (approximateSeconds(step) < shortest)
        step = stepAtLeast(shortest);
    ticks.majors = marks(lo, hi, timeSpec, step);
    const QList<double> minors = marks(lo, hi, timeSpec, minorStep(step));
    auto major = ticks.majors.cbegin();
    for (double v : minors) {
        while (major != ticks.majors.cend() && *major < v)
            ++major;
        if (major == ticks.majors.cend() || *major != v)
            ticks.minors.append(v);
    }
    return ticks;
}

QString CurvoDateTicks::labelFormat(Step step)
{
    switch (step.unit) {
    case Millisecond:
        return QStringLiteral("hh:mm:ss.zzz");
    case Second:
        return QStringLiteral("hh:mm:ss");
    case Minute:
    case Hour:
        return QStringLiteral("hh:mm");
    case Day:
    case Week:
        return QStringLiteral("MMM d");
    case Month:
        return QStringLiteral("MMM yyyy");
    case Year:
        return QStringLiteral("yyyy");
    }
    return QStringLiteral("yyyy");
}

QString CurvoDateTicks::label(double value, Qt::TimeSpec timeSpec, const QString &format)
{
    if (!isRepresentable(value))
        return invalidText();
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(value * 1000.0)),
                                                        normalized(timeSpec));
    // The C locale: month names in English whatever the system's language.
    return CurvoTickText::bounded(QLocale::c().toString(dt, format.left(CurvoTickText::MaxLength)));
}
