#!/usr/bin/env bash
# Checks that every tracked C++ source is formatted as .clang-format says (scripts/format.sh
# --check), then builds the plug-in and runs every test, one step at a time, each with its result
# and time:
#   1. under ThreadSanitizer: the core's tests and the plug-in's tests with more than one thread at
#      work (the processor, the editor and the CLAP layer with host, editor and audio threads),
#   2. under AddressSanitizer and UndefinedBehaviorSanitizer: the same, the hosting tests against
#      the VST3, VST 2.4, LV2 and CLAP binaries built with them, and a short run of the fuzzer that
#      feeds saved states and wild parameter values through each format's door (each sanitizer
#      tree builds only what its tests need),
#   3. the plug-ins, the render tool, every test executable and the benchmarks (release build),
#   4. the Windows VST 2.4, VST3 and CLAP plug-ins, cross-built and checked under Wine against the
#      Linux build,
#   5. the release archives, made from those builds and checked (scripts/package.sh --check),
#   6. the whole suite with ctest: core, plug-in and hosting tests, and the third-party validators
#      and Ardour where ../shared/tools has them (labels core, plugin, hosting, display,
#      validators, ardour).
# Compiler and test output go to logs in the build trees; a failure prints the end of its log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

bash scripts/setup.sh --tests

# The hosting tests load real plug-in binaries; some of JUCE's plug-in code wants a display.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

started=$SECONDS

# Runs one step with its output in a log; prints the step's result and time, or the log's end.
step()
{
    local title=$1 log=$2
    shift 2
    local start=$SECONDS
    mkdir -p "$(dirname "$log")"
    printf '== %s ... ' "$title"
    if "$@" > "$log" 2>&1; then
        printf 'ok (%d s)\n' $((SECONDS - start))
    else
        printf 'FAILED (%d s)\n' $((SECONDS - start))
        tail -n 60 "$log"
        echo "The whole log is $log." >&2
        exit 1
    fi
}

# Configures a tree and builds the given targets.
build_tree()
{
    local tree=$1
    shift
    local options=()
    while [ $# -gt 0 ] && [ "$1" != "--target" ]; do options+=("$1"); shift; done
    cmake -S . -B "$tree" "${options[@]}" && cmake --build "$tree" -j "$jobs" "$@"
}

# A test step's summary: ctest's count of passed tests and its time per label.
summarise()
{
    grep -E "tests passed|^ *(core|plugin|threads|hosting|display|fuzz|validators|ardour) +=" "$1" | sed 's/^/   /' || true
}

# The sanitizer trees: each builds the named targets and runs the tests of the given labels.
sanitized()
{
    local tree=$1 title=$2 option=$3 labels=$4
    shift 4
    step "$title: build" "$tree/build.log" build_tree "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-D$option=ON" --target "$@"
    step "$title: tests ($labels)" "$tree/test.log" ctest --test-dir "$tree" -L "^($labels)\$" -j "$jobs" --output-on-failure
    summarise "$tree/test.log"
}

step "Formatting: every tracked C++ source as .clang-format says" build/format.log bash scripts/format.sh --check

suppressions=$root/tests/sanitizers
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$suppressions/thread.supp" \
    sanitized build-tsan ThreadSanitizer LENTAMO_SANITIZE_THREAD "core|threads" \
    LentamoCoreTests LentamoThreadTests
ASAN_OPTIONS="detect_leaks=1 halt_on_error=1" LSAN_OPTIONS="suppressions=$suppressions/leaks.supp print_suppressions=0" \
    UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
    sanitized build-asan "Address and UB sanitizers" LENTAMO_SANITIZE_ADDRESS "core|plugin|threads|display|hosting|fuzz" \
    LentamoCoreTests LentamoTests LentamoHostingTests LentamoDoorFuzz

# The benchmarks are not run here, but built, so that a change that breaks them shows at once.
step "Release: plug-ins, render tool, tests and benchmarks" build/build.log build_tree build -DCMAKE_BUILD_TYPE=Release \
    --target all LentamoBenchmarks LentamoPluginBenchmarks
step "Windows: VST 2.4, VST3 and CLAP cross-built with MinGW-w64, checked under Wine" build-win/windows.log bash scripts/windows.sh
step "Release archives: Linux, Debian and Windows, made and checked" build/package.log bash scripts/package.sh --check
grep -E "^(dist/|package:|SKIPPED:)" build/package.log | sed 's/^/   /' || true

# The tests that need the tools beside the project (tests/hosts) say why they were skipped.
status=0
step "All tests (ctest)" build/test.log ctest --test-dir build -j "$jobs" --output-on-failure || status=$?
summarise build/test.log
grep -h "^SKIPPED: " build/Testing/Temporary/LastTest.log | sed 's/^/   /' || true
printf '== Done in %d min %d s\n' $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60))
exit $status
