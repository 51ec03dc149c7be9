#!/usr/bin/env bash
# Makes the game's Debian package from a Release build, leaving exactly one .deb in dist/: from
# BUILD when given (a folder that tools/test.sh built, which is reused as it is), else from a
# build of the game alone in build-package/. Then checks the package as a Debian archive would:
# lintian must report no error, and the desktop entry, the AppStream metadata and the manual page
# taken from the package must pass their own validators.
#   bash tools/package.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh dpkg-dev file gzip lintian desktop-file-utils appstream man-db

source tools/release-flags.sh
if [ $# -gt 0 ]; then
    build="$1"
    cmake -S . -B "$build" "${release_cmake_options[@]}"
else
    build=build-package
    cmake -S . -B "$build" "${release_cmake_options[@]}" \
        -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCHMARKS=OFF -DVELMORA_BUILD_TOOLS=OFF
fi
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)

mkdir -p dist
rm -f dist/*.deb
mv "$build"/*.deb dist/
package="$(echo dist/*.deb)"
echo "Package: $package ($(stat -c %s "$package") bytes)"

echo "== lintian"
lintian --fail-on error --display-info "$package"

tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$package" "$tree"

echo "== desktop-file-validate"
desktop-file-validate "$tree"/usr/share/applications/*.desktop

echo "== appstreamcli validate"
appstreamcli validate --no-net "$tree"/usr/share/metainfo/*.metainfo.xml

echo "== man --warnings"
for page in "$tree"/usr/share/man/man6/*.6.gz; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
    if [ -n "$warnings" ]; then
        echo "$page:"
        echo "$warnings"
        exit 1
    fi
    echo "$page renders without warnings"
done

echo "Checked $package"
