#!/usr/bin/env bash
# Builds the plug-in and runs every test: the threading tests under ThreadSanitizer, the
# saved-state tests under AddressSanitizer, then the whole suite (unit and hosting tests, and the
# third-party validators and Ardour where ../shared/tools has them) with ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

bash scripts/setup.sh

# The hosting tests load real plug-in binaries; some of JUCE's plug-in code wants a display.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

# Opening two hundred whole editors against a busy audio thread takes many minutes under the
# sanitizer; the race it hunts is covered there by Editor.TheProcessorStopsWriting*, and the plain
# build below runs all two hundred.
echo "== ThreadSanitizer: threading tests"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLENTAMO_SANITIZE_THREAD=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target LentamoTests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    build-tsan/tests/LentamoTests --gtest_brief=1 \
    --gtest_filter='Stress*:ParameterModel*:*Dispatcher*:Editor.TheProcessorStopsWriting*:-Stress.ClosingTheEditor*'

echo "== AddressSanitizer: saved state, events and the editor's registries"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLENTAMO_SANITIZE_ADDRESS=ON >/dev/null
cmake --build build-asan -j "$jobs" --target LentamoTests
ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
    build-asan/tests/LentamoTests --gtest_filter='SavedState*:*Dispatcher*:BlockFrame*:Editor*:Drag*' --gtest_brief=1

echo "== Windows: Lentamo.dll cross-built with MinGW-w64, checked under Wine against the Linux build"
bash scripts/windows.sh

echo "== All tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
cd build
status=0
ctest --output-on-failure -j "$jobs" || status=$?
# The tests that need the tools beside the project (tests/hosts) say why they were skipped.
grep -h "^SKIPPED: " Testing/Temporary/LastTest.log || true
exit $status
