#!/usr/bin/env bash
# Checks the rooms of src/: a room includes headers only from rooms below it in this order,
# and the toolkit-free rooms include no Qt header. Prints every offending include.
set -euo pipefail
cd "$(dirname "$0")/.."

order=(common link reports controller database record platform settings uiqueue dialogs
       widgets meeting rollcall seatviews diagnostics mainwindow configure display editors
       vote api app)
toolkit_free=(common link controller database record)

declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done

bad=0
for dir in src/*/; do
  room=$(basename "$dir")
  if [ -z "${rank[$room]+x}" ]; then
    echo "src/$room: not in the room order of scripts/check-layers.sh"; bad=1; continue
  fi
  while IFS=: read -r file line target; do
    other=${target%%/*}
    [ "$other" = "$room" ] && continue
    if [ -z "${rank[$other]+x}" ] || [ "${rank[$other]}" -ge "${rank[$room]}" ]; then
      echo "$file:$line: $room includes $target from a room above it"; bad=1
    fi
  done < <(grep -H -n -o '#include "[a-z_]*/[^"]*"' "$dir"* | sed 's/#include "//; s/"$//')
done
for room in "${toolkit_free[@]}"; do
  if grep -H -n -E '#include <Q|#include <qt' src/"$room"/* ; then
    echo "src/$room is toolkit-free but includes Qt"; bad=1
  fi
done
[ $bad -eq 0 ] && echo "rooms: every include points down"
exit $bad
