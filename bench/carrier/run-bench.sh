#!/usr/bin/env bash
# Builds the carrier-hash benchmark and tallyx in the release preset and runs
# it. Ratios: BM_RhashBigFile / BM_TallyxBigFile (goal >= 1.0);
# BM_ManagerTasks/1 / BM_ManagerTasks/N and BM_TallyxThreads/1 /
# BM_TallyxThreads/N (goal >= 0.6 * N); BM_ZlibDeflate / BM_ShellZip (goal >= 0.9;
# ZAVEK_BENCH_ZIP_MB=1024 measures the full 1 GB of text, 64 MB otherwise).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/bench/carrier/install-bench-deps.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j3 --target bench_carrier tallyx
exec build/release/bin/bench_carrier "$@"
