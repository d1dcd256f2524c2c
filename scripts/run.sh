#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velmora: scripts/run.sh [FILE]
# Only the two programs are built here; scripts/test.sh builds the tests and benchmarks.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(velmora-cli)
if cmake --build "$here/build" --target help | grep -q '^velmora:'; then targets+=(velmora); fi
echo "run: building ${targets[*]}"
# Compiler output stays in a log; it is shown only when the build fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake --build "$here/build" --target "${targets[@]}" >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
if [ -x "$here/build/src/app/velmora" ]; then
  exec "$here/build/src/app/velmora" "$@"
fi
exec "$here/build/src/cli/velmora-cli" "${@:-help}"
