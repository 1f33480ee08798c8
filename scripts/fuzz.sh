#!/usr/bin/env bash
# The libFuzzer targets (fuzz/), built with clang in a build folder of their own.
#   scripts/fuzz.sh build                 configure and build them
#   scripts/fuzz.sh run NAME [SECONDS]    run one (datemask, cli_dates) for SECONDS, 20 by default
#   scripts/fuzz.sh [SECONDS]             build, then run each
# A crash leaves its input in the build folder and fails the run. The corpus
# grows in the build folder too; fuzz/seeds holds the inputs it starts from.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${ZEVRA_FUZZ_BUILD:-$root/build/fuzz}
targets=(datemask cli_dates)

compiler() {
  local c
  for c in clang++-14 clang++; do
    if command -v "$c" >/dev/null; then command -v "$c"; return 0; fi
  done
  echo "clang++ is not installed (scripts/install-deps.sh installs clang-14 and libclang-rt-14-dev)" >&2
  return 1
}

build() {
  local cxx generator=()
  cxx=$(compiler)
  command -v ninja >/dev/null && generator=(-G Ninja)
  if [ ! -f "$out/CMakeCache.txt" ]; then
    cmake -S "$root/fuzz" -B "$out" "${generator[@]}" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$out" -j"$(nproc)"
}

run() {
  local name=$1 seconds=${2:-20}
  mkdir -p "$out/corpus/$name" "$out/crashes"
  # Qt keeps caches for the life of the process, which the leak checker would count.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$out/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$out/crashes/$name-" "$out/corpus/$name" "$root/fuzz/seeds/$name"
}

case "${1:-}" in
  build) build ;;
  run) shift; run "$@" ;;
  *) build; for t in "${targets[@]}"; do run "$t" "${1:-20}"; done ;;
esac
