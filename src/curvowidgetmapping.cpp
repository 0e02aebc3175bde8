#include "curvowidget.h"
#include "curvowidget_p.h"

/*!
    Maps the plot-area position \a pixel (y downwards, as mapToWidget() returns it) back to
    data units, in double precision. mapFromWidget(mapToWidget(p)) gives \a p back to within
    the single-precision rounding of the forward mapping. An empty plot area or a position
    that is not finite gives coordinates that are not finite.

    \sa mapToWidget(), pixRect()
*/
QPointF CurvoWidget::mapFromWidget(const QPointF &pixel) const
{
    const QRectF &dr = d->dataRect;
    const QRect &area = d->pixRect;
    const double x = dr.x() + (pixel.x() - area.left()) * dr.width() / area.width();
    const double y = dr.y() + dr.height() - (pixel.y() - area.top()) * dr.height() / area.height();
    return QPointF(x, y);
}
