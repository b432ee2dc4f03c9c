#!/usr/bin/env bash
# Cross-builds the Qt-free core (image, link, flash, the receiver model) and
# its tests for 64-bit Windows with mingw-w64, then runs each test program
# under wine in a private wine prefix. No display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross -j "$(nproc)"

build=build/windows-cross
export WINEPREFIX="$PWD/$build/wine" WINEDEBUG=-all WINEARCH=win64
# No prompts to install the .NET or browser runtimes into the new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)

mapfile -t programs < <(find "$build/tests" -name '*.exe' | sort)
if [[ ${#programs[@]} -eq 0 ]]; then
  echo "Windows tests under wine: FAILED, no test program was built" >&2
  exit 1
fi

failed=()
for program in "${programs[@]}"; do
  name=$(basename "$program" .exe)
  log="$build/$name.log"
  if "$wine" "$program" --gtest_brief=1 >"$log" 2>&1; then
    echo "ok      $name: $(grep -E '^\[  PASSED  \]' "$log" | tail -1)"
  else
    echo "FAILED  $name (exit status $?):"
    cat "$log"
    failed+=("$name")
  fi
done

if [[ ${#failed[@]} -eq 0 ]]; then
  echo "Windows tests under wine: all ${#programs[@]} test programs passed"
else
  echo "Windows tests under wine: FAILED ${#failed[@]} of ${#programs[@]} test programs: ${failed[*]}"
  exit 1
fi
