#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test with CTest.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KV_BUILD_DIR:-$here/build}"

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_WERROR=ON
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

# The CUPS tests start a private print server on loopback themselves
# (scripts/cups-test-server.sh, as root) and stop it by its pid.
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"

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
