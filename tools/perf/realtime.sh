#!/usr/bin/env bash
# Headless real-time factor: game seconds per wall second of whole `--headless --autoplay`
# runs of one level (start-up and the level's load included), for levels 1, 15 and 30 or the
# levels given.
#   tools/perf/realtime.sh [LEVEL...]
source "$(dirname "$0")/common.sh"
for level in "${@:-1 15 30}"; do
  for n in $level; do
    line=$(time_runs "level $n" "$PUFFSHOT" --headless --autoplay --level "$n" --levels 1 --log-level warning)
    game=$(sed -n 's/^level [0-9]* won time=\([0-9.]*\).*/\1/p' "$TMP_DIR/out")
    if [[ -z "$game" ]]; then
      echo "level $n: the bot did not win:" >&2
      cat "$TMP_DIR/out" >&2
      exit 1
    fi
    wall=$(sed -n 's/.*wall median \([0-9.]*\) s.*/\1/p' <<<"$line")
    echo "$line; $game game s, $(awk -v g="$game" -v w="$wall" 'BEGIN { printf "%.0f", g / w }') game s per wall s"
  done
done
