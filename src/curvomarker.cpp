#include "curvomarker_p.h"

#include <QtGui/QPainter>

namespace {

// Marker outlines as multiples of the marker size, y downwards.
struct Vertex
{
    double x;
    double y;
};

constexpr Vertex TriangleVertices[] = {{-1, 1}, {0, -1}, {1, 1}};
constexpr Vertex PentagonVertices[] = {{0, -1}, {1, -0.309}, {0.588, 1}, {-0.588, 1}, {-1, -0.309}};
constexpr Vertex HexagonVertices[] = {{0, 1}, {1, 0.5}, {1, -0.5}, {0, -1}, {-1, -0.5}, {-1, 0.5}};
constexpr Vertex AsteriskEnds[] = {{0, 1}, {1, 0.5}, {1, -0.5}, {0, -1}, {-1, 0.5}, {-1, -0.5}};
constexpr Vertex StarVertices[] = {{0, -1},      {0.2245, -0.309}, {1, -0.309}, {0.363, 0.118},
                                   {0.588, 1},   {0, 0.382},       {-0.588, 1}, {-0.363, 0.118},
                                   {-1, -0.309}, {-0.2245, -0.309}};

template <int N>
void drawPolygonMarker(QPainter *painter, QPolygonF &poly, const Vertex (&shape)[N],
                       const QPointF &c, double s)
{
    poly.resize(N);
    for (int i = 0; i < N; ++i)
        poly[i] = QPointF(c.x() + shape[i].x * s, c.y() + shape[i].y * s);
    painter->drawPolygon(poly, Qt::OddEvenFill);
}

} // namespace

void CurvoMarker::draw(QPainter *painter, CurvoObject::PointStyle style, const QPointF &c, double s,
                       const QString &label, QPolygonF &poly)
{
    const QRectF square(c.x() - s, c.y() - s, 2 * s, 2 * s);
    switch (style) {
    case CurvoObject::Circle:
        painter->drawEllipse(square);
        break;
    case CurvoObject::Letter: {
        const QString letter = label.left(1);
        if (!letter.isEmpty())
            painter->drawText(square, Qt::AlignCenter, letter);
        break;
    }
    case CurvoObject::Triangle:
        drawPolygonMarker(painter, poly, TriangleVertices, c, s);
        break;
    case CurvoObject::Square:
        painter->drawRect(square);
        break;
    case CurvoObject::Pentagon:
        drawPolygonMarker(painter, poly, PentagonVertices, c, s);
        break;
    case CurvoObject::Hexagon:
        drawPolygonMarker(painter, poly, HexagonVertices, c, s);
        break;
    case CurvoObject::Asterisk:
        for (const Vertex &v : AsteriskEnds)
            painter->drawLine(QLineF(c, QPointF(c.x() + v.x * s, c.y() + v.y * s)));
        break;
    case CurvoObject::Star:
        drawPolygonMarker(painter, poly, StarVertices, c, s);
        break;
    default:
        break;
    }
}
