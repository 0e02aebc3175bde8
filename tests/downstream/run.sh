#!/usr/bin/env bash
# Installs the build tree into a staged prefix, then builds and runs a small application
# against it twice: with find_package(<package>) and with pkg-config <module>.
# Usage: run.sh <curvo build dir> <source dir of this project> <work dir> [extra C++ flags
#               [<package> [<module>]]]
# The package and the module are Curvo and curvo for the Qt 5 build (the defaults),
# CurvoQt6 and curvo-qt6 for the Qt 6 build.
set -euo pipefail
build=$1 src=$2 work=$3 flags=${4:-} package=${5:-Curvo} module=${6:-curvo}
stage=$work/stage
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$stage" >/dev/null

echo "== find_package($package)"
cmake -S "$src" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_CXX_FLAGS="$flags" \
    -DCURVO_PACKAGE="$package" >/dev/null
cmake --build "$work/cmake" >/dev/null
"$work/cmake/downstream"

echo "== pkg-config $module"
libdir=$(dirname "$(find "$stage" -name "$module.pc" -print -quit)")
export PKG_CONFIG_PATH=$libdir${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}
# shellcheck disable=SC2046,SC2086
g++ -std=c++17 $flags "$src/main.cpp" -o "$work/downstream-pc" $(pkg-config --cflags --libs "$module")
LD_LIBRARY_PATH=$(pkg-config --variable=libdir "$module") "$work/downstream-pc"
