#!/usr/bin/env bash
# Quick start, main job: installs what is missing, builds, and captures the sample browser
# scene with the command-line host, printing the control-info document.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exec build/bin/tessivane --scene examples/browser.json --indent "$@"
