#!/usr/bin/env bash
# The binding runs on Android from API level 24: every class, method and field of java.* its
# classes refer to must be one that level has. There is no Android platform here to compile
# against, so ALLOWED lists what the binding refers to, each entry checked by hand against
# API 24's reference; a use of anything else fails until it is checked and listed.
#
#   uses_only_android_api.sh JAVAP JAR ALLOWED
set -uo pipefail
javap=$1 jar=$2 allowed=$3

classes=$(mktemp -d)
trap 'rm -rf "$classes"' EXIT
(cd "$classes" && unzip -q "$jar") || exit 1
mapfile -t files < <(find "$classes" -name '*.class')
# The constant pool's references, such as java/lang/String.length:()I.
used=$("$javap" -v "${files[@]}" | grep -E '= (Class|Methodref|InterfaceMethodref|Fieldref) ' |
  sed -n 's#.*// *"\{0,1\}\(java/[^ ]*\).*#\1#p' | sort -u)
if ! grep -q '^java/lang/Object$' <<<"$used"; then
  echo "uses_only_android_api.sh: no reference to java/lang/Object read from $jar" >&2
  exit 1
fi
beyond=$(comm -23 <(echo "$used") <(grep -v '^#' "$allowed" | grep . | sort -u))
if [[ -n $beyond ]]; then
  echo "uses_only_android_api.sh: the binding uses what is not checked to be in Android API 24:" >&2
  echo "$beyond" >&2
  exit 1
fi
