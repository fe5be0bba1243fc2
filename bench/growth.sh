#!/bin/sh
# How the cost of an md step grows with the chain: for chains of 76, 250 and 500 residues (the
# ubiquitin sequence of the demo, its inner residues repeated between its terminal ones), upper
# limits made as the demo's are (0.5 A above every proton pair closer than 5 A, demo/mkupl.sh)
# but from the chain's own random start minimised with the steric repulsion alone, then the
# first half of the demo's calculation from another random start: minimisation, 2000 steps at
# high temperature, 2000 in cooling. Milliseconds of CPU time per md step, and the ratio to the
# 76-residue chain. Usage: bench/growth.sh [lengths ...]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
korva=$top/build/korva
[ -x "$korva" ] || { echo "growth: build $korva first (scripts/test or cmake)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KORVALIB="$top/data"
cd "$work"
base=""
for n in ${*:-76 250 500}; do
  # METN, then residues 2..75 of ubiquitin in turn, then GLYC.
  awk -v n="$n" '!/^#/ { for (i = 1; i <= NF; i++) r[++m] = $i }
    END { s = "METN"; k = 0
          for (i = 2; i < n; i++) { s = s " " r[2 + k]; k = (k + 1) % 74 }
          print s " GLYC" }' "$top/demo/ubq.seq" | fold -s -w 60 > c$n.seq
  "$korva" > make$n.txt <<END
read seq c$n
randomize seed=11
minimize steps=1000
write pdb c$n
quit
END
  sh "$top/demo/mkupl.sh" "$korva" "$work/c$n" "$work/c$n.pdb" "$work/c$n.upl"
  "$korva" > run$n.txt <<END
read seq c$n
read upl c$n
randomize seed=1017
weight_vdw=0.1
minimize steps=500
t0=cputime
md steps=2000 temperature=4 tau=20 accuracy=0.005 dt=0.02
weight_vdw=0.5
md steps=2000 temperature=4-3*s continue
t1=cputime
print "md step" \${(t1-t0)/4.0} "ms"
quit
END
  ms=$(awk '/^ *md step/ { print $3 }' run$n.txt)
  [ -n "$ms" ] || { echo "growth: the run of $n residues failed" >&2; cat run$n.txt >&2; exit 1; }
  [ -n "$base" ] || base=$ms
  echo "$n residues, $(wc -l < c$n.upl) upper limits: $ms ms per md step" \
    "($(awk -v a="$ms" -v b="$base" 'BEGIN { printf "%.2f", a / b }') x the first)"
done
