#!/usr/bin/env bash
# The real window under Xvfb: the simulator feed runs, a usual chart follows, the mouse
# presses and drags over a bar; the host hears the bar and "touch-up", and a screenshot shows
# the red pointer line over the chart.
set -euo pipefail
chartview=$1
work=$(mktemp -d)
display=":$((90 + RANDOM % 100))"
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${writer:-}" ] && kill "$writer" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x1280x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

# After the feed's last rebuild (8200 ms), a usual chart of three bars.
cat >"$work/script.jsonl" <<'JSON'
{"at":8500,"event":"barChartSetData","otherKey":{"bars":[{"xLabel":1,"y":5,"tag":"a"},{"xLabel":2,"y":9,"tag":"b"},{"xLabel":3,"y":3,"tag":"c"}]}}
JSON
"$chartview" window --simulator --size 640x960 --script "$work/script.jsonl" \
  --host-out "$work/host.jsonl" --until 40000 >"$work/console.log" 2>"$work/errors.log" &
app=$!

# A loaded machine (the suite runs its tests side by side) may take a while to map it.
window=""
for _ in $(seq 300); do
  window=$(xdotool search --name '^chartview$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window"; cat "$work/errors.log"; exit 1; }

# Wait for the usual chart.
for _ in $(seq 150); do
  grep -q '"xLabel":1,"y":5' "$work/console.log" 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
read -r width height < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
# The window shows the content at its own size or smaller; the first bar spans content x
# 50..225 and rises from y 910 to 60 (usual chart, 640 x 960, values up to 9).
scale=$(awk -v w="$width" 'BEGIN { print w / 640 }')
at() { awk -v s="$scale" -v v="$1" 'BEGIN { printf "%d", v * s }'; }
xdotool mousemove --window "$window" "$(at 120)" "$(at 800)" mousedown 1
sleep 0.3
xdotool mousemove --window "$window" "$(at 150)" "$(at 700)"
sleep 0.3
import -window "$window" "$work/shot.png"
xdotool mouseup 1
sleep 0.5

grep -q '"data":{"xLabel":1,"y":5,"tag":"a"}' "$work/host.jsonl" || { echo "no bar sent"; cat "$work/host.jsonl"; exit 1; }
grep -q '"message":"touch-up"' "$work/host.jsonl" || { echo "no touch-up"; cat "$work/host.jsonl"; exit 1; }
grep -q '"message":"chart-initialized"' "$work/host.jsonl"

# The pointer line stands at the finger (content x 150): red there, not at x 400.
# ImageMagick's own binary, not whatever else answers to "convert" on the PATH.
magick=/usr/bin/convert-im6.q16
[ -x "$magick" ] || magick=/usr/bin/convert
pixel() { "$magick" "$work/shot.png" -format "%[fx:int(255*u.r)],%[fx:int(255*u.g)],%[fx:int(255*u.b)]" -crop "1x1+$1+$2" info:; }
red=$(pixel "$(at 150)" "$(at 300)")
elsewhere=$(pixel "$(at 400)" "$(at 30)")
echo "pointer pixel $red, background pixel $elsewhere"
[[ "$red" =~ ^2[0-9][0-9],[0-4]?[0-9],[0-4]?[0-9]$ ]] || { echo "no red pointer line"; exit 1; }
[ "$elsewhere" = "255,255,255" ] || { echo "background not white"; exit 1; }

# Ended by a signal, the window says so in its exit code: 128 + 15 for SIGTERM.
kill -TERM "$app"
status=0
wait "$app" || status=$?
app=""
[ "$status" = 143 ] || { echo "SIGTERM gave exit code $status, not 143"; exit 1; }

# A script that never ends runs as it comes: the window opens, the first entry is performed
# when it is due, and --until ends the session although more may follow.
mkfifo "$work/endless"
(echo '{"at":300,"tree":"tree.json"}'; sleep 60) >"$work/endless" &
writer=$!
"$chartview" window --script - --out-dir "$work" --until 3000 <"$work/endless" \
  >"$work/console2.log" 2>"$work/errors2.log" &
app=$!
for _ in $(seq 100); do [ -s "$work/tree.json" ] && break; sleep 0.1; done
[ -s "$work/tree.json" ] || { echo "the endless script's first entry did not run"; cat "$work/errors2.log"; exit 1; }
status=0
wait "$app" || status=$?
app=""
kill "$writer" 2>/dev/null || true
[ "$status" = 0 ] || { echo "the endless script's session gave exit code $status"; cat "$work/errors2.log"; exit 1; }

# Without a display there is no window: a message and a failure, not a session shown nowhere.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$chartview" window --until 500 \
  >/dev/null 2>"$work/errors3.log" || status=$?
[ "$status" = 1 ] || { echo "no display gave exit code $status"; exit 1; }
grep -q "no display" "$work/errors3.log" || { cat "$work/errors3.log"; exit 1; }
echo "window end-to-end: passed"
