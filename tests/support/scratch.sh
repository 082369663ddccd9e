# Shared by the tests that install, build or run in a folder of their own; sourced after
# `set -euo pipefail`. Sourcing it makes the test's scratch folder, $work, which goes when the
# test exits, and gives it
#   fail MESSAGE...   says "FAIL: MESSAGE" on stderr and ends the test
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
