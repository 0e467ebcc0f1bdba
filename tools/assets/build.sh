#!/usr/bin/env bash
# Regenerates the game's assets from the sources in tools/assets/:
#   images  the sprites in assets/res/ and the UI sources in assets/ui-src/
#           (hand-written SVG rendered with rsvg-convert, colours from palette.svg)
#   font    assets/font/Score_number-export.{fnt,png} (a small stb_truetype
#           tool, built here with g++, renders DejaVu Sans Bold)
#   fonts   the UI fonts assets/font/DejaVuSans{,-Bold}.ttf: Debian's DejaVu
#           fonts cut down to the characters the game can show (every text
#           of the UI package, ASCII, Latin-1, the sources' own characters;
#           tools/assets/font/subset_fonts.py with fontTools; run after ui)
#   sounds  assets/sound/*.mp3 (synthesised with sox, encoded with lame)
#   ui      the UI package assets/ui/tessra/ (tools/assets/ui/make_tessra.py:
#           layout in code, images copied from ui-src/ and res/; run after images)
#   anims   the skeletal animations (xiaochu/, hammer/, good/, daojishi/,
#           baoxiang/, electric/, mode_switch/): tools/assets/anim/build_anims.py
#   effects the sample particle effects assets/effects/NAME/ (textures drawn
#           by tools/assets/effects/textures.py, effect files written from
#           tools/assets/effects/NAME.json by the make_effect tool, built here)
#   sheet   a contact sheet of every image for review (ImageMagick), written
#           to build-assets/asset-sheet.png; not an asset
#
# Every PNG a step writes is then made smaller by tools/assets/optimize_png.py
# (a palette where pngquant finds the picture unchanged to the eye, then
# zopflipng's lossless packing).
#
# Usage: tools/assets/build.sh [images|font|sounds|ui|fonts|anims|effects|sheet]...   (default: all)
#
# The outputs are committed, so the game's build never runs this. It installs
# nothing: a missing tool is named with the Debian package that provides it.
# Every step is deterministic: running it again on the same sources gives the
# same files.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
assets="$root/assets"

steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(images font sounds ui fonts anims effects sheet)

# fontTools is Debian's (python3-fonttools), for the system's python3.
fontpy=python3
python3 -c 'import fontTools' 2>/dev/null || fontpy=/usr/bin/python3

missing=()
need() {  # need COMMAND PACKAGE
    command -v "$1" >/dev/null 2>&1 || missing+=("$1 (Debian package $2)")
}
for step in "${steps[@]}"; do
    case "$step" in
        images|font|ui|anims|effects) need zopflipng zopfli; need pngquant pngquant ;;
    esac
    case "$step" in
        images) need python3 python3; need rsvg-convert librsvg2-bin ;;
        font)
            need g++ g++
            [ -f /usr/include/stb/stb_truetype.h ] || missing+=("stb headers (Debian package libstb-dev)")
            ;;
        sounds)
            need python3 python3; need sox sox; need soxi sox; need lame lame
            # sox reads the MP3s back to measure them.
            if command -v sox >/dev/null 2>&1 && ! sox -h 2>/dev/null | grep -q ' mp3 '; then
                missing+=("MP3 support for sox (Debian package libsox-fmt-mp3)")
            fi
            ;;
        ui) need python3 python3; need rsvg-convert librsvg2-bin ;;
        fonts)
            "$fontpy" -c 'import fontTools' 2>/dev/null || missing+=("fontTools (Debian package python3-fonttools)")
            [ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] || missing+=("DejaVu fonts (Debian package fonts-dejavu-core)")
            ;;
        anims) need python3 python3; need rsvg-convert librsvg2-bin; need identify imagemagick ;;
        effects)
            need python3 python3; need g++ g++
            [ -f /usr/include/rapidjson/document.h ] || missing+=("RapidJSON headers (Debian package rapidjson-dev)")
            ;;
        sheet) need montage imagemagick ;;
        *) echo "build.sh: unknown step '$step' (images, font, sounds, ui, fonts, anims, effects or sheet)" >&2; exit 2 ;;
    esac
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "build.sh: missing tools:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

optimize() {  # optimize FOLDER_OR_FILE...: the PNGs a step wrote
    python3 "$here/optimize_png.py" "$@"
}

for step in "${steps[@]}"; do
    case "$step" in
    images)
        echo "images:"
        python3 "$here/images.py" "$assets"
        optimize "$assets/res" "$assets/ui-src" "$assets/icon"
        ;;
    font)
        echo "font:"
        # The UI's own copy of the font when it is there, else the system's.
        ttf="${FONT_TTF:-$assets/font/DejaVuSans-Bold.ttf}"
        [ -f "$ttf" ] || ttf=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
        [ -f "$ttf" ] || { echo "build.sh: no DejaVuSans-Bold.ttf (Debian package fonts-dejavu-core)" >&2; exit 1; }
        g++ -std=c++20 -O2 -Wall -Wextra -o "$work/make_bitmap_font" "$here/font/make_bitmap_font.cpp"
        mkdir -p "$assets/font"
        # 66 px to the em gives digits about 48 px tall.
        "$work/make_bitmap_font" "$ttf" 66 " 0123456789+x,-" \
            "$assets/font/Score_number-export.fnt" "$assets/font/Score_number-export.png" \
            "DejaVu Sans Bold"
        optimize "$assets/font/Score_number-export.png"
        ;;
    sounds)
        echo "sounds:"
        python3 "$here/sounds.py" "$assets"
        ;;
    ui)
        echo "ui:"
        python3 "$here/ui/make_tessra.py" "$assets"
        optimize "$assets/ui"
        ;;
    fonts)
        echo "fonts:"
        "$fontpy" "$here/font/subset_fonts.py" "$assets"
        ;;
    anims)
        echo "anims:"
        python3 "$here/anim/build_anims.py" "$assets"
        optimize "$assets"/{xiaochu,hammer,good,daojishi,baoxiang,electric,mode_switch}
        ;;
    effects)
        echo "effects:"
        g++ -std=c++20 -O2 -Wall -Wextra -I"$root" -o "$work/make_effect" "$root/tools/particles/make_effect.cpp" \
            "$root"/particles/{particle_json,particle_file_writer,particle_file_reader,input_stream}.cpp
        python3 "$here/effects/build_effects.py" "$assets" "$work/make_effect"
        optimize "$assets/effects"
        ;;
    sheet)
        mkdir -p "$root/build-assets"
        sheet="$root/build-assets/asset-sheet.png"
        # Every image on the game's background colour, with its name.
        montage -font DejaVu-Sans -pointsize 11 -background '#1B2D6B' -fill white -label '%f' \
            "$assets"/res/*.png "$assets"/ui-src/block_*.png "$assets"/ui-src/button_*.png \
            "$assets"/ui-src/icon_*.png "$assets"/ui-src/glyph_*.png "$assets"/ui-src/close.png \
            "$assets"/ui-src/prop_*.png "$assets"/ui-src/badge.png "$assets"/ui-src/box_*.png \
            "$assets"/ui-src/star_*.png "$assets"/ui-src/progress_*.png "$assets"/ui-src/banner.png \
            "$assets"/font/Score_number-export.png \
            -tile 8x -geometry '200x200>+8+8' "$sheet"
        echo "sheet: $sheet"
        ;;
    esac
done
