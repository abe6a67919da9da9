#!/usr/bin/env bash
# Builds every plug-in format and installs them where Linux hosts look for them:
# ~/.vst (VST 2.4), ~/.vst3 and ~/.lv2.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"

artefacts=build/Lentamo_artefacts/Release
mkdir -p "$HOME/.vst" "$HOME/.vst3" "$HOME/.lv2"

install -m 755 "$artefacts/VST/Lentamo.so" "$HOME/.vst/Lentamo.so"
rm -rf "$HOME/.vst3/Lentamo.vst3" "$HOME/.lv2/Lentamo.lv2"
cp -r "$artefacts/VST3/Lentamo.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Lentamo.lv2" "$HOME/.lv2/"

echo "Installed Lentamo:"
echo "  VST 2.4     $HOME/.vst/Lentamo.so"
echo "  VST3        $HOME/.vst3/Lentamo.vst3"
echo "  LV2         $HOME/.lv2/Lentamo.lv2"
echo "  Standalone  $root/$artefacts/Standalone/Lentamo"
