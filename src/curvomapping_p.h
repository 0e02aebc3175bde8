#ifndef CURVOMAPPING_P_H
#define CURVOMAPPING_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"
#include "curvonumeric_p.h"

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
    // map() of count points at once, bit for bit the same (pixels may be data itself): the
    // constants of the mapping and its kind are settled once rather than per point.
    void mapPoints(const QPointF *data, QPointF *pixels, qsizetype count) const;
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

// Data x to a plot-area column, in double precision. Inline with mapY() and map(): every
// point a paint draws, masks or searches goes through them.
inline double CurvoMapping::mapX(double x) const
{
    if (!m_regularX)
        return m_area.left() + double(m_area.width()) * fractionX(x);
    return m_area.left() + double(m_area.width()) * (x - m_data.x()) / m_data.width();
}

// Data y to a plot-area row: the top of the data range is row 0.
inline double CurvoMapping::mapY(double y) const
{
    if (!m_regularY)
        return m_area.top() + double(m_area.height()) * (1.0 - fractionY(y));
    return m_area.top()
            + double(m_area.height()) * (m_data.y() + m_data.height() - y) / m_data.height();
}

// Points land on single-precision positions: the paint engine takes floats, and the mask,
// the labels and the tool-tips must see the very pixel that is painted. toSingle() keeps
// that rounding from being optimised away.
inline QPointF CurvoMapping::map(const QPointF &data) const
{
    return QPointF(CurvoNumeric::toSingle(mapX(data.x())), CurvoNumeric::toSingle(mapY(data.y())));
}

#endif // CURVOMAPPING_P_H
