#!/usr/bin/env bash
# The keyboard in the real window under Xvfb: Right, Left, Home and End select bars of a usual
# chart and Backspace clears the selection; each selection reaches the host as a touch's does
# (the bar's record), the clear as one "touch-up", and a key with nowhere to go sends nothing.
set -euo pipefail
chartview=$1
work=$(mktemp -d)
display=":$((200 + RANDOM % 100))"
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x1280x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

cat >"$work/script.jsonl" <<'JSON'
{"at":0,"event":"barChartSetData","otherKey":{"bars":[{"xLabel":1,"y":5,"tag":"a"},{"xLabel":2,"y":9,"tag":"b"},{"xLabel":3,"y":3,"tag":"c"}]}}
{"at":400,"tree":"built.json"}
JSON
"$chartview" window --size 640x960 --script "$work/script.jsonl" --out-dir "$work" \
  --host-out "$work/host.jsonl" --until 60000 >"$work/console.log" 2>"$work/errors.log" &
app=$!

window=""
for _ in $(seq 300); do
  window=$(xdotool search --name '^chartview$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window"; cat "$work/errors.log"; exit 1; }
# The chart is built once the tree after it is written.
for _ in $(seq 200); do [ -s "$work/built.json" ] && break; sleep 0.1; done
[ -s "$work/built.json" ] || { echo "the chart was not built"; cat "$work/errors.log"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowactivate --sync "$window" 2>/dev/null || true

# Each key, then wait until the host has heard the line it must send.
events() { grep -c -v '"chart-initialized"' "$work/host.jsonl" 2>/dev/null || true; }
press() {
  local key=$1 expect=$2
  xdotool key --window "$window" "$key"
  for _ in $(seq 100); do [ "$(events)" -ge "$expect" ] && return; sleep 0.05; done
  echo "after $key the host has $(events) events, not $expect"; cat "$work/host.jsonl"; exit 1
}
press Right 1      # none selected: the first bar
press Right 2      # the second
press End 3        # the last
press Home 4       # the first
press BackSpace 5  # cleared
press Left 6       # none selected: the last bar
# Right at the last bar has nowhere to go; Backspace after it shows that nothing came between.
press Right 6
press BackSpace 7
kill "$app"; wait "$app" 2>/dev/null || true; app=""

got=$(grep -v '"chart-initialized"' "$work/host.jsonl" | sed 's/^{"at":[0-9.]*,//')
want='"data":{"xLabel":1,"y":5,"tag":"a"}}
"data":{"xLabel":2,"y":9,"tag":"b"}}
"data":{"xLabel":3,"y":3,"tag":"c"}}
"data":{"xLabel":1,"y":5,"tag":"a"}}
"message":"touch-up"}
"data":{"xLabel":3,"y":3,"tag":"c"}}
"message":"touch-up"}'
[ "$got" = "$want" ] || { echo "host events:"; echo "$got"; exit 1; }
echo "keyboard end-to-end: passed"
