#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and benchmarks with.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libicu-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev libgif-dev libpcre2-dev
  libffi-dev libssl-dev libisal-dev
  libcairo2-dev libpixman-1-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  wine64-tools libwine-dev wine64 xvfb xauth
  zip unzip gcc-mingw-w64-x86-64 binutils-mingw-w64-x86-64 clang libfuzzer-14-dev lua5.4 imagemagick openssl python3
  unicode-data bzip2
  # The regular-expression tests compare with pcre2test's answers.
  pcre2-utils
  # Wine's DirectShow parses and decodes media through GStreamer.
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
