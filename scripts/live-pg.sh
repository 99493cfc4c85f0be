#!/usr/bin/env bash
# A private PostgreSQL cluster for the live database tests and benchmarks:
# made in a new folder of the system's temporary folder, listening on a free
# loopback port with its socket in that folder, with one login role (its
# generated password in a 0600 file) and the database "zavek" in windows-1251
# with the C collation, as an inspection's database is.
#
#   scripts/live-pg.sh start FACTS INITDB PG_CTL
#   scripts/live-pg.sh stop FACTS
#
# start writes FACTS, key=value lines that the tests read (Status=ready,
# Host, Port, SocketDir, Role, PasswordFile, Database; ClusterDir and PgCtl
# for stop). Where the cluster cannot be made (no PostgreSQL installed), it
# writes Status=unavailable with the Reason and succeeds, so that the tests
# skip with that reason, unless ZAVEK_REQUIRE_LIVE_DB=1 asks for a live
# database: then it fails. stop stops the cluster FACTS names and removes its
# folder and FACTS.
#
# PostgreSQL refuses to run as root: run as root, the cluster belongs to the
# "postgres" user, whose folder it is (so no parent folder may be private to
# root: the system's temporary folder is used, not $HOME).
set -euo pipefail

usage() {
  echo "usage: $0 start FACTS INITDB PG_CTL | stop FACTS" >&2
  exit 2
}

# Runs a PostgreSQL program as the cluster's owner.
as_owner() {
  if ((EUID == 0)); then
    (cd "$cluster" && runuser -u postgres -- "$@")
  else
    (cd "$cluster" && "$@")
  fi
}

fact() { sed -n "s/^$1=//p" "$facts" | head -n 1; }

stop_cluster() {
  [[ -f $facts ]] || return 0
  cluster=$(fact ClusterDir)
  local pg_ctl
  pg_ctl=$(fact PgCtl)
  if [[ -n $cluster && -d $cluster ]]; then
    if [[ -n $pg_ctl && -f $cluster/data/postmaster.pid ]]; then
      as_owner "$pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    # Only a folder this script made: its name and its marker say so.
    if [[ $(basename "$cluster") == zavek-pg.* && -f $cluster/zavek-live-pg ]]; then
      rm -rf -- "$cluster"
    fi
  fi
  rm -f -- "$facts"
}

unavailable() {
  echo "live PostgreSQL: $1" >&2
  printf 'Status=unavailable\nReason=%s\n' "$1" >"$facts"
  if [[ ${ZAVEK_REQUIRE_LIVE_DB:-} == 1 ]]; then
    echo "ZAVEK_REQUIRE_LIVE_DB=1: the live database tests need PostgreSQL (scripts/install-deps.sh)" >&2
    exit 1
  fi
  exit 0
}

# The system's temporary folder that the cluster's owner can reach.
temp_root() {
  local t
  for t in "${TMPDIR:-}" /tmp; do
    [[ -n $t && -d $t ]] || continue
    if ((EUID != 0)) || runuser -u postgres -- test -x "$t"; then
      echo "$t"
      return
    fi
  done
  return 1
}

start_cluster() {
  local initdb=$1 pg_ctl=$2
  mkdir -p -- "$(dirname "$facts")"
  stop_cluster
  [[ -x $initdb && -x $pg_ctl ]] || unavailable "initdb and pg_ctl were not found when the build was configured"
  local psql
  psql="$(dirname "$pg_ctl")/psql"
  [[ -x $psql ]] || psql=$(command -v psql || true)
  [[ -n $psql ]] || unavailable "psql is not installed (postgresql-client)"
  if ((EUID == 0)) && ! id postgres >/dev/null 2>&1; then
    unavailable "run as root, but there is no postgres user to own the cluster"
  fi

  local root
  root=$(temp_root) || unavailable "no temporary folder the postgres user can write in"
  cluster=$(mktemp -d "$root/zavek-pg.XXXXXX")
  : >"$cluster/zavek-live-pg"
  # The password of the role, never on a command line.
  local password_file=$cluster/password
  (
    umask 077
    # Letters and digits, then the characters that a connection string
    # must brace, so that every connection shows the bracing works.
    printf '%s;{=}x' "$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')" >"$password_file"
  )
  ((EUID == 0)) && chown postgres "$cluster"
  chmod 0700 "$cluster"
  # The facts before anything can fail, so that stop finds the folder.
  printf 'Status=starting\nClusterDir=%s\nPgCtl=%s\n' "$cluster" "$pg_ctl" >"$facts"

  as_owner "$initdb" -D "$cluster/data" --no-sync --no-instructions -E UTF8 --locale=C \
    --auth-local=peer --auth-host=scram-sha-256 -U postgres >"$cluster/initdb.log" 2>&1 ||
    {
      cat "$cluster/initdb.log" >&2
      echo "initdb failed" >&2
      exit 1
    }

  # A free loopback port: one nobody answers on, taken by the server at once;
  # another process may win the race, so a refused start tries the next.
  local port="" try
  for try in $(seq 1 20); do
    local p=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    if (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then continue; fi
    if as_owner "$pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 -s \
      -o "-c listen_addresses=127.0.0.1 -c port=$p -c unix_socket_directories='$cluster' -c fsync=off \
          -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" start >/dev/null 2>&1; then
      port=$p
      break
    fi
  done
  if [[ -z $port ]]; then
    cat "$cluster/server.log" >&2 || true
    echo "the server did not start on any of the ports tried" >&2
    exit 1
  fi
  printf 'Status=starting\nClusterDir=%s\nPgCtl=%s\nPort=%s\n' "$cluster" "$pg_ctl" "$port" >"$facts"

  local role=zavek_live
  # The statements go through standard input, the password with them.
  {
    printf "create role %s login password '%s';\n" "$role" "$(cat "$password_file")"
    printf 'grant pg_read_server_files to %s;\n' "$role"
    printf "create database zavek owner %s encoding 'WIN1251' lc_collate 'C' lc_ctype 'C' template template0;\n" "$role"
  } | as_owner "$psql" -X -q -v ON_ERROR_STOP=1 -h "$cluster" -p "$port" -U postgres -d postgres >/dev/null

  chmod 0600 "$password_file"
  local tmp=$facts.tmp
  {
    echo "Status=ready"
    echo "Host=127.0.0.1"
    echo "Port=$port"
    echo "SocketDir=$cluster"
    echo "Role=$role"
    echo "PasswordFile=$password_file"
    echo "Database=zavek"
    echo "ClusterDir=$cluster"
    echo "PgCtl=$pg_ctl"
  } >"$tmp"
  mv -f -- "$tmp" "$facts"
}

(($# >= 2)) || usage
command=$1
facts=$2
cluster=""
case $command in
  start)
    (($# == 4)) || usage
    start_cluster "$3" "$4"
    ;;
  stop) stop_cluster ;;
  *) usage ;;
esac
