#!/usr/bin/env bash
# Makes the picture fixtures under tests/data/pictures with programs other than
# this project: ImageMagick (convert) writes almost all of them, Pillow the
# PNG-in-ICO icon. Each fixture NAME.EXT comes with NAME.ref.png, the writing
# program's own PNG rendering of it, which the tests compare pixels against.
#
# Not needed to build or test: the fixtures are committed. To remake them:
#   apt-get install imagemagick python3-pil inkscape
#   scripts/make-picture-fixtures.sh
# (ImageMagick 6.9.11, Pillow 9.4 and Inkscape 1.2.2 on Debian 12 made the
# committed files.)
set -euo pipefail

out="$(cd "$(dirname "$0")/.." && pwd)/tests/data/pictures"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

convert=/usr/bin/convert
python=/usr/bin/python3
# No time stamps or profiles, so that remaking gives the same bytes.
clean=(-strip -define png:exclude-chunks=date,time)

# The artwork: 37 x 23 (odd sizes exercise row padding and chroma edges), a
# gradient with a circle and a rectangle; a 32 x 32 icon with a translucent bar.
"$convert" -size 37x23 gradient:red-blue -fill yellow -draw "circle 10,11 10,4" \
  -fill 'rgb(0,160,0)' -draw "rectangle 22,3 33,19" "${clean[@]}" "$work/art.png"
"$convert" "$work/art.png" -alpha set -channel A -fx "0.15+0.85*i/w" +channel "${clean[@]}" "$work/art-alpha.png"
"$convert" -size 32x32 xc:none -fill 'rgb(200,40,40)' -draw "circle 16,16 16,3" \
  -fill 'rgba(0,0,255,0.5)' -draw "rectangle 2,20 29,29" "${clean[@]}" "$work/icon.png"

# make NAME.EXT [CODER:] SOURCE CONVERT-ARGS...: the fixture from the artwork
# (written by ImageMagick's CODER when given), then its render of image
# number $frame (the first unless set).
make() {
  local file=$1 coder=""
  shift
  case $1 in *:) coder=$1; shift ;; esac
  local src=$1
  shift
  local name=${file%.*}
  "$convert" "$work/$src" "$@" "$coder$out/$file"
  "$convert" "$out/$file[${frame:-0}]" "${clean[@]}" "PNG32:$out/$name.ref.png"
}

# Bitmaps (bmp3: the 40-byte header; bmp: the 124-byte header with bit fields;
# bmp2: the OS/2 12-byte core header).
make bmp-1bit.bmp bmp3: art.png -colors 2 -type Palette
make bmp-4bit.bmp bmp3: art.png -colors 16 -compress None
make bmp-8bit.bmp bmp3: art.png -colors 200 -compress None
make bmp-8bit-rle.bmp bmp3: art.png -colors 200 -compress RLE
make bmp-24bit.bmp bmp3: art.png -type TrueColor
make bmp-32bit-alpha.bmp bmp: art-alpha.png
make bmp-16bit-565.bmp bmp: art.png -define bmp:subtype=RGB565
make bmp-os2-4bit.bmp bmp2: art.png -colors 16
# ImageMagick writes the bottom row first only; the top-down file is its 24-bit
# file with the rows put in the other order and the height negated.
"$python" - "$out/bmp-24bit.bmp" "$out/bmp-24bit-topdown.bmp" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
offset, = struct.unpack_from("<I", data, 10)
width, height = struct.unpack_from("<ii", data, 18)
stride = (width * 24 + 31) // 32 * 4
rows = [data[offset + i * stride: offset + (i + 1) * stride] for i in range(height)]
struct.pack_into("<i", data, 22, -height)
data[offset:offset + stride * height] = b"".join(reversed(rows))
open(sys.argv[2], "wb").write(data)
PY
cp "$out/bmp-24bit.ref.png" "$out/bmp-24bit-topdown.ref.png"

# PNG: palette, palette with a transparent entry, grey at 2 bits, grey with
# alpha, RGBA, 16-bit RGB and RGBA, and interlaced (Adam7).
make png-palette.png PNG8: art.png -colors 50 "${clean[@]}"
make png-palette-trns.png PNG8: art.png -colors 50 -transparent yellow "${clean[@]}"
make png-grey-2bit.png art.png -colorspace Gray -define png:color-type=0 -define png:bit-depth=2 "${clean[@]}"
make png-grey-alpha.png art-alpha.png -colorspace Gray -define png:color-type=4 "${clean[@]}"
make png-rgba.png PNG32: art-alpha.png "${clean[@]}"
make png-rgb16.png PNG48: art.png -depth 16 "${clean[@]}"
make png-rgba16.png PNG64: art-alpha.png -depth 16 "${clean[@]}"
make png-interlaced.png PNG32: art-alpha.png -interlace PNG "${clean[@]}"

# JPEG: baseline 4:2:0, progressive, 4:4:4, greyscale, and Adobe CMYK.
make jpeg-baseline.jpg art.png -quality 90 -sampling-factor 2x2 -strip
make jpeg-progressive.jpg art.png -quality 85 -interlace JPEG -strip
make jpeg-444.jpeg art.png -quality 90 -sampling-factor 1x1 -strip
make jpeg-grey.jpg art.png -colorspace Gray -quality 90 -strip
make jpeg-cmyk.jpg art.png -colorspace CMYK -quality 95 -strip

# GIF: plain, with a transparent colour, interlaced, and two frames of which
# the first counts.
make gif-plain.gif art.png -colors 64
make gif-transparent.gif art.png -colors 64 -transparent yellow
make gif-interlaced.gif art.png -colors 64 -interlace GIF
"$convert" -delay 20 "$work/art.png" -colors 32 \( "$work/art.png" -negate -colors 32 \) "$out/gif-animated.gif"
"$convert" "$out/gif-animated.gif[0]" "${clean[@]}" "PNG32:$out/gif-animated.ref.png"

# Icons, the largest image last. ImageMagick writes bitmap images with an AND mask: 32 bits with alpha,
# and 4 bits (after thresholding alpha) where only the mask gives transparency.
frame=1 make icon-32bit.ico icon.png -define icon:auto-resize=16,32
frame=1 make icon-4bit-mask.ico icon.png -channel A -threshold 50% +channel -colors 16 -define icon:auto-resize=16,32
# Pillow writes every image of an icon as PNG; 48 is the largest here.
"$python" - "$work/icon.png" "$out/icon-png.ico" "$out/icon-png.ref.png" <<'PY'
import sys
from PIL import Image
art = Image.open(sys.argv[1]).convert("RGBA").resize((48, 48), Image.LANCZOS)
art.save(sys.argv[2], sizes=[(16, 16), (32, 32), (48, 48)])
with Image.open(sys.argv[2]) as icon:
    icon.size = (48, 48)
    icon.load()
    icon.convert("RGBA").save(sys.argv[3])
PY

# Metafiles: Inkscape draws SVG artwork into EMF and WMF, and its render of
# each file (read back in) is the reference. Its preferences are set in a
# scratch home so that text stays text instead of becoming outlines.
mkdir -p "$work/home/.config/inkscape"
cat > "$work/home/.config/inkscape/preferences.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<inkscape xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" version="1">
  <group id="extensions" org.inkscape.output.emf.textToPath="false" org.inkscape.output.emf.FixPPTCharPos="false"
         org.inkscape.output.wmf.textToPath="false" org.inkscape.output.wmf.FixPPTCharPos="false" />
</inkscape>
XML
inkscape() { HOME="$work/home" command inkscape "$@" 2>/dev/null; }
# metafile ART NAME EXT: $work/ART.svg to NAME.EXT and NAME.ref.png.
metafile() {
  inkscape "$work/$1.svg" --export-type="$3" --export-filename="$out/$2.$3"
  inkscape "$out/$2.$3" --export-type=png --export-filename="$out/$2.ref.png"
}
# Filled and stroked shapes: rectangle, ellipse, a Bezier curve, a polygon
# with even-odd filling, a straight line.
cat > "$work/emf-shapes.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120" viewBox="0 0 200 120">
  <rect x="0" y="0" width="200" height="120" fill="#ffffff"/>
  <rect x="10" y="10" width="60" height="40" fill="#3366cc" stroke="#000000" stroke-width="2"/>
  <ellipse cx="120" cy="35" rx="30" ry="22" fill="#ffcc00" stroke="#aa0000" stroke-width="3"/>
  <path d="M 10 100 C 40 60, 80 130, 110 90" fill="none" stroke="#008800" stroke-width="4"/>
  <path d="M 140 65 L 195 65 L 195 115 L 140 115 Z M 155 78 L 180 78 L 180 102 L 155 102 Z" fill="#cc33cc" fill-rule="evenodd"/>
  <line x1="120" y1="70" x2="135" y2="115" stroke="#444444" stroke-width="1.5"/>
</svg>
SVG
metafile emf-shapes emf-shapes emf
metafile emf-shapes wmf-shapes wmf
# Text in two fonts, one line turned by five degrees.
cat > "$work/emf-text.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="80" viewBox="0 0 200 80">
  <rect x="0" y="0" width="200" height="80" fill="#ffffff"/>
  <text x="10" y="35" font-family="DejaVu Sans" font-size="24" fill="#000080">Hello EMF</text>
  <text x="10" y="68" font-family="DejaVu Sans" font-size="18" font-weight="bold" fill="#aa0000" transform="rotate(-5 10 68)">Rotated</text>
</svg>
SVG
metafile emf-text emf-text emf
metafile emf-text wmf-text wmf
# A bitmap stretched to four times its size, under a stroked rectangle.
"$convert" -size 24x16 gradient:red-blue -fill yellow -draw "circle 8,8 8,3" "${clean[@]}" "$work/tile.png"
cat > "$work/emf-image.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="120" height="90" viewBox="0 0 120 90">
  <rect x="0" y="0" width="120" height="90" fill="#ffffff"/>
  <image x="10" y="10" width="96" height="64" preserveAspectRatio="none" style="image-rendering:pixelated"
         xlink:href="data:image/png;base64,$(base64 -w0 "$work/tile.png")"/>
  <rect x="60" y="40" width="50" height="40" fill="#00aa00" stroke="#000000" stroke-width="1"/>
</svg>
SVG
metafile emf-image emf-image emf

ls -l "$out"
