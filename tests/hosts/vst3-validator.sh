#!/usr/bin/env bash
# Steinberg's VST3 validator, extended tests (-e), on the built VST3 bundle.
#   vst3-validator.sh TOOLS_DIR VST3_BUNDLE
set -euo pipefail
tools=$1 bundle=$2
skip() { echo "SKIPPED: $*"; exit 77; }

validator="$tools/vst3-validator"
[ -x "$validator" ] || skip "vst3-validator is not at $validator (see ../shared/tools/README.md)"
"$validator" -e "$bundle"
