# Shared by the tools/perf scripts: find the build and time whole processes.
# Source it; PUFFSHOT (default build/puffshot) names the executable, RUNS the runs per command.
set -euo pipefail
PUFFSHOT=${PUFFSHOT:-build/puffshot}
RUNS=${RUNS:-9}
if [[ ! -x "$PUFFSHOT" ]]; then
  echo "no executable at $PUFFSHOT (build it, or set PUFFSHOT)" >&2
  exit 2
fi
TMP_DIR=$(mktemp -d "${TMPDIR:-/tmp}/puffshot-perf-XXXXXX")
trap 'rm -rf "$TMP_DIR"' EXIT

# time_runs LABEL CMD...: runs CMD once to warm the caches, then RUNS times; prints the
# median, smallest and largest wall seconds and the median peak resident memory. The
# command's own output of the last run is left in $TMP_DIR/out.
time_runs() {
  local label=$1
  shift
  "$@" >"$TMP_DIR/out" 2>&1 || { echo "$label: the command failed:" >&2; tail -5 "$TMP_DIR/out" >&2; exit 1; }
  : >"$TMP_DIR/times"
  local t0 t1
  for _ in $(seq "$RUNS"); do
    t0=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$TMP_DIR/one" "$@" >"$TMP_DIR/out" 2>&1
    t1=$EPOCHREALTIME
    echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }') $(cat "$TMP_DIR/one")" >>"$TMP_DIR/times"
  done
  local peak
  peak=$(sort -n -k2 "$TMP_DIR/times" | awk '{ p[NR] = $2 } END { print p[int((NR + 1) / 2)] }')
  sort -n "$TMP_DIR/times" | awk -v label="$label" -v peak="$peak" '
    { wall[NR] = $1 }
    END {
      printf "%-40s wall median %.4f s (%.4f..%.4f), peak %.1f MiB\n", label, wall[int((NR + 1) / 2)], wall[1], wall[NR],
             peak / 1024
    }'
}
