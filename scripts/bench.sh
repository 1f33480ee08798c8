#!/usr/bin/env bash
# Measures Zevra on ten years of an enterprise's data and prints one table:
# each operation's median time, its peak memory, and beside it the floor: the
# same SQL on the same database through the engine's own client (sqlite3, or
# psql with --postgresql), and the ratio of the two.
#
#   scripts/bench.sh [--postgresql] [--employees N] [--absences M] [--only NAME]
#                    [--quick] [--markdown]
#   scripts/bench.sh --smoke [--build-dir DIR]   a tiny database, each operation once
#   scripts/bench.sh --only posts_beside_report   posts timed while a ten-year report is laid out
#
# The demo database is made once per size with `zevra init --demo` and kept in
# bench-data/ (for PostgreSQL, a cluster there that this script starts on
# loopback and stops again). Every run measures a fresh copy of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

engine=sqlite
employees=10000
absences=1000000
only=""
quick=()
markdown=()
smoke=0
build="$root/build"
build_given=0
while (($#)); do
  case "$1" in
    --postgresql) engine=postgresql ;;
    --employees) employees=${2:?--employees needs a number}; shift ;;
    --absences) absences=${2:?--absences needs a number}; shift ;;
    --only) only=${2:?--only needs an operation name}; shift ;;
    --quick) quick=(--quick) ;;
    --markdown) markdown=(--markdown) ;;
    --smoke) smoke=1 ;;
    --build-dir) build=${2:?--build-dir needs a folder}; build_given=1; shift ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
for n in "$employees" "$absences"; do
  [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "bench.sh: sizes are positive whole numbers, not $n" >&2; exit 2; }
done

# How many times each floor is replayed, and how often a short floor script is
# repeated inside one replay so that the client's own start-up does not drown it.
floor_runs_scale=1
short_repeat=50
short_above_us=200000
# Floors of more statements than this are sampled (see below).
sample_above=20000
sample_keep=10000
sample_head=100
data="$root/bench-data"
if ((smoke)); then
  employees=200
  absences=3000
  quick=(--quick)
  floor_runs_scale=0
  short_repeat=2
  data=$(mktemp -d /tmp/zevra-bench-smoke.XXXXXX)
  # The server runs as postgres when we are root: it must reach its cluster inside.
  chmod 711 "$data"
fi

if ((!build_given)); then
  "$root/scripts/build.sh" >&2
fi
bench="$build/zevra-bench"
zevra="$build/zevra"
if [ ! -x "$bench" ]; then
  echo "bench.sh: $bench is missing: Google Benchmark (libbenchmark-dev) was not found when the build was configured" >&2
  exit 1
fi

export QT_QPA_PLATFORM=offscreen
if locale -a 2>/dev/null | grep -qi '^uk_UA\.utf-\?8$'; then
  export LC_ALL=uk_UA.UTF-8
else
  export LC_ALL=C.UTF-8
fi
export PGCLIENTENCODING=UTF8

work="$data/run-$engine"
rm -rf "$work"
mkdir -p "$work/results" "$work/floors" "$work/scratch"
results="$work/results"
# Qt wants a private runtime folder; a session without one gets ours.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
fi
floors="$work/floors"

pg_bin=/usr/lib/postgresql/15/bin
pg_as=()
pg_cluster=""
pg_socket=""
cleanup() {
  if [ -n "$pg_cluster" ] && [ -f "$pg_cluster/postmaster.pid" ]; then
    pg_admin 'DROP DATABASE IF EXISTS zevra_run' 'DROP DATABASE IF EXISTS zevra_floor' 2>/dev/null || true
    "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_cluster" -m fast stop >/dev/null 2>&1 || true
  fi
  [ -n "$pg_socket" ] && rm -rf "$pg_socket"
  if ((smoke)); then rm -rf "$data"; fi
  return 0
}
trap cleanup EXIT

pg_admin() { # SQL...: statements on the server's "postgres" database, quietly
  local args=()
  for statement; do args+=(-c "$statement"); done
  PGOPTIONS='-c client_min_messages=warning' psql -X -q -d "$pg_url/postgres" "${args[@]}" >/dev/null
}

make_demo() { # LOCATION
  "$zevra" init --demo --employees "$employees" --absences "$absences" --database "$1" >/dev/null
}

if [ "$engine" = sqlite ]; then
  client=sqlite3
  cached="$data/demo-$employees-$absences.db"
  if [ ! -f "$cached" ]; then
    echo "Making the demo database ($employees employees, $absences absences), kept in $cached" >&2
    rm -f "$cached.part"
    make_demo "$cached.part"
    mv "$cached.part" "$cached"
  fi
  run="$work/run.db"
  cp "$cached" "$run"
else
  client=psql
  if [ ! -x "$pg_bin/initdb" ]; then
    echo "bench.sh: PostgreSQL 15 is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
  if [ "$(id -u)" -eq 0 ]; then pg_as=(runuser -u postgres --); fi
  pg_cluster="$data/pg-cluster"
  if [ ! -f "$pg_cluster/PG_VERSION" ]; then
    rm -rf "$pg_cluster"
    mkdir -p "$pg_cluster"
    chmod 700 "$pg_cluster"
    [ "$(id -u)" -eq 0 ] && chown postgres "$pg_cluster"
    "${pg_as[@]}" "$pg_bin/initdb" -D "$pg_cluster" -A trust -U zevra -E UTF8 --locale=C.UTF-8 >"$data/pg-initdb.log" 2>&1
  fi
  # A server left running by an interrupted run goes first.
  "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_cluster" status >/dev/null 2>&1 \
    && "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_cluster" -m fast stop >/dev/null
  pg_socket=$(mktemp -d /tmp/zevra-bench-pg.XXXXXX)
  [ "$(id -u)" -eq 0 ] && chown postgres "$pg_socket"
  pg_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo 54339)
  # A server as shipped (fsync on): a post costs what it costs on a real one.
  "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_cluster" -l "$pg_cluster/server.log" -w \
    -o "-k $pg_socket -p $pg_port -c listen_addresses=127.0.0.1" start >/dev/null
  pg_url="postgresql://zevra@127.0.0.1:$pg_port"
  cached="zevra_demo_${employees}_${absences}"
  if ! psql -X -q -d "$pg_url/$cached" -Atc 'SELECT count(*) FROM data_per' >/dev/null 2>&1; then
    echo "Making the demo database ($employees employees, $absences absences), kept in $pg_cluster as $cached" >&2
    pg_admin "DROP DATABASE IF EXISTS $cached" "CREATE DATABASE $cached"
    make_demo "$pg_url/$cached"
    psql -X -q -d "$pg_url/$cached" -c 'VACUUM ANALYZE' >/dev/null
  fi
  pg_admin 'DROP DATABASE IF EXISTS zevra_run' "CREATE DATABASE zevra_run TEMPLATE $cached"
  run="$pg_url/zevra_run"
fi

# Not a row of the table: a clerk posting every 20 ms in this process while
# `zevra report timesheet` lays out the ten years to a PDF in another; each
# post's wait is timed (the target: none longer than 100 ms, none failed).
posts_beside_report() {
  echo
  "$bench" --database "$run" --scratch "$work/scratch" --posts-beside-report "$zevra"
}
if [ "$only" = posts_beside_report ]; then
  posts_beside_report
  exit
fi

sizes=(--employees "$employees" --absences "$absences")
# Listed for the database measured: some operations are of one engine only.
mapfile -t operations < <("$bench" --database "$run" --list)
if [ -n "$only" ]; then
  printf '%s\n' "${operations[@]}" | grep -qx -- "$only" || { echo "bench.sh: no operation $only; there are: ${operations[*]}" >&2; exit 2; }
  operations=("$only")
fi

# Ours: each operation in a process of its own, so that its peak memory is its own.
failed=0
for op in "${operations[@]}"; do
  echo "Measuring $op" >&2
  if ! "$bench" --database "$run" --scratch "$work/scratch" "${sizes[@]}" --only "$op" "${quick[@]}" \
      --benchmark_out="$results/$op.json" --benchmark_out_format=json >"$results/$op.log" 2>&1; then
    echo "  $op failed: see $results/$op.log" >&2
    failed=1
  fi
done

# The floors: the statements one run of each operation sent, through the client.
echo "Replaying the floors through $client" >&2
only_args=()
[ -n "$only" ] && only_args=(--only "$only")
if ! "$bench" --database "$run" --scratch "$work/scratch" "${sizes[@]}" "${only_args[@]}" --floors "$floors" >"$floors/floors.log" 2>&1; then
  echo "  some floors were not recorded: see $floors/floors.log" >&2
  failed=1
fi

now_us() { local t=${EPOCHREALTIME//[!0-9]/}; echo $((10#$t)); }

# One replay of a script; prints the microseconds the engine took for it.
# sqlite3: the client's wall time (its start-up, the baseline, is taken off
# later). psql: the sum of \timing's per-statement times, which leave out the
# client's own start-up and connection, both slow and uneven next to a statement.
replay() { # TARGET SCRIPT
  local start end
  if [ "$engine" = sqlite ]; then
    start=$(now_us)
    sqlite3 -batch -bail -init /dev/null "$1" <"$2" >/dev/null || return 1
    end=$(now_us)
    echo $((end - start))
  else
    LC_ALL=C psql -X -q -A -t -v ON_ERROR_STOP=1 -d "$1" -f "$2" >"$floors/replay.out" || return 1
    LC_ALL=C awk '/^Time: / { us += $2 * 1000 } END { printf "%d\n", us }' "$floors/replay.out"
  fi
}

fresh_target() { # a new, empty database for a floor that creates one
  if [ "$engine" = sqlite ]; then
    rm -f "$work/scratch/floor.db"
    echo "$work/scratch/floor.db"
  else
    pg_admin 'DROP DATABASE IF EXISTS zevra_floor' 'CREATE DATABASE zevra_floor'
    echo "$pg_url/zevra_floor"
  fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print 0 }'; }

timed() { # RUNS TARGET SCRIPT [CLEANUP]: the median replay in microseconds, or "failed"
  local runs=$1 target=$2 script=$3 cleanup=${4:-} i t target_now times=()
  for ((i = 0; i < runs; i++)); do
    if [ "$target" = fresh ]; then target_now=$(fresh_target); else target_now=$target; fi
    t=$(replay "$target_now" "$script" 2>>"$floors/floors.log") || { echo failed; return; }
    times+=("$t")
    if [ -n "$cleanup" ] && [ -s "$cleanup" ]; then
      replay "$target_now" "$cleanup" >/dev/null 2>>"$floors/floors.log" || { echo failed; return; }
    fi
  done
  printf '%s\n' "${times[@]}" | median
}

: >"$results/floors.tsv"
if [ -f "$floors/manifest.tsv" ]; then
  baseline=0
  if [ "$engine" = sqlite ]; then
    baseline=$(timed $((floor_runs_scale ? 15 : 1)) "$run" "$floors/setup.sql")
    [ "$baseline" = failed ] && baseline=0
  fi
  while IFS=$'\t' read -r name kind runs; do
    [ -n "$name" ] || continue
    ((floor_runs_scale)) || runs=1
    sql="$floors/$name.sql"
    replayed="$floors/$name.replay.sql"
    repeat=1
    # A short sqlite3 script with nothing to put back is repeated within one
    # replay, so that the client's start-up does not drown it; a client's own
    # command ("once": a whole copy of the database) is long enough as it is.
    # Only a script short in time as well: at 100,000 employees one replay of a
    # year's totals takes seconds, and fifty would take the better part of an hour.
    if [ "$engine" = sqlite ] && [ "$kind" = same ] && [ ! -s "$floors/$name.cleanup.sql" ] \
        && [ "$(stat -c %s "$sql")" -lt 100000 ]; then
      cat "$floors/setup.sql" "$sql" >"$replayed.once"
      once=$(timed 1 "$run" "$replayed.once")
      if [ "$once" != failed ] && ((once - baseline < short_above_us)); then
        repeat=$short_repeat
      fi
    fi
    # A script of very many statements (the report's query per employee, at
    # 100,000 employees) is sampled: its first statements whole, then one in
    # `step`; the sample's time past the head, times `step`, stands for the rest.
    # Every BEGIN and COMMIT stays, so that a run of several transactions replays.
    statements=$(grep -c ';$' "$sql" || true)
    step=1
    # Only reads are sampled: a script that builds a database needs every statement.
    if [ "$kind" = same ] && ((statements > sample_above)); then
      step=$(((statements + sample_keep - 1) / sample_keep))
      repeat=1
    fi
    # A run that makes its database records its own connection's set-up; the
    # bench database's (the change log's triggers) would name tables not there yet.
    make_replay() { # SCRIPT-FILTER: the replayed script, the recorded one through a filter
      [ "$kind" = fresh ] || cat "$floors/setup.sql"
      [ "$engine" = postgresql ] && echo '\timing on'
      for ((i = 0; i < repeat; i++)); do "$@" <"$sql"; done
    }
    floor_of() { # SCRIPT: the median replay of that script
      if [ "$kind" = fresh ]; then
        timed "$runs" fresh "$1"
      else
        # On PostgreSQL a replayed row gets another ctid than the recorded one, so
        # the recorded clean-up misses it; the run's database goes at the end.
        timed "$runs" "$run" "$1" "$floors/$name.cleanup.sql"
      fi
    }
    if ((step > 1)); then
      make_replay awk -v head="$sample_head" 'BEGIN { RS = ";\n"; ORS = ";\n" } NR <= head' >"$replayed.head"
      make_replay awk -v head="$sample_head" -v step="$step" \
        'BEGIN { RS = ";\n"; ORS = ";\n" } NR <= head || (NR - head) % step == 0 || /^(BEGIN|COMMIT|ROLLBACK)/' >"$replayed"
      th=$(floor_of "$replayed.head")
      ts=$(floor_of "$replayed")
      if [ "$th" = failed ] || [ "$ts" = failed ]; then
        t=failed
      else
        t=$((th + (ts > th ? ts - th : 0) * step))
      fi
      echo "  $name: $statements statements, sampled one in $step past the first $sample_head" >&2
    else
      make_replay cat >"$replayed"
      t=$(floor_of "$replayed")
    fi
    if [ "$t" = failed ]; then
      echo "  the floor of $name failed: see $floors/floors.log" >&2
      printf '%s\tfailed\n' "$name" >>"$results/floors.tsv"
      failed=1
      continue
    fi
    if [ "$kind" = fresh ]; then us=$((t / repeat)); else us=$(((t - baseline) / repeat)); fi
    ((us > 0)) || us=1
    printf '%s\t%d.%03d\n' "$name" $((us / 1000)) $((us % 1000)) >>"$results/floors.tsv"
  done <"$floors/manifest.tsv"
fi

ram=$(awk '/^MemTotal:/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo 2>/dev/null || echo "?")
cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || echo "?")
echo
echo "Zevra $(git -C "$root" describe --always --dirty 2>/dev/null || echo) on $engine, $employees employees, $absences absences;" \
  "$(nproc) CPUs ($cpu), $ram RAM; median of each operation's runs; floor: the same SQL through $client"
echo
strict=()
((smoke)) && strict=(--strict)
"$bench" --table "$results" --floor-client "$client" "${markdown[@]}" "${strict[@]}" "${sizes[@]}" || failed=1
if [ -z "$only" ]; then
  posts_beside_report || failed=1
fi
exit $failed
