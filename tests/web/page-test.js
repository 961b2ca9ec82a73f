// The web pages in Debian's headless Chromium, driven by playwright-core, served from 127.0.0.1:
//
//   node tests/web/page-test.js --list
//   node tests/web/page-test.js CASE WEB_BUILD LINUX_BUILD
//
// Each case serves WEB_BUILD/site (some with files taken away or replaced) from a server of its
// own, starts a fresh browser, and fails with a line saying what is wrong. Screenshots and
// captures are kept in WEB_BUILD/web-test/. LINUX_BUILD gives png-census and the native sound.
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const [caseName, webBuild, linuxBuild] = process.argv.slice(2).map((a, i) => (i > 0 ? path.resolve(a) : a));
const repo = path.resolve(__dirname, '../..');
const site = webBuild && path.join(webBuild, 'site');
const results = webBuild && path.join(webBuild, 'web-test');

const title = 'The DELUGE v1.42 by QAX';

// ---- the server and the browser --------------------------------------------------------------

// Serves the site; `changes` maps a file name to null (404) or to the bytes served instead.
function serve(changes = {}) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                  '.json': 'application/json' };
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    let body = null;
    if (name in changes) body = changes[name];
    else if (!name.includes('..') && fs.existsSync(path.join(site, name))) body = fs.readFileSync(path.join(site, name));
    if (body === null) {
      response.writeHead(404).end('not found');
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' }).end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Debian's Chromium, headless, with nothing that reaches the network.
async function browse(server, { viewport = { width: 1280, height: 720 }, init } = {}) {
  const { chromium } = require(path.join(webBuild, 'npm/node_modules/playwright-core'));
  const browser = await chromium.launch({
    executablePath: '/usr/lib/chromium/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
  });
  const context = await browser.newContext({ viewport, screen: viewport });
  const page = await context.newPage();
  page.console = [];
  page.on('console', (message) => page.console.push(message.text()));
  page.on('pageerror', (error) => page.console.push(`page error: ${error.message}`));
  if (init) await page.addInitScript(init);
  await page.addInitScript(countFrames);
  page.base = `http://127.0.0.1:${server.address().port}/`;
  page.close = async () => {
    await browser.close();
    server.close();
  };
  return page;
}

// Counts the frames put on a canvas, for the frame rate and for telling a still canvas.
function countFrames() {
  window.framesShown = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    window.framesShown += 1;
    return put.apply(this, args);
  };
}

// Taps what the page plays: every node connected to a destination is also recorded, at the
// context's rate, into window.captured (left and right arrays of floats).
function tapSound() {
  window.captured = { left: [], right: [], rate: 0 };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function(target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const context = target.context;
      const recorder = context.createScriptProcessor(4096, 2, 2);
      recorder.onaudioprocess = (event) => {
        window.captured.rate = context.sampleRate;
        window.captured.left.push(...event.inputBuffer.getChannelData(0));
        window.captured.right.push(...event.inputBuffer.getChannelData(1));
      };
      const mute = context.createGain();
      mute.gain.value = 0;
      connect.call(recorder, mute);
      connect.call(mute, target);
      connect.call(this, recorder);
    }
    return connect.call(this, target, ...rest);
  };
}

function fail(message) {
  throw new assert.AssertionError({ message });
}

async function until(what, test, seconds = 10) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) fail(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const sleep = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));

// ---- what the pages show ---------------------------------------------------------------------

async function question(page) {
  const dialog = page.locator('dialog.deluge-box');
  await dialog.waitFor({ timeout: 15000 });
  const heading = await dialog.locator('h1').textContent();
  const text = await dialog.locator('p').textContent();
  const buttons = await dialog.locator('button').allTextContents();
  return { heading, text, buttons };
}

async function expectQuestion(page) {
  const box = await question(page);
  assert.deepStrictEqual(box, { heading: 'Question', text: 'Run in fullscreen mode?', buttons: ['Yes', 'No'] },
                         'the question');
}

// The canvas's own pixels (not the screen's), counted by what the rain draws.
async function canvasCensus(page) {
  return page.evaluate(() => {
    const copy = document.getElementById('canvas');
    const { data } = copy.getContext('2d').getImageData(0, 0, copy.width, copy.height);
    let hatch = 0, trail = 0, bright = 0, label = 0;
    for (let i = 0; i < data.length; i += 4) {
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      const x = (i / 4) % copy.width, y = Math.floor(i / 4 / copy.width);
      if (x >= 2 && x < 30 && y >= 2 && y < 15) {
        // The label is near white; the heads that cross its rectangle are green.
        if (r > 0xC0 && Math.abs(r - g) <= 8 && Math.abs(b - g) <= 8) label += 1;
        continue;
      }
      // png-census's classes: the hatch with a trail's faint remains OR-ed over it.
      if (r <= 0x0F && b <= 0x0F && g >= 0x33 && g <= 0x3F) hatch += 1;
      else if (g >= 0x60 && g > r + 0x30 && g > b + 0x30) trail += 1;
      else if (r > 0xC0 && g > 0xE0 && b > 0xC0) bright += 1;
    }
    return { width: copy.width, height: copy.height, hatch, trail, bright, label };
  });
}

function expectRain(census, what) {
  const pixels = census.width * census.height;
  // A quarter of the hatch's places at least: the rain covers more of a small layer.
  if (census.hatch * 16 < pixels) fail(`${what}: the hatch is missing (${JSON.stringify(census)})`);
  if (census.trail < pixels / 200) fail(`${what}: no green trails (${JSON.stringify(census)})`);
  if (census.bright < 20) fail(`${what}: no bright heads (${JSON.stringify(census)})`);
}

// A screenshot of the canvas as the page shows it, kept, and judged by png-census as the X tests
// judge theirs.
async function screenshot(page, name, scale, size) {
  const file = path.join(results, name);
  await page.locator('#canvas').screenshot({ path: file });
  const line = childProcess.execFileSync(path.join(linuxBuild, 'tests/png-census'), ['--scale', String(scale), file])
    .toString().trim().split(/\s+/).map(Number);
  const [width, height, lightIn, lightOut, outside, hatchOn, places, hatchOff, uneven] = line;
  if (`${width}x${height}` !== size) fail(`${name} is ${width}x${height}, expected ${size}`);
  if (hatchOn * 5 < places * 2) fail(`${name}: the hatch is missing (${hatchOn} of ${places} places)`);
  if (hatchOff !== 0) fail(`${name}: ${hatchOff} dark green pixels off the 25% pattern`);
  if (uneven !== 0) fail(`${name}: ${uneven} pixels differ from their ${scale}x${scale} block`);
  if (lightOut * 100 >= outside * 3) fail(`${name}: washed out`);
  return { lightIn };
}

// Frames a second over `seconds`, by the frames put on the canvas.
async function frameRate(page, seconds) {
  const before = await page.evaluate(() => window.framesShown);
  await sleep(seconds);
  return (await page.evaluate(() => window.framesShown) - before) / seconds;
}

async function expectStill(page) {
  const before = await page.evaluate(() => window.framesShown);
  await sleep(1);
  const after = await page.evaluate(() => window.framesShown);
  if (after !== before) fail(`the canvas is not still after the end: ${after - before} frames in 1 s`);
}

// The RMS level in dB of 5 s from the first sound on, of interleaved or two-channel samples.
function levelDb(left, right, rate) {
  let first = 0;
  while (first < left.length && left[first] === 0 && right[first] === 0) ++first;
  const end = Math.min(left.length, first + 5 * rate);
  if (end - first < 4.5 * rate) fail(`only ${((end - first) / rate).toFixed(2)} s of sound`);
  let sum = 0;
  for (let i = first; i < end; ++i) sum += left[i] * left[i] + right[i] * right[i];
  return 10 * Math.log10(sum / (2 * (end - first)));
}

// The Linux sound library's first seconds of the module, through SDL's disk driver.
function nativeLevelDb() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'deluge-sound-'));
  try {
    for (const file of ['fmod.dll', 'kv-deluge.it']) fs.copyFileSync(path.join(linuxBuild, 'run', file), path.join(folder, file));
    const raw = path.join(folder, 'out.raw');
    childProcess.execFileSync(path.join(linuxBuild, 'tests/play-module'), ['8'], {
      cwd: folder,
      env: { ...process.env, SDL_AUDIODRIVER: 'disk', SDL_DISKAUDIOFILE: raw, SDL_DISKAUDIODELAY: '0' },
    });
    const bytes = fs.readFileSync(raw);
    const samples = new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length >> 1);
    const left = [], right = [];
    for (let i = 0; i + 1 < samples.length; i += 2) left.push(samples[i] / 32768), right.push(samples[i + 1] / 32768);
    return levelDb(left, right, 44100);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The data file packed again from the frame tool's folder, less `left` (a name of the data).
function dataWithout(left) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'deluge-data-'));
  const table = JSON.parse(fs.readFileSync(path.join(site, 'deluge-data.json')));
  const pairs = table.files.filter((f) => f.name !== left).map((f) => `${f.name}=${path.join(webBuild, 'run', f.name)}`);
  childProcess.execFileSync('node', [path.join(repo, 'web/pack-data.js'), folder, ...pairs]);
  const changes = { 'deluge.data': fs.readFileSync(path.join(folder, 'deluge.data')),
                    'deluge-data.json': fs.readFileSync(path.join(folder, 'deluge-data.json')) };
  fs.rmSync(folder, { recursive: true, force: true });
  return changes;
}

async function statusText(page) {
  await page.locator('#status.failed').waitFor({ timeout: 15000 });
  return page.locator('#status').textContent();
}

// ---- the cases -------------------------------------------------------------------------------

const cases = {
  // The demo answered No: the window's canvas, its title, the rain with its label at about 30
  // frames a second, and a key that ends the run with nothing left alive and the page still.
  async window() {
    const page = await browse(await serve());
    try {
      await page.goto(page.base + 'index.html');
      await expectQuestion(page);
      await page.screenshot({ path: path.join(results, 'question.png') });
      await page.keyboard.press('Escape');
      await until('the window', () => page.evaluate(() => !document.getElementById('canvas').hidden));
      assert.strictEqual(await page.title(), title, 'the title');
      const box = await page.locator('#canvas').boundingBox();
      assert.deepStrictEqual([box.width, box.height], [800, 500], 'the canvas on the page');
      const centre = [box.x + box.width / 2, box.y + box.height / 2];
      if (Math.abs(centre[0] - 640) > 1 || Math.abs(centre[1] - 360) > 30) fail(`the canvas is not centred: ${centre}`);
      await sleep(5);
      const { lightIn } = await screenshot(page, 'window.png', 1, '800x500');
      const census = await canvasCensus(page);
      expectRain(census, 'the window');
      if (census.label < 5 || lightIn < 5) fail(`the label is missing (${census.label})`);
      const rate = await frameRate(page, 3);
      // About 30; a busy machine may cost the page a few.
      if (rate < 20 || rate > 36) fail(`${rate.toFixed(1)} frames a second, expected about 30`);
      console.log(`window: ${JSON.stringify(census)}, ${rate.toFixed(1)} frames a second`);
      await page.keyboard.press('q');
      await page.locator('#again').waitFor({ state: 'visible', timeout: 5000 });
      await expectStill(page);
      const report = page.console.filter((line) => line.includes('graphics objects at exit'));
      assert.deepStrictEqual(report, ['deluge: graphics objects at exit: none'], 'the live-object report');
      // Run again: the question once more.
      await page.locator('#again').click();
      await expectQuestion(page);
    } finally {
      await page.close();
    }
  },

  // Answered Yes: full screen, the canvas at half the screen's size enlarged by the browser,
  // the pointer hidden; leaving full screen ends the run.
  async fullscreen() {
    const page = await browse(await serve());
    try {
      await page.goto(page.base + 'index.html');
      await expectQuestion(page);
      await page.keyboard.press('Enter');
      await until('full screen', () => page.evaluate(() => document.fullscreenElement === document.getElementById('canvas')));
      await sleep(3);
      const shown = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        return { width: canvas.width, height: canvas.height, shownWidth: box.width, shownHeight: box.height,
                 screen: [screen.width, screen.height], cursor: getComputedStyle(canvas).cursor };
      });
      assert.deepStrictEqual(shown, { width: 640, height: 360, shownWidth: 1280, shownHeight: 720,
                                      screen: [1280, 720], cursor: 'none' }, 'the full-screen canvas');
      await screenshot(page, 'fullscreen.png', 2, '1280x720');
      expectRain(await canvasCensus(page), 'full screen');
      await page.evaluate(() => document.exitFullscreen());
      await page.locator('#again').waitFor({ state: 'visible', timeout: 5000 });
      await expectStill(page);
    } finally {
      await page.close();
    }
  },

  // The wallpaper's page at scale 2 and 3 in a 1280 x 720 viewport, then resized; the label
  // with fps=1.
  async rain() {
    for (const scale of [2, 3]) {
      const page = await browse(await serve());
      try {
        await page.goto(`${page.base}rain.html?scale=${scale}&fps=1`);
        const layers = [Math.floor(1280 / scale), Math.floor(720 / scale)];
        await until(`the rain at ${layers}`, () => page.evaluate((l) => {
          const canvas = document.getElementById('canvas');
          return canvas.width === l[0] && canvas.height === l[1];
        }, layers));
        await sleep(3);
        const census = await canvasCensus(page);
        expectRain(census, `rain.html?scale=${scale}`);
        if (census.label < 5) fail(`rain.html?scale=${scale}&fps=1: the label is missing`);
        // 1280 x 720 is a whole multiple of the layers at scale 2 only: there every layer pixel
        // is a 2 x 2 block on the screen; at scale 3 the browser stretches 426 x 240 a little.
        if (scale === 2) await screenshot(page, 'rain-scale2.png', 2, '1280x720');
        else await page.locator('#canvas').screenshot({ path: path.join(results, `rain-scale${scale}.png`) });
        await page.setViewportSize({ width: 1024, height: 768 });
        const resized = [Math.floor(1024 / scale), Math.floor(768 / scale)];
        await until(`the rain made anew at ${resized}`, () => page.evaluate((l) => {
          const canvas = document.getElementById('canvas');
          return canvas.width === l[0] && canvas.height === l[1];
        }, resized), 5);
        await sleep(1);
        expectRain(await canvasCensus(page), `rain.html?scale=${scale} resized`);
      } finally {
        await page.close();
      }
    }
    // A bad parameter gives its default.
    const page = await browse(await serve());
    try {
      await page.goto(`${page.base}rain.html?scale=12&fps=maybe`);
      await until('the rain at the default scale', () => page.evaluate(() => document.getElementById('canvas').width === 640));
      await sleep(2);
      // Where a head crosses a highlighted trail the OR of the two can be near white in the
      // label's rectangle for a frame or two: a label would be there in every look.
      let looks = 0;
      while ((await canvasCensus(page)).label !== 0) {
        if (++looks === 5) fail('a bad fps value showed the label');
        await sleep(0.3);
      }
    } finally {
      await page.close();
    }
  },

  // The module heard: 5 s of the demo page's output, not silent and within 3 dB of the Linux
  // library's render of the same stretch of the module; on the wallpaper's page from the first
  // click on.
  async sound() {
    const page = await browse(await serve(), { init: tapSound });
    try {
      await page.goto(page.base + 'index.html');
      await expectQuestion(page);
      await page.keyboard.press('Escape');
      await until('5 s of sound', () => page.evaluate(() => {
        const c = window.captured;
        let first = c.left.findIndex((v, i) => v !== 0 || c.right[i] !== 0);
        return first >= 0 && c.left.length - first > 5.2 * c.rate;
      }), 40);
      // 5 s of it from the first sound on; the page hands over only that.
      const captured = await page.evaluate(() => {
        const c = window.captured;
        const first = c.left.findIndex((v, i) => v !== 0 || c.right[i] !== 0);
        const end = first + 5 * c.rate;
        return { left: c.left.slice(first, end), right: c.right.slice(first, end), rate: c.rate };
      });
      const web = levelDb(captured.left, captured.right, captured.rate);
      const native = nativeLevelDb();
      console.log(`sound: ${web.toFixed(2)} dB in the page, ${native.toFixed(2)} dB natively, at ${captured.rate} Hz`);
      if (!(web > -60)) fail(`the page is silent (${web} dB)`);
      if (Math.abs(web - native) > 3) fail(`the page plays at ${web.toFixed(2)} dB, natively ${native.toFixed(2)} dB`);
    } finally {
      await page.close();
    }
    // The wallpaper: silent without music=1, the module with it once clicked. (Headless Chromium
    // lets any page play, so the wait for the click is not seen here.)
    // A loaded machine may take seconds to start the page: its frames are waited for.
    for (const [query, heard] of [['', false], ['?music=1', true]]) {
      const wallpaper = await browse(await serve(), { init: tapSound });
      try {
        await wallpaper.goto(`${wallpaper.base}rain.html${query}`);
        await until('the rain', () => wallpaper.evaluate(() => window.framesShown > 10), 20);
        await wallpaper.mouse.click(100, 100);
        const played = () => wallpaper.evaluate(() => window.captured.left.some((v) => v !== 0));
        if (heard) await until(`the module on rain.html${query}`, played, 20);
        else if (await sleep(3).then(played)) fail(`rain.html${query} played`);
      } finally {
        await wallpaper.close();
      }
    }
  },

  // A site whose data lacks the module: the rain goes on, silent.
  async silent() {
    const page = await browse(await serve(dataWithout('kv-deluge.it')), { init: tapSound });
    try {
      await page.goto(page.base + 'index.html');
      await expectQuestion(page);
      await page.keyboard.press('Escape');
      await until('the window', () => page.evaluate(() => window.framesShown > 10));
      await sleep(3);
      expectRain(await canvasCensus(page), 'without the module');
      const captured = await page.evaluate(() => window.captured);
      if (captured.left.some((v) => v !== 0)) fail('sound without the module');
      const rate = await frameRate(page, 2);
      if (rate < 20) fail(`${rate} frames a second without the module`);
    } finally {
      await page.close();
    }
  },

  // A site whose data lacks the sound library's file: the box, as natively, and no window.
  async 'no-library'() {
    const page = await browse(await serve(dataWithout('fmod.dll')));
    try {
      await page.goto(page.base + 'index.html');
      assert.deepStrictEqual(await question(page), { heading: 'ERROR', text: 'Cannot find fmod.dll!', buttons: ['OK'] },
                             'the box');
      await page.keyboard.press('Enter');
      await page.locator('#again').waitFor({ state: 'visible', timeout: 5000 });
      if (!(await page.evaluate(() => document.getElementById('canvas').hidden))) fail('a window opened');
    } finally {
      await page.close();
    }
  },

  // Missing or damaged program and data files, and a browser without WebAssembly: a message.
  async 'bad-files'() {
    const wasm = fs.readFileSync(path.join(site, 'deluge.wasm'));
    const data = fs.readFileSync(path.join(site, 'deluge.data'));
    const damaged = Buffer.from(data);
    damaged[damaged.length >> 1] ^= 0xFF;
    const variants = [
      ['without deluge.wasm', { 'deluge.wasm': null }, /deluge\.wasm could not be loaded \(HTTP 404\)/],
      ['with deluge.wasm cut short', { 'deluge.wasm': wasm.subarray(0, wasm.length >> 1) }, /deluge\.wasm is damaged/],
      ['without deluge.js', { 'deluge.js': null }, /deluge\.js could not be loaded/],
      ['without deluge.data', { 'deluge.data': null }, /deluge\.data could not be loaded \(HTTP 404\)/],
      ['with deluge.data damaged', { 'deluge.data': damaged }, /deluge\.data is damaged/],
      ['without deluge-data.json', { 'deluge-data.json': null }, /deluge-data\.json could not be loaded/],
    ];
    for (const [what, changes, expected] of variants) {
      const page = await browse(await serve(changes));
      try {
        await page.goto(page.base + 'index.html');
        const text = await statusText(page);
        if (!expected.test(text)) fail(`${what}: the page says "${text}"`);
        console.log(`${what}: "${text}"`);
      } finally {
        await page.close();
      }
    }
    for (const file of ['index.html', 'rain.html']) {
      const page = await browse(await serve(), { init: () => { delete window.WebAssembly; } });
      try {
        await page.goto(page.base + file);
        const text = await statusText(page);
        if (!/cannot run WebAssembly/.test(text)) fail(`${file} without WebAssembly says "${text}"`);
      } finally {
        await page.close();
      }
    }
  },
};

async function main() {
  if (caseName === '--list') {
    console.log(Object.keys(cases).join('\n'));
    return;
  }
  if (!(caseName in cases) || !webBuild || !linuxBuild) {
    console.error(`usage: page-test.js --list | CASE WEB_BUILD LINUX_BUILD; cases: ${Object.keys(cases).join(' ')}`);
    process.exit(2);
  }
  fs.mkdirSync(results, { recursive: true });
  await cases[caseName]();
  console.log(`${caseName}: ok`);
}

main().catch((error) => {
  console.error(`page-test ${caseName}: ${error.message}`);
  process.exit(1);
});
