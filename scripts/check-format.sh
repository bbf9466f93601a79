#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what .clang-format makes
# of it; the fix is `clang-format -i FILE`.
set -euo pipefail
tree="$(cd "$(dirname "$0")/.." && pwd)"
cd "$tree"
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }
mapfile -d '' files < <(find . \( -path './build*' -o -path './.git' -o -path './tests/data' \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
clang-format --dry-run --Werror "${files[@]}"
echo "format: ${#files[@]} sources as .clang-format has them"
