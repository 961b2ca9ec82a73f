// Packs the files the pages' programs read into one data file for the site:
//
//   node web/pack-data.js SITE_DIR NAME=FILE ...
//
// writes SITE_DIR/deluge.data, the files one after the other, and SITE_DIR/deluge-data.json, its
// table: each file's name (its path in the program's working folder) and size, and the SHA-256 of
// the whole data file, by which site.js tells a damaged or stale data file from a good one.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [site, ...pairs] = process.argv.slice(2);
if (!site || pairs.length === 0 || pairs.some((pair) => !pair.includes('='))) {
  console.error('usage: node web/pack-data.js SITE_DIR NAME=FILE ...');
  process.exit(2);
}
const files = [];
const contents = [];
for (const pair of pairs) {
  const at = pair.indexOf('=');
  const bytes = fs.readFileSync(pair.slice(at + 1));
  files.push({ name: pair.slice(0, at), size: bytes.length });
  contents.push(bytes);
}
const data = Buffer.concat(contents);
const sha256 = crypto.createHash('sha256').update(data).digest('hex');
fs.writeFileSync(path.join(site, 'deluge.data'), data);
fs.writeFileSync(path.join(site, 'deluge-data.json'), JSON.stringify({ sha256, files }, null, 1) + '\n');
