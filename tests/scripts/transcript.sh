#!/bin/sh
# Runs one transcript test: NAME.kor is fed to korva on standard input and its standard
# output must equal NAME.out; the exit status is checked too.
#
# Leading lines of NAME.kor of the form "# key: value" are directives for this harness and
# are not fed to korva:
#   # processes: N   run under mpirun with N processes (default: a singleton run)
#   # status: S      expected exit status: a number, or "fail" for any non-zero status (default 0)
#   # timeout: T     seconds before the run is killed (default 60)
#   # env: NAME=VALUE  an environment variable for the run (after the defaults below)
#   # env R: NAME=VALUE  an environment variable for process R of a group only (as for a
#                    process on a host or in a job with other limits than the others)
#   # order: any     lines of several processes interleave as they arrive, and the prompt
#                    (written without a line end) joins whichever line comes next: compare
#                    the non-blank lines, leading blanks removed, as sorted lists
# The run happens in a fresh directory holding a copy of the test's folder (its fixture
# files, and macros in subfolders, which are not tests themselves). KORVALIB is the project's data/
# ("# env: KORVALIB=" blanks it).
# Normalised before comparing, in both outputs: the figures of the timing line
# "(Times: CPU ...)" and dates written as dd-mm-yyyy and times as hh:mm:ss.
set -u
korva=$1
kor=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(cd "$(dirname "$kor")" && pwd)
name=$(basename "$kor" .kor)
out="$dir/$name.out"

np=0; want=0; tmo=60; envs=""; renvs=""; order=""
while IFS= read -r line; do
  case "$line" in
    "# processes: "*) np=${line#\# processes: } ;;
    "# status: "*) want=${line#\# status: } ;;
    "# timeout: "*) tmo=${line#\# timeout: } ;;
    "# env: "*) envs="$envs ${line#\# env: }" ;;
    "# env "[0-9]*": "*) r=${line#\# env }; renvs="$renvs ${r%%:*}:${r#*: }" ;;
    "# order: any") order=any ;;
    *) break ;;
  esac
done < "$kor"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$dir"/. "$work/"
rm -f "$work"/*.out
sed -e '/^# processes: /d' -e '/^# status: /d' -e '/^# timeout: /d' -e '/^# env: /d' -e '/^# env [0-9]*: /d' -e '/^# order: /d' "$kor" > "$work/input.txt"

export KORVALIB="$top/data"
export OMPI_MCA_pml=ob1 OMPI_MCA_btl=self,vader OMPI_MCA_ess_singleton_isolated=1
# Containers often forbid the cross-memory attach of shared-memory transfers.
export OMPI_MCA_btl_vader_single_copy_mechanism=none
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
export OMPI_MCA_rmaps_base_oversubscribe=1
# The MPI library keeps allocations past finalisation; leaks are checked by the unit tests.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# Each run keeps its MPI session files apart: runs in parallel would otherwise create and
# remove one shared session directory under /tmp at the same time.
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"
for e in $envs; do export "$e"; done
cd "$work"
if [ "$np" -gt 0 ] && [ -n "$renvs" ]; then
  # One application context of one process each, with the variables of that process.
  set --
  i=0
  while [ "$i" -lt "$np" ]; do
    [ "$i" -gt 0 ] && set -- "$@" :
    set -- "$@" -np 1
    for e in $renvs; do
      [ "${e%%:*}" = "$i" ] && set -- "$@" -x "${e#*:}"
    done
    set -- "$@" "$korva"
    i=$((i + 1))
  done
  timeout "$tmo" mpirun "$@" < input.txt > actual.txt 2> stderr.txt
elif [ "$np" -gt 0 ]; then
  timeout "$tmo" mpirun -np "$np" "$korva" < input.txt > actual.txt 2> stderr.txt
else
  timeout "$tmo" "$korva" < input.txt > actual.txt 2> stderr.txt
fi
rc=$?

norm() {
  sed -e 's/(Times: CPU [0-9.]* s, total CPU [0-9.]* s, wallclock [0-9]* s)/(Times: CPU X s, total CPU X s, wallclock X s)/' \
      -e 's/[0-3][0-9]-[01][0-9]-[12][0-9][0-9][0-9]/DD-MM-YYYY/g' \
      -e 's/[0-2][0-9]:[0-5][0-9]:[0-5][0-9]/HH:MM:SS/g' "$1"
}
norm actual.txt > actual.norm
norm "$out" > expected.norm
if [ "$order" = any ]; then
  for f in actual.norm expected.norm; do
    sed -e 's/^ *//' -e '/^$/d' "$f" | sort > "$f.sorted"; mv "$f.sorted" "$f"
  done
fi
fail=0
if ! diff -u expected.norm actual.norm; then
  echo "transcript $name: output differs (expected - , actual +)"
  fail=1
fi
if [ "$rc" -eq 124 ]; then
  echo "transcript $name: timed out after $tmo s"
  fail=1
elif [ "$want" = "fail" ]; then
  [ "$rc" -ne 0 ] || { echo "transcript $name: exit status 0, expected non-zero"; fail=1; }
elif [ "$rc" -ne "$want" ]; then
  echo "transcript $name: exit status $rc, expected $want"
  fail=1
fi
if [ "$fail" -ne 0 ]; then
  echo "--- standard error:"; cat stderr.txt
fi
exit $fail
