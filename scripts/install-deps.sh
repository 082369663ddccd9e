#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, or the packages
# named, whichever of them are missing.
# As root it runs apt-get; otherwise it prints the one line to run and fails.
#
#   install-deps.sh [PACKAGE...]
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libcairo2-dev libfreetype-dev tzdata
  libsimdjson-dev libsdl2-dev libjemalloc-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool imagemagick x11-utils
  # text: shaping, bidirectional order, the system font, and the fallback faces tests use
  libharfbuzz-dev libfribidi-dev libfontconfig-dev fonts-roboto-unhinted fonts-droid-fallback fonts-kacst fonts-noto-core
  # each view's time zone
  libcctz-dev
  # the tests' decimal-comma locale (generated below)
  locales
  # ISA-L's deflate, for the PNG writer
  libisal-dev
  # the tests decode the PNG files with libpng
  libpng-dev
  # the PNG benchmark holds the writer against libdeflate
  libdeflate-dev
  # the Java binding: a JDK for the jar and the JNI headers, JUnit 5 for its tests
  openjdk-17-jdk-headless junit5
  # the window host of examples/java under Xvfb: a JRE with its window system
  openjdk-17-jre
)
# The tests check that number text keeps its point under a host's decimal-comma locale.
test_locale=de_DE.UTF-8
[ $# -gt 0 ] && packages=("$@") && test_locale=

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# `locale -a` names a UTF-8 locale in lower case without the dash: de_DE.utf8.
if [ -n "$test_locale" ] && ! grep -qix "${test_locale/UTF-8/utf8}" <<<"$(locale -a)"; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing locale $test_locale. Run:" >&2
    echo "  sudo sh -c \"echo '$test_locale UTF-8' >> /etc/locale.gen && locale-gen\"" >&2
    exit 1
  fi
  grep -qx "$test_locale UTF-8" /etc/locale.gen || echo "$test_locale UTF-8" >> /etc/locale.gen
  locale-gen
fi
