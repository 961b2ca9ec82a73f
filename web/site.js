// Starts one of the site's programs in its page: deluge (index.html) or deluge-rain (rain.html).
// It checks that the browser runs WebAssembly, loads the data (deluge.data, checked against its
// table deluge-data.json) and the program (NAME.js, NAME.wasm), writes the data's files into the
// program's working folder and runs it on the page's canvas. Whatever fails is said on the page
// in plain words; the page is never left blank.
//
// Served over HTTP the files are fetched. Opened from a file (file://) a browser may refuse to
// fetch them, but it runs scripts from beside the page: there each file F comes as F.js, a script
// that hands over F's bytes (web/file-script.js writes them), and is checked as fetched ones are.
//
// The site's fonts hold only the characters that the data's table lists; the whole fonts are in
// deluge-fonts.data, loaded when a text the rain draws needs any other (delugeRun's `characters`,
// delugeNeedFonts while it runs).
//
// What the program writes on stderr (a one-line message about bad input) is said on the page's
// status line for a while, as text, and dispatched as the document's event "deluge-said".
'use strict';

const delugeFolder = '/deluge';
const delugeFromFile = location.protocol === 'file:';

let delugeStatusTimer = 0;

function delugeStatus(text, failed) {
  const status = document.getElementById('status');
  clearTimeout(delugeStatusTimer);
  status.textContent = text;
  status.hidden = !text;
  status.classList.toggle('failed', !!failed);
}

// A line the running program said: on the status line for 15 s, unless the page has failed.
function delugeSaid(line) {
  const status = document.getElementById('status');
  if (!status.classList.contains('failed') || status.hidden) {
    delugeStatus(line);
    delugeStatusTimer = setTimeout(() => delugeStatus(''), 15000);
  }
  document.dispatchEvent(new CustomEvent('deluge-said', { detail: line }));
}

// ---- loading files ---------------------------------------------------------------------------

const delugeFileScripts = {};  // file name: its bytes in base64, as its script handed them over

// Called by the script F.js with F's name and bytes.
function delugeFileArrived(name, base64) {
  delugeFileScripts[name] = base64;
}

function delugeLoadScript(file, what) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = file;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${what} ${file} could not be loaded.`));
    document.head.append(script);
  });
}

async function delugeFetch(file, what) {
  if (delugeFromFile) {
    await delugeLoadScript(`${file}.js`, what);
    const base64 = delugeFileScripts[file];
    delete delugeFileScripts[file];
    if (typeof base64 !== 'string') throw new Error(`${what} ${file}.js is damaged.`);
    try {
      return Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    } catch (e) {
      throw new Error(`${what} ${file}.js is damaged.`);
    }
  }
  let response;
  try {
    response = await fetch(file);
  } catch (e) {
    throw new Error(`${what} ${file} could not be loaded (${e.message}).`);
  }
  if (!response.ok) throw new Error(`${what} ${file} could not be loaded (HTTP ${response.status}).`);
  return new Uint8Array(await response.arrayBuffer());
}

// ---- the data's check ------------------------------------------------------------------------

function delugeHex(bytes) {
  return Array.from(new Uint8Array(bytes), (b) => b.toString(16).padStart(2, '0')).join('');
}

// SHA-256 in plain script, for pages that the browser gives no crypto.subtle (an insecure
// context: a site served over plain HTTP from another machine). The check is never skipped.
function delugeSha256(bytes) {
  const k = new Uint32Array(64), h = new Uint32Array(8);
  const fraction = (x) => ((x - Math.floor(x)) * 0x100000000) >>> 0;
  for (let n = 2, found = 0; found < 64; ++n) {
    let prime = true;
    for (let d = 2; d * d <= n; ++d) if (n % d === 0) prime = false;
    if (!prime) continue;
    if (found < 8) h[found] = fraction(Math.sqrt(n));
    k[found++] = fraction(Math.cbrt(n));
  }
  const length = bytes.length, blocks = Math.ceil((length + 9) / 64);
  const padded = new Uint8Array(blocks * 64);
  padded.set(bytes);
  padded[length] = 0x80;
  const view = new DataView(padded.buffer);
  view.setUint32(padded.length - 8, Math.floor(length / 0x20000000));
  view.setUint32(padded.length - 4, (length * 8) >>> 0);
  const w = new Uint32Array(64), v = new Uint32Array(8);
  const rotate = (x, n) => (x >>> n) | (x << (32 - n));
  for (let block = 0; block < blocks; ++block) {
    for (let i = 0; i < 16; ++i) w[i] = view.getUint32(block * 64 + i * 4);
    for (let i = 16; i < 64; ++i) {
      const s0 = rotate(w[i - 15], 7) ^ rotate(w[i - 15], 18) ^ (w[i - 15] >>> 3);
      const s1 = rotate(w[i - 2], 17) ^ rotate(w[i - 2], 19) ^ (w[i - 2] >>> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    v.set(h);
    for (let i = 0; i < 64; ++i) {
      const [a, b, c, d, e, f, g, hh] = v;
      const t1 = hh + (rotate(e, 6) ^ rotate(e, 11) ^ rotate(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      const t2 = (rotate(a, 2) ^ rotate(a, 13) ^ rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      v.copyWithin(1, 0, 7);
      v[0] = t1 + t2;
      v[4] = d + t1;
    }
    for (let i = 0; i < 8; ++i) h[i] += v[i];
  }
  const digest = new Uint8Array(32);
  h.forEach((word, i) => new DataView(digest.buffer).setUint32(i * 4, word));
  return digest;
}

async function delugeDigest(bytes) {
  return delugeHex(crypto.subtle ? await crypto.subtle.digest('SHA-256', bytes) : delugeSha256(bytes));
}

// A data file's files as [name, bytes] with its table, or an error that says what is wrong.
async function delugeLoadData(data, table) {
  const tableBytes = await delugeFetch(table, 'The table of the data file');
  let contents;
  try {
    contents = JSON.parse(new TextDecoder().decode(tableBytes));
  } catch (e) {
    throw new Error(`The table of the data file ${table} is damaged.`);
  }
  const bytes = await delugeFetch(data, 'The data file');
  const total = contents.files.reduce((sum, file) => sum + file.size, 0);
  if (bytes.length !== total || await delugeDigest(bytes) !== contents.sha256) {
    throw new Error(`The data file ${data} is damaged or does not belong to this site.`);
  }
  const files = [];
  let at = 0;
  for (const file of contents.files) {
    files.push([file.name, bytes.subarray(at, at + file.size)]);
    at += file.size;
  }
  return { files, table: contents };
}

// ---- the fonts -------------------------------------------------------------------------------

// Whether the site's fonts draw every character of `text` as the whole fonts do: true when it
// holds only characters of `ranges` (the table's fontCharacters, [first, last] code points) and
// line ends.
function delugeFontsCover(text, ranges) {
  for (const character of String(text)) {
    const code = character.codePointAt(0);
    if (code === 0x0A || code === 0x0D) continue;
    if (!ranges.some(([first, last]) => code >= first && code <= last)) return false;
  }
  return true;
}

let delugeWholeFontFiles = null;  // the whole fonts' files, loading or loaded, once a page

function delugeLoadWholeFonts() {
  if (!delugeWholeFontFiles) {
    delugeWholeFontFiles = delugeLoadData('deluge-fonts.data', 'deluge-fonts-data.json').then((data) => data.files);
    delugeWholeFontFiles.catch(() => { delugeWholeFontFiles = null; });
  }
  return delugeWholeFontFiles;
}

// ---- the program -----------------------------------------------------------------------------

let delugeLoading = null;  // the data, the program's code and its factory, loaded once a page

async function delugeCompile(program) {
  const wasm = await delugeFetch(`${program}.wasm`, 'The program file');
  try {
    return await WebAssembly.compile(wasm);
  } catch (e) {
    throw new Error(`The program file ${program}.wasm is damaged (${e.message}).`);
  }
}

const delugeEveryCharacter = [[0, 0x10FFFF]];

// The program and its data; with `characters`, the files that draw them: the data's, and the
// whole fonts where the data's fonts lack any of them. fontCharacters: what the files' fonts hold.
async function delugeLoad(program, factoryName, characters = '') {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    throw new Error('This browser cannot run WebAssembly, which the rain needs.');
  }
  if (!delugeLoading || delugeLoading.program !== program) {
    const loading = Promise.all([delugeLoadData('deluge.data', 'deluge-data.json'), delugeCompile(program),
                                 delugeLoadScript(`${program}.js`, 'The program file')]);
    delugeLoading = { program, loading };
    loading.catch(() => { delugeLoading = null; });
  }
  const [data, compiled] = await delugeLoading.loading;
  const files = [...data.files];
  let fontCharacters = data.table.fontCharacters || [];
  if (!delugeFontsCover(characters, fontCharacters)) {
    files.push(...(await delugeLoadWholeFonts()));
    fontCharacters = delugeEveryCharacter;
  }
  return { files, compiled, factory: window[factoryName], fontCharacters };
}

// Writes files given as [name, bytes] under `folder` of the program's file system (a name may
// hold folders), each in place of any there.
function delugeWriteFiles(fs, folder, files) {
  for (const [name, bytes] of files) {
    const parts = `${folder}/${name}`.split('/').filter(Boolean);
    for (let i = 1; i < parts.length; ++i) {
      const path = `/${parts.slice(0, i).join('/')}`;
      if (!fs.analyzePath(path).exists) fs.mkdir(path);
    }
    fs.writeFile(`/${parts.join('/')}`, bytes);
  }
}

// The pause: a page that nobody sees draws nothing and plays nothing. A page is paused while any
// of its reasons holds (hidden, or paused by the host that shows it), and goes on where it was
// when none does.
const delugePauses = new Set();
let delugeModule = null;  // the running program, if any
let delugeFontCharacters = [];  // the characters that the running program's fonts hold

function delugePause(reason, paused) {
  if (paused) delugePauses.add(reason);
  else delugePauses.delete(reason);
  if (delugeModule && delugeModule.delugeSetPaused) delugeModule.delugeSetPaused(delugePauses.size > 0);
}

document.addEventListener('visibilitychange', () => delugePause('hidden', document.hidden));
if (document.hidden) delugePauses.add('hidden');

// The running program's settings changed: their whole text, as it reads them at the start.
function delugeHandSettings(text) {
  if (delugeModule) delugeModule.delugeHandSettings(text);
}

// Makes sure the running program can draw `characters` as the whole fonts draw them: resolves
// once the whole fonts are in its folder where its fonts lacked any of them; rejects with an
// error that says what failed.
async function delugeNeedFonts(characters) {
  if (!delugeModule || delugeFontsCover(characters, delugeFontCharacters)) return;
  const module = delugeModule;
  const files = await delugeLoadWholeFonts();
  if (module !== delugeModule) return;
  delugeWriteFiles(module.FS, delugeFolder, files);
  delugeFontCharacters = delugeEveryCharacter;
}

// Empties `folder` of the running program's file system and writes files given as [absolute
// path, bytes].
function delugeReplaceFolder(folder, files) {
  if (!delugeModule) return;
  const fs = delugeModule.FS;
  const remove = (path) => {
    if (!fs.isDir(fs.stat(path).mode)) return fs.unlink(path);
    for (const name of fs.readdir(path)) if (name !== '.' && name !== '..') remove(`${path}/${name}`);
    if (path !== folder) fs.rmdir(path);
  };
  if (fs.analyzePath(folder).exists) remove(folder);
  delugeWriteFiles(fs, '', files);
}

// Runs the program once; onExit is called when it ends by itself. Errors are shown on the page.
// `characters` are the characters of the texts the rain will draw beyond its own, if any;
// `files`, [absolute path, bytes], are written into its file system besides its data.
async function delugeRun({ program, factory, args = [], characters = '', files: own = [], onExit = () => {} }) {
  let loaded;
  try {
    loaded = await delugeLoad(program, factory, characters);
  } catch (e) {
    delugeStatus(e.message, true);
    return;
  }
  const { files, compiled } = loaded;
  delugeStatus('');
  try {
    await loaded.factory({
      canvas: document.getElementById('canvas'),
      arguments: args,
      printErr(line) {
        console.warn(line);
        delugeSaid(line);
      },
      thisProgram: `${delugeFolder}/${program}`,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
        return {};
      },
      preRun: [(module) => {
        const fs = module.FS;
        fs.mkdir(delugeFolder);
        delugeWriteFiles(fs, delugeFolder, files);
        delugeWriteFiles(fs, '', own);
        fs.chdir(delugeFolder);
        delugeModule = module;
        delugeFontCharacters = loaded.fontCharacters;
        module.delugeSetPaused(delugePauses.size > 0);
      }],
      onExit() {
        delugeModule = null;
        onExit();
      },
      onAbort(what) {
        delugeModule = null;
        delugeStatus(`The program stopped with an error: ${what}`, true);
      },
    });
  } catch (e) {
    delugeStatus(`The program could not start: ${e.message || e}`, true);
  }
}
