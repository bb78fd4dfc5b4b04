#!/usr/bin/env bash
# Rebuilds the generated assets of data/ (images, font sheets and
# descriptors, data/autogen/*.xml) with tools/make_assets.cpp.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/deps.sh"
cmake -S "$root" -B "$root/build/assets" -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF -DQOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/assets" -j"$(nproc)" --target make_assets
"$root/build/assets/tools/make_assets" "$root" "$@"
