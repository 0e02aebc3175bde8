#!/usr/bin/env python3
"""The Curvo gallery in Python: six sample plots chosen from a combo box.

    gallery.py              shows the window (with PyQt5, or PyQt6 given --qt6)
    gallery.py --shots DIR  renders the six plots offscreen into DIR/gallery-<name>.png,
                            600 x 600 pixels in DejaVu Sans 9 pt, as curvogallery-shots does

It builds the very plots of the C++ gallery, with the same single-precision arithmetic,
so that the pictures come out the same to the pixel.
"""

import argparse
import ctypes
import math
import os
import struct
import sys

PLOT_NAMES = ["points", "lines", "bars", "labels", "points-lines-bars", "points-lines-bars-labels"]

# The C++ gallery computes its sample data in single precision; these round as it does.
_libm = ctypes.CDLL("libm.so.6")
for _name in ("sinf", "cosf"):
    getattr(_libm, _name).restype = ctypes.c_float
    getattr(_libm, _name).argtypes = [ctypes.c_float]


def f32(value):
    """value rounded to single precision, as a C++ float holds it"""
    return struct.unpack("f", struct.pack("f", value))[0]


def import_qt(qt6):
    global QtCore, QtGui, QtWidgets, curvo
    if qt6:
        from PyQt6 import QtCore, QtGui, QtWidgets
    else:
        from PyQt5 import QtCore, QtGui, QtWidgets
    import curvo


def build_plot(plot, index):
    """Rebuilds plot with sample plot index (0 to 5); any other index leaves it empty."""
    CurvoObject, CurvoWidget = curvo.CurvoObject, curvo.CurvoWidget
    Qt, QColor, QPen, QBrush = QtCore.Qt, QtGui.QColor, QtGui.QPen, QtGui.QBrush
    PlotType, PointStyle = CurvoObject.PlotType, CurvoObject.PointStyle
    white, green = QColor(Qt.GlobalColor.white), QColor(Qt.GlobalColor.green)

    plot.resetPlot()
    if index == 0:
        plot.setLimits(-6.0, 11.0, -10.0, 110.0)
        po1 = CurvoObject(white, PlotType.Points, 4, PointStyle.Asterisk)
        po2 = CurvoObject(green, PlotType.Points, 4, PointStyle.Triangle)
        for i in range(16):
            x = -5.0 + i
            po1.addPoint(x, x * x)
            po2.addPoint(x, 50.0 - 5.0 * x)
        plot.addPlotObject(po1)
        plot.addPlotObject(po2)
    elif index == 1:
        plot.setLimits(-0.1, 6.38, -1.1, 1.1)
        # The primary x range in degrees.
        plot.setSecondaryLimits(-5.73, 365.55, -1.1, 1.1)
        plot.axis(CurvoWidget.Axis.TopAxis).setTickLabelsShown(True)
        plot.axis(CurvoWidget.Axis.BottomAxis).setLabel("Angle [radians]")
        plot.axis(CurvoWidget.Axis.TopAxis).setLabel("Angle [degrees]")
        po1 = CurvoObject(QColor(Qt.GlobalColor.red), PlotType.Lines, 2, PointStyle.Circle)
        po2 = CurvoObject(QColor(Qt.GlobalColor.cyan), PlotType.Lines, 2, PointStyle.Circle)
        t = 0.0
        for _ in range(158):
            po1.addPoint(t, _libm.sinf(t))
            po2.addPoint(t, _libm.cosf(t))
            t = f32(t + 0.04)  # each sum rounded to single precision
        plot.addPlotObject(po1)
        plot.addPlotObject(po2)
    elif index == 2:
        plot.setLimits(-7.0, 7.0, -5.0, 105.0)
        po1 = CurvoObject(white, PlotType.Bars, 2, PointStyle.Circle)
        po1.setBarBrush(QBrush(Qt.GlobalColor.green, Qt.BrushStyle.Dense4Pattern))
        for i in range(27):
            x = -6.5 + 0.5 * i
            po1.addPoint(x, 100.0 * math.exp(-x * x / 2.0), "", 0.5)
        plot.addPlotObject(po1)
    elif index == 3:
        plot.setLimits(-1.1, 1.1, -1.1, 1.1)
        po1 = CurvoObject(QColor(Qt.GlobalColor.yellow), PlotType.Points, 10, PointStyle.Star)
        po1.setLabelPen(QPen(green))
        for x, y, label in [(0.0, 0.8, "North"), (0.57, 0.57, "Northeast"), (0.8, 0.0, "East"),
                            (0.57, -0.57, "Southeast"), (0.0, -0.8, "South"),
                            (-0.57, -0.57, "Southwest"), (-0.8, 0.0, "West"),
                            (-0.57, 0.57, "Northwest")]:
            po1.addPoint(x, y, label)
        plot.addPlotObject(po1)
    elif index in (4, 5):
        plot.setLimits(-2.1, 2.1, -0.1, 4.1)
        po1 = CurvoObject(white, PlotType.Points, 10, PointStyle.Pentagon)
        po1.setShowLines(True)
        po1.setShowBars(True)
        po1.setLabelPen(QPen(QColor("#AA8800")))
        po1.setLinePen(QPen(QBrush(QColor(Qt.GlobalColor.red)), 3.0, Qt.PenStyle.DashDotLine,
                            Qt.PenCapStyle.SquareCap, Qt.PenJoinStyle.BevelJoin))
        po1.setBarBrush(QBrush(Qt.GlobalColor.blue, Qt.BrushStyle.BDiagPattern))
        points = [(-1.75, 0.5), (-1.25, 1.0), (-0.75, 1.25), (-0.25, 1.5),
                  (0.25, 2.5), (0.75, 3.0), (1.25, 1.5), (1.75, 1.75)]
        for (x, y), letter in zip(points, "ABCDEFGH"):
            po1.addPoint(QtCore.QPointF(x, y), letter if index == 5 else "")
        plot.addPlotObject(po1)
    plot.update()


def make_window():
    """The gallery's main window: a selector of the six plots above the plot widget."""

    class TestPlot(QtWidgets.QMainWindow):
        def __init__(self, parent=None):
            super().__init__(parent)
            central = QtWidgets.QWidget(self)
            layout = QtWidgets.QVBoxLayout(central)
            self.selector = QtWidgets.QComboBox(central)
            for text in ["Points plot", "Lines plot", "Bars plot", "Points plot with labels",
                         "Points, lines and bars", "Points, lines and bars with labels"]:
                self.selector.addItem(text)
            self.plot = curvo.CurvoWidget(central)
            self.plot.setMinimumSize(400, 400)
            self.plot.setAntialiasing(True)
            layout.addWidget(self.selector)
            layout.addWidget(self.plot)
            self.setCentralWidget(central)
            # Choosing any entry, the current one included, rebuilds the plot.
            self.selector.activated.connect(self.selectPlot)
            self.selectPlot(self.selector.currentIndex())

        def selectPlot(self, index):
            build_plot(self.plot, index)

    return TestPlot()


def render_plot(window, index, size=600):
    """Selects plot index as a user would and renders the plot widget alone at size x size
    into an image of Format_ARGB32."""
    window.selector.setCurrentIndex(index)
    window.selectPlot(index)
    window.plot.setFixedSize(size, size)
    window.layout().activate()
    image = QtGui.QImage(size, size, QtGui.QImage.Format.Format_ARGB32)
    image.fill(QtCore.Qt.GlobalColor.transparent)
    window.plot.render(image)
    return image


def render_shots(window, directory):
    """Renders the six plots into directory/gallery-<name>.png; returns the file names."""
    os.makedirs(directory, exist_ok=True)
    files = []
    for index, name in enumerate(PLOT_NAMES):
        path = os.path.join(directory, "gallery-%s.png" % name)
        if not render_plot(window, index).save(path, "PNG"):
            raise OSError("cannot write " + path)
        files.append(path)
    return files


def use_picture_font():
    """DejaVu Sans 9 pt, so that pictures do not depend on the machine's fonts."""
    QtWidgets.QApplication.setFont(QtGui.QFont("DejaVu Sans", 9))
    family = QtGui.QFontInfo(QtWidgets.QApplication.font()).family()
    if family != "DejaVu Sans":
        raise RuntimeError("the font DejaVu Sans is missing (got %s); install fonts-dejavu-core"
                           % family)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qt6", action="store_true", help="use PyQt6 (default: PyQt5)")
    parser.add_argument("--shots", metavar="DIR", help="render the six plots into DIR")
    args, qt_args = parser.parse_known_args(argv[1:])
    if args.shots and not os.environ.get("QT_QPA_PLATFORM"):
        os.environ["QT_QPA_PLATFORM"] = "offscreen"
    import_qt(args.qt6)
    app = QtWidgets.QApplication(argv[:1] + qt_args)
    window = make_window()
    if args.shots:
        try:
            use_picture_font()
            for path in render_shots(window, args.shots):
                print(path)
        except (OSError, RuntimeError) as e:
            print("gallery.py: %s" % e, file=sys.stderr)
            return 1
        return 0
    window.show()
    return app.exec()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
