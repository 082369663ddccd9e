#!/usr/bin/env bash
# Installs the library into a fresh prefix and runs the Java host of docs/java.md against the
# installed jar and JNI library, as a host that never saw the build tree would.
#   install_test.sh BUILD_DIR SOURCE_DIR JAVA
set -euo pipefail

build=$1
source=$2
java=$3
source "$source/tests/support/scratch.sh"
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" --component chartview >/dev/null

jar=$prefix/share/java/chartview.jar
[ -f "$jar" ] || fail "share/java/chartview.jar is not installed"
jni=$(find "$prefix" -name libchartview_jni.so -print -quit)
[ -n "$jni" ] || fail "libchartview_jni.so is not installed"
[ -e "$(dirname "$jni")/libchartview.so.0" ] || fail "libchartview_jni.so is not beside libchartview"

# The JNI library exports what the JVM looks up and nothing else.
if stray=$(nm -D --defined-only "$jni" | awk '{print $3}' |
  grep -v -e '^Java_org_chartview_' -e '^JNI_OnLoad$'); then
  fail "libchartview_jni.so exports more: $(head -5 <<<"$stray")"
fi
# It finds the library beside it, wherever the prefix is.
# Read whole before it is searched: grep -q stops at the first match, and under pipefail the
# writer's SIGPIPE would fail the pipeline.
libraries=$(ldd "$jni")
grep -q "libchartview.so.0 => $(dirname "$jni")/" <<<"$libraries" ||
  fail "libchartview_jni.so does not find the installed libchartview: $libraries"

out=$work/host.out
(cd "$work" && "$java" -Xcheck:jni -Djava.library.path="$(dirname "$jni")" -cp "$jar" \
  "$source/examples/java/Host.java" >"$out" 2>&1) || fail "the Java host failed: $(cat "$out")"
expected='{"message":"chart-initialized"}
{"data":{"xLabel":2,"y":8}}'
[ "$(cat "$out")" = "$expected" ] || fail "the Java host printed: $(cat "$out")"
echo "the installed binding runs the Java host"
