#include "curvoaxis.h"
#include "curvoaxis_p.h"

#include "curvodateticks_p.h"
#include "curvologticks_p.h"
#include "curvoticks_p.h"

#include <QtCore/QtNumeric>

#include <cmath>

/// \cond PRIVATE
class CurvoAxis::Private
{
public:
    explicit Private(const QString &label)
        : m_visible(true), m_showTickLabels(false), m_showEndTickLabels(false), m_logScale(false),
          m_dateTime(false), m_hasFont(false), m_labelFmt('g'), m_label(label),
          m_labelFieldWidth(0), m_labelPrec(-1)
    {
    }

    void computeTicks();
    void automaticTicks(double x0, double length);
    QString numberLabel(double val) const;

    bool m_visible : 1;
    bool m_showTickLabels : 1;
    bool m_showEndTickLabels : 1;
    bool m_logScale : 1; // set by the widget for the orientation's scale
    bool m_dateTime : 1;
    bool m_hasFont : 1;
    char m_labelFmt;
    QString m_label;
    int m_labelFieldWidth;
    int m_labelPrec;
    QList<double> m_majorTickMarks;
    QList<double> m_minorTickMarks;
    // The range of the last setTickMarks, so that the tick settings can recompute the marks.
    double m_x0 = 0.0;
    double m_length = 0.0;
    double m_tickStep = 0.0;
    int m_tickCount = 0;
    Qt::TimeSpec m_timeSpec = Qt::UTC;
    QString m_dateTimeFormat;
    CurvoDateTicks::Step m_dateStep; // of the last date-time marks: it chooses their format
    std::function<QString(double)> m_formatter;
    QFont m_font;
};

void CurvoAxis::Private::computeTicks()
{
    m_majorTickMarks.clear();
    m_minorTickMarks.clear();
    // Every kind of mark needs a range: none for a length that is not positive or a start
    // that is not finite, as for the automatic marks.
    if (!(m_length > 0.0) || !qIsFinite(m_length) || !qIsFinite(m_x0))
        return;
    const double lo = m_x0;
    const double hi = m_x0 + m_length;
    CurvoTicks ticks;
    if (m_dateTime) {
        CurvoDateTicks::Step step = CurvoDateTicks::automaticStep(lo, hi);
        if (m_tickStep > 0.0)
            step = CurvoDateTicks::stepAtLeast(m_tickStep);
        else if (m_tickCount > 0)
            step = CurvoDateTicks::automaticStep(lo, hi, m_tickCount);
        m_dateStep = step;
        ticks = CurvoDateTicks::compute(lo, hi, m_timeSpec, step);
    } else if (m_logScale) {
        ticks = CurvoLogTicks::compute(
                lo, hi, m_tickCount > 0 ? m_tickCount : CurvoLogTicks::DefaultMaxMajors);
    } else if (m_tickStep > 0.0) {
        ticks = CurvoLinearTicks::withStep(lo, hi, m_tickStep);
    } else if (m_tickCount > 0) {
        ticks = CurvoLinearTicks::withCount(lo, hi, m_tickCount);
    }
    if (ticks.majors.isEmpty() && !m_dateTime && !m_logScale) {
        automaticTicks(m_x0, m_length); // a step or count without marks for this range
        return;
    }
    m_majorTickMarks = ticks.majors;
    m_minorTickMarks = ticks.minors;
}
/// \endcond

/*!
    \class CurvoAxis
    \brief One axis of a CurvoWidget: visibility, title, tick label format and tick marks.

    The widget owns its four axes and reaches them through CurvoWidget::axis(). An axis
    draws nothing and never repaints: changes show at the widget's next paint.

    Application code changes an axis through CurvoWidget::axis(): its visibility, tick
    labels, title and tick label format. The widget creates the axes and computes their
    tick marks; see \ref drawing-ticks and \ref drawing-labels for how they are drawn.
*/

/*!
    Creates a visible axis titled \a label, without tick labels, formatting with \c 'g'.

    Called by CurvoWidget, which creates its four axes itself and then shows the tick
    labels of its left and bottom axes: those two have tick labels by default, the right
    and top axes not. Application code reaches the widget's axes through
    CurvoWidget::axis() and has no need to create one.
*/
CurvoAxis::CurvoAxis(const QString &label) : d(new Private(label))
{
}

/*! Destroys the axis. */
CurvoAxis::~CurvoAxis()
{
    delete d;
}

/*! Returns whether the axis is drawn. */
bool CurvoAxis::isVisible() const
{
    return d->m_visible;
}

/*! Shows or hides the axis line, its ticks, tick labels and title. */
void CurvoAxis::setVisible(bool visible)
{
    d->m_visible = visible;
}

/*! Returns whether the major tick marks carry number labels. */
bool CurvoAxis::areTickLabelsShown() const
{
    return d->m_showTickLabels;
}

/*! Shows or hides the tick labels. */
void CurvoAxis::setTickLabelsShown(bool b)
{
    d->m_showTickLabels = b;
}

/*! Returns the axis title. */
QString CurvoAxis::label() const
{
    return d->m_label;
}

/*! Replaces the axis title with \a label. */
void CurvoAxis::setLabel(const QString &label)
{
    d->m_label = label;
}

/*!
    Sets the tick label format: \a format is a format character of QString::arg(double)
    or \c 't' for time of day in hours; \a fieldWidth and \a precision are passed to
    QString::arg(double) unchanged. Nothing is validated.
*/
void CurvoAxis::setTickLabelFormat(char format, int fieldWidth, int precision)
{
    d->m_labelFmt = format;
    d->m_labelFieldWidth = fieldWidth;
    d->m_labelPrec = precision;
}

/*! Returns the tick label format character. */
char CurvoAxis::tickLabelFormat() const
{
    return d->m_labelFmt;
}

/*! Returns the tick label field width in characters. */
int CurvoAxis::tickLabelWidth() const
{
    return d->m_labelFieldWidth;
}

/*! Returns the tick label precision; -1 is QString::arg(double)'s default. */
int CurvoAxis::tickLabelPrecision() const
{
    return d->m_labelPrec;
}

/*!
    Returns the text of a tick label for \a val.

    With the format \c 't' the value is a time of day in hours, shown as "hh:mm" with the
    minutes truncated; values outside [0, 24) are brought into it by whole days. A value
    that is not finite, or whose magnitude reaches 2^53 (where a double no longer holds
    every whole hour), has no time of day and gives "--:--".

    A date-time axis shows the date or time in the format that suits its tick step, or in
    dateTimeFormat(); values outside the years 1 to 9999 give "--". An axis of a
    logarithmic orientation with the default format writes multiples of powers of ten
    compactly: "1", "10", "1000", "10⁶", "5×10⁻⁵". A tick formatter, when one is set, gets
    the last word, with this text as its fallback.

    \sa setTickFormatter(), setDateTimeAxis(), CurvoWidget::setScale()
*/
QString CurvoAxis::tickLabel(double val) const
{
    const QString own = d->numberLabel(val);
    return d->m_formatter ? CurvoTickText::callFormatter(d->m_formatter, val, own) : own;
}

/// \cond PRIVATE
QString CurvoAxis::Private::numberLabel(double val) const
{
    if (m_dateTime) {
        const QString format = m_dateTimeFormat.isEmpty() ? CurvoDateTicks::labelFormat(m_dateStep)
                                                          : m_dateTimeFormat;
        return CurvoDateTicks::label(val, m_timeSpec, format);
    }
    // The compact forms of log axes (10, 100, 10^6) replace only the untouched format.
    if (m_logScale && m_labelFmt == 'g' && m_labelFieldWidth == 0 && m_labelPrec == -1)
        return CurvoLogTicks::label(val);
    if (m_labelFmt == 't') {
        // Stepping by whole days is exact below 2^56, so one fmod gives the same value as
        // repeated steps of 24 would, in constant time.
        if (!qIsFinite(val) || std::fabs(val) >= 9007199254740992.0)
            return QStringLiteral("--:--");
        if (val < 0.0 || val >= 24.0) {
            val = std::fmod(val, 24.0);
            if (val < 0.0)
                val += 24.0;
            if (val >= 24.0)
                val -= 24.0;
        }
        const int h = int(val);
        const int m = int((val - h) * 60.0);
        return QStringLiteral("%1:%2")
                .arg(h, 2, 10, QLatin1Char('0'))
                .arg(m, 2, 10, QLatin1Char('0'));
    }
    // QString::arg(double) needs memory in proportion to the field width and the precision
    // and aborts near INT_MAX, so both are bounded where it matters to no text: 1074
    // decimals hold every double's exact expansion (more only add zeros), and widths
    // beyond 2048 characters exceed the longest number text (1385) many times over.
    const int fieldWidth = qBound(-2048, m_labelFieldWidth, 2048);
    const int precision = qMin(m_labelPrec, 1074);
    return QStringLiteral("%1").arg(val, fieldWidth, m_labelFmt, precision, QLatin1Char(' '));
}
/// \endcond

/*!
    Recomputes the major and minor tick marks for the range from \a x0 to \a x0 + \a length.

    Major marks are spaced 1, 2, 4 or 5 times a power of ten apart, with 4 or 5 minor
    intervals between two of them; only marks inside the range, both ends included, are
    kept. A length that is not a positive finite number, or a start that is not finite,
    leaves both lists empty.

    Called by CurvoWidget whenever its limits change (the left and bottom axes from the
    primary range, the right and top axes from the secondary one while it is set). An
    application that calls it on a widget's axis sees its marks replaced at the next
    change of limits.

    A step (setTickStep()) or a count (setTickCount()) replaces that choice; a date-time
    axis (setDateTimeAxis()) and the axes of a logarithmic orientation
    (CurvoWidget::setScale()) compute marks of their own kind. The range is kept, so that
    changing those settings later recomputes the marks.
*/
void CurvoAxis::setTickMarks(double x0, double length)
{
    d->m_x0 = x0;
    d->m_length = length;
    d->computeTicks();
}

/// \cond PRIVATE
void CurvoAxis::Private::automaticTicks(double x0, double length)
{
    if (!(length > 0.0) || !qIsFinite(length) || !qIsFinite(x0))
        return;

    double pwr = 0.0;
    std::modf(std::log10(length), &pwr);
    double s = std::pow(10.0, pwr);
    double t = length / s;

    if (t < 3.0) {
        t = t * 10.0;
        s = s / 10.0;
    }
    // A denormal length can leave s at zero and t infinite; no spacing exists then.
    if (!qIsFinite(t) || !(s > 0.0))
        return;

    double TickDistance;
    int NumMajorTicks;
    int NumMinorTicks;
    if (t < 6.0) {
        TickDistance = s;
        NumMajorTicks = int(t);
        NumMinorTicks = 5;
    } else if (t < 10.0) {
        TickDistance = 2.0 * s;
        NumMajorTicks = int(t / 2.0);
        NumMinorTicks = 4;
    } else if (t < 20.0) {
        TickDistance = 4.0 * s;
        NumMajorTicks = int(t / 4.0);
        NumMinorTicks = 4;
    } else {
        TickDistance = 5.0 * s;
        NumMajorTicks = int(t / 5.0);
        NumMinorTicks = 5;
    }

    double Tick0 = x0 - std::fmod(x0, TickDistance);
    if (x0 < 0.0) {
        Tick0 = Tick0 - TickDistance;
        NumMajorTicks = NumMajorTicks + 1;
    }

    const double end = x0 + length;
    for (int i = 0; i <= NumMajorTicks + 1; ++i) {
        const double xmaj = Tick0 + i * TickDistance;
        if (x0 <= xmaj && xmaj <= end)
            m_majorTickMarks.append(xmaj);
        for (int j = 1; j < NumMinorTicks; ++j) {
            const double xmin = xmaj + TickDistance * j / NumMinorTicks;
            if (x0 <= xmin && xmin <= end)
                m_minorTickMarks.append(xmin);
        }
    }
}
/// \endcond

/*! Returns the major tick mark positions in data units, ascending. */
QList<double> CurvoAxis::majorTickMarks() const
{
    return d->m_majorTickMarks;
}

/*! Returns the minor tick mark positions in data units, ascending. */
QList<double> CurvoAxis::minorTickMarks() const
{
    return d->m_minorTickMarks;
}

/*!
    Sets the distance between major tick marks to \a step data units, in place of the
    automatic choice; 0 (the default) or any value that is not a positive number restores
    it. Marks sit at whole multiples of the step. A step that would give more than 1000
    marks for the range, or marks that a double cannot tell apart, is widened 2, 5, 10, ...
    times until it does not; a range without a multiple of the step gets the automatic
    marks.

    On a date-time axis the step is in seconds and selects the shortest calendar step at
    least as long (months count as 30.44 days, years as 365.2425). Logarithmic axes ignore
    the step: their marks sit at powers of ten; setTickCount() thins them.

    The marks are recomputed at once for the last range; the widget shows them at its next
    paint. \sa setTickCount()
*/
void CurvoAxis::setTickStep(double step)
{
    d->m_tickStep = step > 0.0 && qIsFinite(step) ? step : 0.0;
    d->computeTicks();
}

/*! Returns the chosen tick step, or 0 for the automatic choice. */
double CurvoAxis::tickStep() const
{
    return d->m_tickStep;
}

/*!
    Asks for at most \a count major tick marks: the step becomes the smallest 1, 2 or 5
    times a power of ten (on a date-time axis the shortest calendar step, on a logarithmic
    axis the thinning of the powers of ten) that keeps to it. 0, the default, or a negative
    count restores the automatic choice; a step set with setTickStep() takes precedence.
    Counts above 1000 count as 1000.
*/
void CurvoAxis::setTickCount(int count)
{
    d->m_tickCount = qBound(0, count, int(CurvoLinearTicks::MaxMajors));
    d->computeTicks();
}

/*! Returns the wished number of major tick marks, or 0 for the automatic choice. */
int CurvoAxis::tickCount() const
{
    return d->m_tickCount;
}

/*!
    Draws the major tick marks that lie exactly on the ends of the plot area, with their
    labels, when \a shown is true. By default they are left out, since the frame's corner
    is there.
*/
void CurvoAxis::setEndTickLabelsShown(bool shown)
{
    d->m_showEndTickLabels = shown;
}

/*! Returns whether tick marks on the ends of the plot area are drawn with their labels. */
bool CurvoAxis::areEndTickLabelsShown() const
{
    return d->m_showEndTickLabels;
}

/*!
    Lets \a formatter write the tick labels: it is called with each labelled major mark's
    value while the widget paints. Whatever it throws is caught, and the axis's own text is
    shown instead; texts longer than 200 characters are cut there, with an ellipsis. An
    empty function restores the axis's own texts.
*/
void CurvoAxis::setTickFormatter(const std::function<QString(double)> &formatter)
{
    d->m_formatter = formatter;
}

/*! Returns whether a tick formatter is set. */
bool CurvoAxis::hasTickFormatter() const
{
    return bool(d->m_formatter);
}

/*!
    Draws this axis's tick labels in \a font, in place of the widget's font made two points
    smaller. Titles keep the widget's font.
*/
void CurvoAxis::setTickLabelFont(const QFont &font)
{
    d->m_font = font;
    d->m_hasFont = true;
}

/*! Returns the tick label font set with setTickLabelFont(), or a default QFont. */
QFont CurvoAxis::tickLabelFont() const
{
    return d->m_hasFont ? d->m_font : QFont();
}

/*! Returns whether the axis has a tick label font of its own. */
bool CurvoAxis::hasTickLabelFont() const
{
    return d->m_hasFont;
}

/*! Lets the tick labels follow the widget's font again. */
void CurvoAxis::resetTickLabelFont()
{
    d->m_font = QFont();
    d->m_hasFont = false;
}

/*!
    Makes this a date-time axis when \a dateTime is true: values are seconds since
    1970-01-01T00:00:00Z, shown in UTC or, with \a timeSpec Qt::LocalTime, in local time (any
    other value counts as UTC). Marks follow the calendar of that time: steps from
    milliseconds to years, with months, years and days of a daylight-saving change at
    their true lengths; labels take the format that suits the step ("14:30", "Mar 3",
    "2026") unless setDateTimeFormat() chose one. Values outside the years 1 to 9999 get
    no marks. False returns to number ticks.
*/
void CurvoAxis::setDateTimeAxis(bool dateTime, Qt::TimeSpec timeSpec)
{
    d->m_dateTime = dateTime;
    d->m_timeSpec = timeSpec == Qt::LocalTime ? Qt::LocalTime : Qt::UTC;
    d->computeTicks();
}

/*! Returns whether the axis shows dates and times. */
bool CurvoAxis::isDateTimeAxis() const
{
    return d->m_dateTime;
}

/*! Returns Qt::UTC or Qt::LocalTime: the time a date-time axis shows. */
Qt::TimeSpec CurvoAxis::dateTimeSpec() const
{
    return d->m_timeSpec;
}

/*!
    Sets the format of a date-time axis's labels, as QDateTime::toString() takes it, with
    English month and day names; an empty \a format chooses one by the tick step. Formats
    are used up to their first 200 characters.
*/
void CurvoAxis::setDateTimeFormat(const QString &format)
{
    d->m_dateTimeFormat = format;
}

/*! Returns the date-time label format, empty while the step chooses it. */
QString CurvoAxis::dateTimeFormat() const
{
    return d->m_dateTimeFormat;
}

/// \cond PRIVATE
void CurvoAxisInternal::setLogScale(CurvoAxis *axis, bool log)
{
    axis->d->m_logScale = log;
    axis->d->computeTicks();
}

bool CurvoAxisInternal::isLogScale(const CurvoAxis *axis)
{
    return axis->d->m_logScale;
}
/// \endcond
