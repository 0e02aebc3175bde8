"""Points in bulk through Python: addPoints, setPoints, the readers, removePoints."""

import array

import pytest

from conftest import Qt
from curvo import CurvoObject

QPointF = Qt.QtCore.QPointF


def read(o):
    """(x, y, label, bar width) of every point, through the readers that make no objects"""
    return [(o.position(i).x(), o.position(i).y(), o.label(i), o.barWidth(i))
            for i in range(o.pointCount())]


@pytest.mark.parametrize("xs, ys", [
    ([0.0, 1.5, 3.0], [2.0, -1.0, 0.5]),
    ((0.0, 1.5, 3.0), (2.0, -1.0, 0.5)),
    (array.array("d", [0.0, 1.5, 3.0]), array.array("f", [2.0, -1.0, 0.5])),
    ([0, 1.5, 3], [2, -1, 0.5]),                     # ints are numbers too
    (memoryview(array.array("d", [0.0, 1.5, 3.0])), (2, -1, 0.5)),
], ids=["lists", "tuples", "array.array", "ints", "memoryview"])
def test_add_points_from_sequences_of_floats(xs, ys):
    o = CurvoObject()
    o.addPoints(xs, ys)
    assert read(o) == [(0.0, 2.0, "", 0.0), (1.5, -1.0, "", 0.0), (3.0, 0.5, "", 0.0)]


def test_many_points_from_an_array_of_doubles():
    xs = array.array("d", (0.5 * i for i in range(100000)))
    o = CurvoObject()
    o.addPoints(xs, xs)
    assert o.pointCount() == 100000
    assert o.position(77777) == QPointF(xs[77777], xs[77777])


def test_add_points_from_positions_appends_in_order():
    o = CurvoObject()
    o.addPoint(-1.0, -1.0, "first")
    o.addPoints([QPointF(0.0, 1.0), QPointF(2.0, 3.0)])
    o.addPoints([QPointF(4.0, 5.0)], ["e"], [0.5])
    assert read(o) == [(-1.0, -1.0, "first", 0.0), (0.0, 1.0, "", 0.0),
                       (2.0, 3.0, "", 0.0), (4.0, 5.0, "e", 0.5)]
    assert [p.label() for p in o.points()] == ["first", "", "", "e"]


def test_short_label_and_width_lists_leave_the_rest_plain():
    o = CurvoObject()
    o.addPoints([QPointF(float(i), 0.0) for i in range(3)], ["a"], barWidths=[1.0, 2.0])
    assert [(o.label(i), o.barWidth(i)) for i in range(3)] == [("a", 1.0), ("", 2.0), ("", 0.0)]


def test_unequal_lengths_add_the_shorter(capfd):
    o = CurvoObject()
    o.addPoints([1.0, 2.0, 3.0], [4.0])
    o.addPoints([QPointF(9.0, 9.0)], ["x", "extra"])
    assert read(o) == [(1.0, 4.0, "", 0.0), (9.0, 9.0, "x", 0.0)]
    assert capfd.readouterr().err.count("CurvoObject::addPoints") == 2


def test_set_points_replaces_everything():
    o = CurvoObject()
    o.addPoints([QPointF(0.0, 0.0)], ["old"])
    o.setPoints([QPointF(1.0, 2.0), QPointF(3.0, 4.0)])
    assert read(o) == [(1.0, 2.0, "", 0.0), (3.0, 4.0, "", 0.0)]
    o.setPoints([])
    assert o.pointCount() == 0 and o.points() == []


def test_readers_out_of_range():
    o = CurvoObject()
    o.addPoint(1.0, 1.0, "a", 2.0)
    for i in (-1, 1, 2 ** 31 - 1):
        assert (o.position(i), o.label(i), o.barWidth(i)) == (QPointF(0.0, 0.0), "", 0.0)


# Five points 0..4 at first; what is left after removePoints(first, count).
@pytest.mark.parametrize("first, count, left", [
    (0, 2, [2, 3, 4]),
    (1, 3, [0, 4]),
    (3, 10, [0, 1, 2]),       # stops at the end
    (0, 5, []),
    (0, 0, [0, 1, 2, 3, 4]),
    (2, -1, [0, 1, 2, 3, 4]),  # a negative count removes nothing
    (5, 1, [0, 1, 2, 3, 4]),
    (-1, 2, [0, 1, 2, 3, 4]),
])
def test_remove_points(first, count, left):
    o = CurvoObject()
    o.addPoints([float(i) for i in range(5)], [0.0] * 5)
    o.removePoints(first, count)
    assert [o.position(i).x() for i in range(o.pointCount())] == left


def test_sliding_window_with_reserve():
    o = CurvoObject()
    o.reserve(150)
    o.reserve(-5)  # a hint only: ignored
    for batch in range(10):
        o.addPoints([float(batch * 20 + i) for i in range(20)], [0.0] * 20)
        if o.pointCount() > 100:
            o.removePoints(0, o.pointCount() - 100)
    assert o.pointCount() == 100
    assert (o.position(0).x(), o.position(99).x()) == (100.0, 199.0)


@pytest.mark.parametrize("call", [
    lambda o: o.addPoints(["a", "b"], [1.0, 2.0]),
    lambda o: o.addPoints([1.0, None], [1.0, 2.0]),
    lambda o: o.addPoints([QPointF(), (1.0, 2.0)]),
    lambda o: o.addPoints([QPointF()], [3]),
    lambda o: o.addPoints(3.0, 4.0),
    lambda o: o.addPoints(iter([1.0]), iter([2.0])),
    lambda o: o.addPoints(b"ab", b"cd"),
    lambda o: o.addPoints("12", "34"),
    lambda o: o.setPoints([1.0, 2.0]),
    lambda o: o.removePoints(0),
    lambda o: o.reserve("10"),
], ids=["x strings", "y None", "tuple position", "label int", "scalars", "iterators",
        "bytes", "text", "setPoints floats",
        "removePoints one argument", "reserve string"])
def test_wrong_types_raise_type_error_and_add_nothing(call):
    o = CurvoObject()
    with pytest.raises(TypeError):
        call(o)
    assert o.pointCount() == 0
