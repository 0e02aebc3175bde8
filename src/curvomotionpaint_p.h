#ifndef CURVOMOTIONPAINT_P_H
#define CURVOMOTIONPAINT_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"

#include <QtCore/QHash>
#include <QtCore/QPair>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QVector>

#include <functional>

class QPainter;
class QPen;
class CurvoPoint;
class CurvoWidget;

// The picture a plot paints while it is being moved (a navigator switches it on): objects
// much denser than the pixels are drawn reduced, without raising the plot mask, and labels
// stay where the last exact paint put them relative to their points. Only a paint of the
// widget itself onto a raster device reduces; every other device, and every paint while
// motion is off, gets the exact primitives.
class CURVO_EXPORT CurvoMotionPaint
{
public:
    // An object reduces once it has more points than the plot area has columns times this.
    static constexpr int DenseFactor = 2;
    // Markers are told apart on a grid of this many cells per pixel, the raster engine's
    // fixed-point resolution: a hidden marker lies within 1/64 pixel of a drawn one.
    static constexpr int CellsPerPixel = 64;

    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }
    // Whether exact paints remember their label places: only while a navigator may ask.
    void setTracking(bool tracking);

    // Around the widget's own paint: decides whether this paint reduces, and forgets the
    // label places when it is an exact one, which places them anew.
    void beginPaint(QPainter *painter);
    void endPaint();
    bool reduces(const QPainter *painter) const;
    static CurvoMotionPaint *during(QPainter *painter, CurvoWidget *pw);
    static bool isDense(int points, const QRect &area);

    // The indices of the points to connect: the first, lowest, highest and last point of
    // each run of consecutive points in one pixel column, in order. Points that are not
    // finite or far away are kept, for the caller's clipping. positionAt(i) is the mapped
    // position of point i.
    const QVector<int> &reduceLine(int n, const std::function<QPointF(int)> &positionAt);
    // After the reduced line: fills each column's rows from its lowest to its highest point
    // with a thin aliased pen's colour (plot-area pixels, as the painter is set up).
    void drawSpans(QPainter *painter, const QPen &pen) const;

    // Markers: startMarkers() before an object's markers, then isFirstAt() for each mapped
    // position inside the plot area; false means a marker in the same cell is drawn already.
    void startMarkers(int n);
    bool isFirstAt(const QPointF &pixel);

    // Labels: where the exact paint put a point's label box relative to the point. A label
    // is named by its owner and an index: a point object with index -1 (placeLabel()), or
    // an object's point store with the point's index (the labels an object draws itself).
    void rememberLabel(const void *owner, int index, const QRectF &box, const QPointF &pos);
    bool keptLabel(const void *owner, int index, const QPointF &pos, QRectF *box) const;

private:
    struct Slot
    {
        quint64 key = 0;
        quint32 generation = 0;
    };

    bool m_active = false;
    bool m_tracking = false;
    const QPainter *m_painter = nullptr; // the widget's painter while its paint reduces
    QVector<int> m_kept;
    QVector<QRect> m_spans; // one pixel wide: a column from its lowest to highest row
    QVector<Slot> m_cells;  // open addressing, emptied by a new generation
    quint32 m_generation = 0;
    int m_bits = 0; // log2 of the table size
    QHash<QPair<const void *, int>, QRectF> m_labels;
};

#endif // CURVOMOTIONPAINT_P_H
