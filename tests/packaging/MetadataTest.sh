#!/usr/bin/env bash
# The installed desktop entry passes desktop-file-validate and the AppStream metadata passes
# appstreamcli validate (without the network). A missing validator skips the test (status 77)
# with a message; scripts/install-deps.sh installs both.
# Usage: MetadataTest.sh BUILD_DIR
set -euo pipefail
build=$1
missing=()
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: ${missing[*]} not installed (run scripts/install-deps.sh)"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
DESTDIR=$tmp/root cmake --install "$build" --prefix /usr --component tarvane >"$tmp/install.log"
id=org.tarvane.Tarvane
fail=0
# desktop-file-validate exits 0 after warnings and hints; any of them fails the test here.
report=$(desktop-file-validate "$tmp/root/usr/share/applications/$id.desktop" 2>&1) || fail=1
if [ -n "$report" ]; then
  echo "$report"
  fail=1
fi
appstreamcli validate --no-net --no-color "$tmp/root/usr/share/metainfo/$id.metainfo.xml" || fail=1
# The tree as installed: the metadata together with the desktop entry and icon it points to.
appstreamcli validate-tree --no-net --no-color "$tmp/root" || fail=1
exit $fail
