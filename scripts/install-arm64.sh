#!/usr/bin/env bash
# Makes what an aarch64 build and its test run need on an x86-64 Debian machine: the cross
# compilers and qemu-user from the machine's own packages, and a sysroot folder holding the
# arm64 builds of the libraries chartview links, unpacked from Debian's packages.
#
# The arm64 -dev packages are not installed beside the machine's own: several are not
# multi-arch co-installable, and apt would remove amd64 ones to make room. They are
# downloaded and unpacked into the sysroot instead, which touches nothing else.
#
#   install-arm64.sh [SYSROOT]     (default: build/sysroot-arm64 in the source tree)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
sysroot=${1:-$source_dir/build/sysroot-arm64}

# The libraries the build looks for, and the C and C++ runtimes the cross compilers link.
arm64_packages=(
  libc6-dev libstdc++-12-dev
  libcairo2-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libfontconfig-dev
  libsimdjson-dev libsdl2-dev libjemalloc-dev libcctz-dev libisal-dev libpng-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
# Dragged in through SDL2's development files, but never linked nor loaded: the GL drivers.
left_out='^(libllvm[0-9]+|libgl1-mesa-dri|libz3-4|libsensors5|libglx-mesa0|libegl-mesa0):arm64$'

bash "$source_dir/scripts/install-deps.sh"
bash "$source_dir/scripts/install-deps.sh" gcc-aarch64-linux-gnu g++-aarch64-linux-gnu qemu-user

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The arm64 package lists are missing. Run:" >&2
    echo "  sudo dpkg --add-architecture arm64 && sudo apt-get update" >&2
    exit 1
  fi
  dpkg --add-architecture arm64
  apt-get update -qq
fi
if ! apt-cache show libc6:arm64 >/dev/null 2>&1; then
  [ "$(id -u)" -eq 0 ] || { echo "Run: sudo apt-get update" >&2; exit 1; }
  apt-get update -qq
fi

# What the packages need, resolved as apt would for a machine that has nothing yet: an empty
# package status, so that the answer holds whatever this machine has installed.
requested=("${arm64_packages[@]/%/:arm64}")
wanted=$(printf '%s\n' "${requested[@]}" "$(apt-cache policy "${requested[@]}" | grep Candidate)" |
  sha256sum | cut -c1-16)
if [ -f "$sysroot/.packages" ] && [ "$(head -1 "$sysroot/.packages")" = "$wanted" ]; then
  echo "arm64 sysroot: $sysroot is up to date"
  exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
: >"$scratch/status"
apt-get install --simulate --no-install-recommends -o Dir::State::status="$scratch/status" \
  "${requested[@]}" >"$scratch/plan.txt"
# Only arm64 packages: the architecture-independent ones are data and tools the machine has
# (or does without), but for the X protocol headers that the X libraries' .pc files require.
# Fonts and configuration are left out on purpose: qemu looks in the sysroot before the
# machine's own folders, and the programs must find the machine's fonts and zones.
awk '/^Inst /{print $2}' "$scratch/plan.txt" |
  sed -n -e '/:arm64$/p' -e '/^x11proto-/p' -e '/^xtrans-dev$/p' |
  grep -Ev "$left_out" >"$scratch/download.txt"
[ -s "$scratch/download.txt" ] || { echo "no arm64 packages resolved" >&2; exit 1; }

mkdir -p "$scratch/debs"
# apt fetches as its own user where there is one.
chmod 755 "$scratch"
chown _apt "$scratch/debs" 2>/dev/null || true
(cd "$scratch/debs" && xargs -a "$scratch/download.txt" apt-get download -qq)
rm -rf "$sysroot"
mkdir -p "$sysroot"
for deb in "$scratch"/debs/*.deb; do
  dpkg -x "$deb" "$sysroot"
done

# Links that name an absolute path would lead out of the sysroot into the machine's own
# x86-64 libraries: they are made relative to the sysroot's root.
find "$sysroot" -type l -lname '/*' -print0 |
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link"
  done

{ echo "$wanted"; cat "$scratch/download.txt"; } >"$sysroot/.packages"
echo "arm64 sysroot: $(wc -l <"$scratch/download.txt") packages unpacked into $sysroot"
