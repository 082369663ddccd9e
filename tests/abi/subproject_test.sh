#!/usr/bin/env bash
# Builds the example host in a project that takes chartview in as a subproject, the
# add_subdirectory way or the FetchContent way, and checks that the subproject brought the
# library alone: none of chartview's programs, tests, benchmarks or their dependencies.
#   subproject_test.sh SOURCE_DIR add_subdirectory|FetchContent [CMAKE_ARGS...]
set -euo pipefail

source=$1
by=$2
shift 2
source "$source/tests/support/scratch.sh"
# Built for another processor, the host runs under the build's emulator (CMake's, with its
# arguments, in CHARTVIEW_EMULATOR).
read -ra emulator <<<"${CHARTVIEW_EMULATOR:-}"

cmake -S "$source/tests/abi/subproject" -B "$work/host" -DCMAKE_BUILD_TYPE=Debug \
  -DCHARTVIEW_SOURCE="$source" -DCHARTVIEW_BY="$by" "$@" >"$work/configure.log" ||
  { cat "$work/configure.log"; fail "the host project does not configure"; }
# What the library does not need is not even looked for.
if looked=$(grep -E '^(SDL2|JEMALLOC|GTEST|GTest|benchmark)_' "$work/host/CMakeCache.txt"); then
  fail "the subproject looked for more than the library needs: $(head -3 <<<"$looked")"
fi
cmake --build "$work/host" --parallel 2 >"$work/build.log" ||
  { tail -30 "$work/build.log"; fail "the host project does not build"; }

# Of chartview's own, only the shared library was linked.
built=$(find "$work/host" -path "$work/host/CMakeFiles" -prune -o -type f \
  \( -perm -u+x -o -name '*.so*' \) -print | grep -v "^$work/host/host$" || true)
[ -n "$built" ] || fail "no library was built"
if stray=$(grep -v '/libchartview\.so[.0-9]*$' <<<"$built"); then
  fail "the subproject built more than its library: $(head -5 <<<"$stray")"
fi

(cd "$work" && "${emulator[@]}" ./host/host frame.png >out.txt 2>log.txt) ||
  fail "the host failed: $(tail -3 "$work/log.txt")"
grep -qxF 'host event: {"data":{"xLabel":4,"y":9,"color1":[255,160,0],"note":"longest run"}}' \
  "$work/out.txt" || fail "the tapped bar did not come back whole"
echo "subproject ($by): the library alone, linked into the host, ran"
