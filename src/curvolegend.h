#ifndef CURVOLEGEND_H
#define CURVOLEGEND_H

#include "curvo_export.h"

#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPen>

class CurvoWidget;

/// A legend drawn in a CurvoWidget's own paint: one entry per named plot object.
class CURVO_EXPORT CurvoLegend : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Position position READ position WRITE setPosition)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible)
    Q_PROPERTY(QFont font READ font WRITE setFont)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QPen framePen READ framePen WRITE setFramePen)
    Q_PROPERTY(QBrush background READ background WRITE setBackground)
    Q_PROPERTY(int spacing READ spacing WRITE setSpacing)
    Q_PROPERTY(int margin READ margin WRITE setMargin)

public:
    // A fixed underlying type keeps values outside the enumerators well defined.
    enum Position : int {
        Automatic = 0,     ///< the inside position that covers least of the plot
        TopRight = 1,      ///< inside, in the top right corner
        TopLeft = 2,       ///< inside, in the top left corner
        BottomRight = 3,   ///< inside, in the bottom right corner
        BottomLeft = 4,    ///< inside, in the bottom left corner
        Top = 5,           ///< inside, centred on the top edge
        Bottom = 6,        ///< inside, centred on the bottom edge
        Right = 7,         ///< inside, centred on the right edge
        Left = 8,          ///< inside, centred on the left edge
        OutsideRight = 9,  ///< right of the plot area and its right axis, entries in a column
        OutsideBottom = 10 ///< below the plot area and its bottom axis, entries in a row
    };
    Q_ENUM(Position)

    explicit CurvoLegend(CurvoWidget *plot);
    ~CurvoLegend() override;

    CurvoWidget *plot() const;

    Position position() const;
    void setPosition(Position position);
    bool isVisible() const;
    void setVisible(bool visible);

    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    QPen framePen() const;
    void setFramePen(const QPen &pen);
    QBrush background() const;
    void setBackground(const QBrush &brush);
    int spacing() const;
    void setSpacing(int spacing);
    int margin() const;
    void setMargin(int margin);

    QSize sizeHint() const;
    QRect geometry() const;
    Position placement() const;

Q_SIGNALS:
    void placementChanged(CurvoLegend::Position placement);

private:
    Q_DISABLE_COPY(CurvoLegend)
    class Private;
    Private *const d;
};

#endif // CURVOLEGEND_H
