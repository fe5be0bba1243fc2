#!/bin/sh
# Memory and time of the network stage of assign: the first assign of a blind cycle on the
# synthetic lysine input of mklys.py (a chain of N lysines whose side-chain protons all fit
# one another within the shift tolerances, each intraresidue cross peak written R times), the
# case in which the support paths grow as the cube of the overlapping peaks. Prints the paths,
# the wall time and the largest resident set of each process (their sum for a group).
#
#   bench/noeassign/pathmem.sh [KORVA] [N:R ...]        (default build/korva 5:4 5:6)
#   NP=4 bench/noeassign/pathmem.sh build/korva 5:4     (a group of 4 under mpirun)
#   VLIMIT=2500000 ...                                  (address space of each process, KB)
set -e
top=$(cd "$(dirname "$0")/../.." && pwd)
korva=$(cd "$(dirname "${1:-$top/build/korva}")" && pwd)/$(basename "${1:-$top/build/korva}")
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- 5:4 5:6
work=$(mktemp -d "${TMPDIR:-/tmp}/pathmem.XXXXXX")
cd "$work"
export KORVALIB="$top/data" OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
export OMPI_MCA_rmaps_base_oversubscribe=1 OMPI_MCA_pml=ob1 OMPI_MCA_btl=self,vader
for nr in "$@"; do
  n=${nr%:*}
  r=${nr#*:}
  python3 "$top/bench/noeassign/mklys.py" "$n" "$r" lys >/dev/null
  cat >lys.kor <<'KOR'
read seq lys
read peaks lys
read prot lys unknown=skip
peaks simplecal dref=3.8
assign info=full
peaks count selection="assigned **"
peaks calibrate
quit
KOR
  rm -f rss.*
  lim=""
  [ -n "$VLIMIT" ] && lim="ulimit -v $VLIMIT;"
  start=$(date +%s.%N)
  if [ "${NP:-1}" -gt 1 ]; then
    mpirun -np "$NP" --bind-to none sh -c "$lim exec /usr/bin/time -f '%M' -o rss.\$OMPI_COMM_WORLD_RANK $korva" \
      <lys.kor >out.txt 2>err.txt || true
  else
    sh -c "$lim exec /usr/bin/time -f '%M' -o rss.0 $korva" <lys.kor >out.txt 2>err.txt || true
  fi
  end=$(date +%s.%N)
  paths=$(grep -m1 "Paths:" out.txt | awk '{print $2}')
  rss=$(cat rss.* | awk '/^[0-9]+$/ {s += $1; if ($1 > m) m = $1} END {printf "%.0f MB in all, %.0f MB the largest", s / 1024, m / 1024}')
  printf '%s peaks %s, %s paths, %.1f s, %s\n' "$nr" "$(grep -c '^ *[0-9]' lys.peaks)" \
    "${paths:-none}" "$(echo "$end - $start" | bc)" "$rss"
  grep -E "ERROR|FATAL|upper limit" out.txt err.txt | sed 's/^/    /' | head -5
done
rm -rf "$work"
