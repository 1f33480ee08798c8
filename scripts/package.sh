#!/usr/bin/env bash
# Builds the Debian package build-package/zevra_VERSION_amd64.deb: the program,
# its reader, help file, manual page, desktop entry, icon and AppStream data.
# The package is built apart from build/ (no tests, no benchmarks, optimised).
# Install it with: sudo apt-get install ./build-package/zevra_*.deb
# ZEVRA_BUILD_JOBS limits the parallel compilers (default: one per CPU).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-package"
"$root/scripts/install-deps.sh" >&2
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$root" -B "$out" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZEVRA_BUILD_TESTS=OFF -DZEVRA_BUILD_BENCH=OFF >&2
cmake --build "$out" -j"${ZEVRA_BUILD_JOBS:-$(nproc)}" >&2
(cd "$out" && cpack --config CPackConfig.cmake -B "$out" >&2)
ls "$out"/zevra_*.deb
