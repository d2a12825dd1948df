#!/usr/bin/env bash
# Plays every headless road of data/flow twice in the Release build and compares the two
# runs byte for byte: the frames dumped along the road (every STEP retraces from boot to
# the last frame, so the menus, the grid, the race and the results, and the career race's
# first seconds densely) and every file each run left in its flash folder. A road that
# carries on from another (career_continue over career, options_applied over options,
# time_attack_ghost over time_attack) starts each of its runs over the flash its first
# road's run of the same letter left, as the road tests chain them. The two runs of a road
# run side by side; then one more run of the roads in LOADED is made on two cores shared
# with a busy loop and another drawing-thread count, and compared with the first run, so
# that the time a thread takes cannot leak into a frame.
#
#   scripts/roads-twice.sh [road.txt ...]     # or: make roads-twice (every road)
#
# Settings: BUILD (build/release), OUT (build/roads-twice: the runs, kept where they
# differ), STEP (250 retraces between dumps), LOADED (career.txt quick_race.txt; empty for
# none), LOAD_CORES (the two cores the loaded run shares with the busy loop: by default the
# last two this shell may use, never cores 0 and 1, which a timing measurement keeps), LEVEL5_FLASH (the flash folder career_challenge.txt starts from: the level-5 save
# that test_Roads keeps with RR_ROAD_FLASH_OUT, see the README; without it that road is
# left out). Leaves 0 when every pair is identical, 1 at the first road that differs (the rest
# are still compared), 2 when a run fails. The table at the end: each road, the frames and
# flash files compared, and the first difference.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build/release}
OUT=${OUT:-build/roads-twice}
STEP=${STEP:-250}
mkdir -p "$OUT" && OUT=$(cd "$OUT" && pwd)
LOADED=${LOADED-career.txt quick_race.txt}
# The cores this shell may use, less 0 and 1; the loaded run takes the last two.
if [ -z "${LOAD_CORES:-}" ]; then
    allowed=$(python3 -c 'import os; print(" ".join(str(c) for c in sorted(os.sched_getaffinity(0)) if c > 1))')
    read -r -a free <<<"$allowed"
    [ ${#free[@]} -ge 2 ] || { echo "roads-twice: fewer than two cores beside 0 and 1 for the loaded run" >&2; exit 2; }
    LOAD_CORES="${free[${#free[@]}-2]},${free[${#free[@]}-1]}"
fi

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRR_TESTS=OFF >/dev/null || exit 2
discs=$(cmake --build "$BUILD" --target help | sed -n 's/^\(\.\.\. \)\{0,1\}\(disc[a-z_]*\)\(: .*\)\{0,1\}$/\2/p')
# shellcheck disable=SC2086
cmake --build "$BUILD" -j 2 --target ridge-runners $discs >/dev/null || exit 2
program="$PWD/$BUILD/Launcher/ridge-runners"
disc="$PWD/$BUILD/disc"

# The road a road carries on from (its flash folder), if any.
parent_of() {
    case "$1" in
        career_continue.txt) echo career.txt ;;
        options_applied.txt) echo options.txt ;;
        time_attack_ghost.txt) echo time_attack.txt ;;
        *) echo "" ;;
    esac
}

# The retraces dumped on a road of frames game frames (two retraces each): every STEP, the
# last frame, and for the career road its race densely: the grid, the camera's flight and
# the count, then the race's first seconds (under way from about retrace 3456).
dumps_of() {
    local road=$1 frames=$2 last list r
    last=$(( frames * 2 - 2 ))
    list=""
    for (( r = STEP; r < last; r += STEP )); do list+="$r,"; done
    if [ "$road" = career.txt ]; then
        for (( r = 2730; r <= 3930; r += 40 )); do list+="$r,"; done
    fi
    echo "$list$last"
}

# run <road> <letter> [draw threads] [cores]: one run into $OUT/<road>/<letter>.
run() {
    local road=$1 letter=$2 threads=${3:-} cores=${4:-} dir parent frames
    dir="$OUT/${road%.txt}/$letter"
    rm -rf "$dir"
    mkdir -p "$dir/frames" "$dir/host" "$dir/flash"
    parent=$(parent_of "$road")
    if [ -n "$parent" ]; then
        # The loaded run carries on from the first run's flash.
        local from="$OUT/${parent%.txt}/${letter/c/a}/flash"
        [ -d "$from" ] || { echo "roads-twice: $road needs $parent's flash ($from)" >&2; return 2; }
        cp -a "$from/." "$dir/flash/"
    fi
    [ "$road" = career_challenge.txt ] && cp -a "$LEVEL5_FLASH/." "$dir/flash/"
    frames=$(cmake -DSCRIPT="data/flow/$road" -P cmake/InputScriptFrames.cmake)
    local envs=(RR_DISC="$disc" RR_HOST="$dir/host" RR_FLASH="$dir/flash" RR_INPUT="$PWD/data/flow/$road"
                RR_AUTOPILOT=1 RR_CLOCK=lockstep RR_FRAMES="$frames" RR_LOG=1 RR_SCREEN_CHECK=1
                RR_DUMP_FRAMES="$(dumps_of "$road" "$frames")" RR_DUMP_DIR="$dir/frames")
    [ -n "$threads" ] && envs+=(RR_DRAW_THREADS="$threads")
    local pin=()
    [ -n "$cores" ] && pin=(taskset -c "$cores")
    env -u RR_DRAW_THREADS -u RR_AUDIO -u RR_WINDOW "${envs[@]}" "${pin[@]}" "$program" >"$dir/log.txt" 2>&1
    echo $? >"$dir/code"
}

# The first difference between two PNG frames of one size: the pixel and its colours.
first_pixel() {
    python3 - "$1" "$2" <<'EOF'
import struct, sys, zlib
def rgb(path):
    data = open(path, 'rb').read()
    pos, idat, w, h, kind = 8, b'', 0, 0, 0
    while pos < len(data):
        n, tag = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if tag == b'IHDR':
            w, h, _, kind = struct.unpack('>IIBB', body[:10])
        elif tag == b'IDAT':
            idat += body
        pos += 12 + n
    bpp = 4 if kind == 6 else 3
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, bpp, rows
w, bpp, one = rgb(sys.argv[1])
_, _, two = rgb(sys.argv[2])
count, first = 0, None
for y, (r1, r2) in enumerate(zip(one, two)):
    if r1 != r2:
        for x in range(w):
            p1, p2 = r1[x * bpp:x * bpp + 3], r2[x * bpp:x * bpp + 3]
            if p1 != p2:
                count += 1
                if first is None: first = (x, y, tuple(p1), tuple(p2))
if first:
    print('pixel (%d, %d) %s against %s, %d pixels differ' % (first + (count,)))
else:
    print('same pixels, different file bytes')
EOF
}

# compare <road> <letter> <letter>: prints "<frames> <flash files> <verdict>".
compare() {
    local a="$OUT/${1%.txt}/$2" b="$OUT/${1%.txt}/$3" verdict="" frames=0 files=0 f name at
    for f in "$a/code" "$b/code"; do
        [ "$(cat "$f" 2>/dev/null)" = 0 ] || verdict=${verdict:-"run $(basename "$(dirname "$f")") left with code $(cat "$f" 2>/dev/null)"}
    done
    for f in "$a"/frames/*.png; do
        [ -e "$f" ] || continue
        name=$(basename "$f")
        frames=$((frames + 1))
        if [ -z "$verdict" ]; then
            if [ ! -e "$b/frames/$name" ]; then
                verdict="frame $name missing from run $3"
            elif ! cmp -s "$f" "$b/frames/$name"; then
                verdict="frame $name: $(first_pixel "$f" "$b/frames/$name")"
            fi
        fi
    done
    [ "$frames" -gt 0 ] || verdict=${verdict:-"no frame dumped"}
    [ "$(ls "$b/frames" | wc -l)" = "$frames" ] || verdict=${verdict:-"run $3 dumped $(ls "$b/frames" | wc -l) frames, run $2 $frames"}
    while IFS= read -r f; do
        files=$((files + 1))
        name=${f#"$a/flash/"}
        if [ -z "$verdict" ]; then
            if [ ! -e "$b/flash/$name" ]; then
                verdict="flash file $name missing from run $3"
            elif ! cmp -s "$f" "$b/flash/$name"; then
                at=$(cmp "$f" "$b/flash/$name" 2>&1 | head -1)
                verdict="flash file $name: $at"
            fi
        fi
    done < <(find "$a/flash" -type f | sort)
    [ "$(find "$b/flash" -type f | wc -l)" = "$files" ] || verdict=${verdict:-"run $3 left other flash files"}
    echo "$frames $files ${verdict:-identical}"
}

roads=("$@")
if [ ${#roads[@]} -eq 0 ]; then
    for f in data/flow/*.txt; do roads+=("$(basename "$f")"); done
fi
# The roads others carry on from come first.
ordered=()
for road in "${roads[@]}"; do [ -z "$(parent_of "$road")" ] && ordered+=("$road"); done
for road in "${roads[@]}"; do [ -n "$(parent_of "$road")" ] && ordered+=("$road"); done

mkdir -p "$OUT"
table=()
status=0
for road in "${ordered[@]}"; do
    if [ "$road" = career_challenge.txt ] && [ ! -d "${LEVEL5_FLASH:-}" ]; then
        echo "roads-twice: $road left out: it starts from a level-5 save (LEVEL5_FLASH=<folder>)" >&2
        continue
    fi
    parent=$(parent_of "$road")
    if [ -n "$parent" ] && [ ! -e "$OUT/${parent%.txt}/a/code" ]; then
        echo "roads-twice: $road carries on from $parent: run it too" >&2
        status=2
        continue
    fi
    start=$(date +%s)
    run "$road" a & one=$!
    run "$road" b & two=$!
    wait $one; wait $two
    read -r frames files verdict < <(compare "$road" a b)
    table+=("$(printf '| %-22s | a, b side by side | %3d | %2d | %s |' "$road" "$frames" "$files" "$verdict")")
    echo "roads-twice: $road ($(( $(date +%s) - start )) s): $frames frames, $files flash files: $verdict"
    [ "$verdict" = identical ] || status=$(( status == 0 ? 1 : status ))
    # The second run's frames are kept only where they differ.
    [ "$verdict" = identical ] && rm -rf "$OUT/${road%.txt}/b/frames"
done

for road in $LOADED; do
    [ -e "$OUT/${road%.txt}/a/code" ] || continue
    start=$(date +%s)
    # Two cores: the run with three drawing threads, and a busy loop on one of them.
    taskset -c "${LOAD_CORES%%,*}" sh -c 'while :; do :; done' & busy=$!
    run "$road" c 3 "$LOAD_CORES"
    kill "$busy"; wait "$busy" 2>/dev/null
    read -r frames files verdict < <(compare "$road" a c)
    table+=("$(printf '| %-22s | a, c under load      | %3d | %2d | %s |' "$road" "$frames" "$files" "$verdict")")
    echo "roads-twice: $road under load ($(( $(date +%s) - start )) s): $frames frames, $files flash files: $verdict"
    [ "$verdict" = identical ] || status=$(( status == 0 ? 1 : status ))
done

echo
echo "| road | runs | frames | flash files | result |"
echo "|---|---|---|---|---|"
printf '%s\n' "${table[@]}"
exit $status
