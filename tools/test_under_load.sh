#!/usr/bin/env bash
# Runs tools/test.sh with busy loops beside it, as on a machine shared with
# other work: LOOPS busy loops per core (3 by default), stopped when the
# suite ends however it ends. Arguments go to tools/test.sh's environment
# as usual (JOBS=2 tools/test_under_load.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
loops=$(( ${LOOPS:-3} * $(nproc) ))

pids=()
stop() { [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true; }
trap stop EXIT
for _ in $(seq "$loops"); do
    # A shell loop that never sleeps; nice 0, like the work it stands for.
    ( while :; do :; done ) &
    pids+=($!)
done
echo "test_under_load: $loops busy loops beside the suite ($(nproc) cores)"
"$root/tools/test.sh"
