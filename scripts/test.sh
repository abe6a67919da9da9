#!/usr/bin/env bash
# Checks that every tracked C++ source is formatted as .clang-format says (scripts/format.sh
# --check), then builds the plug-in and runs every test, one step at a time, each with its result
# and time:
#   1. the release build: the plug-ins, the render tool, the core's and the hosting tests and the
#      benchmarks,
#   2. the Windows VST 2.4, VST3 and CLAP plug-ins, cross-built and checked under Wine against the
#      Linux build, beside steps 4 and 5,
#   3. ctest on the release build: the core's and the hosting tests, and the third-party validators
#      and Ardour where ../shared/tools has them (labels core, hosting, validators, ardour), beside
#      steps 4 and 5 (the thread sanitizer's tests, too, run beside the address sanitizer's build),
#   4. under ThreadSanitizer: the core's tests and the plug-in's tests with more than one thread at
#      work (the processor, the editor and the CLAP layer with host, editor and audio threads),
#   5. under AddressSanitizer and UndefinedBehaviorSanitizer: the core's tests, all the plug-in's
#      tests, the hosting tests against the VST3, VST 2.4, LV2 and CLAP binaries built with them,
#      and a short run of the fuzzer that feeds saved states and wild parameter values through
#      each format's door (each sanitizer tree builds only what its tests need),
#   6. the release archives, made from those builds and checked (scripts/package.sh --check).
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

# Starts a step beside the ones that follow, in a process group of its own, with its output in
# its log; finish_background_step waits for it and prints its result and time. A failure anywhere
# stops the ones still running with the command.
declare -A background_pids background_logs
background_step()
{
    local title=$1 log=$2
    shift 2
    mkdir -p "$(dirname "$log")"
    printf '== %s: started beside the next steps\n' "$title"
    background_logs[$title]=$log
    rm -f "$log.seconds"
    # The step writes its own time, which the wait for it would lengthen.
    setsid bash -c 'start=$SECONDS; "$@"; status=$?; echo $((SECONDS - start)) > "$0.seconds"; exit $status' \
        "$log" "$@" > "$log" 2>&1 &
    background_pids[$title]=$!
}
stop_background_steps()
{
    local pid
    for pid in "${background_pids[@]}"; do
        kill -- -"$pid" 2> /dev/null || true
    done
}
trap stop_background_steps EXIT

finish_background_step()
{
    local title=$1 pid=${background_pids[$1]} log=${background_logs[$1]} status=0 seconds
    unset "background_pids[$title]"
    printf '== %s ... ' "$title"
    wait "$pid" || status=$?
    seconds=$(cat "$log.seconds" 2> /dev/null || echo "?")
    if [ "$status" -eq 0 ]; then
        printf 'ok (%s s, beside the steps above)\n' "$seconds"
    else
        printf 'FAILED (%s s)\n' "$seconds"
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

# A sanitizer tree with the named targets; it links the release tree's objects of JUCE's modules
# where it compiles them without the sanitizers.
sanitizer_build()
{
    local tree=$1 title=$2 option=$3
    shift 3
    step "$title: build" "$tree/build.log" build_tree "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-D$option=ON" \
        -DLENTAMO_JUCE_OBJECTS_FROM="$root/build" --target "$@"
}

step "Formatting: every tracked C++ source as .clang-format says" build/format.log bash scripts/format.sh --check

# The release tree comes first, for the sanitizer trees. The plug-in's own tests are built and run
# in the sanitizer trees, not here: the release tree builds what hosts load and what tests them.
step "Release: plug-ins, render tool, core and hosting tests, benchmarks" build/build.log build_tree build -DCMAKE_BUILD_TYPE=Release \
    --target Lentamo_All LentamoCoreTests LentamoHostingTests lentamo-wav-compare LentamoBenchmarks LentamoPluginBenchmarks

# The Windows step and ctest on the release build need only the release tree, and leave a core
# idle much of the time (Wine, Ardour, the validators, the tests' waits): they run beside the
# sanitizer steps, each on an X display of its own (ctest's numbered from 150 up, so that it never
# races the Windows step's for a number). The tests that need the tools beside the project
# (tests/hosts) say why they were skipped.
windows="Windows: VST 2.4, VST3 and CLAP cross-built with MinGW-w64, checked under Wine"
release_tests="ctest on the release build: core, hosting, validators, Ardour"
background_step "$windows" build-win/windows.log env -u DISPLAY LENTAMO_LINUX_BUILT=1 bash scripts/windows.sh
background_step "$release_tests" build/test.log env -u DISPLAY xvfb-run -n 150 -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build -L "^(core|hosting|validators|ardour)\$" -j "$jobs" --output-on-failure

# The thread sanitizer's tests, too, run beside the next step, on a display of their own (numbered
# from 200 up): their editors must not come up under the pointer of the address sanitizer's tests.
suppressions=$root/tests/sanitizers
sanitizer_build build-tsan ThreadSanitizer LENTAMO_SANITIZE_THREAD LentamoCoreTests LentamoThreadTests
# The engine's tests play audio on one thread with nothing beside it (the ring's memory is made
# ready when the processor is prepared): the thread sanitizer has nothing to see in them, and they
# are its slowest.
thread_tests="ThreadSanitizer: tests (core|threads, but the engine's one-thread tests)"
one_thread_engine_tests="^(RingHistory|RingMemory|SlowDown[A-Za-z]*|LiteralStage|Engine[A-Za-z]*|BarBeatPosition)\\."
background_step "$thread_tests" build-tsan/test.log env -u DISPLAY \
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$suppressions/thread.supp" \
    xvfb-run -n 200 -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build-tsan -L "^(core|threads)\$" -E "$one_thread_engine_tests" -j "$jobs" --output-on-failure

sanitizer_build build-asan "Address and UB sanitizers" LENTAMO_SANITIZE_ADDRESS \
    LentamoCoreTests LentamoTests LentamoHostingTests LentamoDoorFuzz
ASAN_OPTIONS="detect_leaks=1 halt_on_error=1" LSAN_OPTIONS="suppressions=$suppressions/leaks.supp print_suppressions=0" \
    UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
    step "Address and UB sanitizers: tests (core|plugin|threads|display|hosting|fuzz)" build-asan/test.log \
    ctest --test-dir build-asan -L "^(core|plugin|threads|display|hosting|fuzz)\$" -j "$jobs" --output-on-failure
summarise build-asan/test.log

finish_background_step "$thread_tests"
summarise build-tsan/test.log
finish_background_step "$release_tests"
summarise build/test.log
grep -h "^SKIPPED: " build/Testing/Temporary/LastTest.log | sed 's/^/   /' || true
finish_background_step "$windows"
grep -E "^windows:|libjpeg and libpng" build-win/windows.log | sed 's/^ */   /' || true

# The archives install the Debian package into the system's folders, where Ardour would find it:
# they come after every test that loads the plug-ins.
step "Release archives: Linux, Debian and Windows, made and checked" build/package.log bash scripts/package.sh --check
grep -E "^(dist/|package:|SKIPPED:)" build/package.log | sed 's/^/   /' || true
printf '== Done in %d min %d s\n' $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60))
