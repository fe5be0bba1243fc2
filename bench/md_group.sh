#!/bin/sh
# Seconds for the demo's structure calculation of ubiquitin (20 conformers, each a random
# start, 10000 steps of torsion-angle dynamics and minimisation, then the best 10 written
# and compared with model 1) as 1 process and as 8 under mpirun, start-up included. With 8
# processes the first hands out the conformers and the 7 others calculate them.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$top/build" korva >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/demo" "$work/tests/data/pdb"
cp "$top/demo/ubiquitin.kor" "$top/demo/ubq.seq" "$top/demo/ubq.upl" "$work/demo/"
cp "$top/tests/data/pdb/1d3z.pdb" "$work/tests/data/pdb/"
export KORVALIB="$top/data"
export OMPI_MCA_pml=ob1 OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1
cd "$work/demo"
for np in 1 8; do
  t0=$(date +%s.%N)
  printf 'set path=.\nubiquitin\nquit\n' | mpirun -np $np "$top/build/korva" > run$np.txt 2>&1
  t1=$(date +%s.%N)
  echo "$np processes: $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }') s"
  grep "RMSD\|target function" run$np.txt | sed 's/^ *//'
done
