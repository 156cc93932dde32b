#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The checks a distribution's packager runs on build/camdeck_*.deb: lintian with no error or warning,
# the desktop entry and the AppStream metainfo valid (the metainfo without even a pedantic note).
# Usage: packaging/check-package.sh PACKAGE.deb
set -euo pipefail
deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
status=0

# Every tag is shown (info and pedantic ones too); errors and warnings fail the check.
lintian --fail-on error,warning --info --pedantic "$deb" \
  || { echo "lintian: errors or warnings on $deb" >&2; status=1; }

desktop-file-validate "$work/usr/share/applications/camdeck.desktop" \
  || { echo "desktop-file-validate: camdeck.desktop is not valid" >&2; status=1; }

metainfo="$work/usr/share/metainfo/app.camdeck.camdeck.metainfo.xml"
if ! out=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1) \
   || grep -qE '^[EWIP]: ' <<<"$out"; then
  echo "appstreamcli validate --no-net --pedantic:" >&2
  echo "$out" >&2
  status=1
fi
[ $status -eq 0 ] && echo "package checks passed: lintian, desktop-file-validate, appstreamcli"
exit $status
