#ifndef CURVOOBJECT_H
#define CURVOOBJECT_H

#include "curvo_export.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QPen>

class QPainter;
class CurvoPoint;
class CurvoWidget;

/// One data set of a CurvoWidget: an owned list of points and the style they are drawn in.
class CURVO_EXPORT CurvoObject
{
public:
    // The enumerations have a fixed underlying type so that any stored value is well defined.
    enum PlotType : int {
        UnknownType = 0,
        Points = 1,
        Lines = 2,
        Bars = 4
    };
    Q_DECLARE_FLAGS(PlotTypes, PlotType)

    enum PointStyle : int {
        NoPoints = 0,
        Circle = 1,
        Letter = 2,
        Triangle = 3,
        Square = 4,
        Pentagon = 5,
        Hexagon = 6,
        Asterisk = 7,
        Star = 8,
        UnknownPoint = 9
    };

    explicit CurvoObject(const QColor &c = Qt::white, PlotType t = Points, double size = 2.0,
                         PointStyle ps = Circle);
    ~CurvoObject();

    PlotTypes plotTypes() const;
    void setShowPoints(bool b);
    void setShowLines(bool b);
    void setShowBars(bool b);

    double size() const;
    void setSize(double s);

    PointStyle pointStyle() const;
    void setPointStyle(PointStyle p);

    const QPen &pen() const;
    void setPen(const QPen &p);

    const QPen &linePen() const;
    void setLinePen(const QPen &p);

    const QPen &barPen() const;
    void setBarPen(const QPen &p);

    const QPen &labelPen() const;
    void setLabelPen(const QPen &p);

    const QBrush brush() const;
    void setBrush(const QBrush &b);

    const QBrush barBrush() const;
    void setBarBrush(const QBrush &b);

    QList<CurvoPoint *> points() const;
    void addPoint(const QPointF &p, const QString &label = QString(), double barWidth = 0.0);
    void addPoint(CurvoPoint *p);
    void addPoint(double x, double y, const QString &label = QString(), double barWidth = 0.0);
    void removePoint(int index);
    void clearPoints();

    void draw(QPainter *painter, CurvoWidget *pw);

private:
    Q_DISABLE_COPY(CurvoObject)
    class Private;
    Private *const d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CurvoObject::PlotTypes)

#endif // CURVOOBJECT_H
