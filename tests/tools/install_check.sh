#!/usr/bin/env bash
# Checks what a player's machine gets from a build tree.
#   install_check.sh tree BUILD_DIR   cmake --install into a scratch folder: the desktop entry and
#                                     metainfo validate, every icon size is there, and the staged
#                                     binary finds its installed data
#   install_check.sh deb BUILD_DIR    CPack's .deb unpacked into a scratch root runs
# The scratch folder lies in /tmp, outside the source tree, so that the binary cannot fall back
# on the source tree's data.
set -euo pipefail
mode="$1" build="$(cd "$2" && pwd)"
scratch="$(mktemp -d /tmp/forgeline_install.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install_check: $*" >&2; exit 1; }

# The binary of the tree below `root`, run from elsewhere with no data folder in the environment.
runs_from() {
  local root="$1"
  local version
  version="$(cd / && env -u FORGELINE_DATA_DIR "$root/bin/forgeline" --version)" || fail "--version failed"
  [[ "$version" == "forgeline "* ]] || fail "--version printed '$version'"
  (cd / && env -u FORGELINE_DATA_DIR FORGELINE_AUDIO=off \
     "$root/bin/forgeline" sim --fresh --quiet --seconds 0.5) || fail "the installed game did not run"
}

case "$mode" in
  tree)
    cmake --install "$build" --prefix "$scratch/usr" >/dev/null
    root="$scratch/usr"
    desktop="$root/share/applications/org.forgeline.Forgeline.desktop"
    [[ -f "$desktop" ]] || fail "no desktop file"
    if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
    metainfo="$root/share/metainfo/org.forgeline.Forgeline.metainfo.xml"
    [[ -f "$metainfo" ]] || fail "no metainfo"
    if command -v appstreamcli >/dev/null; then appstreamcli validate --no-net "$metainfo" >/dev/null; fi
    for size in 16 24 32 48 64 128 256 512; do
      [[ -f "$root/share/icons/hicolor/${size}x${size}/apps/org.forgeline.Forgeline.png" ]] ||
        fail "no ${size}x${size} icon"
    done
    [[ -f "$root/share/forgeline/scenes/factory.json" ]] || fail "no scenes"
    [[ ! -e "$root/share/forgeline/scenes/fixtures" ]] || fail "test fixtures were installed"
    [[ -f "$root/share/forgeline/fonts/DejaVuSans.ttf" ]] || fail "no fonts"
    runs_from "$root"
    ;;
  deb)
    (cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null)
    deb=("$scratch"/out/forgeline_*.deb)
    [[ -f "${deb[0]}" ]] || fail "cpack made no .deb"
    depends="$(dpkg-deb --field "${deb[0]}" Depends)"
    [[ "$depends" == *libglfw* && "$depends" == *libgl1-mesa-dri* ]] ||
      fail "the .deb misses library dependencies: $depends"
    dpkg -x "${deb[0]}" "$scratch/root"
    runs_from "$scratch/root/usr"
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo "install_check: $mode ok"
