#!/usr/bin/env bash
# Builds libchartview without its renderer (-DCHARTVIEW_RENDERER=OFF) under a pkg-config that
# sees simdjson alone (cctz, which Debian ships without a .pc, is found by its header and
# library), runs that tree's tests, and checks that the library needs nothing beyond the C
# and C++ runtimes, simdjson and cctz. Prints the stripped library's size. Exits 77, which
# ctest counts as skipped, where pkg-config has no simdjson to copy.
#   core_library_test.sh SOURCE_DIR [C_COMPILER CXX_COMPILER]
set -euo pipefail

source=$1
c_compiler=${2:-cc}
cxx_compiler=${3:-c++}
source "$source/tests/support/scratch.sh"

pc_file=$(pkg-config --variable=pcfiledir simdjson 2>/dev/null)/simdjson.pc || true
if [ ! -f "$pc_file" ]; then
  echo "SKIP: pkg-config has no simdjson.pc to offer alone" >&2
  exit 77
fi
mkdir -p "$work/pkgconfig"
cp "$pc_file" "$work/pkgconfig/"

export PKG_CONFIG_LIBDIR="$work/pkgconfig" PKG_CONFIG_PATH=""
pkg-config --exists cairo freetype2 && fail "the restricted pkg-config still finds Cairo"

cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHARTVIEW_WERROR=ON \
  -DCHARTVIEW_RENDERER=OFF -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_CXX_COMPILER="$cxx_compiler" \
  >"$work/configure.log" 2>&1 || { tail -30 "$work/configure.log"; fail "the core does not configure"; }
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
needed=$(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if stray=$(grep -Ev "$allowed" <<<"$needed"); then
  fail "the core library needs $(tr '\n' ' ' <<<"$stray")"
fi
# And nothing those bring in.
loaded=$(ldd "$library" | awk '{print $1}' | sed 's|.*/||' | grep -v '^linux-vdso')
if stray=$(grep -Ev "$allowed" <<<"$loaded"); then
  fail "the core library loads $(tr '\n' ' ' <<<"$stray")"
fi
strip -o "$work/stripped.so" "$library"
echo "core library: needs $(tr '\n' ' ' <<<"$needed")"
echo "core library: $(stat -c %s "$work/stripped.so") bytes stripped"
