#include "curvopoint.h"

/// \cond PRIVATE
class CurvoPoint::Private
{
public:
    Private(const QPointF &p, const QString &l, double bw) : m_point(p), m_label(l), m_barWidth(bw)
    {
    }

    // No back pointer: nothing reaches the point from its record, and a point is the one
    // thing a plot may hold by the million.
    QPointF m_point;
    QString m_label;
    double m_barWidth;
};
/// \endcond

/*!
    \class CurvoPoint
    \brief One data point: a position in data units, an optional label and an optional bar width.

    Points are plain values without signals: a change to a point that is already shown
    appears at the widget's next repaint, which the application asks for with
    CurvoWidget::update(). A point added to a CurvoObject is owned by that object.

    Application code creates points (or lets CurvoObject::addPoint() create them) and
    changes them; CurvoObject::draw(), label placement and tool-tips read them.
*/

/*! Creates a point at (0, 0) with a null label and a bar width of 0. */
CurvoPoint::CurvoPoint() : d(new Private(QPointF(0.0, 0.0), QString(), 0.0))
{
}

/*! Creates a point at (\a x, \a y) with \a label and \a barWidth, stored unchanged. */
CurvoPoint::CurvoPoint(double x, double y, const QString &label, double barWidth)
    : d(new Private(QPointF(x, y), label, barWidth))
{
}

/*! Creates a point at \a p with \a label and \a barWidth, stored unchanged. */
CurvoPoint::CurvoPoint(const QPointF &p, const QString &label, double barWidth)
    : d(new Private(p, label, barWidth))
{
}

/*! Destroys the point. */
CurvoPoint::~CurvoPoint()
{
    delete d;
}

/*! Returns the position in data units. */
QPointF CurvoPoint::position() const
{
    return d->m_point;
}

/*! Replaces the position with \a pos. */
void CurvoPoint::setPosition(const QPointF &pos)
{
    d->m_point = pos;
}

/*! Returns the x coordinate in data units. */
double CurvoPoint::x() const
{
    return d->m_point.x();
}

/*! Replaces the x coordinate with \a x. */
void CurvoPoint::setX(double x)
{
    d->m_point.setX(x);
}

/*! Returns the y coordinate in data units. */
double CurvoPoint::y() const
{
    return d->m_point.y();
}

/*! Replaces the y coordinate with \a y. */
void CurvoPoint::setY(double y)
{
    d->m_point.setY(y);
}

/*! Returns the label text; it may be empty. */
QString CurvoPoint::label() const
{
    return d->m_label;
}

/*! Replaces the label with \a label. */
void CurvoPoint::setLabel(const QString &label)
{
    d->m_label = label;
}

/*!
    Returns the bar width in data units. A width of exactly 0 lets the drawing take the
    distance to the next point; a negative width draws like its magnitude.
*/
double CurvoPoint::barWidth() const
{
    return d->m_barWidth;
}

/*! Replaces the bar width with \a w. */
void CurvoPoint::setBarWidth(double w)
{
    d->m_barWidth = w;
}
