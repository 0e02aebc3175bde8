/*
 * Keeps a point's data in a separately allocated record that the accessors read and write, so its
 * fields can change without altering the class layout.
 */
#ifndef CURVOPOINT_H
#define CURVOPOINT_H

#include "curvo_export.h"

#include <QtCore/QPointF>
#include <QtCore/QString>

/// One data point of a CurvoObject: position, label and bar width.
class CURVO_EXPORT CurvoPoint
{
public:
    CurvoPoint();
    CurvoPoint(double x, double y, const QString &label = QString(), double barWidth = 0.0);
    explicit CurvoPoint(const QPointF &p, const QString &label = QString(), double barWidth = 0.0);
    ~CurvoPoint();

    QPointF position() const;
    void setPosition(const QPointF &pos);

    double x() const;
    void setX(double x);

    double y() const;
    void setY(double y);

    QString label() const;
    void setLabel(const QString &label);

    double barWidth() const;
    void setBarWidth(double w);

private:
    // A copy would share d, and both destructors would delete it.
    Q_DISABLE_COPY(CurvoPoint)
    class Private;
    // Owned; set once in each constructor, so the accessors use it unchecked.
    Private *const d;
};

#endif // CURVOPOINT_H
