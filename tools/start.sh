#!/usr/bin/env bash
# Builds Tallyrig and starts the app on the bundled sample log, from any folder:
#   bash tools/start.sh
# TALLYRIG_JOBS limits parallel compile jobs (default: all cores).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
jobs=${TALLYRIG_JOBS:-$(nproc)}

bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$jobs"

app=build/release/app/tallyrig
report=build/release/report/tallyrig-report
sample=$repo/examples/sample.adi

show_report() {
    if [[ -x $report ]]; then
        echo "== tallyrig-report examples/sample.adi"
        "$report" "$sample"
    else
        echo "tallyrig-report is not built yet either: nothing to show."
    fi
}

if [[ ! -x $app ]]; then
    echo "The desktop app is not built yet; tallyrig-report shows the sample log instead."
    show_report
    exit 0
fi

# The app opens the log its settings file names; on a first start that is the sample.
ini=$(dirname "$app")/Tallyrig.ini
if [[ ! -f $ini ]]; then
    printf '[User]\nFileName=%s\nFileTitle=%s\n' "$sample" "$(basename "$sample")" >"$ini"
    echo "The app opens examples/sample.adi (File > Open Logbook ADIF picks another log)."
elif ! grep -qxF "FileName=$sample" "$ini"; then
    echo "The app opens the log named in $ini, not the sample; delete that file to start"
    echo "on the sample again."
fi

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    cat <<MSG
There is no display here (DISPLAY and WAYLAND_DISPLAY are empty), so the app cannot
show its windows. To run it on a virtual screen, for example to take screenshots:

    xvfb-run -a -s "-screen 0 1280x1024x24" $app

Without a display, tallyrig-report prints every summary the app shows (band/mode,
awards, continents, QSL, unique callsigns, and with --year the year summary):

    $report [--operator NAME] [--year YYYY] [--json] LOGFILE

MSG
    show_report
    exit 0
fi

exec "$app"
