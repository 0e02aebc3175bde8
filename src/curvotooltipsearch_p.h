#ifndef CURVOTOOLTIPSEARCH_P_H
#define CURVOTOOLTIPSEARCH_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"

#include <QtCore/QList>
#include <QtCore/QPoint>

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

    QList<CurvoPoint *> pointsNear(const QPoint &pixel) const;

private:
    const QList<CurvoObject *> &m_objects;
    const CurvoMapping &m_mapping;
};

#endif // CURVOTOOLTIPSEARCH_P_H
