#include "curvomarker_p.h"

#include "curvomarkerstamps_p.h"

#include <QtGui/QPainter>

void CurvoMarker::draw(QPainter *painter, CurvoObject::PointStyle style, const QPointF &c, double s,
                       const QString &label)
{
    if (style != CurvoObject::Letter) {
        // The shapes live with the stamps, whose direct path is the exact primitive.
        CurvoMarkerStamps::drawDirect(painter, style, c, s, false);
        return;
    }
    const QString letter = label.left(1);
    if (!letter.isEmpty())
        painter->drawText(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s), Qt::AlignCenter, letter);
}
