#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the whole suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, the threaded tests also
# under ThreadSanitizer. JOBS sets how many compilers and tests run at once
# (all cores by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"
"$root/tools/deps.sh" --tests

export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# A failing stage does not stop the next: each stage's failures are told
# again at the end, and the script exits with the first failing status.
status=0
failed=()

cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug "-DQOR_SANITIZE=address;undefined" >/dev/null
cmake --build "$root/build/asan" -j"$jobs"
ctest --test-dir "$root/build/asan" --output-on-failure -j"$jobs" --timeout 600 ||
    { status=$?; failed+=("$root/build/asan"); }

cmake -S "$root" -B "$root/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=thread -DQOR_BUILD_BENCH=OFF >/dev/null
if ctest --test-dir "$root/build/tsan" -N -L threaded | grep -q "Total Tests: [1-9]"; then
    cmake --build "$root/build/tsan" -j"$jobs" --target qor_threaded_tests
    TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build/tsan" --output-on-failure -j"$jobs" -L threaded --timeout 600 ||
        { s=$?; [ "$status" -ne 0 ] || status=$s; failed+=("$root/build/tsan"); }
fi

for tree in ${failed[@]+"${failed[@]}"}; do
    "$root/tools/failures.sh" "$tree"
done
exit "$status"
