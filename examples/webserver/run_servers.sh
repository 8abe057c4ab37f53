#!/bin/sh
# Starts COUNT processes of the example server, each bound to 127.0.0.1 on
# its own port (FIRST_PORT, FIRST_PORT + 1, ...), for a reverse proxy such as
# nginx.conf to balance. Stops them all on Ctrl+C or TERM.
#
# Usage: run_servers.sh COUNT FIRST_PORT [server options...]
# The interpreter is $VORN, or Vorn from the PATH.
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 COUNT FIRST_PORT [server options...]" >&2
    exit 2
fi
count=$1
first=$2
shift 2
vorn=${VORN:-Vorn}
folder=$(dirname "$0")

pids=""
trap 'kill $pids 2>/dev/null; exit 0' INT TERM
i=0
while [ "$i" -lt "$count" ]; do
    "$vorn" "$folder/server.vn" $((first + i)) --bind 127.0.0.1 "$@" &
    pids="$pids $!"
    i=$((i + 1))
done
wait
