#!/usr/bin/env bash
# Builds and runs one libFuzzer harness: fuzz/run.sh NAME SECONDS [extra libFuzzer options...]
#   NAME is native_song, midi_song or sysex_file (or the full fuzz_* name).
# Configures build-fuzz with clang (-DVELMORA_FUZZ=ON, no Qt), seeds the corpus from the MIDI
# corpus (and, for native_song, from .vsg files converted from it) and keeps the growing corpus
# and any crash under fuzz-out/NAME/. Runs 2 fuzzing processes unless FUZZ_JOBS says otherwise;
# an input that takes more than FUZZ_TIMEOUT seconds (default 10) counts as a timeout.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
name=${1:?usage: fuzz/run.sh native_song|midi_song|sysex_file SECONDS [libFuzzer options...]}
seconds=${2:?usage: fuzz/run.sh native_song|midi_song|sysex_file SECONDS [libFuzzer options...]}
shift 2
name=${name#fuzz_}
case "$name" in
  native_song|midi_song|sysex_file) ;;
  *) echo "run.sh: no harness named $name (native_song, midi_song, sysex_file)" >&2; exit 2 ;;
esac
jobs=${FUZZ_JOBS:-2}
build=$here/build-fuzz
corpus_src=${VELMORA_CORPUS_DIR:-$here/../shared/midi-corpus}
out=$here/fuzz-out/$name

# Two runs started together share the build tree: one builds while the other waits.
mkdir -p "$build"
exec 9>"$build/.fuzz-build.lock"
flock 9
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON -DVELMORA_WITH_QT=OFF -DVELMORA_BENCH=OFF >/dev/null
cmake --build "$build" --parallel 6 --target "fuzz_$name"

mkdir -p "$out/corpus" "$out/seeds" "$out/crashes"
if [ -z "$(ls -A "$out/seeds")" ]; then
  if [ "$name" = midi_song ]; then
    cp "$corpus_src"/*.mid "$out/seeds/"
  elif [ "$name" = sysex_file ]; then
    # Sysex seeds: a header of 618 bytes and a few messages (a GS reset and an empty one).
    /usr/bin/python3 -c 'import struct,sys
data = bytes([0xF0,0x41,0x10,0x42,0x12,0x40,0x00,0x7F,0x00,0x41,0xF7,0xF0,0xF7])
head = b"SEXZ" + struct.pack("<IH", len(data), 2) + b"resets".ljust(96, b"\0") + bytes(512)
open(sys.argv[1], "wb").write(head + data)' "$out/seeds/resets.sx"
  else
    # Native seeds: a few corpus files converted by velmora-cli (only for seeding, so a cli that
    # does not build leaves the corpus to grow from nothing).
    if cmake --build "$build" --parallel 6 --target velmora-cli >/dev/null 2>&1; then
      for f in test-c-major-scale test-multichannel-chords-1 test-2-tracks-type-1 test-karaoke-kar \
               test-all-gm-percussion test-control-40-damper test-smpte-offset test-rpn-00-00-pitch-bend-range; do
        ASAN_OPTIONS=detect_leaks=0 "$build/src/cli/velmora-cli" convert "$corpus_src/$f.mid" "$out/seeds/$f.vsg" \
          >/dev/null 2>&1 || echo "run.sh: could not convert $f.mid"
      done
    else
      echo "run.sh: velmora-cli does not build: no native seeds"
    fi
  fi
fi
flock -u 9

case "$name" in
  midi_song) max_len=16384 ;;
  native_song) max_len=65536 ;;
  sysex_file) max_len=16384 ;;
esac
cd "$out"
# Fork mode: a slow input (a timeout) or an out-of-memory input is saved as an artifact and the
# run goes on; the first crash stops it.
exec "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=2048 \
  -max_len=$max_len -timeout="${FUZZ_TIMEOUT:-10}" -fork="$jobs" -ignore_timeouts=1 -ignore_ooms=1 \
  -artifact_prefix="$out/crashes/" -print_final_stats=1 "$@" "$out/corpus" "$out/seeds"
