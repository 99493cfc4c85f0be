#!/usr/bin/env bash
# Installs what only the session benchmark needs: its peers, mawk and xmllint
# (libxml2-utils). The tests never need them.
set -euo pipefail
exec "$(dirname "$0")/../../scripts/install-deps.sh" mawk libxml2-utils
