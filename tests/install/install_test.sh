#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs a small host against the
# installed tree twice, once through find_package(Tessivane) and once through pkg-config,
# and runs the installed command-line host.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
libdir="$(dirname "$(find "$prefix" -name libtessivane.so -print -quit)")"
[ -n "$libdir" ] || fail "libtessivane.so was not installed"
for file in libtessivane.so libtessivane_platform.so libZorXMLUtil.so libFennix.so libBrevant.so \
            pkgconfig/tessivane.pc cmake/Tessivane/TessivaneConfig.cmake cmake/Tessivane/TessivaneConfigVersion.cmake; do
  [ -e "$libdir/$file" ] || fail "missing $libdir/$file"
done
for header in tessivane.h ZorXMLUtil.h Fennix.h Brevant.h; do
  [ -f "$prefix/include/tessivane/$header" ] || fail "missing header $header"
done
[ -x "$prefix/bin/tessivane" ] || fail "missing bin/tessivane"
expected_host="init 0, configuration 0, capture 0, stream 0, write 0, size 0"

# find_package(Tessivane)
cmake -S "$source_dir/tests/install/host" -B "$work/cmake-host" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release > "$work/cmake-host.log" 2>&1 || { cat "$work/cmake-host.log" >&2; fail "configuring with find_package failed"; }
cmake --build "$work/cmake-host" > "$work/cmake-build.log" 2>&1 || { cat "$work/cmake-build.log" >&2; fail "building with find_package failed"; }
output="$("$work/cmake-host/host" "$libdir")" || fail "the find_package host failed: $output"
[ "$output" = "$expected_host" ] || fail "the find_package host printed: $output"

# pkg-config
export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion tessivane)" = "$(sed -n 's/^Version: //p' "$libdir/pkgconfig/tessivane.pc")" ] || fail "pkg-config does not know tessivane"
# shellcheck disable=SC2046
g++ -std=c++20 -o "$work/pc-host" "$source_dir/tests/install/host/host.cpp" $(pkg-config --cflags --libs tessivane) \
  || fail "building with pkg-config failed"
output="$(LD_LIBRARY_PATH="$libdir" "$work/pc-host" "$libdir")" || fail "the pkg-config host failed: $output"
[ "$output" = "$expected_host" ] || fail "the pkg-config host printed: $output"

# The installed command-line host finds its libraries and captures the sample scene.
"$prefix/bin/tessivane" --version | grep -q '^tessivane [0-9]' || fail "installed tessivane --version"
"$prefix/bin/tessivane" --scene "$source_dir/examples/browser.json" > "$work/capture.xml" || fail "installed tessivane cannot capture"
"$build_dir/bin/tessivane" --scene "$source_dir/examples/browser.json" > "$work/expected.xml"
cmp -s "$work/capture.xml" "$work/expected.xml" || fail "the installed host captures differently from the built one"
echo "install test: installed tree builds and runs hosts through find_package and pkg-config"
