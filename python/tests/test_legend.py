"""The legend through Python: its entries, placement and signal, and its pictures."""

import pytest

from conftest import Qt, red
from curvo import CurvoLegend, CurvoObject

QtCore, QtGui = Qt.QtCore, Qt.QtGui
Position = CurvoLegend.Position
MARK = QtGui.QColor(10, 200, 30)


def named(widget, *names):
    for i, name in enumerate(names):
        o = CurvoObject(red(), CurvoObject.PlotType.Lines)
        o.addPoints([0.0, 1.0], [0.1 * i, 0.5])
        o.setName(name)
        widget.addPlotObject(o)


@pytest.fixture
def plot(widget):
    """a 300 x 200 plot with objects named "first" and "second" and one unnamed, and its
    legend on a background of MARK"""
    named(widget, "first", "second", "")
    widget.resize(300, 200)
    legend = CurvoLegend(widget)
    legend.setBackground(QtGui.QBrush(MARK))
    return widget, legend


def marked_share(image, rect):
    """the share of the pixels of rect that have the legend's background"""
    pixels = [(x, y) for x in range(rect.left(), rect.right() + 1)
              for y in range(rect.top(), rect.bottom() + 1)]
    return sum(image.pixelColor(x, y) == MARK for x, y in pixels) / len(pixels)


def test_legend_is_drawn_in_the_plots_paint(plot):
    w, legend = plot
    assert legend.plot() is w and legend.geometry().isEmpty()
    image = w.grab().toImage()
    box = legend.geometry()
    assert box.size() == legend.sizeHint() and not box.isEmpty()
    assert QtCore.QRect(QtCore.QPoint(0, 0), w.size()).contains(box)
    assert marked_share(image, box) > 0.3
    legend.setVisible(False)
    image = w.grab().toImage()
    assert not legend.isVisible() and marked_share(image, box) == 0.0


def test_size_follows_the_named_objects(widget):
    legend = CurvoLegend(widget)
    named(widget, "", "")
    assert legend.sizeHint().isEmpty()
    named(widget, "one")
    one = legend.sizeHint()
    named(widget, "two")
    assert not one.isEmpty() and legend.sizeHint().height() > one.height()


def test_saved_picture_holds_the_legend(plot, tmp_path):
    w, legend = plot
    legend.setPosition(Position.BottomLeft)
    path = tmp_path / "legend.png"
    assert w.save(str(path))
    assert legend.placement() == Position.BottomLeft
    assert marked_share(QtGui.QImage(str(path)), legend.geometry()) > 0.3


def test_placement_signal(plot):
    w, legend = plot
    seen = []
    legend.placementChanged.connect(seen.append)
    legend.setPosition(Position.TopLeft)
    w.grab()
    w.grab()  # the same placement again: no signal
    legend.setPosition(Position.OutsideBottom)
    w.grab()
    assert seen == [Position.TopLeft, Position.OutsideBottom]
    assert legend.geometry().top() > w.pixRect().bottom()


def test_settings_round_trip_and_properties(plot):
    legend = plot[1]
    legend.setSpacing(9)
    legend.setMargin(5000)  # kept within 0 to 1000
    legend.setTextColor(red())
    legend.setFramePen(QtGui.QPen(red(), 3.0))
    legend.setFont(QtGui.QFont("DejaVu Sans", 14))
    assert (legend.spacing(), legend.margin(), legend.textColor()) == (9, 1000, red())
    assert legend.framePen().widthF() == 3.0 and legend.font().pointSize() == 14
    assert legend.background().color() == MARK
    assert legend.property("spacing") == 9 and legend.property("visible") is True
    assert legend.setProperty("margin", 4) and legend.margin() == 4


def test_second_legend_takes_the_place_of_the_first(plot):
    w, first = plot
    second = CurvoLegend(w)
    assert first.plot() is None and second.plot() is w
    w.grab()
    assert first.geometry().isEmpty() and not second.geometry().isEmpty()


@pytest.mark.parametrize("call", [
    lambda w, legend: CurvoLegend(Qt.QtWidgets.QWidget()),
    lambda w, legend: legend.setPosition(3.5),
    lambda w, legend: legend.setPosition("TopLeft"),
    lambda w, legend: legend.setSpacing("wide"),
    lambda w, legend: legend.setFont(12),
], ids=["not a plot", "position float", "position name", "spacing text", "font int"])
def test_wrong_argument_types_raise_type_error(plot, call):
    with pytest.raises(TypeError):
        call(*plot)
