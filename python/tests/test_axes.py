"""Axis kinds through Python: logarithmic and inverted scales, date-time axes, tick
control, and tick formatters written in Python."""

import sys

import pytest

from conftest import Qt
from curvo import CurvoAxis, CurvoWidget

QtCore, QtGui = Qt.QtCore, Qt.QtGui
Horizontal, Vertical = QtCore.Qt.Orientation.Horizontal, QtCore.Qt.Orientation.Vertical
Scale = CurvoWidget.Scale


@pytest.fixture
def plot(widget):
    """a 140 x 90 plot with paddings of 20: a plot area of 100 x 50 pixels"""
    for side in ("Left", "Right", "Top", "Bottom"):
        getattr(widget, "set%sPadding" % side)(20)
    widget.resize(140, 90)
    widget.grab()
    assert widget.pixRect() == QtCore.QRect(0, 0, 100, 50)
    return widget


@pytest.fixture
def reported(monkeypatch):
    """the exceptions that reached sys.excepthook, as (type, text)"""
    seen = []
    monkeypatch.setattr(sys, "excepthook", lambda kind, value, tb: seen.append((kind, str(value))))
    return seen


def test_log_and_inverted_scales_map(plot):
    plot.setScale(Horizontal, Scale.LogScale)
    plot.setLimits(1.0, 100.0, 0.0, 1.0)
    assert plot.scale(Horizontal) == Scale.LogScale and plot.scale(Vertical) == Scale.LinearScale
    assert plot.mapToWidget(QtCore.QPointF(10.0, 0.0)).x() == pytest.approx(50.0)
    assert plot.mapFromWidget(QtCore.QPointF(25.0, 0.0)).x() == pytest.approx(10 ** 0.5)
    plot.setInverted(Vertical, True)
    assert plot.isInverted(Vertical) and not plot.isInverted(Horizontal)
    assert plot.mapToWidget(QtCore.QPointF(10.0, 0.0)).y() == pytest.approx(0.0)  # y 0 on top
    major = plot.axis(CurvoWidget.Axis.BottomAxis).majorTickMarks()
    assert major == pytest.approx([1.0, 10.0, 100.0])


def test_tick_control_round_trips():
    a = CurvoAxis()
    a.setTickStep(2.5)
    a.setTickCount(7)
    a.setEndTickLabelsShown(True)
    assert (a.tickStep(), a.tickCount(), a.areEndTickLabelsShown()) == (2.5, 7, True)
    a.setTickMarks(0.0, 10.0)
    assert a.majorTickMarks() == [0.0, 2.5, 5.0, 7.5, 10.0]
    a.setTickStep(-1.0)  # not a positive number: the automatic step again
    assert a.tickStep() == 0.0
    font = QtGui.QFont("DejaVu Sans", 17)
    a.setTickLabelFont(font)
    assert a.hasTickLabelFont() and a.tickLabelFont().pointSize() == 17
    a.resetTickLabelFont()
    assert not a.hasTickLabelFont()


def test_date_time_axis():
    a = CurvoAxis()
    a.setDateTimeAxis(True)
    assert a.isDateTimeAxis() and a.dateTimeSpec() == QtCore.Qt.TimeSpec.UTC
    a.setDateTimeFormat("yyyy-MM-dd hh:mm")
    assert a.dateTimeFormat() == "yyyy-MM-dd hh:mm"
    assert a.tickLabel(86400.0 + 90.0) == "1970-01-02 00:01"
    a.setDateTimeAxis(True, QtCore.Qt.TimeSpec.LocalTime)
    assert a.dateTimeSpec() == QtCore.Qt.TimeSpec.LocalTime
    a.setDateTimeAxis(False)
    assert not a.isDateTimeAxis()


def test_python_formatter_writes_the_tick_labels(plot):
    calls = []

    def formatter(value):
        calls.append(value)
        return "<%g>" % value

    axis = plot.axis(CurvoWidget.Axis.BottomAxis)
    axis.setTickLabelsShown(True)
    axis.setTickFormatter(formatter)
    del formatter  # the axis holds it
    assert axis.hasTickFormatter() and axis.tickLabel(0.25) == "<0.25>"
    calls.clear()
    plot.grab()
    assert calls and all(isinstance(v, float) for v in calls)
    assert set(calls) <= set(axis.majorTickMarks())
    axis.setTickFormatter(None)
    assert not axis.hasTickFormatter() and axis.tickLabel(0.25) == "0.25"


@pytest.mark.parametrize("formatter, error", [
    (lambda v: 1 / 0, (ZeroDivisionError, "division by zero")),
    (lambda v: 42, (TypeError, "the tick formatter returned 'int', not 'str'")),
    (lambda v: None, (TypeError, "the tick formatter returned 'NoneType', not 'str'")),
    (lambda: "no argument", None),
], ids=["raises", "int", "None", "wrong signature"])
def test_failing_formatter_is_reported_and_the_axis_keeps_its_text(plot, reported, formatter, error):
    axis = plot.axis(CurvoWidget.Axis.LeftAxis)
    axis.setTickFormatter(formatter)
    assert axis.tickLabel(0.5) == "0.5"
    assert len(reported) == 1
    if error:
        assert reported[0] == error
    else:
        assert reported[0][0] is TypeError
    reported.clear()
    image = plot.grab().toImage()  # the paint finishes, each label reported
    assert not image.isNull() and len(reported) >= 1
    assert {kind for kind, _ in reported} == {reported[0][0]}


def test_formatter_that_is_not_callable_raises_type_error():
    with pytest.raises(TypeError):
        CurvoAxis().setTickFormatter("%g")
    with pytest.raises(TypeError):
        CurvoAxis().setTickFormatter()


@pytest.mark.parametrize("call", [
    lambda w: w.setScale(Horizontal, "log"),
    lambda w: w.setScale("x", Scale.LogScale),
    lambda w: w.setInverted(Vertical, "yes"),
    lambda w: w.axis(CurvoWidget.Axis.LeftAxis).setTickCount(2.5),
    lambda w: w.axis(CurvoWidget.Axis.LeftAxis).setDateTimeAxis(True, "UTC"),
    lambda w: w.axis(CurvoWidget.Axis.LeftAxis).setDateTimeFormat(3),
], ids=["scale name", "orientation name", "inverted text", "count float", "time zone text",
        "format int"])
def test_wrong_argument_types_raise_type_error(widget, call):
    with pytest.raises(TypeError):
        call(widget)
