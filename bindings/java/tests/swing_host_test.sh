#!/usr/bin/env bash
# examples/java/SwingHost.java in a real window under Xvfb: the host answers the view's
# start-up with its chart from inside the listener, the mouse drags over a bar, the host
# prints the bar as sent and "touch-up", the window shows the red pointer line, and the
# keys End and Backspace select the last bar and end the selection.
#   swing_host_test.sh JAVA LIBRARY_DIR CLASSPATH
set -euo pipefail
java=$1 library_dir=$2 classpath=$3
source "$(dirname "$0")/../../../tests/support/xvfb.sh"
fail() {
  echo "FAIL: $*" >&2
  echo "--- host output" >&2
  cat "$work/host.out" >&2
  grep -v '^log: ' "$work/host.err" >&2 || true
  exit 1
}

start_xvfb 800x600x24

# Three bars on content of 640 x 960: the first spans x 50 to 228, the window shows it at half
# size.
printf '%s' '{"otherKey":{"chartType":"usual","bars":[{"xLabel":"a\u2764","y":5,"tag":"🏃"},{"xLabel":"b","y":9},{"xLabel":"c","y":3}]}}' \
  >"$work/fields.json"
"$java" -Xcheck:jni -Djava.library.path="$library_dir" -cp "$classpath" SwingHost \
  "$work/fields.json" >"$work/host.out" 2>"$work/host.err" &
app=$!

window=$(window_named '^chartview ') || fail "no window"
# The chart is built 200 ms after the start-up answer.
wait_for 30 "the chart" grep -q '^log: first call to chart' "$work/host.err" || fail "no chart"
sleep 0.5
first_bar='host event: {"data":{"xLabel":"a\u2764","y":5,"tag":"🏃"}}'
touch_ups() { grep -cxF 'host event: {"message":"touch-up"}' "$work/host.out" || true; }
# The pointer line stands at the mouse, x 70, over the chart.
pointer_is_red() {
  import -window "$window" "$work/shot.png" 2>/dev/null || return 1
  pixel=$(convert "$work/shot.png" -crop 1x1+70+200 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' || true)
  [ -n "$pixel" ] || return 1
  r=$((16#${pixel:1:2})) g=$((16#${pixel:3:2})) b=$((16#${pixel:5:2}))
  [ "$r" -gt 200 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ]
}
# Each step waits for what the one before it must show, so a loaded machine is only slower.
xdotool mousemove --window "$window" 60 400 mousedown 1
wait_for 30 "the bar under the mouse" grep -qxF "$first_bar" "$work/host.out" ||
  fail "the bar under the mouse did not come back as sent"
xdotool mousemove --window "$window" 70 400
wait_for 30 "the pointer line at the mouse" pointer_is_red ||
  fail "no red pointer line at the mouse: ${pixel:-no screenshot}"
xdotool mouseup 1
wait_for 30 "touch-up" test "$(touch_ups)" -ge 1 || fail "no touch-up"
# The keys go where the click put the focus (xdotool --window sends events Java ignores):
# End selects the last bar as a host's selectBar does, Backspace ends the selection.
xdotool key End
wait_for 30 "the last bar" grep -qxF 'host event: {"data":{"xLabel":"c","y":3}}' "$work/host.out" ||
  fail "End selected no last bar"
xdotool key BackSpace
wait_for 30 "the second touch-up" test "$(touch_ups)" -ge 2 ||
  fail "Backspace did not end the selection with a touch-up"
sleep 0.3
[ "$(touch_ups)" = 2 ] || fail "Backspace ended the selection with more than one touch-up"
grep -qxF 'host event: {"message":"chart-initialized"}' "$work/host.out" || fail "no chart-initialized"
if ! bash "$(dirname "$0")/binding_jni_faults.sh" "$work/host.out" "$work/host.err" >&2; then
  fail "the JNI check reported the binding's use of JNI"
fi
echo "SwingHost: the chart, the dragged bar, touch-up and the pointer line"
