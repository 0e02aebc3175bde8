#include "curvotooltipsearch_p.h"

#include "curvomapping_p.h"
#include "curvonumeric_p.h"
#include "curvoobject.h"
#include "curvopoint.h"

#include <QtCore/QtGlobal>

#include <limits>

using namespace CurvoNumeric;

CurvoToolTipSearch::CurvoToolTipSearch(const QList<CurvoObject *> &objects, const CurvoMapping &mapping)
    : m_objects(objects), m_mapping(mapping)
{
}

// In the order of the objects and of their points.
QList<CurvoPoint *> CurvoToolTipSearch::pointsNear(const QPoint &pixel) const
{
    QList<CurvoPoint *> pts;
    const CurvoMapping::Window reachable = m_mapping.window(pixel, WindowReach);
    // Every position that qRound() takes into int range is compared; the others (not a
    // number, infinite, beyond int) are out of every pointer's reach.
    const double lo = std::numeric_limits<int>::min();
    const double hi = std::numeric_limits<int>::max() - 0.5;
    for (const CurvoObject *o : m_objects) {
        const QList<CurvoPoint *> points = o->points();
        for (CurvoPoint *pt : points) {
            const QPointF data = pt->position();
            if (reachable.valid && !(data.x() >= reachable.x1 && data.x() <= reachable.x2
                                  && data.y() >= reachable.y1 && data.y() <= reachable.y2))
                continue;
            const QPointF m = m_mapping.map(data);
            if (!(m.x() > lo && m.x() < hi && m.y() > lo && m.y() < hi))
                continue;
            const QPoint q = toPixel(m);
            const qint64 dist = qAbs(qint64(pixel.x()) - q.x()) + qAbs(qint64(pixel.y()) - q.y());
            if (dist <= Reach)
                pts.append(pt);
        }
    }
    return pts;
}
