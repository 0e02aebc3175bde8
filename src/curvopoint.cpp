#include "curvopoint.h"

/// \cond PRIVATE
class CurvoPoint::Private
{
public:
    Private(CurvoPoint *owner, const QPointF &p, const QString &l, double bw)
        : q(owner), point(p), label(l), barWidth(bw)
    {
    }

    CurvoPoint *const q;
    QPointF point;
    QString label;
    double barWidth;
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
CurvoPoint::CurvoPoint()
    : d(new Private(this, QPointF(0.0, 0.0), QString(), 0.0))
{
}

/*! Creates a point at (\a x, \a y) with \a label and \a barWidth, stored unchanged. */
CurvoPoint::CurvoPoint(double x, double y, const QString &label, double barWidth)
    : d(new Private(this, QPointF(x, y), label, barWidth))
{
}

/*! Creates a point at \a p with \a label and \a barWidth, stored unchanged. */
CurvoPoint::CurvoPoint(const QPointF &p, const QString &label, double barWidth)
    : d(new Private(this, p, label, barWidth))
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
    return d->point;
}

/*! Replaces the position with \a pos. */
void CurvoPoint::setPosition(const QPointF &pos)
{
    d->point = pos;
}

/*! Returns the x coordinate in data units. */
double CurvoPoint::x() const
{
    return d->point.x();
}

/*! Replaces the x coordinate with \a x. */
void CurvoPoint::setX(double x)
{
    d->point.setX(x);
}

/*! Returns the y coordinate in data units. */
double CurvoPoint::y() const
{
    return d->point.y();
}

/*! Replaces the y coordinate with \a y. */
void CurvoPoint::setY(double y)
{
    d->point.setY(y);
}

/*! Returns the label text; it may be empty. */
QString CurvoPoint::label() const
{
    return d->label;
}

/*! Replaces the label with \a label. */
void CurvoPoint::setLabel(const QString &label)
{
    d->label = label;
}

/*!
    Returns the bar width in data units. A width of exactly 0 lets the drawing take the
    distance to the next point; a negative width draws like its magnitude.
*/
double CurvoPoint::barWidth() const
{
    return d->barWidth;
}

/*! Replaces the bar width with \a w. */
void CurvoPoint::setBarWidth(double w)
{
    d->barWidth = w;
}
