#!/usr/bin/env bash
# Builds Ronkavox and plays the bundled FZR demo drive through the sound
# engine: rendered offline to build/fzr_demo.wav and, where there is a sound
# device, played through it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
./build/bin/ronkavox-render --mode builtin --play drives/fzr_demo.csv build/fzr_demo.wav
