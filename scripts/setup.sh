#!/usr/bin/env bash
# Installs the Debian packages that the build needs; with --package also those that make and check
# the release archives (scripts/package.sh), and with --tests those and the ones that only the tests
# use (a display, real pointer input, Ardour). Safe to run again: when everything is already there
# it prints nothing and changes nothing.
set -euo pipefail

packages=(
    cmake g++ pkg-config
    juce-modules-source          # JUCE 7 modules, juceaide and its CMake package
    fst-dev                      # VST 2 interface headers (reverse-engineered, GPL-3)
    dpf-source                   # carries the CLAP interface headers (MIT), /usr/share/dpf/distrho/src/clap
    libflac-dev libvorbis-dev libogg-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libcurl4-gnutls-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
    libgl-dev libjpeg-dev libpng-dev zlib1g-dev
    fonts-dejavu-core            # DejaVu Sans: embedded for systems without Verdana, and drawn into the pictures
    libgtest-dev libgmock-dev libbenchmark-dev
)
if [ "${1:-}" = "--tests" ] || [ "${1:-}" = "--package" ]; then
    packages+=(
        dpkg-dev lintian                 # the Debian package: its dependencies, its check
        zip unzip                        # the Windows archive
        sox                              # test signals: the installed plug-ins' renders, Ardour's
    )
fi
if [ "${1:-}" = "--tests" ]; then
    packages+=(
        xvfb xauth libxtst6              # a display for the editor tests, and real pointer input on it
        clang-format                     # the sources' layout, checked by scripts/format.sh --check
        ardour python3-minimal           # headless Ardour renders the plug-ins in a real host (tests/hosts)
    )
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get update -qq
    $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# FST puts its headers in place through update-alternatives; the build needs them.
if [ ! -f /usr/include/pluginterfaces/vst2.x/aeffectx.h ]; then
    echo "error: the VST 2 interface headers (fst-dev) are not at /usr/include/pluginterfaces/vst2.x" >&2
    exit 1
fi
