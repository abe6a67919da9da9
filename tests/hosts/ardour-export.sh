#!/usr/bin/env bash
# Ardour (headless, ../shared/tools/ardour) renders the plug-in in one format for each row of the
# table below (tempo, metre, where the export starts), with two parameters set just before a fast
# offline export with the engine's buffer at 1024 samples; lentamo-render renders Ardour's dry
# input with the same tempo, start and parameters, and the two must agree in every row. The rows
# marked 64 are exported a second time with the engine's buffer at 64 samples, as a song played
# live, and the two exports must be the same bit for bit.
#   ardour-export.sh TOOLS_DIR LV2|VST3|LXVST PLUGIN RENDER_TOOL WAV_COMPARE [LV2_URI]
set -euo pipefail
tools=$1 format=$2 plugin=$3 render_tool=$4 compare=$5 uri=${6:-}
skip() { echo "SKIPPED: $*"; exit 77; }

ardour_render="$tools/ardour/ardour-render"
[ -x "$ardour_render" ] || skip "the Ardour render script is not at $ardour_render (see ../shared/tools/README.md)"
command -v ardour7-lua >/dev/null || skip "Ardour is not installed (Debian package ardour; scripts/setup.sh installs it)"
command -v soxi >/dev/null || skip "SoX is not installed (Debian package sox; scripts/setup.sh installs it)"
command -v python3 >/dev/null || skip "Python 3 is not installed (Debian package python3), which the render script needs"

# BPM, metre, start in seconds. Ardour gives an LV2 plug-in the position as a bar and a beat in the
# bar, which it counts its own way where the metre's beat is not a quarter note (6/8, 7/8, 2/2; in
# 2/2 at 5.5 quarter notes it names the beat that starts at 6), and the tempo as a float, which
# leaves 93.7 BPM off by a few parts in 10^8. At 93.75 BPM and 4.16 s the start is beat 6.5
# exactly; at 93.7 BPM no start but 0 falls on one of Ardour's ticks. At 120 BPM from 0 a loop
# starts on a chunk's edge (sample 192000), where a count of the song position that drifts by a
# rounding per chunk would move it by a sample. Those two rows also play at 64 samples: an odd
# tempo from the middle of a bar, and loops that start exactly on samples.
rows=(
    "93.75 4/4 4.16 1024"
    "93.7 4/4 4.16 1024,64"
    "120 6/8 2.75 1024"
    "93.7 7/8 0 1024"
    "120 2/2 2.75 1024"
    "120 4/4 0 1024,64"
)
rate=48000 seconds=6 mix=0.5 mode=0

# The tempo and the start as Ardour plays them: it keeps a tempo as whole ticks of its
# 282,240,000 Hz clock per quarter note (93.7 BPM plays at 93.70000016986667), and a position as
# whole 1/1920 quarter notes, so a start between two of them begins on the nearer one.
ardour_timing() {
    python3 -c "
clock = 282240000 * 60
ticks = round (clock / $1)
sample = int ($rate * $2 + 0.5)
position = sample * 282240000 // $rate * 1920
print (repr (clock / ticks), repr ((2 * position + ticks) // (2 * ticks) / 1920))"
}

# Kept after the run (in the test's working folder) for a look at the renders and Ardour's logs.
work="$PWD/ardour-$format"
rm -rf "$work" && mkdir -p "$work"
export TMPDIR=$work   # Ardour's private home, session and scanner cache
export RATE=$rate EXPORT_SECONDS=$seconds GEN=PosNoise

if [ "$format" = LV2 ]; then
    mkdir "$work/lv2" && ln -s "$plugin" "$work/lv2/"
fi

run_ardour() { "$ardour_render" >/dev/null || { tail -n 20 "$OUT_DIR/$OUT_NAME.ardour.log"; exit 1; }; }

failed=0
for row in "${rows[@]}"; do
    read -r bpm meter start_seconds buffers <<<"$row"
    read -r tempo start_beats < <(ardour_timing "$bpm" "$start_seconds")
    out="$work/$bpm-${meter/\//_}-$start_seconds"
    mkdir -p "$out"
    export BPM=$bpm METER=$meter START_SECONDS=$start_seconds OUT_DIR=$out

    # The generator is keyed on the timeline's sample alone: rows that start together share their input.
    dry="$work/dry-$start_seconds.wav"
    [ -f "$dry" ] || OUT_DIR=$work PLUG_TYPE=none OUT_NAME=dry-$start_seconds run_ardour
    for buffer in ${buffers//,/ }; do
        name=host-$buffer
        case $format in
            LV2)
                # Ardour names an LV2 plug-in's parameters by property URI.
                PLUG_TYPE=LV2 PLUG_ID=$uri LV2_PATH="$work/lv2" BUFSIZE=$buffer \
                    AC_PARAMS="property-$uri:mix=$mix;property-$uri:mode=$mode" OUT_NAME=$name run_ardour ;;
            VST3|LXVST)
                PLUG_TYPE=$format PLUG_ID=Lentamo PLUG_PATH=$plugin BUFSIZE=$buffer AC_PARAMS="Mix=$mix;Mode=$mode" \
                    OUT_NAME=$name run_ardour ;;
        esac
        grep -q " <- " "$out/$name.ardour.log" || { echo "FAILED: Ardour set no parameter"; cat "$out/$name.ardour.log"; exit 1; }
    done

    "$render_tool" "$dry" "$out/tool.wav" --tempo "$tempo" --start "$start_beats" --block 1024 \
        --set Mix=$mix --set Mode=$mode --quiet
    echo "$bpm BPM, $meter, from ${start_seconds} s (beat $start_beats):"
    "$compare" "$out/host-1024.wav" "$out/tool.wav" --differs-from "$dry" || failed=1
    if [ -f "$out/host-64.wav" ]; then
        echo "  the export at buffers of 64 against the one at 1024:"
        "$compare" "$out/host-64.wav" "$out/host-1024.wav" --tolerance 0 || failed=1
    fi
done
exit $failed
