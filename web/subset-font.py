#!/usr/bin/python3
"""Writes a font that holds only the given characters, under a name of its own.

    /usr/bin/python3 web/subset-font.py FONT CHARACTERS_FILE OUT FAMILY [FIRST_FONT ...]

keeps of FONT the glyphs of the characters that CHARACTERS_FILE lists (web/font-characters.txt),
but those that every FIRST_FONT has (the fonts that the program asks before FONT, which draw them
instead), with their outlines, hinting and metrics as they are, so that a character of the
subset renders as in the whole font; the layout tables, which the program does not read, are
left out. The result is named FAMILY in its style: the licences of the bundled fonts
let a changed font be passed on only under a name that is not the original's. The copyright and
licence notices stay; a description says that the font was changed. The output is the same for
the same input (no time stamp of the build).
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY, SUBFAMILY, UNIQUE, FULL, VERSION, POSTSCRIPT = 1, 2, 3, 4, 5, 6
TRADEMARK, DESCRIPTION = 7, 10
PREFERRED_FAMILY, PREFERRED_SUBFAMILY, COMPATIBLE_FULL, WWS_FAMILY = 16, 17, 18, 21


def main():
    if len(sys.argv) < 5:
        sys.exit('usage: subset-font.py FONT CHARACTERS_FILE OUT FAMILY [FIRST_FONT ...]')
    source, characters, out, family = sys.argv[1:5]
    options = subset.Options()
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.name_legacy = True
    options.notdef_outline = True
    options.recalc_timestamp = False
    options.drop_tables += ['FFTM', 'GDEF', 'GPOS', 'GSUB', 'kern']
    font = TTFont(source, recalcTimestamp=False)
    unicodes = set(subset.parse_unicodes(without_comments(open(characters, encoding='utf-8').read())))
    for first in sys.argv[5:]:
        unicodes -= set(TTFont(first, lazy=True)['cmap'].getBestCmap())
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    rename(font['name'], family)
    font.save(out)


def without_comments(text):
    return ','.join(line.split('#', 1)[0] for line in text.splitlines())


def rename(names, family):
    style = names.getDebugName(SUBFAMILY) or 'Regular'
    version = names.getDebugName(VERSION) or ''
    full = family if style == 'Regular' else f'{family} {style}'
    postscript = f"{family.replace(' ', '')}-{style.replace(' ', '')}"
    for record in list(names.names):
        if record.nameID in (FAMILY, PREFERRED_FAMILY, WWS_FAMILY):
            names.setName(family, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (FULL, COMPATIBLE_FULL):
            names.setName(full, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID == UNIQUE:
            names.setName(f'{full} {version}', UNIQUE, record.platformID, record.platEncID, record.langID)
        elif record.nameID == POSTSCRIPT:
            names.setName(postscript, POSTSCRIPT, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (TRADEMARK, PREFERRED_SUBFAMILY):
            names.removeNames(nameID=record.nameID)
    names.removeNames(nameID=DESCRIPTION)
    names.addMultilingualName({'en': f'{full}: a subset of a font changed for the web pages of The DELUGE, '
                                     'holding only the characters they draw; see licences/fonts.txt.'},
                              nameID=DESCRIPTION, windows=True, mac=False)


if __name__ == '__main__':
    main()
