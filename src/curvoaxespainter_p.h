#ifndef CURVOAXESPAINTER_P_H
#define CURVOAXESPAINTER_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"

#include "curvomapping_p.h"
#include "curvowidget.h"

#include <QtGui/QColor>

#include <array>

class QPainter;
class CurvoAxis;

// Paints the frame around the plot area: the grid, the four axis lines, major and minor
// ticks, tick labels and titles, onto a painter translated to the plot area's corner. The
// bottom and left axes follow the primary mapping, the top and right ones the secondary.
class CURVO_EXPORT CurvoAxesPainter
{
public:
    // The automatic padding of a side grows in bands: a bare axis line, then the tick
    // labels, then the title, which is drawn in the band between the last two.
    static constexpr int BarePadding = 20;
    static constexpr int TickLabelPadding = 40;
    static constexpr int TitlePadding = 60;
    static constexpr int TitleHeight = TitlePadding - TickLabelPadding;

    static constexpr double MajorTickLength = 10.0;
    static constexpr double MinorTickLength = 4.0;

    // Tick label boxes, centred on their tick: below and above the plot area they start
    // one major tick length away, beside it a small gap away.
    static constexpr int HorizontalLabelWidth = 20;
    static constexpr int HorizontalLabelHeight = 10;
    static constexpr int HorizontalLabelGap = int(MajorTickLength);
    static constexpr int VerticalLabelWidth = 20;
    static constexpr int VerticalLabelHeight = 8;
    static constexpr int VerticalLabelGap = 4;

    // Tick labels and titles are this much smaller than the painter's font.
    static constexpr int FontShrinkPoints = 2;

    struct Colors
    {
        QColor foreground;
        QColor grid;
    };

    CurvoAxesPainter(const std::array<CurvoAxis *, 4> &axes, const CurvoMapping &primary,
                     const CurvoMapping &secondary);

    void paint(QPainter *p, bool showGrid, const Colors &colors) const;
    void paintGrid(QPainter *p) const;
    void paintAxis(QPainter *p, CurvoWidget::Axis side) const;

    static int automaticPadding(const CurvoAxis *axis);
    static void shrinkFont(QPainter *p);

private:
    void paintTickLabel(QPainter *p, CurvoWidget::Axis side, int at, const QString &text) const;
    void paintTitle(QPainter *p, CurvoWidget::Axis side, const QString &title) const;

    const std::array<CurvoAxis *, 4> &m_axes;
    const CurvoMapping &m_primary;
    const CurvoMapping &m_secondary;
};

#endif // CURVOAXESPAINTER_P_H
