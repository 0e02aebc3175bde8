#ifndef CURVOAXIS_H
#define CURVOAXIS_H

#include "curvo_export.h"

#include <QtCore/QList>
#include <QtCore/QString>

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

    QString tickLabel(double val) const;

    void setTickMarks(double x0, double length);
    QList<double> majorTickMarks() const;
    QList<double> minorTickMarks() const;

private:
    Q_DISABLE_COPY(CurvoAxis)
    class Private;
    Private *const d;
};

#endif // CURVOAXIS_H
