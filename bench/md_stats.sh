#!/bin/sh
# The demo's conformers 1..N (default 40) calculated by this build's md_bench on P processes
# at once (default 4), then judged against the landed build's distribution (bench/md_ref.txt):
# mean and spread of target function and RMSD to model 1, the best 10 of each 20, and the
# two-sample tests. Usage: bench/md_stats.sh [N [P [WORD ...]]], the words passed on to
# "md_bench seeds" (plain, angdev=A); the figures of each conformer are left in md_new.txt of
# the working directory.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$top/build/md_bench
[ -x "$bin" ] || { echo "md_stats: build $bin first (cmake --build build --target md_bench)" >&2; exit 1; }
n=${1:-40}
p=${2:-4}
shift $(($# < 2 ? $# : 2))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
k=0
while [ $k -lt "$p" ]; do
  i0=$((k * n / p + 1))
  i1=$(((k + 1) * n / p))
  [ $i1 -lt $i0 ] || "$bin" seeds $i0 $i1 "$@" > "$work/part$k.txt" &
  k=$((k + 1))
done
wait
sort -n "$work"/part*.txt > md_new.txt
"$bin" compare "$top/bench/md_ref.txt" md_new.txt
