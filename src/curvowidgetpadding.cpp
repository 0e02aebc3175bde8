// The paddings around the plot area, and the plot area they leave.

#include "curvowidget.h"
#include "curvowidget_p.h"

#include <QtCore/QtGlobal>

#include <limits>

namespace {

// Plot areas are computed in 64 bits. A size that an int cannot hold, with room for the
// few pixels that axes drawing adds to it, is cut to the nearest one that it can, so that
// no paddings, however large, overflow an int on their way to the QRect.
constexpr qint64 AreaLimit = qint64(std::numeric_limits<int>::max()) - 64;

int clampedExtent(qint64 v)
{
    return int(qBound(-AreaLimit, v, AreaLimit));
}

} // namespace

/*!
    Recomputes the plot area from the contents rectangle and the effective paddings.
    A widget smaller than its paddings gets an empty or negative plot area.
    Called by the widget at every resize and paint; a subclass calls it after changing
    the paddings when it needs pixRect() before the next paint.
*/
void CurvoWidget::setPixRect()
{
    const QRect cr = contentsRect();
    const qint64 w = qint64(cr.width()) - leftPadding() - rightPadding();
    const qint64 h = qint64(cr.height()) - topPadding() - bottomPadding();
    d->m_pixRect = QRect(0, 0, clampedExtent(w), clampedExtent(h));
    d->updateMapping();
}

/*!
    Returns the effective left padding in pixels: the stored one, or while that is
    negative 60 for a visible axis with tick labels and a title, 40 without a title, and
    20 otherwise. The other three padding getters follow the same rule; an automatic
    padding grows by the room of a CurvoLegend placed outside on its side.
*/
int CurvoWidget::leftPadding() const
{
    return d->effectivePadding(LeftAxis);
}

/*! Returns the effective right padding in pixels. \sa leftPadding() */
int CurvoWidget::rightPadding() const
{
    return d->effectivePadding(RightAxis);
}

/*! Returns the effective top padding in pixels. \sa leftPadding() */
int CurvoWidget::topPadding() const
{
    return d->effectivePadding(TopAxis);
}

/*! Returns the effective bottom padding in pixels. \sa leftPadding() */
int CurvoWidget::bottomPadding() const
{
    return d->effectivePadding(BottomAxis);
}

/*!
    Stores the left padding; a negative \a padding selects the automatic one. Takes effect
    at the next resize or paint; no repaint.
*/
void CurvoWidget::setLeftPadding(int padding)
{
    d->m_paddings[LeftAxis] = padding;
}

/*! Stores the right padding. \sa setLeftPadding() */
void CurvoWidget::setRightPadding(int padding)
{
    d->m_paddings[RightAxis] = padding;
}

/*! Stores the top padding. \sa setLeftPadding() */
void CurvoWidget::setTopPadding(int padding)
{
    d->m_paddings[TopAxis] = padding;
}

/*! Stores the bottom padding. \sa setLeftPadding() */
void CurvoWidget::setBottomPadding(int padding)
{
    d->m_paddings[BottomAxis] = padding;
}

/*! Makes all four paddings automatic; no repaint. */
void CurvoWidget::setDefaultPaddings()
{
    d->m_paddings.fill(-1);
}
