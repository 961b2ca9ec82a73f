// The settings of rain.html and how they reach its program. The program reads them as one text,
// "name=value&..." as a query string writes it, at its start and whenever they change
// (delugeHandSettings), and checks each itself: a bad value keeps the program's default and is
// said on the status line. Where they come from, the later over the earlier:
//
//   the settings panel's, remembered in the browser's storage (IndexedDB): the texts, and a
//     picture or a module chosen there or dropped onto the page;
//   the query string's (rain.html?scale=3&fps=1), at each load;
//   the wallpaper host's properties (wallpaper-hosts.js), at load and on change;
//   and after the start, whichever changes last.
//
// A dropped or chosen file is written into the program's file system under /own/ and handed
// over by its path there: the program reads it whatever its name or type says (a dropped file
// whose first bytes are a PNG's, a JPEG's or a WebP's is the picture, any other the module). A
// message or glyphs that the site's fonts lack a character of load the whole fonts first. Every
// value reaches the document as text only (textContent, an input's value), never as markup.
'use strict';

const delugeRainProgram = { program: 'deluge-rain', factory: 'createDelugeRain' };

// The settings the program reads, each as its text; '' leaves it at the program's default. Its
// table of settings holds the names (a test holds this list to it).
const delugeRainNames = ['scale', 'fps', 'music', 'maxfps', 'message', 'glyphs', 'color', 'picture', 'module',
                         'speed', 'streams', 'trail', 'background', 'clock'];
const delugeRainSettings = Object.fromEntries(delugeRainNames.map((name) => [name, '']));
const delugeRainWrittenTexts = ['message', 'glyphs'];
const delugeOwnKinds = ['picture', 'module'];
const delugeOwnFiles = { picture: null, module: null };  // kind: { name, bytes } or null
const delugeOwnLargest = 100 * 1024 * 1024;
const delugeRainGreen = '00ff00';  // the rain's own colour: the default, handed over as none
let delugeOwnChoices = 0;           // files given in this visit, which name their folders

let delugeRainStarted = false;      // the program runs and takes changed settings
let delugeRainHanded = '';           // the text the program has
const delugeHostNames = new Set();   // the names the wallpaper host has set: no stored value overrides them
const delugePanelKept = {};          // the texts set in the panel, as kept

// The settings as the program reads them.
function delugeRainText() {
  return delugeRainNames.filter((name) => delugeRainSettings[name] !== '')
    .map((name) => `${name}=${encodeURIComponent(delugeRainSettings[name])}`).join('&');
}

// The folder of the program's file system that holds the user's file of a kind.
function delugeOwnFolder(kind) {
  return `/own/${kind}`;
}

// Where a file of the user's lies in the program's file system: under its own name, made safe
// for a path (no separators, not "." or "..", at most 100 characters), in a folder numbered by
// its choice in this visit (0 for the one kept from before), so that a file chosen again under
// the same name is a new path and reaches the running rain.
function delugeOwnPath(kind, name, choice) {
  let safe = Array.from(String(name).replace(/[\/\\\u0000-\u001f\u007f]/g, '_')).slice(0, 100).join('');
  if (safe === '' || safe === '.' || safe === '..') safe = kind;
  return `${delugeOwnFolder(kind)}/${choice}/${safe}`;
}

// ---- the storage -----------------------------------------------------------------------------

// One IndexedDB store: "settings" (the panel's texts, by name) and each kind of file the user gave
// ({ name, bytes }). A browser that keeps nothing for the page (a private window, a blocked
// storage) leaves the settings to this visit, and the status line says so once.
const delugeRainStore = {
  opened: null,
  warned: false,

  open() {
    if (!this.opened) {
      this.opened = new Promise((resolve, reject) => {
        const request = indexedDB.open('deluge-rain', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('kept');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    }
    return this.opened;
  },

  async run(mode, work) {
    const db = await this.open();
    return new Promise((resolve, reject) => {
      const transaction = db.transaction('kept', mode);
      const result = work(transaction.objectStore('kept'));
      transaction.oncomplete = () => resolve(result.result);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  },

  failed(e) {
    console.warn(`The rain's settings storage: ${e && e.message}`);
    if (!this.warned) delugeSaid('This browser keeps no settings for this page: they last until it is closed.');
    this.warned = true;
  },

  // { settings, picture, module } as kept, each missing when it is not.
  async read() {
    try {
      const kept = {};
      for (const key of ['settings', ...delugeOwnKinds]) kept[key] = await this.run('readonly', (store) => store.get(key));
      return kept;
    } catch (e) {
      this.failed(e);
      return {};
    }
  },

  async write(key, value) {
    try {
      await this.run('readwrite', (store) => (value === null ? store.delete(key) : store.put(value, key)));
    } catch (e) {
      this.failed(e);
    }
  },
};

// ---- the settings ----------------------------------------------------------------------------

// Changes settings ({ name: text }) from `source`: 'panel' (kept in the storage), 'host', 'own'
// (a file of the user's), or 'start' (the query string's and the storage's, at the start, where
// the host has not set them already).
function delugeRainSet(changes, source) {
  for (const [name, text] of Object.entries(changes)) {
    if (!delugeRainNames.includes(name) || (source === 'start' && delugeHostNames.has(name))) continue;
    delugeRainSettings[name] = String(text);
    if (source === 'host') delugeHostNames.add(name);
  }
  if (source === 'panel') {
    Object.assign(delugePanelKept, changes);
    delugeRainStore.write('settings', { ...delugePanelKept });
  }
  delugeRainPanel.show();
  delugeRainHandOver();
}

// A file of the user's as the picture or the module, or none (null): written into the running
// program's file system, kept, and handed over.
function delugeOwnFile(kind, file) {
  if (file) file.choice = ++delugeOwnChoices;
  delugeOwnFiles[kind] = file;
  if (delugeRainStarted) delugeReplaceFolder(delugeOwnFolder(kind), [delugeOwnFileWritten(kind)].filter(Boolean));
  delugeRainStore.write(kind, file && { name: file.name, bytes: file.bytes });
  delugeRainSet({ [kind]: file ? delugeOwnPath(kind, file.name, file.choice) : '' }, 'own');
}

// The user's file of a kind as the program's file system holds it, [path, bytes], or null.
function delugeOwnFileWritten(kind) {
  const file = delugeOwnFiles[kind];
  return file ? [delugeOwnPath(kind, file.name, file.choice), new Uint8Array(file.bytes)] : null;
}

// Hands the settings over to the running program, once they changed, after the whole fonts where
// its message or glyphs need them.
let delugeRainHanding = false;

async function delugeRainHandOver() {
  if (!delugeRainStarted || delugeRainHanding) return;
  delugeRainHanding = true;
  try {
    // Changes made while the fonts load are handed over in the same round.
    while (delugeRainText() !== delugeRainHanded) {
      try {
        await delugeNeedFonts(delugeRainSettings.message + delugeRainSettings.glyphs);
      } catch (e) {
        delugeSaid(e.message);
      }
      delugeRainHanded = delugeRainText();
      delugeHandSettings(delugeRainHanded);
    }
  } finally {
    delugeRainHanding = false;
  }
}

// The query string's settings, as they are written there.
function delugeQuerySettings() {
  const found = {};
  for (const [name, value] of new URLSearchParams(location.search)) {
    if (delugeRainNames.includes(name) && !delugeOwnKinds.includes(name)) found[name] = value;
  }
  return found;
}

async function delugeRainStart() {
  // The program loads meanwhile.
  delugeLoad(delugeRainProgram.program, delugeRainProgram.factory).catch(() => {});
  const kept = await delugeRainStore.read();
  for (const [name, text] of Object.entries(kept.settings || {})) {
    if (delugeRainNames.includes(name) && !delugeOwnKinds.includes(name)) delugePanelKept[name] = String(text);
  }
  const start = { ...delugePanelKept };
  for (const kind of delugeOwnKinds) {
    const file = kept[kind];
    if (file && typeof file.name === 'string' && file.bytes instanceof ArrayBuffer) {
      delugeOwnFiles[kind] = { name: file.name, bytes: file.bytes, choice: 0 };
      start[kind] = delugeOwnPath(kind, file.name, 0);
    }
  }
  delugeRainSet({ ...start, ...delugeQuerySettings() }, 'start');
  delugeRainHanded = delugeRainText();
  const given = { ...delugeOwnFiles };
  await delugeRun({ ...delugeRainProgram, args: [delugeRainHanded], files: delugeOwnKinds.map(delugeOwnFileWritten).filter(Boolean),
                    characters: delugeRainSettings.message + delugeRainSettings.glyphs });
  // The program runs: the changes made while it started are handed over now, the later ones as
  // they come.
  for (const kind of delugeOwnKinds.filter((k) => delugeOwnFiles[k] !== given[k])) {
    delugeReplaceFolder(delugeOwnFolder(kind), [delugeOwnFileWritten(kind)].filter(Boolean));
  }
  delugeRainStarted = true;
  delugeRainPanel.show();
  delugeRainHandOver();
}

// The settings as the running program takes them, { name: text }, each as it writes it (its own
// check, exported by the program); null before it runs.
function delugeRainTaken() {
  const module = delugeModule;
  if (!module || !module._deluge_rain_settings_taken) return null;
  // Called directly, not through ccall, which waits for a program asleep in its frame loop.
  const query = module.stringToNewUTF8(delugeRainText());
  const lines = module.UTF8ToString(module._deluge_rain_settings_taken(query));
  module._free(query);
  return Object.fromEntries(lines.split('\n').filter(Boolean).map((line) => {
    const equals = line.indexOf('=');
    return [line.slice(0, equals), line.slice(equals + 1)];
  }));
}

// ---- files dropped or chosen -----------------------------------------------------------------

async function delugeTakeFile(file, kind) {
  if (file.size > delugeOwnLargest) {
    delugeSaid(`${file.name}: larger than ${delugeOwnLargest / 1024 / 1024} MB, not taken.`);
    return;
  }
  let bytes;
  try {
    bytes = await file.arrayBuffer();
  } catch (e) {
    delugeSaid(`${file.name}: could not be read (${e.message}).`);
    return;
  }
  if (!kind) {
    const head = new Uint8Array(bytes, 0, Math.min(12, bytes.byteLength));
    const png = [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A].every((b, i) => head[i] === b);
    const jpeg = head[0] === 0xFF && head[1] === 0xD8 && head[2] === 0xFF;
    const text = String.fromCharCode(...head);
    const webp = text.startsWith('RIFF') && text.slice(8) === 'WEBP';
    kind = png || jpeg || webp ? 'picture' : 'module';
  }
  delugeOwnFile(kind, { name: file.name, bytes });
}

document.addEventListener('dragover', (event) => {
  if (event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files')) event.preventDefault();
});
document.addEventListener('drop', (event) => {
  const file = event.dataTransfer && event.dataTransfer.files[0];
  if (!file) return;
  event.preventDefault();
  delugeTakeFile(file, null);
});

// ---- the panel -------------------------------------------------------------------------------

// The settings panel, hidden until asked: the corner button (shown while the pointer is near it,
// or after a tap), or the key S; Escape or Close hides it. Each control shows the setting the
// program takes and changes it when changed.
const delugeRainPanel = {
  form: null,

  setUp() {
    const form = this.form = document.getElementById('settings');
    const button = document.getElementById('settings-button');
    // Opened by the key, the panel takes the keys; by a click or a tap, it brings up no keyboard.
    const toggle = (open, byKey = false) => {
      form.hidden = !open;
      button.setAttribute('aria-expanded', String(open));
      if (open && byKey) form.querySelector('input').focus();
    };
    button.addEventListener('click', () => toggle(form.hidden));
    document.getElementById('settings-close').addEventListener('click', () => toggle(false));
    document.addEventListener('keydown', (event) => {
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      if (event.key === 'Escape' && !form.hidden) toggle(false);
      else if ((event.key === 's' || event.key === 'S') && !(event.target instanceof HTMLInputElement)) {
        event.preventDefault();
        toggle(form.hidden, true);
      }
    });
    let hideTimer = 0;
    const reveal = (shown) => {
      clearTimeout(hideTimer);
      document.body.classList.toggle('settings-near', shown);
      if (shown) hideTimer = setTimeout(() => document.body.classList.remove('settings-near'), 3000);
    };
    document.addEventListener('pointermove', (event) => {
      reveal(event.clientX > innerWidth - 200 && event.clientY < 200);
    });
    document.addEventListener('pointerdown', (event) => {
      if (event.pointerType === 'touch') reveal(true);
    });

    // Each setting's control by the setting's name: a switch as 1 or 0, any other as written; a
    // slider shows its value beside it as it moves.
    const input = (name) => form.elements[name];
    for (const name of delugeRainNames.filter((n) => input(n))) {
      const control = input(name);
      const value = () => (control.type === 'checkbox' ? (control.checked ? '1' : '0') : control.value);
      control.addEventListener('change', () => delugeRainSet({ [name]: value() }, 'panel'));
      const shown = form.elements[`${name}Shown`];
      if (shown) control.addEventListener('input', () => { shown.value = control.value; });
    }
    input('colorPicked').addEventListener('change', () => {
      const hex = input('colorPicked').value.slice(1).toLowerCase();
      delugeRainSet({ color: hex === delugeRainGreen ? '' : hex }, 'panel');
    });
    for (const kind of delugeOwnKinds) {
      const chooser = form.querySelector(`input[type=file][data-kind=${kind}]`);
      chooser.addEventListener('change', () => {
        if (chooser.files[0]) delugeTakeFile(chooser.files[0], kind);
        chooser.value = '';
      });
      form.querySelector(`button[data-choose=${kind}]`).addEventListener('click', () => chooser.click());
      form.querySelector(`button[data-forget=${kind}]`).addEventListener('click', () => delugeOwnFile(kind, null));
    }
    document.addEventListener('deluge-said', (event) => { document.getElementById('settings-said').textContent = event.detail; });
    this.show();
  },

  // The controls as the settings are, as the running program takes them (a value it would not
  // take shows its default); before it runs, as they are written.
  show() {
    const form = this.form;
    if (!form) return;
    const taken = delugeRainTaken() || delugeRainSettings;
    for (const name of delugeRainNames.filter((n) => form.elements[n])) {
      const control = form.elements[name];
      // The message and the glyphs show as written: the program leaves out what its fonts lack
      // until the whole fonts are loaded.
      const value = delugeRainWrittenTexts.includes(name) ? delugeRainSettings[name] : taken[name];
      if (control.type === 'checkbox') control.checked = value === '1';
      else if (value !== '' || control.type === 'text') control.value = value;
      const shown = form.elements[`${name}Shown`];
      if (shown) shown.value = control.value;
    }
    const first = /^#?([0-9a-f]{6})/i.exec(taken.color);
    form.elements.colorPicked.value = `#${first ? first[1].toLowerCase() : delugeRainGreen}`;
    for (const kind of delugeOwnKinds) {
      document.getElementById(`${kind}-name`).textContent = delugeOwnFiles[kind] ? delugeOwnFiles[kind].name : 'the rain\u2019s own';
      form.querySelector(`button[data-forget=${kind}]`).disabled = !delugeOwnFiles[kind];
    }
  },
};

delugeRainPanel.setUp();
delugeRainStart();
