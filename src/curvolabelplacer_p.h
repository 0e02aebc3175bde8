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
// far from its point. Each placed label raises the mask, so that the next keeps away.
class CURVO_EXPORT CurvoLabelPlacer
{
public:
    // The walk stops once the box covers fewer counts than this share of its pixels.
    static constexpr double StopFraction = 0.05;
    // A label whose centre lies further than this from its point gets a callout.
    static constexpr float CalloutDistance = 20.0f;
    // The callout box's corner radius, in percent of half its width and height.
    static constexpr double CalloutRoundness = 25.0;
    static constexpr int TextFlags = Qt::TextSingleLine | Qt::AlignCenter;

    CurvoLabelPlacer(CurvoPlotMask &mask, const QRect &area);

    void place(QPainter *painter, const QPointF &pos, const QString &label);
    QRectF search(const QRectF &start) const;
    static void drawCallout(QPainter *painter, const QRectF &box, const QPointF &pos);

private:
    CurvoPlotMask &m_mask;
    QRect m_area;
};

#endif // CURVOLABELPLACER_P_H
