#!/usr/bin/env bash
# Installs what building, running and testing Velmora needs on Debian 12, and the pinned
# Bravura notation font into the build tree. Skips whatever is already present.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake ninja-build g++ pkg-config ccache  # ccache: the build uses it when present
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libgl-dev
  libasound2-dev libfluidsynth-dev fluidsynth timgm6mb-soundfont
  libjack-dev jackd1  # JACK 1: jackd2 conflicts with libfluidsynth-dev; jackd serves the JACK tests
  fonts-dejavu-core
  midicsv python3-mido poppler-utils sox time bc
  clang libclang-rt-14-dev
  clang-format clang-tidy  # the layout and lint checks of scripts/test.sh
  nodejs npm
  xvfb xauth xdotool imagemagick  # only for scripts/desktop-check.sh (the program on a virtual screen)
  desktop-file-utils shared-mime-info  # checks of the desktop entry and the song file type
)

missing=()
for p in "${packages[@]}"; do
  # Node.js packages from other sources bring npm with them, and Debian's npm then conflicts.
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "setup: these Debian packages are missing. Run:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

# Notation font, pinned; kept in the build tree, never committed.
bravura_version=1.0.2
fonts="$here/build/fonts"
if [ ! -f "$fonts/Bravura.otf" ] || [ "$(cat "$fonts/bravura.version" 2>/dev/null)" != "$bravura_version" ]; then
  echo "setup: fetching the Bravura music font $bravura_version"
  tmp=$(mktemp -d)
  if (cd "$tmp" && npm install --silent --no-save --no-audit --no-fund --ignore-scripts \
        "@vexflow-fonts/bravura@$bravura_version" >/dev/null 2>&1); then
    mkdir -p "$fonts"
    cp "$tmp/node_modules/@vexflow-fonts/bravura/bravura.otf" "$fonts/Bravura.otf"
    cp "$tmp/node_modules/@vexflow-fonts/bravura/metadata.json" "$fonts/bravura_metadata.json"
    cp "$tmp/node_modules/@vexflow-fonts/bravura/LICENSE.txt" "$fonts/Bravura-LICENSE.txt"
    echo "$bravura_version" > "$fonts/bravura.version"
  else
    echo "setup: could not fetch the Bravura font; notation commands will be greyed"
  fi
  rm -rf "$tmp"
fi
