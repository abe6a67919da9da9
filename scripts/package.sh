#!/usr/bin/env bash
# Makes the release archives from the built trees, named with the project's version, in dist/:
#   Lentamo-<version>-linux-x86_64.tar.gz  the VST 2.4, VST3, LV2 and CLAP plug-ins, install.sh, the
#                                          README's "Download and install", the user's guide, the licence
#   lentamo_<version>_amd64.deb            the same four plug-ins in the system's plug-in folders
#   Lentamo-<version>-windows-x64.zip      Lentamo.dll, Lentamo.vst3 and Lentamo.clap, where each goes,
#                                          the user's guide, the licence
# The Linux plug-ins come from the build tree LENTAMO_LINUX_BUILD (default build, as scripts/build.sh
# makes it), the Windows ones from the cross build LENTAMO_WINDOWS_BUILD (default build-win/plugin,
# as scripts/windows.sh makes it); the Linux binaries are packed stripped, the Windows ones as built.
#
# With --check it then proves each archive: its list of files; that its plug-ins are the built ones
# (the Linux ones compared with a stripped copy of the build's); install.sh into and out of a
# user's and a system's folders; lintian on the Debian package; and, as root, the package installed
# with dpkg, its plug-ins loaded from the system's folders (rendered by lentamo-render against the
# build's, and pluginval on the VST3 and LV2), then purged without a trace.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=0
case "${1:-}" in
    "") ;;
    --check) check=1 ;;
    *) echo "usage: scripts/package.sh [--check]" >&2; exit 2 ;;
esac

bash scripts/setup.sh --package

absolute() { [[ "$1" == /* ]] && echo "$1" || echo "$root/$1"; }
linux_build=$(absolute "${LENTAMO_LINUX_BUILD:-build}")
windows_build=$(absolute "${LENTAMO_WINDOWS_BUILD:-build-win/plugin}")
linux_artefacts="$linux_build/Lentamo_artefacts/Release"
windows_artefacts="$windows_build/Lentamo_artefacts/Release"
dist="$root/dist"

fail() { echo "error: $*" >&2; exit 1; }

[ -f "$linux_build/CMakeCache.txt" ] || fail "no build tree at $linux_build; scripts/build.sh makes it"
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$linux_build/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION)
homepage=$(cache_value LENTAMO_WEB_SITE)
[ -n "$version" ] || fail "the build tree $linux_build names no project version"
domain=${homepage#*://}
maintainer="Vornlake <packages@${domain#www.}>"

# Each Linux plug-in: the folder that hosts scan for its format, and where the build puts it.
linux_plugins=(
    "vst VST/Lentamo.so"
    "vst3 VST3/Lentamo.vst3"
    "lv2 LV2/Lentamo.lv2"
    "clap CLAP/Lentamo.clap"
)
windows_plugins=(VST/Lentamo.dll VST3/Lentamo.vst3 CLAP/Lentamo.clap)

linux_name="Lentamo-$version-linux-x86_64"
deb_name="lentamo_${version}_amd64"
windows_name="Lentamo-$version-windows-x64"

work=$(mktemp -d)
deb_installed=0
cleanup()
{
    [ $deb_installed -eq 0 ] || dpkg --purge lentamo > /dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

# Every file of the archives carries the time of the commit, so that the same sources give the
# same archives.
epoch=$(git log -1 --format=%ct 2> /dev/null || date +%s)

is_elf() { head -c 4 "$1" | cmp -s - <(printf '\177ELF'); }

# As Debian's packaging tools strip: the symbols that linking does not need, and the build notes.
strip_binary() { strip --strip-unneeded --remove-section=.comment --remove-section=.note "$@"; }

# Copies the Linux plug-ins into FOLDER/<format folder>/, stripped, with the permissions that
# Debian wants (plug-ins are loaded, not run, so no file is executable).
stage_linux_plugins()
{
    local folder=$1 entry
    for entry in "${linux_plugins[@]}"; do
        local built="$linux_artefacts/${entry#* }"
        [ -e "$built" ] || fail "the build has no $built; scripts/build.sh makes it"
        mkdir -p "$folder/${entry%% *}"
        cp -R "$built" "$folder/${entry%% *}/"
    done
    while IFS= read -r -d '' file; do
        if is_elf "$file"; then strip_binary "$file"; fi
    done < <(find "$folder" -type f -print0)
    find "$folder" -type d -exec chmod 755 {} + && find "$folder" -type f -exec chmod 644 {} +
}

# Prints a section of the README, from its heading to the next heading of its level or above,
# for a reader who has the archive: the version filled in, links to docs/ pointing beside it.
readme_section()
{
    local text
    text=$(awk -v heading="$1" '
        $0 == heading { level = index($0, " "); print; next }
        level && /^#+ / && index($0, " ") <= level { exit }
        level { print }' README.md)
    [ -n "$text" ] || fail "README.md has no section \"$1\""
    sed -e "s/<version>/$version/g" -e 's#](docs/#](#g' <<< "$text"
}

# The user's guide and its picture.
stage_guide()
{
    install -m 644 docs/user-guide.md docs/editor.png "$1/"
}

# Gives every file and folder of a tree the commit's time.
pin_times() { find "$1" -exec touch -h -d "@$epoch" {} +; }

make_linux_archive()
{
    local stage="$work/linux/$linux_name"
    mkdir -p "$stage"
    stage_linux_plugins "$stage"
    install -m 755 packaging/install.sh "$stage/install.sh"
    install -m 644 LICENSE "$stage/LICENSE"
    readme_section "## Download and install" > "$stage/INSTALL.md"
    stage_guide "$stage"
    pin_times "$stage"
    tar --sort=name --owner=0 --group=0 --numeric-owner -C "$work/linux" -cf - "$linux_name" | gzip -n > "$dist/$linux_name.tar.gz"
}

# The Debian package's dependencies: the packages that hold the shared libraries the plug-ins link.
shared_library_depends()
{
    local shlibs="$work/shlibs"
    mkdir -p "$shlibs/debian"
    printf 'Source: lentamo\n\nPackage: lentamo\nArchitecture: amd64\n' > "$shlibs/debian/control"
    (cd "$shlibs" && dpkg-shlibdeps -O "$@" 2> /dev/null) | sed -n 's/^shlibs:Depends=//p'
}

# The package's documents: the user's guide, the copyright file and the changelog. The changelog
# of a package made from its own sources (a native package, as its version has no Debian revision)
# is changelog.gz.
write_debian_documents()
{
    local doc=$1
    mkdir -p "$doc"
    stage_guide "$doc"
    sed -e "s|@MAINTAINER@|$maintainer|" -e "s|@HOMEPAGE@|$homepage|" packaging/debian/copyright > "$doc/copyright"
    printf 'lentamo (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' \
        "$version" "$version" "$maintainer" "$(date -u -R -d "@$epoch")" | gzip -9n > "$doc/changelog.gz"
    chmod 644 "$doc"/*
}

# DEBIAN/control from its template, with the dependencies of the staged binaries, and md5sums.
write_debian_control()
{
    local package=$1 binaries=() depends file
    while IFS= read -r -d '' file; do
        if is_elf "$file"; then binaries+=("$file"); fi
    done < <(find "$package/usr/lib" -type f -print0)
    depends=$(shared_library_depends "${binaries[@]}")
    [ -n "$depends" ] || fail "dpkg-shlibdeps found no dependencies of the plug-ins"

    mkdir -p "$package/DEBIAN"
    sed -e "s|@VERSION@|$version|" -e "s|@MAINTAINER@|$maintainer|" -e "s|@HOMEPAGE@|$homepage|" \
        -e "s|@DEPENDS@|$depends|" -e "s|@INSTALLED_SIZE@|$(du -sk "$package/usr" | cut -f1)|" \
        packaging/debian/control > "$package/DEBIAN/control"
    (cd "$package" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$package/DEBIAN/md5sums"
    chmod 644 "$package/DEBIAN/control" "$package/DEBIAN/md5sums"
}

make_debian_package()
{
    local package="$work/deb"
    mkdir -p "$package/usr/lib"
    stage_linux_plugins "$package/usr/lib"
    write_debian_documents "$package/usr/share/doc/lentamo"
    write_debian_control "$package"
    find "$package" -type d -exec chmod 755 {} +
    pin_times "$package"
    SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group --build "$package" "$dist/$deb_name.deb" > /dev/null
}

# The first Windows plug-in that the cross build lacks, if any.
missing_windows_plugin()
{
    local path
    for path in "${windows_plugins[@]}"; do
        [ -e "$windows_artefacts/$path" ] || { echo "$windows_artefacts/$path"; return; }
    done
}

make_windows_archive()
{
    local stage="$work/windows/$windows_name" path
    mkdir -p "$stage"
    for path in "${windows_plugins[@]}"; do
        cp -R "$windows_artefacts/$path" "$stage/"
    done
    install -m 644 LICENSE "$stage/LICENSE.txt"
    readme_section "### Windows zip" > "$stage/INSTALL.txt"
    stage_guide "$stage"
    find "$stage" -type d -exec chmod 755 {} + && find "$stage" -type f -exec chmod 644 {} +
    pin_times "$stage"
    (cd "$work/windows" && find "$windows_name" | LC_ALL=C sort | zip -X -9 -q -@ "$dist/$windows_name.zip")
}

# ---------------------------------------------------------------------------------------------
# The checks.
passed=0
failed=0

result()
{
    if [ "$1" = ok ]; then
        passed=$((passed + 1))
        echo "ok   $2"
    else
        failed=$((failed + 1))
        echo "FAIL $2${3:+: $3}"
    fi
}

# Checks a condition given as a command: result ok or FAIL with the title.
expect() { local title=$1; shift; if "$@"; then result ok "$title"; else result fail "$title"; fi; }

# Runs a command with its output kept for a failure, which shows it.
quietly() { "$@" > "$work/command.log" 2>&1 || { cat "$work/command.log"; return 1; }; }

# Every path under TREE (folders too), relative to it and after PREFIX, in C order.
tree_listing()
{
    local tree=$1 prefix=$2
    (cd "$tree" && find . -mindepth 1 | sed "s#^\./#$prefix#") | LC_ALL=C sort
}

# Compares an archive's file list with the expected one; shows the difference on a mismatch.
expect_listing()
{
    local title=$1 actual=$2 expected=$3
    if [ "$actual" = "$expected" ]; then
        result ok "$title ($(wc -l <<< "$actual") entries)"
    else
        result fail "$title" "$(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' | sed 's/^</missing/; s/^>/extra  /' | head -n 20 | tr '\n' ';')"
    fi
}

# The expected list of a folder that holds the Linux plug-ins in their format folders.
linux_plugin_listing()
{
    local prefix=$1 entry
    for entry in "${linux_plugins[@]}"; do
        local built="$linux_artefacts/${entry#* }" folder="$prefix${entry%% *}"
        printf '%s\n' "$folder" "$folder/$(basename "$built")"
        [ ! -d "$built" ] || tree_listing "$built" "$folder/$(basename "$built")/"
    done
}

# True when every file of the built plug-in equals its packed copy, the binaries after the same strip.
same_as_built_linux()
{
    local folder=$1 entry file
    for entry in "${linux_plugins[@]}"; do
        local built="$linux_artefacts/${entry#* }" packed
        packed="$folder/${entry%% *}/$(basename "$built")"
        while IFS= read -r -d '' file; do
            local relative=${file#"$built"}
            if is_elf "$file"; then
                strip_binary -o "$work/stripped" "$file"
                cmp -s "$work/stripped" "$packed$relative" || return 1
            else
                cmp -s "$file" "$packed$relative" || return 1
            fi
        done < <(find "$built" -type f -print0)
    done
}

# True when install.sh, run with the environment setting SETTING and the options after it, puts the
# plug-ins into BASE's format folders (with DOT before their names: the user's are hidden) and
# --uninstall takes them away again.
install_script_round_trip()
{
    local archive=$1 setting=$2 base=$3 dot=$4
    shift 4
    local entry
    env "$setting" "$archive/install.sh" "$@" > /dev/null || return 1
    for entry in "${linux_plugins[@]}"; do
        local name
        name=$(basename "${entry#* }")
        diff -r "$archive/${entry%% *}/$name" "$base/$dot${entry%% *}/$name" > /dev/null || return 1
    done
    env "$setting" "$archive/install.sh" "$@" --uninstall > /dev/null || return 1
    for entry in "${linux_plugins[@]}"; do
        [ ! -e "$base/$dot${entry%% *}/$(basename "${entry#* }")" ] || return 1
    done
}

check_linux_archive()
{
    echo "== $linux_name.tar.gz"
    local expected actual unpacked="$work/check/linux"
    expected=$({ printf '%s\n' "$linux_name" "$linux_name/INSTALL.md" "$linux_name/LICENSE" "$linux_name/editor.png" \
                    "$linux_name/install.sh" "$linux_name/user-guide.md"; linux_plugin_listing "$linux_name/"; } | LC_ALL=C sort)
    actual=$(tar -tzf "$dist/$linux_name.tar.gz" | sed 's#/$##' | LC_ALL=C sort)
    expect_listing "its files" "$actual" "$expected"

    mkdir -p "$unpacked"
    tar -xzf "$dist/$linux_name.tar.gz" -C "$unpacked"
    local archive="$unpacked/$linux_name"
    expect "its plug-ins are the built ones, stripped" same_as_built_linux "$archive"
    expect "INSTALL.md is the README's \"Download and install\" with the version $version" \
        grep -q "$linux_name.tar.gz" "$archive/INSTALL.md"
    expect "install.sh copies into ~/.vst, ~/.vst3, ~/.lv2 and ~/.clap and --uninstall removes them" \
        install_script_round_trip "$archive" HOME="$work/check/home" "$work/check/home" .
    expect "install.sh --system copies into /usr/lib/vst, vst3, lv2 and clap (under DESTDIR) and --uninstall removes them" \
        install_script_round_trip "$archive" DESTDIR="$work/check/system" "$work/check/system/usr/lib" "" --system
}

# The paths of the package, as dpkg-deb lists them, without the leading ./ and trailing /.
deb_listing() { dpkg-deb -c "$1" | awk '{ print $6 }' | sed 's#^\./##; s#/$##' | grep -v '^$' | LC_ALL=C sort; }

lintian_check()
{
    local report status=0
    # Only its findings: it also warns that it runs as root, as the test command does.
    report=$(lintian --fail-on error --display-info "$dist/$deb_name.deb" 2> /dev/null) || status=$?
    if [ -n "$report" ]; then
        sed 's/^/     lintian: /' <<< "$report"
    fi
    local errors
    errors=$(grep -c '^E: ' <<< "$report" || true)
    if [ $status -eq 0 ] && [ "$errors" -eq 0 ]; then
        result ok "lintian reports no error ($(grep -c '^W: ' <<< "$report" || true) warnings, $(grep -c '^I: ' <<< "$report" || true) notes)"
    else
        result fail "lintian reports no error" "$errors errors, exit status $status"
    fi
}

# Renders a test signal through the plug-in of FORMAT at PATH into OUTPUT; odd tempo, block and loop.
render_through()
{
    "$linux_build/tools/lentamo-render" "$work/check/input.wav" "$3" --quiet --format "$1" --plugin "$2" \
        --tempo 93.7 --block 333 --set "Loop Length=1/8 T" --set Mode=4x --set "Split Low=200Hz" --set Mix=70% > /dev/null 2>&1
}

# The installed plug-in sounds exactly as the built one.
renders_like_the_build()
{
    local format=$1 installed=$2 built=$3
    render_through "$format" "$built" "$work/check/built-$format.wav" &&
        render_through "$format" "$installed" "$work/check/installed-$format.wav" &&
        cmp -s "$work/check/built-$format.wav" "$work/check/installed-$format.wav"
}

# pluginval from the tools beside the project, on TARGET (a VST3 bundle or an LV2 URI): the
# standard tests, on the display; HOME is an empty folder, so an LV2 plug-in can only come from
# the system's folders.
pluginval_passes()
{
    local target=$1 log=$2 pluginval
    pluginval="$(cache_value LENTAMO_SHARED_TOOLS)/pluginval"
    # The display's key stays the user's while HOME points elsewhere.
    local home="$work/check/pluginval-home" display=() xauthority="${XAUTHORITY:-$HOME/.Xauthority}"
    mkdir -p "$home"
    [ -n "${DISPLAY:-}" ] || display=(xvfb-run -a)
    # LV2 hosts learn restored values only with the next block; tests/hosts/pluginval.sh says why
    # this pluginval cannot check that.
    echo "Plugin state restoration" > "$work/check/disabled"
    XAUTHORITY="$xauthority" HOME="$home" "${display[@]}" "$pluginval" --strictness-level 5 \
        --disabled-tests "$work/check/disabled" --output-dir "$work/check" --validate "$target" > "$log" 2>&1
}

install_check()
{
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIPPED: installing, loading and removing the Debian package needs root (CI and the test command run as root)"
        return
    fi
    if dpkg-query -W -f='${Status}' lentamo 2> /dev/null | grep -q ' installed$'; then
        result fail "dpkg installs the package" "lentamo is already installed here; the check installs and purges it, so purge it first (dpkg --purge lentamo)"
        return
    fi

    # What the package adds to the system, and so what its removal must take away again.
    local added=() path
    while IFS= read -r path; do
        [ -e "/$path" ] || added+=("/$path")
    done < <(deb_listing "$dist/$deb_name.deb")

    [ -x "$linux_build/tools/lentamo-render" ] || fail "the build has no tools/lentamo-render, which the check renders with"
    deb_installed=1
    expect "dpkg installs the package" quietly dpkg -i "$dist/$deb_name.deb"
    expect "dpkg --verify finds the installed files as the package holds them" quietly dpkg --verify lentamo

    sox -R -n -r 44100 -b 16 -c 2 "$work/check/input.wav" synth 6 pluck 110 pluck 165 tremolo 3 > /dev/null 2>&1
    expect "the installed /usr/lib/vst3/Lentamo.vst3 renders exactly as the built one" \
        renders_like_the_build vst3 /usr/lib/vst3/Lentamo.vst3 "$linux_artefacts/VST3/Lentamo.vst3"
    expect "the installed /usr/lib/vst/Lentamo.so renders exactly as the built one" \
        renders_like_the_build vst2 /usr/lib/vst/Lentamo.so "$linux_artefacts/VST/Lentamo.so"
    expect "the installed /usr/lib/clap/Lentamo.clap renders exactly as the built one" \
        renders_like_the_build clap /usr/lib/clap/Lentamo.clap "$linux_artefacts/CLAP/Lentamo.clap"

    if [ ! -x "$(cache_value LENTAMO_SHARED_TOOLS)/pluginval" ]; then
        echo "SKIPPED: pluginval on the installed VST3 and LV2: it is not at $(cache_value LENTAMO_SHARED_TOOLS)/pluginval"
    elif [ -z "${DISPLAY:-}" ] && ! command -v xvfb-run > /dev/null; then
        echo "SKIPPED: pluginval on the installed VST3 and LV2: no display for its editor tests, and no xvfb-run"
    else
        local log target
        for target in /usr/lib/vst3/Lentamo.vst3 "$homepage/plugins/lentamo"; do
            log="$work/check/pluginval-$(basename "$target").log"
            if pluginval_passes "$target" "$log"; then
                result ok "pluginval (strictness 5) passes $target from the system's folders"
            else
                tail -n 30 "$log"
                result fail "pluginval (strictness 5) passes $target from the system's folders"
            fi
        done
    fi

    expect "dpkg purges the package" quietly dpkg --purge lentamo
    deb_installed=0
    local left=()
    for path in "${added[@]}"; do
        [ ! -e "$path" ] || left+=("$path")
    done
    if [ ${#left[@]} -eq 0 ] && ! dpkg-query -W -f='${Status}' lentamo 2> /dev/null | grep -q ' installed$'; then
        result ok "nothing of the package is left (${#added[@]} paths it added are gone)"
    else
        result fail "nothing of the package is left" "${left[*]}"
    fi
}

check_debian_package()
{
    echo "== $deb_name.deb"
    local deb="$dist/$deb_name.deb" expected actual doc=usr/share/doc/lentamo
    expected=$({ printf '%s\n' usr usr/lib usr/share usr/share/doc "$doc" "$doc/changelog.gz" "$doc/copyright" \
                    "$doc/editor.png" "$doc/user-guide.md"; linux_plugin_listing usr/lib/; } | LC_ALL=C sort)
    actual=$(deb_listing "$deb")
    expect_listing "its files" "$actual" "$expected"
    expect "its files belong to root, the folders 755 and the files 644" \
        test -z "$(dpkg-deb -c "$deb" | awk '$2 != "root/root" || ($1 != "drwxr-xr-x" && $1 != "-rw-r--r--")')"
    expect "its control names version $version and the shared libraries' packages" \
        test "$(dpkg-deb -f "$deb" Version)" = "$version" -a -n "$(dpkg-deb -f "$deb" Depends | grep libc6)"
    echo "     Depends: $(dpkg-deb -f "$deb" Depends)"

    mkdir -p "$work/check/deb"
    dpkg-deb -x "$deb" "$work/check/deb"
    expect "its plug-ins are the built ones, stripped" same_as_built_linux "$work/check/deb/usr/lib"
    lintian_check
    install_check
}

says_where_windows_files_go()
{
    grep -qF 'C:\Program Files\Common Files\VST3' "$1" && grep -qF 'C:\Program Files\Common Files\CLAP' "$1" &&
        grep -q 'Lentamo.dll.*VST 2.4' "$1"
}

check_windows_archive()
{
    echo "== $windows_name.zip"
    local expected actual unpacked="$work/check/windows" path
    expected=$({ printf '%s\n' "$windows_name" "$windows_name/INSTALL.txt" "$windows_name/LICENSE.txt" \
                    "$windows_name/editor.png" "$windows_name/user-guide.md"
                 for path in "${windows_plugins[@]}"; do
                     echo "$windows_name/$(basename "$path")"
                     [ ! -d "$windows_artefacts/$path" ] || tree_listing "$windows_artefacts/$path" "$windows_name/$(basename "$path")/"
                 done; } | LC_ALL=C sort)
    actual=$(unzip -Z1 "$dist/$windows_name.zip" | sed 's#/$##' | LC_ALL=C sort)
    expect_listing "its files" "$actual" "$expected"

    mkdir -p "$unpacked"
    unzip -q "$dist/$windows_name.zip" -d "$unpacked"
    local same=0
    for path in "${windows_plugins[@]}"; do
        diff -r "$windows_artefacts/$path" "$unpacked/$windows_name/$(basename "$path")" > /dev/null || same=1
    done
    expect "its plug-ins are the cross-built ones (Lentamo.dll, Lentamo.vst3, Lentamo.clap)" test $same -eq 0
    expect "INSTALL.txt says where Lentamo.vst3, Lentamo.clap and Lentamo.dll go" says_where_windows_files_go "$unpacked/$windows_name/INSTALL.txt"
}

# ---------------------------------------------------------------------------------------------
started=$SECONDS
mkdir -p "$dist"
rm -f "$dist/$linux_name.tar.gz" "$dist/$deb_name.deb" "$dist/$windows_name.zip"
make_linux_archive
make_debian_package
windows_missing=$(missing_windows_plugin)
[ -n "$windows_missing" ] || make_windows_archive

for archive in "$linux_name.tar.gz" "$deb_name.deb" "$windows_name.zip"; do
    [ -f "$dist/$archive" ] && echo "dist/$archive: $(($(stat -c %s "$dist/$archive") / 1024)) KiB"
done

echo "made in $((SECONDS - started)) s"

if [ $check -eq 1 ]; then
    started=$SECONDS
    check_linux_archive
    check_debian_package
    [ -n "$windows_missing" ] || check_windows_archive
    echo "package: $passed passed, $failed failed (checked in $((SECONDS - started)) s)"
    [ $failed -eq 0 ] || exit 1
fi
[ -z "$windows_missing" ] || fail "no Windows archive: the cross build has no $windows_missing; scripts/windows.sh makes it"
