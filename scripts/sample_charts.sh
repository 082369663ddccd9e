#!/usr/bin/env bash
# Renders the sample charts of examples/data into OUT_DIR: for each record NAME.json, a
# session that sends it as the "barChartSetData" event at 0 ms and then runs the entries of
# NAME.session.jsonl (its snapshot, and touches), in the style of NAME.style.json where there
# is one. Each writes its pictures, its console log
# (sample-NAME.log) and its host-bound events (sample-NAME-host-events.jsonl). Then the
# README's first chart, examples/first-chart.jsonl, as the README runs it: first-chart.png.
#
#   scripts/sample_charts.sh CHARTVIEW OUT_DIR
#
# The time zone and the wall clock are set here, so that the pictures are the same on every
# machine and every day. A CHARTVIEW built for another processor runs under the emulator that
# CHARTVIEW_EMULATOR names, with its arguments (as a cross build's tests give it).
set -euo pipefail

read -ra emulator <<<"${CHARTVIEW_EMULATOR:-}"
chartview=("${emulator[@]}" "$1")
out=$2
data=$(cd "$(dirname "$0")/../examples/data" && pwd)
mkdir -p "$out"

for record in "$data"/*.json; do
  [[ $record == *.style.json ]] && continue
  name=$(basename "$record" .json)
  style=()
  [[ -f $data/$name.style.json ]] && style=(--style "$data/$name.style.json")
  {
    # A record's text on one line, as a script entry must be; its strings hold no line breaks.
    printf '{"at":0,"event":"barChartSetData","otherKey":%s}\n' "$(tr -d '\n' < "$record")"
    cat "$data/$name.session.jsonl"
  } | TZ=UTC "${chartview[@]}" run --script - --size 1080x1920 --epoch 1710000000 --out-dir "$out" \
        "${style[@]}" --host-out "$out/sample-$name-host-events.jsonl" > "$out/sample-$name.log"
done

TZ=UTC "${chartview[@]}" run --script "$data/../first-chart.jsonl" --size 540x960 --epoch 1710000000 \
  --out-dir "$out" > "$out/first-chart.log"
