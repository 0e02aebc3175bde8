/*
 * Keeps the settings of one axis and turns a range into tick mark positions and label texts.
 * Range, step, count, date-time and logarithmic changes all recompute the stored marks, while
 * label settings are only read when a text is requested.
 */
#ifndef CURVOAXIS_H
#define CURVOAXIS_H

#include "curvo_export.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/Qt>
#include <QtGui/QFont>

#include <functional>

/// One axis of a CurvoWidget: visibility, title, tick label format and tick marks; draws nothing.
class CURVO_EXPORT CurvoAxis
{
public:
    explicit CurvoAxis(const QString &label = QString());
    ~CurvoAxis();

    bool isVisible() const;
    void setVisible(bool visible);

    bool areTickLabelsShown() const;
    void setTickLabelsShown(bool b);

    QString label() const;
    void setLabel(const QString &label);

    void setTickLabelFormat(char format = 'g', int fieldWidth = 0, int precision = -1);
    char tickLabelFormat() const;
    int tickLabelWidth() const;
    int tickLabelPrecision() const;

    // On a date-time axis without its own format, the text depends on the step stored by the last
    // computation over a valid range, so setTickMarks() must come first.
    QString tickLabel(double val) const;

    // With default settings, a range from 0 to 10 gives majors 0, 4 and 8, and minors at the other
    // whole numbers.
    void setTickMarks(double x0, double length);
    QList<double> majorTickMarks() const;
    QList<double> minorTickMarks() const;

    void setTickStep(double step);
    double tickStep() const;
    void setTickCount(int count);
    int tickCount() const;
    void setEndTickLabelsShown(bool shown);
    bool areEndTickLabelsShown() const;

    void setTickFormatter(const std::function<QString(double)> &formatter);
    bool hasTickFormatter() const;
    void setTickLabelFont(const QFont &font);
    QFont tickLabelFont() const;
    bool hasTickLabelFont() const;
    void resetTickLabelFont();

    void setDateTimeAxis(bool dateTime, Qt::TimeSpec timeSpec = Qt::UTC);
    bool isDateTimeAxis() const;
    Qt::TimeSpec dateTimeSpec() const;
    void setDateTimeFormat(const QString &format);
    QString dateTimeFormat() const;

private:
    Q_DISABLE_COPY(CurvoAxis)
    class Private;
    // Owned and deleted by the destructor, hence the disabled copying.
    Private *const d;
    friend class CurvoAxisInternal;
};

#endif // CURVOAXIS_H
