#!/usr/bin/env bash
# Cross-builds the Windows plug-ins with MinGW-w64, in one build tree, and proves them under Wine:
#   1. installs the Debian packages it needs (only when something is missing);
#   2. builds static Windows libjpeg and libpng from Debian's source packages, once, into
#      build-win/deps (apt reads a source list of its own there; the system's apt setup is untouched);
#   3. cross-builds, in build-win/plugin/Lentamo_artefacts/Release/, the VST 2.4 plug-in
#      VST/Lentamo.dll, the VST3 bundle VST3/Lentamo.vst3 and the CLAP plug-in CLAP/Lentamo.clap;
#   4. checks what each binary exports and that it imports only Windows system DLLs;
#   5. runs the project's test hosts (tests/testhosts, one per format) natively against the Linux
#      plug-ins, then as Windows programs under Wine against the Windows ones: the Windows audio,
#      saved records and editors are compared with the Linux build's, and the records go both ways;
#   6. runs Steinberg's VST3 validator, cross-built for Windows, on the bundle under Wine, where
#      ../shared/tools has it.
# The Linux plug-ins come from the build folder LENTAMO_LINUX_BUILD (default: build), which this
# script builds too unless LENTAMO_LINUX_BUILT=1 says that they are built already.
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

# Where the cross build puts each format, relative to build-win.
win_artefacts="plugin/Lentamo_artefacts/Release"
win_vst2="$win_artefacts/VST/Lentamo.dll"
win_vst3="$win_artefacts/VST3/Lentamo.vst3"
win_clap="$win_artefacts/CLAP/Lentamo.clap"
plugin_targets=(Lentamo_VST Lentamo_VST3 Lentamo_CLAP)

cross_build()
{
    echo "== Cross build: Lentamo.dll, Lentamo.vst3, Lentamo.clap"
    cmake --no-warn-unused-cli -S . -B "$out/plugin" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DLENTAMO_WINDOWS_DEPS="$out/deps/prefix" >/dev/null

    # MinGW's compiler warns about JUCE's own code at length; the log keeps it, failures show it.
    if ! cmake --build "$out/plugin" -j "$jobs" --target "${plugin_targets[@]}" > "$out/plugin-build.log" 2>&1; then
        grep -E 'error|Error' "$out/plugin-build.log" | head -n 40
        echo "error: the cross build failed; the whole output is in $out/plugin-build.log" >&2
        exit 1
    fi
}

build_hosts()
{
    echo "== Linux build: the Linux plug-ins; the test hosts for Linux and for Windows"
    # The test command builds the Linux tree first and says so: other steps use that tree while
    # this one runs, so it is left as it is.
    if [ "${LENTAMO_LINUX_BUILT:-}" != 1 ]; then
        cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
        cmake --build "$linux_build" -j "$jobs" --target "${plugin_targets[@]}" > "$out/linux-build.log" 2>&1 \
            || { tail -n 40 "$out/linux-build.log"; exit 1; }
    fi

    cmake -S tests/testhosts -B "$out/host-linux" >/dev/null
    cmake --build "$out/host-linux" -j "$jobs" >/dev/null
    cmake --no-warn-unused-cli -S tests/testhosts -B "$out/host-windows" -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
    cmake --build "$out/host-windows" -j "$jobs" >/dev/null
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
# the plug-ins link their C and C++ runtimes statically.
system_dlls=(
    advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll dwmapi.dll dwrite.dll dxgi.dll
    gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll opengl32.dll rpcrt4.dll setupapi.dll
    shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll wininet.dll winmm.dll ws2_32.dll wsock32.dll
)

# A Windows binary's exports, which must be exactly the given names, and its imports.
check_dll()
{
    local dll="$1" name="${1##*/}" wanted dump exports imports import foreign=""
    wanted=$(echo "${@:2}" | tr ' ' '\n' | sort | tr '\n' ' ')
    dump=$(x86_64-w64-mingw32-objdump -p "$dll")
    exports=$(echo "$dump" | awk '/^\[Ordinal\/Name Pointer\] Table/ { table = 1; next }
                                   table && /^$/ { table = 0 }
                                   table { print $NF }' | sort | tr '\n' ' ')
    imports=$(echo "$dump" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')

    [ "$exports" = "$wanted" ] && dll_check ok "$name exports exactly ${wanted% }" \
        || dll_check fail "$name exports exactly ${wanted% }" "exports: $exports"

    for import in $imports; do
        [[ " ${system_dlls[*]} " == *" $import "* ]] || foreign+="$import "
    done
    [ -n "$imports" ] && [ -z "$foreign" ] && dll_check ok "$name imports only Windows system DLLs ($imports)" \
        || dll_check fail "$name imports only Windows system DLLs" "not system DLLs: ${foreign:-none found}"
}

check_binaries()
{
    echo "== The Windows binaries: exports and imports"
    check_dll "$out/$win_vst2" VSTPluginMain
    local vst3_binary="$out/$win_vst3/Contents/x86_64-win/Lentamo.vst3"
    [ -f "$vst3_binary" ] && dll_check ok "the VST3 bundle holds Contents/x86_64-win/Lentamo.vst3" \
        || dll_check fail "the VST3 bundle holds Contents/x86_64-win/Lentamo.vst3" "not found"
    [ -f "$vst3_binary" ] && check_dll "$vst3_binary" GetPluginFactory InitDll ExitDll
    check_dll "$out/$win_clap" clap_entry
}

# Runs a test host with its report in a log; prints its comparisons, any failures and its count,
# and adds the count to the totals.
host_passed=0
host_failed=0

run_host()
{
    local title="$1" log="$2"
    shift 2
    local start=$SECONDS status=0
    # A host that hangs (a plug-in waiting for ever) fails here rather than holding the test command.
    timeout --kill-after=10 300 "$@" > "$log" 2>&1 || status=$?

    local counts
    counts=$(tr -d '\r' < "$log" | grep -E '^[0-9]+ passed, [0-9]+ failed$' | tail -n 1 || true)
    if [ -z "$counts" ]; then
        echo "FAIL $title: the test host ended without its report, exit status $status ($log):"
        tail -n 20 "$log"
        host_failed=$((host_failed + 1))
        return
    fi
    echo "$title: $counts ($((SECONDS - start)) s)"
    tr -d '\r' < "$log" | grep -E '^(FAIL|     compared)' || true
    host_passed=$((host_passed + $(echo "$counts" | cut -d' ' -f1)))
    host_failed=$((host_failed + $(echo "$counts" | cut -d' ' -f3)))

    # The report comes before the plug-in is unloaded and the process ends (under Wine, before
    # Wine tears the process down): a crash or a hang there still fails the step, although every
    # check printed before it passed.
    if [ "$status" -ne 0 ] && [ "$(echo "$counts" | cut -d' ' -f3)" -eq 0 ]; then
        echo "FAIL $title: the test host exited with status $status after its report ($log)"
        host_failed=$((host_failed + 1))
    fi
}

run_linux_hosts()
{
    echo "== Linux: the test hosts load the Linux plug-ins"
    local hosts="$out/host-linux" plugins="$linux_build/Lentamo_artefacts/Release"
    run_host "VST 2.4" "$out/linux-vst2.log" "$hosts/lentamo-vst2host" "$plugins/VST/Lentamo.so" \
        --write "$out/linux-vst2.f32" --screenshot "$out/editor-linux.bmp" --save-state "$out/linux-vst2.record"
    run_host "VST3" "$out/linux-vst3.log" "$hosts/lentamo-vst3host" "$plugins/VST3/Lentamo.vst3" \
        --write "$out/linux-vst3.f32" --save-state "$out/linux-vst3.record"
    # The CLAP editor's picture, taken as it opens with the defaults, is what the Windows VST3 and
    # CLAP editors are compared with: the editor is the same in every format, and JUCE's Linux
    # VST3 editor expects a host's run loop that the VST3 test host does not have.
    run_host "CLAP" "$out/linux-clap.log" "$hosts/lentamo-claphost" "$plugins/CLAP/Lentamo.clap" \
        --write "$out/linux-clap.f32" --save-state "$out/linux-clap.record" --screenshot "$out/editor-linux-clap.bmp"
}

# The records that the Windows plug-ins saved: one and the same in every format, and each loads
# in the Linux plug-in of its format.
check_windows_records()
{
    echo "== The Windows records: the same in every format, loaded by the Linux plug-ins"
    local record size
    for record in windows-vst3 windows-clap; do
        cmp -s "$out/windows-vst2.record" "$out/$record.record" \
            && dll_check ok "${record#windows-}'s record is the VST 2.4 record, byte for byte" \
            || dll_check fail "${record#windows-}'s record is the VST 2.4 record, byte for byte" "they differ"
    done
    size=$(stat -c %s "$out/windows-vst2.record" 2>/dev/null || echo 0)
    [ "$size" = 224 ] && dll_check ok "the Windows record is 224 bytes" || dll_check fail "the Windows record is 224 bytes" "$size bytes"

    local hosts="$out/host-linux" plugins="$linux_build/Lentamo_artefacts/Release"
    run_host "VST 2.4" "$out/linux-vst2-records.log" "$hosts/lentamo-vst2host" "$plugins/VST/Lentamo.so" \
        --load-state "$out/windows-vst2.record"
    run_host "VST3" "$out/linux-vst3-records.log" "$hosts/lentamo-vst3host" "$plugins/VST3/Lentamo.vst3" \
        --load-state "$out/windows-vst3.record"
    run_host "CLAP" "$out/linux-clap-records.log" "$hosts/lentamo-claphost" "$plugins/CLAP/Lentamo.clap" \
        --load-state "$out/windows-clap.record"
}

validator_seconds=0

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
    echo "== Wine: the Windows test hosts load the Windows plug-ins"
    cd "$out"
    local hosts='host-windows'
    run_host "VST 2.4" wine.log "$wine" "$hosts\\lentamo-vst2host.exe" "${win_vst2//\//\\}" \
        --compare linux-vst2.f32 --screenshot editor-windows.bmp \
        --save-state windows-vst2.record --load-state linux-vst2.record
    run_host "VST3" wine-vst3.log "$wine" "$hosts\\lentamo-vst3host.exe" "${win_vst3//\//\\}" \
        --compare linux-vst3.f32 --editor editor-linux-clap.bmp --screenshot editor-windows-vst3.bmp \
        --save-state windows-vst3.record --load-state linux-vst3.record
    run_host "CLAP" wine-clap.log "$wine" "$hosts\\lentamo-claphost.exe" "${win_clap//\//\\}" \
        --compare linux-clap.f32 --editor editor-linux-clap.bmp --screenshot editor-windows-clap.bmp \
        --save-state windows-clap.record --load-state linux-clap.record

    local validator="$root/../shared/tools/vst3-validator-win64/validator.exe" start=$SECONDS
    if [ -f "$validator" ]; then
        echo "== Wine: Steinberg's VST3 validator (Windows build) on Lentamo.vst3"
        local result
        if "$wine" "$validator" -e "${win_vst3//\//\\}" > validator-wine.log 2>&1; then
            result=$(tr -d '\r' < validator-wine.log | grep -E '^Result: ' | tail -n 1)
            [[ "$result" == *" 0 tests failed"* ]] && dll_check ok "validator -e: ${result#Result: }" \
                || dll_check fail "validator -e" "${result:-no result} (build-win/validator-wine.log)"
        else
            dll_check fail "validator -e" "$(tr -d '\r' < validator-wine.log | grep -E '^Result: ' | tail -n 1) (build-win/validator-wine.log)"
        fi
    else
        echo "== SKIPPED the VST3 validator under Wine: ../shared/tools/vst3-validator-win64/validator.exe is missing"
    fi
    validator_seconds=$((SECONDS - start))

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

start=$SECONDS
build_hosts
hosts_seconds=$((SECONDS - start))

check_binaries
run_linux_hosts

start=$SECONDS
run_wine_checks
wine_seconds=$((SECONDS - start))

check_windows_records

echo "== Windows: Lentamo.dll $(stat -c %s "$out/$win_vst2") bytes," \
     "Lentamo.vst3 $(stat -c %s "$out/$win_vst3/Contents/x86_64-win/Lentamo.vst3" 2>/dev/null || echo 0) bytes," \
     "Lentamo.clap $(stat -c %s "$out/$win_clap") bytes"
echo "   libjpeg and libpng ${deps_seconds} s, cross build ${cross_seconds} s, Linux build and test hosts ${hosts_seconds} s," \
     "Wine checks ${wine_seconds} s (of which the validator ${validator_seconds} s)"
echo "windows: $((dll_passed + host_passed)) passed, $((dll_failed + host_failed)) failed"
[ $((dll_failed + host_failed)) -eq 0 ]
