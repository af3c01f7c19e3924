#!/bin/sh
# Screenshots of the desktop app's windows on a log, to look at them.
#   tools/screenshots.sh [LOG.adi] [OUT_DIR]
# Without a log, one of a few hundred records is made up in a temporary folder.
# Needs the release build (cmake --preset release && cmake --build --preset release).
set -eu
cd "$(dirname "$0")/.."
out=${2:-build/screenshots}
log=${1:-}
if [ -z "$log" ]; then
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    log=$tmp/sample.adi
    {
        echo "Made up for screenshots <ADIF_VER:5>3.1.0 <EOH>"
        i=0
        for band in 20m 40m 15m 10m 80m 17m 6m; do
            for mode in "<MODE:2>CW" "<MODE:3>SSB" "<MODE:3>FT8" "<MODE:4>RTTY" "<MODE:2>AM"; do
                for op in QA1ABC QA2XYZ; do
                    n=0
                    while [ $n -lt 4 ]; do
                        i=$((i + 1)); n=$((n + 1))
                        b=$(printf %s "$band" | wc -c | tr -d ' ')
                        echo "<CALL:5>QB$((i % 90 + 10))X<QSO_DATE:8:D>202$((i % 4))0101<BAND:$b>$band$mode<DXCC:3>291<OPERATOR:6>$op<EOR>"
                    done
                done
            done
        done
        echo "<CALL:5>QC9ZZ<QSO_DATE:8:D>20230505<BAND:3>70cm<PROP_MODE:3>SAT<MODE:2>FM<DXCC:3>291<EOR>"
        echo "<CALL:5>QD1AA<QSO_DATE:8:D>20230505<BAND:3>20m<MODE:2>CW<EOR>"
    } > "$log"
fi
xvfb-run -a -s "-screen 0 1280x1024x24" build/release/tools/window_shots "$log" "$out"
