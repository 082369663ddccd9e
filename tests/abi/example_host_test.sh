#!/usr/bin/env bash
# Installs the library into a fresh prefix, builds the example host in C against the installed
# copy through pkg-config and through find_package(chartview), runs both, and checks what the
# host received.
#   example_host_test.sh BUILD_DIR SOURCE_DIR [EXTRA_C_FLAGS]
# The hosts are built with the build's C compiler, CC (with its arguments; cc if unset). In a
# cross build CHARTVIEW_EMULATOR runs them (CMake's emulator, with its arguments),
# PKG_CONFIG_SYSROOT_DIR and PKG_CONFIG_LIBDIR find the system's libraries in the sysroot, and
# CMAKE_TOOLCHAIN_FILE is the CMake host's.
set -euo pipefail

build=$1
source=$2
extra_cflags=${3:-}
source "$source/tests/support/scratch.sh"
prefix=$work/prefix
read -ra cc <<<"${CC:-cc}"
read -ra emulator <<<"${CHARTVIEW_EMULATOR:-}"

# Installed as a package would be: stripped. The hosts below run on the stripped copy.
cmake --install "$build" --prefix "$prefix" --component chartview --strip >/dev/null

lib=$(find "$prefix" -name 'libchartview.so.0' -print -quit)
[ -n "$lib" ] || fail "libchartview.so.0 is not installed"
[ -f "$prefix/include/chartview/chartview.h" ] || fail "the header is not installed"
# Read whole first: a grep -q that stops early would fail the pipeline through SIGPIPE.
sections=$(readelf -S "$lib")
if grep -qE '\.symtab|\.debug_' <<<"$sections"; then
  fail "the installed library is not stripped"
fi

# Nothing but the C entry points leaves the library.
exported=$(nm -D --defined-only "$lib" | awk '{print $3}')
[ -n "$exported" ] || fail "the library exports nothing"
if stray=$(grep -v '^chartview_' <<<"$exported"); then
  fail "symbols besides chartview_* are exported: $(head -5 <<<"$stray")"
fi
for f in create destroy start send_event touch advance render set_host_event_callback \
         set_log_callback; do
  grep -qx "chartview_view_$f" <<<"$exported" || fail "chartview_view_$f is not exported"
done
for f in set_time_zone set_fonts; do
  grep -qx "chartview_view_$f" <<<"$exported" || fail "chartview_view_$f is not exported"
done
grep -qx chartview_version <<<"$exported" || fail "chartview_version is not exported"

# The header stands alone, in old C and in C++.
for std in "-x c -std=c89 -pedantic-errors" "-x c++ -std=c++11 -pedantic-errors"; do
  # shellcheck disable=SC2086
  echo '#include <chartview/chartview.h>' |
    "${cc[@]}" $std -Wall -Wextra -Werror -fsyntax-only -I"$prefix/include" - ||
    fail "the header does not compile with $std"
done

check_output() {
  local name=$1 out=$2 png=$3
  grep -qxF 'host event: {"message":"chart-initialized"}' "$out" ||
    fail "$name: no chart-initialized"
  grep -qxF 'host event: {"data":{"xLabel":4,"y":9,"color1":[255,160,0],"note":"longest run"}}' \
    "$out" || fail "$name: the tapped bar did not come back whole"
  grep -qxF 'host event: {"message":"touch-up"}' "$out" || fail "$name: no touch-up"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "$name: $png is not a PNG"
}

# pkg-config, as a Makefile host would.
export PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name chartview.pc -print -quit)")
# chartview.pc names the prefix it lies in: a sysroot is for the system's libraries only.
chartview_pkg() { env -u PKG_CONFIG_SYSROOT_DIR pkg-config "$@" chartview; }
libdir=$(chartview_pkg --variable=libdir)
# shellcheck disable=SC2046,SC2086
"${cc[@]}" -std=c89 -Wall -Wextra -Werror $extra_cflags $(chartview_pkg --cflags) \
  $(pkg-config --cflags cairo) "$source/examples/host.c" -o "$work/host-pkgconfig" \
  $(chartview_pkg --libs) $(pkg-config --libs cairo) -Wl,-rpath,"$libdir"
(cd "$work" && "${emulator[@]}" ./host-pkgconfig pkgconfig.png >pkgconfig.out 2>pkgconfig.log) ||
  fail "the pkg-config host failed: $(tail -3 "$work/pkgconfig.log")"
check_output pkg-config "$work/pkgconfig.out" "$work/pkgconfig.png"

# One version: what the library says, what chartview.pc says and, below, the CMake package.
cat >"$work/version.c" <<'C'
#include <chartview/chartview.h>
#include <stdio.h>
int main(void) { return puts(chartview_version()) < 0; }
C
# shellcheck disable=SC2046,SC2086
"${cc[@]}" -std=c89 -Wall -Wextra -Werror $extra_cflags $(chartview_pkg --cflags) \
  "$work/version.c" -o "$work/version" $(chartview_pkg --libs) -Wl,-rpath,"$libdir"
version=$("${emulator[@]}" "$work/version")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "chartview_version gives '$version'"
[ "$version" = "$(chartview_pkg --modversion)" ] ||
  fail "the library is $version, chartview.pc $(chartview_pkg --modversion)"

# find_package, as a CMake host would. A cross build's toolchain looks for packages in its
# sysroot only: the prefix is one more place to look in.
cross=()
if [ -n "${CMAKE_TOOLCHAIN_FILE:-}" ]; then
  cross=(-DCMAKE_TOOLCHAIN_FILE="$CMAKE_TOOLCHAIN_FILE" -DCMAKE_FIND_ROOT_PATH="$prefix")
fi
cmake -S "$source/tests/abi/find_package" -B "$work/cmake-host" -DCMAKE_PREFIX_PATH="$prefix" \
  -DHOST_SOURCE="$source/examples/host.c" -DCMAKE_C_FLAGS="$extra_cflags" "${cross[@]}" >/dev/null
cmake --build "$work/cmake-host" >/dev/null
(cd "$work" && "${emulator[@]}" ./cmake-host/host cmake.png >cmake.out 2>cmake.log) ||
  fail "the find_package host failed: $(tail -3 "$work/cmake.log")"
check_output find_package "$work/cmake.out" "$work/cmake.png"
[ "$(cat "$work/cmake-host/package-version.txt")" = "$version" ] ||
  fail "the library is $version, its CMake package $(cat "$work/cmake-host/package-version.txt")"

echo "example host: installed, built two ways, ran"
