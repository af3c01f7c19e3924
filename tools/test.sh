#!/usr/bin/env bash
# Builds Tallyrig and runs every test, from any folder: bash tools/test.sh
# TALLYRIG_JOBS limits parallel compile and test jobs (default: all cores).
# FUZZ_SECONDS sets the time each fuzz target runs (default 60).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
jobs=${TALLYRIG_JOBS:-$(nproc)}

bash tools/setup.sh

# A warning fails the build here, as it does in CI.
configure() {
    cmake --preset "$1" -DTALLYRIG_WARNINGS_AS_ERRORS=ON >/dev/null
}

# Configures, builds and tests one preset; prints ctest's summary, and the whole ctest
# output when something failed.
run_preset() {
    local preset=$1
    echo "== $preset: configure and build"
    configure "$preset"
    cmake --build --preset "$preset" --parallel "$jobs"
    if [[ $preset == release ]]; then
        # A package the list lacks fails the run here, naming it, even on a machine that
        # happens to have it installed.
        echo "== package list covers the release build"
        bash tools/check_packages.sh build/release
    fi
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

# The whole suite again, window tests included, under AddressSanitizer and
# UndefinedBehaviorSanitizer. The address-space tests skip themselves there: the
# sanitizer's shadow memory leaves no room for a cap.
run_preset debug

# Each fuzz target for FUZZ_SECONDS (default 60) from its seed corpus; a crash fails the run.
echo "== fuzz: ${FUZZ_SECONDS:-60}s per target"
FUZZ_JOBS=$jobs bash tools/fuzz.sh

# The sanitizer and fuzz builds read more: the sanitizer run-time libraries, clang's own headers.
echo "== package list covers the debug and fuzz builds"
bash tools/check_packages.sh build/debug "${FUZZ_BUILD:-build/fuzz}"

echo "== all tests passed"
