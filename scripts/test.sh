#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test: the
# optimised build, then the same tests under AddressSanitizer and UBSan. The
# "ci" presets are the default and asan builds made to fit a two-core machine
# (line tables only, libraries compiled in batches, the test framework's
# headers precompiled, -O1 under the sanitizers); CI runs exactly this.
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
