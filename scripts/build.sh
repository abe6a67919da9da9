#!/usr/bin/env bash
# Builds every plug-in format, installs them where Linux hosts look for them (~/.vst for
# VST 2.4, ~/.vst3, ~/.lv2 and ~/.clap), and renders the demo loop through the built plug-in in
# each mode at a few loop lengths into out/ (WAV files and their pictures).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

# Only what this job installs and runs; the compiler's whole account goes to a log, and a failure
# shows its end.
mkdir -p build
log=build/build.log
echo "Building the plug-ins and the render tool (compiler output in $log)..."
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build -j "$(nproc)" --target Lentamo_VST Lentamo_VST3 Lentamo_LV2 Lentamo_CLAP lentamo-render lentamo-demo-loop; } > "$log" 2>&1
then
    tail -n 40 "$log"
    echo "The build failed; the whole log is $log." >&2
    exit 1
fi

artefacts=build/Lentamo_artefacts/Release
mkdir -p "$HOME/.vst" "$HOME/.vst3" "$HOME/.lv2" "$HOME/.clap"

install -m 755 "$artefacts/VST/Lentamo.so" "$HOME/.vst/Lentamo.so"
install -m 755 "$artefacts/CLAP/Lentamo.clap" "$HOME/.clap/Lentamo.clap"
rm -rf "$HOME/.vst3/Lentamo.vst3" "$HOME/.lv2/Lentamo.lv2"
cp -r "$artefacts/VST3/Lentamo.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Lentamo.lv2" "$HOME/.lv2/"

echo "Installed Lentamo:"
echo "  VST 2.4     $HOME/.vst/Lentamo.so"
echo "  VST3        $HOME/.vst3/Lentamo.vst3"
echo "  LV2         $HOME/.lv2/Lentamo.lv2"
echo "  CLAP        $HOME/.clap/Lentamo.clap"

# The demo: a synthesised drum-and-bass loop at 120 BPM, slowed in every mode.
render=build/tools/lentamo-render
mkdir -p out
build/tools/lentamo-demo-loop out/demo-loop.wav
echo "Rendered through the VST3 plug-in:"
echo "  out/demo-loop.wav (the input)"

for mode in 1.5x 2x 4x; do
    for loop in "1/4" "1/2" "1 Bar"; do
        name="demo-${mode}-$(echo "$loop" | tr -d ' ' | tr '/' '-' | tr '[:upper:]' '[:lower:]')"
        "$render" out/demo-loop.wav "out/$name.wav" --tempo 120 --quiet \
            --set "Mode=$mode" --set "Loop Length=$loop" --plot "out/$name.png"
        echo "  out/$name.wav and out/$name.png (Mode $mode, Loop Length $loop)"
    done
done
