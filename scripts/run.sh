#!/usr/bin/env bash
# Builds the tool and opens its window. Unless a real receiver is chosen
# (VK_PORT=real), a simulated receiver answers on a pseudo-terminal linked as
# COM1, so pressing "Start" runs a whole update against it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target vk-n52-update vk-n52-receiver

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No graphical display found (DISPLAY is not set): the window cannot open." >&2
  echo "Run it from a desktop session, or under a virtual display:" >&2
  echo "  xvfb-run -a scripts/run.sh" >&2
  exit 1
fi

bin=build/default
if [[ "${VK_PORT:-sim}" == "real" ]]; then
  # The port menu's tips name the device each COMn opens.
  exec "$bin/window/vk-n52-update"
fi

# A private configuration folder: the simulated COM1 never replaces a link
# the user keeps for a real adapter.
config=$(mktemp -d)
receiver_pid=""
log_pid=""
cleanup() {
  [[ -n "$log_pid" ]] && kill "$log_pid" 2>/dev/null || true
  [[ -n "$receiver_pid" ]] && kill "$receiver_pid" 2>/dev/null || true
  rm -rf "$config"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$config"

"$bin/sim/pty/vk-n52-receiver" --port 1 >"$config/receiver.log" 2>&1 &
receiver_pid=$!
for _ in $(seq 100); do
  grep -q '^ready' "$config/receiver.log" && break
  kill -0 "$receiver_pid" 2>/dev/null || { cat "$config/receiver.log" >&2; exit 1; }
  sleep 0.1
done
grep -q '^ready' "$config/receiver.log" || { echo "The simulated receiver did not start." >&2; exit 1; }

# What the receiver hears and answers scrolls by in this terminal.
tail -n +1 -f "$config/receiver.log" &
log_pid=$!

"$bin/window/vk-n52-update"
