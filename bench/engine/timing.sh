#!/usr/bin/env bash
# Engine timing: plays a dense 16-track song (about 3,000 messages a second) for 30 s to the
# capture device at timer level 1 and reports the lateness (sent - due) and the MIDI clock
# jitter, first on an idle machine, then with every other core kept busy.
# Usage: bench/engine/timing.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
seconds=${2:-30}
cli=$build/src/cli/velmora-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$here/make_dense_song.py" "$work/dense.mid" "$seconds"

run() {
  "$cli" play "$work/dense.mid" --capture "$work/capture.tsv" >/dev/null
  /usr/bin/python3 "$here/lateness.py" "$work/capture.tsv"
}

echo "== idle machine"
run

echo "== every other core busy"
busy=()
for _ in $(seq 2 "$(nproc)"); do
  ( while :; do :; done ) &
  busy+=($!)
done
stop_busy() { for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap 'stop_busy; rm -rf "$work"' EXIT
run
stop_busy
