#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it on the bundled data.
# JOBS sets how many compilers run at once (all cores by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF -DQOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/release" -j"${JOBS:-$(nproc)}" --target varnhold
cd "$root"
exec "$root/build/release/game/varnhold" "$@"
