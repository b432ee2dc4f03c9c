#!/usr/bin/env bash
# Builds the Windows downloads into build/:
#   vk-n52-VERSION-win64.zip        both programs, a readme, the licences
#   vk-n52-VERSION-win64-setup.exe  the NSIS installer of the same files
# from the mingw-w64 cross build (preset windows-cross, with libserialport
# cross-built from Debian's source), packed by CPack. Before packing it checks
# that both programs are there and that each is one file: it may load DLLs of
# Windows itself, never a compiler runtime or library DLL beside it.
# Prints the two packages' paths on its last two lines.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/windows-build.sh

programs=(vk-n52.exe vk-n52-update.exe)

fail() { echo "Windows packages: FAILED: $*" >&2; exit 1; }

scripts/setup.sh
# What the packages will hold, installed and stripped as CPack does it.
stage=$windows_build/package-stage
build_windows_programs "$stage" || fail "the Windows programs did not build"

echo "== the programs, each one file"
for program in "${programs[@]}"; do
  [[ -f "$stage/$program" ]] ||
    fail "$program is missing: the windows-cross build made no program ${program%.exe} to package"
  mapfile -t dlls < <(x86_64-w64-mingw32-objdump -p "$stage/$program" | sed -n 's/^\tDLL Name: //p')
  for dll in "${dlls[@]}"; do
    # Compiler runtimes and libraries are named lib*.dll; Windows' own are not.
    [[ ! "${dll,,}" =~ ^lib ]] || fail "$program needs $dll beside it; it must be linked statically"
  done
  echo "$program: $(stat -c %s "$stage/$program") bytes, loads ${dlls[*]}"
done

echo "== cpack (ZIP and NSIS)"
cpack_log=$windows_build/cpack.log
cpack --preset windows >"$cpack_log" 2>&1 || { cat "$cpack_log" >&2; fail "cpack failed"; }
mapfile -t packages < <(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$cpack_log")
zip=$(printf '%s\n' "${packages[@]}" | grep -- '-win64\.zip$') || fail "CPack made no zip"
setup=$(printf '%s\n' "${packages[@]}" | grep -- '-win64-setup\.exe$') || fail "CPack made no setup program"

echo "== the zip holds both programs, the readme and the licence"
listing=$(unzip -Z1 "$zip")
for file in "${programs[@]}" README.txt LICENSE.txt; do
  grep -q "/$file\$" <<<"$listing" || fail "$(basename "$zip") holds no $file"
done

echo "== $(basename "$zip"): $(stat -c %s "$zip") bytes; $(basename "$setup"): $(stat -c %s "$setup") bytes"
echo "$zip"
echo "$setup"
