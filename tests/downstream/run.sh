#!/usr/bin/env bash
# Installs the build tree into a staged prefix, then builds and runs a small application
# against it twice: with find_package(Curvo) and with pkg-config.
# Usage: run.sh <curvo build dir> <source dir of this project> <work dir> [extra C++ flags]
set -euo pipefail
build=$1 src=$2 work=$3 flags=${4:-}
stage=$work/stage
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$stage" >/dev/null

echo "== find_package(Curvo)"
cmake -S "$src" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake" >/dev/null
"$work/cmake/downstream"

echo "== pkg-config curvo"
libdir=$(dirname "$(find "$stage" -name curvo.pc -print -quit)")
export PKG_CONFIG_PATH=$libdir${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}
# shellcheck disable=SC2046,SC2086
g++ -std=c++17 $flags "$src/main.cpp" -o "$work/downstream-pc" $(pkg-config --cflags --libs curvo)
LD_LIBRARY_PATH=$(pkg-config --variable=libdir curvo) "$work/downstream-pc"
