#!/usr/bin/env bash
# Makes the Debian package verevedev_<version>_<arch>.deb in the checkout from a build folder:
#   scripts/package.sh [build-folder]      (default build-test; built first when missing)
# The package is made from the build that was tested (RelWithDebInfo, the debug info stripped
# on the way in), so CI does not build the program twice. The version is the project's
# (project(VERSION) in CMakeLists.txt), the one `verevedev --version` prints; the
# dependencies come from the binaries (dpkg-shlibdeps), plus Qt's Finnish translations, which
# the console loads from the system. Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
scripts/install-deps.sh >&2  # dpkg-dev and lintian among them
dir=${1:-build-test}

cached() { sed -n "s/^$1:[A-Z]*=//p" "$dir/CMakeCache.txt"; }

[ -f "$dir/CMakeCache.txt" ] || scripts/build.sh "$dir" -DCONSOLE_WERROR=ON >&2
if [ "$(cached CONSOLE_CORE_ONLY)" = ON ] || [ -n "$(cached CONSOLE_SANITIZE)" ]; then
  echo "package.sh: $dir is a core-only or sanitizer build; give a full build folder" >&2
  exit 2
fi
cmake --build "$dir" -j "${JOBS:-2}" >&2  # nothing to do when the folder is current

version=$(cached CMAKE_PROJECT_VERSION)
arch=$(dpkg --print-architecture)
package=verevedev
deb="$checkout/${package}_${version}_${arch}.deb"
# File times and the changelog's date come from the last commit, so a package made twice
# from one commit is the same.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Laid out as a Debian source tree would be: debian/control, debian/changelog and the
# package's root in debian/<package>, for dpkg-shlibdeps and dpkg-gencontrol.
root="$work/debian/$package"
umask 022

DESTDIR="$root" cmake --install "$dir" --prefix /usr >/dev/null
# The build keeps its debug info for the tests' backtraces; the package does not.
for binary in "$root"/usr/bin/*; do
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$binary"
done
doc="$root/usr/share/doc/$package"
# Lintian tags silenced, each with its reason (none so far).
if [ -f packaging/lintian-overrides ]; then
  install -m 0644 -D packaging/lintian-overrides "$root/usr/share/lintian/overrides/$package"
fi
gzip -9n "$root"/usr/share/man/man1/*.1

cp packaging/control "$work/debian/control"
cat >"$work/debian/changelog" <<EOF
$package ($version) unstable; urgency=medium

  * Built from commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown).

 -- $(sed -n 's/^Maintainer: //p' packaging/control)  $(date -u -R -d "@$SOURCE_DATE_EPOCH")
EOF
gzip -9n -c "$work/debian/changelog" >"$doc/changelog.gz"
(
  cd "$work"
  mkdir -p "debian/$package/DEBIAN"
  dpkg-shlibdeps -Tdebian/substvars "debian/$package"/usr/bin/*
  dpkg-gencontrol -p"$package" -P"debian/$package" -Tdebian/substvars
)
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
