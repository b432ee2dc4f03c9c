#!/usr/bin/env bash
# Proves the Windows programs under wine, each against vk-n52-receiver on a
# pseudo-terminal that the wine prefix maps as a COM port:
#   update  "vk-n52.exe update --port COM12 --yes" completes, and the
#           receiver's flash holds the carried image (two digits: the program
#           must open \\.\COM12)
#   window  vk-n52-update.exe on a virtual display (Xvfb): Start on its
#           start-up port COM1 reaches "Completed.", and the flash holds the
#           carried image; a screenshot of that moment is kept
#   setup   the setup program installs silently (/S), the installed
#           vk-n52.exe --version names this version, and its uninstaller
#           removes the programs and the Start-menu entry again
# The programs come from the cross build (preset windows-cross), installed as
# the packages hold them; the setup check makes the packages first
# (scripts/package-windows.sh). A check that cannot run (no program, no
# package, no wine, no display, no receiver) fails and says why.
#
#   scripts/wine-checks.sh [update] [window] [setup]   (default: all three)
#
# Each check prints its time. One wine prefix (build/wine, shared with
# scripts/windows-test.sh) serves every check; it is made once (10 to 20 s
# here), then each program starts in well under a second.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/wine-prefix.sh
source scripts/lib/receiver.sh
source scripts/lib/windows-build.sh

work=$PWD/build/wine-checks
receiver=build/default/sim/pty/vk-n52-receiver
version=$(sed -n 's/^project(.* VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
update_port=12       # two digits: opened as \\.\COM12, not as COM12
window_port=1        # the port the window checks at start-up
window_title=VK-N52  # the window's caption
run_seconds=180      # for a whole update under wine (against an unpaced receiver: seconds)
window_seconds=30    # for the window to appear, or to close

fail() { echo "wine checks: FAILED: $*" >&2; exit 1; }

xvfb_pid=""
openbox_pid=""
window_pid=""

# What a check leaves running when it fails half-way.
end_check() {
  stop_receiver >/dev/null 2>&1 || true
  [[ -z "$window_pid" ]] || kill "$window_pid" 2>/dev/null || true
  unmap_com_port "$update_port"
  unmap_com_port "$window_port"
}

cleanup() {
  wine_prefix_down
  [[ -z "$openbox_pid" ]] || kill "$openbox_pid" 2>/dev/null || true
  [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true
}

# The programs as the packages hold them, in $programs.
build_programs() {
  programs=$work/programs
  build_windows_programs "$programs" ||
    fail "the Windows programs did not build (the reason is above), so none can be checked"
}

# The setup program, in $setup.
make_setup() {
  scripts/package-windows.sh | tee "$work/package.log" ||
    fail "the Windows packages could not be made (the reason is above)"
  setup=$(tail -n 1 "$work/package.log")
  [[ "$setup" == *-setup.exe && -f "$setup" ]] ||
    fail "scripts/package-windows.sh named no setup program on its last line"
}

require_program() {
  [[ -f "$1" ]] || fail "$(basename "$1") is missing: the windows-cross build makes no such program"
}

build_receiver() {
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" --target vk-n52-receiver >/dev/null ||
    fail "vk-n52-receiver did not build"
}

# A virtual display of its own, for the window check.
start_display() {
  local tool
  for tool in Xvfb openbox xdotool import; do
    command -v "$tool" >/dev/null || fail "the window check needs $tool (scripts/setup.sh installs it)"
  done
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  [[ -s "$work/display" ]] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  # A window manager draws the captions, so that the screenshots show them.
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  openbox_pid=$!
}

# Prints the id of the first visible window whose title matches the
# extended regular expression, once there is one; fails after $2 seconds.
wait_for_window() {
  local title=$1 seconds=$2
  local deadline=$((SECONDS + seconds)) id
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) || true
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

screenshot() {
  import -display "$DISPLAY" -window root "$1" 2>/dev/null || echo "(no screenshot: import failed)" >&2
}

check_update() {
  local program=$programs/vk-n52.exe
  require_program "$program"
  start_receiver "$receiver" "$update_port" "$work/update-flash.bin" "$work/update-receiver.log" \
    --unpaced || fail "vk-n52-receiver did not start"
  map_com_port "$update_port" "$receiver_device"
  local status=0
  timeout "$run_seconds" "$wine_program" "$program" update --port "COM$update_port" --yes \
    >"$work/update.out" 2>"$work/update.err" || status=$?
  stop_receiver || fail "vk-n52-receiver failed"
  unmap_com_port "$update_port"
  # Windows programs end their lines with CR LF.
  local result
  result=$(head -n 1 "$work/update.out" | tr -d '\r')
  if [[ $status -ne 0 || "$result" != "COM$update_port: Completed." ]]; then
    cat "$work/update.out" "$work/update.err" >&2
    fail "vk-n52.exe update ended with status $status and \"$result\""
  fi
  flash_holds_carried_image "$receiver_flash" ||
    fail "after vk-n52.exe update the receiver's flash differs from the carried image"
}

# Answers the question before writing the carried test image to a port that
# the program cannot tell from a real one.
answer_test_image_question() {
  local box=$1
  xdotool windowfocus "$box"
  xdotool key --clearmodifiers y
}

# The window program at $1 updates the receiver on its start-up port.
check_window() {
  local program=$1
  require_program "$program"
  [[ -n "${DISPLAY:-}" ]] || fail "the window check has no display"
  start_receiver "$receiver" "$window_port" "$work/window-flash.bin" "$work/window-receiver.log" \
    --unpaced || fail "vk-n52-receiver did not start"
  map_com_port "$window_port" "$receiver_device"
  "$wine_program" "$program" >"$work/window.log" 2>&1 &
  window_pid=$!
  local window
  window=$(wait_for_window "^$window_title\$" "$window_seconds") || {
    screenshot "$work/window-missing.png"
    fail "no window titled $window_title within $window_seconds s (screen: $work/window-missing.png)"
  }
  # The Start button holds the keyboard focus when the window first shows.
  xdotool windowfocus "$window"
  xdotool key --clearmodifiers space

  local box title deadline=$((SECONDS + run_seconds))
  while true; do
    box=$(wait_for_window '^(OK|NG|Test image|Error|ERROR)$' $((deadline - SECONDS))) || {
      screenshot "$work/window-timeout.png"
      fail "Start reached no message box within $run_seconds s (screen: $work/window-timeout.png)"
    }
    title=$(xdotool getwindowname "$box")
    [[ "$title" == "Test image" ]] || break
    answer_test_image_question "$box"
    sleep 0.5
  done
  sleep 1  # for the box to settle at its size before the picture
  screenshot "$work/window-completed.png"
  # "Completed." is the only box titled "OK" that Start shows.
  [[ "$title" == "OK" ]] ||
    fail "Start ended in a box titled \"$title\", not \"Completed.\" (screen: $work/window-completed.png)"
  xdotool windowfocus "$box"
  xdotool key --clearmodifiers Return
  close_window "$window"
  stop_receiver || fail "vk-n52-receiver failed"
  unmap_com_port "$window_port"
  flash_holds_carried_image "$receiver_flash" ||
    fail "after Start in the window the receiver's flash differs from the carried image"
}

close_window() {
  local window=$1
  sleep 0.5
  xdotool windowfocus "$window"
  xdotool key --clearmodifiers alt+F4
  local deadline=$((SECONDS + window_seconds))
  while kill -0 "$window_pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.2; done
  if kill -0 "$window_pid" 2>/dev/null; then
    screenshot "$work/window-open.png"
    fail "the window did not close on Alt+F4 within $window_seconds s (screen: $work/window-open.png)"
  fi
  window_pid=""
}

check_setup() {
  local folder="$WINEPREFIX/drive_c/Program Files/vk-n52"
  local menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VK-N52 Update"
  local status=0
  timeout "$run_seconds" "$wine_program" "$setup" /S >"$work/setup.log" 2>&1 || status=$?
  [[ $status -eq 0 ]] ||
    { cat "$work/setup.log" >&2; fail "$(basename "$setup") /S ended with status $status"; }
  for file in vk-n52.exe vk-n52-update.exe README.txt LICENSE.txt Uninstall.exe; do
    [[ -f "$folder/$file" ]] || fail "the silent install put no $file into Program Files\\vk-n52"
  done
  [[ -f "$menu/VK-N52 Update.lnk" ]] || fail "the silent install made no Start-menu entry \"VK-N52 Update\""

  local installed="C:\\Program Files\\vk-n52\\vk-n52.exe" said
  said=$("$wine_program" "$installed" --version 2>&1 | tr -d '\r') ||
    fail "the installed vk-n52.exe --version ended with status $?: $said"
  [[ "$said" == *"$version"* ]] || fail "the installed vk-n52.exe --version says \"$said\", not $version"
  echo "   installed vk-n52.exe --version: $said"

  # The uninstaller copies itself to a temporary folder and goes on from
  # there, so wine returns before it is done: wait until it has removed every
  # file and the Start-menu entry. Under wine the emptied folder stays.
  "$wine_program" "$folder/Uninstall.exe" /S >>"$work/setup.log" 2>&1 ||
    fail "the uninstaller ended with status $?"
  local deadline=$((SECONDS + window_seconds))
  while [[ -e "$menu" || -n $(find "$folder" -mindepth 1 -print -quit 2>/dev/null) ]] &&
    ((SECONDS < deadline)); do
    sleep 0.2
  done
  [[ ! -e "$menu" ]] || fail "the uninstaller left the Start-menu entry behind"
  [[ ! -d "$folder" ]] || rmdir "$folder" ||
    fail "the uninstaller left files behind: $(find "$folder" -mindepth 1 | head)"
}

# Runs check $1 in a shell of its own, so that its failure ends only that
# check, and prints its time; a failed check's name goes into $failed.
failed=()
timed() {
  local started=$SECONDS status
  echo "== wine check: $1"
  set +e
  (
    set -e
    trap end_check EXIT
    "check_$1" "${@:2}"
  )
  status=$?
  set -e
  if [[ $status -eq 0 ]]; then
    echo "   passed in $((SECONDS - started)) s"
  else
    echo "   FAILED after $((SECONDS - started)) s"
    failed+=("$1")
  fi
}

main() {
  local checks=("$@")
  [[ ${#checks[@]} -gt 0 ]] || checks=(update window setup)
  for check in "${checks[@]}"; do
    [[ "$check" =~ ^(update|window|setup)$ ]] || fail "no check named $check (update, window, setup)"
  done
  mkdir -p "$work"
  trap cleanup EXIT
  scripts/setup.sh
  command -v "$wine_program" >/dev/null || fail "no wine64 (scripts/setup.sh installs it)"
  build_programs
  if [[ " ${checks[*]} " == *" setup "* ]]; then make_setup; fi
  build_receiver
  if [[ " ${checks[*]} " == *" window "* ]]; then start_display; fi
  wine_prefix_up || fail "the wine prefix could not be made"
  for check in "${checks[@]}"; do
    if [[ "$check" == window ]]; then
      timed window "$programs/vk-n52-update.exe"
    else
      timed "$check"
    fi
  done
  [[ ${#failed[@]} -eq 0 ]] || fail "${failed[*]} (of ${checks[*]})"
  echo "wine checks: passed (${checks[*]})"
}

main "$@"
