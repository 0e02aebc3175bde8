"""The gallery in Python renders the same six pictures as the C++ gallery, to the pixel."""

import os
import subprocess

import pytest

from conftest import Qt

import gallery


@pytest.fixture(scope="module")
def cxx_shots(tmp_path_factory):
    build = os.environ.get("CURVO_BUILD_DIR")
    program = build and os.path.join(build, "examples", "curvogallery-shots")
    if not program or not os.path.exists(program):
        pytest.skip("CURVO_BUILD_DIR names no build with curvogallery-shots")
    out = tmp_path_factory.mktemp("cxx")
    subprocess.run([program, str(out)], check=True, capture_output=True,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return out


@pytest.fixture(scope="module")
def window(app):
    gallery.import_qt(Qt.version == 6)
    gallery.use_picture_font()
    w = gallery.make_window()
    yield w
    Qt.sip.delete(w)


@pytest.mark.parametrize("index, name", list(enumerate(gallery.PLOT_NAMES)))
def test_picture_equals_cxx_gallery(window, cxx_shots, index, name):
    mine = gallery.render_plot(window, index)
    theirs = Qt.QtGui.QImage(str(cxx_shots / ("gallery-%s.png" % name)))
    theirs = theirs.convertToFormat(Qt.QtGui.QImage.Format.Format_ARGB32)
    assert mine.size() == theirs.size() == Qt.QtCore.QSize(600, 600)
    different = [(x, y) for y in range(0, 600) for x in range(0, 600)
                 if mine.pixel(x, y) != theirs.pixel(x, y)] if mine != theirs else []
    assert different == [], "%d pixels differ, first at %s" % (len(different), different[:1])


def test_selector_rebuilds_the_plot(window):
    """choosing the entry shown again rebuilds it; the reset drops what came before"""
    window.selector.activated.emit(1)
    lines = window.plot.plotObjects()
    assert [len(o.points()) for o in lines] == [158, 158]
    window.selector.activated.emit(2)
    assert window.plot.secondaryDataRect().isNull()
    top = window.plot.axis(window.plot.Axis.TopAxis)
    assert not top.areTickLabelsShown() and top.label() == ""
    with pytest.raises(RuntimeError):
        lines[0].size()
