"""The data model through Python: points, objects, axes and the widget's state."""

import enum

import pytest

from conftest import Qt, red
from curvo import CurvoAxis, CurvoObject, CurvoPoint, CurvoWidget

QPointF = Qt.QtCore.QPointF


@pytest.mark.parametrize("make, position, label, bar_width", [
    (lambda: CurvoPoint(), (0.0, 0.0), "", 0.0),
    (lambda: CurvoPoint(1.5, -2.0), (1.5, -2.0), "", 0.0),
    (lambda: CurvoPoint(1.0, 2.0, "p", 0.5), (1.0, 2.0), "p", 0.5),
    (lambda: CurvoPoint(QPointF(3.0, 4.0), "q", -1.0), (3.0, 4.0), "q", -1.0),
    (lambda: CurvoPoint(1.0, 2.0, barWidth=2.0, label="kw"), (1.0, 2.0), "kw", 2.0),
])
def test_point_constructors(make, position, label, bar_width):
    p = make()
    assert (p.x(), p.y()) == position
    assert p.position() == QPointF(*position)
    assert p.label() == label
    assert p.barWidth() == bar_width


def test_point_setters():
    p = CurvoPoint()
    p.setPosition(QPointF(1.0, 2.0))
    p.setX(5.0)
    p.setLabel("l")
    p.setBarWidth(0.25)
    assert (p.x(), p.y(), p.label(), p.barWidth()) == (5.0, 2.0, "l", 0.25)


def test_object_points_in_order():
    o = CurvoObject(red(), CurvoObject.PlotType.Lines, 3.0, CurvoObject.PointStyle.Square)
    o.addPoint(QPointF(1.0, 0.0), "label1", 1.0)
    mine = CurvoPoint(2.0, 2.0, "label2")
    o.addPoint(mine)
    o.addPoint(3.0, 3.0, "label3", 3.0)
    points = o.points()
    assert isinstance(points, list)
    assert [(p.x(), p.y(), p.label(), p.barWidth()) for p in points] == [
        (1.0, 0.0, "label1", 1.0), (2.0, 2.0, "label2", 0.0), (3.0, 3.0, "label3", 3.0)]
    assert points[1] is mine
    assert o.size() == 3.0 and o.pointStyle() == CurvoObject.PointStyle.Square
    assert o.pen().color() == red() and o.barBrush().color() == red()


def test_remove_point_hands_it_back():
    o = CurvoObject()
    for x in range(3):
        o.addPoint(float(x), 0.0, str(x))
    middle = o.removePoint(1)
    assert middle.label() == "1" and Qt.sip.ispyowned(middle)
    assert [p.label() for p in o.points()] == ["0", "2"]
    assert o.removePoint(-1) is None and o.removePoint(2) is None
    assert len(o.points()) == 2
    o.clearPoints()
    assert o.points() == []
    assert middle.label() == "1"  # it is the caller's, untouched by clearPoints


def test_plot_types_combine():
    o = CurvoObject(red(), CurvoObject.PlotType.Points)
    o.setShowLines(True)
    o.setShowBars(True)
    o.setShowPoints(False)
    types = o.plotTypes()
    assert types & CurvoObject.PlotType.Lines and types & CurvoObject.PlotType.Bars
    assert not types & CurvoObject.PlotType.Points


@pytest.mark.parametrize("enumeration, member, value", [
    (CurvoObject.PointStyle, "Star", 8),
    (CurvoObject.PointStyle, "UnknownPoint", 9),
    (CurvoObject.PlotType, "Lines", 2),
    (CurvoWidget.Axis, "TopAxis", 3),
])
def test_enums(enumeration, member, value):
    e = getattr(enumeration, member)
    if Qt.version == 6:
        assert isinstance(e, enum.Enum) and e.value == value
    else:
        assert int(e) == value and type(e).__name__ == enumeration.__name__


def test_axis():
    a = CurvoAxis("title")
    assert a.label() == "title" and a.isVisible() and not a.areTickLabelsShown()
    a.setTickMarks(0.0, 10.0)
    major, minor = a.majorTickMarks(), a.minorTickMarks()
    assert isinstance(major, list) and major[0] == 0.0
    assert major == sorted(major) and all(0.0 <= m <= 10.0 for m in major + minor)
    assert len(minor) > len(major)
    assert a.tickLabelFormat() == "g"
    a.setTickLabelFormat("t")
    assert (a.tickLabelFormat(), a.tickLabelWidth(), a.tickLabelPrecision()) == ("t", 0, -1)
    assert a.tickLabel(13.5) == "13:30"


@pytest.mark.skipif(Qt.version == 6, reason="PyQt6 takes no int for an enum")
def test_axis_that_is_none(widget):
    assert widget.axis(7) is None and widget.axis(-1) is None


def test_widget_limits_axes_and_properties(widget):
    widget.setLimits(10.0, 0.0, 5.0, 5.0)
    assert widget.dataRect() == Qt.QtCore.QRectF(0.0, 5.0, 10.0, 1.0)
    assert widget.secondaryDataRect().isNull()
    widget.setSecondaryLimits(0.0, 1.0, 0.0, 2.0)
    assert widget.secondaryDataRect() == Qt.QtCore.QRectF(0.0, 0.0, 1.0, 2.0)
    assert widget.axis(CurvoWidget.Axis.BottomAxis).majorTickMarks()[0] == 0.0
    assert widget.axis(CurvoWidget.Axis.LeftAxis) is widget.axis(CurvoWidget.Axis.LeftAxis)
    widget.setShowGrid(True)
    assert widget.property("grid") is True and widget.isGridShown()
    widget.setProperty("backgroundColor", red())
    assert widget.backgroundColor() == red()


@pytest.mark.parametrize("call", [
    lambda w: CurvoPoint("1", 2),
    lambda w: CurvoObject().addPoint("x"),
    lambda w: CurvoObject(CurvoObject.PointStyle.Star),
    lambda w: w.addPlotObject(CurvoPoint()),
    lambda w: w.addPlotObjects([CurvoObject(), "no object"]),
    lambda w: w.setLimits(0.0, 1.0, "a", 2.0),
    pytest.param(lambda w: w.axis(3), marks=pytest.mark.skipif(
        Qt.version == 5, reason="PyQt5 takes an int for an enum")),
    lambda w: CurvoAxis().setTickLabelFormat(5),
    lambda w: CurvoAxis().setTickLabelFormat("tt"),
    lambda w: w.placeLabel(None, CurvoObject()),
    lambda w: w.placeLabel(Qt.QtGui.QPainter(), None),
    lambda w: w.drawAxes(None),
    lambda w: w.event(None),
], ids=["point", "addPoint", "object colour", "addPlotObject", "addPlotObjects",
        "setLimits", "axis", "format type", "format length", "placeLabel", "placeLabel None",
        "drawAxes None", "event None"])
def test_wrong_argument_types_raise_type_error(widget, call):
    with pytest.raises(TypeError):
        call(widget)
