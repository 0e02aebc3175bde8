#include "curvopointstore_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A bar width of +0.0 is what a point without one has; -0.0 is stored, since widths are
// kept unchanged.
bool isStoredBarWidth(double w)
{
    return w != 0.0 || std::signbit(w);
}

// Bit for bit, so that NaN positions compare equal to themselves.
bool sameBits(const QPointF &a, const QPointF &b)
{
    return std::memcmp(&a, &b, sizeof(QPointF)) == 0;
}

void deletePoint(CurvoPoint *p)
{
    delete p;
}

template <typename T>
void keep(T &)
{
}

// Moves the cursor at of column forward to slot s and returns the entry there, or null
// when the column has none. A cursor is asked for rising slots, so it never moves back.
template <typename T>
const typename CurvoSparseColumn<T>::Entry *
seek(const CurvoSparseColumn<T> &column, const typename CurvoSparseColumn<T>::Entry *&at, int s)
{
    const auto end = column.end();
    while (at != end && at->slot < s)
        ++at;
    return at != end && at->slot == s ? at : nullptr;
}

} // namespace

CurvoPointStore::CurvoPointStore(int maxPoints) : m_maxPoints(qMax(0, maxPoints))
{
}

CurvoPointStore::~CurvoPointStore()
{
    clear();
}

QPointF CurvoPointStore::position(int i) const
{
    if (i < 0 || i >= count())
        return QPointF();
    if (CurvoPoint *const *o = m_objects.find(slot(i)))
        return (*o)->position();
    return m_positions.at(slot(i));
}

QString CurvoPointStore::label(int i) const
{
    if (i < 0 || i >= count())
        return QString();
    if (CurvoPoint *const *o = m_objects.find(slot(i)))
        return (*o)->label();
    const QString *text = m_labels.find(slot(i));
    return text ? *text : QString();
}

double CurvoPointStore::barWidth(int i) const
{
    if (i < 0 || i >= count())
        return 0.0;
    if (CurvoPoint *const *o = m_objects.find(slot(i)))
        return (*o)->barWidth();
    const double *w = m_barWidths.find(slot(i));
    return w ? *w : 0.0;
}

void CurvoPointStore::reserve(int n)
{
    // A hint only: what cannot be held anyway is not asked of the allocator.
    if (n <= capacity() || n > m_maxPoints)
        return;
    relocate(n); // exactly: growing by doubling is for appends
}

int CurvoPointStore::makeRoom(int n)
{
    n = qBound(0, n, m_maxPoints - count());
    const int live = count();
    const int needed = live + n;
    if (m_positions.isDetached() && m_head + needed <= m_positions.capacity())
        return n;
    // Grows by doubling, so that appending costs a constant per point on average.
    const int doubled = int(qMin<qint64>(m_maxPoints, 2 * qint64(m_positions.capacity())));
    relocate(qMax(needed, doubled));
    return n;
}

void CurvoPointStore::relocate(int capacity)
{
    // Only the live points move: the slots of points dropped from the front go here.
    const int live = count();
    QVector<QPointF> fresh;
    fresh.reserve(capacity);
    fresh.resize(live);
    std::copy(positions(), positions() + live, fresh.data());
    m_work.positionsMoved += live;
    ++m_work.allocations;
    m_positions.swap(fresh);
    shiftSlots(m_head);
}

void CurvoPointStore::shiftSlots(int dead)
{
    m_labels.shift(dead);
    m_barWidths.shift(dead);
    m_objects.shift(dead);
    m_head = 0;
}

QPointF *CurvoPointStore::appendPositions(int *n)
{
    if (*n <= 0)
        return nullptr;
    *n = makeRoom(*n);
    if (*n == 0)
        return nullptr;
    const int first = m_positions.size();
    m_positions.resize(first + *n);
    return m_positions.data() + first;
}

int CurvoPointStore::append(const QPointF &p, const QString &label, double barWidth)
{
    if (makeRoom(1) < 1)
        return 0;
    const int s = m_positions.size();
    m_positions.append(p);
    noteAppended(s);
    if (!label.isEmpty())
        m_labels.insert(s, label);
    if (isStoredBarWidth(barWidth))
        m_barWidths.insert(s, barWidth);
    invalidateList();
    return 1;
}

int CurvoPointStore::append(CurvoPoint *p)
{
    if (!p)
        return 0;
    if (makeRoom(1) < 1) {
        delete p; // it was handed over: the store owns it, even when it cannot hold it
        return 0;
    }
    const int s = m_positions.size();
    m_positions.append(p->position());
    noteAppended(s);
    m_objects.insert(s, p);
    if (m_listValid)
        m_list.append(p);
    return 1;
}

int CurvoPointStore::append(const QPointF *p, int n, const QStringList &labels,
                            const double *barWidths, int barWidthCount)
{
    QPointF *out = p ? appendPositions(&n) : nullptr;
    if (!out)
        return 0;
    const int first = int(out - m_positions.data());
    std::copy(p, p + n, out);
    noteAppended(first);
    for (int i = 0, e = qMin(int(labels.size()), n); i < e; ++i) {
        if (!labels.at(i).isEmpty())
            m_labels.insert(first + i, labels.at(i));
    }
    for (int i = 0, e = barWidths ? qMin(barWidthCount, n) : 0; i < e; ++i) {
        if (isStoredBarWidth(barWidths[i]))
            m_barWidths.insert(first + i, barWidths[i]);
    }
    invalidateList();
    return n;
}

int CurvoPointStore::append(const double *x, const double *y, int n)
{
    QPointF *out = x && y ? appendPositions(&n) : nullptr;
    if (!out)
        return 0;
    for (int i = 0; i < n; ++i)
        out[i] = QPointF(x[i], y[i]);
    noteAppended(int(out - m_positions.data()));
    invalidateList();
    return n;
}

int CurvoPointStore::adopt(const QVector<QPointF> &positions)
{
    clear();
    if (positions.size() > m_maxPoints)
        return append(positions.constData(), m_maxPoints);
    m_positions = positions;
    m_order = Order::Unknown;
    invalidateList();
    return count();
}

CurvoPoint *CurvoPointStore::materialize(int s)
{
    if (CurvoPoint *const *o = m_objects.find(s))
        return *o;
    // The point object takes over the label and the width: it is their one place from now.
    QString text;
    m_labels.take(s, &text);
    double w = 0.0;
    m_barWidths.take(s, &w);
    CurvoPoint *p = new CurvoPoint(m_positions.at(s), text, w);
    ++m_work.objectsCreated;
    m_objects.insert(s, p);
    return p;
}

CurvoPoint *CurvoPointStore::pointAt(int i)
{
    if (i < 0 || i >= count())
        return nullptr;
    return materialize(slot(i));
}

QList<CurvoPoint *> CurvoPointStore::points()
{
    if (m_listValid)
        return m_list;
    // One pass in index order: every point gets its object, the existing ones are kept, and
    // the labels and widths move into the new objects.
    const int n = count();
    std::vector<CurvoSparseColumn<CurvoPoint *>::Entry> all;
    all.reserve(size_t(n));
    QList<CurvoPoint *> list;
    list.reserve(n);
    Cursor cursor(*this);
    auto existing = m_objects.begin();
    for (int i = 0; i < n; ++i) {
        const int s = slot(i);
        CurvoPoint *p;
        if (existing != m_objects.end() && existing->slot == s) {
            p = existing->value;
            ++existing;
        } else {
            p = new CurvoPoint(m_positions.at(s), cursor.label(i), cursor.barWidth(i));
            ++m_work.objectsCreated;
        }
        all.push_back({s, p});
        list.append(p);
    }
    m_objects.assign(std::move(all));
    m_labels.clear();
    m_barWidths.clear();
    m_list = list;
    m_listValid = true;
    return m_list;
}

CurvoPoint *CurvoPointStore::take(int i)
{
    if (i < 0 || i >= count())
        return nullptr;
    CurvoPoint *p = materialize(slot(i));
    removeAt(i);
    return p;
}

void CurvoPointStore::removeAt(int i)
{
    if (i < 0 || i >= count())
        return;
    if (i == 0) {
        // The point object, if any, is the caller's: keep it alive.
        m_labels.dropBelow(m_head + 1, keep<QString>);
        m_barWidths.dropBelow(m_head + 1, keep<double>);
        m_objects.dropBelow(m_head + 1, keep<CurvoPoint *>);
        dropFront(1);
    } else {
        const int s = slot(i);
        m_positions.remove(s);
        m_labels.closeGap(s, 1, keep<QString>);
        m_barWidths.closeGap(s, 1, keep<double>);
        m_objects.closeGap(s, 1, keep<CurvoPoint *>);
    }
    if (m_order == Order::Unsorted) // what is left may be sorted; sorted points stay so
        m_order = Order::Unknown;
    if (m_listValid)
        m_list.removeAt(i);
}

int CurvoPointStore::removeRange(int first, int n)
{
    if (first < 0 || first >= count() || n <= 0)
        return 0;
    n = qMin(n, count() - first);
    const int s = slot(first);
    if (first == 0) {
        m_labels.dropBelow(s + n, keep<QString>);
        m_barWidths.dropBelow(s + n, keep<double>);
        m_objects.dropBelow(s + n, deletePoint);
        dropFront(n);
    } else {
        m_positions.remove(s, n);
        m_labels.closeGap(s, n, keep<QString>);
        m_barWidths.closeGap(s, n, keep<double>);
        m_objects.closeGap(s, n, deletePoint);
    }
    if (m_order == Order::Unsorted)
        m_order = Order::Unknown;
    if (m_listValid)
        m_list.erase(m_list.begin() + first, m_list.begin() + first + n);
    return n;
}

void CurvoPointStore::dropFront(int n)
{
    m_head += n;
    // The dead slots are released once they reach half the live ones: each live position is
    // moved at most once for every two dropped before it, and the array stays within 1.5
    // times what it holds.
    if (2 * qint64(m_head) < count())
        return;
    if (!m_positions.isDetached()) {
        relocate(count());
        return;
    }
    // In place, and not with remove(), which in Qt 6 leaves the space at the front of the
    // allocation where appending cannot reach it.
    const int dead = m_head;
    const int live = count();
    QPointF *data = m_positions.data();
    std::copy(data + dead, data + dead + live, data);
    m_positions.resize(live);
    m_work.positionsMoved += live;
    shiftSlots(dead);
}

void CurvoPointStore::clear()
{
    for (const auto &e : m_objects)
        delete e.value;
    m_objects.clear();
    m_labels.clear();
    m_barWidths.clear();
    // An array of one's own keeps its capacity for what comes next; the caller's is let go.
    if (m_positions.isDetached())
        m_positions.resize(0);
    else
        m_positions = QVector<QPointF>();
    m_head = 0;
    m_order = Order::Sorted;
    m_list = QList<CurvoPoint *>();
    m_listValid = true;
}

void CurvoPointStore::invalidateList()
{
    if (!m_listValid)
        return;
    m_listValid = false;
    m_list = QList<CurvoPoint *>();
}

void CurvoPointStore::refreshPositions()
{
    for (const auto &e : m_objects) {
        const QPointF p = e.value->position();
        // Written only where it changed: the caller's shared array is copied only then.
        if (!sameBits(p, m_positions.at(e.slot))) {
            m_positions[e.slot] = p;
            m_order = Order::Unknown;
        }
    }
}

namespace {

// x never decreases from one point to the next, and none is NaN (which compares false).
bool sortedByX(const QPointF *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (!(p[i].x() == p[i].x()) || (i > 0 && !(p[i - 1].x() <= p[i].x())))
            return false;
    return true;
}

} // namespace

bool CurvoPointStore::isSortedByX() const
{
    if (m_order == Order::Unknown)
        m_order = sortedByX(positions(), count()) ? Order::Sorted : Order::Unsorted;
    return m_order == Order::Sorted;
}

void CurvoPointStore::noteAppended(int first)
{
    if (m_order != Order::Sorted)
        return;
    // From the last point before the new ones, if there is one.
    const int from = qMax(m_head, first - 1);
    if (!sortedByX(m_positions.constData() + from, m_positions.size() - from))
        m_order = Order::Unsorted;
}

CurvoPointStore::Cursor::Cursor(const CurvoPointStore &store)
    : m_store(store), m_label(store.m_labels.begin()), m_barWidth(store.m_barWidths.begin()),
      m_object(store.m_objects.begin())
{
}

const CurvoPoint *CurvoPointStore::Cursor::objectAt(int s)
{
    const auto *e = seek(m_store.m_objects, m_object, s);
    return e ? e->value : nullptr;
}

template <typename T>
T CurvoPointStore::Cursor::valueAt(int s, const CurvoSparseColumn<T> &column,
                                   const typename CurvoSparseColumn<T>::Entry *&at,
                                   T (CurvoPoint::*ofObject)() const, T absent)
{
    if (const CurvoPoint *o = objectAt(s))
        return (o->*ofObject)();
    const auto *e = seek(column, at, s);
    return e ? e->value : absent;
}

QString CurvoPointStore::Cursor::label(int i)
{
    return valueAt(m_store.slot(i), m_store.m_labels, m_label, &CurvoPoint::label, QString());
}

double CurvoPointStore::Cursor::barWidth(int i)
{
    return valueAt(m_store.slot(i), m_store.m_barWidths, m_barWidth, &CurvoPoint::barWidth, 0.0);
}
