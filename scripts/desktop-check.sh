#!/usr/bin/env bash
# Runs the desktop program on a virtual screen as a user would and photographs it:
#   scripts/desktop-check.sh [BUILD_DIR] [PICTURE_DIR]
# Checks that the main window takes the screen and names the song, that Play moves the counters,
# that a second start hands its song to the running program and ends with 0, and that a maximised
# editor leaves the Transport in its place on top. The pictures (PNG) go to
# PICTURE_DIR (default BUILD_DIR/artifacts/desktop) for a person to look at. Needs the virtual
# screen and its tools from scripts/setup.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/${1:-build}
pictures=${2:-$build/artifacts/desktop}
program=$build/src/app/velmora
corpus=$here/../shared/midi-corpus
[ -x "$program" ] || { echo "desktop-check: $program is not built"; exit 1; }
for tool in xvfb-run xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "desktop-check: $tool is missing (scripts/setup.sh)"; exit 1; }
done
mkdir -p "$pictures"

work=$(mktemp -d)
program_pid=
cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then kill "$program_pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
cp "$corpus/test-c-major-scale.mid" "$work/first.mid"
cp "$corpus/test-multichannel-chords-1.mid" "$work/OTHER.mid"

# Everything on the screen runs inside one xvfb-run.
cat > "$work/check.sh" <<'EOF'
set -euo pipefail
program=$1 work=$2 pictures=$3
failures=0
fail() { echo "desktop-check: FAIL: $*"; failures=$((failures + 1)); }
shot() { import -window root "$pictures/$1.png"; }

"$program" "$work/first.mid" >"$work/program.log" 2>&1 &
pid=$!
echo "$pid" > "$work/program.pid"
main=
for _ in $(seq 1 100); do
  main=$(xdotool search --onlyvisible --name 'Velmora$' 2>/dev/null | head -1 || true)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { echo "desktop-check: the main window did not appear"; cat "$work/program.log"; exit 1; }
sleep 1
shot 1-start
screen=$(xdotool getdisplaygeometry | tr ' ' x)
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "${WIDTH}x${HEIGHT}" = "$screen" ] || fail "the main window is ${WIDTH}x${HEIGHT}, the screen $screen"
title=$(xdotool getwindowname "$main")
case "$title" in
  "first.mid "*" Velmora") ;;
  *) fail "the main window is titled '$title', not after its song" ;;
esac
# The about box waits for a click.
xdotool mousemove $((WIDTH / 2)) $((HEIGHT / 2)) click 1
sleep 0.5

# Play: the Transport's keys work from the main window; its counters sit at the bottom right.
xdotool windowfocus --sync "$main" key space
sleep 0.7
shot 2-playing
sleep 1
shot 3-playing-a-second-later
xdotool windowfocus --sync "$main" key space
counters="400x100+$((WIDTH - 404))+$((HEIGHT - 104))"
differing=$(compare -metric AE -crop "$counters" "$pictures/2-playing.png" \
  "$pictures/3-playing-a-second-later.png" null: 2>&1 || true)
[ "${differing%% *}" != "0" ] || fail "the counters did not move while playing"

# A second start hands its song over and ends with 0.
code=0
timeout 20 "$program" "$work/OTHER.mid" || code=$?
[ "$code" = 0 ] || fail "the second start ended with $code"
sleep 1.5
shot 4-second-start-handed-over
kill -0 "$pid" 2>/dev/null || fail "the running program ended"

# Maximising the Track Editor (its maximise button, at the first-start layout on this screen)
# leaves the Transport where it was, on top of it.
strip="390x84+$((WIDTH - 398))+$((HEIGHT - 112))"  # inside the Transport's frame
shot 5-before-maximising
xdotool mousemove 566 101 click 1
sleep 1
shot 6-editor-maximised
differing=$(compare -metric AE -crop "$strip" "$pictures/5-before-maximising.png" \
  "$pictures/6-editor-maximised.png" null: 2>&1 || true)
[ "${differing%% *}" = "0" ] || fail "the maximised editor moved or covered the Transport"
exit "$failures"
EOF

status=0
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/check.sh" "$program" "$work" "$pictures" ||
  status=$?
program_pid=$(cat "$work/program.pid" 2>/dev/null || true)
echo "desktop-check: pictures in $pictures"
[ "$status" = 0 ] && echo "desktop-check: passed"
exit "$status"
