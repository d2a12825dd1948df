#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config ccache clang libclang-rt-dev
          libgtest-dev libgmock-dev libbenchmark-dev libxml2-dev libtinyxml-dev
          libpng-dev libsdl2-dev zlib1g-dev ncompress
          libjpeg62-turbo-dev libturbojpeg0-dev
          libfreetype-dev fonts-dejavu-core
          libassimp-dev python3
          xvfb libx11-dev
          libxtst-dev)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
