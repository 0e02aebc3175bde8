// Plot objects, their points and the widget's object list, with the ownership each call
// hands over: an object is the harness's until the widget's list takes it, and again when
// it leaves the list while auto-deletion is off.

#include "fuzz_checks.h"
#include "fuzz_session.h"

#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvopoint.h"
#include "curvowidget.h"

#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtCore/QtGlobal>

#include <cmath>

namespace CurvoFuzz {

// Applies operations chosen by the input to plot objects, their points and the widget's list, and
// compares each outcome with one worked out from a snapshot taken before. Objects outside the list
// sit in own and detached points in loosePoints; a pointer must leave these when ownership passes
// on, or it would have two owners. objectCall() picks a target and passes it to the setter, point
// and bulk routines, while listCall() moves objects between own and the widget through takeOwn()
// and leftList(). pointCount and labelBudget limit how much a run can build.
CurvoObject *Session::pickObject()
{
    const QList<CurvoObject *> listed = w->plotObjects();
    const size_t total = own.size() + size_t(listed.size());
    if (total == 0)
        return nullptr;
    // One index spans both groups, own first: with 3 own and 2 listed objects, index 4 is
    // listed.at(1). The modulo needs the test for an empty total above.
    const size_t i = in.byte() % total;
    return i < own.size() ? own[i] : listed.at(int(i - own.size()));
}

// Takes one of the harness's objects out of its hands (for the widget's list), or null.
CurvoObject *Session::takeOwn()
{
    if (own.empty())
        return nullptr;
    const size_t i = in.byte() % own.size();
    // From here on nothing in the harness remembers the object, so the caller has to give it to
    // the widget or put it back into own.
    CurvoObject *o = own[i];
    own.erase(own.begin() + long(i));
    return o;
}

// Objects that left the list are the harness's again when the widget did not delete them.
void Session::leftList(const QList<CurvoObject *> &gone)
{
    // autoDelete mirrors the widget's setting. When it is on, the pointers in gone are dangling
    // and must not be kept.
    if (!autoDelete)
        for (CurvoObject *o : gone)
            own.push_back(o);
}

void Session::objectCall()
{
    switch (in.byte() % 8) {
    case 0: {
        // The arguments are read before the limit is tested, so the call takes the same bytes
        // whether or not an object is made.
        const QColor c = in.colour();
        const auto t = CurvoObject::PlotType(in.flag() ? in.integer() : in.byte() % 8);
        const double size = in.real();
        const auto ps = CurvoObject::PointStyle(in.flag() ? in.integer() : in.byte() % 11);
        // Only creation is limited. Listed objects do not count, and leftList() can push own past
        // 24.
        if (own.size() < 24)
            own.push_back(new CurvoObject(c, t, size, ps));
        break;
    }
    case 1:
        if (CurvoObject *o = pickObject())
            objectSetter(o);
        break;
    case 2:
        if (CurvoObject *o = pickObject())
            addPoints(o);
        break;
    case 3:
        if (CurvoObject *o = pickObject()) {
            const QList<CurvoPoint *> before = o->points();
            // The short form gives -1 to 6, so both invalid ends turn up often, even with few
            // points.
            const int i = in.flag() ? in.integer() : int(in.byte() % 8) - 1;
            o->removePoint(i);
            if (i >= 0 && i < before.size()) {
                QList<CurvoPoint *> expected = before;
                expected.removeAt(i);
                CHECK(o->points() == expected);
                // A point removed this way is not deleted by the object; it belongs to the
                // harness, which may add it to an object again later.
                loosePoints.push_back(before.at(i));
            } else {
                CHECK(o->points() == before);
            }
        }
        break;
    case 4:
        if (CurvoObject *o = pickObject()) {
            o->clearPoints();
            CHECK(o->points().isEmpty());
        }
        break;
    case 5:
        if (!own.empty()) {
            const size_t i = in.byte() % own.size();
            delete own[i];
            own.erase(own.begin() + long(i));
        }
        break;
    case 6:
        if (CurvoObject *o = pickObject())
            pointSetter(o);
        break;
    default:
        if (CurvoObject *o = pickObject())
            bulkCall(o);
        break;
    }
}

void Session::objectSetter(CurvoObject *o)
{
    // Every setter stores its argument unchanged and touches nothing else.
    const QPen pens[4] = {o->pen(), o->linePen(), o->barPen(), o->labelPen()};
    const QBrush brushes[2] = {o->brush(), o->barBrush()};
    const double size = o->size();
    const CurvoObject::PointStyle style = o->pointStyle();
    const int types = int(o->plotTypes());
    const QString name = o->name();
    // The checks at the end use which to exempt the property just set. A new setter therefore
    // needs a snapshot above, a case here and a line there.
    const uint8_t which = in.byte() % 13;
    switch (which) {
    case 0: {
        const double v = in.real();
        o->setSize(v);
        CHECK(same(o->size(), v));
        break;
    }
    case 1:
    case 2: {
        // Selector 1 tries any integer as a style, named or not; selector 2 stays within 0 to 10.
        const auto v = CurvoObject::PointStyle(which == 1 ? in.integer() : in.byte() % 11);
        o->setPointStyle(v);
        CHECK(o->pointStyle() == v);
        break;
    }
    case 3:
    case 4:
    case 5: {
        const CurvoObject::PlotType flag = which == 3 ? CurvoObject::Points
                : which == 4                          ? CurvoObject::Lines
                                                      : CurvoObject::Bars;
        const bool on = in.flag();
        if (which == 3)
            o->setShowPoints(on);
        else if (which == 4)
            o->setShowLines(on);
        else
            o->setShowBars(on);
        // Only the one flag may change: with types 3 and a flag of 2, switching it off must leave
        // 1.
        CHECK(int(o->plotTypes()) == (on ? types | flag : types & ~int(flag)));
        break;
    }
    case 6: {
        const QPen v = in.pen();
        o->setPen(v);
        CHECK(o->pen() == v);
        break;
    }
    case 7: {
        const QPen v = in.pen();
        o->setLinePen(v);
        CHECK(o->linePen() == v);
        break;
    }
    case 8: {
        const QPen v = in.pen();
        o->setBarPen(v);
        CHECK(o->barPen() == v);
        break;
    }
    case 9: {
        const QPen v = in.pen();
        o->setLabelPen(v);
        CHECK(o->labelPen() == v);
        break;
    }
    case 10: {
        const QBrush v = in.brush();
        o->setBrush(v);
        CHECK(o->brush() == v);
        break;
    }
    case 12: {
        const QString v = in.text(labelBudget);
        o->setName(v);
        CHECK(o->name() == v);
        break;
    }
    // Reached only with which at 11, the one value that has no label of its own.
    default: {
        const QBrush v = in.brush();
        o->setBarBrush(v);
        CHECK(o->barBrush() == v);
        break;
    }
    }
    // Each line skips the property that was meant to change and holds the others to their
    // snapshots, so a setter that also alters a neighbour is caught.
    CHECK(which == 12 || o->name() == name);
    CHECK(which == 6 || o->pen() == pens[0]);
    CHECK(which == 7 || o->linePen() == pens[1]);
    CHECK(which == 8 || o->barPen() == pens[2]);
    CHECK(which == 9 || o->labelPen() == pens[3]);
    CHECK(which == 10 || o->brush() == brushes[0]);
    CHECK(which == 11 || o->barBrush() == brushes[1]);
    CHECK(which == 0 || same(o->size(), size));
    CHECK(which == 1 || which == 2 || o->pointStyle() == style);
    CHECK((which >= 3 && which <= 5) || int(o->plotTypes()) == types);
}

// A new point from one of the three constructors.
CurvoPoint *Session::newPoint()
{
    // All four values are read before the branch, so the choice of constructor does not shift the
    // input that follows.
    const uint8_t how = in.byte() % 3;
    const double x = in.real();
    const double y = in.real();
    const QString label = in.text(labelBudget);
    const double bw = in.real();
    CurvoPoint *p;
    if (how == 0) {
        p = new CurvoPoint(x, y, label, bw);
    } else if (how == 1) {
        p = new CurvoPoint(QPointF(x, y), label, bw);
    } else {
        // The default constructor is checked for its initial values first, then the setters must
        // lead to the same state as the other constructors.
        p = new CurvoPoint();
        CHECK(p->position() == QPointF(0, 0) && p->label().isEmpty() && p->barWidth() == 0.0);
        p->setPosition(QPointF(x, y));
        p->setLabel(label);
        p->setBarWidth(bw);
    }
    CHECK(same(p->x(), x) && same(p->y(), y) && same(p->barWidth(), bw) && p->label() == label);
    return p;
}

// Changes a point that an object already holds, as an application does before update().
void Session::pointSetter(CurvoObject *o)
{
    const QList<CurvoPoint *> pts = o->points();
    if (pts.isEmpty())
        return;
    CurvoPoint *p = pts.at(in.byte() % pts.size());
    switch (in.byte() % 5) {
    case 0: {
        const double v = in.real();
        p->setX(v);
        // The coordinate can be read in two ways, and both must show the new value.
        CHECK(same(p->x(), v) && same(p->position().x(), v));
        break;
    }
    case 1: {
        const double v = in.real();
        p->setY(v);
        CHECK(same(p->y(), v) && same(p->position().y(), v));
        break;
    }
    case 2: {
        const QPointF v = in.point();
        p->setPosition(v);
        CHECK(same(p->x(), v.x()) && same(p->y(), v.y()));
        break;
    }
    case 3: {
        const QString v = in.text(labelBudget);
        p->setLabel(v);
        CHECK(p->label() == v);
        break;
    }
    default: {
        const double v = in.real();
        p->setBarWidth(v);
        CHECK(same(p->barWidth(), v));
        break;
    }
    }
}

void Session::addPoints(CurvoObject *o)
{
    const int n = in.byte() % 6 + 1;
    // The limit is tested before each addition, so the branches below can count on room for at
    // least one more point.
    for (int i = 0; i < n && pointCount < MaxPoints; ++i) {
        const int before = countPoints(o);
        switch (in.byte() % 6) {
        case 0: {
            const QPointF p = in.point();
            const QString label = in.text(labelBudget);
            o->addPoint(p, label, in.real());
            break;
        }
        case 1: {
            // The coordinates are read in separate statements because C++ does not fix the order
            // in which arguments are evaluated; two reads in one call could swap.
            const double x = in.real();
            const double y = in.real();
            const QString label = in.text(labelBudget);
            o->addPoint(x, y, label, in.real());
            break;
        }
        case 2:
            o->addPoint(newPoint());
            break;
        case 3:
            if (!loosePoints.empty()) {
                // The object takes the point over, so it has to leave loosePoints as well.
                o->addPoint(loosePoints.back());
                loosePoints.pop_back();
            } else {
                o->addPoint(newPoint());
            }
            break;
        case 4:
            // The cast selects the overload that takes a point pointer. A null adds nothing, so
            // continue skips the counting after the switch.
            o->addPoint(static_cast<CurvoPoint *>(nullptr));
            CHECK(countPoints(o) == before);
            continue;
        default: {
            // A run of points from a start and a step, every k-th one labelled.
            const double x0 = in.real(), y0 = in.real(), dx = in.real(), dy = in.real();
            const int k = in.byte() % 8;
            // At most 1023 points, cut to the room left under MaxPoints.
            const int count = qMin(int(in.u16() % 1024), MaxPoints - pointCount);
            QString label = in.text(labelBudget);
            // Every k-th point carries the label: charge the copies to the budget too.
            const int copies = k ? (count + k - 1) / k : 0;
            // copies is the number of labelled points: count 10 and k 3 give (10 + 2) / 3 = 4, at
            // j = 0, 3, 6 and 9. text() has already charged one of them.
            if (copies > 1) {
                const int extra = label.size() * (copies - 1);
                // With 100 left, 4 copies and a label of 50, the extra 150 do not fit. The label
                // is cut to 100 / 4 = 25, and the charge, worked out again below, is 75.
                if (extra > labelBudget)
                    label.truncate(labelBudget / copies);
                labelBudget -= qMin(labelBudget, label.size() * (copies - 1));
            }
            // Coordinates can overflow or become NaN on the way; an infinite step does so already
            // at j = 0, as zero times infinity is NaN.
            for (int j = 0; j < count; ++j)
                o->addPoint(x0 + j * dx, y0 + j * dy, (k && j % k == 0) ? label : QString(), 0.0);
            // The whole run is counted here, and continue keeps the single increment below from
            // adding one more.
            pointCount += count;
            CHECK(countPoints(o) == before + count);
            continue;
        }
        }
        ++pointCount;
        CHECK(countPoints(o) == before + 1);
    }
}

// The bulk and streaming calls, each checked against what the object reads back; and now
// and then the reading accessors against the point objects.
void Session::bulkCall(CurvoObject *o)
{
    const int before = o->pointCount();
    // Every bulk addition below is cut to this room, which keeps pointCount from passing
    // MaxPoints.
    const int room = MaxPoints - pointCount;
    switch (in.byte() % 8) {
    case 0:
    case 1: {
        const int n = qMin(int(in.byte()), room);
        QVector<QPointF> pts;
        for (int i = 0; i < n; ++i)
            pts << in.point();
        QStringList labels;
        QVector<double> widths;
        const bool extras = in.flag();
        bool replaces = false;
        if (extras) {
            // The lists can be shorter than the points, equal, or up to two entries longer. The +
            // 3 also keeps the divisor above zero when n is 0.
            const int nl = in.byte() % (n + 3), nb = in.byte() % (n + 3);
            for (int i = 0; i < nl; ++i)
                labels << in.text(labelBudget);
            for (int i = 0; i < nb; ++i)
                widths << in.real();
            o->addPoints(pts, labels, widths);
        } else if (in.flag()) {
            o->setPoints(pts); // deletes the old points
            replaces = true;
        } else {
            o->addPoints(pts);
        }
        // After a replacement the new points start at index 0, otherwise behind those already
        // there.
        const int first = replaces ? 0 : before;
        CHECK(o->pointCount() == first + n);
        for (int i = 0; i < n; ++i) {
            CHECK(same(o->position(first + i).x(), pts.at(i).x())
                  && same(o->position(first + i).y(), pts.at(i).y()));
            // value() returns a default past the end of a list, so a point without an entry must
            // have an empty label and a bar width of 0, and surplus entries must have no effect.
            CHECK(o->label(first + i) == labels.value(i));
            CHECK(same(o->barWidth(first + i), widths.value(i)));
        }
        // Replaced points are not subtracted: the count limits what is added over time, not what
        // exists now.
        pointCount += n;
        break;
    }
    case 2: {
        const int nx = qMin(int(in.byte()), room), ny = qMin(int(in.byte()), room);
        QVector<double> x, y;
        for (int i = 0; i < nx; ++i)
            x << in.real();
        for (int i = 0; i < ny; ++i)
            y << in.real();
        o->addPoints(x, y);
        // Coordinates without a partner are dropped: 5 x values and 3 y values add 3 points.
        CHECK(o->pointCount() == before + qMin(nx, ny));
        pointCount += qMin(nx, ny);
        break;
    }
    case 3: {
        // The number may be negative or far too large; reserving must not change the point count
        // in any case.
        const int n = in.flag() ? in.integer() : in.u16();
        o->reserve(n);
        CHECK(o->pointCount() == before);
        break;
    }
    case 4: {
        const int first = in.flag() ? in.integer() : int(in.byte() % 8) - 1;
        const int count = in.flag() ? in.integer() : int(in.byte() % 8) - 1;
        const QList<CurvoPoint *> kept = o->points();
        o->removePoints(first, count);
        const bool removes = first >= 0 && first < before && count > 0;
        // Subtracting first avoids the overflow that first + count could run into: with 5 points,
        // first 3 and count INT_MAX, 2 are removed.
        const int removed = removes ? qMin(count, before - first) : 0;
        CHECK(o->pointCount() == before - removed);
        QList<CurvoPoint *> expected = kept;
        // Without a removal first may lie outside the list, and iterators must not be formed from
        // it.
        if (removed)
            expected.erase(expected.begin() + first, expected.begin() + first + removed);
        CHECK(o->points() == expected);
        break;
    }
    case 5: {
        const int i = in.flag() ? in.integer() : int(in.byte() % 8) - 1;
        // Read before the point leaves the object, and with invalid indexes too; the values are
        // compared only if a point came back.
        const QPointF at = o->position(i);
        const QString label = o->label(i);
        CurvoPoint *p = o->takePoint(i);
        CHECK((p != nullptr) == (i >= 0 && i < before));
        if (p) {
            CHECK(same(p->x(), at.x()) && same(p->y(), at.y()) && p->label() == label);
            CHECK(o->pointCount() == before - 1);
            // The caller owns a taken point, so it joins the loose ones.
            loosePoints.push_back(p);
        } else {
            CHECK(o->pointCount() == before);
        }
        break;
    }
    default: {
        const QList<CurvoPoint *> pts = o->points();
        CHECK(pts.size() == o->pointCount());
        for (int i = 0; i < pts.size(); ++i) {
            const QPointF p = o->position(i);
            CHECK(same(p.x(), pts.at(i)->x()) && same(p.y(), pts.at(i)->y()));
            CHECK(o->label(i) == pts.at(i)->label() && same(o->barWidth(i), pts.at(i)->barWidth()));
        }
        break;
    }
    }
}

void Session::listCall()
{
    const QList<CurvoObject *> before = w->plotObjects();
    switch (in.byte() % 6) {
    case 0: {
        // takeOwn() also returns null when own is empty. Adding null must leave the list as it
        // was.
        CurvoObject *o = in.flag() ? takeOwn() : nullptr;
        w->addPlotObject(o);
        CHECK(w->plotObjects() == (o ? before + QList<CurvoObject *>{o} : before));
        break;
    }
    case 1: {
        QList<CurvoObject *> add;
        const int n = in.byte() % 5;
        for (int i = 0; i < n; ++i)
            add.append(in.flag() ? takeOwn() : nullptr);
        w->addPlotObjects(add);
        // Nulls are skipped and the rest keep their order. No object can appear twice, as
        // takeOwn() removes what it returns.
        QList<CurvoObject *> expected = before;
        for (CurvoObject *o : qAsConst(add))
            if (o)
                expected.append(o);
        CHECK(w->plotObjects() == expected);
        break;
    }
    case 2: {
        const int i = in.flag() ? in.integer() : int(in.byte() % 6) - 1;
        const bool inRange = i >= 0 && i < before.size();
        CurvoObject *o = nullptr;
        switch (in.byte() % 3) {
        case 0:
            o = takeOwn();
            break;
        case 1:
            o = inRange ? before.at(i) : nullptr;
            break; // the object already there
        default:
            break;
        }
        w->replacePlotObject(i, o);
        // The list changes only for a valid index and a non-null object other than the one already
        // there. inRange comes first because before.at(i) needs a valid index.
        if (inRange && o && before.at(i) != o) {
            QList<CurvoObject *> expected = before;
            expected[i] = o;
            CHECK(w->plotObjects() == expected);
            leftList({before.at(i)});
        } else {
            CHECK(w->plotObjects() == before);
            // An object from takeOwn() goes back into own. One that is already listed must not, or
            // it would have two owners.
            if (o && !before.contains(o))
                own.push_back(o); // refused: still the harness's
        }
        break;
    }
    case 3:
        w->removeAllPlotObjects();
        CHECK(w->plotObjects().isEmpty());
        leftList(before);
        break;
    case 4: {
        // autoDelete is left alone here, so leftList() decides rightly only as long as resetPlot()
        // keeps the widget's auto-deletion setting.
        w->resetPlot();
        CHECK(w->plotObjects().isEmpty());
        // The default limits, 0 to 1; a log orientation (which resetPlot keeps, as it keeps
        // tick label formats) clips them to 10^-6 to 1.
        const double x0 = w->scale(Qt::Horizontal) == CurvoWidget::LogScale ? 1e-6 : 0.0;
        const double y0 = w->scale(Qt::Vertical) == CurvoWidget::LogScale ? 1e-6 : 0.0;
        CHECK(w->dataRect() == QRectF(x0, y0, 1.0 - x0, 1.0 - y0));
        CHECK(w->secondaryDataRect().isNull());
        leftList(before);
        break;
    }
    default:
        // The copy and the widget's setting have to change together, since leftList() decides by
        // the copy who owns removed objects.
        autoDelete = in.flag();
        w->setAutoDeletePlotObjects(autoDelete);
        break;
    }
}

} // namespace CurvoFuzz
