#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: only asks apt when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev libglu1-mesa-dev
  libassimp-dev libopenal-dev libopenal1 libsndfile1-dev
  libsqlite3-dev libx11-dev libxtst-dev libxi-dev libxcb1-dev
  googletest libgtest-dev libgmock-dev locales
  xvfb xauth openbox xdotool x11-utils x11-xserver-utils
  libgl1-mesa-dri mesa-utils
  fonts-dejavu-core fonts-dejavu-extra fonts-wine imagemagick
  clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
