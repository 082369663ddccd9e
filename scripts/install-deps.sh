#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, or the packages
# named, whichever of them are missing.
# As root it runs apt-get; otherwise it prints the one line to run and fails.
#
#   install-deps.sh [PACKAGE...]
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libcairo2-dev libfreetype-dev fonts-dejavu-core tzdata
  libsimdjson-dev libsdl2-dev libjemalloc-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool imagemagick x11-utils
)
[ $# -gt 0 ] && packages=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
