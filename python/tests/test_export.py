"""Saving pictures, themes and palettes, and object names through Python."""

import pytest

from conftest import Qt, red
from curvo import CurvoObject, CurvoWidget

QtCore, QtGui = Qt.QtCore, Qt.QtGui


@pytest.fixture
def plot(widget):
    """a 160 x 110 plot of one red line"""
    o = CurvoObject(red(), CurvoObject.PlotType.Lines)
    o.addPoint(0.0, 0.0)
    o.addPoint(1.0, 1.0)
    widget.addPlotObject(o)
    widget.resize(160, 110)
    return widget


@pytest.mark.parametrize("name, size", [
    ("plot.png", QtCore.QSize()),            # the widget's own size
    ("plot.PNG", QtCore.QSize(320, 200)),
    ("plot.jpg", QtCore.QSize(64, 48)),
])
def test_save_writes_raster_picture(plot, tmp_path, name, size):
    path = tmp_path / name
    assert plot.save(str(path), size) is True
    image = QtGui.QImage(str(path))
    assert image.size() == (size if size.isValid() else plot.size())


def test_save_writes_svg_and_pdf(plot, tmp_path):
    svg, pdf = tmp_path / "plot.svg", tmp_path / "plot.pdf"
    assert plot.save(str(svg), QtCore.QSize(200, 100), 96)
    assert plot.save(str(pdf))
    text = svg.read_text()
    assert "<svg" in text and 'viewBox="0 0 200 100"' in text
    assert pdf.read_bytes().startswith(b"%PDF")


def test_saved_picture_holds_python_draw_axes(app, tmp_path):
    class Marked(CurvoWidget):
        def drawAxes(self, painter):
            painter.fillRect(QtCore.QRect(0, 0, 6, 6), red())

    w = Marked()
    w.resize(160, 110)
    path = tmp_path / "marked.png"
    assert w.save(str(path), QtCore.QSize(200, 150))
    image = QtGui.QImage(str(path))
    assert image.pixelColor(w.leftPadding() + 2, w.topPadding() + 2) == red()
    Qt.sip.delete(w)


@pytest.mark.parametrize("name, size, dpi", [
    ("plot.gif", QtCore.QSize(), 0),
    ("plot", QtCore.QSize(), 0),
    ("", QtCore.QSize(), 0),
    ("plot.png", QtCore.QSize(0, 10), 0),
    ("plot.png", QtCore.QSize(), -1),
    ("missing-folder/plot.png", QtCore.QSize(), 0),
])
def test_save_fails_and_leaves_nothing(plot, tmp_path, name, size, dpi):
    path = tmp_path / name if name else ""
    assert plot.save(str(path), size, dpi) is False
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize("call", [
    lambda w: w.save("plot.png", 5),
    lambda w: w.save("plot.png", QtCore.QSize(), "high"),
])
def test_save_wrong_argument_types(plot, call):
    with pytest.raises(TypeError):
        call(plot)


@pytest.mark.parametrize("theme, background", [
    (CurvoWidget.Theme.ClassicTheme, QtGui.QColor(0, 0, 0)),
    (CurvoWidget.Theme.LightTheme, QtGui.QColor(255, 255, 255)),
])
def test_theme_sets_colours(widget, theme, background):
    widget.setBackgroundColor(red())
    widget.setTheme(theme)
    assert widget.backgroundColor() == background
    assert widget.foregroundColor() != background


def test_dark_theme_differs_from_classic(widget):
    widget.setTheme(CurvoWidget.Theme.DarkTheme)
    dark = (widget.backgroundColor(), widget.foregroundColor(), widget.gridColor())
    widget.setTheme(CurvoWidget.Theme.ClassicTheme)
    assert dark != (widget.backgroundColor(), widget.foregroundColor(), widget.gridColor())


def test_apply_palette_takes_base_and_text(widget):
    palette = QtGui.QPalette()
    Role, Group = QtGui.QPalette.ColorRole, QtGui.QPalette.ColorGroup
    palette.setColor(Group.Active, Role.Base, QtGui.QColor(0, 0, 100))
    palette.setColor(Group.Active, Role.Text, QtGui.QColor(200, 200, 200))
    widget.applyPalette(palette)
    assert widget.backgroundColor() == QtGui.QColor(0, 0, 100)
    assert widget.foregroundColor() == QtGui.QColor(200, 200, 200)
    grid = widget.gridColor()
    assert 0 < grid.red() < 200 and 100 < grid.blue() < 200


def test_set_grid_is_the_property_setter(widget):
    widget.setGrid(True)
    assert widget.isGridShown() and widget.property("grid") is True
    widget.setGrid(False)
    assert not widget.isGridShown()


def test_object_name():
    o = CurvoObject()
    assert o.name() == ""
    o.setName("temperature \u00b0C")
    assert o.name() == "temperature \u00b0C"
    with pytest.raises(TypeError):
        o.setName(3)
