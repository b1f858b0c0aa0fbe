#!/usr/bin/env bash
# Drawn frames in an offscreen window (software GL): every frame timed swap to swap and
# resident memory sampled every 500 frames, by a small library preloaded into the game
# (tools/perf/frame_clock.c, built here with cc). Prints each run's summary line.
#   tools/perf/window.sh [FRAMES]    (default 5000; RUNS=1; PUFFSHOT=path/to/puffshot)
RUNS=${RUNS:-1}
source "$(dirname "$0")/common.sh"
FRAMES=${1:-5000}
cc -O2 -shared -fPIC -o "$TMP_DIR/frame_clock.so" "$(dirname "$0")/frame_clock.c" -ldl
for _ in $(seq "$RUNS"); do
  data=$(mktemp -d "$TMP_DIR/data-XXXXXX")
  SDL_VIDEODRIVER=offscreen LD_PRELOAD="$TMP_DIR/frame_clock.so" "$PUFFSHOT" --autoplay --frames "$FRAMES" \
    --data-dir "$data" --log-level warning 2>&1 | grep '^frame_clock:' | tail -n +1
done
