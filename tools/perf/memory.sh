#!/usr/bin/env bash
# Peak resident memory of a headless run of thirty levels with the bot, against a run of
# level 1 alone and of level 30 alone (the per-level figures are in build/game_level_bench:
# --benchmark_filter=LevelsInARow).
#   tools/perf/memory.sh
source "$(dirname "$0")/common.sh"
RUNS=${RUNS:-3}
time_runs "level 1 alone" "$PUFFSHOT" --headless --autoplay --level 1 --levels 1 --log-level warning
time_runs "level 30 alone" "$PUFFSHOT" --headless --autoplay --level 30 --levels 1 --log-level warning
time_runs "levels 1 to 30" "$PUFFSHOT" --headless --autoplay --level 1 --levels 30 --log-level warning
grep '^summary' "$TMP_DIR/out"
