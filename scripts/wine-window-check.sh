#!/usr/bin/env bash
# The Windows window under wine on a virtual display (Xvfb with openbox):
# starts PROGRAM.exe, takes a screenshot, presses Start with the keyboard
# (Start holds the focus when the window first shows), waits for the
# "Completed." box, takes a second screenshot, closes the box and then the
# window. Exits 0 only when
#  - the box titled "OK" opened and the run log's newest outcome is
#    "Completed.",
#  - the receiver's flash holds the carried image (below the top block,
#    which only the service code opens),
#  - the program then closed with status 0.
# Every missing tool or time-out fails loudly.
#
# usage: scripts/wine-window-check.sh PROGRAM.exe [--simulated]
#   --simulated  the program's hidden test mode: the in-process simulated
#                receiver on COM1, which says on standard output just before
#                the "Completed." box whether its flash equals the image.
#   otherwise    vk-n52-receiver (VK_RECEIVER, default build/default's) on a
#                pseudo-terminal mapped as COM1 in the wine prefix; its flash,
#                written when it stops, is compared with the carried image.
#                The window cannot tell that terminal from a real port, so it
#                asks before writing the test image: the check answers Yes.
# The screenshots and what the programs said go to build/wine-window-check/
# (VK_CHECK_DIR). Sourcing the script only defines wine_window_check, for a
# harness that runs it among other checks.
set -euo pipefail

readonly kWindowSeconds=60  # for the window to appear or close
readonly kRunSeconds=120    # for Start to reach its box

wine_window_check() {
  local program mode=${2:-}
  program=$(realpath "$1")
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  local dir=${VK_CHECK_DIR:-$root/build/wine-window-check}
  local started=$SECONDS result=0
  mkdir -p "$dir"
  # The check runs in a shell of its own: a failure anywhere in it ends the
  # check, and its trap stops what it started.
  set +e
  (
    set -e
    cd "$root"
    source scripts/lib/wine-prefix.sh
    source scripts/lib/receiver.sh
    trap _stop_all EXIT
    _check_tools
    _start_display "$dir"
    wine_prefix_up
    if [[ $mode == --simulated ]]; then
      _check_simulated "$dir" "$program"
    else
      _check_on_receiver "$dir" "$program"
    fi
  )
  result=$?
  set -e
  if [[ $result -eq 0 ]]; then
    echo "wine window check: passed in $((SECONDS - started)) s" \
      "($dir/window-start.png, $dir/window-completed.png)"
  else
    echo "wine window check: FAILED after $((SECONDS - started)) s (see $dir)" >&2
  fi
  return $result
}

_fail() {
  echo "wine window check: $*" >&2
  exit 1
}

_check_tools() {
  local tool
  for tool in Xvfb openbox xdotool import; do
    command -v "$tool" >/dev/null || _fail "$tool is missing (scripts/setup.sh installs it)"
  done
}

_start_display() {
  local dir=$1
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $dir/display ]] && break
    sleep 0.1
  done
  [[ -s $dir/display ]] || _fail "Xvfb did not start: $(cat "$dir/xvfb.log")"
  DISPLAY=":$(head -n 1 "$dir/display")"
  export DISPLAY
  # A window manager draws the captions, so that the screenshots show them.
  openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  openbox_pid=$!
}

# Wine's processes hold the display they started on: they end before it.
_stop_all() {
  [[ -z ${program_pid:-} ]] || kill "$program_pid" 2>/dev/null || true
  stop_receiver >/dev/null 2>&1 || true
  wine_prefix_down
  [[ -z ${openbox_pid:-} ]] || kill "$openbox_pid" 2>/dev/null || true
  [[ -z ${xvfb_pid:-} ]] || kill "$xvfb_pid" 2>/dev/null || true
}

# Prints the id of the first visible window titled exactly $1, once there
# is one; fails after $2 seconds or when the program has ended.
_wait_for_window() {
  local title=$1 deadline=$((SECONDS + $2)) id
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1) || true
    if [[ -n $id ]]; then
      echo "$id"
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || _fail "the program ended before \"$title\" opened"
    sleep 0.2
  done
  import -window root "$dir/window-timeout.png" || true
  _fail "no window \"$title\" within $2 s (screen: window-timeout.png)"
}

_press() {
  local window=$1
  shift
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers "$@"
}

# Outcome lines of the run logs ("outcome: Completed. after 1:31"), oldest
# first.
_logged_outcomes() {
  find "$WINEPREFIX/drive_c/users" -path '*/vk-n52/logs/vk-n52-*.log' -print0 2>/dev/null |
    sort -z | xargs -0 -r cat | tr -d '\r' | sed -n 's/^[0-9:.]* \(outcome: .*\)$/\1/p'
}

# Start, the box, the log, the close; the flash is judged by the caller.
_drive_window() {
  local dir=$1 answer_test_image=$2 window box outcomes_before
  outcomes_before=$(_logged_outcomes | wc -l)
  window=$(_wait_for_window VK-N52 "$kWindowSeconds")
  sleep 1  # the first paint lands before the picture
  import -window root "$dir/window-start.png"
  _press "$window" space
  if [[ $answer_test_image == yes ]]; then
    box=$(_wait_for_window "Test image" "$kRunSeconds")
    _press "$box" y
  fi
  box=$(_wait_for_window OK "$kRunSeconds")
  sleep 1  # the box settles at its size before the picture
  import -window root "$dir/window-completed.png"
  _press "$box" Return
  local deadline=$((SECONDS + 10))
  until (($(_logged_outcomes | wc -l) > outcomes_before)); do
    ((SECONDS < deadline)) || _fail "the run wrote no outcome into its log"
    sleep 0.2
  done
  local outcome
  outcome=$(_logged_outcomes | tail -n 1)
  [[ $outcome == "outcome: Completed. "* ]] || _fail "the run log says \"$outcome\""
  _press "$window" alt+F4
  deadline=$((SECONDS + kWindowSeconds))
  while kill -0 "$program_pid" 2>/dev/null; do
    ((SECONDS < deadline)) || _fail "the window did not close on Alt+F4"
    sleep 0.2
  done
  local status=0
  wait "$program_pid" || status=$?
  program_pid=''
  [[ $status -eq 0 ]] || _fail "the program exited with status $status"
}

# The program's standard output, without the CRs that end Windows lines.
_program_said() {
  tr -d '\r' <"$1/program.out" | grep -x "$2"
}

_check_simulated() {
  local dir=$1 program=$2
  run_wine "$program" --simulated >"$dir/program.out" 2>"$dir/program.err" &
  program_pid=$!
  _drive_window "$dir" no
  _program_said "$dir" 'box OK: Completed.' >/dev/null ||
    _fail "the program reported no \"Completed.\" box"
  _program_said "$dir" 'flash equals image' ||
    _fail "$(_program_said "$dir" 'flash .*' || echo 'the program gave no flash verdict')"
}

_check_on_receiver() {
  local dir=$1 program=$2 port=1
  local receiver=${VK_RECEIVER:-$PWD/build/default/sim/pty/vk-n52-receiver}
  [[ -x $receiver ]] || _fail "no receiver program at $receiver (VK_RECEIVER)"
  XDG_CONFIG_HOME=$dir/receiver-config start_receiver "$receiver" "$port" "$dir/flash.bin" \
    "$dir/receiver.log" --unpaced || _fail "vk-n52-receiver did not start"
  map_com_port "$port" "$receiver_device"
  run_wine "$program" >"$dir/program.out" 2>"$dir/program.err" &
  program_pid=$!
  _drive_window "$dir" yes
  stop_receiver || _fail "vk-n52-receiver failed"
  unmap_com_port "$port"
  flash_holds_carried_image "$dir/flash.bin" ||
    _fail "the receiver's flash differs from the carried image"
  echo "flash equals image"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  [[ $# -ge 1 ]] || {
    echo "usage: $0 PROGRAM.exe [--simulated]" >&2
    exit 2
  }
  wine_window_check "$@"
fi
