#!/usr/bin/env bash
# Draws the README's pictures (docs/pictures/) from the game's own frames: builds the
# program and the sample disc (Release, as make run does), plays the headless roads of one
# quick race (data/flow/quick_race.txt) and of a two-player race (quick_race_two.txt) on
# the lockstep clock with the autopilot driving, dumps the frames named below and copies
# them under docs/pictures/. The same build gives the same pictures byte for byte.
#
#   scripts/make-pictures.sh            # or: make pictures
#
# BUILD (build/release) and JOBS (3) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build/release}
JOBS=${JOBS:-3}
OUT=docs/pictures

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRR_TESTS=OFF >/dev/null
discs=$(cmake --build "$BUILD" --target help | sed -n 's/^\(\.\.\. \)\{0,1\}\(disc[a-z_]*\)\(: .*\)\{0,1\}$/\2/p')
# shellcheck disable=SC2086
cmake --build "$BUILD" -j "$JOBS" --target ridge-runners $discs

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# road <script> <frames to run> <retraces to dump> <folder>
road() {
    mkdir -p "$4"
    RR_DISC="$BUILD/disc" RR_HOST="$work/host" RR_FLASH="$work/flash-$(basename "$4")" RR_INPUT="$1" \
        RR_AUTOPILOT=1 RR_CLOCK=lockstep RR_FRAMES="$2" RR_DUMP_FRAMES="$3" RR_DUMP_DIR="$4" \
        "$BUILD/Launcher/ridge-runners" >"$4.log" 2>&1 || { cat "$4.log"; exit 1; }
}

# The quick race (retraces): the grid's lights before the start, 10 s into the race, the
# end-race overlay over the after-race camera, the results while the race unloads.
road data/flow/quick_race.txt 2750 2300,3000,4900,5300 "$work/quick" &
quick=$!
# The two-player race, 5 s after its start.
road data/flow/quick_race_two.txt 1420 2816 "$work/two" &
two=$!
wait "$quick"
wait "$two"

mkdir -p "$OUT"
cp "$work/quick/frame_002300.png" "$OUT/quick-race-grid.png"
cp "$work/quick/frame_003000.png" "$OUT/quick-race.png"
cp "$work/quick/frame_004900.png" "$OUT/quick-race-end.png"
cp "$work/quick/frame_005300.png" "$OUT/quick-race-results.png"
cp "$work/two/frame_002816.png" "$OUT/two-player-race.png"
echo "make-pictures: $(ls "$OUT" | wc -l) pictures in $OUT"
