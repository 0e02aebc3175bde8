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

    // How one direction maps: logarithmic (data must be positive; the rest maps to NaN,
    // which every drawing and search takes as outside) and inverted (the upper limit at
    // the left or bottom).
    struct Direction
    {
        bool log = false;
        bool inverted = false;
    };

    CurvoMapping() = default;
    CurvoMapping(const QRectF &data, const QRect &area, const QPoint &origin);
    CurvoMapping(const QRectF &data, const QRect &area, const QPoint &origin, Direction x,
                 Direction y);

    // Linear and not inverted both ways: the mapping of plain plots, kept to its exact
    // order of operations.
    bool isRegular() const { return m_regularX && m_regularY; }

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
    // Where v lies between the lower (0) and upper (1) limit of a direction that is not
    // regular, inversion included.
    double fractionX(double v) const;
    double fractionY(double v) const;

    QRectF m_data{0.0, 0.0, 1.0, 1.0};
    QRect m_area;
    QPoint m_origin;
    Direction m_x;
    Direction m_y;
    bool m_regularX = true;
    bool m_regularY = true;
    // log10 of the limits of the log directions, computed once per mapping.
    double m_logX0 = 0.0, m_logX1 = 1.0, m_logY0 = 0.0, m_logY1 = 1.0;
};

#endif // CURVOMAPPING_P_H
