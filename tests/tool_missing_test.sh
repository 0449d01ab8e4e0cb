#!/bin/sh
# SPDX-License-Identifier: MIT
# A test left out for a missing tool is reported as skipped with its reason,
# and fails under CI.
here=$(cd "$(dirname "$0")" && pwd)
out=$(env -u CI "$here/tool_missing.sh" "xyz is not installed"); status=$?
[ $status -eq 77 ] || { echo "without CI: status $status, expected 77"; exit 1; }
echo "$out" | grep -q "xyz is not installed" || { echo "without CI the reason is not named: $out"; exit 1; }
out=$(CI=true "$here/tool_missing.sh" "xyz is not installed"); status=$?
[ $status -eq 1 ] || { echo "under CI: status $status, expected 1"; exit 1; }
echo "$out" | grep -q "xyz is not installed" || { echo "under CI the reason is not named: $out"; exit 1; }
out=$(CI=false "$here/tool_missing.sh" "xyz"); status=$?
[ $status -eq 77 ] || { echo "CI=false: status $status, expected 77"; exit 1; }
echo "skipped without CI, failed under it"
