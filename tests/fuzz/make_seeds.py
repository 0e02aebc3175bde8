#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the API fuzzer into tests/fuzz/corpus/ (seed-*).

The encoding follows the Reader and the step switch of curvo_fuzz.cpp: every step is one
byte choosing the call (modulo 20) followed by the call's arguments. Run it again after the
encoding changes; inputs that libFuzzer found keep their own names.
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")

# Indices into the harness's tables of special values.
REAL = {name: i for i, name in enumerate([
    "0", "-0", "0.5", "-0.5", "1", "-1", "2", "3", "4", "5", "10", "12", "24", "-24", "100",
    "1000", "0.1", "0.15", "0.3", "1e-3", "1e-9", "1e-300", "DBL_MIN", "DBL_MIN/2",
    "denorm_min", "-denorm_min", "1e15", "2^53", "2^53+2", "1e20", "1e38", "FLT_MAX",
    "2*FLT_MAX", "1e300", "1e308", "-1e308", "DBL_MAX", "-DBL_MAX", "inf", "-inf", "nan",
    "-nan", "snan", "2^30", "2^31", "-2^31", "2^20", "2^24", "0.49999999999999994", "13.5",
    "-1.25", "23.999999999999996", "7.999", "6.1", "2^30+0.5", "1e-5", "INT_MAX+0.5",
    "INT_MIN-0.5", "49.5", "0.25", "0.75", "33.333333333333336"])}
INT = {name: i for i, name in enumerate([
    "0", "1", "-1", "2", "-2", "3", "4", "5", "7", "8", "9", "10", "20", "40", "42", "60",
    "64", "100", "150", "1000", "4000", "-1000", "65535", "2^20", "2^24", "2^30", "-2^30",
    "INT_MAX", "INT_MIN", "INT_MAX-1", "INT_MIN+1", "16777215", "-16777216", "1074", "1075",
    "2048", "2049", "-2049", "100000000"])}
WEIGHT = {name: i for i, name in enumerate([
    "0.25", "1", "2", "2.7", "-1", "-2.5", "0.999", "255", "256", "1e9", "-1e9", "inf",
    "-inf", "nan", "0", "-0"])}
EXTENT = {v: i for i, v in enumerate([0, 1, 2, 3, 20, 59, 60, 61, 79, 80, 81, 100, 150, 160,
                                      200, 333])}

# Step numbers of the harness (the byte modulo 20).
LIMITS, SECONDARY, CLEAR_SECONDARY, PADDING, COLOUR, FLAGS, AXIS = 0, 1, 2, 3, 4, 5, 6
OBJECT, LIST, TOOLTIP, POINTS_UNDER, RESIZE, FRAME, FONT, MASK, MAP = 8, 11, 13, 14, 15, 16, 17, 18, 19


class Seed:
    MAX_STEPS = 64  # the harness's bound

    def __init__(self):
        self.b = bytearray()
        self.steps = 0

    def step(self, op):
        self.steps += 1
        assert self.steps <= self.MAX_STEPS, "seed too long"
        return self.byte(op)

    # Arguments
    def byte(self, v):
        self.b.append(v & 0xff)
        return self

    def flag(self, on):
        return self.byte(1 if on else 0)

    def real(self, v):
        if isinstance(v, str):
            if v in REAL:
                return self.byte(REAL[v])
            v = float(v)
        if isinstance(v, float) and v * 4 == int(v * 4) and -32 <= v < 32:
            return self.byte(0xc0).byte(int(v * 4))
        self.byte(0x80)
        self.b += struct.pack("<d", float(v))
        return self

    def integer(self, v):
        if isinstance(v, str):
            if v in INT:
                return self.byte(INT[v])
            v = int(v)
        if -128 <= v < 128:
            return self.byte(0x60).byte(v)
        self.byte(0xc0)
        self.b += struct.pack("<i", v)
        return self

    def weight(self, v):
        if isinstance(v, str):
            return self.byte(WEIGHT[v])
        self.byte(0xc0)
        self.b += struct.pack("<f", v)
        return self

    def extent(self, v):
        if v in EXTENT:
            return self.byte(EXTENT[v])
        self.byte(0xc0)
        self.b += struct.pack("<H", v)
        return self

    def text(self, pattern, length=None):
        """A text of `length` code units repeating `pattern` (a str, or a list of ints)."""
        units = [ord(c) for c in pattern] if isinstance(pattern, str) else list(pattern)
        if length is None:
            length = len(units)
        if length < 24:
            self.byte(length)
        elif length % 4 == 0 and length // 4 < 256:
            self.byte(0xb0).byte(length // 4)
        else:
            self.byte(0xf0)
            self.b += struct.pack("<H", length)
        units = units[:16] or [0]
        self.byte(len(units) - 1)
        for u in units:
            if u < 0xc0:
                self.byte(u)
            else:
                self.byte(0xc0)
                self.b += struct.pack("<H", u)
        return self

    def colour(self, argb=None):
        if argb is None:
            return self.byte(0x00)
        self.byte(0x20)
        self.b += struct.pack("<I", argb)
        return self

    def pen(self, argb, width_index=2, style=1, cap=1, join=1):
        return self.colour(argb).byte(width_index).byte(style).byte(cap).byte(join)

    def brush(self, argb, style=1):
        return self.colour(argb).byte(style)

    # Steps
    def limits(self, x1, x2, y1, y2, secondary=False):
        self.step(SECONDARY if secondary else LIMITS)
        return self.real(x1).real(x2).real(y1).real(y2)

    def clear_secondary(self):
        return self.step(CLEAR_SECONDARY)

    def padding(self, side, value):
        return self.step(PADDING).integer(value).byte(side)

    def set_colour(self, which, argb):
        return self.step(COLOUR).colour(argb).byte(which)

    def flags(self, grid=False, antialias=False, tooltips=True):
        return self.step(FLAGS).byte((1 if grid else 0) | (2 if antialias else 0) | (4 if tooltips else 0))

    def axis(self, k, raw=False):
        self.step(AXIS)
        if raw:
            return self.flag(True).integer(k)
        return self.flag(False).byte(k + 2)

    def axis_visible(self, k, on):
        return self.axis(k).byte(0).flag(on)

    def axis_tick_labels(self, k, on):
        return self.axis(k).byte(1).flag(on)

    def axis_title(self, k, title, length=None):
        return self.axis(k).byte(2).text(title, length)

    def axis_format(self, k, fmt, width, precision):
        return self.axis(k).byte(3).byte(ord(fmt) if isinstance(fmt, str) else fmt).integer(width).integer(precision)

    def axis_ticks(self, k, x0, length):
        return self.axis(k).byte(4).real(x0).real(length)

    def axis_tick_label(self, k, v):
        return self.axis(k).byte(5).real(v)

    def new_object(self, argb=0xffff0000, types=7, size="3", style=1, raw=False):
        self.step(OBJECT).byte(0).colour(argb)
        if raw:
            self.flag(True).integer(types).real(size).flag(True).integer(style)
        else:
            self.flag(False).byte(types).real(size).flag(False).byte(style)
        return self

    def object_setter(self, obj, which):
        return self.step(OBJECT).byte(1).byte(obj).byte(which)

    def add_points(self, obj, points):
        """points: list of (kind, args...) with kind 'qpointf', 'xy', 'new', 'loose', 'null'."""
        self.step(OBJECT).byte(2).byte(obj).byte(len(points) - 1)
        for p in points:
            kind = p[0]
            if kind == "null":
                self.byte(4)
                continue
            if kind == "run":
                _, x0, y0, dx, dy, every, count, label = p
                self.byte(5).real(x0).real(y0).real(dx).real(dy).byte(every)
                self.b += struct.pack("<H", count)
                self.text(label)
                continue
            x, y, label, bar = p[1:5]
            self.byte({"qpointf": 0, "xy": 1, "new": 2, "loose": 3}[kind])
            if kind == "loose":
                continue  # re-adds a removed point (or makes a new one from what follows)
            if kind == "new":
                # the constructor: 0 numbers, 1 QPointF, 2 default and setters
                self.byte(p[5] if len(p) > 5 else 0)
            self.real(x).real(y)
            self.text(*label) if isinstance(label, tuple) else self.text(label)
            self.real(bar)
        return self

    def remove_point(self, obj, index, raw=False):
        self.step(OBJECT).byte(3).byte(obj)
        if raw:
            return self.flag(True).integer(index)
        return self.flag(False).byte(index + 1)

    def point_setter(self, obj, point, which, value):
        """which: 'x', 'y', 'position' (value a pair), 'label', 'bar'."""
        self.step(OBJECT).byte(6).byte(obj).byte(point)
        self.byte(["x", "y", "position", "label", "bar"].index(which))
        if which == "position":
            return self.real(value[0]).real(value[1])
        if which == "label":
            return self.text(*value) if isinstance(value, tuple) else self.text(value)
        return self.real(value)

    def clear_points(self, obj):
        return self.step(OBJECT).byte(4).byte(obj)

    def delete_object(self, i):
        return self.step(OBJECT).byte(5).byte(i)

    def add_object(self, take=True, i=0):
        self.step(LIST).byte(0).flag(take)
        return self.byte(i) if take else self

    def add_objects(self, picks):
        """picks: list of own-object indices, or None for a null entry."""
        self.step(LIST).byte(1).byte(len(picks))
        for p in picks:
            if p is None:
                self.flag(False)
            else:
                self.flag(True).byte(p)
        return self

    def replace(self, index, how, take=0, raw=False):
        """how: 'own' (an own object), 'same' (the object already there), 'null'."""
        self.step(LIST).byte(2)
        if raw:
            self.flag(True).integer(index)
        else:
            self.flag(False).byte(index + 1)
        self.byte({"own": 0, "same": 1, "null": 2}[how])
        return self.byte(take) if how == "own" else self

    def remove_all(self):
        return self.step(LIST).byte(3)

    def reset_plot(self):
        return self.step(LIST).byte(4)

    def auto_delete(self, on):
        return self.step(LIST).byte(5).flag(on)

    def tooltip(self, x, y, gx=None, gy=None):
        self.step(TOOLTIP).integer(x).integer(y)
        if gx is None:
            return self.flag(False)
        return self.flag(True).integer(gx).integer(gy)

    def points_under(self, x, y):
        return self.step(POINTS_UNDER).integer(x).integer(y)

    def resize(self, w, h):
        return self.step(RESIZE).extent(w).extent(h)

    def frame(self, style, line, mid, margins):
        self.step(FRAME).byte(style).byte(line).byte(mid)
        for m in margins:
            self.byte(m)
        return self

    def font(self, pixels=None, points=None):
        if pixels is not None:
            return self.step(FONT).byte(((pixels - 1) << 1) | 1)
        return self.step(FONT).byte((points - 1) << 1)

    def mask_reset(self):
        return self.step(MASK).byte(0)

    def mask_rect(self, x, y, w, h, weight):
        return self.step(MASK).byte(1).real(x).real(y).real(w).real(h).weight(weight)

    def mask_line(self, x1, y1, x2, y2, weight):
        return self.step(MASK).byte(2).real(x1).real(y1).real(x2).real(y2).weight(weight)

    def place_label(self, x, y, label, bar="0"):
        return self.step(MASK).byte(3).byte(0).real(x).real(y).text(label).real(bar)

    def draw_axes(self):
        return self.step(MASK).byte(4)

    def draw_object(self, obj):
        return self.step(MASK).byte(5).byte(obj)

    def set_pix_rect(self):
        return self.step(MASK).byte(6)

    def map(self, x, y):
        return self.step(MAP).flag(False).real(x).real(y)

    def set_property(self, which, value=None):
        """which: 0-2 colours (value argb), 3-4 grid, objectToolTip (value bool), 5 leftPadding."""
        self.step(MAP).flag(True).byte(which)
        if which < 3:
            return self.colour(value)
        if which < 5:
            return self.flag(value)
        return self.integer(value)

    # The legend (fuzz_legend.cpp): the map step with bit 1 of its first byte set.
    def legend(self, which):
        return self.step(MAP).byte(2).byte(which)

    def legend_position(self, p, raw=False):
        self.legend(2)
        return self.flag(True).integer(p) if raw else self.flag(False).byte(p)

    def legend_spacing(self, v, margin=False):
        return self.legend(3).integer(v).flag(not margin)

    def legend_font(self, size, positive, pixels, visible=True):
        """positive: whether size is above 0 (only then the harness reads `pixels`)."""
        self.legend(4).integer(size)
        if positive:
            self.flag(pixels)
        return self.flag(visible)

    def legend_looks(self, pen, brush, text):
        return self.legend(5).pen(pen).brush(brush).colour(text)

    def legend_name(self, obj, name, length=None):
        return self.legend(6).byte(obj).text(name, length)


def plot(s, types=7, style=1):
    """A shown widget of 160 x 110 with one object of four labelled points in its list."""
    s.resize(160, 100).new_object(types=types, style=style)
    s.add_points(0, [("xy", "0.25", "0.5", "a", "0"), ("qpointf", "0.5", "0.25", "b", "0"),
                     ("new", "0.75", "0.75", "c", "0.1"), ("xy", "1", "0", "d", "0")])
    return s.add_object(True, 0)


def seeds():
    out = {}

    s = plot(Seed())
    for args in [("0", "10", "0", "1"), ("10", "0", "5", "5"), ("nan", "1", "0", "1"),
                 ("-inf", "inf", "0", "1"), ("1e308", "-1e308", "0", "1"), ("1e308", "1e308", "2", "2"),
                 ("denorm_min", "0", "-0", "0"), ("-0", "0", "0", "-0"), ("2^53", "2^53", "0", "1"),
                 ("0", "1", "snan", "-nan"), ("-DBL_MAX", "DBL_MAX", "-1e308", "1e300")]:
        s.limits(*args)
    out["limits"] = s

    s = plot(Seed())
    s.axis_tick_labels(2, True).axis_tick_labels(3, True)
    for args in [("5", "-5", "2", "2"), ("nan", "nan", "inf", "-inf"), ("1e308", "-1e308", "0", "1e-300")]:
        s.limits(*args, secondary=True)
    s.limits("0", "12", "0", "1").clear_secondary().limits("denorm_min", "-denorm_min", "0", "1", secondary=True)
    out["secondary-limits"] = s

    s = plot(Seed())
    for side in range(4):
        for v in ["INT_MAX", "INT_MIN", "0", "60", "-1", "2^30", "INT_MAX-1"]:
            s.padding(side, v)
    s.padding(4, "0")
    out["paddings"] = s

    s = plot(Seed())
    s.set_colour(0, 0xff0000ff).set_colour(1, None).set_colour(2, 0x00000000).flags(True, True, True)
    s.flags(True, False, False).flags(False, True, True)
    out["colours-flags"] = s

    s = plot(Seed())
    for k in range(-2, 6):
        s.axis_visible(k, k % 2 == 0).axis_tick_labels(k, True)
    for k in ["INT_MAX", "INT_MIN", "42", "4", "-1"]:
        s.axis(k, raw=True).byte(1).flag(True)
    s.axis_title(0, "left").axis_title(1, "bottom axis").axis_title(2, "R").axis_title(3, " ")
    s.axis_title(0, "wide title ", 10000).axis_title(1, "")
    out["axes"] = s

    for i, fmt in enumerate(["e", "E", "f", "g", "G", "t", "x", 0, 255, "%", "T"]):
        s = plot(Seed())
        for k in range(4):
            s.axis_tick_labels(k, True)
        s.limits("-1e308", "1e308", "denorm_min", "1e-300")
        s.axis_format(i % 4, fmt, ["0", "3", "-1", "INT_MAX", "INT_MIN", "2049"][i % 6],
                      ["-1", "2", "INT_MAX", "1074", "1075", "INT_MIN"][i % 6])
        for v in ["13.5", "-1.25", "nan", "inf", "-inf", "1e308", "2^53", "23.999999999999996", "-0", "denorm_min"]:
            s.axis_tick_label(i % 4, v)
        s.limits("0", "24", "-24", "48")
        out["tick-label-format-%d" % i] = s

    s = plot(Seed())
    for x0, length in [("0", "12"), ("4", "29"), ("-10", "20"), ("0", "0.15"), ("0", "0"), ("0", "-5"),
                       ("nan", "1"), ("0", "inf"), ("DBL_MAX", "1e308"), ("1e20", "1e-5"),
                       ("-DBL_MAX", "denorm_min"), ("0", "denorm_min"), ("2^53", "1")]:
        s.axis_ticks(1, x0, length).axis_ticks(0, x0, length)
    s.flags(grid=True)
    out["tick-marks"] = s

    s = Seed().resize(160, 100)
    for style in list(range(11)) + [42, -1]:
        s.new_object(types=1, style=style, raw=style in (42, -1), size="4")
    for types in [0, 1, 2, 4, 7, 64, -1]:
        s.new_object(types=types, raw=True, size="2")
    for i in range(12):
        s.add_points(i, [("xy", "0.5", "0.5", "Letter", "0"), ("xy", "0.25", "0.75", "", "-0.5")])
    s.add_objects([0, 0, None, 0, 0])
    for i in range(8):
        s.add_object(True, 0)
    out["styles-types"] = s

    s = Seed().resize(160, 100)
    for size in ["nan", "inf", "-inf", "1e308", "DBL_MAX", "-1", "-0", "0", "denorm_min", "1e20", "2^30"]:
        s.new_object(types=7, style=3, size=size)
    for i in range(11):
        s.add_points(i, [("xy", "0.5", "0.5", "s", "nan"), ("xy", "0.75", "0.25", "", "inf"),
                         ("xy", "1", "1", "", "1e308"), ("xy", "0.25", "0.25", "", "-denorm_min")])
        s.add_object(True, 0)
    out["sizes-bar-widths"] = s

    s = Seed().resize(160, 100).new_object(types=7, style=8)
    coords = ["nan", "inf", "-inf", "1e308", "-1e308", "denorm_min", "-0", "2^31", "1e20", "2*FLT_MAX", "FLT_MAX"]
    s.add_points(0, [("xy", c, "0.5", "x", "0") for c in coords[:6]])
    s.add_points(0, [("qpointf", "0.5", c, "y", "0") for c in coords[5:]])
    s.add_object(True, 0).flags(antialias=True)
    out["point-coordinates"] = s

    s = plot(Seed(), types=7, style=2)
    s.add_points(0, [("xy", "0.5", "0.5", ("label of 20000 ", 20000), "0"), ("xy", "0.5", "0.5", "\t\n\r", "0"),
                     ("xy", "0.3", "0.3", [0xd800, 0x41], "0"), ("xy", "0.6", "0.3", [0x202e, 0x5d0, 0x300], "0"),
                     ("xy", "0.1", "0.1", "   ", "0"), ("xy", "0.2", "0.9", [0], "0")])
    s.add_points(0, [("xy", "0.4", "0.4", "<b>rich</b>", "0")])
    out["labels"] = s

    s = Seed().resize(4000, 4000).new_object(types=7, style=1)
    s.add_points(0, [("run", "-1", "-1", "0.001", "0.0013", 7, 2999, "r")]).add_object(True, 0)
    out["bulk-points"] = s

    s = Seed()
    for i in range(6):
        s.new_object(argb=0xff000000 | (i * 0x203040), types=7, style=i + 1)
        s.add_points(i, [("xy", "0.5", "0.5", "p", "0")])
    s.add_objects([None, None]).add_object(False).add_objects([0, None, 1]).add_object(True, 0)
    s.replace(-1, "own", 0).replace(5, "own", 0).replace(0, "null").replace(0, "same")
    s.replace(1, "own", 0).replace("INT_MAX", "own", 0, raw=True).replace("INT_MIN", "own", 0, raw=True)
    s.auto_delete(False).replace(0, "own", 0).remove_all().add_objects([0, 1, 2])
    s.reset_plot().add_objects([0, 1]).auto_delete(True).remove_all().remove_all()
    s.add_objects([0, 1]).auto_delete(False).reset_plot().add_objects([0]).auto_delete(True)
    out["object-list"] = s

    s = Seed().resize(160, 100).new_object(types=7)
    s.add_points(0, [("xy", str(v), str(v), "p", "0") for v in ["0", "1", "2", "3", "4", "5"]])
    s.add_object(True, 0)
    for i in [1, -1, 6, 0, 0]:
        s.remove_point(0, i)
    s.remove_point(0, "INT_MAX", raw=True).remove_point(0, "INT_MIN", raw=True)
    s.add_points(0, [("loose", None, None, None, None), ("null",), ("loose", None, None, None, None)])
    s.clear_points(0).clear_points(0).remove_point(0, 0)
    s.new_object().add_points(0, [("xy", "0", "0", "", "0")]).remove_point(0, 0).delete_object(0)
    out["points"] = s

    s = plot(Seed())
    s.add_points(0, [("new", "0.1", "0.9", "from QPointF", "0", 1), ("new", "0.9", "0.1", "default", "-0", 2)])
    for which, values in [("x", ["nan", "inf", "1e30", "-0", "0.6"]), ("y", ["-inf", "1e308", "denorm_min", "0.4"]),
                          ("position", [("nan", "nan"), ("1e20", "-1e20"), ("0.5", "0.5")]),
                          ("label", ["", "   ", ("changed ", 10000), "c"]), ("bar", ["nan", "inf", "-0", "0.05"])]:
        for i, v in enumerate(values):
            s.point_setter(0, i, which, v)
    out["point-setters"] = s

    s = plot(Seed())
    s.set_property(0, 0xff102030).set_property(1, None).set_property(2, 0x80ffffff).set_property(3, True)
    s.set_property(4, False).set_property(5, "INT_MAX").set_property(5, "-1").padding(0, "INT_MAX").set_property(3, False)
    s.padding(1, "0").set_property(0, 0).resize(0, 0).set_property(4, True)
    out["properties"] = s

    s = plot(Seed())
    for x, y in [(90, 58), (92, 60), (93, 60), ("INT_MIN", "INT_MIN"), ("INT_MAX", "INT_MAX"),
                 ("INT_MIN", "INT_MAX"), (0, 0), (-1, -1), ("2^30", "-2^30")]:
        s.tooltip(x, y).points_under(x, y)
    s.tooltip(90, 58, "INT_MAX", "INT_MIN").flags(tooltips=False).tooltip(90, 58)
    s.padding(0, "INT_MAX").tooltip("INT_MIN", 58).padding(2, "INT_MIN").tooltip("INT_MAX", 0)
    out["tooltips"] = s

    s = plot(Seed())
    for w, h in [(0, 0), (1, 1), (0, 100), (59, 59), (60, 60), (61, 61), (4000, 4000), (4000, 1), (2, 3999)]:
        s.resize(w, h)
    out["resizes"] = s

    s = plot(Seed())
    s.frame(0x21, 39, 19, [99, 0, 99, 0]).frame(0x36, 5, 2, [0, 0, 0, 0]).resize(150, 150)
    s.font(pixels=1).font(points=1).font(points=64).font(pixels=96)
    out["frame-font"] = s

    s = plot(Seed())
    s.mask_reset().mask_rect("0", "0", "10", "10", "2").mask_rect("nan", "0", "inf", "1", "1")
    s.mask_rect("-1e308", "-1e308", "DBL_MAX", "DBL_MAX", "256").mask_rect("2^31", "0", "-inf", "5", "inf")
    s.mask_rect(3.0, 3.0, 1.0, 1.0, "nan").mask_rect(5.0, 5.0, -3.0, -3.0, "-2.5")
    s.mask_line("0", "0", "10", "5", "1").mask_line("5", "0", "5", "10", "1").mask_line("0", "0", "1e308", "1e-300", "1")
    s.mask_line("nan", "0", "5", "5", "1").mask_line("-inf", "inf", "5", "5", "1").mask_line("0", "2^31", "0", "-2^31", "255")
    s.mask_line(3.0, 3.0, 3.0, 3.0, "1e9").place_label(10.0, 10.0, "label").place_label("nan", "1", "x")
    s.place_label("0.5", "0.5", "a label long enough to leave the area", 40).draw_axes().draw_object(0)
    s.padding(0, "0").set_pix_rect().mask_rect("0", "0", "1000", "1000", "2").draw_object(0)
    s.map("nan", "inf").map("1e308", "-1e308").map("denorm_min", "-0")
    out["mask-labels"] = s

    s = plot(Seed()).new_object(types=3, style=8).add_object(True, 0)
    s.legend(0).legend_name(0, "first").legend_name(1, "second").legend_position(9)
    s.legend_spacing("INT_MAX").legend_spacing("INT_MIN", margin=True).legend_position(10)
    s.legend_font("100000000", True, True).legend_font("INT_MAX", True, False).legend_font("-1", False, False).legend_position(42, raw=True)
    s.legend_looks(0x80ff0000, 0x4000ff00, 0xffffffff).legend_name(0, "W", 10000).legend_position(0)
    s.resize(60, 60).resize(160, 100).legend(0).legend(1).legend(0).legend_name(1, "").remove_all()
    out["legend"] = s

    return out


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for name, seed in seeds().items():
        with open(os.path.join(CORPUS, "seed-" + name), "wb") as f:
            f.write(bytes(seed.b))
    print("wrote %d seeds to %s" % (len(seeds()), CORPUS), file=sys.stderr)


if __name__ == "__main__":
    main()
