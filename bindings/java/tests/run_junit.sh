#!/usr/bin/env bash
# Runs one JUnit 5 test class on a JVM that checks every JNI call the binding makes, and fails
# on anything that check reports: a JNI warning does not stop the JVM by itself.
#
#   run_junit.sh JAVA LIBRARY_DIR CLASSPATH TEST_CLASS [JVM_OPTION...]
#
# CHARTVIEW_JAVA_PRELOAD names a library to preload into the JVM alone: the sanitizer's
# runtime, which must come before the JVM's libraries when the JNI library is built with it.
set -uo pipefail
java=$1 library_dir=$2 classpath=$3 test_class=$4
shift 4

output=$(mktemp)
trap 'rm -f "$output"' EXIT
LD_PRELOAD=${CHARTVIEW_JAVA_PRELOAD:-${LD_PRELOAD:-}} "$java" -Xcheck:jni -Djava.library.path="$library_dir" "$@" -cp "$classpath" \
  org.junit.platform.console.ConsoleLauncher --disable-banner --fail-if-no-tests \
  --details=tree --disable-ansi-colors --select-class "$test_class" 2>&1 | tee "$output"
status=${PIPESTATUS[0]}

if ! bash "$(dirname "$0")/binding_jni_faults.sh" "$output" >/dev/null; then
  echo "run_junit.sh: the JNI check reported the binding's use of JNI (above)" >&2
  exit 1
fi
exit "$status"
