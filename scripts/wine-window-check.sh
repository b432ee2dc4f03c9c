#!/usr/bin/env bash
# The Windows window under wine on a virtual display (Xvfb with openbox):
# starts PROGRAM.exe, takes a screenshot, presses Start with the keyboard
# (Start holds the focus), waits for the "Completed." box, takes a second
# screenshot, closes the box and then the window. Exits 0 only when
#  - the box titled "OK" opened and the run log's outcome is "Completed.",
#  - the receiver's flash equals the image,
#  - the program then closed with status 0.
# Every missing tool or time-out fails loudly.
#
# usage: scripts/wine-window-check.sh PROGRAM.exe [--simulated]
#   --simulated  the program's hidden test mode: the in-process simulated
#                receiver on COM1, which reports before the "Completed." box
#                whether its flash equals the image ("flash equals image").
#   otherwise    vk-n52-receiver (VK_RECEIVER, default build/default's) on a
#                pseudo-terminal mapped as COM1 in the wine prefix; its flash,
#                written at its exit, is compared with the stand-in image
#                that the build carries (image/firmware/generate_firmware.py).
# The screenshots and the program's output go to build/wine-window-check/
# (VK_CHECK_DIR). Sourcing the script only defines wine_window_check.
set -euo pipefail

readonly kWindowTimeout=60  # seconds: a fresh wine prefix starts slowly
readonly kRunTimeout=120

wine_window_check() {
  local program=$1 mode=${2:-}
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  local dir=${VK_CHECK_DIR:-$root/build/wine-window-check}
  local started=$SECONDS
  mkdir -p "$dir"
  program=$(realpath "$program")
  _check_tools || return 1
  _start_display "$dir" || return 1
  _prepare_prefix "$dir" || { _stop_all; return 1; }
  local result=0
  if [[ $mode == --simulated ]]; then
    _run_window "$dir" "$program" || result=1
  else
    _run_window_on_receiver "$dir" "$program" || result=1
  fi
  _stop_all
  if [[ $result -eq 0 ]]; then
    echo "wine window check: PASSED in $((SECONDS - started)) s ($dir/window-start.png, $dir/window-completed.png)"
  else
    echo "wine window check: FAILED after $((SECONDS - started)) s (see $dir)" >&2
  fi
  return $result
}

_fail() {
  echo "wine window check: $*" >&2
  return 1
}

_check_tools() {
  local tool
  for tool in Xvfb openbox xdotool import realpath; do
    command -v "$tool" >/dev/null || _fail "$tool is missing (scripts/setup.sh installs it)" || return 1
  done
  WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
  [[ -x $WINE ]] || _fail "wine64 is missing (scripts/setup.sh installs it)"
}

_start_display() {
  local dir=$1 display_file=$1/display
  rm -f "$display_file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$display_file" >"$dir/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local waited=0
  until [[ -s $display_file ]]; do
    ((waited++ < 50)) || _fail "Xvfb did not start" || return 1
    sleep 0.1
  done
  export DISPLAY=":$(cat "$display_file")"
  openbox >"$dir/openbox.log" 2>&1 &
  OPENBOX_PID=$!
}

_prepare_prefix() {
  local dir=$1
  export WINEPREFIX=$dir/prefix WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
  # No prompts to install the .NET or browser runtimes into a new prefix.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  _stop_wine
  timeout "$kWindowTimeout" "$WINE" wineboot -i >"$dir/wineboot.log" 2>&1 ||
    _fail "wineboot did not prepare $WINEPREFIX" || return 1
  # Each check reads the run log it wrote itself.
  rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/vk-n52/logs
}

# Wine's own processes of the prefix hold the display they started on; they
# end before the display does, and before the next check starts.
_stop_wine() {
  [[ -n ${WINEPREFIX:-} ]] || return 0
  "${WINE%64}server" -k 2>/dev/null || true
  "${WINE%64}server" -w 2>/dev/null || true
}

_stop_process() {
  if [[ -n $1 ]]; then kill "$1" 2>/dev/null || true; fi
}

_stop_all() {
  _stop_process "${RECEIVER_PID:-}"
  _stop_process "${PROGRAM_PID:-}"
  _stop_wine
  _stop_process "${OPENBOX_PID:-}"
  _stop_process "${XVFB_PID:-}"
  RECEIVER_PID='' PROGRAM_PID='' OPENBOX_PID='' XVFB_PID=''
}

# Waits up to $1 seconds for a top-level window titled exactly $2; prints its id.
_wait_for_window() {
  local timeout=$1 title=$2 deadline=$((SECONDS + $1)) id
  while ((SECONDS < deadline)); do
    id=$(xdotool search --name "^${title}\$" 2>/dev/null | head -1)
    if [[ -n $id ]]; then
      echo "$id"
      return 0
    fi
    kill -0 "$PROGRAM_PID" 2>/dev/null || _fail "the program ended before \"$title\" opened" || return 1
    sleep 0.2
  done
  _fail "no window \"$title\" within $timeout s"
}

_press() {
  local window=$1
  shift
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers "$@"
}

# The last outcome line of the day's run log: "outcome: Completed. after 1:31".
_logged_outcome() {
  local log
  log=$(find "$WINEPREFIX/drive_c/users" -path '*vk-n52/logs/vk-n52-*.log' 2>/dev/null | sort | tail -1)
  [[ -n $log ]] || return 0
  grep '^[0-9:.]* outcome: ' "$log" | tail -1 | sed 's/^[0-9:.]* //'
}

_wait_for_exit() {
  local deadline=$((SECONDS + 30))
  while kill -0 "$PROGRAM_PID" 2>/dev/null; do
    ((SECONDS < deadline)) || _fail "the window did not close" || return 1
    sleep 0.2
  done
  wait "$PROGRAM_PID"
}

# Start, the box, the log, the close; the flash is judged by the caller.
_drive_window() {
  local dir=$1 window box status
  window=$(_wait_for_window "$kWindowTimeout" VK-N52) || return 1
  sleep 1  # let the first paint land before the screenshot
  import -window root "$dir/window-start.png"
  _press "$window" space
  if [[ -n ${ANSWER_TEST_IMAGE:-} ]]; then
    box=$(_wait_for_window "$kRunTimeout" "Test image") || return 1
    _press "$box" alt+y
  fi
  box=$(_wait_for_window "$kRunTimeout" OK) || return 1
  sleep 1
  import -window root "$dir/window-completed.png"
  _press "$box" Return
  local deadline=$((SECONDS + 10))
  until [[ $(_logged_outcome) == "outcome: Completed."* ]]; do
    ((SECONDS < deadline)) || _fail "the run log's outcome is \"$(_logged_outcome)\", not Completed." || return 1
    sleep 0.2
  done
  _press "$window" alt+F4
  status=0
  _wait_for_exit || status=$?
  PROGRAM_PID=''
  [[ $status -eq 0 ]] || _fail "the program exited with status $status"
}

_start_program() {
  local dir=$1 program=$2
  shift 2
  "$WINE" "$program" "$@" >"$dir/program.out" 2>"$dir/program.err" &
  PROGRAM_PID=$!
}

# The program's standard output without the CRs that Windows ends lines with.
_program_said() {
  tr -d '\r' <"$1/program.out" | grep -x "$2"
}

_run_window() {
  local dir=$1 program=$2
  _start_program "$dir" "$program" --simulated
  _drive_window "$dir" || return 1
  _program_said "$dir" 'box OK: Completed.' >/dev/null ||
    _fail "the program reported no \"Completed.\" box" || return 1
  _program_said "$dir" 'flash equals image' ||
    _fail "$(_program_said "$dir" 'flash .*' || echo 'no flash verdict')" || return 1
}

# Every byte of the carried stand-in image below the top block (which Start
# writes only with the service code) against the receiver's flash dump of
# 0x80000..0xFFFFF.
_flash_holds_stand_in() {
  local root=$1 flash=$2
  python3 - "$root/image/firmware" "$flash" <<'PYTHON'
import sys
sys.path.insert(0, sys.argv[1])
import generate_firmware
FIRST, TOP_BLOCK = 0x80000, 0xFF000
flash = open(sys.argv[2], "rb").read()
if len(flash) != 0x80000:
    sys.exit(f"the flash dump holds {len(flash)} bytes, not 524288")
compared = 0
for line in generate_firmware.firmware_lines():
    if not line.startswith("S2"):
        continue
    record = bytes.fromhex(line[2:])
    address = int.from_bytes(record[1:4], "big")
    for offset, value in enumerate(record[4:-1]):
        if address + offset >= TOP_BLOCK:
            break
        if flash[address + offset - FIRST] != value:
            sys.exit(f"the flash differs from the image at 0x{address + offset:05X}")
        compared += 1
print(f"flash equals image ({compared} bytes compared)")
PYTHON
}

_run_window_on_receiver() {
  local dir=$1 program=$2 root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  local receiver=${VK_RECEIVER:-$root/build/default/sim/pty/vk-n52-receiver}
  [[ -x $receiver ]] || _fail "no receiver program at $receiver (VK_RECEIVER)" || return 1
  XDG_CONFIG_HOME=$dir/receiver-config "$receiver" --port 1 --unpaced \
    --flash-out "$dir/flash.bin" >"$dir/receiver.out" 2>&1 &
  RECEIVER_PID=$!
  local deadline=$((SECONDS + 10)) terminal
  until terminal=$(sed -n 's/^ready COM1 -> //p' "$dir/receiver.out") && [[ -n $terminal ]]; do
    ((SECONDS < deadline)) || _fail "the receiver did not start: $(cat "$dir/receiver.out")" || return 1
    sleep 0.1
  done
  # Wine opens COM1 as the terminal the link in its devices folder names.
  ln -sfn "$terminal" "$WINEPREFIX/dosdevices/com1"
  _start_program "$dir" "$program"
  # The window cannot tell a pseudo-terminal from a real port: it asks
  # before it writes the test image.
  ANSWER_TEST_IMAGE=1 _drive_window "$dir" || return 1
  kill -INT "$RECEIVER_PID"
  wait "$RECEIVER_PID" || _fail "the receiver failed: $(cat "$dir/receiver.out")" || return 1
  RECEIVER_PID=''
  _flash_holds_stand_in "$root" "$dir/flash.bin"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  [[ $# -ge 1 ]] || { echo "usage: $0 PROGRAM.exe [--simulated]" >&2; exit 2; }
  wine_window_check "$@"
fi
