#!/usr/bin/env bash
# Proves that the downloads are reproducible: two clean clones of the commit
# at hand, under folders of different names (the source folder itself is
# named vantrel, as the source package's tarball holds it), each build the
# Debian packages (binary and source, without running the suite again) and the 32-bit Windows
# zip and installer, and every file must have the same SHA256 in both. Slow
# (two whole builds), so it is a packager's check before a release, not a
# stage of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8
scripts/install-deps.sh linux windows package
commit=$(git rev-parse HEAD)
work=$PWD/build-reproducible
rm -rf "$work"
for side in one two-other-name; do
  echo "== build $side"
  git clone -q . "$work/$side/vantrel"
  git -C "$work/$side/vantrel" checkout -q --detach "$commit"
  (
    cd "$work/$side/vantrel"
    log=$work/$side/build
    DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc > "$log-deb.log" 2>&1 || { tail -30 "$log-deb.log"; exit 1; }
    scripts/build-windows.sh i686 > "$log-windows.log" 2>&1 || { tail -30 "$log-windows.log"; exit 1; }
    cd ..
    sha256sum vantrel_*.deb vantrel_*.dsc vantrel_*.tar.* vantrel/build-win32/vantrel-win32.zip \
      vantrel/build-win32/vantrel-setup.exe > "$work/$side.sums"
  )
done
cat "$work/one.sums"
diff "$work/one.sums" "$work/two-other-name.sums" || {
  echo "result: the two builds differ" >&2
  exit 1
}
echo "result: two builds give the same $(wc -l < "$work/one.sums") files"
