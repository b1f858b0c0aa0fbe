#!/usr/bin/env bash
# Soak run: N levels headless with the bot, sampling the process's resident memory as it
# plays. Fails when the run fails (a level lost, progress not saved), when the log holds any
# error line, or when memory keeps growing: the mean of the last quarter of the samples more
# than GROWTH_MB above the mean of the second quarter (the first is start-up and warm-up).
#   tools/soak/soak.sh [LEVELS]              (default 300)
# PUFFSHOT names the executable (default build/puffshot), SEED the seed (1), GROWTH_MB the
# allowed growth (16), INTERVAL the seconds between samples (0.2).
set -euo pipefail
cd "$(dirname "$0")/../.."
levels=${1:-300}
PUFFSHOT=${PUFFSHOT:-build/puffshot}
SEED=${SEED:-1}
GROWTH_MB=${GROWTH_MB:-16}
INTERVAL=${INTERVAL:-0.2}
if [[ ! -x "$PUFFSHOT" ]]; then
  echo "soak: no executable at $PUFFSHOT (build it, or set PUFFSHOT)" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/puffshot-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$PUFFSHOT" --headless --autoplay --levels "$levels" --seed "$SEED" --data-dir "$work/data" \
  >"$work/out" 2>"$work/log" &
pid=$!
: >"$work/rss"
while kill -0 "$pid" 2>/dev/null; do
  awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null >>"$work/rss" || true
  sleep "$INTERVAL"
done
code=0
wait "$pid" || code=$?

fail=0
if [[ $code -ne 0 ]]; then
  echo "soak: the run exited with $code" >&2
  fail=1
fi
if grep -q '^\[error\]' "$work/log"; then
  echo "soak: errors in the log:" >&2
  grep '^\[error\]' "$work/log" | head -5 >&2
  fail=1
fi
# Memory: quarters of the samples, in KB.
read -r samples q2 q4 peak < <(awk '{v[NR]=$1; if ($1>p) p=$1} END {
  n=NR; if (n<8) {print n, 0, 0, p; exit}
  a=int(n/4); s2=0; s4=0
  for (i=a+1;i<=2*a;i++) s2+=v[i]
  for (i=n-a+1;i<=n;i++) s4+=v[i]
  printf "%d %d %d %d\n", n, s2/a, s4/a, p}' "$work/rss")
summary=$(tail -n 1 "$work/out" || true)
echo "soak: $levels levels; $summary"
echo "soak: $samples memory samples; resident ${q2} KB early, ${q4} KB late, peak ${peak} KB"
if [[ $samples -ge 8 ]] && (( q4 - q2 > GROWTH_MB * 1024 )); then
  echo "soak: resident memory grew by $(( (q4 - q2) / 1024 )) MB (more than $GROWTH_MB MB)" >&2
  fail=1
fi
exit $fail
