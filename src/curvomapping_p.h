#ifndef CURVOMAPPING_P_H
#define CURVOMAPPING_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>

// Where data lands on the widget: the data range, the plot area it fills (in plot-area
// pixels, y downwards) and the widget position of the plot area's corner, which painting
// translates to. Every site that turns data into pixels or back asks this one value, so
// that painting, tool-tips and the axes cannot disagree. Each direction has its own pair
// of forward and inverse functions, the only places a scale of another kind would change.
class CURVO_EXPORT CurvoMapping
{
public:
    // The data range that maps into reach pixels around a plot-area position, when the
    // mapping is regular enough for that to be exact; valid is false otherwise.
    struct Window
    {
        bool valid = false;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    CurvoMapping() = default;
    CurvoMapping(const QRectF &data, const QRect &area, const QPoint &origin);

    const QRectF &dataRect() const { return m_data; }
    const QRect &area() const { return m_area; }
    const QPoint &origin() const { return m_origin; }

    QPointF map(const QPointF &data) const;
    QPointF inverted(const QPointF &pixel) const;
    Window window(const QPoint &pixel, double reach) const;

    double tickX(double v) const;
    double tickY(double v) const;

    QPoint fromWidget(const QPoint &widgetPos) const;

private:
    double mapX(double x) const;
    double mapY(double y) const;
    double invertX(double px) const;
    double invertY(double py) const;

    QRectF m_data{0.0, 0.0, 1.0, 1.0};
    QRect m_area;
    QPoint m_origin;
};

#endif // CURVOMAPPING_P_H
