#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test with CTest.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KV_BUILD_DIR:-$here/build}"

# Each step says when it starts (seconds since the command began), so a slow
# one shows in CI's log.
step() { echo "== ${SECONDS}s: $*"; }

step "packages"
bash "$here/scripts/install-deps.sh"
# Includes point down the layers (platform/base up to forms, then the libraries).
bash "$here/scripts/check-layers.sh"
# The sources are as .clang-format has them.
bash "$here/scripts/check-format.sh"
# The tests need no debugger information, -O1 builds in two thirds of the
# time of -O2 -g, and the precompiled Qt headers halve it again: CI may have
# two cores. (The sanitizer build below goes without them, so a file that
# forgets an include still fails here.)
step "build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_WERROR=ON -DKV_PCH=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG"
cmake --build "$build" --parallel "$(nproc)"

# One clang build of its own, under AddressSanitizer and UndefinedBehavior-
# Sanitizer (KV_FUZZ instruments everything): the fuzz targets each run
# briefly, then the unit tests run once more there, so that a memory error or
# undefined behaviour a test only provokes fails the command.
step "sanitizer build"
san_build="${build}-san"
# Line tables are all the reports need, and -O1 with them builds in half the
# time of -O2 -g.
CC=clang CXX=clang++ cmake -S "$here" -B "$san_build" -G Ninja -DKV_FUZZ=ON -DKV_WERROR=ON \
  -DKV_BUILD_TESTS=ON -DKV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only"
cmake --build "$san_build" --parallel "$(nproc)"
step "fuzz targets"
scratch="$(mktemp -d)"
for fuzzer in $(find "$san_build/fuzz" -maxdepth 2 -type f -executable -name '*fuzz*' | sort); do
  mkdir -p "$scratch/$(basename "$fuzzer")"
  "$fuzzer" -runs=2000 -max_len=4096 -rss_limit_mb=2048 "$scratch/$(basename "$fuzzer")" >/dev/null 2>&1 \
    || { echo "fuzz target failed: $fuzzer" >&2; rm -rf "$scratch"; exit 1; }
  echo "fuzz target ran: $(basename "$fuzzer")"
done
rm -rf "$scratch"
step "tests under the sanitizers"
# A report ends the test with an error (leaks included), so ctest fails.
(cd "$san_build" &&
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$(mktemp -d)" \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure --timeout 600 -j "$(nproc)")

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

step "installed package"
# The installed package: install this build into a scratch prefix, build the
# example application against that prefix alone (not the source tree) and run
# it headless.
prefix="$build/package-check"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix/usr" >/dev/null
cmake -S "$here/examples/two-page-preview" -B "$prefix/example" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix/usr" >/dev/null
grep -q "^kvprev_DIR:PATH=$prefix/usr/" "$prefix/example/CMakeCache.txt" \
  || { echo "the example did not find the package in $prefix/usr" >&2; exit 1; }
cmake --build "$prefix/example"
"$prefix/example/two_page_preview" --close
# The same example through the pkg-config file.
c++ -std=c++20 -fPIC "$here/examples/two-page-preview/main.cpp" -o "$prefix/example/two_page_preview_pc" \
  $(PKG_CONFIG_PATH="$prefix/usr/lib/pkgconfig" pkg-config --cflags --libs kvprev)
"$prefix/example/two_page_preview_pc" --close
echo "installed package: found by the example in a scratch prefix, through CMake and pkg-config"

step "demo smoke test"
# The demo as a person meets it: on a private X server (Xvfb) Button1 is
# clicked with the mouse and the preview window must open. The tool lives in
# ../shared beside the clone; it needs Xvfb, xdotool, xwininfo and import.
smoke="$here/../shared/tools/demo-smoke"
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  if [ -x "$smoke" ]; then
    smoke_out="$(mktemp -d)"
    (cd "$here" && env -u QT_QPA_PLATFORM OUT="$smoke_out" "$smoke" "$build")
  else
    echo "demo smoke test skipped: $smoke not found" >&2
  fi
fi

# The CUPS tests start a private print server themselves (scripts/cups-test-
# server.sh, as root, on a Unix socket only this user reaches) and stop it by its pid.
step "tests"
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
