#!/usr/bin/env bash
# Installs this build into a temporary prefix and uses it as a user would:
# the layout, the programs found on PATH, a host tool built with
# find_package and with pkg-config that opens the dialog headless, the
# manual page and the bash completion.
#   install-prefix.sh BUILD_DIR HOST_SOURCE_DIR CXX "EXTRA_FLAGS" GENERATOR
set -euo pipefail
build=$(realpath "$1") host_src=$(realpath "$2") cxx=$3 flags=$4 generator=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "install-prefix: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install failed"; }

# The layout (docs/installing.md).
lib=$(cd "$prefix" && find . -name libzuzorori.so -print -quit)
libdir=$(dirname "${lib#./}")
[ -n "$lib" ] || fail "no libzuzorori.so installed"
for f in bin/netprops include/zuzorori/Zuzorori.h include/zuzorori/FormulaDB.h \
         "$libdir/libzuzorori.so.0" "$libdir/pkgconfig/zuzorori.pc" \
         "$libdir/cmake/zuzorori/zuzororiConfig.cmake" share/man/man1/netprops.1.gz \
         share/bash-completion/completions/netprops share/doc/netprops/copyright; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
soname() { readelf -d "$1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p'; }
[ "$(soname "$prefix/$libdir/libzuzorori.so")" = libzuzorori.so.0 ] \
  || fail "SONAME is '$(soname "$prefix/$libdir/libzuzorori.so")', not libzuzorori.so.0"
# The formula engine, when this build has it (the host then uses it too).
fdb_args=()
fdb_line=""
if [ -n "$(find "$build" -name libzuzorori_fdb.so -print -quit)" ]; then
  [ "$(soname "$prefix/$libdir/libzuzorori_fdb.so")" = libzuzorori_fdb.so.0 ] \
    || fail "libzuzorori_fdb.so is not installed with the SONAME libzuzorori_fdb.so.0"
  fdb_args=(-DHOST_WITH_FDB "$host_src/FormulaEngine.cpp")
  fdb_line="formula engine created"
fi
if [ -e "$prefix/bin/netprops-qt" ]; then
  for f in share/man/man1/netprops-qt.1.gz share/applications/netprops-qt.desktop \
           share/icons/hicolor/scalable/apps/netprops-qt.svg share/zuzorori/help/zuzorori.html \
           share/zuzorori/help/zuzorori_nava.html share/zuzorori/help/zuzorori_orma.html; do
    [ -e "$prefix/$f" ] || fail "missing $f"
  done
fi
# Nothing of the tests, benchmarks, fuzz targets or samples.
stray=$(cd "$prefix" && find . \( -name 'test_*' -o -name 'bench_*' -o -name 'fuzz_*' -o -name '*.script' \
        -o -name '*host_probe*' -o -name '*.a' \) -print)
[ -z "$stray" ] || fail "installed what is not the product: $stray"

# The programs run from PATH, from another folder; the library's folder is
# the program's own, so the help is asked for beside it.
export PATH=$prefix/bin:$PATH
mkdir -p "$tmp/work" && cd "$tmp/work"
[ "$(netprops --version)" = "netprops $(sed -n 's/^Version: //p' "$prefix/$libdir/pkgconfig/zuzorori.pc")" ] \
  || fail "netprops --version says '$(netprops --version)'"
netprops demo design >/dev/null
printf 'open design/ZuzOroriDB.npr -KTPCB\npress Help\ndump log\nclose\n' >help.script
netprops script help.script >help.out || { cat help.out; fail "the help session failed"; }
grep -qF "help context 131174 $prefix/bin/zuzorori.hlp" help.out \
  || grep -qF "help context 131174 '$prefix/bin/zuzorori.hlp'" help.out \
  || { cat help.out; fail "the help was not asked for in $prefix/bin"; }

# A host built with find_package, and one with pkg-config; both open the
# dialog on the demo design.
expect_host() {
  local out
  out=$("$@" "$tmp/work/design/ZuzOroriDB.npr") || { echo "$out"; fail "$1 failed"; }
  local lines=("CheckArgs 1" "Create dialog" "main dialog is it" "SelectNet 1" "after DestroyWindow SelectNet 0")
  [ -z "$fdb_line" ] || lines+=("$fdb_line")
  for line in "${lines[@]}"; do
    grep -qxF "$line" <<<"$out" || { echo "$out"; fail "$1 did not print '$line'"; }
  done
}
cmake -S "$host_src" -B "$tmp/host-cmake" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_PREFIX_PATH="$prefix" >"$tmp/host.log" 2>&1 \
  && cmake --build "$tmp/host-cmake" >>"$tmp/host.log" 2>&1 || { cat "$tmp/host.log"; fail "the find_package host did not build"; }
NETPROPS_HEADLESS=1 expect_host "$tmp/host-cmake/installed_host"

export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
# shellcheck disable=SC2046,SC2086
"$cxx" $flags -o "$tmp/host-pc" "$host_src/InstalledHost.cpp" "${fdb_args[@]}" $(pkg-config --cflags --libs zuzorori) \
  || fail "the pkg-config host did not build"
LD_LIBRARY_PATH=$prefix/$libdir NETPROPS_HEADLESS=1 expect_host "$tmp/host-pc"

# The manual page through man, and the completion of subcommands and options.
MANPATH=$prefix/share/man MANPAGER=cat man netprops >man.txt 2>man.err || { cat man.err; fail "man netprops failed"; }
for heading in SYNOPSIS COMMANDS "EXIT CODES" ENVIRONMENT NETPROPS_CONFIG_HOME "netprops import"; do
  grep -q "$heading" man.txt || fail "man netprops has no '$heading'"
done
# Every subcommand of --help and every option of each is on the page.
subcommands=$(netprops --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$subcommands" ] || fail "netprops --help lists no subcommands"
for sub in $subcommands; do
  grep -q "^   netprops $sub\$" man.txt || fail "man netprops has no section for 'netprops $sub'"
  for option in $(netprops "$sub" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option" man.txt || fail "man netprops lacks $option of netprops $sub"
  done
done
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _netprops; echo "${COMPREPLY[*]}"' \
    _ "$prefix/share/bash-completion/completions/netprops" "$@"
}
[ "$(complete_words netprops im)" = import ] || fail "completion of 'netprops im' gave '$(complete_words netprops im)'"
[ "$(complete_words netprops demo --s)" = --seed ] || fail "completion of 'netprops demo --s' gave '$(complete_words netprops demo --s)'"
echo "install-prefix: installed tree in $prefix works"
