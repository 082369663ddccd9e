#!/usr/bin/env bash
# With the zone database hidden (an empty folder mounted over /usr/share/zoneinfo in a mount
# namespace of its own, as on a phone), a host that gives the view its zone's offsets sees the
# same labels and pixels, across a change to summer time, as the zone's name gives where the
# database is. Needs the right to make a mount namespace (root); exits 77, which ctest counts
# as skipped, without it.
#   no_zone_database.sh ZONE_HOST
# Built for another processor, the host runs under CHARTVIEW_EMULATOR (CMake's emulator, with
# its arguments).
set -euo pipefail

host=$1
read -ra emulator <<<"${CHARTVIEW_EMULATOR:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! unshare --mount true 2>/dev/null; then
  echo "SKIP: cannot make a mount namespace here" >&2
  exit 77
fi

"${emulator[@]}" "$host" name >"$work/name.txt"
"${emulator[@]}" "$host" offsets >"$work/offsets.txt"
cmp "$work/name.txt" "$work/offsets.txt" || fail "the host's offsets differ from the zone's name"
# The night crosses the change: 1:50am EST, then 3:00am EDT ten minutes later.
grep -q '"label":"1:50am, ' "$work/name.txt" || fail "no 1:50am: $(head -3 "$work/name.txt")"
grep -q '"label":"3:00am, ' "$work/name.txt" || fail "no 3:00am: $(head -3 "$work/name.txt")"

export host CHARTVIEW_EMULATOR
unshare --mount bash -c '
  set -euo pipefail
  read -ra emulator <<<"${CHARTVIEW_EMULATOR:-}"
  mount --bind "$1/empty" /usr/share/zoneinfo
  [ -z "$(ls -A /usr/share/zoneinfo)" ] || { echo "FAIL: the zone database is still there" >&2; exit 1; }
  status=0
  "${emulator[@]}" "$host" name >/dev/null 2>&1 || status=$?
  [ "$status" -eq 3 ] || { echo "FAIL: the name was taken without the database ($status)" >&2; exit 1; }
  "${emulator[@]}" "$host" offsets >"$1/hidden.txt"
' _ "$work"
cmp "$work/offsets.txt" "$work/hidden.txt" || fail "the host's offsets differ without the database"
echo "the same $(wc -l <"$work/hidden.txt") lines without the zone database"
