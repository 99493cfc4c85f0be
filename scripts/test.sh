#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test: the
# optimised build, then the same tests under AddressSanitizer and UBSan. The
# "ci" presets are the default and asan builds made to fit a two-core machine
# (sources compiled in batches, test sources at -O0, no debug information or
# line tables only, -O1 under the sanitizers); CI runs exactly this.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in ci ci-asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
