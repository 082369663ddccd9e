#!/usr/bin/env bash
# The real window under Xvfb, showing a usual chart of three bars; every step waits for
# what it needs, not for a time.
#   window_e2e.sh CHARTVIEW mouse      after the simulator feed, the mouse presses and drags
#                                      over a bar: the host hears the bar and "touch-up", a
#                                      screenshot shows the red pointer line; then the exit
#                                      code of a signal, an endless script, no display
#   window_e2e.sh CHARTVIEW keyboard   Right, Left, Home and End select bars and Backspace
#                                      clears: each selection reaches the host as a touch's
#                                      does, the clear as one "touch-up", and a key with
#                                      nowhere to go sends nothing
set -euo pipefail
scenario=$2
source "$(dirname "$0")/../support/xvfb.sh"
# Built for another processor, the program runs under the build's emulator (CMake's, with its
# arguments, in CHARTVIEW_EMULATOR).
read -ra emulator <<<"${CHARTVIEW_EMULATOR:-}"
chartview=("${emulator[@]}" "$1")

case $scenario in
  # After the feed's last rebuild (8200 ms).
  mouse) at=8500 session=(--simulator --until 40000) ;;
  keyboard) at=0 session=(--until 60000) ;;
  *) echo "no scenario $scenario" >&2; exit 2 ;;
esac
# The chart, and a tree once it is built.
cat >"$work/script.jsonl" <<JSON
{"at":$at,"event":"barChartSetData","otherKey":{"bars":[{"xLabel":1,"y":5,"tag":"a"},{"xLabel":2,"y":9,"tag":"b"},{"xLabel":3,"y":3,"tag":"c"}]}}
{"at":$((at + 300)),"tree":"built.json"}
JSON
start_xvfb 1024x1280x24
"${chartview[@]}" window --size 640x960 --script "$work/script.jsonl" --out-dir "$work" \
  --host-out "$work/host.jsonl" "${session[@]}" >"$work/console.log" 2>"$work/errors.log" &
app=$!
# The window is looked for once the chart is built: SDL may make it anew while it finds a
# renderer (one for OpenGL first, where the machine has no OpenGL driver for the program).
wait_for 30 "the chart to be built" test -s "$work/built.json" || { cat "$work/errors.log"; exit 1; }
window=$(window_named '^chartview$') || { cat "$work/errors.log"; exit 1; }

mouse() {
  read -r width height < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
  # The window shows the content at its own size or smaller; the first bar spans content x
  # 50..225 and rises from y 910 to 60 (usual chart, 640 x 960, values up to 9).
  scale=$(awk -v w="$width" 'BEGIN { print w / 640 }')
  at() { awk -v s="$scale" -v v="$1" 'BEGIN { printf "%d", v * s }'; }
  # A screenshot of the window whose pixel at content (x, y) matches the pattern.
  shows() {
    import -window "$window" "$work/shot.png" 2>/dev/null || return 1
    [[ "$(pixel "$work/shot.png" "$(at "$1")" "$(at "$2")")" =~ $3 ]]
  }
  bars_sent() { grep -c '"data":{"xLabel":1,"y":5,"tag":"a"}' "$work/host.jsonl" 2>/dev/null || true; }
  sent_at_least() { [ "$(bars_sent)" -ge "$1" ]; }

  xdotool mousemove --window "$window" "$(at 120)" "$(at 800)" mousedown 1
  wait_for 30 "the bar sent when the button went down" sent_at_least 1 || { cat "$work/host.jsonl"; exit 1; }
  xdotool mousemove --window "$window" "$(at 150)" "$(at 700)"
  wait_for 30 "the bar sent again as the mouse moved" sent_at_least 2 || { cat "$work/host.jsonl"; exit 1; }
  # The pointer line stands at the finger (content x 150).
  wait_for 30 "the red pointer line at the mouse" shows 150 300 '^2[0-9][0-9],[0-4]?[0-9],[0-4]?[0-9]$' || {
    echo "pointer pixel $(pixel "$work/shot.png" "$(at 150)" "$(at 300)")"; exit 1; }
  xdotool mouseup 1
  wait_for 30 "touch-up" grep -q '"message":"touch-up"' "$work/host.jsonl" || { cat "$work/host.jsonl"; exit 1; }
  grep -q '"message":"chart-initialized"' "$work/host.jsonl"
  # Not red everywhere: the background far from the line is white.
  elsewhere=$(pixel "$work/shot.png" "$(at 400)" "$(at 30)")
  echo "background pixel $elsewhere"
  [ "$elsewhere" = "255,255,255" ] || { echo "background not white"; exit 1; }

  # Ended by a signal, the window says so in its exit code: 128 + 15 for SIGTERM.
  kill -TERM "$app"
  status=0
  wait "$app" || status=$?
  app=""
  [ "$status" = 143 ] || { echo "SIGTERM gave exit code $status, not 143"; exit 1; }

  # A script that never ends runs as it comes: the window opens, the first entry is
  # performed when it is due, and --until ends the session although more may follow.
  mkfifo "$work/endless"
  (echo '{"at":300,"tree":"tree.json"}'; sleep 60) >"$work/endless" &
  writer=$!
  "${chartview[@]}" window --script - --out-dir "$work" --until 3000 <"$work/endless" \
    >"$work/console2.log" 2>"$work/errors2.log" &
  app=$!
  wait_for 30 "the endless script's first entry" test -s "$work/tree.json" || { cat "$work/errors2.log"; exit 1; }
  status=0
  wait "$app" || status=$?
  app=""
  kill "$writer" 2>/dev/null || true
  [ "$status" = 0 ] || { echo "the endless script's session gave exit code $status"; cat "$work/errors2.log"; exit 1; }

  # Without a display there is no window: a message and a failure, not a session shown
  # nowhere.
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${chartview[@]}" window --until 500 \
    >/dev/null 2>"$work/errors3.log" || status=$?
  [ "$status" = 1 ] || { echo "no display gave exit code $status"; exit 1; }
  grep -q "no display" "$work/errors3.log" || { cat "$work/errors3.log"; exit 1; }
}

keyboard() {
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowactivate --sync "$window" 2>/dev/null || true
  # Each key, then wait until the host has heard the line it must send.
  events() { grep -c -v '"chart-initialized"' "$work/host.jsonl" 2>/dev/null || true; }
  heard() { [ "$(events)" -ge "$1" ]; }
  press() {
    local key=$1 expect=$2
    xdotool key --window "$window" "$key"
    wait_for 10 "event $expect after $key" heard "$expect" || {
      echo "after $key the host has $(events) events, not $expect"; cat "$work/host.jsonl"; exit 1; }
  }
  press Right 1      # none selected: the first bar
  press Right 2      # the second
  press End 3        # the last
  press Home 4       # the first
  press BackSpace 5  # cleared
  press Left 6       # none selected: the last bar
  # Right at the last bar has nowhere to go; Backspace after it shows that nothing came
  # between.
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
}

"$scenario"
echo "window end-to-end, $scenario: passed"
