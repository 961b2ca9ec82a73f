# Writes the Wine test prefix's "Times New Roman": the Liberation Serif letters with IPA Mincho's
# half-width katakana (U+FF61 to U+FF9F) added, under that family name, in a regular and a bold
# face. Wine's GDI+ looks a family up by its name alone and follows no font links, so the
# katakana must be in the face itself. Run with the system Python and its fontforge module:
#
#   python3 make_test_font.py OUT_FOLDER
import os
import sys

import fontforge

LIBERATION = "/usr/share/fonts/truetype/liberation/LiberationSerif-{}.ttf"
IPA_MINCHO = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"
FAMILY = "Times New Roman"


def build(style, out_folder):
    base = fontforge.open(LIBERATION.format(style))
    base.encoding = "UnicodeFull"
    katakana = fontforge.open(IPA_MINCHO)
    katakana.em = base.em  # scales the outlines to the base face's units
    katakana.selection.select(("ranges", "unicode"), 0xFF61, 0xFF9F)
    katakana.copy()
    base.selection.select(("ranges", "unicode"), 0xFF61, 0xFF9F)
    base.paste()
    katakana.close()

    full = FAMILY if style == "Regular" else f"{FAMILY} {style}"
    postscript = "TimesNewRomanPSMT" if style == "Regular" else f"TimesNewRomanPS-{style}MT"
    base.familyname = FAMILY
    base.fullname = full
    base.fontname = postscript
    names = [n for n in base.sfnt_names if n[1] not in
             ("Family", "SubFamily", "Fullname", "PostScriptName", "UniqueID", "Preferred Family",
              "Preferred Styles", "Compatible Full", "WWS Family", "WWS Subfamily")]
    names += [("English (US)", "Family", FAMILY), ("English (US)", "SubFamily", style),
              ("English (US)", "Fullname", full), ("English (US)", "PostScriptName", postscript),
              ("English (US)", "UniqueID", f"deluge-test: {full}")]
    base.sfnt_names = tuple(names)
    path = os.path.join(out_folder, f"deluge-test-times-{style.lower()}.ttf")
    base.generate(path)
    base.close()
    return path


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_test_font.py OUT_FOLDER")
    os.makedirs(sys.argv[1], exist_ok=True)
    for style in ("Regular", "Bold"):
        print(build(style, sys.argv[1]))


main()
