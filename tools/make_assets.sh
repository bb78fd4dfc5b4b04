#!/usr/bin/env bash
# Rebuilds the generated assets of data/ (images, font sheets and
# descriptors, data/autogen/*.xml) with make_assets (tools/assets). The item
# drawings of tools/art/*.svg are rendered to 64 x 64 PNGs first, which
# make_assets composes into the item sheet.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/deps.sh"
cmake -S "$root" -B "$root/build/assets" -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF -DQOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/assets" -j"$(nproc)" --target make_assets
art="$root/build/assets/art"
rm -rf "$art"
mkdir -p "$art"
for svg in "$root"/tools/art/*.svg; do
    rsvg-convert --width 64 --height 64 --output "$art/$(basename "$svg" .svg).png" "$svg"
done
"$root/build/assets/tools/make_assets" "$root" "$art" "$@"
