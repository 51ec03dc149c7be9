#!/usr/bin/env bash
# Installs what building, playing and testing Velmora need on Debian 12, and any further packages
# named as arguments (tools/package.sh and tools/make-picture.sh name theirs). Safe to run again:
# it installs only the packages that are missing.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    libsfml-dev libbox2d-dev libfreetype-dev zlib1g-dev libx11-dev libxtst-dev
    libopenal-dev libasound2-dev libasio-dev libsodium-dev
    magic-wormhole-transit-relay
    googletest libgtest-dev libbenchmark-dev
    xvfb xauth libgl1-mesa-dri xclip
    libminiupnpc-dev libnatpmp-dev
    iproute2 iputils-ping nftables miniupnpd-nftables stun-server vde2
    "$@"
)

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
