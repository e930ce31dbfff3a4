#!/usr/bin/env bash
# Quick start, main job: installs what is missing, builds, and captures the sample browser
# scene with the command-line host. Standard output carries the control-info document alone
# (so `./run.sh > capture.xml` gives an XML file); installation and build output go to
# standard error.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh >&2
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
cmake --build build -j"$(nproc)" >&2
exec build/bin/tessivane --scene examples/browser.json --query "//input" --indent "$@"
