// The functions called while the widget paints: the plot mask, and the point labels that
// avoid what it records.

#include "curvowidget.h"
#include "curvowidget_p.h"

#include "curvolabelplacer_p.h"
#include "curvonumeric_p.h"
#include "curvopoint.h"

using namespace CurvoNumeric;

/*!
    Replaces the plot mask by an empty one of the plot area's size. Called by the widget
    before every paint, at every resize and by resetPlot(); placed labels avoid only what
    was drawn since. Application code has no need to call it.
*/
void CurvoWidget::resetPlotMask()
{
    d->m_mask.reset(d->m_pixRect.size());
}

/*!
    Raises the plot mask under \a rf by \a fvalue truncated toward zero, within the plot
    area; counts stay between 0 and 255. A weight between -1 and 1 changes nothing, and so
    does a rectangle with an edge that is not finite, which has no definite area (it is not
    drawn either).

    Called while the widget paints: by CurvoObject::draw() for bars (weight 0.25) and
    markers (2), by placeLabel() for each placed label (1), and by subclasses that draw
    items of their own which later labels should avoid. Not for application code: the
    mask is cleared before every paint.
*/
void CurvoWidget::maskRect(const QRectF &rf, float fvalue)
{
    d->m_mask.raiseRect(rf, fvalue, d->m_pixRect);
}

/*!
    Raises the plot mask by \a fvalue, truncated toward zero, along the segment from \a p1
    to \a p2: one pixel per column, or per row where the segment is steeper than 1. A
    segment whose two ends lie outside the plot area, or with an end that is not finite,
    raises nothing.

    Called while the widget paints: by CurvoObject::draw() for every connecting line
    segment (weight 1), and by subclasses that draw lines of their own. Not for
    application code.
*/
void CurvoWidget::maskAlongLine(const QPointF &p1, const QPointF &p2, float fvalue)
{
    d->m_mask.raiseLine(p1, p2, fvalue, d->m_pixRect);
}

/*!
    Draws the label of \a pp with \a painter's pen and font where it covers least of the
    plot mask, searching in half-label steps around the point, and raises the mask under
    it by 1. A label that ends up more than 20 pixels from its point gets a rounded box
    and a line to the point. Nothing happens for a point outside the plot area.

    Called by CurvoObject::draw() for every labelled point in the plot area, with the
    widget's painter during its paint event and the pen set to the object's label pen;
    a subclass or a CurvoObject drawn by hand may call it the same way. Not for application
    code: outside a paint there is no painter on the widget. See \ref drawing-point-labels.
*/
void CurvoWidget::placeLabel(QPainter *painter, CurvoPoint *pp)
{
    const QPointF pos = mapToWidget(pp->position());
    if (!roundsInto(d->m_pixRect, pos))
        return;
    // In motion a label keeps the place the last exact paint found for it.
    QRectF box;
    const CurvoMotionPaint *motion = CurvoMotionPaint::during(painter, this);
    if (motion && motion->keptLabel(pp, -1, pos, &box)) {
        CurvoLabelPlacer::draw(painter, box, pos, pp->label());
        return;
    }
    box = CurvoLabelPlacer(d->m_mask, d->m_pixRect, &d->m_labelMeasures)
                  .place(painter, pos, pp->label());
    d->m_motion.rememberLabel(pp, -1, box, pos);
}
