#ifndef CURVOWIDGET_P_H
#define CURVOWIDGET_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the Curvo API. It exists for the library's own files and for
// its tests, and may change from version to version without notice.
//

#include "curvowidget.h"

#include <QtGui/QImage>

#include <array>

class CurvoAxis;
class CurvoObject;

class CURVO_EXPORT CurvoWidget::Private
{
public:
    explicit Private(CurvoWidget *owner);
    ~Private();

    void calcDataRectLimits(double x1, double x2, double y1, double y2);
    float rectCost(const QRectF &r) const;

    // Padding of one side: the stored value, or the automatic one while it is negative.
    int effectivePadding(int stored, Axis side) const;
    // The data rectangle that maps into reach pixels around the plot-area position p, when
    // the mapping is regular enough for that to be exact; valid is false otherwise.
    struct PixelWindow
    {
        bool valid = false;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };
    PixelWindow dataWindow(const QPoint &p, double reach) const;
    // Adds value to every mask pixel of r, which must lie inside the mask.
    void raiseMask(const QRect &r, int value);

    CurvoWidget *const q;
    QColor cBackground;
    QColor cForeground;
    QColor cGrid;
    bool showGrid;
    bool showObjectToolTip;
    bool useAntialias;
    bool autoDelete;
    int leftPadding;
    int rightPadding;
    int topPadding;
    int bottomPadding;
    std::array<CurvoAxis *, 4> axes;
    QList<CurvoObject *> objectList;
    QRectF dataRect;
    QRectF secondDataRect;
    QRect pixRect;
    QImage plotMask;
};

// Reaches a widget's private record; used by the tests.
class CurvoWidgetPrivateAccess
{
public:
    static CurvoWidget::Private *get(CurvoWidget *w) { return w->d; }
    static const CurvoWidget::Private *get(const CurvoWidget *w) { return w->d; }
};

#endif // CURVOWIDGET_P_H
