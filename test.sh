#!/usr/bin/env bash
# Quick start, tests: installs what is missing, builds, and runs the whole test suite,
# then again under AddressSanitizer and UndefinedBehaviorSanitizer, then the threaded
# last-error test under ThreadSanitizer, then the fuzz targets briefly.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# The page scripts under Node's own test runner, against jsdom.
npm test

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTESSIVANE_SANITIZE=ON -DTESSIVANE_BENCHMARKS=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTESSIVANE_TSAN=ON -DTESSIVANE_BENCHMARKS=OFF
cmake --build build-tsan -j"$jobs" --target exports_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/exports_tests --gtest_filter='*Thread*'

# The fuzz targets, 20 seconds each over their seeds, when clang is there: a finding fails.
if command -v clang++ >/dev/null; then
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVANE_FUZZ=ON -DTESSIVANE_BENCHMARKS=OFF
  cmake --build build-fuzz -j"$jobs" --target fuzzers
  fuzz/run_fuzzers.sh build-fuzz 20
fi
echo "All tests passed."
