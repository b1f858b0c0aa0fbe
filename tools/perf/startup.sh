#!/usr/bin/env bash
# Start-up time: process start to the first frame, headless and in an offscreen window
# (software GL; the first run also fills Mesa's shader cache, later runs read it), and to a
# first frame written as a screenshot.
#   tools/perf/startup.sh            (RUNS=9 by default; PUFFSHOT=path/to/puffshot)
source "$(dirname "$0")/common.sh"
time_runs "headless, first frame" "$PUFFSHOT" --headless --frames 1 --log-level warning
time_runs "offscreen window, first drawn frame" env SDL_VIDEODRIVER=offscreen "$PUFFSHOT" --frames 1 --log-level warning
time_runs "offscreen window, first frame as a PNG" env SDL_VIDEODRIVER=offscreen "$PUFFSHOT" \
  --screenshot "$TMP_DIR/first.png" --frames 1 --log-level warning
