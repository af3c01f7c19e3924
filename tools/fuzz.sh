#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer, runs each for FUZZ_SECONDS (default 60)
# from its seed corpus in fuzz/corpus/<target>/, and fails when any of them finds a crash,
# a sanitizer report, a broken check or a hang.
#
#   FUZZ_SECONDS  time per target (default 60)
#   FUZZ_TARGETS  the targets to run (default: all)
#   FUZZ_BUILD    build folder (default build/fuzz)
#   FUZZ_JOBS     compile jobs (default: the number of processors)
#
# New inputs found on the way go to $FUZZ_BUILD/corpus/<target>, never into the source tree;
# a crashing input is written to $FUZZ_BUILD/crashes/<target>/. To keep it as a regression
# test, copy it into fuzz/corpus/<target>/: the replay tests of ctest then run it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build/fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
targets=${FUZZ_TARGETS:-"scan_walks scan_pieces record_line qso_fields settings report_json adi_convert adi_lengths"}

if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is needed to build the fuzz targets" >&2
    exit 2
fi

# Optimised, with debug information and with the asserts left in (no NDEBUG).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DCMAKE_CXX_COMPILER=clang++ -DTALLYRIG_FUZZ=ON -DTALLYRIG_BUILD_GUI=OFF \
    -DTALLYRIG_BUILD_TESTS=OFF -DTALLYRIG_BUILD_BENCH=OFF >/dev/null
targetNames=()
for t in $targets; do targetNames+=("fuzz_$t"); done
ninja -C "$build" -j"$jobs" "${targetNames[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
summary=()
for t in $targets; do
    work="$build/corpus/$t"
    crashes="$build/crashes/$t"
    log="$build/fuzz-$t.log"
    mkdir -p "$work" "$crashes"
    echo "== $t: ${seconds}s"
    status=0
    # The first folder takes the new inputs; the seed folder is only read.
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=8192 -print_final_stats=1 -artifact_prefix="$crashes/" \
        "$work" "$root/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if [ "$status" -ne 0 ]; then
        failed+=("$t")
        summary+=("$t: FAILED after ${runs:-?} runs (status $status), see $log and $crashes/")
        grep -m 20 -E 'ERROR|check failed|SUMMARY|Test unit written' "$log" >&2 || tail -20 "$log" >&2
    else
        summary+=("$t: ${runs:-?} runs, no crash")
    fi
done

echo "== fuzzing summary"
printf '  %s\n' "${summary[@]}"
if [ "${#failed[@]}" -ne 0 ]; then
    echo "fuzz.sh: crashes in: ${failed[*]}" >&2
    exit 1
fi
