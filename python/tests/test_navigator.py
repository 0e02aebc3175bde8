"""The navigator through Python: its gestures driven by events from PyQt, its signals,
its flags, and mapFromWidget."""

import pytest

from conftest import Qt
from curvo import CurvoNavigator, CurvoWidget

QtCore, QtGui, QtWidgets = Qt.QtCore, Qt.QtGui, Qt.QtWidgets
QSignalSpy, QTest = Qt.QtTest.QSignalSpy, Qt.QtTest.QTest

Key, Button, Modifier = QtCore.Qt.Key, QtCore.Qt.MouseButton, QtCore.Qt.KeyboardModifier
NoModifier = QtCore.Qt.KeyboardModifier.NoModifier
Gesture = CurvoNavigator.Gesture
PADDING = 20
START = QtCore.QRectF(0.0, 0.0, 100.0, 50.0)


def at(x, y):
    """widget coordinates of a plot-area pixel"""
    return QtCore.QPoint(x + PADDING, y + PADDING)


class Recorder:
    """what the navigator's three signals carried, in order"""
    def __init__(self, nav):
        self.events = []
        nav.limitsChanged.connect(lambda r: self.events.append(("limits", QtCore.QRectF(r))))
        nav.navigationStarted.connect(lambda: self.events.append(("started",)))
        nav.navigationFinished.connect(lambda: self.events.append(("finished",)))

    def limits(self):
        return [e[1] for e in self.events if e[0] == "limits"]


@pytest.fixture
def plot(widget):
    """a shown 140 x 90 plot with paddings of 20 and limits 0..100, 0..50, so that a
    plot-area pixel is a data unit, and its navigator"""
    for side in ("Left", "Right", "Top", "Bottom"):
        getattr(widget, "set%sPadding" % side)(PADDING)
    widget.resize(140, 90)
    widget.setLimits(0.0, 100.0, 0.0, 50.0)
    nav = CurvoNavigator(widget)
    widget.show()
    assert QTest.qWaitForWindowExposed(widget)
    assert widget.pixRect() == QtCore.QRect(0, 0, 100, 50)
    return widget, nav, Recorder(nav)


def wheel(w, pos, angle, modifiers=NoModifier):
    e = QtGui.QWheelEvent(QtCore.QPointF(pos), QtCore.QPointF(w.mapToGlobal(pos)), QtCore.QPoint(),
                          angle, QtCore.Qt.MouseButton.NoButton, modifiers,
                          QtCore.Qt.ScrollPhase.NoScrollPhase, False)
    QtWidgets.QApplication.sendEvent(w, e)


def drag(w, button, start, end, modifiers=NoModifier):
    QTest.mousePress(w, button, modifiers, start)
    # Qt 5's QTest.mouseMove moves the cursor, which the offscreen platform never turns
    # into an event: the move is sent by hand.
    move = QtGui.QMouseEvent(QtCore.QEvent.Type.MouseMove, QtCore.QPointF(end),
                             QtCore.QPointF(w.mapToGlobal(end)), QtCore.Qt.MouseButton.NoButton,
                             button, modifiers)
    QtWidgets.QApplication.sendEvent(w, move)
    QTest.mouseRelease(w, button, modifiers, end)


@pytest.mark.parametrize("gesture, expected", [
    (lambda w: drag(w, Button.LeftButton, at(30, 20), at(50, 10)), (-20, -10, 100, 50)),
    (lambda w: drag(w, Button.RightButton, at(20, 10), at(60, 30)), (20, 20, 40, 20)),
    (lambda w: wheel(w, at(25, 10), QtCore.QPoint(0, 120)), (5, 8, 80, 40)),
    (lambda w: wheel(w, at(25, 10), QtCore.QPoint(0, 120), Modifier.ControlModifier), (5, 0, 80, 50)),
    (lambda w: QTest.keyClick(w, Key.Key_Right), (10, 0, 100, 50)),
    (lambda w: QTest.keyClick(w, Key.Key_Minus), (-12.5, -6.25, 125, 62.5)),
], ids=["pan", "rubber band", "wheel", "wheel with Ctrl", "right arrow", "minus"])
def test_gesture_changes_limits_and_signals(plot, gesture, expected):
    w, nav, recorder = plot
    gesture(w)
    assert w.dataRect() == QtCore.QRectF(*expected)
    assert recorder.limits() == [w.dataRect()]
    assert recorder.events[0] == ("started",)
    if ("finished",) not in recorder.events:  # a wheel or key series settles after a pause
        assert nav.isNavigating()
        assert QSignalSpy(nav.navigationFinished).wait(10 * CurvoNavigator.SettleTime)
    assert recorder.events[-1] == ("finished",) and recorder.events.count(("started",)) == 1
    assert not nav.isNavigating() and nav.canGoBack()


def test_slots_and_history(plot):
    w, nav, recorder = plot
    nav.zoom(0.5, QtCore.QPointF(50.0, 25.0))
    nav.pan(QtCore.QPointF(10.0, 0.0))
    assert w.dataRect() == QtCore.QRectF(20.0, 12.5, 50.0, 25.0)  # 10 pixels are 5 units
    nav.back()
    assert w.dataRect() == QtCore.QRectF(25.0, 12.5, 50.0, 25.0) and nav.canGoForward()
    # home() is a slot: a signal of Qt's drives it.
    button = QtWidgets.QPushButton()
    button.clicked.connect(nav.home)
    button.click()
    assert w.dataRect() == START
    assert recorder.limits()[-1] == START and len(recorder.limits()) == 4
    nav.clearHistory()
    assert not nav.canGoBack() and not nav.canGoForward()
    nav.setHomeLimits(QtCore.QRectF(1.0, 2.0, 3.0, 4.0))
    assert nav.homeLimits() == QtCore.QRectF(1.0, 2.0, 3.0, 4.0)


def test_disabled_gesture_is_not_answered(plot):
    w, nav, recorder = plot
    nav.setGestureEnabled(Gesture.Keyboard, False)
    QTest.keyClick(w, Key.Key_Right)
    assert w.dataRect() == START and recorder.events == []
    assert not nav.isGestureEnabled(Gesture.Keyboard) and nav.isGestureEnabled(Gesture.Pan)
    nav.setGestures(Gesture.Pan | Gesture.WheelZoom)
    assert nav.gestures() & Gesture.WheelZoom and not nav.gestures() & Gesture.RubberBandZoom
    nav.setGestures(Gesture.NoGestures)
    wheel(w, at(25, 10), QtCore.QPoint(0, 120))
    drag(w, Button.LeftButton, at(30, 20), at(50, 10))
    assert w.dataRect() == START and recorder.events == []


def test_defaults_and_constants(plot):
    w, nav, _ = plot
    assert nav.plot() is w and nav.parent() is w
    assert nav.gestures() == Gesture.AllGestures
    assert nav.homeLimits() == START and not nav.isNavigating()
    assert (CurvoNavigator.ZoomPerNotch, CurvoNavigator.SettleTime) == (0.8, 200)
    assert isinstance(CurvoNavigator.MinimumBand, int)
    assert w.focusPolicy() == QtCore.Qt.FocusPolicy.StrongFocus


@pytest.mark.parametrize("call", [
    lambda w, nav: CurvoNavigator(QtWidgets.QWidget()),
    lambda w, nav: CurvoNavigator(),
    lambda w, nav: nav.setGestureEnabled("Pan", True),
    lambda w, nav: nav.zoom("half", QtCore.QPointF()),
    lambda w, nav: nav.pan(QtCore.QRectF()),
    lambda w, nav: nav.setHomeLimits(None),
], ids=["not a plot", "no plot given", "gesture name", "zoom scale", "pan rect", "home None"])
def test_wrong_argument_types_raise_type_error(plot, call):
    w, nav, _ = plot
    with pytest.raises(TypeError):
        call(w, nav)


@pytest.mark.parametrize("pixel, data", [
    ((0.0, 0.0), (0.0, 50.0)),
    ((100.0, 50.0), (100.0, 0.0)),
    ((25.0, 12.5), (25.0, 37.5)),
    ((-50.0, 100.0), (-50.0, -50.0)),
])
def test_map_from_widget(plot, pixel, data):
    w = plot[0]
    assert w.mapFromWidget(QtCore.QPointF(*pixel)) == QtCore.QPointF(*data)
    assert w.mapToWidget(QtCore.QPointF(*data)) == QtCore.QPointF(*pixel)
