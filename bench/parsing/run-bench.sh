#!/usr/bin/env bash
# Installs what only the parser benchmark needs (mawk, its text baseline),
# builds the benchmarks of the block parsers and of the input-file headers in
# the release preset and runs them. The tests never need mawk.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/install-deps.sh" mawk
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j3 --target bench_parsing bench_headers keelson
build/release/bin/bench_headers "$@"
exec build/release/bin/bench_parsing "$@"
