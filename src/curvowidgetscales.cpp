// The scale and the direction of each orientation: how data maps onto the plot area.

#include "curvowidget.h"
#include "curvowidget_p.h"

#include "curvoaxis_p.h"

#include <array>

/*! \enum CurvoWidget::Scale
    How data maps along one orientation; setScale() chooses it. A plain enumeration
    without Q_ENUM, so that the widget's meta-object keeps its nine properties alone. */

/*!
    Sets the \a scale of one \a orientation: Qt::Horizontal for the bottom and top axes,
    Qt::Vertical for the left and right ones. On a LogScale orientation data maps in
    proportion to its logarithm, and the axes carry marks at powers of ten with compact
    labels ("1", "10", "10⁶"); the secondary limits, when set, map the same way on the top
    or right axis.

    Only positive values exist on a log scale. Limits are clipped to them: a lower limit
    that is not positive becomes the upper one divided by 10^6; an upper limit that is not
    positive gives the range 1 to 10, an infinite one the largest double. dataRect() tells
    the range shown. Points, line ends and bars at values that are not positive are
    outside: they are not drawn, not recorded in the plot mask and get no tool-tip; bars
    on a log y scale start at the lower limit instead of 0.

    The limits as last given are kept, so that a return to LinearScale shows them again.
    An orientation other than the two is ignored. Repaints.
*/
void CurvoWidget::setScale(Qt::Orientation orientation, Scale scale)
{
    const int i = Private::directionIndex(orientation);
    if (i < 0)
        return;
    d->m_scales[i] = scale;
    const bool log = scale == LogScale;
    for (Axis side : i == 0 ? std::array<Axis, 2>{{BottomAxis, TopAxis}}
                            : std::array<Axis, 2>{{LeftAxis, RightAxis}})
        CurvoAxisInternal::setLogScale(d->m_axes[side], log);
    const bool secondary = !d->m_secondDataRect.isNull();
    d->calcDataRectLimits(d->m_limits[0], d->m_limits[1], d->m_limits[2], d->m_limits[3]);
    if (secondary)
        d->applySecondaryLimits();
    update();
}

/*! Returns the scale of \a orientation; LinearScale for a value that names neither. */
CurvoWidget::Scale CurvoWidget::scale(Qt::Orientation orientation) const
{
    const int i = Private::directionIndex(orientation);
    return i < 0 ? LinearScale : d->m_scales[i];
}

/*!
    Turns \a orientation around when \a inverted is true: the upper limit then lies at the
    left (Qt::Horizontal) or at the top (Qt::Vertical), for a depth that grows downwards or
    a time that runs back. Limits are still given and reported in ascending order; the
    switch alone decides the direction, so later setLimits() calls keep it. Plot objects,
    ticks, the grid, tool-tips and the secondary axes all follow. Repaints.
*/
void CurvoWidget::setInverted(Qt::Orientation orientation, bool inverted)
{
    const int i = Private::directionIndex(orientation);
    if (i < 0)
        return;
    d->m_inverted[i] = inverted;
    d->updateMapping();
    update();
}

/*! Returns whether \a orientation runs from its upper limit; false for other values. */
bool CurvoWidget::isInverted(Qt::Orientation orientation) const
{
    const int i = Private::directionIndex(orientation);
    return i >= 0 && d->m_inverted[i];
}
