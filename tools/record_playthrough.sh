#!/usr/bin/env bash
# Records again the playthrough that test_playthrough replays, when the sample
# changes on purpose: builds the game and application_child (the test's
# build), plays the sample with synthetic input while the game records it
# (application_child's "playthrough-record"), replays the record twice on the
# game binary, and writes to tests/fixtures/playthrough/ the record, the saved
# game it leaves (application_child's "saved-game") and the checksums of the
# frames the recording marked. It stops without writing anything when a
# replay does not end by itself, leaves another saved game than the
# recording, or two replays draw different frames.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/asan"
fixtures="$root/tests/fixtures/playthrough"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug "-DQOR_SANITIZE=address;undefined" >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target varnhold application_child

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0
child="$build/tests/application_child"
game="$build/game/varnhold"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# install <folder> <key=value>...: a copy of data/ with those settings (a key
# the settings file lacks is added).
install() {
    local folder="$1" setting key value config
    shift
    mkdir -p "$folder/user"
    cp -r "$root/data" "$folder/"
    config="$folder/data/config/applicationConfig.xml"
    for setting in "$@"; do
        key="${setting%%=*}" value="${setting#*=}"
        if grep -q "<$key>" "$config"; then
            sed -i "s|<$key>[^<]*</$key>|<$key>$value</$key>|" "$config"
        else
            sed -i "s|</ApplicationConfig>|    <$key>$value</$key>\n</ApplicationConfig>|" "$config"
        fi
    done
}

install "$work/record" RecordGame=true RecordFilename=playthrough.rec
XDG_DATA_HOME="$work/record/user" "$child" playthrough-record "$work/record" >"$work/record/report"
if ! grep -qx "state=2" "$work/record/report" || ! grep -qx "probeQuit=0" "$work/record/report" ||
    [ ! -s "$work/record/playthrough.rec" ]; then
    echo "record_playthrough: the recording did not play through:" >&2
    cat "$work/record/report" >&2
    exit 1
fi
frames="$(sed -n 's/^checkpoints=//p' "$work/record/report")"
XDG_DATA_HOME="$work/record/user" "$child" saved-game "$work/record" >"$work/record/saved_game.txt"

for run in 1 2; do
    install "$work/replay$run" PlaybackGame=true PlaybackFilename=playthrough.rec \
        "PlaybackChecksumFrames=$frames" PlaybackChecksumFilename=frames.txt
    cp "$work/record/playthrough.rec" "$work/replay$run/"
    (cd "$work/replay$run" && XDG_DATA_HOME="$work/replay$run/user" "$game") || {
        echo "record_playthrough: replay $run did not end with status 0" >&2
        exit 1
    }
    XDG_DATA_HOME="$work/replay$run/user" "$child" saved-game "$work/replay$run" >"$work/replay$run/saved_game.txt"
    if ! cmp -s "$work/record/saved_game.txt" "$work/replay$run/saved_game.txt"; then
        echo "record_playthrough: replay $run left another saved game than the recording:" >&2
        diff "$work/record/saved_game.txt" "$work/replay$run/saved_game.txt" >&2 || true
        exit 1
    fi
done
if ! cmp -s "$work/replay1/frames.txt" "$work/replay2/frames.txt" || grep -q " none$" "$work/replay1/frames.txt"; then
    echo "record_playthrough: the replays' frames differ or were not drawn:" >&2
    diff "$work/replay1/frames.txt" "$work/replay2/frames.txt" >&2 || true
    exit 1
fi

mkdir -p "$fixtures"
cp "$work/record/playthrough.rec" "$work/record/saved_game.txt" "$work/replay1/frames.txt" "$fixtures/"
echo "record_playthrough: wrote $fixtures (frames $frames)"
