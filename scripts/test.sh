#!/usr/bin/env bash
# Installs, builds and runs the whole test suite, SQLite and PostgreSQL alike.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
source "$root/scripts/pg-server.sh"
zevra_pg_start
cd "$root"
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
