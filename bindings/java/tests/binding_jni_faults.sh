#!/usr/bin/env bash
# Reads the output of a JVM run with -Xcheck:jni and prints what the check reported of the
# binding's use of JNI; exits 1 when there is any. A warning is the binding's unless the first
# frame under it is a native method of the JDK's own modules: the JDK's font scaler, which a
# DrawTarget's text reaches, trips the check itself ("without checking exceptions" in
# sun.font.FreetypeFontScaler.initNativeScaler), and that is no fault of the binding's. Fatal
# errors and excess local references always count.
#
#   binding_jni_faults.sh OUTPUT...
set -uo pipefail
awk '
  /FATAL ERROR in native method|JNI local refs|WARNING: JNI/ { print; found = 1; next }
  /WARNING in native method/ { warning = $0; next }
  warning != "" {
    if ($0 !~ /^[ \t]*at (java|javax|jdk|sun|com\.sun)\.[^ ]*\((java|jdk)\.[a-z.]+@[^\/]*\/Native Method\)/) {
      print warning; print; found = 1
    }
    warning = ""
  }
  END { exit found ? 1 : 0 }
' "$@"
