#!/usr/bin/env bash
# Offline rendering speed: velmora-cli render against fluidsynth's own file player on the same
# song and SoundFont, as multiples of real time.
# Usage: bench/engine/render.sh [BUILD_DIR] [MIDI_FILE] [SF2]
# Without a file: a song of the corpus (ordinary density) and the dense timing song.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cli=$build/src/cli/velmora-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
songs=("${2:-}")
if [[ -z "${songs[0]}" ]]; then
  /usr/bin/python3 "$here/make_dense_song.py" "$work/dense.mid" 60
  songs=("$here/../../../shared/midi-corpus/test-all-gm-sounds.mid" "$work/dense.mid")
fi
sf2=${3:-/usr/share/sounds/sf2/FluidR3_GM.sf2}

seconds_of() { /usr/bin/python3 -c 'import sys, wave; w = wave.open(sys.argv[1]); print(w.getnframes() / w.getframerate())' "$1"; }
time_of() { local start end; start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N); echo "$end - $start" | bc -l; }

for song in "${songs[@]}"; do
echo "== $(basename "$song")"
t_ours=$(time_of "$cli" render "$song" "$work/ours.wav" --soundfont "$sf2" --rate 44100)
t_fluid=$(time_of fluidsynth -ni -F "$work/fluid.wav" -r 44100 "$sf2" "$song")
len_ours=$(seconds_of "$work/ours.wav")
len_fluid=$(seconds_of "$work/fluid.wav")
printf 'velmora-cli render: %.2f s of audio in %.3f s = %.0fx real time\n' "$len_ours" "$t_ours" "$(echo "$len_ours / $t_ours" | bc -l)"
printf 'fluidsynth -F:      %.2f s of audio in %.3f s = %.0fx real time\n' "$len_fluid" "$t_fluid" "$(echo "$len_fluid / $t_fluid" | bc -l)"
done
