#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang 16) and runs every target
# of tests/fuzz for the given number of seconds (default 60), starting from
# its committed corpus. Prints each target's executions and findings; exits
# non-zero when any target found something (a crash, a leak, a time-out, a
# broken property) or did not run. Not part of the test command.
#
#   scripts/fuzz.sh [seconds]
#
# FUZZ_JOBS targets run at once (default 5), BUILD_JOBS compile jobs (default
# 5). Findings stay under build/fuzz/findings/<target>/; the inputs a run adds
# go to a work folder that is removed at the end (merge worthwhile ones into
# the corpus by hand, as tests/fuzz/README.md says).
set -euo pipefail

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: scripts/fuzz.sh [seconds]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh clang-16 libclang-rt-16-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${BUILD_JOBS:-5}"

# The targets as tests/fuzz/CMakeLists.txt lists them ("name:library").
mapfile -t targets < <(sed -n '/^set(zavek_fuzz_targets/,/^)/s/^ *\([a-z0-9_]*\):.*/\1/p' tests/fuzz/CMakeLists.txt)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets listed in tests/fuzz/CMakeLists.txt" >&2
  exit 1
fi

# Reports name functions and lines where a symbolizer is installed.
if [[ -z ${ASAN_SYMBOLIZER_PATH:-} ]]; then
  symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
  [[ -n $symbolizer ]] && export ASAN_SYMBOLIZER_PATH=$symbolizer
fi

findings=build/fuzz/findings
work=$(mktemp -d /tmp/zavek-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
rm -rf "$findings"
mkdir -p "$findings"

# One target: its new inputs in the work folder, its artifacts and log under
# findings/<target>/.
run_target() {
  local t=$1 out="$findings/$1" status=0
  mkdir -p "$out" "$work/$t"
  # The KO parser reads the fixture CFG of the tests.
  ZAVEK_TEST_DATA_DIR="$root/tests/data" "build/fuzz/bin/fuzz_$t" -max_total_time="$seconds" -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$out/" "$work/$t" "tests/fuzz/corpus/$t" >"$out/log" 2>&1 || status=$?
  echo "$status" >"$out/status"
}

jobs_at_once=${FUZZ_JOBS:-5}
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs_at_once)); do wait -n || true; done
  run_target "$t" &
done
wait

failed=0
printf '%-20s %12s  %s\n' target executions findings
for t in "${targets[@]}"; do
  out="$findings/$t"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log" | tail -1)
  status=$(cat "$out/status" 2>/dev/null || echo "?")
  mapfile -t artifacts < <(find "$out" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) -printf '%f\n')
  if [[ $status == 0 && ${#artifacts[@]} == 0 ]]; then
    printf '%-20s %12s  none\n' "$t" "${execs:-?}"
    rm -rf "$out"
  else
    failed=1
    what=$(grep -m1 -E 'ERROR: |fuzz property broken|SUMMARY: ' "$out/log" || echo "exit status $status")
    printf '%-20s %12s  %s (%s)\n' "$t" "${execs:-?}" "${artifacts[*]:-no artifact}" "$what"
    echo "    log and inputs: $out/"
  fi
done
exit "$failed"
