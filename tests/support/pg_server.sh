#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: `pg_server.sh start DIR` makes
# a new cluster in DIR (removing whatever was there), listening only on a
# Unix socket in DIR (no TCP port), and waits until it takes connections;
# `pg_server.sh stop DIR` stops it and removes DIR. The server refuses to run
# as root, so as root it runs as the unprivileged user `postgres` that
# Debian's postgresql package creates (tools/setup.sh installs it); anyone
# else runs it as themselves. Connect with "host=DIR user=tras dbname=postgres".
# It is for tests only: trust authentication (DIR is reachable by its owner
# alone), except for the role tras_password, which must give its password
# (for tests of a missing or refused password; a test makes the role), and
# no fsync.
set -euo pipefail
action=${1:?usage: pg_server.sh start|stop DIR}
dir=${2:?usage: pg_server.sh start|stop DIR}

bin=""
for candidate in /usr/lib/postgresql/*/bin; do
  [ -x "$candidate/initdb" ] && bin=$candidate
done
if [ -z "$bin" ]; then
  echo "pg_server: no PostgreSQL server found under /usr/lib/postgresql: run tools/setup.sh" >&2
  exit 1
fi

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$action" in
  start)
    stop
    mkdir -p "$dir"
    chmod 700 "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
    as_server "$bin/initdb" -D "$dir/data" -U tras -A trust -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    hba="$dir/data/pg_hba.conf"
    as_server sh -c "{ echo 'local all tras_password scram-sha-256'; cat '$hba'; } > '$hba.new' && mv '$hba.new' '$hba'"
    as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    ;;
  stop)
    stop
    ;;
  *)
    echo "usage: pg_server.sh start|stop DIR" >&2
    exit 2
    ;;
esac
