// Starts one of the site's programs in its page: deluge (index.html) or deluge-rain (rain.html).
// It checks that the browser runs WebAssembly, loads the data (deluge.data, checked against its
// table deluge-data.json) and the program (NAME.js, NAME.wasm), writes the data's files into the
// program's working folder and runs it on the page's canvas. Whatever fails is said on the page
// in plain words; the page is never left blank.
'use strict';

const delugeFolder = '/deluge';

function delugeStatus(text, failed) {
  const status = document.getElementById('status');
  status.textContent = text;
  status.hidden = !text;
  status.classList.toggle('failed', !!failed);
}

async function delugeFetch(file, what) {
  let response;
  try {
    response = await fetch(file);
  } catch (e) {
    throw new Error(`${what} ${file} could not be loaded (${e.message}).`);
  }
  if (!response.ok) throw new Error(`${what} ${file} could not be loaded (HTTP ${response.status}).`);
  return new Uint8Array(await response.arrayBuffer());
}

function delugeHex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The data's files as [name, bytes], or an error that says what is wrong with it.
async function delugeLoadData() {
  const tableBytes = await delugeFetch('deluge-data.json', 'The table of the data file');
  let table;
  try {
    table = JSON.parse(new TextDecoder().decode(tableBytes));
  } catch (e) {
    throw new Error('The table of the data file deluge-data.json is damaged.');
  }
  const data = await delugeFetch('deluge.data', 'The data file');
  const total = table.files.reduce((sum, file) => sum + file.size, 0);
  const digest = crypto.subtle ? delugeHex(await crypto.subtle.digest('SHA-256', data)) : table.sha256;
  if (data.length !== total || digest !== table.sha256) {
    throw new Error('The data file deluge.data is damaged or does not belong to this site.');
  }
  const files = [];
  let at = 0;
  for (const file of table.files) {
    files.push([file.name, data.subarray(at, at + file.size)]);
    at += file.size;
  }
  return files;
}

function delugeLoadScript(file) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = file;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`The program file ${file} could not be loaded.`));
    document.head.append(script);
  });
}

let delugeLoaded = null;  // the data, the program's code and its factory, loaded once a page

async function delugeLoad(program, factoryName) {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    throw new Error('This browser cannot run WebAssembly, which the rain needs.');
  }
  const [files, wasm] = await Promise.all([delugeLoadData(), delugeFetch(`${program}.wasm`, 'The program file'),
                                           delugeLoadScript(`${program}.js`)]);
  let compiled;
  try {
    compiled = await WebAssembly.compile(wasm);
  } catch (e) {
    throw new Error(`The program file ${program}.wasm is damaged (${e.message}).`);
  }
  return { files, compiled, factory: window[factoryName] };
}

// Runs the program once; onExit is called when it ends by itself. Errors are shown on the page.
async function delugeRun({ program, factory, args = [], onExit = () => {} }) {
  try {
    delugeLoaded = delugeLoaded || await delugeLoad(program, factory);
  } catch (e) {
    delugeStatus(e.message, true);
    return;
  }
  const { files, compiled } = delugeLoaded;
  delugeStatus('');
  try {
    await delugeLoaded.factory({
      canvas: document.getElementById('canvas'),
      arguments: args,
      thisProgram: `${delugeFolder}/${program}`,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
        return {};
      },
      preRun: [(module) => {
        const fs = module.FS;
        fs.mkdir(delugeFolder);
        for (const [name, bytes] of files) {
          const parts = name.split('/');
          for (let i = 1; i < parts.length; ++i) {
            const folder = `${delugeFolder}/${parts.slice(0, i).join('/')}`;
            if (!fs.analyzePath(folder).exists) fs.mkdir(folder);
          }
          fs.writeFile(`${delugeFolder}/${name}`, bytes);
        }
        fs.chdir(delugeFolder);
      }],
      onExit,
      onAbort(what) {
        delugeStatus(`The program stopped with an error: ${what}`, true);
      },
    });
  } catch (e) {
    delugeStatus(`The program could not start: ${e.message || e}`, true);
  }
}
