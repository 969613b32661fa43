#!/usr/bin/env bash
# The output path under measurement. The FZR demo drive is played into the
# real program (offscreen, sent by ronkavox-replay) QUIET times on the machine
# as it is and BUSY times with both cores kept busy by two other processes at
# normal priority, each play recorded at the null sink of a PulseAudio
# server of its own and compared with the offline render. Prints per play:
# dropouts (silences of 10 ms or more while the render sounds), the longest
# silence, the shorter ones, how the 50 ms level envelopes correlate with the
# render, the delay from datagram to sink, the underruns the server logged,
# and the program's CPU use and resident memory; then the median delay.
#
#   bash bench/output_glitches.sh [QUIET [BUSY]]     (default 3 and 1)
#
# Each play takes the drive's 86 s and a few more; "quiet" means nothing else
# of ours: look at the load (uptime) before trusting its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
uptime
exec build/bench/output_glitches --plays "${1:-3}" --busy-plays "${2:-1}" drives/fzr_demo.csv
