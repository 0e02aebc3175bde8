#!/usr/bin/env bash
# Installs the Debian packages that Curvo's build, tests and gallery need.
# Does nothing when they are all present; uses sudo only when not run as root.
set -euo pipefail

packages=(
    g++ make cmake pkg-config
    qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev
    # The Qt 6 build: Qt 6's UiTools package needs the CMake files of Qt6OpenGL as well.
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libqt6opengl6-dev qt6-svg-dev
    # The export tests read PDF files back with pdftotext and pdftoppm.
    poppler-utils
    # DejaVu Sans for pictures; URW Gothic for label tests that need whole-pixel metrics.
    fonts-dejavu-core fonts-urw-base35
    xvfb xauth xdotool x11-apps imagemagick
    clang libclang-rt-14-dev valgrind doxygen
    # The Python bindings (make python, make python6) and their tests.
    sip-tools python3-sipbuild python3-pyqtbuild python3-dev python3-pytest
    pyqt5-dev python3-pyqt5 python3-pyqt5.sip pyqt6-dev python3-pyqt6 python3-pyqt6.sip
)
# Extra groups on request: scripts/install-deps.sh bench
if [ "${1:-}" = bench ]; then
    packages+=(libqcustomplot-dev libqwt-qt5-dev libqt5charts5-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if ! command -v apt-get >/dev/null 2>&1; then
    echo "install-deps: apt-get not found; install these packages by hand: ${missing[*]}" >&2
    exit 1
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "install-deps: not root and sudo is missing; as root run: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get update -qq || ! "${sudo[@]}" apt-get install -y -qq "${missing[@]}"; then
    echo "install-deps: could not install ${missing[*]}; check the package sources and try again" >&2
    exit 1
fi
