#!/usr/bin/env bash
# Builds the game in Release and makes its Debian package, leaving exactly one .deb in dist/.
# Then checks the package as a Debian archive would: lintian must report no error, and the desktop
# entry, the AppStream metadata and the manual page taken from the package must pass their own
# validators.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh dpkg-dev file gzip lintian desktop-file-utils appstream man-db

# Debian's own compiler and linker flags, with every hardening feature.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cxx_flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
linker_flags="$(dpkg-buildflags --get LDFLAGS)"

build=build-package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" \
    -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCHMARKS=OFF -DVELMORA_BUILD_TOOLS=OFF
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
