#!/usr/bin/env bash
# Runs the README's install and use command blocks as a new user pastes them, one after the
# other in one shell at the top of the sources, and checks what they leave behind. Each
# block that the README marks with <!-- readme-test: NAME --> (the next ```sh block) is
# taken verbatim.
#
# HOME is a fresh directory under the work dir, so the prefix of one's own ($HOME/opt/curvo)
# and the consumer project (~/plotdemo) are staged there anew on every run. The sources are
# mirrored by symbolic links into the work dir, so the README's build directory lands there
# as well and is reused from run to run; only the first run compiles the library.
# Usage: readme-commands.sh <source dir> <work dir>
# Exits 77 (skipped) when a tool the README's commands need is missing.
set -euo pipefail
src=$1 work=$2
blocks=(install use-cmake use-pkg-config)
limit=${CURVO_README_TIMEOUT:-600}

for tool in cmake make g++ pkg-config timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed; the README's commands need it"
        exit 77
    fi
done

# The marked blocks, in the README's order.
script=$work/readme-commands.bash
mkdir -p "$work"
awk -v names="${blocks[*]}" '
    BEGIN { n = split(names, want, " "); for (i = 1; i <= n; ++i) wanted[want[i]] = 1 }
    match($0, /<!-- readme-test: [a-z-]+ -->/) {
        name = substr($0, RSTART + 18, RLENGTH - 22)
        if (!(name in wanted)) { print "unknown block " name > "/dev/stderr"; exit 1 }
        pending = name; next
    }
    pending != "" && /^```sh$/ { inblock = 1; found[pending] = 1; print "echo \"== README block: " pending "\""; next }
    inblock && /^```$/ { inblock = 0; pending = ""; next }
    inblock { print }
    END {
        for (i = 1; i <= n; ++i)
            if (!(want[i] in found)) { print "README: no block marked " want[i] > "/dev/stderr"; exit 1 }
    }' "$src/README.md" >"$script"

# Code that the README shows as a copy of a file is that file, less its opening comment.
while read -r file; do
    shown=$(awk -v file="$file" '
        index($0, "<!-- readme-copy: " file " -->") { pending = 1; next }
        pending && /^```/ { if (inblock) exit; inblock = 1; next }
        inblock { print }' "$src/README.md")
    actual=$(sed '1,/^[^/]/{/^\/\//d}' "$src/$file")
    [ "$shown" = "$actual" ] || {
        echo "FAIL: the README's copy of $file differs from the file:"
        diff <(echo "$shown") <(echo "$actual") || true
        exit 1
    }
done < <(sed -n 's/.*<!-- readme-copy: \([^ ]*\) -->.*/\1/p' "$src/README.md")

mirror=$work/src
mkdir -p "$mirror"
for entry in "$src"/* "$src"/.[!.]*; do
    name=$(basename "$entry")
    case $name in build|.git|'.[!.]*') continue ;; esac
    ln -sfn "$entry" "$mirror/$name"
done

home=$work/home
rm -rf "$home"
mkdir -p "$home"
# A fresh machine: nothing of this build's environment leaks into the user's shell.
(cd "$mirror" && env -u CMAKE_PREFIX_PATH -u PKG_CONFIG_PATH -u LD_LIBRARY_PATH \
     -u CXXFLAGS -u LDFLAGS -u MAKEFLAGS -u CMAKE_BUILD_PARALLEL_LEVEL HOME="$home" \
     timeout "$limit" bash -euo pipefail "$script") || {
    rc=$?
    [ $rc -eq 124 ] && echo "FAIL: the README's commands took longer than $limit s"
    exit 1
}

fail() { echo "FAIL: $*"; exit 1; }
# What a build for installing leaves out: no tests, no examples.
build=$mirror/build/install
[ -f "$build/CMakeCache.txt" ] || fail "no build in $build; did the install block change its directory?"
grep -q '^CURVO_BUILD_TESTS:BOOL=OFF$' "$build/CMakeCache.txt" || fail "the plain configure turned the tests on"
grep -q '^CURVO_BUILD_EXAMPLES:BOOL=OFF$' "$build/CMakeCache.txt" || fail "the plain configure turned the examples on"
[ ! -e "$build/tests" ] || fail "the plain configure added the tests"
# Both consumer programs ran and wrote their pictures.
for picture in "$home/plotdemo/plot.png" "$home/plotdemo/plot-pc.png"; do
    [ -s "$picture" ] || fail "$picture was not written"
    [ "$(head -c 4 "$picture" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "$picture is not a PNG file"
done
echo "README commands: installed into \$HOME/opt/curvo, built and ran both consumers"
