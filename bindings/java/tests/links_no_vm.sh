#!/usr/bin/env bash
# The JNI library gets its JNIEnv from the VM that loads it: it must need no library of a VM's
# (libjvm, libjawt; on Android libnativehelper exists only from API 31), or it cannot load on
# a VM that has none under that name.
#
#   links_no_vm.sh READELF LIBRARY
set -uo pipefail
readelf=$1 library=$2

needed=$("$readelf" -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
# The library needs the project's library: a listing without it was not read right.
if ! grep -q '^libchartview\.so' <<<"$needed"; then
  echo "links_no_vm.sh: no libchartview.so among what $library needs: $needed" >&2
  exit 1
fi
if vm=$(grep -E '^lib(jvm|jawt|java|nativehelper|art|dvm)\.so' <<<"$needed"); then
  echo "links_no_vm.sh: $library needs a VM's library: $vm" >&2
  exit 1
fi
