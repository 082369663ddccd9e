#!/usr/bin/env bash
# A chartview built for another processor draws what the machine's own build draws: both run
# the self-test session and the sample charts, as `make demo` does. Each picture decodes to
# the same pixels (the PNG bytes may differ: the deflate library picks its code for the
# processor); every other output is the same byte for byte.
#   same_outputs.sh NATIVE_CHARTVIEW CHARTVIEW SOURCE_DIR
# CHARTVIEW runs under CHARTVIEW_EMULATOR (CMake's cross emulator, with its arguments).
set -euo pipefail

native=$1
cross=$2
source=$3
source "$source/tests/support/scratch.sh"
emulator=${CHARTVIEW_EMULATOR:-}
[ -x "$native" ] || fail "no native chartview at $native"

# demo_outputs DIR EMULATOR CHARTVIEW
demo_outputs() {
  local dir=$1 run
  read -ra run <<<"$2"
  run+=("$3")
  mkdir -p "$dir"
  "${run[@]}" run --simulator --script "$source/examples/selftest-frames.jsonl" --out-dir "$dir" \
    --host-out "$dir/host-events.jsonl" >"$dir/console.log"
  CHARTVIEW_EMULATOR=$2 bash "$source/scripts/sample_charts.sh" "$3" "$dir"
}
demo_outputs "$work/native" "" "$native"
demo_outputs "$work/cross" "$emulator" "$cross"

# ImageMagick's own binary, not whatever else answers to "convert" on the PATH.
magick=/usr/bin/convert-im6.q16
[ -x "$magick" ] || magick=/usr/bin/convert
# A picture's size and the digest of its pixels, 8-bit RGBA row by row.
pixels() {
  printf '%s ' "$("$magick" "$1" -format '%wx%h' info:)"
  "$magick" "$1" -depth 8 rgba:- | sha256sum | cut -d' ' -f1
}

[ "$(cd "$work/native" && ls)" = "$(cd "$work/cross" && ls)" ] ||
  fail "the builds wrote other files: $(diff <(cd "$work/native" && ls) <(cd "$work/cross" && ls))"
pictures=0 other_bytes=0 files=0
for file in "$work/native"/*; do
  name=$(basename "$file")
  if [[ $name == *.png ]]; then
    [ "$(pixels "$file")" = "$(pixels "$work/cross/$name")" ] || fail "$name: the pixels differ"
    pictures=$((pictures + 1))
    cmp -s "$file" "$work/cross/$name" || other_bytes=$((other_bytes + 1))
  else
    cmp -s "$file" "$work/cross/$name" ||
      fail "$name differs: $(diff "$file" "$work/cross/$name" | head -5)"
    files=$((files + 1))
  fi
done
[ "$pictures" -gt 0 ] || fail "no pictures were drawn"
echo "same outputs: $pictures pictures with the same pixels ($other_bytes stored in other bytes)," \
  "$files other files byte for byte"
