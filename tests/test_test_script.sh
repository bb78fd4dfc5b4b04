#!/usr/bin/env bash
# tools/test.sh with the package step, the build and ctest stood in for:
# whichever stage fails, both stages run, tools/failures.sh tells each
# failing stage's tests, and the script exits with the first failing status.
set -u
source_root="$(cd "$(dirname "$0")/.." && pwd)"
failed=0

# name asan-status tsan-status expected-exit expected-told (the trees whose failures are told)
check() {
    local name="$1" asan="$2" tsan="$3" want="$4" told="$5"
    local root
    root="$(mktemp -d)"
    mkdir -p "$root/tools" "$root/bin"
    cp "$source_root/tools/test.sh" "$source_root/tools/failures.sh" "$root/tools/"
    printf '#!/bin/sh\nexit 0\n' >"$root/tools/deps.sh"
    printf '#!/bin/sh\nexit 0\n' >"$root/bin/cmake"
    # A run writes its log as ctest does, one failing test when its status
    # is not 0, and says which tree it ran.
    cat >"$root/bin/ctest" <<STUB
#!/bin/sh
case " \$* " in *" -N "*) echo "Total Tests: 1"; exit 0 ;; esac
tree=\$(echo "\$*" | sed 's/.*--test-dir \([^ ]*\).*/\1/')
stage=\$(basename "\$tree")
echo "\$stage" >>"$root/ran"
eval status=\\\$STATUS_\$stage
mkdir -p "\$tree/Testing/Temporary"
if [ "\$status" -ne 0 ]; then
    printf '1/1 Testing: broken_in_%s\nbroken.cpp:1: Failure\nTest Failed.\n' "\$stage" >"\$tree/Testing/Temporary/LastTest.log"
else
    printf '1/1 Testing: fine\nTest Passed.\n' >"\$tree/Testing/Temporary/LastTest.log"
fi
exit "\$status"
STUB
    chmod +x "$root/tools/"*.sh "$root/bin/"*
    local out status
    out="$(PATH="$root/bin:$PATH" JOBS=1 STATUS_asan="$asan" STATUS_tsan="$tsan" bash "$root/tools/test.sh" 2>&1)"
    status=$?
    local ran told_now
    ran="$(tr '\n' ' ' <"$root/ran" 2>/dev/null)"
    told_now="$(echo "$out" | sed -n 's/^---- broken_in_//p' | tr '\n' ' ')"
    if [ "$status" != "$want" ] || [ "$ran" != "asan tsan " ] || [ "$told_now" != "$told" ]; then
        echo "FAILED $name: exit $status (want $want), stages run '$ran' (want 'asan tsan '), told '$told_now' (want '$told')"
        echo "$out" | sed 's/^/    /'
        failed=$((failed + 1))
    else
        echo "ok $name"
    fi
    rm -rf "$root"
}

check "both pass" 0 0 0 ""
check "AddressSanitizer stage fails" 8 0 8 "asan "
check "ThreadSanitizer stage fails" 0 8 8 "tsan "
check "both fail" 8 66 8 "asan tsan "
[ "$failed" -eq 0 ]
