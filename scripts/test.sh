#!/usr/bin/env bash
# Builds and runs every test: the native tree, then the memory-checking tree
# (clang with AddressSanitizer and UndefinedBehaviorSanitizer), which reruns
# the tests labelled "memory" and the short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$jobs"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs" -L memory
