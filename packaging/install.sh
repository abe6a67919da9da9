#!/usr/bin/env bash
# Copies the Lentamo plug-ins of this archive into the folders that Linux hosts scan, or removes
# them from there.
set -euo pipefail

usage()
{
    cat <<'EOF'
usage: ./install.sh [--system] [--uninstall]

  (no option)   copy the plug-ins into your own folders: ~/.vst, ~/.vst3, ~/.lv2 and ~/.clap
  --system      copy them into the system's folders, for every user (as root):
                /usr/lib/vst, /usr/lib/vst3, /usr/lib/lv2 and /usr/lib/clap
  --uninstall   remove them from those folders instead (with --system, from the system's)

DESTDIR, when set, is put before the system's folders (for packagers).
EOF
}

system=0
uninstall=0
for arg in "$@"; do
    case "$arg" in
        --system) system=1 ;;
        --uninstall) uninstall=1 ;;
        -h | --help) usage; exit 0 ;;
        *) echo "Unknown option $arg." >&2; usage >&2; exit 2 ;;
    esac
done

here=$(cd "$(dirname "$0")" && pwd)

# Each format's folder in the archive, and the plug-in in it.
plugins=(vst/Lentamo.so vst3/Lentamo.vst3 lv2/Lentamo.lv2 clap/Lentamo.clap)

folder_of()
{
    if [ $system -eq 1 ]; then
        echo "${DESTDIR:-}/usr/lib/$1"
    else
        echo "$HOME/.$1"
    fi
}

if [ $system -eq 1 ] && [ -z "${DESTDIR:-}" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "The system's folders belong to root: run sudo $0 $*" >&2
        exit 1
    fi
    # The Debian package's files are dpkg's to replace or remove.
    if dpkg-query -W -f='${Status}' lentamo 2>/dev/null | grep -q 'install ok installed'; then
        echo "The Debian package lentamo holds Lentamo's system-wide files; remove it first with: sudo apt remove lentamo" >&2
        exit 1
    fi
fi

for plugin in "${plugins[@]}"; do
    target="$(folder_of "${plugin%%/*}")/${plugin#*/}"
    if [ $uninstall -eq 1 ]; then
        if [ -e "$target" ]; then
            rm -rf "$target"
            echo "Removed   $target"
        fi
    else
        mkdir -p "$(dirname "$target")"
        rm -rf "$target"
        cp -R "$here/$plugin" "$target"
        chmod -R u+rwX,go+rX,go-w "$target"
        echo "Installed $target"
    fi
done

if [ $uninstall -eq 0 ]; then
    echo "Rescan plug-ins in your host and insert \"Lentamo\" on an audio track."
fi
