// Writes each file F given as F.js, a script that hands F's bytes over to the page as base64
// (delugeFileArrived in site.js): a page opened from a file may load scripts from beside it,
// where a browser refuses to fetch the file itself.
//
//   node web/file-script.js FILE ...
'use strict';
const fs = require('fs');
const path = require('path');

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error('usage: node web/file-script.js FILE ...');
  process.exit(2);
}
for (const file of files) {
  const name = JSON.stringify(path.basename(file));
  fs.writeFileSync(`${file}.js`, `delugeFileArrived(${name}, '${fs.readFileSync(file).toString('base64')}');\n`);
}
