# shellcheck shell=bash
# Sourced by scripts that drive a program against vk-n52-receiver on a
# pseudo-terminal and then look at what it wrote into its flash.
#
#   start_receiver PROGRAM PORT FLASH LOG [OPTIONS...]
#       starts PROGRAM (a vk-n52-receiver) as COM PORT, its flash written to
#       the file FLASH when it stops; sets receiver_pid and receiver_device
#       (its /dev/pts/N) once it says it is ready
#   stop_receiver
#       stops it and checks that it wrote the whole flash
#   flash_holds_carried_image FLASH
#       whether FLASH holds the image that the tool carries, below the top
#       block (which only the service code opens)
#
# Callers set -euo pipefail, run from the repository's top folder, and set
# XDG_CONFIG_HOME to a private folder (the receiver links COMn in its ports
# folder there).

receiver_pid=""
receiver_device=""
receiver_flash=""
receiver_log=""
receiver_flash_size=524288  # 0x80000..0xFFFFF

start_receiver() {
  local program=$1 port=$2
  receiver_flash=$3
  receiver_log=$4
  shift 4
  rm -f "$receiver_flash"
  "$program" --port "$port" --flash-out "$receiver_flash" "$@" >"$receiver_log" 2>&1 &
  receiver_pid=$!
  for _ in $(seq 100); do
    grep -q '^ready' "$receiver_log" && break
    kill -0 "$receiver_pid" 2>/dev/null || break
    sleep 0.1
  done
  receiver_device=$(sed -n "s|^ready COM$port -> ||p" "$receiver_log")
  if [[ ! -c "$receiver_device" ]]; then
    cat "$receiver_log" >&2
    echo "vk-n52-receiver did not start on COM$port" >&2
    return 1
  fi
}

stop_receiver() {
  [[ -n "$receiver_pid" ]] || return 0
  kill "$receiver_pid" 2>/dev/null || true
  local status=0
  wait "$receiver_pid" || status=$?
  receiver_pid=""
  if [[ $status -ne 0 ]]; then
    cat "$receiver_log" >&2
    echo "vk-n52-receiver ended with status $status" >&2
    return 1
  fi
  if [[ $(stat -c %s "$receiver_flash" 2>/dev/null || echo 0) -ne $receiver_flash_size ]]; then
    echo "vk-n52-receiver wrote no 512 KB flash file $receiver_flash" >&2
    return 1
  fi
}

flash_holds_carried_image() {
  local flash=$1
  local carried
  carried=$(mktemp -d)
  # The stand-in image's S-records, one per line of its C++ source.
  sed -n 's/^ *"\(S[0-9][0-9A-F]*\)"sv,$/\1/p' image/firmware/FirmwareResource.cpp >"$carried/image.srec"
  srec_cat "$carried/image.srec" -fill 0xFF 0x80000 0xFF000 -crop 0x80000 0xFF000 \
    -offset -0x80000 -o "$carried/image.bin" -binary
  local holds=0
  cmp -n "$(stat -c %s "$carried/image.bin")" "$carried/image.bin" "$flash" || holds=1
  rm -rf "$carried"
  return $holds
}
