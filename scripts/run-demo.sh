#!/usr/bin/env bash
# Installs what is needed, builds the project and runs the demonstration
# program. Without a display it runs under a private Xvfb server.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KV_BUILD_DIR:-$here/build}"

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" --target Project1

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/demo/Project1"
fi
echo "No display found: running the demo under Xvfb on :99 (connect a VNC viewer or set DISPLAY to see it)." >&2
exec xvfb-run --server-num=99 --server-args="-screen 0 1280x1024x24 -nolisten tcp" "$build/demo/Project1"
