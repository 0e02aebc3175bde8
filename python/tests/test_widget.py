"""The widget's events through Python: tool-tips, and drawAxes reimplemented in Python."""

import sys

import pytest

from conftest import Qt, red
from curvo import CurvoObject, CurvoWidget

QtCore, QtGui, QtWidgets = Qt.QtCore, Qt.QtGui, Qt.QtWidgets
QEvent = QtCore.QEvent


@pytest.fixture
def shown(widget):
    """a shown widget with labelled points at (0.5, 0.25) and (0.25, 0.75)"""
    o = CurvoObject(red(), CurvoObject.PlotType.Points, 3.0, CurvoObject.PointStyle.Circle)
    o.addPoint(0.5, 0.25, "A")
    o.addPoint(0.25, 0.75, "B")
    widget.addPlotObject(o)
    widget.resize(160, 110)
    widget.show()
    assert QtTest_wait_exposed(widget)
    yield widget
    QtWidgets.QToolTip.hideText()


def QtTest_wait_exposed(w):
    if Qt.version == 6:
        from PyQt6.QtTest import QTest
    else:
        from PyQt5.QtTest import QTest
    return QTest.qWaitForWindowExposed(w)


# Default paddings (left 40, top 20) leave a 100 x 50 plot area; (0.5, 0.25) maps to
# (50, 37.5), rounded (50, 38), and (0.25, 0.75) to (25, 13). The reach is a Manhattan
# distance of 4.
@pytest.mark.parametrize("x, y, label", [
    (90, 58, "A"),
    (92, 60, "A"),   # distance 4
    (93, 60, ""),    # distance 5
    (65, 33, "B"),
])
def test_tool_tip_shows_label_of_point_under_pointer(shown, x, y, label):
    pos = QtCore.QPoint(x, y)
    event = QtGui.QHelpEvent(QEvent.Type.ToolTip, pos, shown.mapToGlobal(pos))
    assert QtWidgets.QApplication.sendEvent(shown, event)
    assert event.isAccepted()
    assert QtWidgets.QToolTip.isVisible() == bool(label)
    assert QtWidgets.QToolTip.text() == label


class RecordingPlot(CurvoWidget):
    def __init__(self, fail=False):
        super().__init__()
        self.fail = fail
        self.calls = []

    def drawAxes(self, painter):
        self.calls.append(painter.isActive())
        if self.fail:
            raise ValueError("drawAxes failed on purpose")
        painter.fillRect(QtCore.QRect(0, 0, 5, 5), red())  # the painter is at the plot area
        super().drawAxes(painter)


def test_python_draw_axes_is_called_from_paint_event(app):
    plot = RecordingPlot()
    plot.resize(160, 110)
    image = plot.grab().toImage()
    assert plot.calls == [True]
    corner = QtCore.QPoint(plot.leftPadding() + 2, plot.topPadding() + 2)
    assert image.pixelColor(corner) == red()
    Qt.sip.delete(plot)


def test_exception_in_draw_axes_is_reported_and_paint_finishes(app, monkeypatch):
    reported = []
    monkeypatch.setattr(sys, "excepthook", lambda *info: reported.append(info))
    plot = RecordingPlot(fail=True)
    plot.setBackgroundColor(QtGui.QColor("#123456"))
    plot.resize(160, 110)
    for _ in range(2):
        image = plot.grab().toImage()
    assert plot.calls == [True, True]
    assert [(kind, str(value)) for kind, value, _ in reported] == [
        (ValueError, "drawAxes failed on purpose")] * 2
    assert image.pixelColor(1, 1) == QtGui.QColor("#123456")  # painted before the axes
    Qt.sip.delete(plot)
