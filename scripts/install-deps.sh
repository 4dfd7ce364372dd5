#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the checks need.
set -euo pipefail

packages=(
  cmake g++ pkg-config ninja-build ccache git lld
  libsqlite3-dev libcrypto++-dev libexpat1-dev libxml2-dev zlib1g-dev libminizip-dev
  libcairo2-dev libpng-dev libjpeg-dev libtiff-dev liblcms2-dev libfreetype-dev
  libfontconfig-dev libpodofo-dev libpolyclipping-dev libopencv-dev libusb-1.0-0-dev
  libftdi1-dev libcurl4-openssl-dev libutfcpp-dev libudev-dev libavahi-compat-libdnssd-dev
  libgif-dev libgdk-pixbuf-2.0-dev qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev libgeos-dev libpotrace-dev
  fonts-dejavu-core fonts-liberation2
  libxml2-utils xvfb xdotool unzip zip hp2xx python3 librsvg2-bin mupdf-tools ghostscript potrace netpbm libjpeg-turbo-progs libtiff-tools imagemagick python3-scipy
  python3-fonttools poppler-utils pngcheck time
  adwaita-icon-theme libtk8.6
  libcups2-dev libgsl-dev libbluetooth-dev libeigen3-dev
  libdbus-1-dev dbus-daemon
  util-linux mount
  at-spi2-core gir1.2-atspi-2.0 python3-gi openbox x11-utils dbus-bin fontconfig python3-tk
  libxdamage-dev libxtst-dev
  desktop-file-utils shared-mime-info libglib2.0-bin
  clang libclang-rt-14-dev
  cups cups-daemon cups-client cups-filters cups-core-drivers
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
