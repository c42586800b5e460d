#!/usr/bin/env bash
# Checks a package scripts/package.sh made, without installing it:
#   scripts/check-package.sh [verevedev_<version>_<arch>.deb]   (default: the newest in the checkout)
# lintian finds no errors (warnings are allowed; a tag is silenced only in
# packaging/lintian-overrides, with its reason), the package holds the files a user needs,
# each man page names every option of its program's --help, and the console unpacked into a
# temporary root (dpkg -x) runs: its --version is the package's version, and --verify-record
# passes a small record made here and fails it once a figure in it is changed.
set -euo pipefail
deb=${1:+$(realpath -- "$1")}
cd "$(dirname "$0")/.."
scripts/install-deps.sh >&2  # dpkg-dev and lintian among them
deb=${deb:-$(ls -t verevedev_*_"$(dpkg --print-architecture)".deb 2>/dev/null | head -n 1)}
[ -n "$deb" ] && [ -f "$deb" ] || { echo "check-package.sh: no package; run scripts/package.sh" >&2; exit 2; }
fail() { echo "check-package.sh: $*" >&2; exit 1; }

echo "== lintian $deb"
lintian --fail-on error --info "$deb"

echo "== files"
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in \
    ./usr/bin/verevedev ./usr/bin/verevedev-cusim ./usr/bin/verevedev-make-demo-set \
    ./usr/share/applications/verevedev.desktop \
    ./usr/share/icons/hicolor/scalable/apps/verevedev.svg \
    ./usr/share/metainfo/verevedev.metainfo.xml \
    ./usr/share/man/man1/verevedev.1.gz ./usr/share/man/man1/verevedev-cusim.1.gz \
    ./usr/share/man/man1/verevedev-make-demo-set.1.gz \
    ./usr/share/doc/verevedev/README.md ./usr/share/doc/verevedev/copyright \
    ./usr/share/doc/verevedev/changelog.gz; do
  grep -qxF "$file" <<<"$listing" || fail "the package lacks $file"
done
dpkg-deb -f "$deb" Depends | grep -q 'qt6-translations-l10n' || fail "no dependency on Qt's translations"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg -x "$deb" "$work/root"
console="$work/root/usr/bin/verevedev"

echo "== $console --version"
version=$(dpkg-deb -f "$deb" Version)
[ "$("$console" --version)" = "verevedev $version" ] || fail "--version says '$("$console" --version)', not verevedev $version"
# The man pages are written by hand from each program's --help: every option it names is there.
for program in verevedev verevedev-cusim verevedev-make-demo-set; do
  usage=$("$work/root/usr/bin/$program" --help) || fail "$program --help failed"
  page=$(zcat "$work/root/usr/share/man/man1/$program.1.gz" | sed 's/\\-/-/g')
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$usage" | sort -u); do
    grep -qF -- "$option" <<<"$page" || fail "the man page of $program lacks $option"
  done
done

echo "== $console --verify-record"
# Two unsigned entries, as a record written before signing holds them: each line links to
# the SHA-256 of the line before and ends with the SHA-256 of itself up to its hash.
record="$work/VoteRecord.jsonl"
previous=$(printf '%064d' 0)
for serial in 1 2; do
  body="{\"prev\":\"$previous\",\"kind\":\"vote\",\"serial\":$serial,\"yes\":3,\"no\":1"
  line="$body,\"hash\":\"$(printf '%s' "$body" | sha256sum | cut -d' ' -f1)\"}"
  printf '%s\n' "$line" >>"$record"
  previous=$(printf '%s' "$line" | sha256sum | cut -d' ' -f1)
done
"$console" --verify-record "$record" || fail "a sound record did not verify"
sed -i '1s/"yes":3/"yes":4/' "$record"
if "$console" --verify-record "$record"; then fail "a changed record verified"; fi
echo "package checked: $deb"
