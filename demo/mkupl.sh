#!/bin/sh
# Writes ubq.upl: an upper limit 0.5 A above the distance of every pair of protons closer
# than 5 A in model 1 of the deposited ubiquitin structure (tests/data/pdb/1d3z.pdb). Korva
# makes the pairs and lists their distances in the same order; awk puts the bounds in.
# Usage: demo/mkupl.sh path/to/korva (run from any folder; writes demo/ubq.upl).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
korva=${1:-$top/build/korva}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$top/demo/ubq.seq" "$work/"
cd "$work"
KORVALIB="$top/data" "$korva" > list.txt <<END
read seq ubq
read pdb $top/tests/data/pdb/1d3z.pdb unknown=skip
structures select 1
distances make first="H*" second="H*" distance=0.0..5.0 upl=5.5
write upl pairs
distances calculate first="H*" second="H*" distance=0.0..5.0
quit
END
grep ' +/- ' list.txt | awk '{ print $8 }' > dist.txt
n1=$(wc -l < pairs.upl)
n2=$(wc -l < dist.txt)
[ "$n1" -eq "$n2" ] || { echo "mkupl: $n1 pairs but $n2 distances" >&2; exit 1; }
awk 'NR == FNR { d[FNR] = $1; next }
     { printf "%s%7.2f\n", substr($0, 1, length($0) - 7), d[FNR] + 0.5 }' dist.txt pairs.upl \
  > "$top/demo/ubq.upl"
