// Packs files that the pages' programs read into one data file for the site:
//
//   node web/pack-data.js DATA TABLE [--characters FILE] NAME=FILE ...
//
// writes DATA, the files one after the other, and TABLE, its table: each file's name (its path in
// the program's working folder) and size, and the SHA-256 of the whole data file, by which
// site.js tells a damaged or stale data file from a good one. --characters adds the characters
// that the data's fonts hold (web/font-characters.txt) as fontCharacters, [first, last] code
// points, for site.js to tell when a text needs the whole fonts.
'use strict';
const crypto = require('crypto');
const fs = require('fs');

function usage() {
  console.error('usage: node web/pack-data.js DATA TABLE [--characters FILE] NAME=FILE ...');
  process.exit(2);
}

// "U+0020-007E,U+00A0" lines, '#' starting a comment, as [[0x20, 0x7E], [0xA0, 0xA0]].
function characterRanges(file) {
  const ranges = [];
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    for (const item of line.replace(/#.*/, '').split(/[,\s]+/).filter(Boolean)) {
      const match = /^U\+([0-9A-F]+)(?:-([0-9A-F]+))?$/i.exec(item);
      if (!match) throw new Error(`${file}: "${item}" is not a character or a range`);
      ranges.push([parseInt(match[1], 16), parseInt(match[2] || match[1], 16)]);
    }
  }
  return ranges;
}

let [data, tableFile, ...pairs] = process.argv.slice(2);
let fontCharacters;
if (pairs[0] === '--characters') {
  if (pairs.length < 2) usage();
  fontCharacters = characterRanges(pairs[1]);
  pairs = pairs.slice(2);
}
if (!data || !tableFile || pairs.length === 0 || pairs.some((pair) => !pair.includes('='))) usage();
const files = [];
const contents = [];
for (const pair of pairs) {
  const at = pair.indexOf('=');
  const bytes = fs.readFileSync(pair.slice(at + 1));
  files.push({ name: pair.slice(0, at), size: bytes.length });
  contents.push(bytes);
}
const bytes = Buffer.concat(contents);
const sha256 = crypto.createHash('sha256').update(bytes).digest('hex');
const table = { sha256, files };
if (fontCharacters) table.fontCharacters = fontCharacters;
fs.writeFileSync(data, bytes);
fs.writeFileSync(tableFile, JSON.stringify(table) + '\n');
