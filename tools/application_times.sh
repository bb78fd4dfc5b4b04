#!/usr/bin/env bash
# Usage: tools/application_times.sh [build folder]
# Writes tests/application_times.txt from the times ctest keeps of its last
# runs in the build folder (build/asan by default): run the whole suite on an
# idle machine first (`ctest -j$(nproc)`), then this.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
costs="${1:-$root/build/asan}/Testing/Temporary/CTestCostData.txt"
[ -f "$costs" ] || { echo "application_times.sh: no $costs: run ctest first" >&2; exit 1; }
table="$root/tests/application_times.txt"
{
    sed -n '1,/^[^#]/{/^#/p}' "$table"
    awk '/^---/ { exit }
         $1 ~ /^test_application\./ { name = substr($1, 18) }
         $1 ~ /^test_application_kill_[0-9]+$/ { name = "kill_group" }
         $1 == "test_application_x11" { name = "display" }
         $1 == "test_application_x11_wm" { name = "display_wm" }
         name != "" { s = int($3 + 0.999); if (s > best[name]) best[name] = s; name = "" }
         END { for (n in best) printf "%s %d\n", n, best[n] }' "$costs" | sort
} > "$table.new"
mv "$table.new" "$table"
echo "application_times.sh: $(grep -vc '^#' "$table") entries in $table"
