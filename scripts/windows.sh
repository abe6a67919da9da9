#!/usr/bin/env bash
# Cross-builds the Windows VST 2.4 plug-in, Lentamo.dll, with MinGW-w64 and proves it under Wine:
#   1. installs the Debian packages it needs (only when something is missing);
#   2. builds static Windows libjpeg and libpng from Debian's source packages, once, into
#      build-win/deps (apt reads a source list of its own there; the system's apt setup is untouched);
#   3. cross-builds build-win/plugin/Lentamo_artefacts/Release/VST/Lentamo.dll;
#   4. checks that the DLL exports only VSTPluginMain and imports only Windows system DLLs;
#   5. runs the project's test host (tests/vst2host) natively against the Linux Lentamo.so, then
#      as a Windows program under Wine against Lentamo.dll, comparing the two builds' audio.
# The Linux plug-in comes from the build folder LENTAMO_LINUX_BUILD (default: build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

out="$root/build-win"
linux_build="${LENTAMO_LINUX_BUILD:-build}"
[[ "$linux_build" == /* ]] || linux_build="$root/$linux_build"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs=2

packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev           # zlib for Windows; libjpeg and libpng are built below
    dpkg-dev                     # unpacks Debian source packages
    wine64                       # runs the Windows test host
    xvfb xauth
)

install_packages()
{
    bash scripts/setup.sh

    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done

    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo_cmd=""
        [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
        export DEBIAN_FRONTEND=noninteractive
        $sudo_cmd apt-get update -qq
        $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
}

# The Debian archive that the system already uses for its release, as apt itself reports it.
debian_archive()
{
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(IDENTIFIER)' \
        | awk -v release="$codename" '$2 == release && $3 == "Packages" { print $1; exit }'
}

# Static libjpeg-turbo and libpng for Windows, from Debian's sources. Built once; the stamp file
# names the source packages, so a new Debian version of either builds again.
build_image_libraries()
{
    local deps="$out/deps" prefix="$out/deps/prefix"
    local apt_dir="$deps/apt" src="$deps/src" obj="$deps/obj"
    local wanted
    wanted="$(apt-cache show --no-all-versions libjpeg62-turbo-dev libpng-dev 2>/dev/null | grep -E '^(Source|Version):' | tr '\n' ' ')"

    if [ -f "$prefix/complete" ] && [ "$(cat "$prefix/complete")" = "$wanted" ]; then
        return
    fi

    echo "== Static libjpeg and libpng for Windows (once)"
    rm -rf "$deps"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" "$src" "$obj" \
             "$prefix/include" "$prefix/lib"

    local archive codename
    archive=$(debian_archive)
    if [ -z "$archive" ]; then
        # apt reports only the archives whose package lists it has downloaded.
        apt-get update -qq
        archive=$(debian_archive)
    fi
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    if [ -z "$archive" ]; then
        echo "error: no Debian archive for $codename in the system's apt sources" >&2
        exit 1
    fi
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive $codename main" > "$apt_dir/sources.list"

    local apt_options=(
        -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root
    )
    apt-get "${apt_options[@]}" update -qq
    (cd "$src" && apt-get "${apt_options[@]}" source -qq libjpeg-turbo libpng1.6 >/dev/null 2>&1)

    local jpeg png
    jpeg=$(find "$src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
    png=$(find "$src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)

    local cross=(--no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
                 -DCMAKE_INSTALL_PREFIX="$prefix")

    cmake -S "$jpeg" -B "$obj/jpeg" "${cross[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF >/dev/null
    cmake --build "$obj/jpeg" -j "$jobs" --target jpeg-static >/dev/null
    cp "$obj/jpeg/libjpeg.a" "$prefix/lib/"
    cp "$obj/jpeg/jconfig.h" "$jpeg"/{jpeglib.h,jmorecfg.h,jerror.h,jpegint.h} "$prefix/include/"

    # libpng finds MinGW's zlib through the toolchain's search root.
    cmake -S "$png" -B "$obj/png" "${cross[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF >/dev/null
    cmake --build "$obj/png" -j "$jobs" --target png_static >/dev/null
    cp "$obj/png/libpng16.a" "$prefix/lib/"
    cp "$obj/png/pnglibconf.h" "$png"/{png.h,pngconf.h} "$prefix/include/"

    echo "$wanted" > "$prefix/complete"
}

cross_build()
{
    echo "== Cross build: Lentamo.dll"
    cmake --no-warn-unused-cli -S . -B "$out/plugin" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DLENTAMO_WINDOWS_DEPS="$out/deps/prefix" >/dev/null

    # MinGW's compiler warns about JUCE's own code at length; the log keeps it, failures show it.
    if ! cmake --build "$out/plugin" -j "$jobs" --target Lentamo_VST > "$out/plugin-build.log" 2>&1; then
        grep -E 'error|Error' "$out/plugin-build.log" | head -n 40
        echo "error: the cross build failed; the whole output is in $out/plugin-build.log" >&2
        exit 1
    fi
}

build_hosts()
{
    echo "== Linux build: Lentamo.so; the test host for Linux and for Windows"
    cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$linux_build" -j "$jobs" --target Lentamo_VST

    cmake -S tests/vst2host -B "$out/host-linux" >/dev/null
    cmake --build "$out/host-linux" -j "$jobs"
    cmake --no-warn-unused-cli -S tests/vst2host -B "$out/host-windows" -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
    cmake --build "$out/host-windows" -j "$jobs"
}

dll_passed=0
dll_failed=0

dll_check()
{
    if [ "$1" = ok ]; then
        dll_passed=$((dll_passed + 1))
        echo "ok   $2"
    else
        dll_failed=$((dll_failed + 1))
        echo "FAIL $2: $3"
    fi
}

# Windows' own DLLs, which every Windows machine has. MinGW's runtime DLLs are not among them:
# the plug-in links its C and C++ runtimes statically.
system_dlls=(
    advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll dwmapi.dll dwrite.dll dxgi.dll
    gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll opengl32.dll rpcrt4.dll setupapi.dll
    shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll wininet.dll winmm.dll ws2_32.dll wsock32.dll
)

check_dll()
{
    local dll="$1" dump exports imports foreign=""
    dump=$(x86_64-w64-mingw32-objdump -p "$dll")
    exports=$(echo "$dump" | awk '/^\[Ordinal\/Name Pointer\] Table/ { table = 1; next }
                                   table && /^$/ { table = 0 }
                                   table { print $NF }' | tr '\n' ' ')
    imports=$(echo "$dump" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')

    [ "$exports" = "VSTPluginMain " ] && dll_check ok "exports exactly VSTPluginMain" \
        || dll_check fail "exports exactly VSTPluginMain" "exports: $exports"

    for name in $imports; do
        [[ " ${system_dlls[*]} " == *" $name "* ]] || foreign+="$name "
    done
    [ -n "$imports" ] && [ -z "$foreign" ] && dll_check ok "imports only Windows system DLLs ($imports)" \
        || dll_check fail "imports only Windows system DLLs" "not system DLLs: ${foreign:-none found}"
}

# Runs a test host, shows its report and adds its closing counts to the totals.
host_passed=0
host_failed=0

run_host()
{
    local log="$1"
    shift
    "$@" > "$log" 2>&1 || true
    cat "$log"

    local counts
    counts=$(tr -d '\r' < "$log" | grep -E '^[0-9]+ passed, [0-9]+ failed$' | tail -n 1 || true)
    if [ -z "$counts" ]; then
        echo "FAIL the test host ended without its report"
        host_failed=$((host_failed + 1))
        return
    fi
    host_passed=$((host_passed + $(echo "$counts" | cut -d' ' -f1)))
    host_failed=$((host_failed + $(echo "$counts" | cut -d' ' -f3)))
}

run_wine_checks()
{
    local wine
    wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
    export WINEPREFIX="$out/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "== Wine: a private prefix in build-win/wine (once)"
        "$wine" wineboot --init >/dev/null 2>&1 || true
        "${wine%/*}/wineserver" -w || true
    fi

    # Paths relative to build-win, which Wine sees as the current folder on its drive Z:.
    echo "== Wine: the Windows test host loads Lentamo.dll"
    cd "$out"
    run_host wine.log "$wine" 'host-windows\lentamo-vst2host.exe' 'plugin\Lentamo_artefacts\Release\VST\Lentamo.dll' \
        --compare linux.f32 --screenshot editor-windows.bmp
    cd "$root"
    "${wine%/*}/wineserver" -k 2>/dev/null || true
}

if [ -z "${LENTAMO_WINDOWS_PACKAGES_READY:-}" ]; then
    install_packages
fi

# The editor needs a display, on Linux and under Wine alike.
if [ -z "${DISPLAY:-}" ]; then
    LENTAMO_WINDOWS_PACKAGES_READY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

mkdir -p "$out"

start=$SECONDS
build_image_libraries
deps_seconds=$((SECONDS - start))

start=$SECONDS
cross_build
cross_seconds=$((SECONDS - start))

build_hosts

dll="$out/plugin/Lentamo_artefacts/Release/VST/Lentamo.dll"
echo "== Lentamo.dll: exports and imports"
check_dll "$dll"

echo "== Linux: the test host loads Lentamo.so"
run_host "$out/linux.log" "$out/host-linux/lentamo-vst2host" "$linux_build/Lentamo_artefacts/Release/VST/Lentamo.so" \
    --write "$out/linux.f32" --screenshot "$out/editor-linux.bmp"

start=$SECONDS
run_wine_checks
wine_seconds=$((SECONDS - start))

echo "== Windows: Lentamo.dll is $(stat -c %s "$dll") bytes; libjpeg and libpng ${deps_seconds} s," \
     "cross build ${cross_seconds} s, Wine checks ${wine_seconds} s"
echo "windows: $((dll_passed + host_passed)) passed, $((dll_failed + host_failed)) failed"
[ $((dll_failed + host_failed)) -eq 0 ]
