"""Fixtures of the curvo binding tests.

CURVO_PYQT (5 or 6, default 5) chooses the PyQt; the curvo module built against it must
be on PYTHONPATH (scripts/test-python.sh sets both). CURVO_BUILD_DIR names the CMake build
whose library the module uses, for the C++ gallery pictures.
"""

import os
import sys

import pytest

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
PYQT = os.environ.get("CURVO_PYQT", "5")
if PYQT == "6":
    from PyQt6 import QtCore, QtGui, QtTest, QtWidgets, sip
else:
    from PyQt5 import QtCore, QtGui, QtTest, QtWidgets, sip
import curvo  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(__file__), os.pardir, os.pardir, "examples"))


class Qt:
    """The PyQt modules under test, for the tests to share."""
    QtCore, QtGui, QtTest, QtWidgets, sip = QtCore, QtGui, QtTest, QtWidgets, sip
    version = int(PYQT)


@pytest.fixture(scope="session")
def app():
    application = QtWidgets.QApplication.instance() or QtWidgets.QApplication([])
    # The gallery's pictures are drawn in this font; the C++ ones too.
    QtWidgets.QApplication.setFont(QtGui.QFont("DejaVu Sans", 9))
    assert QtGui.QFontInfo(QtWidgets.QApplication.font()).family() == "DejaVu Sans"
    return application


@pytest.fixture
def widget(app):
    """A parentless plot widget, deleted (with what it owns) after the test."""
    w = curvo.CurvoWidget()
    yield w
    if not sip.isdeleted(w):
        sip.delete(w)


def red():
    return QtGui.QColor(QtCore.Qt.GlobalColor.red)
