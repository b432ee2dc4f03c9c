#!/usr/bin/env bash
# Builds the tool and opens its window. Unless a real receiver is chosen
# (VK_PORT=real), a simulated receiver answers on a pseudo-terminal linked
# as COM1.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

echo "The window is not built yet."
