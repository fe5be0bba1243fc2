#!/bin/sh
# The 2K2E demo's figures for other random starts: the macro demo/2k2e.kor with its seeds
# 3000 + 17 i replaced by B + 17 i for each base B given (default 3000 5000 7000), run on NP
# processes (default 8) by the release build of TREE (default this tree; its own macro and
# data, so that an older build runs the macro it was made with). Per seed set one line: the
# best 10's range of target functions (A^2), precision, mean RMSD to the deposited mean and to deposited model 1 (backbone of
# the ordered residues, A), the largest upper-limit violation in the best 10 (A), and the wall
# seconds of the run; each run's whole output is kept as k2e_B.txt in the working directory
# (with -r the lines are made again from those files, nothing run).
# Usage: bench/k2e_seeds.sh [-t TREE] [-n NP] [-r] [B ...]
set -e
tree=$(cd "$(dirname "$0")/.." && pwd)
np=8
again=0
while [ $# -gt 0 ]; do
  case $1 in
    -t) tree=$(cd "$2" && pwd); shift 2 ;;
    -n) np=$2; shift 2 ;;
    -r) again=1; shift ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || set -- 3000 5000 7000
bin=$tree/build/korva
[ -x "$bin" ] || { echo "k2e_seeds: build $bin first (cmake --build build --target korva)" >&2; exit 1; }
out=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/demo"
ln -s "$tree/tests" "$work/tests"
export KORVALIB="$tree/data"
export OMPI_MCA_pml=ob1 OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1
cd "$work/demo"
echo "seeds      target (A^2)     precision  to mean  to model 1  largest upl  wall (s)"
for b in "$@"; do
  if [ $again = 0 ]; then
    sed "s/seed=\${3000+17\*i}/seed=\${$b+17*i}/" "$tree/demo/2k2e.kor" > 2k2e.kor
    grep -q "seed=\${$b+17\*i}" 2k2e.kor || { echo "k2e_seeds: no seeds to replace in the macro" >&2; exit 1; }
    t0=$(date +%s.%N)
    printf 'set path=.\n2k2e\nquit\n' | mpirun --bind-to none -np "$np" "$bin" > "$out/k2e_$b.txt" 2>&1
    t1=$(date +%s.%N)
    echo "wall $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", b - a }') s" >> "$out/k2e_$b.txt"
  fi
  awk -v b="$b" '
    # The "Min" and "Max" rows of the best 10 table: the target function, then per class
    # the count, the rms and the largest violation, upper limits first.
    /^ *The best 10 conformers against the restraints/ { best = 1 }
    best && $1 == "Min" { tmin = $2 }
    best && $1 == "Max" { tmax = $2; upl = $5; best = 0 }
    /^ *Precision of the best 10/ { prec = $(NF - 1) }
    /^ *Mean RMSD of the best 10 to the deposited mean/ { mean = $(NF - 1) }
    /^ *Mean RMSD of the best 10 to deposited model 1/ { mod1 = $(NF - 1) }
    /^ *wall [0-9]* s$/ { wall = $2 }
    END { printf "%-10s %-16s %9s %8s %11s %12s %9s\n", b "+17i", tmin " - " tmax, prec, mean, mod1, upl, wall }
  ' "$out/k2e_$b.txt"
done
