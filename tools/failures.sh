#!/usr/bin/env bash
# Usage: tools/failures.sh <build folder>
# After a failed ctest run, prints what each failing test said went wrong:
# its failed assertions and sanitizer reports, short. A whole-game test's
# output can run to thousands of lines, and a clipped log would otherwise
# lose the one that matters.
set -uo pipefail
log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
echo "==== what the failing tests reported ===="
awk '
    function flush() {
        if (failed && kept != "") printf "---- %s\n%s", name, kept
        kept = ""; failed = 0; after = 0
    }
    /^[0-9]+\/[0-9]+ Testing: / { flush(); name = $3; next }
    /^Test Passed\./ { next }
    /^Test (Failed|Not Run)/ || /^Test time = .*Failed/ { failed = 1; next }
    {
        line = substr($0, 1, 400)
        if ($0 ~ /: Failure$|^\[  FAILED  \]|ERROR: AddressSanitizer|runtime error:|WARNING: ThreadSanitizer|^SUMMARY: |LeakSanitizer/) {
            kept = kept line "\n"; after = ($0 ~ /: Failure$/) ? 10 : 0
        } else if (after > 0) {
            kept = kept line "\n"; after--
        }
    }
    END { flush() }
' "$log"
