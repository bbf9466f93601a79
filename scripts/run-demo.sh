#!/usr/bin/env bash
# Installs what is needed, builds the project and runs the demonstration
# program. With a display it runs there as usual. Without one it runs on a
# private Xvfb server, presses Button1, saves a screenshot of the preview
# window as a PNG, prints its path, closes the demo and ends; with
# KV_DEMO_VNC=1 and x11vnc installed it serves that display over VNC instead
# and runs until the demo is closed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KV_BUILD_DIR:-$here/build}"

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" --target Project1

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/demo/Project1"
fi

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "run-demo: no display, and $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

# A free display number: no X socket or lock for it yet.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "run-demo: no free X display number" >&2; exit 1; }

out="${KV_DEMO_OUT:-$(mktemp -d)}"
mkdir -p "$out"
xvfb_pid="" demo_pid="" vnc_pid=""
cleanup() {
  for pid in $vnc_pid $demo_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $vnc_pid $demo_pid $xvfb_pid; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display"
unset QT_QPA_PLATFORM

"$build/demo/Project1" >"$out/demo.log" 2>&1 &
demo_pid=$!

if [ "${KV_DEMO_VNC:-0}" = 1 ] && command -v x11vnc >/dev/null; then
  x11vnc -display "$display" -localhost -forever -nopw -quiet >"$out/vnc.log" 2>&1 &
  vnc_pid=$!
  echo "The demo runs on $display; connect a VNC viewer to localhost:5900. Close Form1 to end."
  wait "$demo_pid" || true
  demo_pid=""
  exit 0
fi

# Waits up to 15 s for a window whose name matches; prints its id.
find_window() {
  local id=""
  for _ in $(seq 1 60); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$demo_pid" 2>/dev/null || return 1
    sleep 0.25
  done
  return 1
}

form1=$(find_window '^Form1$') || { echo "run-demo: Form1 did not appear (log: $out/demo.log)" >&2; exit 1; }
# Button1 lies at (128, 26), 75 x 25, in Form1's client area: press its middle.
xdotool mousemove --window "$form1" 165 38 click 1
preview=$(find_window '印刷プレビュー') || { echo "run-demo: the preview window did not appear (log: $out/demo.log)" >&2; exit 1; }
sleep 1  # the page is drawn once the window shows
shot="$out/preview.png"
import -window "$preview" "$shot"
echo "Screenshot of the preview window: $shot"
exit 0
