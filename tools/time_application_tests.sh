#!/usr/bin/env bash
# Usage: tools/time_application_tests.sh <build folder> [jobs]
# Runs each whole-game test of test_application alone, JOBS at a time (1 by
# default), and prints a line a test: its name, wall seconds, and the CPU
# seconds its processes took (the game's children included), then the
# totals. On an idle machine the wall figures are what
# tests/application_times.txt holds.
set -uo pipefail
build="$(cd "$1" && pwd)"
jobs="${2:-1}"
root="$(cd "$(dirname "$0")/.." && pwd)"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
binary="$build/tests/test_application"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$binary" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }' |
    grep -v '^ApplicationOnADisplay\.' > "$out/list"
export binary out root
xargs -P "$jobs" -I{} sh -c 'cd "$root/tests" &&
    /usr/bin/time -o "$out/{}.time" -f "%e %U %S" "$binary" --gtest_filter={} >"$out/{}.log" 2>&1;
    echo "$?" >"$out/{}.rc"' < "$out/list"
while read -r test; do
    read -r wall user sys < <(tail -n 1 "$out/$test.time")
    printf '%s %s %.1f %s\n' "${test#*.}" "$wall" "$(echo "$user + $sys" | bc)" \
        "$([ "$(cat "$out/$test.rc")" = 0 ] && echo passed || echo FAILED)"
done < "$out/list" | tee "$out/table"
awk '{ wall += $2; cpu += $3 } END { printf "total: %d tests, %.0f s wall, %.0f s CPU\n", NR, wall, cpu }' "$out/table"
