#!/usr/bin/env bash
# Feeds random and mutated saved states for SECONDS (default 60) under AddressSanitizer and
# UndefinedBehaviorSanitizer: a fifth of the time to the state record's parser, the rest through
# each format's door into the built VST3, VST 2.4, LV2 and CLAP binaries, with rounds of wild
# parameter values among the states. Usage: bash scripts/fuzz-state.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}

bash scripts/setup.sh --tests

# JUCE's plug-in hosting code wants a display.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

export ASAN_OPTIONS="detect_leaks=1 halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/leaks.supp print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLENTAMO_SANITIZE_ADDRESS=ON >/dev/null
cmake --build build-asan -j "$(nproc)" --target LentamoStateFuzz LentamoDoorFuzz
build-asan/tests/LentamoStateFuzz $((seconds / 5))
build-asan/tests/LentamoDoorFuzz $((seconds - seconds / 5)) 2>&1 | grep -v -E "^(Attempting to load|Creating|Initialising) VST"
