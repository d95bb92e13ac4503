#!/usr/bin/env bash
# Makes this build's Debian package with its CPack configuration, checks its
# control data and contents, unpacks it into a scratch root with dpkg -x and
# runs netprops --version from there.
#   package-deb.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package-deb: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done

# gzip instead of the product's xz: this is a throwaway package of a debug
# build, made quickly.
cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
  >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$(ls "$tmp"/out/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$tmp/cpack.log"; fail "cpack made no .deb"; }

# dpkg-shlibdeps found the libraries the binaries load.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libsqlite3-0; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
dpkg-deb -c "$deb" >"$tmp/contents"
for f in /bin/netprops /libzuzorori.so.0 /include/zuzorori/Zuzorori.h /share/man/man1/netprops.1.gz \
         /share/doc/netprops/copyright; do
  grep -q -- "$f" "$tmp/contents" || fail "the package lacks $f"
done
if grep -q /bin/netprops-qt "$tmp/contents"; then
  grep -q libqt6widgets6 <<<"$depends" || fail "Depends lacks libqt6widgets6: $depends"
  for f in /share/applications/netprops-qt.desktop /share/icons/hicolor/scalable/apps/netprops-qt.svg \
           /share/man/man1/netprops-qt.1.gz; do
    grep -q -- "$f" "$tmp/contents" || fail "the package lacks $f"
  done
fi

dpkg -x "$deb" "$tmp/root"
netprops=$(find "$tmp/root" -path '*/bin/netprops' -type f | head -1)
[ -n "$netprops" ] || fail "no bin/netprops in the unpacked package"
version=$(dpkg-deb -f "$deb" Version)
[ "$("$netprops" --version)" = "netprops $version" ] || fail "netprops --version says '$("$netprops" --version)'"
echo "package-deb: $(basename "$deb") unpacks and runs"
