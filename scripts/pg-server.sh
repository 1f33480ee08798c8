# Sourced by test.sh and bench.sh: a throwaway PostgreSQL 15 server on loopback,
# in a temporary directory, stopped when the calling script exits.
# Sets ZEVRA_PG_PORT and ZEVRA_TEST_POSTGRES (a URL of its "postgres" database).

zevra_pg_start() {
  local bin=/usr/lib/postgresql/15/bin
  if [ ! -x "$bin/initdb" ]; then
    echo "PostgreSQL 15 is not installed (scripts/install-deps.sh installs it)" >&2
    return 1
  fi
  ZEVRA_PG_DIR=$(mktemp -d /tmp/zevra-pg.XXXXXX)
  local as=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$ZEVRA_PG_DIR"
    as=(runuser -u postgres --)
  fi
  ZEVRA_PG_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo 54329)
  "${as[@]}" "$bin/initdb" -D "$ZEVRA_PG_DIR/data" -A trust -U zevra -E UTF8 --locale=C.UTF-8 >"$ZEVRA_PG_DIR/initdb.log" 2>&1
  "${as[@]}" "$bin/pg_ctl" -D "$ZEVRA_PG_DIR/data" -l "$ZEVRA_PG_DIR/log" -w \
    -o "-k $ZEVRA_PG_DIR -p $ZEVRA_PG_PORT -c listen_addresses=127.0.0.1 ${ZEVRA_PG_EXTRA:--c fsync=off}" start >/dev/null
  ZEVRA_PG_AS=("${as[@]}")
  export ZEVRA_PG_PORT ZEVRA_PG_DIR
  export ZEVRA_TEST_POSTGRES="postgresql://zevra@127.0.0.1:$ZEVRA_PG_PORT/postgres"
  # Lets tests stop and start the server (the reconnect tests).
  export ZEVRA_PG_CTL="${as[*]} $bin/pg_ctl -D $ZEVRA_PG_DIR/data -l $ZEVRA_PG_DIR/log -w -o \"-k $ZEVRA_PG_DIR -p $ZEVRA_PG_PORT -c listen_addresses=127.0.0.1\""
  trap zevra_pg_stop EXIT
}

zevra_pg_stop() {
  if [ -n "${ZEVRA_PG_DIR:-}" ] && [ -d "$ZEVRA_PG_DIR/data" ]; then
    "${ZEVRA_PG_AS[@]}" /usr/lib/postgresql/15/bin/pg_ctl -D "$ZEVRA_PG_DIR/data" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$ZEVRA_PG_DIR"
  fi
}
