#!/usr/bin/env bash
# The self-test session with the machine's font folders hidden (an empty folder mounted over
# /usr/share/fonts in a mount namespace of its own) draws the same frames as with them: the
# fonts come from the library. Needs the right to make a mount namespace (root); exits 77,
# which ctest counts as skipped, without it.
#   no_font_folder.sh CHARTVIEW_BINARY SOURCE_DIR
set -euo pipefail

binary=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty" "$work/with" "$work/without"

if ! unshare --mount true 2>/dev/null; then
  echo "SKIP: cannot make a mount namespace here" >&2
  exit 77
fi

session() {
  # Built for another processor, the program runs under the build's emulator (CMake's, with
  # its arguments, in CHARTVIEW_EMULATOR).
  local emulator
  read -ra emulator <<<"${CHARTVIEW_EMULATOR:-}"
  "${emulator[@]}" "$binary" run --simulator --script "$source/examples/selftest-frames.jsonl" \
    --out-dir "$1" >"$1/console.log"
}
session "$work/with"
export -f session
export binary source
unshare --mount bash -c '
  set -euo pipefail
  mount --bind "$1/empty" /usr/share/fonts
  [ -z "$(ls -A /usr/share/fonts)" ] || { echo "FAIL: the font folder is still there" >&2; exit 1; }
  session "$1/without"
' _ "$work"

for f in "$work/with"/*; do
  cmp "$f" "$work/without/$(basename "$f")" || {
    echo "FAIL: $(basename "$f") differs without the font folder" >&2
    exit 1
  }
done
echo "the same $(ls "$work/with" | wc -l) outputs without the machine's fonts"
