#ifndef CURVOWIDGET_P_H
#define CURVOWIDGET_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//
// The widget's record exists for the library's own files and for its tests.
//

#include "curvowidget.h"

#include "curvolabelplacer_p.h"
#include "curvomapping_p.h"
#include "curvomotionpaint_p.h"
#include "curvoplotmask_p.h"

#include <array>

class QPainter;
class CurvoAxis;
class CurvoObject;
class QPainter;

// What the plot's paint asks of a companion that draws into it (the legend). The companion
// sets the widget's pointer to itself and clears it when it goes; a widget that goes first
// says so through detached(), so that the companion never reaches a dead widget.
class CURVO_EXPORT CurvoPaintHook
{
public:
    // Pixels the companion adds to the automatic padding of a side, to draw itself there.
    virtual int reservedPadding(CurvoWidget::Axis side) const = 0;
    // After the mask is cleared and before the objects draw, on a painter at the plot area.
    virtual void beforeObjects(QPainter *p) = 0;
    // After the axes, on a painter with the plot area's transform again.
    virtual void afterAxes(QPainter *p) = 0;
    // The widget no longer calls the companion: it is going, or another took its place.
    virtual void detached() = 0;

protected:
    ~CurvoPaintHook() = default;
};

class CURVO_EXPORT CurvoWidget::Private
{
public:
    explicit Private(CurvoWidget *owner);
    ~Private();

    static QRectF normalisedRange(double x1, double x2, double y1, double y2);
    // The normalised range, with each log direction clipped to positive values.
    QRectF visibleRange(double x1, double x2, double y1, double y2) const;
    void applySecondaryLimits();
    // Index of an orientation in the per-direction settings; -1 for other values.
    static int directionIndex(Qt::Orientation o);
    CurvoMapping::Direction direction(int index) const;
    void calcDataRectLimits(double x1, double x2, double y1, double y2);
    void updateMapping();
    bool hasSecondaryRange() const;
    // Everything a paint draws after the background, into the current plot area; shared by
    // paintEvent() and save(), so that a saved picture is the widget's picture.
    void paintPlot(QPainter *p);

    // Padding of one side: the stored value, or the automatic one while it is negative.
    int effectivePadding(Axis side) const;

    CurvoWidget *const q; // for the paddings that place the plot area
    QColor m_background;
    QColor m_foreground;
    QColor m_gridColor;
    bool m_showGrid;
    bool m_showObjectToolTip;
    bool m_antialias;
    bool m_autoDelete;
    std::array<int, 4> m_paddings{{-1, -1, -1, -1}}; // as stored, indexed by Axis like m_axes
    std::array<CurvoAxis *, 4> m_axes;
    QList<CurvoObject *> m_objects;
    QRectF m_dataRect;
    QRectF m_secondDataRect;
    QRect m_pixRect;
    // The limits as last given, so that a change of scale can clip them anew.
    std::array<double, 4> m_limits{{0.0, 1.0, 0.0, 1.0}};
    std::array<double, 4> m_secondLimits{{0.0, 0.0, 0.0, 0.0}};
    std::array<Scale, 2> m_scales{{LinearScale, LinearScale}}; // horizontal, vertical
    std::array<bool, 2> m_inverted{{false, false}};
    // Built from the three above and the paddings by updateMapping() alone; the secondary
    // one is the primary while no valid secondary range is set.
    CurvoMapping m_mapping;
    CurvoMapping m_secondaryMapping;
    CurvoPlotMask m_mask;
    // The label texts measured at the last paints.
    CurvoLabelMeasures m_labelMeasures;
    CurvoPaintHook *m_paintHook; // an attached legend, or null: then paint is the plain one
    CurvoMotionPaint m_motion;   // reduced paints while a navigator moves the plot
};

// Reaches a widget's private record; used by its companions and by the tests.
class CurvoWidgetPrivateAccess
{
public:
    static CurvoWidget::Private *get(CurvoWidget *w) { return w->d; }
    static const CurvoWidget::Private *get(const CurvoWidget *w) { return w->d; }
};

#endif // CURVOWIDGET_P_H
