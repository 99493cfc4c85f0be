#!/usr/bin/env bash
# Runs the session and logging test programs many times at once, as a busy
# machine runs them, in the default and the ThreadSanitizer builds, and
# prints for each build and program the runs, the failed runs and the
# sanitizer reports. A fault that needs load to show (a wait that races, a
# lock order that holds only by luck) shows here, where one run of the test
# command passes. Not part of the test command.
#
#   tests/stress.sh [-n RUNS] [-p COPIES] [-b default|tsan|both]
#                   [-t "test_session test_logging"] [-f GTEST_FILTER]
#                   [-d BUILD_FOLDER] [-k]
#
#   -n  runs of each program in each build (default 100)
#   -p  copies running at once (default 8)
#   -b  the builds (default both); each must have been built, e.g.
#         cmake --preset tsan && taskset -c 4-14 cmake --build --preset tsan \
#           -j 8 --target test_session test_logging
#   -t  the programs (default test_session and test_logging)
#   -f  a gtest filter for every program (default: all tests)
#   -d  the folder holding the builds (default: build/ of this tree), to
#       stress another tree's builds, such as those of an earlier commit
#   -k  keep the output of every run, not only of the failed ones
#
# STRESS_CPUS (default 4-14) are the cores every copy is kept to;
# STRESS_TIMEOUT (default 3600) the seconds after which a run that hangs is
# ended and counted as failed. The output of failed runs and of runs with a
# report stays under build/stress/.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
runs=100 copies=8 builds=both programs="test_session test_logging" filter="" keep=0 buildDir=$root/build
while getopts "n:p:b:t:f:d:k" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    p) copies=$OPTARG ;;
    b) builds=$OPTARG ;;
    t) programs=$OPTARG ;;
    f) filter=$OPTARG ;;
    d) buildDir=$(cd "$OPTARG" && pwd) || exit 2 ;;
    k) keep=1 ;;
    *) sed -n '2,27p' "$0"; exit 2 ;;
  esac
done
case $builds in
  both) builds="default tsan" ;;
  default | tsan) ;;
  *) echo "unknown build: $builds" >&2; exit 2 ;;
esac
[[ $runs =~ ^[1-9][0-9]*$ && $copies =~ ^[1-9][0-9]*$ ]] || { echo "-n and -p take positive numbers" >&2; exit 2; }

cpus=${STRESS_CPUS:-4-14}
# A run that hangs (a deadlock) is ended after this many seconds and counts
# as failed, with status 124.
limit=${STRESS_TIMEOUT:-3600}
out=$root/build/stress/$(date +%Y%m%d-%H%M%S)
mkdir -p "$out"

# One run: the program's exit status and its output in the run's file. A
# ThreadSanitizer report makes the program end with 66 (exitcode below).
run_one() {
  local bin=$1 log=$2 filter=$3
  local args=()
  [[ -n $filter ]] && args+=("--gtest_filter=$filter")
  timeout "$limit" taskset -c "$cpus" "$bin" "${args[@]}" >"$log" 2>&1
  echo $? >"$log.rc"
}
export -f run_one
export cpus limit
# Every report is printed, also those of a second lock-order cycle through
# the same locks; the second stack of an inversion says where the other
# order was taken.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=0 exitcode=66 second_deadlock_stack=1 history_size=4}"

status=0
printf '%-8s %-14s %6s %9s %8s  %s\n' build program runs failures reports "report kinds"
for build in $builds; do
  for program in $programs; do
    bin=$buildDir/$build/bin/$program
    if [[ ! -x $bin ]]; then
      echo "$bin is not built" >&2
      status=2
      continue
    fi
    dir=$out/$build-$program
    mkdir -p "$dir"
    seq 1 "$runs" | xargs -P "$copies" -I{} bash -c 'run_one "$0" "$1" "$2"' "$bin" "$dir/run{}.log" "$filter"
    failures=0 reports=0
    for rc in "$dir"/run*.log.rc; do
      log=${rc%.rc}
      code=$(cat "$rc")
      n=$(grep -c '^WARNING: ThreadSanitizer:' "$log")
      reports=$((reports + n))
      # A run fails when a test fails or the program ends otherwise than
      # with success or a sanitizer report.
      failed=0
      if grep -q '^\[  FAILED  \]' "$log" || { [[ $code != 0 ]] && [[ $code != 66 || $n == 0 ]]; }; then
        failed=1
        failures=$((failures + 1))
      fi
      if [[ $keep == 0 && $failed == 0 && $n == 0 ]]; then rm -f "$log" "$rc"; fi
    done
    kinds=$(cat "$dir"/run*.log 2>/dev/null | sed -n 's/^WARNING: ThreadSanitizer: \(.*\) (pid=.*/\1/p' |
            sort | uniq -c | awk '{c=$1; $1=""; printf "%s%s x%d", (n++ ? ", " : ""), substr($0, 2), c}')
    printf '%-8s %-14s %6d %9d %8d  %s\n' "$build" "$program" "$runs" "$failures" "$reports" "$kinds"
    if ((failures > 0 || reports > 0)); then
      status=1
      # The failed tests with the number of runs each failed in; a run that
      # ended without a verdict (a crash, a hang cut short) names its file.
      for log in "$dir"/run*.log; do
        grep '^\[  FAILED  \] [^ ]* (' "$log" | sed 's/^\[  FAILED  \] \([^ ]*\) .*/\1/' | sort -u
      done | sort | uniq -c | sed 's/^ */  failed in /; s/ \([^ ]*\)$/ runs: \1/'
      for rc in "$dir"/run*.log.rc; do
        code=$(cat "$rc")
        [[ $code != 0 && $code != 1 && $code != 66 ]] && echo "  ended with status $code: ${rc%.rc}"
      done
    fi
  done
done
echo "output of failed runs and runs with reports: $out"
exit $status
