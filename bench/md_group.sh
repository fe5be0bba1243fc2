#!/bin/sh
# Seconds for the demo's structure calculation of ubiquitin (20 conformers, each a random
# start, 10000 steps of torsion-angle dynamics and minimisation, then the best 10 written
# and compared with model 1) on each number of processes given (default 1 and 8) under
# mpirun, start-up included. With several processes the first hands out the conformers and
# the others calculate them. Usage: bench/md_group.sh [NP ...] (e.g. 1 8 8: a group twice).
#
# Each run prints its wall time, the load average before and after, and where the time went,
# from the arrival time of lines on the output of mpirun: start-up (mpirun to the first
# statement), the reading before the conformers, per calculating process the hand-out (from
# the loop's start or its last conformer to the next one) and the wait for the others at the
# loop's end, the slowest conformer (wall and CPU seconds), and what follows the loop (the best
# 10 sorted, written and compared, the group's end). For this the macro is run as a copy with
# one line more before its loop and two in it that print the time; the figures of the
# calculation stay those of the demo. At the end the target function of every conformer in
# each run, and whether the runs agree, to the digits printed and in the angle files written.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- 1 8
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$top/build" korva >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/demo" "$work/tests/data/pdb"
cp "$top/demo/ubq.seq" "$top/demo/ubq.upl" "$work/demo/"
cp "$top/tests/data/pdb/1d3z.pdb" "$work/tests/data/pdb/"
# The timing lines: one before the parallel loop, one at the start and one at the end of its
# body (conformer, process, CPU seconds of the process).
awk '
  /^do i .* parallel$/ { print "print \"timing loop\""; print; print "  print \"timing start\" $i ${irank} ${cputime}"; inloop = 1; next }
  inloop && /^end do$/ { print "  print \"timing end\" $i ${irank} ${cputime}"; inloop = 0 }
  { print }
' "$top/demo/ubiquitin.kor" > "$work/demo/ubiquitin.kor"
[ "$(grep -c '^ *print "timing' "$work/demo/ubiquitin.kor")" = 3 ] ||
  { echo "md_group: the demo's parallel loop was not found" >&2; exit 1; }
export KORVALIB="$top/data"
export OMPI_MCA_pml=ob1 OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1
cd "$work/demo"
run=0
for np in "$@"; do
  run=$((run + 1))
  load0=$(cut -d' ' -f1-3 /proc/loadavg)
  t0=$(perl -MTime::HiRes=time -e 'printf "%.3f", time')
  printf 'print "timing go"\nset path=.\nubiquitin\nquit\n' |
    mpirun --bind-to none -np "$np" "$top/build/korva" 2>&1 |
    perl -MTime::HiRes=time -ne '$| = 1; printf "%.3f %s", time, $_' > run$run.txt
  t1=$(perl -MTime::HiRes=time -e 'printf "%.3f", time')
  load1=$(cut -d' ' -f1-3 /proc/loadavg)
  echo "run $run, $np processes: $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }') s (load average $load0 before, $load1 after)"
  awk -v t0="$t0" -v t1="$t1" '
    function pct(x) { return sprintf("%5.1f s %4.1f %%", x, 100 * x / (t1 - t0)) }
    $3 == "go" && $2 == "timing" { go = $1 }
    $3 == "loop" && $2 == "timing" { loop = $1 }
    $2 == "timing" && $3 == "start" { ts[$4] = $1; rk[$4] = $5; cs[$4] = $6 }
    $2 == "timing" && $3 == "end" { te[$4] = $1; ce[$4] = $6; if ($1 > last) last = $1 }
    END {
      if (go == "" || loop == "" || last == "") { print "  no timing lines in the output"; exit }
      print "  start-up (mpirun to the first statement)  " pct(go - t0)
      print "  reading before the conformers             " pct(loop - go)
      # Per process its conformers in the order it ran them: the gaps before each are its
      # hand-outs, the time after its last one its wait for the others.
      n = 0
      for (i in ts) { n++; r = rk[i]; busy[r] += te[i] - ts[i]; if (!(r in nc) || ts[i] > lastts[r]) { lastts[r] = ts[i]; lastte[r] = te[i] }; nc[r]++ }
      np = 0
      for (r in busy) {
        np++
        hand += lastte[r] - loop - busy[r]
        wait += last - lastte[r]
        if (nc[r] > most) most = nc[r]
      }
      slow = 0
      for (i in ts) if (te[i] - ts[i] > slow) { slow = te[i] - ts[i]; si = i }
      printf "  conformers: %d on %d processes, at most %d on one\n", n, np, most
      print "  hand-out, mean per calculating process    " pct(hand / np)
      print "  wait for the others at the loop end, mean " pct(wait / np)
      print "  slowest conformer (" si ", " sprintf("%.1f", ce[si] - cs[si]) " s CPU)          " pct(slow)
      print "  after the loop                            " pct(t1 - last)
    }
  ' run$run.txt
  grep "RMSD" run$run.txt | sed 's/^[0-9.]* *//'
  # The torsion angles of every conformer as written, to compare the runs bit for bit.
  md5sum ubq_conf*.ang | sed 's/ubq_conf//; s/\.ang$//' | sort -k 2n > angles$run.txt
  rm -f ubq_conf*.ang
done
# The target function of every conformer in each run.
echo "conformer: target function (A^2) in run 1..$run"
awk '$2 == "Conformer" && $4 == "target" { r = FILENAME; sub(/^run/, "", r); sub(/\.txt$/, "", r); tf[$3 "," r] = $6; if ($3 > n) n = $3; if (r > m) m = r }
  END {
    same = 1
    for (i = 1; i <= n; i++) {
      line = sprintf("%3d:", i)
      for (r = 1; r <= m; r++) { line = line " " tf[i "," r]; if (tf[i "," r] != tf[i "," 1]) same = 0 }
      print line
    }
    print same ? "the same in every run" : "the runs differ"
  }' $(i=1; while [ $i -le $run ]; do echo run$i.txt; i=$((i + 1)); done)
i=2
while [ $i -le $run ]; do
  if cmp -s angles1.txt angles$i.txt; then
    echo "run $i: the torsion angles of every conformer written as in run 1"
  else
    echo "run $i: the torsion angles written differ from run 1 for conformers" \
      $(join -j 2 angles1.txt angles$i.txt | awk '$2 != $3 { printf " %s", $1 }')
  fi
  i=$((i + 1))
done
