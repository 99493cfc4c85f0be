#!/usr/bin/env bash
# Builds the program and the session benchmark in the release preset and runs
# batch sessions against mawk and xmllint on generated deliveries (see
# SessionPeerBench.cpp). Quick by default; "--full" runs the 2,000,000-record
# text and 500,000-record XML files. Other arguments go to bench_session.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/bench/session/install-bench-deps.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j3 --target bench_session zavek
exec build/release/bin/bench_session "$@"
