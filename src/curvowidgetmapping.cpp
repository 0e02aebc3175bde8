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
    return d->m_mapping.inverted(pixel);
}
