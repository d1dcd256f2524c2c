#!/usr/bin/env bash
# Fails on a clang-tidy finding (.clang-tidy) in the window-free core; src/song and src/files
# are held to the named-numbers check besides (their own .clang-tidy).
#   scripts/check-tidy.sh [BUILD]   (BUILD: a configured build tree, build/ by default)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/${1:-build}"
cd "$here"
# The core folders; Qt lives only in sub-folders named draw, dialogs, window(s) and widgets.
files=$(git ls-files --cached --others --exclude-standard -- \
    'src/song/*.cpp' 'src/files/*.cpp' 'src/engine/*.cpp' 'src/platform/*.cpp' \
    'src/resources/*.cpp' 'src/transform/*.cpp' 'src/commands/*.cpp' 'src/media/*.cpp' \
    'src/setup/*.cpp' 'src/tracks/*.cpp' 'src/notation/*.cpp' 'src/editors/*.cpp' |
  grep -vE '/(draw|dialogs|window|windows|widgets)/')
if ! run-clang-tidy-14 -p "$build" -j "$(nproc)" -quiet $files >"$build/clang-tidy.log" 2>&1; then
  sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E '(error|warning): ' | sort -u
  echo "check-tidy: findings in the core (the whole output is in $build/clang-tidy.log)"
  exit 1
fi
echo "check-tidy: $(printf '%s\n' $files | wc -l) core files clean"
