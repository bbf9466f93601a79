#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test with CTest.
# The CUPS tests get a private print server on loopback for the length of the run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KV_BUILD_DIR:-$here/build}"

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

cups_dir=""
if [ -x "$here/scripts/cups-test-server.sh" ] && [ "$(id -u)" = 0 ]; then
  cups_dir="$(mktemp -d)"
  trap 'bash "$here/scripts/cups-test-server.sh" stop "$cups_dir" || true; rm -rf "$cups_dir"' EXIT
  bash "$here/scripts/cups-test-server.sh" start "$cups_dir"
  # The server script writes the variables the CUPS tests read.
  # shellcheck disable=SC1091
  [ -f "$cups_dir/env" ] && . "$cups_dir/env"
fi

cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
