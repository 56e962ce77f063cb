#!/usr/bin/env bash
# Lists the test cases the last CTest run in <build dir> skipped, each with its reason.
# CTest runs a GoogleTest program as one entry, which passes when its other cases pass, so
# a case that could not run here (no camera, no print service) is told here instead.
#   scripts/skipped-cases.sh <build dir>
set -euo pipefail
log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
# GoogleTest prints the reason ("Skipped" and the message) before the case's own
# "[  SKIPPED ] Suite.Case (n ms)" line.
awk '
  /: Skipped$/ { reason = ""; taking = 1; next }
  taking && /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ {
    sub(/^\[  SKIPPED \] /, ""); sub(/ \([0-9]+ ms\)$/, "")
    print "  " $0 (reason == "" ? "" : ": " reason)
    taking = 0; next
  }
  taking && reason == "" && NF { reason = $0 }
' "$log" | sort -u | {
  mapfile -t cases
  if ((${#cases[@]})); then
    echo "Cases skipped in $1 (${#cases[@]}):"
    printf '%s\n' "${cases[@]}"
  fi
}
