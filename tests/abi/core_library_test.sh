#!/usr/bin/env bash
# Builds libchartview without its renderer (-DCHARTVIEW_RENDERER=OFF) under a pkg-config that
# sees simdjson alone (cctz, which Debian ships without a .pc, is found by its header and
# library), runs that tree's tests, and checks that the library needs nothing beyond the C
# and C++ runtimes, simdjson and cctz. Prints the stripped library's size. Exits 77, which
# ctest counts as skipped, where pkg-config has no simdjson to copy.
#   core_library_test.sh SOURCE_DIR [C_COMPILER CXX_COMPILER]
# In a cross build CMAKE_TOOLCHAIN_FILE is the build's, and CHARTVIEW_EMULATOR (CMake's
# emulator, with its arguments) runs the dynamic loader of CHARTVIEW_SYSROOT that lists what
# the library loads.
set -euo pipefail

source=$1
c_compiler=${2:-cc}
cxx_compiler=${3:-c++}
source "$source/tests/support/scratch.sh"
read -ra emulator <<<"${CHARTVIEW_EMULATOR:-}"
cross=()
if [ -n "${CMAKE_TOOLCHAIN_FILE:-}" ]; then
  cross=(-DCMAKE_TOOLCHAIN_FILE="$CMAKE_TOOLCHAIN_FILE")
fi

pc_file=$(pkg-config --variable=pcfiledir simdjson 2>/dev/null)/simdjson.pc || true
if [ ! -f "$pc_file" ]; then
  echo "SKIP: pkg-config has no simdjson.pc to offer alone" >&2
  exit 77
fi
mkdir -p "$work/pkgconfig"
cp "$pc_file" "$work/pkgconfig/"

# A toolchain file that points pkg-config at its sysroot takes this folder instead.
export PKG_CONFIG_LIBDIR="$work/pkgconfig" PKG_CONFIG_PATH=""
export CHARTVIEW_PKG_CONFIG_LIBDIR="$work/pkgconfig"
pkg-config --exists cairo freetype2 && fail "the restricted pkg-config still finds Cairo"

cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHARTVIEW_WERROR=ON \
  -DCHARTVIEW_RENDERER=OFF -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_CXX_COMPILER="$cxx_compiler" \
  "${cross[@]}" >"$work/configure.log" 2>&1 || { tail -30 "$work/configure.log"; fail "the core does not configure"; }
# What the core does not use is not even looked for.
if looked=$(grep -E '^(CAIRO|FREETYPE|HARFBUZZ|FRIBIDI|FONTCONFIG|ISAL|TEST_PNG|SDL2|JEMALLOC)_' \
  "$work/build/CMakeCache.txt"); then
  fail "the core looked for a drawing library: $(head -3 <<<"$looked")"
fi
cmake --build "$work/build" --parallel 4 >"$work/build.log" 2>&1 ||
  { tail -30 "$work/build.log"; fail "the core does not build"; }
(cd "$work/build" && ctest --parallel 4 --output-on-failure >"$work/ctest.log" 2>&1) ||
  { tail -40 "$work/ctest.log"; fail "the core's tests fail"; }
grep -E 'tests passed' "$work/ctest.log"

library=$(find "$work/build/abi" -name 'libchartview.so.*.*' -type f | head -1)
[ -n "$library" ] || fail "no libchartview.so was built"
allowed='^(libc|libm|libstdc\+\+|libgcc_s|ld-linux[-a-z0-9_]*|libsimdjson|libcctz)\.so'
# The build's own binutils, which know the library's processor.
tool() { sed -n "s/^CMAKE_$1:FILEPATH=//p" "$work/build/CMakeCache.txt"; }
readelf=$(tool READELF)
strip=$(tool STRIP)
[ -x "$readelf" ] && [ -x "$strip" ] || fail "the build found no readelf or strip"
needed=$("$readelf" -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if stray=$(grep -Ev "$allowed" <<<"$needed"); then
  fail "the core library needs $(tr '\n' ' ' <<<"$stray")"
fi
# And nothing those bring in, as the dynamic loader the build's programs name lists it (what
# ldd does, but under the emulator too).
program=$(find "$work/build/tests" -maxdepth 1 -name chartview_tests -type f | head -1)
loader=$("$readelf" -l "$program" | sed -n 's/.*interpreter: \(.*\)]$/\1/p')
[ -n "$loader" ] || fail "the test program names no dynamic loader"
loader="${CHARTVIEW_SYSROOT:-}$loader"
# The kernel's vDSO is no file: linux-vdso natively, a line with no name under qemu.
loaded=$("${emulator[@]}" "$loader" --list "$library" | awk '{print $1}' | sed 's|.*/||' |
  grep -Ev '^(linux-vdso|\()')
grep -q '^libc\.so' <<<"$loaded" || fail "the dynamic loader listed no C library: $loaded"
if stray=$(grep -Ev "$allowed" <<<"$loaded"); then
  fail "the core library loads $(tr '\n' ' ' <<<"$stray")"
fi
"$strip" -o "$work/stripped.so" "$library"
echo "core library: needs $(tr '\n' ' ' <<<"$needed")"
echo "core library: $(stat -c %s "$work/stripped.so") bytes stripped"
