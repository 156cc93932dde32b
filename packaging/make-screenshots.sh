#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the screenshot the AppStream metainfo shows, with the program itself: the sample footage
# opened in the window (offscreen, the default window size), its first video playing.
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
