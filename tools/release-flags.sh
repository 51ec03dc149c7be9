# Sourced by tools/test.sh and tools/package.sh: the cmake options of the Release build that the
# tests run and the Debian package is made from, with Debian's own compiler and linker flags and
# every hardening feature. Both scripts configure with exactly these, so the package reuses the
# tested build instead of compiling the game again. Needs dpkg-buildflags (dpkg-dev).
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
release_cmake_options=(
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
)
