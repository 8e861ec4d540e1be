#!/usr/bin/env bash
# Saves a second against tarvane-cloud on loopback with wrk: 20 KB profiles over 1 000 accounts,
# 10 s at 8 and 64 connections, SQLite (on disk, synchronous=FULL) or PostgreSQL (fsync on).
# Usage: bench/cloud/run.sh SERVER-BINARY sqlite|postgres [SECONDS]
set -euo pipefail
server=$1 mode=$2 seconds=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
# The database on disk (not tmpfs), unless $TARVANE_BENCH_DIR names another place.
work=$(mktemp -d "${TARVANE_BENCH_DIR:-/var/tmp}/tarvane-bench-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${pgstop:-}" ] && eval "$pgstop" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

args=(--rate-address 0 --rate-account 0 ${TARVANE_BENCH_ARGS:-})
"$server" --help | grep -q rate-register && args+=(--rate-register 0)
if [ "$mode" = postgres ]; then
  bin=$(ls -d /usr/lib/postgresql/*/bin | tail -1)
  as=""
  if [ "$(id -u)" = 0 ]; then chown postgres "$work"; as="runuser -u postgres --"; fi
  $as "$bin/initdb" -D "$work/pg" -A trust -U postgres >/dev/null
  $as "$bin/pg_ctl" -D "$work/pg" -w -l "$work/pg.log" -o "-k $work -c listen_addresses= -p 5433" start >/dev/null
  pgstop="$as $bin/pg_ctl -D $work/pg -m fast -w stop"
  chmod 700 "$work"
  args+=(--postgres "host=$work port=5433 user=postgres dbname=postgres" --secret-file "$work/secret")
else
  args+=(--db "$work/cloud.db")
fi
"$server" "${args[@]}" --listen 127.0.0.1:0 >"$work/out" 2>"$work/err" &
pids+=($!)
for _ in $(seq 100); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/out")
python3 - "$port" "$work/tokens" <<'PY'
import http.client, json, sys
c = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]))
with open(sys.argv[2], "w") as out:
    for i in range(1000):
        c.request("POST", "/api/v1/register", json.dumps({"data": {}, "level": 1, "coins": 0}),
                  {"Content-Type": "application/json"})
        r = c.getresponse()
        body = r.read()
        if r.status != 200:
            sys.exit("register answered %d: %s" % (r.status, body))
        out.write(json.loads(body)["token"] + "\n")
        c.close()
PY
# CPU seconds (user + system) of each server thread so far, in the order they were started.
threads() {
  for t in $(ls /proc/"${pids[0]}"/task | sort -n); do
    awk -v t="$t" '{ printf "%s:%.2f ", t, ($14 + $15) / 100 }' /proc/"${pids[0]}"/task/"$t"/stat
  done
  echo
}
for conns in 8 64; do
  echo "== $mode, $conns connections, load: $(cut -d' ' -f1-3 /proc/loadavg)"
  TARVANE_BENCH_TOKENS=$work/tokens wrk -t4 -c$conns -d${seconds}s --latency -s "$here/save.lua" "http://127.0.0.1:$port" |
    grep -E "Requests/sec|^ +50%|^ +99%|Non-2xx|Socket errors|requests in"
  echo "server threads' CPU seconds: $(threads)"
done
