/*
 * Drives a gallery window through its combo box and slot and paints the outcome into images. Both
 * render functions first call select(), then set a size, activate the layout and render onto a
 * transparent image. The window keeps its selection and sizes afterwards, so a plot size fixed by
 * renderPlot() still holds in a later renderWindow().
 */
#include "gallery_render.h"

#include "gallery_window.h"

#include "curvowidget.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLayout>

namespace {

// Chooses an entry as a user would: the combo box shows it and the plot is rebuilt.
CurvoWidget *select(TestPlot *window, int index)
{
    QComboBox *selector = window->findChild<QComboBox *>();
    CurvoWidget *plot = window->findChild<CurvoWidget *>();
    Q_ASSERT(selector && plot);
    selector->setCurrentIndex(index);
    // setCurrentIndex() signals only a change, so this direct call covers an index that is already
    // current.
    window->slotSelectPlot(index);
    return plot;
}

} // namespace

QString GalleryRender::plotName(int index)
{
    static const char *const names[PlotCount] = {
            "points", "lines", "bars", "labels", "points-lines-bars", "points-lines-bars-labels",
    };
    if (index < 0 || index >= PlotCount)
        return QString();
    return QString::fromLatin1(names[index]);
}

QImage GalleryRender::renderPlot(TestPlot *window, int index, const QSize &plotSize)
{
    CurvoWidget *plot = select(window, index);
    plot->setFixedSize(plotSize);
    // Applies the new size at once, without waiting for the event loop.
    window->layout()->activate();
    QImage image(plotSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    plot->render(&image);
    return image;
}

QImage GalleryRender::renderWindow(TestPlot *window, int index, const QSize &windowSize,
                                   QRect *plotRect, QRect *selectorRect)
{
    CurvoWidget *plot = select(window, index);
    window->resize(windowSize);
    window->layout()->activate();
    QImage image(windowSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    window->render(&image);
    // Read after the layout has run, so the places match the rendered image.
    if (plotRect)
        *plotRect = QRect(plot->mapTo(window, QPoint(0, 0)), plot->size());
    if (selectorRect) {
        const QComboBox *selector = window->findChild<QComboBox *>();
        *selectorRect = QRect(selector->mapTo(window, QPoint(0, 0)), selector->size());
    }
    return image;
}
