#!/usr/bin/env bash
# Fails when a C++ file of the tree is not laid out as .clang-format says; lists the files.
#   scripts/check-format.sh        (clang-format -i FILE lays a file out)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
files=$(git ls-files --cached --others --exclude-standard -- \
  'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
bad=$( (printf '%s\n' $files | xargs -P "$(nproc)" -n 20 clang-format --dry-run --Werror 2>&1 || true) |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "check-format: not laid out by .clang-format (run clang-format -i on them):"
  printf '  %s\n' $bad
  exit 1
fi
echo "check-format: $(printf '%s\n' $files | wc -l) files laid out as .clang-format says"
