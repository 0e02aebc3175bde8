#include "curvowidget.h"
#include "curvowidget_p.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtSvg/QSvgGenerator>

#include <functional>

namespace {

// Each side of a saved picture is at most this many pixels: beyond it the raster engine's
// coordinates lose precision and a raster picture would take gigabytes.
constexpr int MaxSaveExtent = 32767;
// A raster picture holds at most this many pixels (512 MiB at four bytes a pixel).
constexpr qint64 MaxRasterPixels = qint64(1) << 27;
// No device resolves finer; beyond it a vector page would be smaller than a point.
constexpr int MaxSaveDpi = 10000;
constexpr double MetresPerInch = 0.0254;
// The resolution fonts are resolved at when the widget reports none.
constexpr int DefaultDpi = 96;
constexpr double PointsPerInch = 72.0;

enum class SaveFormat { Unknown, Png, Jpeg, Bmp, Pdf, Svg };

SaveFormat formatOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return SaveFormat::Png;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return SaveFormat::Jpeg;
    if (suffix == QLatin1String("bmp"))
        return SaveFormat::Bmp;
    if (suffix == QLatin1String("pdf"))
        return SaveFormat::Pdf;
    if (suffix == QLatin1String("svg"))
        return SaveFormat::Svg;
    return SaveFormat::Unknown;
}

const char *imageFormatName(SaveFormat format)
{
    switch (format) {
    case SaveFormat::Png:
        return "PNG";
    case SaveFormat::Jpeg:
        return "JPEG";
    case SaveFormat::Bmp:
        return "BMP";
    default:
        return nullptr;
    }
}

int dotsPerMetre(int dpi)
{
    return qRound(dpi / MetresPerInch);
}

// Paints the plot laid out for the picture's size in pixels.
using PlotPainter = std::function<void(QPainter *)>;

// The outcome of one writer: written, or failed with the reason for the message.
struct Written
{
    bool ok;
    const char *reason;
};

constexpr Written WrittenOk{true, nullptr};
constexpr Written TooSmall{false, "it would measure less than a point (PDF) or a pixel (SVG)"};
constexpr Written NotWritten{false, nullptr}; // the reason is the file's error string

// Fonts are resolved at layoutDpi on every device, so that text keeps its size relative to
// the paddings and the plot area; the file records fileDpi.
Written writeRaster(QIODevice *file, SaveFormat format, const QSize &pixels, int layoutDpi,
                    int fileDpi, const PlotPainter &paint)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return NotWritten;
    image.setDotsPerMeterX(dotsPerMetre(layoutDpi));
    image.setDotsPerMeterY(dotsPerMetre(layoutDpi));
    image.fill(format == SaveFormat::Png ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    paint(&painter);
    painter.end();
    image.setDotsPerMeterX(dotsPerMetre(fileDpi));
    image.setDotsPerMeterY(dotsPerMetre(fileDpi));
    return image.save(file, imageFormatName(format)) ? WrittenOk : NotWritten;
}

// One page of pixels / fileDpi inches, painted at layoutDpi and scaled onto it.
Written writePdf(QIODevice *file, const QSize &pixels, int layoutDpi, int fileDpi,
                 const PlotPainter &paint)
{
    const QPageSize page(QSizeF(pixels) * (PointsPerInch / fileDpi), QPageSize::Point);
    if (!page.isValid() || page.sizePoints().isEmpty())
        return TooSmall;
    QPdfWriter writer(file);
    writer.setResolution(layoutDpi);
    writer.setCreator(QStringLiteral("Curvo"));
    QPainter painter;
    if (!writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF()))
        || !painter.begin(&writer))
        return NotWritten;
    const double scale = double(layoutDpi) / fileDpi;
    painter.scale(scale, scale);
    paint(&painter);
    return painter.end() ? WrittenOk : NotWritten;
}

// A drawing of pixels / fileDpi inches, which the generator takes in whole pixels of
// layoutDpi; its user units are the picture's pixels.
Written writeSvg(QIODevice *file, const QSize &pixels, int layoutDpi, int fileDpi,
                 const PlotPainter &paint)
{
    const QSize measure = (QSizeF(pixels) * (double(layoutDpi) / fileDpi)).toSize();
    if (measure.isEmpty())
        return TooSmall;
    QSvgGenerator generator;
    generator.setOutputDevice(file);
    generator.setResolution(layoutDpi);
    generator.setSize(measure);
    generator.setViewBox(QRect(QPoint(0, 0), pixels));
    QPainter painter;
    if (!painter.begin(&generator))
        return NotWritten;
    paint(&painter);
    return painter.end() ? WrittenOk : NotWritten;
}

// Why save() cannot take its arguments, or null when it can.
const char *argumentError(const QString &fileName, SaveFormat format, const QSize &pixels, int dpi)
{
    if (fileName.isEmpty() || format == SaveFormat::Unknown)
        return "it has none of the suffixes png, jpg, jpeg, bmp, pdf or svg";
    if (pixels.width() < 1 || pixels.height() < 1 || pixels.width() > MaxSaveExtent
        || pixels.height() > MaxSaveExtent)
        return "its size must have 1 to 32767 pixels a side";
    if (imageFormatName(format) && qint64(pixels.width()) * pixels.height() > MaxRasterPixels)
        return "its size is more than a raster picture may hold (2^27 pixels)";
    if (dpi < 0 || dpi > MaxSaveDpi)
        return "its resolution must be 0 to 10000 dpi";
    return nullptr;
}

} // namespace

/*!
    Saves the plot into the file \a fileName and returns whether the file was written. The
    suffix, in any case, chooses the format: \c .png, \c .jpg or \c .jpeg, \c .bmp as raster
    pictures; \c .pdf (one page) and \c .svg as vector pictures, in which lines, markers and
    bars stay vector shapes and tick labels, titles and point labels stay text.

    The plot is laid out for \a size, in pixels, as the widget lays it out when it has that
    size: the paddings, the fonts and the pens keep their pixel sizes, and only the plot
    area grows or shrinks. An invalid \a size (the default) takes the widget's size, and
    then a raster picture holds exactly what grab() shows. Each side may have 1 to 32767
    pixels, and a raster picture at most 2^27 pixels in all.

    \a dpi is the resolution the picture claims, from 1 to 10000 dots per inch; 0 (the
    default) takes the widget's logical resolution (logicalDpiX()). A raster picture has
    \a size pixels whatever the resolution, which is written into the file as its dots per
    metre; a vector picture measures \a size / \a dpi inches (a PDF page of
    72 \a size / \a dpi points, an SVG drawing of that size, in whole pixels of the widget's
    resolution, with a view box of \a size user units), so that a higher resolution gives a
    smaller print of the same drawing. A PDF page must measure at least a point a side, an
    SVG drawing a pixel.

    A PNG keeps a background colour that is not opaque; JPEG and BMP have no alpha
    channel, so there the background is composed over white.

    The file is written through QSaveFile: on any failure (an unknown suffix, a size or
    resolution out of range, a folder that cannot be written, a full disk) the function
    returns false with a message through qWarning(), and a file that was there already
    stays as it was. The widget itself is not changed: it repaints and answers tool-tips as
    before. Reimplementations of drawAxes() take part in the saved picture as in a paint.

    \sa grab()
*/
bool CurvoWidget::save(const QString &fileName, const QSize &size, int dpi) const
{
    const SaveFormat format = formatOf(fileName);
    const QSize pixels = size.isValid() ? size : this->size();
    if (const char *error = argumentError(fileName, format, pixels, dpi)) {
        qWarning("CurvoWidget::save: cannot save '%s' (%d x %d pixels, %d dpi): %s",
                 qUtf8Printable(fileName), pixels.width(), pixels.height(), dpi, error);
        return false;
    }
    const int layoutDpi = logicalDpiY() > 0 ? logicalDpiY() : DefaultDpi;
    const int fileDpi = dpi > 0 ? dpi : (logicalDpiX() > 0 ? logicalDpiX() : layoutDpi);

    QSaveFile file(fileName);
    Written written = NotWritten;
    if (file.open(QIODevice::WriteOnly)) {
        // The paint sequence of paintEvent() on another device, with the plot area that a
        // widget of the picture's size would have. The plot area and the plot mask are the
        // widget's again afterwards, so that its tool-tips and its next paint are unaffected.
        const PlotPainter paint = [this, &pixels](QPainter *painter) {
            const QRect savedArea = d->m_pixRect;
            const CurvoPlotMask savedMask = d->m_mask;
            const QRect contents = contentsRect();
            const qint64 w = qint64(pixels.width()) - (width() - contents.width()) - leftPadding()
                    - rightPadding();
            const qint64 h = qint64(pixels.height()) - (height() - contents.height()) - topPadding()
                    - bottomPadding();
            const qint64 limit = MaxSaveExtent;
            d->m_pixRect =
                    QRect(0, 0, int(qBound(-limit, w, limit)), int(qBound(-limit, h, limit)));
            d->updateMapping();

            // What QPainter::begin() takes from a widget.
            painter->setFont(font());
            painter->setPen(palette().color(foregroundRole()));
            painter->setBackground(palette().brush(backgroundRole()));
            painter->setLayoutDirection(layoutDirection());
            painter->setRenderHint(QPainter::Antialiasing, antialiasing());

            painter->fillRect(QRect(QPoint(0, 0), pixels), backgroundColor());
            d->paintPlot(painter);

            d->m_pixRect = savedArea;
            d->updateMapping();
            d->m_mask = savedMask;
        };
        if (imageFormatName(format))
            written = writeRaster(&file, format, pixels, layoutDpi, fileDpi, paint);
        else if (format == SaveFormat::Pdf)
            written = writePdf(&file, pixels, layoutDpi, fileDpi, paint);
        else
            written = writeSvg(&file, pixels, layoutDpi, fileDpi, paint);
        if (written.ok && file.error() == QFileDevice::NoError && file.commit())
            return true;
        file.cancelWriting();
    }
    qWarning("CurvoWidget::save: cannot write '%s': %s", qUtf8Printable(fileName),
             written.reason ? written.reason : qUtf8Printable(file.errorString()));
    return false;
}
