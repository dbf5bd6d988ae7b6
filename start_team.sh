#!/bin/sh
# Starts a whole team against a simulation server: the goalie first, then the
# ten field players, each as its own process.
#
#   ./start_team.sh [HOST [PORT [TEAM]]]
#
# HOST and PORT default to a server on this machine at port 6000. The agents
# run in the current directory: they read ./agent.conf and the formation files
# in ./data there (start the script from the repository root). HOST and PORT
# given here take precedence over the server and port lines of agent.conf;
# TEAM, when given, over its team_name line, so that two teams can be started
# from one tree. The server takes a team name of at most 15 letters, digits,
# '-' or '_'.
# The programs are taken from AGENT_BIN_DIR (default: build/ next to this
# script). The script waits until every agent has ended.

host=${1:-127.0.0.1}
port=${2:-6000}
team=${3:-}
bin_dir=${AGENT_BIN_DIR:-$(cd "$(dirname "$0")" && pwd)/build}

for program in goalie_agent field_agent; do
  if [ ! -x "$bin_dir/$program" ]; then
    echo "start_team.sh: $bin_dir/$program not found; build the programs first" >&2
    exit 1
  fi
done

# The settings of ./agent.conf with the server's address appended, in a file
# of their own; the last line keeps the agents from reading agent.conf again
# over the address.
conf=$(mktemp "${TMPDIR:-/tmp}/team-XXXXXX.conf") || exit 1
trap 'rm -f "$conf"' EXIT
{
  if [ -r agent.conf ]; then cat agent.conf; echo; fi
  echo "server $host"
  echo "port $port"
  if [ -n "$team" ]; then echo "team_name $team"; fi
  echo "vostrim_config_file"
} > "$conf"

"$bin_dir/goalie_agent" -file "$conf" &
pids=$!
# The goalie registers first and gets number 1.
sleep 1
for n in 2 3 4 5 6 7 8 9 10 11; do
  "$bin_dir/field_agent" -file "$conf" &
  pids="$pids $!"
  sleep 0.1
done

status=0
for pid in $pids; do
  wait "$pid" || status=1
done
exit $status
