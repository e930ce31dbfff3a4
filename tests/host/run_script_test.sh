#!/usr/bin/env bash
# The main-job script keeps its standard output for the capture: run.sh is run in a copy of
# the tree whose dependency installer and cmake only chatter on standard output, and whose
# build/bin/tessivane is the real host. Its standard output must be exactly the host's.
# Usage: run_script_test.sh SOURCE_DIR HOST_BINARY
set -euo pipefail
source_dir="$1"
host="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tree/scripts" "$work/tree/build/bin" "$work/tree/examples" "$work/path"
cp "$source_dir/run.sh" "$work/tree/run.sh"
cp "$source_dir/examples/browser.json" "$work/tree/examples/"
ln -s "$host" "$work/tree/build/bin/tessivane"
printf '#!/bin/sh\necho "Installing: chatter from the installer"\n' > "$work/tree/scripts/install-deps.sh"
printf '#!/bin/sh\necho "-- chatter from cmake $*"\n' > "$work/path/cmake"
chmod +x "$work/tree/scripts/install-deps.sh" "$work/path/cmake"

PATH="$work/path:$PATH" bash "$work/tree/run.sh" > "$work/out" 2> "$work/err"
"$host" --scene "$source_dir/examples/browser.json" --query "//input" --indent > "$work/expected"

if ! cmp -s "$work/out" "$work/expected"; then
  echo "run.sh's standard output is not the capture alone:" >&2
  diff -u "$work/expected" "$work/out" | head -20 >&2
  exit 1
fi
for chatter in "chatter from the installer" "chatter from cmake -S" "chatter from cmake --build"; do
  grep -q -- "$chatter" "$work/err" || { echo "missing on standard error: $chatter" >&2; exit 1; }
done
head -c 9 "$work/out" | grep -q '^<CAPTURE>' || { echo "no capture on standard output" >&2; exit 1; }
echo "run.sh: capture alone on standard output"
