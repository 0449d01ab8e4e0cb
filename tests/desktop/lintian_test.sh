#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The .deb as Debian's own tools judge it: lintian reports no errors; the
# copyright file, the changelog and the manual pages are in it; the
# AppStream metainfo validates, so software centres can list the book.
#
#   lintian_test.sh BUILD_DIR
#
# Exits 77 (skipped) when this is no Debian system.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR"; exit 2; }
for tool in dpkg-deb cpack; do
    command -v "$tool" >/dev/null || { echo "$tool is not here: no Debian system, skipped"; exit 77; }
done
for tool in lintian appstreamcli; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)"; exit 1; }
done
build=$(realpath "$1")
work=$(mktemp -d /tmp/lapozo-lintian-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb"
deb=${debs[0]}

dpkg-deb --contents "$deb" | awk '{print $6}' >"$work/contents"
for f in usr/share/doc/lapozo/copyright usr/share/doc/lapozo/changelog.gz usr/share/man/man1/lapozo.1.gz \
         usr/share/man/man1/lapozo-book.1.gz usr/share/metainfo/org.example.lapozo.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/lapozo.png; do
    grep -qxF "./$f" "$work/contents" || fail "the package lacks /$f"
done

mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.lapozo.metainfo.xml" \
    >"$work/appstream" 2>&1 ||
    { cat "$work/appstream"; fail "the metainfo does not validate"; }
for page in lapozo lapozo-book; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null) ||
        fail "man $page"
    [ -z "$out" ] || fail "man $page warns: $out"
done

# lintian as root needs to be told that this is meant.
lintian_as=()
[ "$(id -u)" -ne 0 ] || lintian_as=(--allow-root)
lintian "${lintian_as[@]}" --no-cfg "$deb" >"$work/lintian" 2>&1 || true
if grep -q '^E: ' "$work/lintian"; then
    cat "$work/lintian"
    fail "lintian reports errors"
fi
grep -q '^W: ' "$work/lintian" && { echo "lintian's warnings:"; grep '^W: ' "$work/lintian"; }
echo "the package passes lintian without errors; metainfo and manual pages are sound"
