#!/usr/bin/env bash
# Headless thirty levels as one whole process, the bot playing from fresh progress:
#   puffshot --headless --autoplay --levels 30 --ads ready --seed SEED --data-dir (new each run)
# prints each run's wall and processor seconds and the median game seconds per wall second
# (start-up, loads, win screens and the saves' disk syncs included).
#   tools/perf/thirty.sh [SEED]        RUNS (default 9) runs after one to warm the caches
source "$(dirname "$0")/common.sh"
seed=${1:-1}
one() {
  local data
  data=$(mktemp -d "$TMP_DIR/data-XXXXXX")
  /usr/bin/time -f "%e %U %S" -o "$TMP_DIR/one" "$PUFFSHOT" --headless --autoplay --levels 30 --ads ready \
    --seed "$seed" --data-dir "$data" --log-level warning >"$TMP_DIR/out" 2>&1 || {
    echo "the run failed:" >&2
    tail -5 "$TMP_DIR/out" >&2
    exit 1
  }
  rm -rf "$data"
  game=$(sed -n 's/^summary levels=30 won=30 .* time=\([0-9.]*\) .*/\1/p' "$TMP_DIR/out")
  if [[ -z "$game" ]]; then
    echo "the bot did not win all thirty levels:" >&2
    grep -E '^(level|summary)' "$TMP_DIR/out" >&2
    exit 1
  fi
}
one
: >"$TMP_DIR/runs"
for _ in $(seq "$RUNS"); do
  one
  read -r wall user sys <"$TMP_DIR/one"
  echo "$wall $user $sys $game" | tee -a "$TMP_DIR/runs" | awk '{ printf "wall %.2f s, cpu %.2f s, %.0f game s per wall s\n", $1, $2 + $3, $4 / $1 }'
done
sort -n "$TMP_DIR/runs" | awk '{ w[NR] = $1; g = $4 } END {
  m = w[int((NR + 1) / 2)]
  printf "thirty levels, seed %s: %.1f game s; wall median %.2f s (%.2f..%.2f): %.0f game s per wall s (%.0f..%.0f)\n",
         seed, g, m, w[1], w[NR], g / m, g / w[NR], g / w[1] }' seed="$seed"
