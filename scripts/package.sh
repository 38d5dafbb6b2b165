#!/usr/bin/env bash
# Builds the program and makes the Debian package from the build: build/kelvora_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd build
cpack -G DEB -B "$PWD" >/dev/null
ls -1 "$PWD"/kelvora_*.deb
