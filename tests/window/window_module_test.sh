#!/usr/bin/env bash
# The window lives in a module of its own: a headless `chartview run` never loads SDL2, and
# `chartview window` loads it from beside the program, or says plainly why it cannot.
#   window_module_test.sh CHARTVIEW WINDOW_BUILT(ON|OFF)
set -euo pipefail
chartview=$1
window_built=$2
source "$(dirname "$0")/../support/scratch.sh"
# Built for another processor, the program runs under the build's emulator (CMake's, with its
# arguments, in CHARTVIEW_EMULATOR).
read -ra emulator <<<"${CHARTVIEW_EMULATOR:-}"

# The dynamic loader names every library it loads.
LD_DEBUG=libs "${emulator[@]}" "$chartview" run --simulator --until 400 --out-dir "$work" \
  2>"$work/run-libs.log" >/dev/null || fail "chartview run failed"
grep -q 'calling init: .*libstdc++' "$work/run-libs.log" ||
  fail "LD_DEBUG names no libraries here; the check below would prove nothing"
if grep -q 'libSDL2' "$work/run-libs.log"; then
  fail "chartview run loads SDL2: $(grep -m1 libSDL2 "$work/run-libs.log")"
fi

if [ "$window_built" = ON ]; then
  LD_DEBUG=libs "${emulator[@]}" "$chartview" window --help 2>"$work/window-libs.log" >"$work/usage.txt" ||
    fail "chartview window --help failed: $(grep -v '^ *[0-9]*:' "$work/window-libs.log" | tail -3)"
  grep -q 'calling init: .*libSDL2' "$work/window-libs.log" || fail "chartview window does not load SDL2"
  grep -q '^usage: chartview run' "$work/usage.txt" || fail "chartview window --help gives no usage"

  # A program moved away from its module says so and fails.
  cp "$chartview" "$work/chartview"
  status=0
  "${emulator[@]}" "$work/chartview" window --help 2>"$work/alone.log" >/dev/null || status=$?
  [ "$status" -eq 1 ] || fail "chartview without its module exits with $status"
  grep -q '^chartview window: cannot load the window module .*chartview-window' "$work/alone.log" ||
    fail "chartview without its module says: $(cat "$work/alone.log")"
else
  status=0
  "${emulator[@]}" "$chartview" window --help 2>"$work/none.log" >/dev/null || status=$?
  [ "$status" -eq 1 ] || fail "chartview built without the window exits with $status"
  grep -q 'built without the window' "$work/none.log" || fail "no reason given: $(cat "$work/none.log")"
fi
echo "window module: run loads no SDL2, window $window_built"
