#ifndef CURVOLABELPLACER_P_H
#define CURVOLABELPLACER_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"

#include <QtCore/QHash>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QtNumeric>
#include <QtGui/QFont>

#include <memory>

class QPainter;
class QPaintDevice;
class QTextLayout;
class CurvoPlotMask;

// The start boxes of the labels of the last paints, so that a repaint of an unchanged plot
// lays out no label text twice: a box is reused only for the same text at the same position,
// measured with the same font on a device of the same resolution, which is exactly what
// measuring again would give. Every label keeps one entry (its last position); the store is
// emptied when the font or the resolution change, and when it grows past a bound.
//
// It keeps each label's text laid out as well, for drawText(): laying out and shaping the
// text is most of what QPainter::drawText(QRectF, flags, text) costs, and the same text in
// the same font at the same resolution and direction always gives the same line.
class CURVO_EXPORT CurvoLabelMeasures
{
public:
    QRectF startBox(const QFont &font, QPaintDevice *device, const QPointF &pos,
                    const QString &label);
    // Draws label in box, a box startBox() measured for it (or one of the same size), with
    // the painter's pen and font: the same pixels as painter->drawText(box, TextSingleLine
    // | AlignCenter, label). Through the kept line where that is proven the same (a raster
    // engine, a plain text, the font and resolution it was measured with), otherwise
    // through that call.
    void drawText(QPainter *painter, const QRectF &box, const QString &label);
    // How many labels have a kept line now.
    int layoutCount() const { return m_layouts; }

private:
    struct Entry
    {
        QPointF pos{qQNaN(), qQNaN()}; // equal to no position until measured
        QRectF box;
        // The line, made at the label's first drawing; shared so that the store can copy
        // its entries. Null where the text takes drawText() (direct is set then).
        std::shared_ptr<QTextLayout> layout;
        QSizeF size; // the box it fills
        qreal advance = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool direct = false; // laid out once and found unfit: always through drawText()
    };
    bool sameMetrics(const QFont &font, QPaintDevice *device) const;
    void layOut(Entry &entry, QPainter *painter, const QSizeF &size, const QString &label);

    static constexpr int MaxEntries = 1 << 16;
    // Laid-out lines are kept for this many labels (about a kilobyte each); the others
    // are drawn through drawText().
    static constexpr int MaxLayouts = 1 << 13;
    QHash<QString, Entry> m_boxes;
    int m_layouts = 0;
    QFont m_font;
    int m_dpiX = 0;
    int m_dpiY = 0;
    qreal m_ratio = 0;
};

// Puts point labels where they cover least of the plot mask: a greedy walk in half-label
// steps from the box centred on the point, restarted from there while untried first moves
// remain, and a callout (a rounded box and a line to the point) for a label that ends up
// far from its point (the distance and the stop rule are named in the .cpp file). Each
// placed label raises the mask, so that the next keeps away.
class CURVO_EXPORT CurvoLabelPlacer
{
public:
    CurvoLabelPlacer(CurvoPlotMask &mask, const QRect &area,
                     CurvoLabelMeasures *measures = nullptr);

    QRectF place(QPainter *painter, const QPointF &pos, const QString &label);
    // The text through measures where given (see CurvoLabelMeasures::drawText()).
    static void draw(QPainter *painter, const QRectF &box, const QPointF &pos, const QString &label,
                     CurvoLabelMeasures *measures = nullptr);
    QRectF search(const QRectF &start) const;
    static void drawCallout(QPainter *painter, const QRectF &box, const QPointF &pos);

private:
    CurvoPlotMask &m_mask;
    QRect m_area;
    CurvoLabelMeasures *m_measures;
};

#endif // CURVOLABELPLACER_P_H
