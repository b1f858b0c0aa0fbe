#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays level 1 headless from there, run from
# another folder, with the checkout and the build folder hidden (an empty folder mounted over
# each in a private mount namespace) so that nothing can be read from them. Where mount
# namespaces are not allowed, it plays with them in place and checks instead that the log
# names the installed data folder. Also checks --version against the project version.
#   install_and_play.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd -P)
source=$(cd "$2" && pwd -P)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"
for f in bin/puffshot share/puffshot/settings.json share/puffshot/scenes/Game.json share/puffshot/sounds/throw.wav \
    share/puffshot/music/loop1.wav share/applications/io.github.puffshot.Puffshot.desktop \
    share/metainfo/io.github.puffshot.Puffshot.metainfo.xml \
    share/icons/hicolor/256x256/apps/io.github.puffshot.Puffshot.png share/man/man6/puffshot.6; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
got=$("$prefix/bin/puffshot" --version)
[ "$got" = "puffshot $version" ] || { echo "--version printed '$got', want 'puffshot $version'"; exit 1; }

mkdir -p "$scratch/elsewhere"
play=(env -u PUFFSHOT_ASSETS "$prefix/bin/puffshot" --headless --autoplay --levels 1 --seed 1
      --data-dir "$scratch/data" --trace "$scratch/trace.jsonl")
hide="mount -t tmpfs none '$source' && { [ '$build' = '$source' ] || case '$build' in '$source'/*) true ;; *) mount -t tmpfs none '$build' ;; esac; }"
if unshare --mount --propagation private true 2>/dev/null; then
    (cd "$scratch/elsewhere" && unshare --mount --propagation private sh -c "$hide && ls -A '$source' | wc -l >'$scratch/left' && exec \"\$@\"" sh "${play[@]}") \
        >"$scratch/play.out" 2>"$scratch/play.err" || { cat "$scratch/play.err"; exit 1; }
    [ "$(cat "$scratch/left")" = 0 ] || { echo "the checkout was still visible"; exit 1; }
    echo "played with the checkout hidden"
else
    (cd "$scratch/elsewhere" && "${play[@]}") >"$scratch/play.out" 2>"$scratch/play.err" || { cat "$scratch/play.err"; exit 1; }
    echo "mount namespaces refused: played with the checkout in place"
fi
grep -q "game data from $prefix/share/puffshot" "$scratch/play.err" || { echo "the log does not name the installed data"; cat "$scratch/play.err"; exit 1; }
grep -q '"event":"levelWon"' "$scratch/trace.jsonl" || { echo "level 1 was not won"; cat "$scratch/play.out" "$scratch/play.err"; exit 1; }
echo "installed into a prefix and won level 1 from there"
