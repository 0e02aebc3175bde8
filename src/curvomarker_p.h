#ifndef CURVOMARKER_P_H
#define CURVOMARKER_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"
#include "curvoobject.h"

#include <QtCore/QPointF>
#include <QtCore/QString>

class QPainter;

// The marker shapes, drawn with the painter's pen and brush around a centre: one routine
// for the plot's own markers and the legend's swatches, so that both show the same shape.
namespace CurvoMarker {

// Draws one marker of the given style and half-extent s centred on c, as exact primitives
// at exact positions; the letter marker draws the first character of label.
CURVO_EXPORT void draw(QPainter *painter, CurvoObject::PointStyle style, const QPointF &c, double s,
                       const QString &label);

} // namespace CurvoMarker

#endif // CURVOMARKER_P_H
