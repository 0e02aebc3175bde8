#include "curvoaxespainter_p.h"

#include "curvoaxis.h"

#include <QtCore/QLineF>
#include <QtCore/QtGlobal>
#include <QtGui/QFont>
#include <QtGui/QPaintDevice>
#include <QtGui/QPainter>

CurvoAxesPainter::CurvoAxesPainter(const std::array<CurvoAxis *, 4> &axes,
                                   const CurvoMapping &primary, const CurvoMapping &secondary)
    : m_axes(axes), m_primary(primary), m_secondary(secondary)
{
}

// The grid first, under everything, then the visible axes in a fixed order. Leaves the
// painter with a pen of the foreground colour, no brush and the smaller font.
void CurvoAxesPainter::paint(QPainter *p, bool showGrid, const Colors &colors) const
{
    if (showGrid) {
        p->setPen(colors.grid);
        paintGrid(p);
    }
    p->setPen(colors.foreground);
    p->setBrush(Qt::NoBrush);
    shrinkFont(p);
    for (CurvoWidget::Axis side : {CurvoWidget::BottomAxis, CurvoWidget::LeftAxis,
                                   CurvoWidget::TopAxis, CurvoWidget::RightAxis}) {
        if (m_axes[side]->isVisible())
            paintAxis(p, side);
    }
}

// Grid lines at the major ticks of the bottom and left axes, across the whole plot area;
// positions that are not finite (ticks of a range that overflows) are left out.
void CurvoAxesPainter::paintGrid(QPainter *p) const
{
    const int w = m_primary.area().width();
    const int h = m_primary.area().height();
    const QList<double> vx = m_axes[CurvoWidget::BottomAxis]->majorTickMarks();
    for (double v : vx) {
        const double x = m_primary.tickX(v);
        if (qIsFinite(x))
            p->drawLine(QLineF(x, 0.0, x, h));
    }
    const QList<double> vy = m_axes[CurvoWidget::LeftAxis]->majorTickMarks();
    for (double v : vy) {
        const double y = m_primary.tickY(v);
        if (qIsFinite(y))
            p->drawLine(QLineF(0.0, y, w, y));
    }
}

// One axis: its line, its major ticks with their labels, its minor ticks and its title.
// Ticks and labels whose position is not strictly inside the plot area are skipped.
void CurvoAxesPainter::paintAxis(QPainter *p, CurvoWidget::Axis side) const
{
    const CurvoAxis *axis = m_axes[side];
    const bool secondary = side == CurvoWidget::TopAxis || side == CurvoWidget::RightAxis;
    const CurvoMapping &mapping = secondary ? m_secondary : m_primary;
    const int w = mapping.area().width();
    const int h = mapping.area().height();
    const bool horizontal = side == CurvoWidget::BottomAxis || side == CurvoWidget::TopAxis;
    const int extent = horizontal ? w : h;
    // Where the axis line lies across its direction, and which way ticks point from it.
    const int base = side == CurvoWidget::BottomAxis ? h : side == CurvoWidget::RightAxis ? w : 0;
    const double inward =
            (side == CurvoWidget::BottomAxis || side == CurvoWidget::RightAxis) ? -1.0 : 1.0;

    auto position = [&](double v) { return horizontal ? mapping.tickX(v) : mapping.tickY(v); };
    auto tick = [&](double at, double length) {
        const double tip = base + inward * length;
        return horizontal ? QLineF(at, base, at, tip) : QLineF(base, at, tip, at);
    };

    if (horizontal)
        p->drawLine(0, base, w, base);
    else
        p->drawLine(base, 0, base, h);

    const bool labels = axis->areTickLabelsShown();
    // Marks on the ends lie on the frame's corners and are left out, unless the axis
    // asks for their labels.
    const bool ends = axis->areEndTickLabelsShown();
    auto inside = [&](double at) {
        return ends ? at >= 0.0 && at <= extent : at > 0.0 && at < extent;
    };
    const bool ownFont = labels && axis->hasTickLabelFont();
    const QFont shared = p->font();
    if (ownFont)
        p->setFont(axis->tickLabelFont());
    const QList<double> major = axis->majorTickMarks();
    for (double v : major) {
        const double at = position(v);
        if (!inside(at))
            continue;
        p->drawLine(tick(at, MajorTickLength));
        if (labels)
            paintTickLabel(p, side, int(at), axis->tickLabel(v));
    }
    if (ownFont)
        p->setFont(shared);
    const QList<double> minor = axis->minorTickMarks();
    for (double v : minor) {
        const double at = position(v);
        if (at > 0.0 && at < extent)
            p->drawLine(tick(at, MinorTickLength));
    }

    const QString title = axis->label();
    if (!title.isEmpty())
        paintTitle(p, side, title);
}

void CurvoAxesPainter::paintTickLabel(QPainter *p, CurvoWidget::Axis side, int at,
                                      const QString &text) const
{
    const int w = m_primary.area().width();
    const int h = m_primary.area().height();
    const int halfWidth = HorizontalLabelWidth / 2;
    const int halfHeight = VerticalLabelHeight / 2;
    switch (side) {
    case CurvoWidget::BottomAxis:
        p->drawText(QRect(at - halfWidth, h + HorizontalLabelGap, HorizontalLabelWidth,
                          HorizontalLabelHeight),
                    Qt::AlignCenter | Qt::TextDontClip, text);
        break;
    case CurvoWidget::TopAxis:
        p->drawText(QRect(at - halfWidth, -HorizontalLabelGap, HorizontalLabelWidth,
                          HorizontalLabelHeight),
                    Qt::AlignCenter | Qt::TextDontClip, text);
        break;
    case CurvoWidget::LeftAxis:
        p->drawText(QRect(-VerticalLabelGap - VerticalLabelWidth, at - halfHeight,
                          VerticalLabelWidth, VerticalLabelHeight),
                    Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, text);
        break;
    case CurvoWidget::RightAxis:
        p->drawText(QRect(w + VerticalLabelGap, at - halfHeight, VerticalLabelWidth,
                          VerticalLabelHeight),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
        break;
    }
}

// Titles fill the band that the title adds to the automatic padding, along the whole side.
void CurvoAxesPainter::paintTitle(QPainter *p, CurvoWidget::Axis side, const QString &title) const
{
    const int w = m_primary.area().width();
    const int h = m_primary.area().height();
    if (side == CurvoWidget::BottomAxis) {
        p->drawText(QRect(0, h + TickLabelPadding, w, TitleHeight), Qt::AlignCenter, title);
    } else if (side == CurvoWidget::TopAxis) {
        p->drawText(QRect(0, -TitlePadding, w, TitleHeight), Qt::AlignCenter, title);
    } else {
        // Vertical titles read from bottom to top along the whole plot height.
        p->save();
        p->translate(side == CurvoWidget::LeftAxis ? QPointF(-TitlePadding, h)
                                                   : QPointF(w + TickLabelPadding, h));
        p->rotate(-90.0);
        p->drawText(QRect(0, 0, h, TitleHeight), Qt::AlignCenter, title);
        p->restore();
    }
}

// The padding a side gets while none is set: room for what its axis draws outside.
int CurvoAxesPainter::automaticPadding(const CurvoAxis *axis)
{
    if (axis->isVisible() && axis->areTickLabelsShown())
        return axis->label().isEmpty() ? TickLabelPadding : TitlePadding;
    return BarePadding;
}

// Never below one point or pixel: QFont warns about sizes that are not positive.
void CurvoAxesPainter::shrinkFont(QPainter *p)
{
    QFont f = p->font();
    const int points = f.pointSize();
    if (points > 0) {
        f.setPointSize(qMax(1, points - FontShrinkPoints));
    } else if (f.pixelSize() > 0) {
        const int shrinkPixels = qRound(FontShrinkPoints * p->device()->logicalDpiY() / 72.0);
        f.setPixelSize(qMax(1, f.pixelSize() - shrinkPixels));
    }
    p->setFont(f);
}
