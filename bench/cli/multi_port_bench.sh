#!/usr/bin/env bash
# Eight simulated receivers paced at 57600 bit/s, updated by one vk-n52 at
# once, against one receiver alone, in the same run: the wall-time ratio
# (goal: at most 1.05) and vk-n52's CPU time per port as a share of the wall
# time (goal: at most 2 % of a core per port). A paced update takes about
# 90 s, so the whole run takes about three minutes.
# Usage: bench/cli/multi_port_bench.sh [build folder] [ports at once]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/default}
many=${2:-8}
cli=$build/cli/vk-n52
receiver=$build/sim/pty/vk-n52-receiver

work=$(mktemp -d)
export XDG_CONFIG_HOME=$work
receivers=()
stop_receivers() {
  for pid in "${receivers[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${receivers[@]}"; do wait "$pid" 2>/dev/null || true; done
  receivers=()
}
trap 'stop_receivers; rm -rf "$work"' EXIT

# Paced receivers on COM1..COMcount, each ready when it has printed "ready".
start_receivers() {
  for ((n = 1; n <= $1; n++)); do
    "$receiver" --port "$n" >"$work/receiver$n.log" 2>&1 &
    receivers+=($!)
  done
  for ((n = 1; n <= $1; n++)); do
    until grep -qs '^ready' "$work/receiver$n.log"; do sleep 0.05; done
  done
}

# "wall user system" seconds of one vk-n52 update of COM1..COMcount; every
# port must complete.
timed_update() {
  local ports=() TIMEFORMAT="%R %U %S" status=0
  for ((n = 1; n <= $1; n++)); do ports+=(--port "COM$n"); done
  { time "$cli" update "${ports[@]}" >"$work/result$1.txt" 2>/dev/null || status=$?; } 2>&1
  if ((status != 0)); then
    echo "vk-n52 ended with status $status:" >&2
    cat "$work/result$1.txt" >&2
    exit 1
  fi
}

measure() {
  start_receivers "$1"
  timed_update "$1"
  stop_receivers
}

read -r one_wall one_user one_sys < <(measure 1)
read -r many_wall many_user many_sys < <(measure "$many")

awk -v ow="$one_wall" -v ou="$one_user" -v os="$one_sys" \
    -v mw="$many_wall" -v mu="$many_user" -v ms="$many_sys" -v n="$many" 'BEGIN {
  printf "one receiver alone:       %6.1f s wall, %5.2f s CPU, %.2f %% of a core\n", ow, ou + os, 100 * (ou + os) / ow
  printf "%d receivers at once:      %6.1f s wall, %5.2f s CPU, %.2f %% of a core per port\n", n, mw, mu + ms, 100 * (mu + ms) / mw / n
  printf "wall ratio %d / 1:          %.3f (goal <= 1.05)\n", n, mw / ow
}'
