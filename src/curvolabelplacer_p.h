#ifndef CURVOLABELPLACER_P_H
#define CURVOLABELPLACER_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"

#include <QtCore/QHash>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QtNumeric>
#include <QtGui/QFont>

class QPainter;
class QPaintDevice;
class CurvoPlotMask;

// The start boxes of the labels of the last paints, so that a repaint of an unchanged plot
// lays out no label text twice: a box is reused only for the same text at the same position,
// measured with the same font on a device of the same resolution, which is exactly what
// measuring again would give. Every label keeps one entry (its last position); the store is
// emptied when the font or the resolution change, and when it grows past a bound.
class CURVO_EXPORT CurvoLabelMeasures
{
public:
    QRectF startBox(const QFont &font, QPaintDevice *device, const QPointF &pos,
                    const QString &label);

private:
    struct Entry
    {
        QPointF pos{qQNaN(), qQNaN()}; // equal to no position until measured
        QRectF box;
    };
    static constexpr int MaxEntries = 1 << 16;
    QHash<QString, Entry> m_boxes;
    QFont m_font;
    int m_dpiX = 0;
    int m_dpiY = 0;
    qreal m_ratio = 0;
};

// Puts point labels where they cover least of the plot mask: a greedy walk in half-label
// steps from the box centred on the point, restarted from there while untried first moves
// remain, and a callout (a rounded box and a line to the point) for a label that ends up
// far from its point (the distance and the stop rule are named in the .cpp file). Each
// placed label raises the mask, so that the next keeps away.
class CURVO_EXPORT CurvoLabelPlacer
{
public:
    CurvoLabelPlacer(CurvoPlotMask &mask, const QRect &area,
                     CurvoLabelMeasures *measures = nullptr);

    QRectF place(QPainter *painter, const QPointF &pos, const QString &label);
    static void draw(QPainter *painter, const QRectF &box, const QPointF &pos,
                     const QString &label);
    QRectF search(const QRectF &start) const;
    static void drawCallout(QPainter *painter, const QRectF &box, const QPointF &pos);

private:
    CurvoPlotMask &m_mask;
    QRect m_area;
    CurvoLabelMeasures *m_measures;
};

#endif // CURVOLABELPLACER_P_H
