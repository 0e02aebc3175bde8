#include "curvoaxis.h"

#include <QtCore/QtNumeric>

#include <cmath>

/// \cond PRIVATE
class CurvoAxis::Private
{
public:
    explicit Private(const QString &label)
        : m_visible(true), m_showTickLabels(false), m_labelFmt('g'), m_label(label),
          m_labelFieldWidth(0), m_labelPrec(-1)
    {
    }

    bool m_visible : 1;
    bool m_showTickLabels : 1;
    char m_labelFmt;
    QString m_label;
    int m_labelFieldWidth;
    int m_labelPrec;
    QList<double> m_majorTickMarks;
    QList<double> m_minorTickMarks;
};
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
CurvoAxis::CurvoAxis(const QString &label)
    : d(new Private(label))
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
*/
QString CurvoAxis::tickLabel(double val) const
{
    if (d->m_labelFmt == 't') {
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
        return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
    }
    // QString::arg(double) needs memory in proportion to the field width and the precision
    // and aborts near INT_MAX, so both are bounded where it matters to no text: 1074
    // decimals hold every double's exact expansion (more only add zeros), and widths
    // beyond 2048 characters exceed the longest number text (1385) many times over.
    const int fieldWidth = qBound(-2048, d->m_labelFieldWidth, 2048);
    const int precision = qMin(d->m_labelPrec, 1074);
    return QStringLiteral("%1").arg(val, fieldWidth, d->m_labelFmt, precision, QLatin1Char(' '));
}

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
*/
void CurvoAxis::setTickMarks(double x0, double length)
{
    d->m_majorTickMarks.clear();
    d->m_minorTickMarks.clear();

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
            d->m_majorTickMarks.append(xmaj);
        for (int j = 1; j < NumMinorTicks; ++j) {
            const double xmin = xmaj + TickDistance * j / NumMinorTicks;
            if (x0 <= xmin && xmin <= end)
                d->m_minorTickMarks.append(xmin);
        }
    }
}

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
