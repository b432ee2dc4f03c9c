#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer) and runs each target for a short,
# bounded time. Any crash, sanitizer report or hang fails the script.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${VK_FUZZ_SECONDS:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

for target in srecord hexrecord image_file update_run; do
  corpus=tests/fuzz/corpus-$target
  mkdir -p "$corpus"
  echo "== fuzz_$target for ${seconds}s"
  timeout --kill-after=10 $((seconds + 60)) \
    build/fuzz/tests/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 "$corpus" "tests/fuzz/seeds/$target"
done
