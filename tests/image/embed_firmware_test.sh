#!/usr/bin/env bash
# A build given VK_FIRMWARE_FILE carries that file. A small S-record file is
# embedded in a build of the image library alone, and vk-image-info lists the
# same image for the build's carried firmware as for the file itself. A
# damaged file, an Intel HEX file and one with more lines than the 18000
# slots fail the build with the file's line number and cause.
# Usage: embed_firmware_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
build_dir=$work/build

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Builds vk-image-info carrying the file given; the build's output goes to
# $work/build.log.
build_with() {
  cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVK_IMAGE_ONLY=ON "-DVK_FIRMWARE_FILE=$1" >"$work/configure.log"
  cmake --build "$build_dir" --target vk-image-info >"$work/build.log" 2>&1
}

# Three records, one across an image line, one in the top block; a header,
# a termination record and the CR LF line ends of a common producer.
good=$work/small.s19
printf '%s\r\n' S0030000FC S2060800100102DE S2080800FE0A0B0C0DC3 S2050FF0001AE1 \
  S804000000FB >"$good"
build_with "$good" || { cat "$work/build.log"; fail "the build refused a good file"; }
info=$build_dir/image/vk-image-info
"$info" >"$work/carried.txt"
"$info" "$good" >"$work/file.txt"
[[ $(head -1 "$work/carried.txt") == "carried: receiver firmware, 5 lines" ]] ||
  fail "carried: $(head -1 "$work/carried.txt")"
diff <(tail -n +2 "$work/carried.txt") <(tail -n +2 "$work/file.txt") ||
  fail "the carried image differs from the file's"
[[ $(wc -l <"$work/carried.txt") -eq 6 ]] || fail "expected a header, a sum and four used image lines"

# One wrong digit on line 3.
damaged=$work/damaged.s19
printf '%s\r\n' S0030000FC S2060800100102DE S2080800FE0A0B0C0EC3 >"$damaged"
if build_with "$damaged"; then fail "the build took a damaged file"; fi
grep -qF "damaged.s19: Line 3: the record's checksum is wrong (the file is damaged)." \
  "$work/build.log" || { cat "$work/build.log"; fail "no line and cause for the damaged file"; }

# Intel HEX whatever the name: start-up reads the carried lines as S-records.
hex=$work/intel.s19
printf '%s\r\n' :020000040008F2 :020010000102EB :00000001FF >"$hex"
if build_with "$hex"; then fail "the build took an Intel HEX file"; fi
grep -qF "intel.s19: the firmware must be an S-record file, not Intel HEX." "$work/build.log" ||
  { cat "$work/build.log"; fail "no cause for the Intel HEX file"; }

# 18001 lines: one data record, 17999 headers and the termination record.
long=$work/long.s19
{
  echo S2060800100102DE
  awk 'BEGIN { for (i = 0; i < 17999; i++) print "S0030000FC" }'
  echo S804000000FB
} >"$long"
if build_with "$long"; then fail "the build took more lines than slots"; fi
grep -qF "long.s19: Line 18001: the file has 18001 record lines; the tool carries at most 18000." \
  "$work/build.log" || { cat "$work/build.log"; fail "no line and cause for the long file"; }
echo "embedded firmware: carried image matches the file; damaged, Intel HEX and long files fail the build"
