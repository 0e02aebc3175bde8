#ifndef GALLERY_RENDER_H
#define GALLERY_RENDER_H

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

class TestPlot;

// Renders the gallery's plots without a screen, for its pictures and its tests.
namespace GalleryRender {

// The number of sample plots in the selector.
constexpr int PlotCount = 6;

// A short file name stem for sample plot index: "points", "lines", ...
QString plotName(int index);

// Selects sample plot index and renders the plot widget alone, fixed at plotSize,
// into an image of Format_ARGB32.
QImage renderPlot(TestPlot *window, int index, const QSize &plotSize);

// Selects sample plot index, resizes the whole window to windowSize and renders it into
// an image of Format_ARGB32; plotRect and selectorRect receive the places of the plot
// widget and of the combo box in that image.
QImage renderWindow(TestPlot *window, int index, const QSize &windowSize, QRect *plotRect = nullptr,
                    QRect *selectorRect = nullptr);

} // namespace GalleryRender

#endif // GALLERY_RENDER_H
