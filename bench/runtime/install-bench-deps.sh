#!/usr/bin/env bash
# Installs what only the index benchmark needs: SQLite's development files,
# the comparison. The tests never need it; without it bench_runtime is not
# built.
set -euo pipefail
exec "$(dirname "$0")/../../scripts/install-deps.sh" libsqlite3-dev
