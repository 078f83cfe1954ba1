#!/usr/bin/env bash
# Runs one image reader's libFuzzer target for a long time.
#
# Usage: scripts/fuzz-long.sh bmp|tga|pcx|png SECONDS [libFuzzer flags...]
#
# Builds the fuzz tree (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/, or in $LUMORA_FUZZ_BUILD, then
# fuzzes the reader for SECONDS, starting from the committed seeds in
# fuzz/corpus/<reader>/ and those the build writes (<tree>/fuzz/seeds/png/),
# under the tree's memory limits (<tree>/fuzz/memory-limits: one allocation
# or the whole process over them is a finding). Inputs that reach new code
# collect in <tree>/fuzz/long-corpus/<reader>/ and carry over to the next
# run; an input that crashes the reader, breaks its contract or exceeds the
# limits is saved as <tree>/fuzz/artifacts/<reader>-<kind>-<hash>, which
# reproduces with
#   <tree>/fuzz/<reader>_fuzzer <that file>
# The readers' own error output (libpng's messages) is discarded; libFuzzer's
# progress and every sanitizer report still reach stderr.
# Several readers can be fuzzed at once by starting one run each.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
  sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
reader=$1
seconds=$2
shift 2
case "$reader" in
  bmp | tga | pcx | png) ;;
  *)
    echo "fuzz-long: no reader named '$reader' (bmp, tga, pcx, png)" >&2
    exit 2
    ;;
esac

tree=${LUMORA_FUZZ_BUILD:-build-fuzz}
if [ ! -f "$tree/build.ninja" ]; then
  # The "fuzz" preset, in another folder when one is asked for.
  cmake --preset fuzz -B "$tree" >/dev/null
fi
cmake --build "$tree" --target "${reader}_fuzzer" >/dev/null

corpus=$tree/fuzz/long-corpus/$reader
artifacts=$tree/fuzz/artifacts
mkdir -p "$corpus" "$artifacts"
seeds=("fuzz/corpus/$reader")
[ -d "$tree/fuzz/seeds/$reader" ] && seeds+=("$tree/fuzz/seeds/$reader")
read -r -a limits <"$tree/fuzz/memory-limits"
exec "$tree/fuzz/${reader}_fuzzer" -max_total_time="$seconds" -timeout=10 "${limits[@]}" \
  -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$artifacts/$reader-" "$@" \
  "$corpus" "${seeds[@]}"
