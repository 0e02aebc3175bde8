#include "curvowidget.h"
#include "curvowidget_p.h"

#include "curvoaxespainter_p.h"
#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvotooltipsearch_p.h"

#include <QtCore/QtGlobal>
#include <QtGui/QHelpEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QToolTip>

/*!
    \class CurvoWidget
    \brief A widget that plots CurvoObject data sets inside a frame of four axes.

    Set the data range with setLimits(), hand the widget data sets with addPlotObject(),
    and it paints them with automatic tick marks, optional grid lines and point labels
    that place themselves where they cover least of what is drawn. While auto-deletion is
    on (the default) the widget deletes the objects that leave its list.

    A complete program is on the \ref index "main page".

    Who calls what: application code calls the constructor, the limits, list, colour,
    flag and padding functions, axis(), mapToWidget() and pixRect(). The mask functions
    resetPlotMask(), maskRect() and maskAlongLine(), and placeLabel(), are called while
    the widget paints: by CurvoObject::draw() and by subclasses that draw items of their
    own. The protected functions are for subclasses. What the widget paints, in which
    order, fonts and defaults, is told in \ref drawing.
*/

/*! \enum CurvoWidget::Axis
    Names the four axes; axis() answers null for any other value. */

/*! \property CurvoWidget::leftPadding
    \brief the effective left padding in pixels (read-only; set with setLeftPadding()) */

/*! \property CurvoWidget::rightPadding
    \brief the effective right padding in pixels (read-only; set with setRightPadding()) */

/*! \property CurvoWidget::topPadding
    \brief the effective top padding in pixels (read-only; set with setTopPadding()) */

/*! \property CurvoWidget::bottomPadding
    \brief the effective bottom padding in pixels (read-only; set with setBottomPadding()) */

/*! \property CurvoWidget::backgroundColor
    \brief the colour that fills the whole widget; black by default */

/*! \property CurvoWidget::foregroundColor
    \brief the colour of axis lines, ticks, tick labels and titles; white by default */

/*! \property CurvoWidget::gridColor
    \brief the colour of the grid lines; gray by default */

/*! \property CurvoWidget::grid
    \brief whether grid lines are drawn at the major ticks of the bottom and left axes */

/*! \property CurvoWidget::objectToolTip
    \brief whether tool-tip events are answered with the label of the point under the mouse */

/*! Creates a plot widget with limits 0 to 1 on both axes and the given \a parent. */
CurvoWidget::CurvoWidget(QWidget *parent) : QFrame(parent, Qt::WindowFlags()), d(new Private(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
    d->m_secondDataRect = QRectF();
    d->calcDataRectLimits(0.0, 1.0, 0.0, 1.0);
    setDefaultPaddings();
}

/*! Destroys the widget and its axes, and its plot objects while auto-deletion is on. */
CurvoWidget::~CurvoWidget()
{
    if (d->m_paintHook)
        d->m_paintHook->detached();
    if (d->m_autoDelete)
        qDeleteAll(d->m_objects);
    delete d;
}

/*!
    Sets the primary data range from \a x1 to \a x2 and from \a y1 to \a y2. Reversed
    limits are swapped and equal ones widened by 1. Recomputes the tick marks and repaints.
*/
void CurvoWidget::setLimits(double x1, double x2, double y1, double y2)
{
    d->calcDataRectLimits(x1, x2, y1, y2);
    update();
}

/*!
    Sets a secondary data range that the top and right axes follow; plot objects keep
    the primary range. Normalised like setLimits(). Repaints.
*/
void CurvoWidget::setSecondaryLimits(double x1, double x2, double y1, double y2)
{
    d->m_secondLimits = {{x1, x2, y1, y2}};
    d->applySecondaryLimits();
    update();
}

/*! Removes the secondary range: all four axes follow the primary range again. Repaints. */
void CurvoWidget::clearSecondaryLimits()
{
    d->m_secondDataRect = QRectF();
    d->m_axes[RightAxis]->setTickMarks(d->m_dataRect.y(), d->m_dataRect.height());
    d->m_axes[TopAxis]->setTickMarks(d->m_dataRect.x(), d->m_dataRect.width());
    d->updateMapping();
    update();
}

/*! Returns the primary data range; both extents are positive. */
QRectF CurvoWidget::dataRect() const
{
    return d->m_dataRect;
}

/*! Returns the secondary data range, or a null rectangle when none is set. */
QRectF CurvoWidget::secondaryDataRect() const
{
    return d->m_secondDataRect;
}

/*!
    Returns the plot area in pixels, with its top-left corner at (0, 0); it is empty until
    the first resize or paint. Read by CurvoObject::draw() and by application code that
    maps data itself.
*/
QRect CurvoWidget::pixRect() const
{
    return d->m_pixRect;
}

/*!
    Maps the data point \a p to plot-area pixels (y downwards), each coordinate rounded to
    single precision. Data that is not finite maps to coordinates that are not finite.
    Called by CurvoObject::draw() and placeLabel() for every point they draw; application
    code may call it to find where a point lies (add the paddings for widget coordinates).
*/
QPointF CurvoWidget::mapToWidget(const QPointF &p) const
{
    return d->m_mapping.map(p);
}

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

/*! Returns the axis \a type, or null for a value that names none of the four axes. */
CurvoAxis *CurvoWidget::axis(Axis type)
{
    return (type >= LeftAxis && type <= TopAxis) ? d->m_axes[type] : nullptr;
}

/*! \overload */
const CurvoAxis *CurvoWidget::axis(Axis type) const
{
    return (type >= LeftAxis && type <= TopAxis) ? d->m_axes[type] : nullptr;
}

/*! Appends \a object to the plot and repaints; a null pointer is ignored. */
void CurvoWidget::addPlotObject(CurvoObject *object)
{
    if (!object)
        return;
    d->m_objects.append(object);
    update();
}

/*! Appends the non-null entries of \a objects in order; repaints once if any was added. */
void CurvoWidget::addPlotObjects(const QList<CurvoObject *> &objects)
{
    bool added = false;
    for (CurvoObject *o : objects) {
        if (o) {
            d->m_objects.append(o);
            added = true;
        }
    }
    if (added)
        update();
}

/*! Returns the plot objects in drawing order; ownership does not change. */
QList<CurvoObject *> CurvoWidget::plotObjects() const
{
    return d->m_objects;
}

/*!
    Puts \a o at index \a i in place of the object there, which is deleted while
    auto-deletion is on, and repaints. An index out of range, a null \a o or the object
    already at \a i change nothing.
*/
void CurvoWidget::replacePlotObject(int i, CurvoObject *o)
{
    if (i < 0 || !o || i >= d->m_objects.size())
        return;
    if (d->m_objects.at(i) == o)
        return;
    if (d->m_autoDelete)
        delete d->m_objects.at(i);
    d->m_objects[i] = o;
    update();
}

/*! Empties the object list, deleting the objects while auto-deletion is on, and repaints. */
void CurvoWidget::removeAllPlotObjects()
{
    if (d->m_objects.isEmpty())
        return;
    if (d->m_autoDelete)
        qDeleteAll(d->m_objects);
    d->m_objects.clear();
    update();
}

/*!
    Sets whether the widget deletes plot objects that leave its list; the flag counts
    at the moment an object leaves. With \a autoDelete false the caller owns them.
*/
void CurvoWidget::setAutoDeletePlotObjects(bool autoDelete)
{
    d->m_autoDelete = autoDelete;
}

/*!
    Removes every plot object (deleting them while auto-deletion is on), restores the
    default limits, clears the secondary limits and the axis titles, hides the tick labels
    of the top and right axes, clears the plot mask and repaints. Colours, flags and
    paddings stay.
*/
void CurvoWidget::resetPlot()
{
    if (d->m_autoDelete)
        qDeleteAll(d->m_objects);
    d->m_objects.clear();
    clearSecondaryLimits();
    d->calcDataRectLimits(0.0, 1.0, 0.0, 1.0);
    d->m_axes[RightAxis]->setLabel(QString());
    d->m_axes[RightAxis]->setTickLabelsShown(false);
    d->m_axes[TopAxis]->setLabel(QString());
    d->m_axes[TopAxis]->setTickLabelsShown(false);
    d->m_axes[LeftAxis]->setLabel(QString());
    d->m_axes[BottomAxis]->setLabel(QString());
    resetPlotMask();
}

/*! Returns the colour that fills the whole widget. */
QColor CurvoWidget::backgroundColor() const
{
    return d->m_background;
}

/*! Sets the background colour and repaints. */
void CurvoWidget::setBackgroundColor(const QColor &bg)
{
    d->m_background = bg;
    update();
}

/*! Returns the colour of axis lines, ticks, tick labels and titles. */
QColor CurvoWidget::foregroundColor() const
{
    return d->m_foreground;
}

/*! Sets the foreground colour and repaints. */
void CurvoWidget::setForegroundColor(const QColor &fg)
{
    d->m_foreground = fg;
    update();
}

/*! Returns the colour of the grid lines. */
QColor CurvoWidget::gridColor() const
{
    return d->m_gridColor;
}

/*! Sets the grid colour and repaints. */
void CurvoWidget::setGridColor(const QColor &gc)
{
    d->m_gridColor = gc;
    update();
}

/*! Returns whether grid lines are drawn. */
bool CurvoWidget::isGridShown() const
{
    return d->m_showGrid;
}

/*! Shows or hides the grid lines and repaints. */
void CurvoWidget::setShowGrid(bool show)
{
    d->m_showGrid = show;
    update();
}

/*! Returns whether tool-tip events are answered with point labels. */
bool CurvoWidget::isObjectToolTipShown() const
{
    return d->m_showObjectToolTip;
}

/*! Switches point tool-tips on or off; no repaint. */
void CurvoWidget::setObjectToolTipShown(bool show)
{
    d->m_showObjectToolTip = show;
}

/*! Returns whether painting uses antialiasing. */
bool CurvoWidget::antialiasing() const
{
    return d->m_antialias;
}

/*! Switches antialiasing on or off and repaints. */
void CurvoWidget::setAntialiasing(bool b)
{
    d->m_antialias = b;
    update();
}

/*! \reimp Returns the widget's current size. */
QSize CurvoWidget::sizeHint() const
{
    return size();
}

/*! \reimp Returns 150 x 150. */
QSize CurvoWidget::minimumSizeHint() const
{
    return QSize(150, 150);
}

/*!
    \reimp
    Paints the plot: background, plot objects in list order, then drawAxes(); see
    \ref drawing-order. Called by Qt; application code calls update() instead.
*/
void CurvoWidget::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    QPainter p;
    p.begin(this);
    p.setRenderHint(QPainter::Antialiasing, d->m_antialias);
    d->m_motion.beginPaint(&p);
    p.fillRect(rect(), backgroundColor());
    setPixRect();
    d->paintPlot(&p);
    d->m_motion.endPaint();
    p.end();
}

/*! \reimp Recomputes the plot area and clears the plot mask. Called by Qt. */
void CurvoWidget::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    setPixRect();
    resetPlotMask();
}

/*!
    \reimp
    Answers every tool-tip event itself: while point tool-tips are on, shows the label of
    the first point within 4 pixels (Manhattan distance) of the pointer. The widget's own
    toolTip text is never shown. Other events go to QFrame::event(). Called by Qt.
*/
bool CurvoWidget::event(QEvent *e)
{
    if (e->type() != QEvent::ToolTip)
        return QFrame::event(e);
    if (d->m_showObjectToolTip) {
        const QHelpEvent *he = static_cast<QHelpEvent *>(e);
        // The paddings may have changed since the last paint: measure from where the
        // next paint puts the plot area.
        d->updateMapping();
        // The search of pointsUnderPoint(), stopped at the first point and reading its label
        // without making a point object for it.
        QString label;
        if (CurvoToolTipSearch(d->m_objects, d->m_mapping)
                    .firstLabelNear(d->m_mapping.fromWidget(he->pos()), &label))
            QToolTip::showText(he->globalPos(), label, this);
    }
    e->accept();
    return true;
}

/*!
    Returns the points whose mapped position, rounded to whole pixels, lies within a
    Manhattan distance of 4 of \a p (plot-area pixels), in the order of the objects and of
    their points. The points stay owned by their objects. Called by event() for tool-tips;
    a subclass may call it to answer clicks.
*/
QList<CurvoPoint *> CurvoWidget::pointsUnderPoint(const QPoint &p) const
{
    return CurvoToolTipSearch(d->m_objects, d->m_mapping).pointsNear(p);
}

/*!
    Draws the grid (when shown), the four axis lines, major and minor ticks, tick labels
    and axis titles onto \a p, which is translated to the plot area's top-left corner.
    The top and right axes follow the secondary limits while these are valid. Leaves the
    painter with a pen of the foreground colour, no brush and its font 2 points smaller.

    Called by paintEvent() after the plot objects, with clipping off; reimplement it in a
    subclass to draw a frame of another kind. The rules it draws by are in \ref drawing.
*/
void CurvoWidget::drawAxes(QPainter *p)
{
    const CurvoAxesPainter painter(d->m_axes, d->m_mapping, d->m_secondaryMapping);
    painter.paint(p, d->m_showGrid, {d->m_foreground, d->m_gridColor});
}
