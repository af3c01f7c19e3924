#!/usr/bin/env bash
# Builds Tallyrig and runs every test, from any folder: bash tools/test.sh
# TALLYRIG_JOBS limits parallel compile and test jobs (default: all cores).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
jobs=${TALLYRIG_JOBS:-$(nproc)}

bash tools/setup.sh

configure() {
    cmake --preset "$1" >/dev/null
}

# Configures, builds and tests one preset; prints ctest's summary, and the whole ctest
# output when something failed.
run_preset() {
    local preset=$1
    echo "== $preset: configure and build"
    configure "$preset"
    cmake --build --preset "$preset" --parallel "$jobs"
    echo "== $preset: ctest"
    local log="build/$preset/ctest.log"
    local status=0
    ctest --preset "$preset" --parallel "$jobs" >"$log" 2>&1 || status=$?
    if [[ $status -ne 0 ]]; then
        cat "$log"
    else
        sed -n '/tests passed/,$p' "$log"
    fi
    return "$status"
}

run_preset release

# Further stages go here, each failing the run on its own, for example:
#   run_preset debug        # AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz stage              # the fuzzers, for a fixed time each

echo "== all tests passed"
