"""Ownership across Python and C++: each object is deleted once, by its one owner, and a
Python reference to what C++ deleted raises RuntimeError instead of reaching freed memory.

scripts/test-python.sh runs this file a second time with the AddressSanitizer build's
library and the sanitizer preloaded into Python, where a double delete or a use after
free fails the run, and counts the leaks at the end of the cycle.
"""

import ctypes
import gc
import re
import weakref

import pytest

from conftest import Qt
from curvo import CurvoLegend, CurvoNavigator, CurvoObject, CurvoPoint, CurvoWidget

sip = Qt.sip


def labelled_object(*labels):
    o = CurvoObject()
    for i, label in enumerate(labels):
        o.addPoint(float(i), float(i), label)
    return o


def paint(widget):
    widget.resize(200, 150)
    return widget.grab()


def test_full_cycle(app):
    """create, add, replace, remove, switch auto-deletion, delete the widget"""
    w = CurvoWidget()
    kept_point = CurvoPoint(0.5, 0.5, "mine")
    first = labelled_object("a", "b")
    first.addPoint(kept_point)
    second, third = labelled_object("c"), labelled_object("d")
    w.addPlotObject(first)
    w.addPlotObjects([second, third])
    assert w.plotObjects() == [first, second, third]
    assert not sip.ispyowned(first) and not sip.ispyowned(kept_point)
    paint(w)

    replacement = labelled_object("e")
    w.replacePlotObject(0, replacement)  # auto-deletion on: first goes, with its points
    for gone in (first, kept_point):
        with pytest.raises(RuntimeError):
            gone.label() if gone is kept_point else gone.points()
    assert w.plotObjects() == [replacement, second, third]

    w.setAutoDeletePlotObjects(False)
    assert all(sip.ispyowned(o) for o in (replacement, second, third))
    w.removeAllPlotObjects()  # the caller's now: nothing deleted
    assert [o.points()[0].label() for o in (replacement, second, third)] == ["e", "c", "d"]

    w.addPlotObjects([second, third])
    w.setAutoDeletePlotObjects(True)  # the widget's again
    assert not sip.ispyowned(second)
    point_of_third = third.points()[0]
    sip.delete(w)
    for gone in (second, third, point_of_third):
        with pytest.raises(RuntimeError):
            gone.size() if gone is not point_of_third else gone.x()
    assert replacement.points()[0].label() == "e"  # never handed over again


def test_widget_deleted_with_auto_deletion_off(app):
    w = CurvoWidget()
    w.setAutoDeletePlotObjects(False)
    o = labelled_object("a")
    w.addPlotObject(o)
    sip.delete(w)
    assert o.points()[0].label() == "a" and sip.ispyowned(o)
    other = CurvoWidget()
    other.addPlotObject(o)  # free to join another widget
    sip.delete(other)
    with pytest.raises(RuntimeError):
        o.size()


def test_listed_objects_outlive_dropped_references(widget):
    """the widget paints objects that Python no longer names, either owner"""
    widget.addPlotObject(labelled_object("on"))
    widget.setAutoDeletePlotObjects(False)
    widget.addPlotObject(labelled_object("off"))
    gc.collect()
    paint(widget)
    assert [o.points()[0].label() for o in widget.plotObjects()] == ["on", "off"]


def test_point_keeps_its_object_alive(app):
    o = labelled_object("a")
    p = o.points()[0]
    del o
    gc.collect()
    assert p.label() == "a"  # the object, and so the point, lives on


@pytest.mark.parametrize("deleting", ["clearPoints", "removePoints", "setPoints", "resetPlot",
                                      "removeAllPlotObjects", "replacePlotObject", "widget"])
def test_reference_to_deleted_point_raises(app, deleting):
    w = CurvoWidget()
    o = labelled_object("a", "b")
    w.addPlotObject(o)
    p = o.points()[1]
    o.addPoints([5.0] * 3, [5.0] * 3)  # stored compactly, behind the points fetched
    axis = w.axis(CurvoWidget.Axis.LeftAxis)
    if deleting == "clearPoints":
        o.clearPoints()
    elif deleting == "removePoints":
        o.removePoints(1, 2)
        assert o.pointCount() == 3 and o.points()[0].label() == "a"
    elif deleting == "setPoints":
        o.setPoints([Qt.QtCore.QPointF()])
    elif deleting == "replacePlotObject":
        w.replacePlotObject(0, CurvoObject())
    elif deleting == "widget":
        sip.delete(w)
    else:
        getattr(w, deleting)()
    with pytest.raises(RuntimeError, match="deleted"):
        p.label()
    if deleting not in ("clearPoints", "removePoints", "setPoints"):
        with pytest.raises(RuntimeError, match="deleted"):
            o.addPoint(1.0, 1.0)
    if deleting == "widget":
        with pytest.raises(RuntimeError, match="deleted"):
            axis.label()
    else:
        sip.delete(w)


def test_points_outside_a_removed_range_stay(app):
    o = labelled_object("a", "b", "c", "d")
    points = o.points()
    o.removePoints(1, 2)
    assert [points[0].label(), points[3].label()] == ["a", "d"]
    assert o.points() == [points[0], points[3]]
    for gone in points[1:3]:
        with pytest.raises(RuntimeError):
            gone.x()
    o.removePoints(1, 1)  # the last one Python holds but one
    with pytest.raises(RuntimeError):
        points[3].x()
    assert points[0].label() == "a"
    o.addPoints([1.0, 2.0], [1.0, 2.0])
    del points
    gc.collect()
    o.removePoints(0, 1)  # no point of it has a wrapper now
    again = o.points()[1]
    o.removePoints(0, 2)
    with pytest.raises(RuntimeError):
        again.x()


class Probe(CurvoWidget):
    """reaches the protected point search"""
    def under(self, x, y):
        return self.pointsUnderPoint(Qt.QtCore.QPoint(x, y))


@pytest.mark.parametrize("deleting", [
    lambda w, o: o.clearPoints(),
    lambda w, o: o.removePoints(0, 1),
    lambda w, o: w.removeAllPlotObjects(),
], ids=["clearPoints", "removePoints", "widget's list"])
def test_point_met_through_the_search_is_told_of_its_deletion(app, deleting):
    """the object's points were given in bulk and never asked for through points()"""
    w = Probe()
    o = CurvoObject()
    o.addPoints([Qt.QtCore.QPointF(0.5, 0.5)], ["found"])
    w.addPlotObject(o)
    paint(w)  # 200 x 150: a plot area of 140 x 90 pixels
    found = w.under(70, 45)
    assert [p.label() for p in found] == ["found"]
    deleting(w, o)
    with pytest.raises(RuntimeError, match="deleted"):
        found[0].label()
    sip.delete(w)


@pytest.mark.parametrize("leaving", [
    lambda w: w.removeAllPlotObjects(),
    lambda w: w.replacePlotObject(0, CurvoObject()),
    lambda w: sip.delete(w),
], ids=["removeAllPlotObjects", "replacePlotObject", "widget deleted"])
def test_point_met_through_the_search_keeps_its_returned_object_alive(app, leaving):
    """with auto-deletion off the object goes back to Python, which would delete it, and
    with it the point, when its last reference goes"""
    w = Probe()
    w.setAutoDeletePlotObjects(False)
    o = CurvoObject()
    o.addPoints([Qt.QtCore.QPointF(0.5, 0.5)], ["found"])
    w.addPlotObject(o)
    paint(w)
    found = w.under(70, 45)
    leaving(w)
    del o
    gc.collect()
    assert found[0].label() == "found"
    if not sip.isdeleted(w):
        sip.delete(w)


def test_taken_point_is_the_callers(app):
    o = labelled_object("a", "b", "c")
    fetched = o.points()[1]
    taken = o.takePoint(1)
    assert taken is fetched and sip.ispyowned(taken)
    compact = o.takePoint(0)  # never fetched: made for the caller
    assert compact.label() == "a" and sip.ispyowned(compact)
    assert o.takePoint(5) is None and o.takePoint(-1) is None
    assert [p.label() for p in o.points()] == ["c"]
    del o
    gc.collect()
    assert (taken.label(), compact.label()) == ("b", "a")  # not deleted with the object
    other = CurvoObject()
    other.addPoint(taken)  # and free to join another
    assert not sip.ispyowned(taken)


def named_objects(w, *names):
    for name in names:
        o = labelled_object("p")
        o.setName(name)
        w.addPlotObject(o)


@pytest.mark.parametrize("companion", [CurvoNavigator, CurvoLegend])
def test_companion_belongs_to_its_plot(app, companion):
    w = CurvoWidget()
    named_objects(w, "shown in a legend")
    made = companion(w)
    assert not sip.ispyowned(made)
    del made
    gc.collect()
    found = [c for c in w.children() if isinstance(c, companion)]
    assert len(found) == 1  # the plot kept it
    paint(w)
    assert found[0].plot() is w
    sip.delete(w)
    with pytest.raises(RuntimeError, match="deleted"):
        found[0].plot()


def test_replaced_legend_still_goes_with_the_plot(app):
    w = CurvoWidget()
    named_objects(w, "a")
    first, second = CurvoLegend(w), CurvoLegend(w)
    assert first.plot() is None
    paint(w)
    sip.delete(w)
    for gone in (first, second):
        with pytest.raises(RuntimeError, match="deleted"):
            gone.geometry()


def test_legend_deleted_first_leaves_the_plot_working(app, tmp_path):
    w = CurvoWidget()
    named_objects(w, "a", "b")
    legend = CurvoLegend(w)
    paint(w)
    sip.delete(legend)
    assert not [c for c in w.children() if isinstance(c, CurvoLegend)]
    paint(w)
    assert w.save(str(tmp_path / "after.png"))
    sip.delete(w)


@pytest.mark.parametrize("companion", [CurvoNavigator, CurvoLegend])
def test_companion_without_plot_is_pythons(app, companion):
    lone = companion(None)
    assert sip.ispyowned(lone) and lone.plot() is None and lone.parent() is None
    del lone
    gc.collect()


def test_navigator_deleted_first_leaves_the_plot_working(app):
    w = CurvoWidget()
    nav = CurvoNavigator(w)
    sip.delete(nav)
    assert not [c for c in w.children() if isinstance(c, CurvoNavigator)]
    Qt.QtTest.QTest.keyClick(w, Qt.QtCore.Qt.Key.Key_Right)
    paint(w)
    assert w.dataRect() == Qt.QtCore.QRectF(0.0, 0.0, 1.0, 1.0)
    sip.delete(w)


def test_navigator_without_plot_does_nothing(app):
    lone = CurvoNavigator(None)
    lone.zoom(0.5, Qt.QtCore.QPointF())
    lone.home()
    assert not lone.canGoBack()


class Formatter:
    def __call__(self, value):
        return "%.1f" % value


@pytest.mark.parametrize("letting_go", [
    lambda w, axis: axis.setTickFormatter(None),
    lambda w, axis: axis.setTickFormatter(Formatter()),
    lambda w, axis: sip.delete(w),
    lambda w, axis: w.deleteLater(),
], ids=["None", "another", "widget deleted", "widget deleted later"])
def test_axis_holds_its_formatter_until_it_lets_go(app, letting_go):
    w = CurvoWidget()
    axis = w.axis(CurvoWidget.Axis.BottomAxis)
    formatter = Formatter()
    alive = weakref.ref(formatter)
    axis.setTickFormatter(formatter)
    del formatter
    gc.collect()
    assert alive() is not None and axis.tickLabel(2.0) == "2.0"
    paint(w)
    letting_go(w, axis)
    Qt.QtCore.QCoreApplication.sendPostedEvents(None, Qt.QtCore.QEvent.Type.DeferredDelete)
    gc.collect()
    assert alive() is None
    if not sip.isdeleted(w):
        sip.delete(w)


def test_python_deletes_what_it_owns_once(app):
    """a point removed is the caller's; a widget Python drops takes its objects along"""
    o = labelled_object("a")
    p = o.removePoint(0)
    assert sip.ispyowned(p)
    del o
    w = CurvoWidget()
    w.addPlotObject(labelled_object("x"))
    del w
    gc.collect()
    assert p.label() == "a"


@pytest.mark.parametrize("again", [
    lambda w, o: w.addPlotObject(o),
    lambda w, o: w.addPlotObjects([o]),
    lambda w, o: w.replacePlotObject(1, o),
    lambda w, o: CurvoWidget(w).addPlotObject(o),
], ids=["addPlotObject", "addPlotObjects", "replacePlotObject", "another widget"])
@pytest.mark.parametrize("auto_delete", [True, False])
def test_object_listed_twice_is_refused(widget, again, auto_delete):
    """a second entry would be deleted twice, or painted after its deletion"""
    widget.setAutoDeletePlotObjects(auto_delete)
    o = labelled_object("a")
    widget.addPlotObjects([o, labelled_object("b")])
    with pytest.raises(ValueError):
        again(widget, o)
    assert len(widget.plotObjects()) == 2


def test_list_with_one_object_twice_is_refused(widget):
    o = CurvoObject()
    with pytest.raises(ValueError):
        widget.addPlotObjects([o, o])
    assert widget.plotObjects() == []


@pytest.mark.parametrize("listed", [
    lambda: labelled_object("a").points()[0],
    lambda: (lambda o: (o.addPoint(CurvoPoint()), o.points()[0])[1])(CurvoObject()),
], ids=["made by the object", "added before"])
def test_point_of_another_object_is_refused(app, listed):
    p = listed()
    with pytest.raises(ValueError):
        CurvoObject().addPoint(p)


def leak_check():
    """LeakSanitizer's check of the moment, where Python runs with it preloaded"""
    return getattr(ctypes.CDLL(None), "__lsan_do_recoverable_leak_check", None)


@pytest.mark.skipif(leak_check() is None,
                    reason="needs LeakSanitizer, as in the sanitizer run of scripts/test-python.sh")
def test_cycles_leak_nothing(app, capfd):
    for _ in range(3):
        test_full_cycle(app)
        test_widget_deleted_with_auto_deletion_off(app)
        test_python_deletes_what_it_owns_once(app)
        test_taken_point_is_the_callers(app)
        test_points_outside_a_removed_range_stay(app)
        for companion in (CurvoNavigator, CurvoLegend):
            test_companion_belongs_to_its_plot(app, companion)
            test_companion_without_plot_is_pythons(app, companion)
        test_replaced_legend_still_goes_with_the_plot(app)
        test_axis_holds_its_formatter_until_it_lets_go(app, lambda w, axis: sip.delete(w))
    gc.collect()
    capfd.readouterr()
    leak_check()()
    report = capfd.readouterr().err
    # Python, fontconfig and PyQt keep some memory unreachable at any time; what matters
    # is memory that the library or the bindings allocated.
    ours = [line for line in report.splitlines() if re.search(r" in \S*Curvo", line)]
    assert ours == [], report
