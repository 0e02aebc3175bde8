#ifndef CURVOTOOLTIPSEARCH_P_H
#define CURVOTOOLTIPSEARCH_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QVector>

class CurvoMapping;
class CurvoObject;
class CurvoPoint;

// Finds the points under the pointer: those whose mapped position, rounded to whole
// pixels, lies within a Manhattan distance of Reach of a plot-area pixel.
class CURVO_EXPORT CurvoToolTipSearch
{
public:
    static constexpr int Reach = 4;
    // Points outside the data window of this many pixels around the pointer cannot be
    // within reach and are passed without being mapped; the margin covers the rounding.
    static constexpr double WindowReach = 2.0 * Reach;

    CurvoToolTipSearch(const QList<CurvoObject *> &objects, const CurvoMapping &mapping);

    // Point objects for the points found, and for no others.
    QList<CurvoPoint *> pointsNear(const QPoint &pixel) const;
    // The label of the first point found, without making a point object; false when none is.
    bool firstLabelNear(const QPoint &pixel, QString *label) const;

private:
    struct Hit
    {
        CurvoObject *object;
        int index;
    };
    // The points within reach, in the order of the objects and of their points, up to most.
    QVector<Hit> hits(const QPoint &pixel, int most) const;

    const QList<CurvoObject *> &m_objects;
    const CurvoMapping &m_mapping;
};

#endif // CURVOTOOLTIPSEARCH_P_H
