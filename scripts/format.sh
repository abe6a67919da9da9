#!/usr/bin/env bash
# Formats every tracked C++ source in place with clang-format and the repository's .clang-format
# (JUCE's style). With --check it changes nothing, and fails listing the files that the formatter
# would change; the test command runs it so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format is missing: bash scripts/setup.sh --tests installs it" >&2; exit 1; }

mapfile -t sources < <(git ls-files -- '*.h' '*.hpp' '*.c' '*.cpp' '*.mm')

if [ "${1:-}" = "--check" ]; then
    # One run over all of them; each place to change is reported as "file:line:col: error: ...".
    mapfile -t unformatted < <(clang-format --style=file --dry-run --Werror "${sources[@]}" 2>&1 \
                               | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
    if [ ${#unformatted[@]} -gt 0 ]; then
        echo "Not formatted as .clang-format says (bash scripts/format.sh formats them):" >&2
        printf '  %s\n' "${unformatted[@]}" >&2
        exit 1
    fi
    echo "${#sources[@]} sources formatted as .clang-format says"
else
    clang-format --style=file -i "${sources[@]}"
fi
