#!/usr/bin/env bash
# Installs what only the carrier-hash benchmark needs: the rhash program, the
# comparison for tallyx. The tests never need it.
set -euo pipefail
exec "$(dirname "$0")/../../scripts/install-deps.sh" rhash
