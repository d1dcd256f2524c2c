#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velmora: scripts/run.sh [FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ -x "$here/build/src/app/velmora" ]; then
  exec "$here/build/src/app/velmora" "$@"
fi
exec "$here/build/src/cli/velmora-cli" "${@:-help}"
