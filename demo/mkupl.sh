#!/bin/sh
# Writes ubq.upl: an upper limit 0.5 A above the distance of every pair of protons closer
# than 5 A in model 1 of the deposited ubiquitin structure (tests/data/pdb/1d3z.pdb). The
# standard library keeps methyl and ammonium groups at fixed rotations, so their protons
# cannot follow the model's one by one: each such group takes part through its pseudo atom
# (the centre of its three protons, the same point whichever way they are numbered). Korva
# makes the pairs and lists their distances in the same order; awk keeps the pairs wanted
# and puts the bounds in.
# Usage: demo/mkupl.sh [path/to/korva [sequence pdb-file upl-file]] (by default writes
# demo/ubq.upl from demo/ubq.seq and 1D3Z; the sequence is named without its .seq).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
korva=${1:-$top/build/korva}
seq=${2:-$top/demo/ubq}
pdb=${3:-$top/tests/data/pdb/1d3z.pdb}
out=${4:-$top/demo/ubq.upl}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$seq.seq" "$work/chain.seq"
cd "$work"
KORVALIB="$top/data" "$korva" > list.txt <<END
read seq chain
read pdb $pdb unknown=skip
structures select 1
distances make first="H* Q*" second="H* Q*" distance=0.0..5.0 upl=5.5
write upl pairs
distances calculate first="H* Q*" second="H* Q*" distance=0.0..5.0
quit
END
grep ' +/- ' list.txt | awk '{ print $8 }' > dist.txt
n1=$(wc -l < pairs.upl)
n2=$(wc -l < dist.txt)
[ "$n1" -eq "$n2" ] || { echo "mkupl: $n1 pairs but $n2 distances" >&2; exit 1; }
# A group of three protons on one rotor: its pseudo atom is wanted, its protons are not.
awk 'function rotor(r, a) {
       r = substr(r, 1, 3)
       return (r == "ALA" && a ~ /^[HQ]B[123]?$/) || (r == "MET" && a ~ /^[HQ]E[123]?$/) ||
              (r == "ILE" && a ~ /^[HQ](G2|D1)[123]?$/) || (r == "LEU" && a ~ /^[HQ]D[12][123]?$/) ||
              (r == "VAL" && a ~ /^[HQ]G[12][123]?$/) || (r == "THR" && a ~ /^[HQ]G2[123]?$/) ||
              (r == "LYS" && a ~ /^[HQ]Z[123]?$/)
     }
     function wanted(r, a) {
       if (a ~ /^Q/) return rotor(r, a)
       return !rotor(r, a)
     }
     NR == FNR { d[FNR] = $1; next }
     wanted($2, $3) && wanted($5, $6) {
       printf "%s%7.2f\n", substr($0, 1, length($0) - 7), d[FNR] + 0.5 }' dist.txt pairs.upl \
  > "$out"
