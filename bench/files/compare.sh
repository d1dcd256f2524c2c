#!/usr/bin/env bash
# Reading and writing a large Standard MIDI File: velmora-cli against midicsv/csvmidi and mido.
#   bench/files/compare.sh [BUILD_DIR] [NOTES_PER_TRACK]
# BUILD_DIR holds a release velmora-cli (default build/); the file has 64 tracks of
# NOTES_PER_TRACK notes (default 15625: 1,000,000 notes) with controllers and pitch bends.
# Each command runs RUNS times (default 3): the table shows the median wall time and the largest
# peak resident set size (/usr/bin/time), and how many times longer than velmora-cli it took.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
per_track=${2:-15625}
runs=${RUNS:-3}
cli=$build/src/cli/velmora-cli
py=/usr/bin/python3
for tool in "$cli" /usr/bin/time /usr/bin/midicsv /usr/bin/csvmidi "$py"; do
  [ -x "$tool" ] || { echo "compare.sh: $tool is missing (scripts/setup.sh installs the tools; build velmora-cli first)" >&2; exit 1; }
done
"$py" -c 'import mido' || { echo "compare.sh: python3-mido is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

vcli() { "$cli" "$@"; }

echo "generating: 64 tracks x $per_track notes"
"$py" "$here/bench/files/make_big_midi.py" "$work/big.mid" "$per_track"
midicsv "$work/big.mid" "$work/big.csv"
vcli convert "$work/big.mid" "$work/big.vsg" 2>"$work/convert.err"
if [ -s "$work/convert.err" ]; then
  echo "compare.sh: velmora-cli did not read the whole file:" >&2; cat "$work/convert.err" >&2; exit 1
fi
notes=$(vcli info "$work/big.mid" | awk -F'\t' 'p && $6 != "" {n += $6} /^track\tname/ {p = 1} END {print n}')
echo "file: $(stat -c %s "$work/big.mid") bytes, $notes notes read by velmora-cli"

# measure LABEL COMMAND...: median seconds and peak KB of RUNS runs, into $seconds and $peak.
measure() {
  local label=$1; shift
  local times=() kb=0 i
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || {
      echo "compare.sh: $label failed:" >&2; cat "$work/err" >&2; exit 1; }
    read -r s k < <(tail -n 1 "$work/time")
    times+=("$s")
    [ "$k" -gt "$kb" ] && kb=$k
  done
  seconds=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
  peak=$kb
}

rows=()
# row TASK TOOL COMMAND...: the first row of a task is velmora-cli, the base of its ratios.
row() {
  local task=$1 tool=$2; shift 2
  measure "$tool $task" "$@"
  if [ "$tool" = velmora-cli ]; then base_s=$seconds; base_kb=$peak; fi
  rows+=("$(awk -v t="$task" -v n="$tool" -v s="$seconds" -v k="$peak" -v bs="$base_s" -v bk="$base_kb" \
    'BEGIN {printf "| %-5s | %-26s | %9.3f | %8.1f | %8.1fx | %7.1fx |", t, n, s, k / 1024, s / (bs > 0.0005 ? bs : 0.0005), k / bk}')")
}

row read velmora-cli "$cli" info "$work/big.mid"
row read "midicsv" midicsv "$work/big.mid"
row read "mido" "$py" -c 'import mido, sys; mido.MidiFile(sys.argv[1])' "$work/big.mid"
row read "velmora-cli (.vsg)" "$cli" info "$work/big.vsg"
row write velmora-cli "$cli" convert "$work/big.vsg" "$work/out.mid"
row write "csvmidi" csvmidi "$work/big.csv" "$work/out-csv.mid"
row write "mido (read + save)" "$py" -c 'import mido, sys; mido.MidiFile(sys.argv[1]).save(sys.argv[2])' "$work/big.mid" "$work/out-mido.mid"
row write "velmora-cli (.mid -> .mid)" "$cli" convert "$work/big.mid" "$work/out2.mid"

written=$(vcli info "$work/out.mid" | awk -F'\t' 'p && $6 != "" {n += $6} /^track\tname/ {p = 1} END {print n}')
[ "$written" = "$notes" ] || { echo "compare.sh: the written file holds $written notes, not $notes" >&2; exit 1; }

echo
echo "| task  | tool                       | seconds   | peak MB  | time/vel  | mem/vel  |"
echo "|-------|----------------------------|-----------|----------|-----------|----------|"
printf '%s\n' "${rows[@]}"
echo
echo "median of $runs runs; ratios against the velmora-cli row of the same task"
