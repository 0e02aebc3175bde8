"""The README's Python example runs as written, and shows its plot."""

import os
import re
import subprocess
import sys

from conftest import Qt

README = os.path.join(os.path.dirname(__file__), os.pardir, os.pardir, "README.md")

# Runs the example with an event loop that ends after the first paints, and reports what
# the plot on the screen holds.
RUNNER = """
import runpy, sys
from PyQt{v} import QtCore, QtWidgets
import curvo
seen = []
exec_ = QtWidgets.QApplication.exec
def look_and_quit():
    app = QtWidgets.QApplication.instance()
    for w in app.topLevelWidgets():
        if isinstance(w, curvo.CurvoWidget) and w.isVisible():
            seen.append([len(o.points()) for o in w.plotObjects()])
    app.quit()  # Qt 6 closes the windows here
def exec_once(app):
    QtCore.QTimer.singleShot(100, look_and_quit)
    return exec_()
QtWidgets.QApplication.exec = exec_once
try:
    runpy.run_path(sys.argv[1], run_name="__main__")
except SystemExit as e:
    print("exit", e.code, "plots", seen)
"""


def test_readme_example_runs(tmp_path, app):
    text = open(README, encoding="utf-8").read()
    section = text[text.index("## From Python"):]
    example = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    path = tmp_path / "example.py"
    path.write_text(example.replace("PyQt5", "PyQt%d" % Qt.version))
    result = subprocess.run([sys.executable, "-c", RUNNER.format(v=Qt.version), str(path)],
                            capture_output=True, text=True, timeout=60,
                            env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["exit", "0", "plots", "[[11]]"], result.stderr
