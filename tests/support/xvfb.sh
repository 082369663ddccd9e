# Shared by the tests that drive a real window under Xvfb; sourced after `set -euo pipefail`.
# Sourcing it gives what scratch.sh gives ($work and fail), and the EXIT trap also ends what
# the test started (the pids in $app, $writer and $xvfb).
#
#   start_xvfb WxHxD               a server on a display it picks itself; exports DISPLAY
#   wait_for SECONDS WHAT CMD...   runs CMD until it succeeds; fails, naming WHAT, when the
#                                  time runs out
#   window_named PATTERN           the id of the first window whose name matches, once shown
#   pixel IMAGE X Y                the pixel's "r,g,b", 0..255

stop_xvfb_test() {
  local pid
  for pid in "${app:-}" "${writer:-}" "${xvfb:-}"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
source "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
trap stop_xvfb_test EXIT

wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "timed out after ${seconds} s waiting for $what" >&2
      return 1
    fi
    sleep 0.05
  done
}

# Xvfb writes the display it found free to the descriptor once it takes connections, so no
# two tests side by side pick the same one.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/xvfb.display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  wait_for 30 "Xvfb to start" test -s "$work/xvfb.display" || { cat "$work/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -n 1 "$work/xvfb.display")"
}

window_named() {
  local found=""
  # A loaded machine (the suite runs its tests side by side) may take a while to map it.
  find_it() { found=$(xdotool search --name "$1" 2>/dev/null | head -n 1 || true); [ -n "$found" ]; }
  wait_for 30 "a window named $1" find_it "$1" || return 1
  echo "$found"
}

# ImageMagick's own binary, not whatever else answers to "convert" on the PATH.
pixel() {
  local magick=/usr/bin/convert-im6.q16
  [ -x "$magick" ] || magick=/usr/bin/convert
  "$magick" "$1" -format "%[fx:int(255*u.r)],%[fx:int(255*u.g)],%[fx:int(255*u.b)]" \
    -crop "1x1+$2+$3" info:
}
