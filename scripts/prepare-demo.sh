#!/usr/bin/env bash
# Lays out a demo working folder: the program, its settings and the sample content.
set -euo pipefail
cd "$(dirname "$0")/.."
demo="${1:-build/demo}"
mkdir -p "$demo"
cp -f build/src/app/kelvora "$demo/kelvora"
cp -rf content/. "$demo/"
ini="$demo/kelvora.INI"
if [ ! -f "$ini" ]; then
  printf '[serial interface]\r\nPort=<none>\r\n' > "$ini"
fi
