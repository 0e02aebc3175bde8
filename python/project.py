"""Builds the curvo module against PyQt5 or PyQt6 and the Curvo library.

sip-build (and pip, through sipbuild.api) finds this file beside pyproject.toml. The qmake
given with --qmake chooses the Qt and so the PyQt: Qt 5 builds against PyQt5 and
libcurvo, Qt 6 against PyQt6 and libcurvo-qt6. --curvo-dir names where the library is:
a CMake build directory of this tree (build/dev, build/qt6, ...) or an install prefix
(the default, /usr/local).
"""

import importlib
import os
import sysconfig

from pyqtbuild import PyQtBindings, PyQtProject
from sipbuild import Option, UserException


class CurvoProject(PyQtProject):
    def __init__(self):
        super().__init__()
        self.bindings_factories.append(CurvoBindings)

    def get_options(self):
        options = super().get_options()
        options.append(Option('curvo_dir', default='/usr/local',
                              help="the Curvo CMake build directory or install prefix",
                              metavar="DIR", tools=['build', 'install', 'wheel']))
        return options


class CurvoBindings(PyQtBindings):
    def __init__(self, project):
        # Exceptions on: a tick formatter written in Python that fails throws to the axis,
        # which catches it and keeps its own text. The generated code in one source file:
        # each file would parse Qt's headers anew, most of the module's compile time.
        super().__init__(project, 'curvo', sip_file='curvo.sip', qmake_QT=['widgets'],
                         pep484_pyi=True, exceptions=True, concatenate=1)

    def apply_user_defaults(self, tool):
        super().apply_user_defaults(tool)
        project = self.project
        qt6 = project.builder.qt_version >= 0x060000
        suffix = '-qt6' if qt6 else ''
        if not qt6:
            self.disabled_features.append('Curvo_PyQt6')
        # The .sip files of the PyQt that matches the Qt, wherever it is installed.
        pyqt = importlib.import_module('PyQt6' if qt6 else 'PyQt5')
        project.sip_include_dirs.append(os.path.join(os.path.dirname(pyqt.__file__), 'bindings'))

        curvo_dir = os.path.abspath(project.curvo_dir)
        source_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, 'src')
        if os.path.isfile(os.path.join(curvo_dir, 'src', 'curvo_export.h')):
            # A build tree: the headers are in the sources, the export header and the
            # library in the build; the module finds the library there at run time.
            lib_dir = os.path.join(curvo_dir, 'src')
            self.include_dirs.extend([os.path.abspath(source_dir), lib_dir])
            self.extra_link_args.append('-Wl,-rpath,' + lib_dir)
        else:
            include_dir = os.path.join(curvo_dir, 'include', 'curvo' + suffix)
            if not os.path.isfile(os.path.join(include_dir, 'curvo_export.h')):
                raise UserException(
                    "Curvo is not found in {}: build it with CMake and give the build "
                    "directory or install prefix with --curvo-dir".format(curvo_dir))
            lib_dir = self._installed_library_dir(curvo_dir, 'curvo' + suffix)
            self.include_dirs.append(include_dir)
            if lib_dir not in ('/usr/lib', '/lib') and not lib_dir.startswith('/usr/lib/'):
                self.extra_link_args.append('-Wl,-rpath,' + lib_dir)
        self.library_dirs.append(lib_dir)
        self.libraries.append('curvo' + suffix)

    @staticmethod
    def _installed_library_dir(prefix, name):
        """The directory below prefix that holds lib<name>.so (Debian puts libraries in a
        directory of the architecture)."""
        multiarch = sysconfig.get_config_var('MULTIARCH') or ''
        for sub in (os.path.join('lib', multiarch), 'lib64', 'lib'):
            candidate = os.path.join(prefix, sub)
            if os.path.isfile(os.path.join(candidate, 'lib{}.so'.format(name))):
                return candidate
        raise UserException("lib{}.so is not found below {}".format(name, prefix))
