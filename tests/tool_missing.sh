#!/bin/sh
# SPDX-License-Identifier: MIT
# Ends a test that cannot run because a tool is not installed: reported as
# skipped (status 77) with the reason. Under CI (CI=true) the machine is meant
# to have everything scripts/setup installs, so there it fails instead.
#
#   tool_missing.sh REASON...
echo "$*"
if [ "${CI:-}" = true ]; then
    echo "CI=true: scripts/setup installs this, so the test fails instead of being skipped"
    exit 1
fi
echo "skipped (scripts/setup installs it)"
exit 77
