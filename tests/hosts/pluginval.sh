#!/usr/bin/env bash
# pluginval at strictness 10 on a built plug-in: the whole suite three times in random order, or
# only "Plugin state restoration" on a fresh instance (in a full run its random values repeat those
# of the test before it, so it could pass without checking anything).
#   pluginval.sh TOOLS_DIR all|state-restoration VST3_BUNDLE
#   pluginval.sh TOOLS_DIR all|state-restoration LV2_BUNDLE LV2_URI
set -euo pipefail
tools=$1 mode=$2 bundle=$3 uri=${4:-}
skip() { echo "SKIPPED: $*"; exit 77; }

pluginval="$tools/pluginval"
[ -x "$pluginval" ] || skip "pluginval is not at $pluginval (see ../shared/tools/README.md)"
[ -n "${DISPLAY:-}" ] || command -v xvfb-run >/dev/null || skip "no display for pluginval's editor tests, and no xvfb-run"

# Kept after the run (in the test's working folder) with pluginval's log.
work="$PWD/pluginval-${uri:+LV2-}$(basename "$bundle")-$mode"
rm -rf "$work" && mkdir -p "$work"
target=$bundle
if [ -n "$uri" ]; then
    # JUCE's LV2 host finds a plug-in only by URI, in ~/.lv2 or the system folders.
    mkdir -p "$work/home/.lv2"
    ln -s "$bundle" "$work/home/.lv2/"
    export XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}" HOME="$work/home"
    target=$uri
fi

# Every test that this pluginval 1.0.3 runs at strictness 10 (the names it prints as it starts them).
all_tests="Plugin info
Plugin programs
Editor
Open editor whilst processing
Audio processing
Non-releasing audio processing
Plugin state
Plugin state restoration
Automation
Editor Automation
Automatable Parameters
Parameters
Background thread state
Parameter thread safety
auval
vst3 validator
Basic bus
Listing available buses
Enabling all buses
Disabling non-main busses
Restoring default layout
Fuzz parameters"

args=(--strictness-level 10 --timeout-ms 120000 --output-dir "$work")
if [ "$mode" = state-restoration ]; then
    grep -vx "Plugin state restoration" <<< "$all_tests" > "$work/disabled"
    args+=(--disabled-tests "$work/disabled")
else
    args+=(--randomise --repeat 3)
    # An LV2 host learns restored values from the plug-in's patch messages, which come with the
    # next processed block; JUCE 7.0.5's LV2 host reads them back right after the restore, before
    # any block, and so checks nothing the plug-in can answer. tests/hosting proves the restore
    # through the same host with a block processed in between.
    [ -z "$uri" ] || echo "Plugin state restoration" > "$work/disabled"
    [ -z "$uri" ] || args+=(--disabled-tests "$work/disabled")
fi

display=()
[ -n "${DISPLAY:-}" ] || display=(xvfb-run -a)
status=0
"${display[@]}" "$pluginval" "${args[@]}" --validate "$target" > "$work/log" 2>&1 || status=$?
cat "$work/log"

if [ "$mode" = state-restoration ]; then
    # Nothing else may run on the instance first.
    ran=$(grep "^Starting tests in: pluginval / " "$work/log" | grep -v " / Scan for plugins\| / Open plugin" || true)
    if [ "$ran" != "Starting tests in: pluginval / Plugin state restoration..." ]; then
        echo "FAILED: expected \"Plugin state restoration\" alone; pluginval ran:"$'\n'"$ran"
        exit 1
    fi
fi
exit $status
