#include "curvotooltipsearch_p.h"

#include "curvomapping_p.h"
#include "curvonumeric_p.h"
#include "curvoobject.h"
#include "curvoobject_p.h"
#include "curvopoint.h"
#include "curvopointstore_p.h"

#include <QtCore/QtGlobal>

#include <limits>

using namespace CurvoNumeric;

CurvoToolTipSearch::CurvoToolTipSearch(const QList<CurvoObject *> &objects,
                                       const CurvoMapping &mapping)
    : m_objects(objects), m_mapping(mapping)
{
}

// Reads the positions from each object's store: a search over a million points makes no
// point object, and only the points it returns get one.
QVector<CurvoToolTipSearch::Hit> CurvoToolTipSearch::hits(const QPoint &pixel, int most) const
{
    QVector<Hit> found;
    const CurvoMapping::Window reachable = m_mapping.window(pixel, WindowReach);
    // Every position that qRound() takes into int range is compared; the others (not a
    // number, infinite, beyond int) are out of every pointer's reach.
    const double lo = std::numeric_limits<int>::min();
    const double hi = std::numeric_limits<int>::max() - 0.5;
    for (CurvoObject *o : m_objects) {
        CurvoPointStore &store = CurvoObjectPrivateAccess::store(o);
        store.refreshPositions();
        const QPointF *positions = store.positions();
        const int n = store.count();
        for (int i = 0; i < n; ++i) {
            const QPointF data = positions[i];
            if (reachable.valid
                && !(data.x() >= reachable.x1 && data.x() <= reachable.x2
                     && data.y() >= reachable.y1 && data.y() <= reachable.y2))
                continue;
            const QPointF m = m_mapping.map(data);
            if (!(m.x() > lo && m.x() < hi && m.y() > lo && m.y() < hi))
                continue;
            const QPoint q = toPixel(m);
            const qint64 dist = qAbs(qint64(pixel.x()) - q.x()) + qAbs(qint64(pixel.y()) - q.y());
            if (dist <= Reach) {
                found.append({o, i});
                if (found.size() >= most)
                    return found;
            }
        }
    }
    return found;
}

QList<CurvoPoint *> CurvoToolTipSearch::pointsNear(const QPoint &pixel) const
{
    QList<CurvoPoint *> pts;
    for (const Hit &h : hits(pixel, std::numeric_limits<int>::max()))
        pts.append(CurvoObjectPrivateAccess::store(h.object).pointAt(h.index));
    return pts;
}

bool CurvoToolTipSearch::firstLabelNear(const QPoint &pixel, QString *label) const
{
    const QVector<Hit> first = hits(pixel, 1);
    if (first.isEmpty())
        return false;
    *label = CurvoObjectPrivateAccess::store(first.front().object).label(first.front().index);
    return true;
}
