#!/usr/bin/env bash
# Feeds random and mutated saved states to the processor for SECONDS (default 60) under
# AddressSanitizer. Usage: bash scripts/fuzz-state.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLENTAMO_SANITIZE_ADDRESS=ON >/dev/null
cmake --build build-asan -j "$(nproc)" --target LentamoStateFuzz
ASAN_OPTIONS="detect_leaks=0" build-asan/tests/LentamoStateFuzz "${1:-60}"
