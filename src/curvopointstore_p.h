#ifndef CURVOPOINTSTORE_P_H
#define CURVOPOINTSTORE_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"
#include "curvopoint.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <algorithm>
#include <vector>

// Values that only some points of a store have (labels, bar widths, point objects), kept
// as a list sorted by slot, the point's index in the store's position array. Entries are
// dropped from the front by moving a head index, so a sliding window costs what it drops.
template <typename T>
class CurvoSparseColumn
{
public:
    struct Entry
    {
        int slot;
        T value;
    };

    int size() const { return int(m_entries.size()) - m_head; }
    bool isEmpty() const { return size() == 0; }
    const Entry *begin() const { return m_entries.data() + m_head; }
    const Entry *end() const { return m_entries.data() + m_entries.size(); }

    // The first entry whose slot is not below slot.
    const Entry *lowerBound(int slot) const
    {
        return std::lower_bound(begin(), end(), slot,
                                [](const Entry &e, int s) { return e.slot < s; });
    }
    const T *find(int slot) const
    {
        const Entry *e = lowerBound(slot);
        return e != end() && e->slot == slot ? &e->value : nullptr;
    }
    // Appends in slot order (the common case: a new point at the end) or inserts.
    void insert(int slot, T value)
    {
        if (isEmpty() || m_entries.back().slot < slot) {
            m_entries.push_back(Entry{slot, std::move(value)});
            return;
        }
        const auto at = m_entries.begin() + (lowerBound(slot) - m_entries.data());
        if (at != m_entries.end() && at->slot == slot)
            at->value = std::move(value);
        else
            m_entries.insert(at, Entry{slot, std::move(value)});
    }
    // Removes the entry of slot, if there is one, into *out.
    bool take(int slot, T *out)
    {
        const Entry *e = lowerBound(slot);
        if (e == end() || e->slot != slot)
            return false;
        const auto at = m_entries.begin() + (e - m_entries.data());
        *out = std::move(at->value);
        m_entries.erase(at);
        return true;
    }
    // The slots from slot to slot + n - 1 left the position array and the later ones moved
    // down by n: hands the entries of the gap to dispose and renumbers the rest.
    template <typename F>
    void closeGap(int slot, int n, F dispose)
    {
        const auto first = m_entries.begin() + (lowerBound(slot) - m_entries.data());
        auto last = first;
        while (last != m_entries.end() && last->slot - slot < n) {
            dispose(last->value);
            ++last;
        }
        for (auto it = m_entries.erase(first, last); it != m_entries.end(); ++it)
            it->slot -= n;
    }
    // Hands every entry below slot to dispose and forgets it.
    template <typename F>
    void dropBelow(int slot, F dispose)
    {
        const int last = int(lowerBound(slot) - m_entries.data());
        for (int i = m_head; i < last; ++i)
            dispose(m_entries[size_t(i)].value);
        m_head = last;
        // The dead entries are released once they outnumber the live ones, so each entry
        // is moved at most once for every entry dropped before it.
        if (m_head > 0 && m_head >= size()) {
            m_entries.erase(m_entries.begin(), m_entries.begin() + m_head);
            m_head = 0;
        }
    }
    // The position array lost its first delta slots.
    void shift(int delta)
    {
        for (auto it = m_entries.begin() + m_head; it != m_entries.end(); ++it)
            it->slot -= delta;
    }
    // Replaces every entry by entries, which are sorted by slot.
    void assign(std::vector<Entry> entries)
    {
        m_entries = std::move(entries);
        m_head = 0;
    }
    void clear()
    {
        m_entries.clear();
        m_head = 0;
    }

private:
    std::vector<Entry> m_entries;
    int m_head = 0;
};

// The points of one CurvoObject. Positions lie in one contiguous array (16 bytes a point,
// and the caller's own array when it hands one over); labels and bar widths are stored
// only for the points that have them. A CurvoPoint object exists only for a point that
// was added as one or asked for through the per-point API; from then on that object is
// the truth for the point's position, label and bar width, and the array is refreshed
// from it before each drawing pass (refreshPositions()).
class CURVO_EXPORT CurvoPointStore
{
public:
    // int indices, and QVector's limit in Qt 5 (2^31 bytes): more would overflow both.
    static constexpr int DefaultMaxPoints = 100000000;

    explicit CurvoPointStore(int maxPoints = DefaultMaxPoints);
    ~CurvoPointStore();

    int count() const { return m_positions.size() - m_head; }
    int maxPoints() const { return m_maxPoints; }
    QPointF position(int i) const;
    QString label(int i) const;
    double barWidth(int i) const;

    void reserve(int n);
    // Each append returns how many points it took: fewer than asked only at maxPoints().
    int append(const QPointF &p, const QString &label, double barWidth);
    int append(CurvoPoint *p);
    int append(const QPointF *p, int n, const QStringList &labels = QStringList(),
               const double *barWidths = nullptr, int barWidthCount = 0);
    int append(const double *x, const double *y, int n);
    // Replaces every point by positions, sharing the caller's array (no copy is made until
    // one side changes it).
    int adopt(const QVector<QPointF> &positions);

    CurvoPoint *pointAt(int i);
    QList<CurvoPoint *> points();
    CurvoPoint *take(int i);
    // Removes point i; a point object of it stays alive and is the caller's.
    void removeAt(int i);
    // Removes and deletes count points from first on; returns how many it removed.
    int removeRange(int first, int count);
    void clear();

    // For the drawing passes: refreshPositions() and then positions()[0 .. count()).
    void refreshPositions();
    const QPointF *positions() const { return m_positions.constData() + m_head; }
    // Whether the x values never decrease (none is NaN), which lets a paint skip by binary
    // search what lies beside the visible range. Found by one pass when first asked and kept
    // until the positions change; appending to sorted points checks only the new ones.
    bool isSortedByX() const;
    bool hasLabels() const { return !m_labels.isEmpty() || !m_objects.isEmpty(); }
    bool hasBarWidths() const { return !m_barWidths.isEmpty() || !m_objects.isEmpty(); }
    // Calls f(i, label) for every point with a non-empty label, in index order.
    template <typename F>
    void forEachLabel(F f) const;

    // Reads labels and bar widths for indices that never decrease, in constant time each.
    class Cursor
    {
    public:
        explicit Cursor(const CurvoPointStore &store);
        QString label(int i);
        double barWidth(int i);

    private:
        const CurvoPoint *objectAt(int slot);
        // The value of slot s: its point object's where it has one, else the column's entry,
        // else absent.
        template <typename T>
        T valueAt(int s, const CurvoSparseColumn<T> &column,
                  const typename CurvoSparseColumn<T>::Entry *&at,
                  T (CurvoPoint::*ofObject)() const, T absent);
        const CurvoPointStore &m_store;
        const CurvoSparseColumn<QString>::Entry *m_label;
        const CurvoSparseColumn<double>::Entry *m_barWidth;
        const CurvoSparseColumn<CurvoPoint *>::Entry *m_object;
    };

    // Work done so far, for the tests that bound it: positions copied when the array grew
    // or was compacted, arrays allocated for positions, and point objects created.
    struct Work
    {
        qint64 positionsMoved = 0;
        qint64 allocations = 0;
        qint64 objectsCreated = 0;
    };
    const Work &work() const { return m_work; }
    int capacity() const { return m_positions.capacity() - m_head; }

private:
    Q_DISABLE_COPY(CurvoPointStore)

    int slot(int i) const { return m_head + i; }
    // How many of n more points fit, after making room for them.
    int makeRoom(int n);
    // Appends as many of *n positions as fit, for the caller to write, and sets *n to how
    // many: where they start, or null when none does (or *n is not positive).
    QPointF *appendPositions(int *n);
    // Moves the live positions into a new array of capacity points.
    void relocate(int capacity);
    // The first dead slots left the array: renumbers the columns.
    void shiftSlots(int dead);
    CurvoPoint *materialize(int slot);
    void dropFront(int n);
    void invalidateList();
    // The positions from slot first on were appended: whether the store is still sorted.
    void noteAppended(int first);

    enum class Order : unsigned char { Unknown, Sorted, Unsorted };

    QVector<QPointF> m_positions;
    int m_head = 0; // slots before it belong to points dropped from the front
    int m_maxPoints;
    CurvoSparseColumn<QString> m_labels;
    CurvoSparseColumn<double> m_barWidths;
    CurvoSparseColumn<CurvoPoint *> m_objects;
    QList<CurvoPoint *> m_list; // what points() returns, while m_listValid
    bool m_listValid = true;
    mutable Order m_order = Order::Sorted; // of the x values; an empty store is sorted
    Work m_work;
};

template <typename F>
void CurvoPointStore::forEachLabel(F f) const
{
    // The two columns never share a slot: a point object carries its own label.
    auto l = m_labels.begin();
    auto o = m_objects.begin();
    while (l != m_labels.end() || o != m_objects.end()) {
        if (o == m_objects.end() || (l != m_labels.end() && l->slot < o->slot)) {
            f(l->slot - m_head, l->value);
            ++l;
        } else {
            const QString text = o->value->label();
            if (!text.isEmpty())
                f(o->slot - m_head, text);
            ++o;
        }
    }
}

#endif // CURVOPOINTSTORE_P_H
