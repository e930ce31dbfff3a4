#!/usr/bin/env bash
# Runs the fuzz targets of a clang fuzz build one after another, each for SECONDS over its
# seeds, and fails at the first finding, leaving the input that showed it beside the log.
# Usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS [TARGET...]   (targets without "_fuzzer";
# all by default). New inputs go to FUZZ_WORK_DIR/TARGET (a fresh folder unless set), so a
# long run can go on where the last one stopped.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1" seconds="$2"
shift 2
declare -A seeds=(
  [scene_loader]="fuzz/corpus/scene_loader fuzz/corpus/whole_capture examples"
  [configuration_text]="fuzz/corpus/configuration_text"
  [xml_escaping]="fuzz/corpus/xml_escaping"
  [query_results]="fuzz/corpus/query_results"
  [script_answer]="fuzz/corpus/script_answer"
  [whole_capture]="fuzz/corpus/whole_capture examples"
)
# The scene targets mutate with the scene format's own words.
declare -A options=([scene_loader]="-dict=fuzz/scene.dict" [whole_capture]="-dict=fuzz/scene.dict")
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene_loader configuration_text xml_escaping query_results script_answer whole_capture)
work="${FUZZ_WORK_DIR:-$(mktemp -d)}"
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  log="$work/$target.log"
  # A page that takes longer than -timeout seconds would hang the browser: a finding too.
  # shellcheck disable=SC2086
  if ! "$build/bin/${target}_fuzzer" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 \
      -print_final_stats=1 ${options[$target]:-} -artifact_prefix="$work/$target-" "$work/$target" ${seeds[$target]} >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target: finding (input and log in $work)" >&2
    exit 1
  fi
  echo "$target: $(grep -E '^#[0-9]+.*cov:' "$log" | tail -n 1 | sed -E 's/^#([0-9]+)[[:space:]]+[A-Z]+[[:space:]]+/\1 runs, /')"
done
