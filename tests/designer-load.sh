#!/usr/bin/env bash
# Installs the build tree into a staged prefix, starts Qt Designer headless with Qt's
# plug-in debugging on and passes once Designer has loaded curvowidgets from the staged
# plug-in directory. Exits 77 (skipped) when Designer is not installed.
# Usage: designer-load.sh <build dir> <work dir> <plug-in dir> <Qt's bin dir> [library to preload]
# The plug-in dir is the install directory relative to the prefix; the preload is the
# sanitizer runtime of a sanitizer build, which has to come first in the process.
set -euo pipefail
build=$1 work=$2 plugindir=$3 qtbin=$4 preload=${5:-}
limit=${CURVO_DESIGNER_TIMEOUT:-30}

designer=$qtbin/designer
[ -x "$designer" ] || designer=$(command -v designer || true)
if [ -z "$designer" ]; then
    echo "SKIP: Qt Designer is not installed in $qtbin (Debian: qttools5-dev-tools; qt6-tools-dev-tools for Qt 6)"
    exit 77
fi
case $plugindir in
    /*) echo "SKIP: the plug-in directory $plugindir is absolute; only a relative one can be staged"
        exit 77 ;;
    */designer) ;;
    *) echo "SKIP: Designer only looks in */designer directories, not in $plugindir"
       exit 77 ;;
esac

stage=$work/stage
rm -rf "$work"
mkdir -p "$work/home"
chmod 700 "$work/home"
cmake --install "$build" --prefix "$stage" >/dev/null
plugin=$stage/$plugindir/libcurvowidgets.so
[ -f "$plugin" ] || { echo "FAIL: $plugin was not installed"; exit 1; }

# Designer keeps its settings in the home directory: give it one of its own.
log=$work/designer.log
env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/home" \
    QT_QPA_PLATFORM=offscreen QT_DEBUG_PLUGINS=1 QT_PLUGIN_PATH="$(dirname "$stage/$plugindir")" \
    ${preload:+LD_PRELOAD="$preload"} ${preload:+ASAN_OPTIONS=detect_leaks=0} \
    timeout "$limit" "$designer" >"$log" 2>&1 </dev/null &
pid=$!

# Designer runs until it is closed: wait for the plug-in to load, give Designer a moment
# to build its widget box with it, and close it.
loaded=no
for _ in $(seq $((limit * 10))); do
    # Qt 5 logs 'loaded library "<file>"', Qt 6 '"<file>" loaded library'.
    if grep -qF -e "loaded library \"$plugin\"" -e "\"$plugin\" loaded library" "$log"; then
        loaded=yes
        sleep 2
        break
    fi
    grep -qF -e "Cannot load library $plugin" -e "\"$plugin\" cannot load" "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
alive=no
kill -0 "$pid" 2>/dev/null && alive=yes
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

grep -F -A 8 "Found metadata in lib $plugin" "$log" || true
grep -F "$plugin" "$log" | grep -v '^Found metadata' | sort -u || true
if [ $loaded = no ]; then
    echo "FAIL: Designer did not load $plugin; its output:"
    tail -n 40 "$log"
    exit 1
fi
if [ $alive = no ]; then
    echo "FAIL: Designer stopped after loading $plugin; its output:"
    tail -n 40 "$log"
    exit 1
fi
echo "Designer loaded $plugin"
