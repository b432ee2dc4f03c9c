#!/usr/bin/env bash
# The whole-process time of `vk-n52 check FILE` against
# `srec_cat FILE -o /dev/null -binary` on the carried firmware written as an
# S-record file, in the same run (goal: vk-n52 at least 10 x faster). The
# commands run in turns, so that a busy machine slows them alike, and the
# medians count. /bin/true measures what starting any process costs the
# timer itself; the second ratio leaves that out of both. `vk-n52 --version`
# shows what starting vk-n52 (the C++ runtime and libserialport) costs before any
# file is read.
# Usage: bench/cli/check_bench.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/default}
runs=${RUNS:-41}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/firmware.mot
grep -o '"S[0-9A-F]*"sv' image/firmware/FirmwareResource.cpp | sed 's/^"//; s/"sv$/\r/' >"$file"

echo "file: $(wc -l <"$file") lines, $(wc -c <"$file") bytes; $runs runs each, medians"
python3 - "$runs" "$build/cli/vk-n52" "$file" <<'PYTHON'
import os, statistics, subprocess, sys, time

runs, cli, file = int(sys.argv[1]), sys.argv[2], sys.argv[3]
commands = {
    "vk-n52 check": [cli, "check", file],
    "srec_cat": ["srec_cat", file, "-o", "/dev/null", "-binary"],
    "/bin/true": ["/bin/true"],
    "vk-n52 --version": [cli, "--version"],
}
times = {name: [] for name in commands}
null = subprocess.DEVNULL
for name, command in commands.items():  # every file in the page cache first
    subprocess.run(command, stdout=null, stderr=null, check=True)
for _ in range(runs):
    for name, command in commands.items():
        start = time.perf_counter()
        subprocess.run(command, stdout=null, stderr=null, check=True)
        times[name].append(time.perf_counter() - start)
ms = {name: statistics.median(values) * 1000 for name, values in times.items()}
for name, value in ms.items():
    print(f"{name + ':':20}{value:8.2f} ms")
base = ms["/bin/true"]
print(f"ratio:              {ms['srec_cat'] / ms['vk-n52 check']:8.1f} x (goal >= 10)")
print(f"ratio net of process start: "
      f"{(ms['srec_cat'] - base) / (ms['vk-n52 check'] - base):.1f} x")
PYTHON
