#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test with CTest.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KV_BUILD_DIR:-$here/build}"

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

# The CUPS tests start a private print server on loopback themselves
# (scripts/cups-test-server.sh, as root) and stop it by its pid.
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
