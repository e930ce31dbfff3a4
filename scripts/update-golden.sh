#!/usr/bin/env bash
# The golden captures in tests/golden/: each sample scene's capture, and the main sample's
# with a point of interest and control commands, printed indented by the command-line host.
# Without options the files are written anew (after a deliberate change of the output; the
# change then shows in review as a diff of these files). With --check they are compared byte
# for byte instead: that is the golden test.
# Usage: scripts/update-golden.sh [--check] [BUILD_DIR]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=update
if [ "${1:-}" = "--check" ]; then
  mode=check
  shift
fi
build="${1:-build}"
host="$build/bin/tessivane"
golden=tests/golden
[ -x "$host" ] || { echo "update-golden: no $host; build first" >&2; exit 1; }
export LC_ALL=C
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
made=()

# capture NAME ARGUMENTS...: one golden file from one run of the host.
capture() {
  local name="$1"
  shift
  made+=("$name.xml")
  if ! "$host" "$@" --indent > "$work/$name.xml" 2> "$work/$name.err"; then
    echo "update-golden: $name: the host failed: $(cat "$work/$name.err")" >&2
    failed=1
    return
  fi
  if [ "$mode" = update ]; then
    cp "$work/$name.xml" "$golden/$name.xml"
  elif ! cmp -s "$work/$name.xml" "$golden/$name.xml"; then
    echo "update-golden: $name.xml differs from the capture (- golden, + now):" >&2
    diff -u "$golden/$name.xml" "$work/$name.xml" | head -60 >&2 || true
    failed=1
  fi
}

# The id of the first control whose id holds MARKER in the main sample's capture.
id_of() {
  "$host" --scene examples/browser.json | grep -o "<ID>[^<]*$1[^<]*</ID>" | head -1 | sed 's/<[^>]*>//g'
}

# The core client (libBrevant.so beside the module) accepts every applet, so the plug-in
# sample shows its applet's own controls.
export BREVANT_SUPPLEMENTAL_CAPTURE_PIDS='*'
unset BREVANT_SUPPLEMENTAL_CAPTURE_WINDOWS
for scene in examples/*.json; do
  capture "$(basename "$scene" .json)" --scene "$scene"
done

# The main sample with XPath queries answered by the page (the command-line host runs page
# scripts in its Node.js script host), a point of interest on the text area, a range
# selected in it (the host captures again after the command changed the page) and the
# combo box widened to all its entries.
area="$(id_of ':HTML:TEXTAREA:')"
combo="$(id_of ':HTML:SELECT:')"
[ -n "$area" ] && [ -n "$combo" ] || { echo "update-golden: the main sample lost its text area or combo box" >&2; exit 1; }
capture browser-configured --scene examples/browser.json --point 200,480 \
  --query "//input" --query "count(//a)" --query "string(//title)" --query "//input/@type" \
  --command "$area" BeginPosition "" 2 --command "$area" EndPosition "" 7 --command "$area" SelectRange "" "" \
  --command "$combo" Find "" "" --command "$combo" Index "" 0

# Golden files that no capture makes any more.
for file in "$golden"/*.xml; do
  [ -e "$file" ] || continue
  name="$(basename "$file")"
  if [[ ! " ${made[*]} " == *" $name "* ]]; then
    if [ "$mode" = update ]; then
      rm "$file"
    else
      echo "update-golden: $name is made by no capture" >&2
      failed=1
    fi
  fi
done

if [ "$failed" -ne 0 ]; then
  [ "$mode" = check ] && echo "update-golden: after a deliberate change, run scripts/update-golden.sh and review the diff" >&2
  exit 1
fi
echo "update-golden: ${#made[@]} captures $([ "$mode" = check ] && echo "match" || echo "written to $golden")"
