#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need. Quiet and quick when
# everything is there; runs apt-get update only when something is missing. Arguments name further
# packages to install the same way.
set -euo pipefail
packages=(g++ cmake make qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev zip unzip xvfb xauth xdotool
          clang-format fonts-dejavu-core fonts-liberation dpkg-dev desktop-file-utils poppler-utils
          "$@") # further packages a caller needs (the Windows stage names its own)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
