#!/usr/bin/env bash
# Cross-builds the Qt-free core (image, link, flash, the receiver model),
# the command line vk-n52.exe, the Windows window vk-n52-update.exe and their
# tests for 64-bit Windows with mingw-w64, runs each test program under wine
# in the private wine prefix build/wine, then proves vk-n52.exe and the
# window against the simulated receiver on a COM port and installs the setup
# program silently (scripts/wine-checks.sh update window setup). The window's
# tests open real windows: without a display the script runs itself again on
# a virtual one (xvfb-run), and starts a window manager.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a --server-args="-screen 0 1024x768x24" "$0" "$@"
fi

scripts/setup.sh
cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross -j "$(nproc)"

build=build/windows-cross
source scripts/lib/wine-prefix.sh
wine_prefix_up
# Without a window manager wine waits about two seconds for each window it
# shows; with one, the window tests take seconds, not a minute.
openbox --sm-disable >/dev/null 2>&1 &
openbox_pid=$!
trap 'wine_prefix_down; kill "$openbox_pid" 2>/dev/null || true' EXIT

mapfile -t programs < <(find "$build/tests" -name '*.exe' | sort)
if [[ ${#programs[@]} -eq 0 ]]; then
  echo "Windows tests under wine: FAILED, no test program was built" >&2
  exit 1
fi

failed=()
for program in "${programs[@]}"; do
  name=$(basename "$program" .exe)
  log="$build/$name.log"
  if run_wine "$program" --gtest_brief=1 >"$log" 2>&1; then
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
fi

# The command line and the window each update a receiver on a COM port, and
# the setup program installs silently; each check says why when it cannot run.
checks_status=0
scripts/wine-checks.sh update window setup || checks_status=$?
[[ ${#failed[@]} -eq 0 && $checks_status -eq 0 ]]
