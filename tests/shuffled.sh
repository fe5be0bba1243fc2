#!/bin/sh
# Runs each unit-test executable given, whole and in shuffled order, under one seed: the seed
# given as KORVA_SEED, else a random one, printed first so that a failing order can be run
# again. Up to KORVA_JOBS executables run at once; the output of each goes to NAME.shuffled.log
# beside it. Exits non-zero when any of them fails.
#   tests/shuffled.sh build-test/tests/*_tests
#   KORVA_SEED=4711 tests/shuffled.sh build-test/tests/nmr_tests
if [ $# -eq 0 ]; then
  echo "usage: shuffled.sh TEST_EXECUTABLE..." >&2
  exit 2
fi
seed=${KORVA_SEED:-$(( $(od -An -N4 -tu4 /dev/urandom) % 99999 + 1 ))}
jobs=${KORVA_JOBS:-$(nproc 2>/dev/null || echo 2)}
echo "Unit tests whole and shuffled under the seed $seed (KORVA_SEED=$seed repeats the order)"
export OMPI_MCA_pml=ob1 OMPI_MCA_ess_singleton_isolated=1
export seed
status=$(mktemp)
printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c '
  t=$(date +%s)
  if "$1" --gtest_shuffle --gtest_random_seed=$seed >"$1.shuffled.log" 2>&1; then r=passed
  else r=FAILED; echo "$1" >>"$2"; fi
  echo "  $r $(basename "$1") ($(( $(date +%s) - t )) s)"' sh {} "$status"
failed=$(cat "$status")
rm -f "$status"
if [ -n "$failed" ]; then
  for b in $failed; do echo "See $b.shuffled.log; again: $b --gtest_shuffle --gtest_random_seed=$seed"; done
  exit 1
fi
echo "All passed under the seed $seed."
