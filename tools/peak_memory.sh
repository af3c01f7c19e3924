#!/usr/bin/env bash
# Peak resident memory of a command run on a log, against the log's size.
#
#   tools/peak_memory.sh LOG COMMAND [ARGS...]
#
# LOG is appended to the command, or put where an argument reads {}:
#   tools/peak_memory.sh big.adi build/release/report/tallyrig-report --json
#   tools/peak_memory.sh big.adi build/release/report/tallyrig-report --year 2020 {}
# The command's output is discarded; its exit status is reported and returned.
set -euo pipefail

usage() {
    echo "usage: $0 LOG COMMAND [ARGS...]   (LOG replaces {} or is appended)" >&2
    exit 2
}

[[ $# -ge 2 ]] || usage
log=$1
shift
[[ -f $log && -r $log ]] || { echo "$0: cannot read the log $log" >&2; exit 2; }

time_bin=/usr/bin/time
if [[ ! -x $time_bin ]]; then
    # GNU time, not the shell keyword: only it reports the peak resident size.
    echo "$0: installing GNU time" >&2
    if [[ $(id -u) -eq 0 ]]; then
        apt-get install -y time >&2
    elif command -v sudo >/dev/null; then
        sudo apt-get install -y time >&2
    fi
    [[ -x $time_bin ]] || { echo "$0: needs GNU time at $time_bin (apt-get install time)" >&2; exit 2; }
fi

cmd=()
placed=0
for arg in "$@"; do
    if [[ $arg == "{}" ]]; then
        cmd+=("$log")
        placed=1
    else
        cmd+=("$arg")
    fi
done
[[ $placed -eq 1 ]] || cmd+=("$log")

report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
"$time_bin" -f %M -o "$report" "${cmd[@]}" >/dev/null 2>&1 || status=$?

peak_kib=$(tail -n 1 "$report")
[[ $peak_kib =~ ^[0-9]+$ ]] || { echo "$0: no measurement: $(cat "$report")" >&2; exit 2; }
log_bytes=$(stat -c %s "$log")
awk -v kib="$peak_kib" -v bytes="$log_bytes" -v status="$status" -v cmd="${cmd[*]}" 'BEGIN {
    peak = kib * 1024
    printf "command:   %s\n", cmd
    printf "exit:      %d\n", status
    printf "log size:  %.1f MiB (%d bytes)\n", bytes / 1048576, bytes
    printf "peak RSS:  %.1f MiB (%d KiB)\n", peak / 1048576, kib
    if (bytes > 0) printf "ratio:     %.2f x the log size\n", peak / bytes
}'
exit "$status"
