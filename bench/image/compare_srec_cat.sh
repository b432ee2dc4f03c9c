#!/usr/bin/env bash
# Times LoadImageFile (open and check, staging image, record checks, checksum,
# replacement) on the embedded firmware written out as an S-record file
# against `srec_cat FILE -o /dev/null -binary` on the same file, in the same
# run, and prints the ratio; fails when the loader is not at least 10 times
# faster. srec_cat runs as a process, so its start-up time (measured on an
# empty file) is shown too and a second ratio leaves it out.
# Usage: bench/image/compare_srec_cat.sh [path/to/image_bench]
set -euo pipefail
cd "$(dirname "$0")/../.."
bench=${1:-build/default/bench/image/image_bench}
runs=${RUNS:-20}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/firmware.mot
grep -o '"S[0-9A-F]*"sv' image/firmware/FirmwareResource.cpp | sed 's/^"//; s/"sv$/\r/' >"$file"
: >"$work/empty.mot"

# Mean wall-clock milliseconds of `runs` srec_cat calls on one file.
srec_cat_ms() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do srec_cat "$1" -o /dev/null -binary 2>/dev/null; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v runs="$runs" 'BEGIN { printf "%.3f", ns / runs / 1e6 }'
}

ours=$(VK_IMAGE_FILE=$file "$bench" --benchmark_filter=BM_LoadImageFile \
  --benchmark_format=csv 2>/dev/null | awk -F, '/^"?BM_LoadImageFile/ {print $3}')
srec=$(srec_cat_ms "$file")
startup=$(srec_cat_ms "$work/empty.mot")

echo "file: $(wc -l <"$file") lines, $(wc -c <"$file") bytes"
echo "LoadImageFile:            $ours ms"
echo "srec_cat:                 $srec ms per run ($runs runs)"
echo "srec_cat on empty file:   $startup ms per run"
awk -v srec="$srec" -v startup="$startup" -v ours="$ours" 'BEGIN {
  printf "ratio srec_cat / ours:    %.1f\n", srec / ours
  printf "ratio without start-up:   %.1f\n", (srec - startup) / ours
}'
awk -v srec="$srec" -v ours="$ours" 'BEGIN { exit !(srec / ours >= 10) }' || {
  echo "LoadImageFile is less than 10 times faster than srec_cat" >&2
  exit 1
}
