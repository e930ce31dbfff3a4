#!/usr/bin/env bash
# Quick start, tests: installs what is missing, builds, and runs the whole test suite,
# then again under AddressSanitizer and UndefinedBehaviorSanitizer, then the threaded
# last-error test under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTESSIVANE_SANITIZE=ON -DTESSIVANE_BENCHMARKS=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTESSIVANE_TSAN=ON -DTESSIVANE_BENCHMARKS=OFF
cmake --build build-tsan -j"$jobs" --target exports_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/exports_tests --gtest_filter='*Thread*'

# A short run of each fuzz target (clang build with libFuzzer), seeded from the samples.
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVANE_FUZZ=ON -DTESSIVANE_BENCHMARKS=OFF
cmake --build build-fuzz -j"$jobs" --target fuzzers
fuzz_seeds() {
  case "$1" in
    scene_loader) echo examples fuzz/corpus/whole_capture ;;
    whole_capture) echo fuzz/corpus/whole_capture examples ;;
    *) echo "fuzz/corpus/$1" ;;
  esac
}
for target in scene_loader configuration_text xml_escaping query_results script_answer whole_capture; do
  corpus="$(mktemp -d)"
  # shellcheck disable=SC2046
  build-fuzz/bin/"${target}_fuzzer" "$corpus" $(fuzz_seeds "$target") -max_total_time=15 -print_final_stats=1
  rm -rf "$corpus"
done
echo "All tests passed."
