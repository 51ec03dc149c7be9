#!/usr/bin/env bash
# Makes docs/demo.gif, the moving picture at the top of the README: the bot plays a game
# offscreen under Xvfb, one frame per update of 1/60 s (tools/generate/DemoPictureFrames.cpp), and
# ffmpeg turns the frames into an animated GIF at 25 frames per second, 600 x 450 pixels. It
# installs ffmpeg if it is missing (through tools/setup.sh). Options are passed on to the renderer, e.g.
#
#     bash tools/make-picture.sh --seed 5 --pots 4
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh ffmpeg
cmake -S . -B build > /dev/null
cmake --build build --target velmora-picture -j"$(nproc)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The frames are scaled down and thinned to 25 per second on the way in, into a lossless video,
# so the raw 4 MB frames never reach the disk.
xvfb-run -a build/tools/velmora-picture "$@" |
    ffmpeg -loglevel error -f rawvideo -pixel_format rgba -video_size 1200x900 -framerate 60 \
        -i - -vf "fps=25,scale=600:450:flags=lanczos" -c:v ffv1 "$work/play.mkv"
# One palette for the whole picture, weighted towards what moves, then each frame stores only the
# rectangle that changed.
ffmpeg -loglevel error -i "$work/play.mkv" -vf "palettegen=max_colors=96:stats_mode=diff" \
    "$work/palette.png"
ffmpeg -loglevel error -y -i "$work/play.mkv" -i "$work/palette.png" \
    -lavfi "paletteuse=dither=bayer:bayer_scale=4:diff_mode=rectangle" -loop 0 docs/demo.gif
echo "docs/demo.gif: $(stat -c %s docs/demo.gif) bytes"
