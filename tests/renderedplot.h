#ifndef RENDEREDPLOT_H
#define RENDEREDPLOT_H

// A plot widget whose resize has been delivered: a hidden widget gets its resize event
// only at its first paint, and until then has no plot area and no mask.

#include "curvowidget.h"
#include "curvowidget_p.h"
#include "paintrecorder.h"

#include <QtCore/QSize>
#include <QtGui/QImage>

namespace TestSupport {

struct RenderedPlot
{
    explicit RenderedPlot(const QSize &size) : rec(size)
    {
        w.resize(size);
        w.render(&rec);
        rec.clear();
    }

    QImage &mask() { return CurvoWidgetPrivateAccess::get(&w)->m_mask.image(); }
    float cost(const QRectF &r) const { return CurvoWidgetPrivateAccess::get(&w)->m_mask.cost(r); }

    CurvoWidget w{nullptr};
    PaintRecorder rec;
};

// A widget with default paddings (60 pixels across and down) around a plot area of the
// given size, its resize delivered.
struct AreaPlot : RenderedPlot
{
    explicit AreaPlot(const QSize &area = QSize(100, 50)) : RenderedPlot(area + QSize(60, 60)) {}
};

} // namespace TestSupport

#endif // RENDEREDPLOT_H
