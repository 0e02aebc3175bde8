#ifndef CURVOOBJECT_H
#define CURVOOBJECT_H

#include "curvo_export.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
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
        UnknownType = 0, ///< nothing but the labels
        Points = 1,      ///< a marker at every point
        Lines = 2,       ///< a line from each point to the next
        Bars = 4         ///< a bar from y = 0 to every point
    };
    Q_DECLARE_FLAGS(PlotTypes, PlotType)

    enum PointStyle : int {
        NoPoints = 0,    ///< no marker
        Circle = 1,      ///< a circle of radius size()
        Letter = 2,      ///< the first character of the point's label
        Triangle = 3,    ///< a triangle, apex up
        Square = 4,      ///< a square of side 2 size()
        Pentagon = 5,    ///< a pentagon
        Hexagon = 6,     ///< a hexagon
        Asterisk = 7,    ///< six strokes from the centre
        Star = 8,        ///< a five-pointed star, point up
        UnknownPoint = 9 ///< no marker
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

    QString name() const;
    void setName(const QString &name);

    QList<CurvoPoint *> points() const;
    void addPoint(const QPointF &p, const QString &label = QString(), double barWidth = 0.0);
    void addPoint(CurvoPoint *p);
    void addPoint(double x, double y, const QString &label = QString(), double barWidth = 0.0);
    void removePoint(int index);
    void clearPoints();

    int pointCount() const;
    QPointF position(int index) const;
    QString label(int index) const;
    double barWidth(int index) const;
    void reserve(int count);
    void addPoints(const QVector<QPointF> &positions);
    void addPoints(const QVector<QPointF> &positions, const QStringList &labels,
                   const QVector<double> &barWidths = QVector<double>());
    void addPoints(const QVector<double> &x, const QVector<double> &y);
    void setPoints(const QVector<QPointF> &positions);
    CurvoPoint *takePoint(int index);
    void removePoints(int first, int count);

    void draw(QPainter *painter, CurvoWidget *pw);

private:
    Q_DISABLE_COPY(CurvoObject)
    class Private;
    Private *const d;
    friend class CurvoObjectPrivateAccess;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CurvoObject::PlotTypes)

#endif // CURVOOBJECT_H
