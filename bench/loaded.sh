#!/bin/sh
# Wall seconds of a parallel macro on 8 processes under mpirun, alone and beside 8 other
# processes that keep a core busy each: the demo's structure calculation of ubiquitin with
# its dynamics and minimisation shortened by the factor SCALE (default 10; 1 is the demo
# itself). Idle members of the group (process 0 handing out the conformers, the processes
# done with theirs, all of them between statements) must not hold a core, so the second
# time stays within 1.5 times the first. KORVA names another program to measure (default
# build/korva, built here).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
scale=${SCALE:-10}
korva=${KORVA:-}
if [ -z "$korva" ]; then
  cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  ninja -C "$top/build" korva >/dev/null
  korva="$top/build/korva"
fi
work=$(mktemp -d)
busy=""
trap 'for p in $busy; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
mkdir -p "$work/demo" "$work/tests/data/pdb"
awk -v f="$scale" '{
  while (match($0, /steps=[0-9]+/)) {
    n = substr($0, RSTART + 6, RLENGTH - 6)
    $0 = substr($0, 1, RSTART - 1) "STEPS=" int(n / f) substr($0, RSTART + RLENGTH)
  }
  gsub(/STEPS=/, "steps="); print }' "$top/demo/ubiquitin.kor" > "$work/demo/ubiquitin.kor"
cp "$top/demo/ubq.seq" "$top/demo/ubq.upl" "$work/demo/"
cp "$top/tests/data/pdb/1d3z.pdb" "$work/tests/data/pdb/"
export KORVALIB="$top/data"
export OMPI_MCA_pml=ob1 OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1
cd "$work/demo"
run() {
  t0=$(date +%s.%N)
  printf 'set path=.\nubiquitin\nquit\n' | mpirun -np 8 "$korva" > "run$1.txt" 2>&1
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }'
}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
alone=$(run 1)
echo "8 processes alone: $alone s"
for i in 1 2 3 4 5 6 7 8; do
  sh -c 'while :; do :; done' &
  busy="$busy $!"
done
loaded=$(run 2)
echo "8 processes beside 8 busy ones: $loaded s (load $(cut -d' ' -f1-3 /proc/loadavg))"
awk -v a="$alone" -v b="$loaded" 'BEGIN { printf "ratio %.2f\n", b / a }'
grep -h "RMSD" run1.txt run2.txt | sed 's/^ *//'
