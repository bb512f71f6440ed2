#!/usr/bin/env bash
# The built program started with no display at all, as over a plain ssh login: one line that says
# so, and status 1 (not an abort with advice to reinstall it).
#   no_display_test.sh <vantrel binary>
set -uo pipefail
said=$(env -i PATH=/usr/bin:/bin HOME=/nonexistent "$1" 2>&1)
status=$?
echo "status $status, said: $said"
[[ $status -eq 1 ]] || { echo "FAIL: exit status $status, expected 1" >&2; exit 1; }
[[ $(wc -l <<<"$said") -eq 1 && $said == *"no display to open the window on"* ]] ||
    { echo "FAIL: expected one line about the display" >&2; exit 1; }
echo "no display: passed"
