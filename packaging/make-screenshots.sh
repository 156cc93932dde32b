#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the screenshot the AppStream metainfo shows, with the program itself: the sample footage
# opened in the window on a virtual display of the default window size, a Saved event playing.
# Usage: packaging/make-screenshots.sh [BUILD_DIR] [OUT_DIR]   (after `make build`)
set -euo pipefail
build=$(realpath "${1:-build}")
out=$(realpath "${2:-resources/screenshots}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
"$build/tools/make-footage/make-footage" --sample "$work/sample" >/dev/null
cat > "$work/session.sh" <<SESSION
#!/usr/bin/env bash
set -eu
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" QT_QPA_PLATFORM=xcb
"$build/src/shell/camdeck" "$work/sample/TeslaCam" &
app=\$!
# The window loads the folder, selects the newest video and starts showing its cameras; a
# screenshot tool can only wait for that.
sleep "\${CAMDECK_SCREENSHOT_WAIT:-6}"
"$build/packaging/grab-screen" "$out/main-window.png"
kill \$app
wait \$app || true
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1280x820x24" "$work/session.sh"
echo "made $out/main-window.png"
