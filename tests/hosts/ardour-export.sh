#!/usr/bin/env bash
# Ardour (headless, ../shared/tools/ardour) renders the plug-in in one format at a tempo that is not
# a whole number, from the middle of a bar, with two parameters set just before a fast offline
# export; lentamo-render renders Ardour's dry input with the same tempo, start and parameters, and
# the two must agree.
#   ardour-export.sh TOOLS_DIR LV2|VST3|LXVST PLUGIN RENDER_TOOL WAV_COMPARE [LV2_URI]
set -euo pipefail
tools=$1 format=$2 plugin=$3 render_tool=$4 compare=$5 uri=${6:-}
skip() { echo "SKIPPED: $*"; exit 77; }

ardour_render="$tools/ardour/ardour-render"
[ -x "$ardour_render" ] || skip "the Ardour render script is not at $ardour_render (see ../shared/tools/README.md)"
command -v ardour7-lua >/dev/null || skip "Ardour is not installed (Debian package ardour; scripts/setup.sh installs it)"
command -v soxi >/dev/null || skip "SoX is not installed (Debian package sox; scripts/setup.sh installs it)"

# Ardour keeps a tempo as whole ticks of a 282,240,000 Hz clock per beat and a position as whole
# 1/1920 beats. At 93.75 BPM both are exact, and at 48 kHz a beat is 30,720 samples: beat 6.5 is
# 4.16 s, and every 1024-sample cycle starts on a whole tick.
bpm=93.75 start_beats=6.5 start_seconds=4.16 seconds=6
mix=0.5 mode=0

# Kept after the run (in the test's working folder) for a look at the renders and Ardour's log.
work="$PWD/ardour-$format"
rm -rf "$work" && mkdir -p "$work"
export TMPDIR=$work   # Ardour's private home, session and scanner cache
export BPM=$bpm METER=4/4 START_SECONDS=$start_seconds EXPORT_SECONDS=$seconds RATE=48000 BUFSIZE=1024
export GEN=PosNoise OUT_DIR=$work

run_ardour() { "$ardour_render" >/dev/null || { tail -n 20 "$work/$OUT_NAME.ardour.log"; exit 1; }; }
PLUG_TYPE=none OUT_NAME=dry run_ardour

case $format in
    LV2)
        mkdir "$work/lv2" && ln -s "$plugin" "$work/lv2/"
        # Ardour names an LV2 plug-in's parameters by property URI.
        PLUG_TYPE=LV2 PLUG_ID=$uri LV2_PATH="$work/lv2" AC_PARAMS="property-$uri:mix=$mix;property-$uri:mode=$mode" \
            OUT_NAME=host run_ardour ;;
    VST3|LXVST)
        PLUG_TYPE=$format PLUG_ID=Lentamo PLUG_PATH=$plugin AC_PARAMS="Mix=$mix;Mode=$mode" \
            OUT_NAME=host run_ardour ;;
esac
grep -q " <- " "$work/host.ardour.log" || { echo "FAILED: Ardour set no parameter"; cat "$work/host.ardour.log"; exit 1; }

"$render_tool" "$work/dry.wav" "$work/tool.wav" --tempo $bpm --start $start_beats --block 1024 \
    --set Mix=$mix --set Mode=$mode --quiet
"$compare" "$work/host.wav" "$work/tool.wav" --differs-from "$work/dry.wav"
