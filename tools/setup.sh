#!/usr/bin/env bash
# Installs what building, playing and testing Velmora need on Debian 12; with --picture, also
# what making the README's moving picture needs. Safe to run again: it installs only the
# packages that are missing.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    libsfml-dev libbox2d-dev libfreetype-dev zlib1g-dev libx11-dev libxtst-dev
    googletest libgtest-dev libbenchmark-dev
    xvfb xauth libgl1-mesa-dri
)
# Only for making the README's moving picture (tools/make-picture.sh), not for building or testing.
if [ "${1:-}" = "--picture" ]; then
    packages+=(ffmpeg)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends \
        "${missing[@]}"
fi
