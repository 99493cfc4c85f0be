#!/usr/bin/env bash
# The program's main job: installs what is missing, builds the program, and
# runs a batch control session on the sample delivery of resources/Sample.
#
#   scripts/run.sh [output folder]      (default: build/sample-run)
#
# The delivery and its parameters file are copied into the output folder, so
# the session's relative paths ("out" for the results) resolve there and
# nothing outside that folder and the program's own folder is written. The
# script ends with the program's exit status (README, "Exit status").
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/sample-run}"
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target zavek

mkdir -p "$out"
out="$(cd "$out" && pwd)"
cp -r resources/Sample/Sample.xml resources/Sample/Sample.cfg resources/Sample/delivery "$out/"
program=build/default/bin
status=0
# One thread until the block pipeline is plugged into the session.
"$program/zavek" -AUTO -INI "$out/Sample.xml" -SILENT -NOSTOP -LSIS -MTHROFF || status=$?
session="$(ls -1dt "$out"/out/*/ 2>/dev/null | head -n 1 || true)"
echo "Batch run on the sample delivery ended with status $status."
echo "Session folder (protocols, negative records, analytic tables, statistics): ${session:-none written}"
echo "Program log (windows-1251): $(cd "$program" && pwd)/zavek.log"
exit "$status"
