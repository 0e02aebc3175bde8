#ifndef CURVOLABELPLACER_P_H
#define CURVOLABELPLACER_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"

#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QString>

class QPainter;
class CurvoPlotMask;

// Puts point labels where they cover least of the plot mask: a greedy walk in half-label
// steps from the box centred on the point, restarted from there while untried first moves
// remain, and a callout (a rounded box and a line to the point) for a label that ends up
// far from its point (the distance and the stop rule are named in the .cpp file). Each
// placed label raises the mask, so that the next keeps away.
class CURVO_EXPORT CurvoLabelPlacer
{
public:
    CurvoLabelPlacer(CurvoPlotMask &mask, const QRect &area);

    QRectF place(QPainter *painter, const QPointF &pos, const QString &label);
    static void draw(QPainter *painter, const QRectF &box, const QPointF &pos,
                     const QString &label);
    QRectF search(const QRectF &start) const;
    static void drawCallout(QPainter *painter, const QRectF &box, const QPointF &pos);

private:
    CurvoPlotMask &m_mask;
    QRect m_area;
};

#endif // CURVOLABELPLACER_P_H
