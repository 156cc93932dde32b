#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the pictures of Camdeck with the program itself, from the sample footage:
# - main-window.png, the screenshot the AppStream metainfo shows: the sample footage opened in the
#   window (offscreen, the default window size), its first video playing;
# - export-grid.png, export-wide.png, export-row.png, export-camera.png, the README's pictures of the
#   export's layouts: one frame of a camdeck-cli export of a sample event in each layout (and of the
#   front camera alone), scaled down to 640 pixels wide.
# Usage: packaging/make-screenshots.sh [BUILD_DIR] [OUT_DIR]   (after `make build`)
set -euo pipefail
build=$(realpath "${1:-build}")
out=$(realpath -m "${2:-resources/screenshots}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
"$build/tools/make-footage/make-footage" --sample "$work/sample" >/dev/null
XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" QT_QPA_PLATFORM=offscreen \
  "$build/take-screenshot" "$work/sample/TeslaCam" "$out/main-window.png"
echo "made $out/main-window.png"

event="$work/sample/TeslaCam/SavedClips/2024-05-12_10-21-09"
picture() { # NAME EXPORT-OPTIONS...: a short export, its first frame as the picture
  local name=$1
  shift
  XDG_CONFIG_HOME="$work/config" "$build/src/cli/camdeck-cli" export "$work/sample/TeslaCam" \
    --video "$event" --out "$work/$name.mp4" --range 3-3.2 "$@" >/dev/null 2>&1
  ffmpeg -v error -y -i "$work/$name.mp4" -frames:v 1 -vf scale=640:-2 "$out/export-$name.png"
  echo "made $out/export-$name.png"
}
picture grid --layout grid
picture wide --layout wide
picture row --layout row
picture camera --camera front
