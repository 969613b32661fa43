#!/usr/bin/env bash
# Builds Ronkavox, starts it and plays the bundled FZR demo drive into it
# with ronkavox-replay (over and over) until the window is closed or Ctrl-C.
# Without a display the program runs offscreen and the terminal shows what
# its window would. RONKAVOX_RUN_SECONDS=N ends the run after N seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

# The port the program will listen on: the 39th value of its settings file.
port=35555
if [ -f build/bin/ronka.dat ]; then
    p=$(tr ',\r' '\n\n' < build/bin/ronka.dat | grep -v '^$' | sed -n 39p || true)
    [[ "$p" =~ ^[0-9]+$ ]] && [ "$p" -ge 1 ] && [ "$p" -le 65535 ] && port=$p
fi

./build/bin/ronkavox-replay --loop --port "$port" drives/fzr_demo.csv &
replay=$!
trap 'kill "$replay" 2>/dev/null || true' EXIT

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "ronkavox: no display here, running offscreen (Ctrl-C ends it)"
    export QT_QPA_PLATFORM=offscreen
fi
if [ -n "${RONKAVOX_RUN_SECONDS:-}" ]; then
    timeout -s TERM "$RONKAVOX_RUN_SECONDS" ./build/bin/ronkavox --log || [ $? -eq 124 ]
else
    ./build/bin/ronkavox --log
fi
