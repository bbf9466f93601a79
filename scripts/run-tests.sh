#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test with CTest.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KV_BUILD_DIR:-$here/build}"

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"

# The fuzz targets build with clang when it is present (instrumented, in a
# build of their own) and each runs briefly, so that a broken one shows here.
if command -v clang++ >/dev/null 2>&1; then
  fuzz_build="${build}-fuzz"
  CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz_build" -G Ninja -DKV_FUZZ=ON \
    -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$fuzz_build" --parallel "$(nproc)" --target fuzzers
  scratch="$(mktemp -d)"
  for fuzzer in $(find "$fuzz_build/fuzz" -maxdepth 2 -type f -executable -name '*fuzz*' | sort); do
    mkdir -p "$scratch/$(basename "$fuzzer")"
    "$fuzzer" -runs=2000 -max_len=4096 -rss_limit_mb=2048 "$scratch/$(basename "$fuzzer")" >/dev/null 2>&1 \
      || { echo "fuzz target failed: $fuzzer" >&2; rm -rf "$scratch"; exit 1; }
    echo "fuzz target ran: $(basename "$fuzzer")"
  done
  rm -rf "$scratch"
fi

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

# The CUPS tests start a private print server themselves (scripts/cups-test-
# server.sh, as root, on a Unix socket only this user reaches) and stop it by its pid.
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
