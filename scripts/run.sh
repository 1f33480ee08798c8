#!/usr/bin/env bash
# Installs, builds, creates a demo database here if there is none, and starts Zevra.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" >&2
if [ -z "${ZEVRA_DATABASE:-}" ] && [ ! -e base.db ]; then
  "$root/build/zevra" init --demo
fi
exec "$root/build/zevra" "$@"
