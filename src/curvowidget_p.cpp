#include "curvowidget_p.h"

#include "curvoaxespainter_p.h"
#include "curvoaxis.h"
#include "curvologticks_p.h"
#include "curvoobject.h"

#include <QtGui/QPainter>

CurvoWidget::Private::Private(CurvoWidget *owner)
    : q(owner), m_background(Qt::black), m_foreground(Qt::white), m_gridColor(Qt::gray),
      m_showGrid(false), m_showObjectToolTip(true), m_antialias(false), m_autoDelete(true),
      m_dataRect(0.0, 0.0, 1.0, 1.0), m_paintHook(nullptr)
{
    for (CurvoAxis *&a : m_axes)
        a = new CurvoAxis(QString());
    m_axes[LeftAxis]->setTickLabelsShown(true);
    m_axes[BottomAxis]->setTickLabelsShown(true);
}

CurvoWidget::Private::~Private()
{
    for (CurvoAxis *a : m_axes)
        delete a;
}

namespace {

// One direction's limits in either order; an empty extent is widened by 1 so that every
// mapping divides. Comparisons only, so that a limit that is not a number stays where it
// was given (and makes the range invalid) rather than being dropped by a min or max.
void normaliseLimits(double a, double b, double &low, double &high)
{
    low = a;
    high = b;
    if (a > b) {
        low = b;
        high = a;
    }
    if (high == low)
        high = low + 1.0;
}

} // namespace

QRectF CurvoWidget::Private::normalisedRange(double x1, double x2, double y1, double y2)
{
    double left, right, bottom, top;
    normaliseLimits(x1, x2, left, right);
    normaliseLimits(y1, y2, bottom, top);
    return QRectF(left, bottom, right - left, top - bottom);
}

int CurvoWidget::Private::directionIndex(Qt::Orientation o)
{
    return o == Qt::Horizontal ? 0 : (o == Qt::Vertical ? 1 : -1);
}

CurvoMapping::Direction CurvoWidget::Private::direction(int index) const
{
    CurvoMapping::Direction dir;
    dir.log = m_scales[index] == LogScale;
    dir.inverted = m_inverted[index];
    return dir;
}

// The secondary range of the stored limits, and the ticks of the two axes that follow it.
void CurvoWidget::Private::applySecondaryLimits()
{
    m_secondDataRect = visibleRange(m_secondLimits[0], m_secondLimits[1], m_secondLimits[2],
                                    m_secondLimits[3]);
    m_axes[RightAxis]->setTickMarks(m_secondDataRect.y(), m_secondDataRect.height());
    m_axes[TopAxis]->setTickMarks(m_secondDataRect.x(), m_secondDataRect.width());
    updateMapping();
}

QRectF CurvoWidget::Private::visibleRange(double x1, double x2, double y1, double y2) const
{
    double left, right, bottom, top;
    normaliseLimits(x1, x2, left, right);
    normaliseLimits(y1, y2, bottom, top);
    // The limits themselves, not x + width: -inf + inf would leave no upper limit.
    if (m_scales[0] == LogScale)
        CurvoLogTicks::clipRange(left, right);
    if (m_scales[1] == LogScale)
        CurvoLogTicks::clipRange(bottom, top);
    return QRectF(left, bottom, right - left, top - bottom);
}

void CurvoWidget::Private::calcDataRectLimits(double x1, double x2, double y1, double y2)
{
    m_limits = {{x1, x2, y1, y2}};
    m_dataRect = visibleRange(x1, x2, y1, y2);
    m_axes[LeftAxis]->setTickMarks(m_dataRect.y(), m_dataRect.height());
    m_axes[BottomAxis]->setTickMarks(m_dataRect.x(), m_dataRect.width());
    if (m_secondDataRect.isNull()) {
        m_axes[RightAxis]->setTickMarks(m_dataRect.y(), m_dataRect.height());
        m_axes[TopAxis]->setTickMarks(m_dataRect.x(), m_dataRect.width());
    }
    updateMapping();
}

bool CurvoWidget::Private::hasSecondaryRange() const
{
    return m_secondDataRect.width() > 0.0 && m_secondDataRect.height() > 0.0;
}

// The one place that builds the mappings. The origin is where painting puts the plot
// area's corner: the paddings from the widget's corner, whatever the frame.
void CurvoWidget::Private::updateMapping()
{
    const QPoint origin(q->leftPadding(), q->topPadding());
    m_mapping = CurvoMapping(m_dataRect, m_pixRect, origin, direction(0), direction(1));
    m_secondaryMapping = hasSecondaryRange()
            ? CurvoMapping(m_secondDataRect, m_pixRect, origin, direction(0), direction(1))
            : m_mapping;
}

void CurvoWidget::Private::paintPlot(QPainter *p)
{
    // Half a pixel into the origin's pixel: one-pixel lines at whole coordinates then
    // cover whole pixels instead of straddling two.
    p->translate(m_mapping.origin() + QPointF(0.5, 0.5));
    p->setClipRect(m_pixRect, Qt::ReplaceClip);
    p->setClipping(true);
    q->resetPlotMask();
    if (m_paintHook)
        m_paintHook->beforeObjects(p);
    for (CurvoObject *o : qAsConst(m_objects))
        o->draw(p, q);
    p->setClipping(false);
    // drawAxes() may be reimplemented and leave any transform behind: an attached legend
    // gets the plot area's one back.
    const QTransform plotTransform = p->worldTransform();
    q->drawAxes(p);
    if (m_paintHook) {
        p->setWorldTransform(plotTransform);
        m_paintHook->afterAxes(p);
    }
}

int CurvoWidget::Private::effectivePadding(Axis side) const
{
    const int stored = m_paddings[side];
    if (stored >= 0)
        return stored;
    const int automatic = CurvoAxesPainter::automaticPadding(m_axes[side]);
    return m_paintHook ? automatic + m_paintHook->reservedPadding(side) : automatic;
}
