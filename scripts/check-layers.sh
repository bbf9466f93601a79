#!/usr/bin/env bash
# Checks that includes point down the layers: the folders of platform/ from
# the bottom up, and the libraries above them. A folder may include its own
# headers and those of the folders listed before it, never one listed after.
#   check-layers.sh [TREE]
set -euo pipefail
tree="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

platform_layers=(base component text graphics locale pictures printing ui forms)
top_layers=(platform printer recorder window demo)

failed=0
# check PREFIX FOLDER... : for each folder, includes of PREFIX<later folder>/ are refused.
check() {
  local prefix=$1
  shift
  local layers=("$@") i j
  for ((i = 0; i < ${#layers[@]}; i++)); do
    local dir="$tree/$prefix${layers[i]}"
    [ -d "$dir" ] || { echo "layer folder missing: $prefix${layers[i]}" >&2; failed=1; continue; }
    for ((j = i + 1; j < ${#layers[@]}; j++)); do
      local above="$prefix${layers[j]}/"
      if grep -rnE --include='*.h' --include='*.cpp' "^#include \"(kvprev/)?$above" "$dir" >&2; then
        echo "^ $prefix${layers[i]} includes $above, a layer above it" >&2
        failed=1
      fi
    done
  done
}

# Includes may name the project folder too ("kvprev/platform/...").
if ! grep -rqE --include='*.h' --include='*.cpp' '^#include "(kvprev/)?platform/' "$tree/platform"; then
  echo "no includes of platform/ found under $tree/platform: has their form changed?" >&2
  exit 1
fi
check platform/ "${platform_layers[@]}"
check "" "${top_layers[@]}"
# Every platform folder has its place in the order.
for dir in "$tree"/platform/*/; do
  name=$(basename "$dir")
  [[ " ${platform_layers[*]} " == *" $name "* ]] || { echo "platform/$name is not in the layer order of $0" >&2; failed=1; }
done

[ "$failed" -eq 0 ] && echo "layers: every include points down"
exit "$failed"
