#!/usr/bin/env bash
# Installs, builds, creates a demo database here if there is none, and starts Zevra.
# --setup-only (first) does all of it but the start: for a machine without a display,
# and for scripts/fresh-check.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start=1
if [ "${1:-}" = --setup-only ]; then
  start=0
  shift
fi
"$root/scripts/build.sh" >&2
if [ -z "${ZEVRA_DATABASE:-}" ] && [ ! -e base.db ]; then
  "$root/build/zevra" init --demo
fi
((start)) || exit 0
exec "$root/build/zevra" "$@"
