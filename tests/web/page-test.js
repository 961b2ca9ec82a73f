// The web pages in Debian's headless Chromium and Firefox ESR, driven by puppeteer-core, served
// from 127.0.0.1 or opened from their files:
//
//   node tests/web/page-test.js --list
//   node tests/web/page-test.js CASE BROWSER WEB_BUILD LINUX_BUILD
//
// BROWSER is chromium or firefox. Each case serves WEB_BUILD/site (some with files taken away or
// replaced) from a server of its own, or opens a copy of it from a folder, starts a fresh
// browser, and fails with a line saying what is wrong. Screenshots and captures are kept in
// WEB_BUILD/web-test/BROWSER/. LINUX_BUILD gives frame-verdict and the native sound.
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { browserNames, screenSize, serve, launch, closeBrowser, pageCpuPercent, busiestPageProcess } = require('./browsers');

const [caseName, browserName, webBuild, linuxBuild] =
  process.argv.slice(2).map((a, i) => (i > 1 ? path.resolve(a) : a));
const repo = path.resolve(__dirname, '../..');
const site = webBuild && path.join(webBuild, 'site');
const results = webBuild && path.join(webBuild, 'web-test', browserName || '');

const title = 'The DELUGE v1.42 by QAX';
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// A wallpaper's desktop: at scale 4 its layers are 480 x 270, as large as a wallpaper's at that
// scale are (on smaller ones the streams crowd and soon cover the hatch that the verdict looks for).
const desktop = { width: 1920, height: 1080 };

// ---- the site and the browser ----------------------------------------------------------------

// A copy of the site in a folder of its own with `changes` made: a file name mapped to null
// (taken away) or to other bytes. A page opened from a file loads each file F as the script
// F.js, which is changed alike.
function siteCopy(changes = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'deluge-site-'));
  fs.cpSync(site, folder, { recursive: true });
  for (const [name, bytes] of Object.entries(changes)) {
    for (const file of [name, `${name}.js`]) fs.rmSync(path.join(folder, file), { force: true });
    if (bytes === null) continue;
    fs.writeFileSync(path.join(folder, name), bytes);
    if (fs.existsSync(path.join(site, `${name}.js`))) {
      childProcess.execFileSync('node', [path.join(repo, 'web/file-script.js'), path.join(folder, name)]);
    }
  }
  return folder;
}

// A fresh browser with one page on the site, served (from: 'server') or opened from a copy of
// its folder (from: 'file'), or on nothing yet (from: null). page.base is the site's address;
// page.console what the page said.
async function browse({ from = 'server', changes = {}, viewport, init } = {}) {
  let server = null, folder = null, base;
  if (from === 'server') {
    server = await serve(site, changes);
    base = `http://127.0.0.1:${server.address().port}/`;
  } else if (from === 'file') {
    folder = siteCopy(changes);
    base = `file://${folder}/`;
  }
  const browser = await launch(webBuild, browserName);
  try {
    const page = await browser.newPage();
    if (viewport) await page.setViewport(viewport);
    page.console = [];
    page.on('console', (message) => page.console.push(message.text()));
    page.on('pageerror', (error) => page.console.push(`page error: ${error.message}`));
    for (const script of [].concat(init || [])) await page.evaluateOnNewDocument(script);
    await page.evaluateOnNewDocument(countFrames);
    await page.evaluateOnNewDocument(defineCanvasCopy);
    page.base = base;
    page.server = server;
    page.browser = () => browser;
    page.end = async () => {
      await closeBrowser(browser);
      if (server) server.close();
      if (folder) fs.rmSync(folder, { recursive: true, force: true });
    };
    return page;
  } catch (e) {
    await closeBrowser(browser);
    throw e;
  }
}

// Runs `body` on a fresh page (browse's options), closing everything afterwards. The page may
// leave no uncaught exception, whether its program ran on, ended or never started.
async function withPage(options, body) {
  const page = await browse(options);
  try {
    const result = await body(page);
    const uncaught = page.console.filter((line) => /^page error:|uncaught exception/i.test(line));
    if (uncaught.length > 0) fail(`the page left uncaught exceptions: ${uncaught.join('; ')}`);
    return result;
  } finally {
    await page.end();
  }
}

// Counts the frames put on a canvas, whichever way the page puts them (putImageData, an
// ImageBitmap made for a bitmaprenderer, a WebGL draw), for the frame rate and for telling a
// still canvas; with window.stopAtFrame set, the page pauses once that frame is put.
function countFrames() {
  window.framesShown = 0;
  const counted = (prototype, name) => {
    const put = prototype[name];
    prototype[name] = function(...args) {
      window.framesShown += 1;
      const result = put.apply(this, args);
      if (window.framesShown === window.stopAtFrame) delugePause('test', true);
      return result;
    };
  };
  counted(CanvasRenderingContext2D.prototype, 'putImageData');
  counted(window, 'createImageBitmap');
  counted(WebGLRenderingContext.prototype, 'drawArrays');
}

// Taps what the page plays: every node connected to a destination is also recorded, at the
// context's rate, into window.captured (left and right arrays of floats); window.contexts are
// the page's contexts. The recorder is a worklet where the context has worklets, so that a busy
// main thread delays what it hands over but loses none of it; else a script processor.
function tapSound() {
  window.captured = { left: [], right: [], rate: 0 };
  window.contexts = [];
  const connect = AudioNode.prototype.connect;
  const Worklet = window.AudioWorkletNode;
  const workletOf = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, 'audioWorklet');
  const source = `registerProcessor('test-recorder', class extends AudioWorkletProcessor {
    constructor() { super(); this.left = []; this.right = []; }
    process(inputs) {
      const input = inputs[0];
      if (input.length === 0) return true;
      this.left.push(...input[0]);
      this.right.push(...input[input.length > 1 ? 1 : 0]);
      if (this.left.length >= 4096) {
        this.port.postMessage([this.left, this.right]);
        this.left = [];
        this.right = [];
      }
      return true;
    }
  });`;
  const record = (left, right, rate) => {
    window.captured.rate = rate;
    for (let i = 0; i < left.length; ++i) {
      window.captured.left.push(left[i]);
      window.captured.right.push(right[i]);
    }
  };
  const mutedInto = (context, recorder, target) => {
    const mute = context.createGain();
    mute.gain.value = 0;
    connect.call(recorder, mute);
    connect.call(mute, target);
  };
  AudioNode.prototype.connect = function(target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const context = target.context;
      window.contexts.push(context);
      const worklet = workletOf && workletOf.get.call(context);
      if (worklet && Worklet) {
        worklet.addModule(`data:text/javascript,${encodeURIComponent(source)}`).then(() => {
          const recorder = new Worklet(context, 'test-recorder', { channelCount: 2, channelCountMode: 'explicit' });
          recorder.port.onmessage = (event) => record(event.data[0], event.data[1], context.sampleRate);
          mutedInto(context, recorder, target);
          connect.call(this, recorder);
        });
      } else {
        const recorder = context.createScriptProcessor(4096, 2, 2);
        recorder.onaudioprocess = (event) => record(event.inputBuffer.getChannelData(0), event.inputBuffer.getChannelData(1),
                                                    context.sampleRate);
        mutedInto(context, recorder, target);
        connect.call(this, recorder);
      }
    }
    return connect.call(this, target, ...rest);
  };
}

// A browser without worklets, as an insecure context is: the page falls back to a script processor.
function withoutWorklets() {
  Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', { get: () => undefined });
  delete window.AudioWorkletNode;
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
  await page.waitForSelector('dialog.deluge-box', { timeout: 20000 });
  return page.$eval('dialog.deluge-box', (dialog) => ({
    heading: dialog.querySelector('h1').textContent,
    text: dialog.querySelector('p').textContent,
    buttons: Array.from(dialog.querySelectorAll('button'), (button) => button.textContent),
  }));
}

async function expectQuestion(page) {
  const box = await question(page);
  assert.deepStrictEqual(box, { heading: 'Question', text: 'Run in fullscreen mode?', buttons: ['Yes', 'No'] },
                         'the question');
}

async function canvasShown(page) {
  await until('the window', () => page.evaluate(() => !document.getElementById('canvas').hidden), 15);
}

// window.canvasCopy(): the canvas's own pixels (not the screen's) drawn onto a 2D canvas of
// their size, whatever context the page draws with.
function defineCanvasCopy() {
  window.canvasCopy = () => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    copy.getContext('2d').drawImage(canvas, 0, 0);
    return copy;
  };
}

// A hash of the canvas's own pixels: the same while nothing is drawn.
async function canvasHash(page) {
  return page.evaluate(async () => {
    const copy = canvasCopy();
    const { data } = copy.getContext('2d').getImageData(0, 0, copy.width, copy.height);
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', data));
    return Array.from(digest.subarray(0, 8), (v) => v.toString(16).padStart(2, '0')).join('');
  });
}

// frame-verdict's judgement of a picture of the rain (tests/tools/frame_verdict.cpp): null when
// every criterion of the profile holds, else its line naming the one that failed.
// `more` adds frame-verdict's options (['--rain-channel', 'blue'] for a rain of blue).
function verdictOf(profile, file, size, scale, label, more = []) {
  const run = childProcess.spawnSync(path.join(linuxBuild, 'tests/frame-verdict'),
                                     ['--profile', profile, '--size', size, '--scale', String(scale), '--label', label,
                                      ...more, file]);
  if (run.status === 0) return null;
  return run.stderr.toString().trim() || `frame-verdict ended with ${run.status}`;
}

// The canvas's own pixels written into the results as a PNG and judged by the web profile, the
// label shown, hidden or either; the verdict's line, or null.
async function canvasVerdict(page, what, label, more) {
  const { width, height, png } = await page.evaluate(() => {
    const copy = canvasCopy();
    return { width: copy.width, height: copy.height, png: copy.toDataURL('image/png') };
  });
  const file = path.join(results, `canvas-${what.replace(/[^A-Za-z0-9]+/g, '-')}.png`);
  fs.writeFileSync(file, Buffer.from(png.slice(png.indexOf(',') + 1), 'base64'));
  return verdictOf('web', file, `${width}x${height}`, 1, label, more);
}

async function expectRain(page, what, label = 'any', more = []) {
  const problem = await canvasVerdict(page, what, label, more);
  if (problem) fail(`${what}: ${problem}`);
}

// A screenshot of the canvas as the page shows it, kept, and judged as the X tests judge theirs.
async function screenshot(page, name, scale, size, label = 'any') {
  const file = path.join(results, name);
  await (await page.$('#canvas')).screenshot({ path: file });
  const problem = verdictOf('native', file, size, scale, label);
  if (problem) fail(`${name}: ${problem}`);
}

const framesShown = (page) => page.evaluate(() => window.framesShown);

// Frames a second over `seconds`, by the frames put on the canvas.
async function frameRate(page, seconds) {
  const before = await framesShown(page);
  await sleep(seconds);
  return (await framesShown(page) - before) / seconds;
}

async function expectStill(page, seconds = 1) {
  const before = await framesShown(page);
  await sleep(seconds);
  const after = await framesShown(page);
  if (after !== before) fail(`the canvas is not still: ${after - before} frames in ${seconds} s`);
}

async function expectEnded(page) {
  await page.waitForSelector('#again', { visible: true, timeout: 5000 });
  await expectStill(page);
}

// The demo answered No by a click, the gesture after which browsers let a page play (Escape is
// none: the music then starts at the first click), and its rain.
async function runWindow(page) {
  await page.goto(page.base + 'index.html');
  await expectQuestion(page);
  await page.click('dialog.deluge-box button:last-child');
  await canvasShown(page);
  await until('frames', async () => (await framesShown(page)) > 10, 15);
}

// The RMS level in dB of 5 s from the first sound on, of two-channel samples, and the seconds
// it had (5, or fewer where the sound is shorter). Run by node and, on what a page played, in
// the page: handing the samples over would keep its main thread busy for seconds.
function levelDb(left, right, rate) {
  let first = 0;
  while (first < left.length && left[first] === 0 && right[first] === 0) ++first;
  const end = Math.min(left.length, first + 5 * rate);
  let sum = 0;
  for (let i = first; i < end; ++i) sum += left[i] * left[i] + right[i] * right[i];
  return { db: 10 * Math.log10(sum / (2 * (end - first))), seconds: (end - first) / rate };
}

function expectedLevel({ db, seconds }) {
  if (seconds < 4.5) fail(`only ${seconds.toFixed(2)} s of sound`);
  return db;
}

// The Linux sound library's render of a module (the demo's, or the file named) through SDL's disk
// driver: 20 s from its first sound on, as 16-bit stereo.
function nativeSound(module = path.join(linuxBuild, 'run', 'kv-deluge.it')) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'deluge-sound-'));
  try {
    fs.copyFileSync(path.join(linuxBuild, 'run', 'fmod.dll'), path.join(folder, 'fmod.dll'));
    const raw = path.join(folder, 'out.raw');
    childProcess.execFileSync(path.join(linuxBuild, 'tests/play-module'), ['8', module], {
      cwd: folder,
      env: { ...process.env, SDL_AUDIODRIVER: 'disk', SDL_DISKAUDIOFILE: raw, SDL_DISKAUDIODELAY: '0' },
    });
    const bytes = fs.readFileSync(raw);
    const samples = new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length >> 1);
    let first = 0;
    while (2 * first + 1 < samples.length && samples[2 * first] === 0 && samples[2 * first + 1] === 0) ++first;
    return samples.slice(2 * first, 2 * (first + 20 * 44100));
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The level in dB of 16-bit stereo, as levelDb.
function samplesLevelDb(samples) {
  const left = [], right = [];
  for (let i = 0; i + 1 < samples.length; i += 2) left.push(samples[i] / 32768), right.push(samples[i + 1] / 32768);
  return expectedLevel(levelDb(left, right, 44100));
}

// What the page played from its first sound on, as 16-bit stereo: handed over once the page is
// paused, which keeps its main thread busy for a while.
async function pageSound(page) {
  const base64 = await page.evaluate(() => {
    const { left, right } = window.captured;
    const first = Math.max(0, left.findIndex((v, i) => v !== 0 || right[i] !== 0));
    const samples = new Int16Array(2 * (left.length - first));
    for (let i = first; i < left.length; ++i) {
      samples[2 * (i - first)] = Math.round(left[i] * 32768);
      samples[2 * (i - first) + 1] = Math.round(right[i] * 32768);
    }
    const bytes = new Uint8Array(samples.buffer);
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    return btoa(text);
  });
  const bytes = Buffer.from(base64, 'base64');
  return new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length >> 1);
}

// 5 s of what the page played from its first sound on, as its level in dB, and the rate.
async function pageLevelDb(page) {
  await until('5 s of sound', () => page.evaluate(() => {
    const c = window.captured;
    const first = c.left.findIndex((v, i) => v !== 0 || c.right[i] !== 0);
    return first >= 0 && c.left.length - first > 5.2 * c.rate;
  }), 40);
  const level = await page.evaluate(`(${levelDb})(captured.left, captured.right, captured.rate)`);
  return { db: expectedLevel(level), rate: await page.evaluate(() => window.captured.rate) };
}

const played = (page) => page.evaluate(() => window.captured.left.some((v) => v !== 0));

// The data file packed again from the frame tool's folder, less `left` (a name of the data).
function dataWithout(left) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'deluge-data-'));
  const table = JSON.parse(fs.readFileSync(path.join(site, 'deluge-data.json')));
  const pairs = table.files.filter((f) => f.name !== left).map((f) => `${f.name}=${path.join(webBuild, 'run', f.name)}`);
  childProcess.execFileSync('node', [path.join(repo, 'web/pack-data.js'), path.join(folder, 'deluge.data'),
                                     path.join(folder, 'deluge-data.json'), ...pairs]);
  const changes = { 'deluge.data': fs.readFileSync(path.join(folder, 'deluge.data')),
                    'deluge-data.json': fs.readFileSync(path.join(folder, 'deluge-data.json')) };
  fs.rmSync(folder, { recursive: true, force: true });
  return changes;
}

async function statusText(page) {
  await page.waitForSelector('#status.failed', { timeout: 20000 });
  return page.$eval('#status', (status) => status.textContent);
}

// Hides the page behind another tab of its browser, or shows it again.
async function hide(page) {
  page.cover = await page.browser().newPage();
  await page.cover.bringToFront();
  await until('the page hidden', () => page.evaluate(() => document.hidden), 5);
}

async function show(page) {
  await page.bringToFront();
  await page.cover.close();
  await until('the page shown', () => page.evaluate(() => !document.hidden), 5);
}

// ---- the cases -------------------------------------------------------------------------------

const cases = {
  // The demo answered No: the window's canvas, its title, the rain with its label at about 30
  // frames a second, and a key that ends the run with nothing left alive and the page still.
  window: () => withPage({}, async (page) => {
    await page.goto(page.base + 'index.html');
    await expectQuestion(page);
    await page.screenshot({ path: path.join(results, 'question.png') });
    await page.keyboard.press('Escape');
    await canvasShown(page);
    assert.strictEqual(await page.title(), title, 'the title');
    const box = await (await page.$('#canvas')).boundingBox();
    assert.deepStrictEqual([box.width, box.height], [800, 500], 'the canvas on the page');
    const viewport = await page.evaluate(() => [innerWidth, innerHeight]);
    const centre = [box.x + box.width / 2, box.y + box.height / 2];
    if (Math.abs(centre[0] - viewport[0] / 2) > 1 || Math.abs(centre[1] - viewport[1] / 2) > 30) {
      fail(`the canvas is not centred: ${centre} in ${viewport}`);
    }
    await sleep(5);
    await screenshot(page, 'window.png', 1, '800x500', 'shown');
    await expectRain(page, 'the window', 'shown');
    const rate = await frameRate(page, 3);
    // About 30; a busy machine may cost the page a few.
    if (rate < 20 || rate > 36) fail(`${rate.toFixed(1)} frames a second, expected about 30`);
    console.log(`window: ${rate.toFixed(1)} frames a second`);
    await page.keyboard.press('q');
    await expectEnded(page);
    const report = page.console.filter((line) => line.includes('graphics objects at exit'));
    assert.deepStrictEqual(report, ['deluge: graphics objects at exit: none'], 'the live-object report');
    // Run again: the question once more.
    await page.click('#again');
    await expectQuestion(page);
  }),

  // Answered Yes: full screen, the canvas at half the screen's size enlarged by the browser,
  // the pointer hidden; leaving full screen ends the run.
  fullscreen: () => withPage({}, async (page) => {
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
    const { width, height } = screenSize;
    assert.deepStrictEqual(shown, { width: width / 2, height: height / 2, shownWidth: width, shownHeight: height,
                                    screen: [width, height], cursor: 'none' }, 'the full-screen canvas');
    await screenshot(page, 'fullscreen.png', 2, `${width}x${height}`);
    await expectRain(page, 'full screen');
    await page.evaluate(() => document.exitFullscreen());
    await expectEnded(page);
  }),

  // The wallpaper's page at scale 2 and 3 in a 1280 x 720 viewport, then resized; the label
  // with fps=1; a bad parameter; a look of the visitor's own from the query: a message, glyphs
  // and a colour, the rain in that colour (judged with its blue and green swapped).
  async rain() {
    for (const scale of [2, 3]) {
      await withPage({}, async (page) => {
        await page.goto(`${page.base}rain.html?scale=${scale}&fps=1`);
        await expectWallpaper(page, scale, `rain.html?scale=${scale}&fps=1`, true);
        // 1280 x 720 is a whole multiple of the layers at scale 2 only: there every layer pixel
        // is a 2 x 2 block on the screen; at scale 3 the browser stretches 426 x 240 a little.
        if (scale === 2) await screenshot(page, 'rain-scale2.png', 2, '1280x720');
        else await (await page.$('#canvas')).screenshot({ path: path.join(results, `rain-scale${scale}.png`) });
        await page.setViewport({ width: 1024, height: 768 });
        const resized = [Math.floor(1024 / scale), Math.floor(768 / scale)];
        await until(`the rain made anew at ${resized}`, () => page.evaluate((l) => {
          const canvas = document.getElementById('canvas');
          return canvas.width === l[0] && canvas.height === l[1];
        }, resized), 5);
        await sleep(1);
        await expectRain(page, `rain.html?scale=${scale} resized`);
      });
    }
    await withPage({}, async (page) => {
      await page.goto(`${page.base}rain.html?scale=12&fps=maybe`);
      await until('the rain at the default scale', () => page.evaluate(() => document.getElementById('canvas').width === 640));
      await sleep(2);
      await expectNoLabel(page, 'a bad fps value');
    });
    await withPage({}, async (page) => {
      const query = '?message=Hello%2C+world&glyphs=01%EF%BE%8C&color=%230000FF&fps=1';
      await page.goto(`${page.base}rain.html${query}`);
      await until('the rain', () => page.evaluate(() => document.getElementById('canvas').width === 640), 20);
      await sleep(3);
      const problem = await canvasVerdict(page, `rain.html${query}`, 'shown', ['--rain-channel', 'blue']);
      if (problem) fail(`rain.html${query}: ${problem}`);
      await page.screenshot({ path: path.join(results, 'rain-own-look.png') });
    });
  },

  // The module heard from the answer on (a click on No): 5 s of the demo page's output, not
  // silent and within 3 dB of the Linux library's render of the same stretch of the module, played
  // by a worklet and, in a browser without worklets, by a script processor. With the worklet, a
  // main thread busy for 200 ms leaves no gap in what is heard; the page left while it plays
  // leaves no uncaught exception. On the wallpaper's page: silent without music=1, and with it
  // playing once clicked; a module of another format (the project's MOD loop) dropped onto it,
  // silent until the panel's music switch, then 5 s of it within 3 dB of the Linux library's
  // render of that module. (A driven page may play before: headless Chromium lets any page play,
  // and a script that puppeteer runs in Firefox counts as a gesture there, so the wait for the
  // click is not seen.)
  sound: async () => {
    const expected = nativeSound(), native = samplesLevelDb(expected);
    for (const [player, init] of [['AudioWorkletNode', tapSound], ['ScriptProcessorNode', [tapSound, withoutWorklets]]]) {
      await withPage({ init }, async (page) => {
        await runWindow(page);
        const web = await pageLevelDb(page);
        console.log(`sound: ${web.db.toFixed(2)} dB in ${browserName} through a ${player}, ${native.toFixed(2)} dB natively, ` +
                    `at ${web.rate} Hz`);
        if (!(web.db > -60)) fail(`the page is silent (${web.db} dB)`);
        if (Math.abs(web.db - native) > 3) fail(`the page plays at ${web.db.toFixed(2)} dB, natively ${native.toFixed(2)} dB`);
        const used = await page.evaluate(() => delugeModule.delugeSound.node.constructor.name);
        if (used !== player) fail(`the page plays through a ${used}, expected a ${player}`);
        if (player === 'AudioWorkletNode') {
          await page.evaluate(() => {
            const end = performance.now() + 200;
            while (performance.now() < end);
          });
          await sleep(1.5);
          await page.evaluate(() => delugePause('test', true));
          // Sample for sample the Linux library's render, to within a step of rounding, from where
          // the tap began to record (after the page's first sound): a gap, a buffer played twice
          // or one left out would break it.
          const heard = await pageSound(page);
          const near = (a, b) => Math.abs(a - b) <= 1;
          let offset = 0;
          const matchesAt = (at) => heard.subarray(0, 128).every((v, i) => near(v, expected[at + i]));
          while (2 * offset + 128 < expected.length && !matchesAt(2 * offset)) ++offset;
          const frames = Math.min(heard.length, expected.length - 2 * offset) >> 1;
          let first = -1;
          for (let i = 0; i < 2 * frames && first < 0; ++i) if (!near(heard[i], expected[2 * offset + i])) first = i >> 1;
          console.log(`sound: the main thread busy for 200 ms, ${(frames / 44100).toFixed(2)} s heard from ` +
                      `${(offset / 44100).toFixed(2)} s in, ` +
                      (first < 0 ? 'as the Linux library renders it' : `unlike the Linux library's render ${first / 44100} s on`));
          if (frames < 6 * 44100) fail(`only ${(frames / 44100).toFixed(2)} s heard as the Linux library renders it`);
          if (first >= 0) fail(`the sound departs from the Linux library's render ${(first / 44100).toFixed(3)} s on, ` +
                               'after the main thread was busy for 200 ms');
        }
        await page.goto('about:blank');
      });
    }
    for (const [query, heard] of [['', false], ['?music=1', true]]) {
      await withPage({ init: tapSound }, async (page) => {
        await page.goto(`${page.base}rain.html${query}`);
        // A loaded machine may take seconds to start the page: its frames are waited for.
        await until('the rain', async () => (await framesShown(page)) > 10, 20);
        await page.mouse.click(100, 100);
        if (heard) await until(`the module on rain.html${query}`, () => played(page), 20);
        else if (await sleep(3).then(() => played(page))) fail(`rain.html${query} played`);
      });
    }
    await withPage({ init: tapSound }, async (page) => {
      await page.goto(`${page.base}rain.html`);
      await until('the rain', async () => (await framesShown(page)) > 10, 20);
      const loop = path.join(repo, 'tests/data/deluge-loop.mod');
      await page.evaluate((base64) => {
        const data = new DataTransfer();
        data.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], 'loop.mod'));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
      }, fs.readFileSync(loop).toString('base64'));
      await until('the dropped module handed over', () => page.evaluate(() => delugeRainHanded.includes('module=')), 5);
      if (await sleep(2).then(() => played(page))) fail('the dropped module played with the music off');
      await page.keyboard.press('s');
      await page.click('input[name=music]');
      const web = await pageLevelDb(page);
      const native = samplesLevelDb(nativeSound(loop));
      console.log(`sound: the MOD loop at ${web.db.toFixed(2)} dB in ${browserName}, ${native.toFixed(2)} dB natively`);
      if (Math.abs(web.db - native) > 3) fail(`the MOD loop plays at ${web.db.toFixed(2)} dB, natively ${native.toFixed(2)} dB`);
      const status = await page.$eval('#status', (line) => line.textContent);
      if (/module/.test(status)) fail(`the status line says "${status}"`);
    });
  },

  // Each way a frame can reach the canvas (putImageData, a bitmaprenderer's ImageBitmap, a WebGL
  // texture), chosen through window.delugePresentWays: the wallpaper's rain paused once frame 60
  // is put shows the same bytes whichever way put it. A way the browser does not offer is said
  // and left out; the 2D canvas is offered everywhere.
  async present() {
    const shown = {};
    for (const way of ['canvas2d', 'bitmap', 'webgl']) {
      await withPage({ init: `window.delugePresentWays = ['${way}']; window.stopAtFrame = 60;` }, async (page) => {
        await page.goto(`${page.base}rain.html`);
        const used = await until('the first frame', () => page.evaluate(() => {
          const win = delugeModule && delugeModule.delugeWindow;
          return win && 'presentWay' in win && [win.presentWay];
        }), 20);
        if (used[0] === '') {
          console.log(`present: ${browserName} offers no ${way}`);
          return;
        }
        await until('frame 60', () => page.evaluate(() => window.framesShown === 60), 20);
        await sleep(0.5);
        if (await framesShown(page) !== 60) fail(`${way}: frames went on after the pause at frame 60`);
        shown[way] = await canvasHash(page);
        await page.screenshot({ path: path.join(results, `present-${way}.png`) });
      });
    }
    console.log(`present: frame 60 ${JSON.stringify(shown)}`);
    if (!shown.canvas2d) fail('no 2D canvas');
    for (const [way, hash] of Object.entries(shown)) {
      if (hash !== shown.canvas2d) fail(`frame 60 put by ${way} is not the 2D canvas's: ${hash} against ${shown.canvas2d}`);
    }
  },

  // rain.html?background=transparent in a frame over an orange page, as a streamer's browser
  // source shows it: the page's and the canvas's backgrounds cleared, the canvas transparent where
  // the frame is black and opaque at the heads, its glyphs' edges partly so (the screenshot,
  // transparent.png, shows the orange through the rain).
  transparent: () => withPage({ changes: { 'over.html': Buffer.from('<!doctype html><body style="margin:0;background:#ff8000">' +
    '<iframe src="rain.html?background=transparent" style="border:0;width:100vw;height:100vh"></iframe>') },
  viewport: { width: 960, height: 600 } }, async (page) => {
    await page.goto(`${page.base}over.html`);
    const rain = () => page.frames().find((frame) => frame.url().includes('rain.html'));
    await until('the rain in its frame', async () => rain() && rain().evaluate(() => (window.framesShown || 0) > 60), 20);
    const seen = await rain().evaluate(() => {
      const canvas = document.getElementById('canvas');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const alphas = { clear: 0, partial: 0, opaque: 0 };
      for (let at = 3; at < data.length; at += 4) {
        alphas[data[at] === 0 ? 'clear' : data[at] === 255 ? 'opaque' : 'partial'] += 1;
      }
      const backgrounds = [document.documentElement, document.body, canvas].map((e) => getComputedStyle(e).backgroundColor);
      return { alphas, pixels: data.length / 4, backgrounds };
    });
    await page.screenshot({ path: path.join(results, 'transparent.png') });
    console.log(`transparent: ${JSON.stringify(seen)}`);
    for (const background of seen.backgrounds) {
      if (!/^(transparent|rgba\(0, 0, 0, 0\))$/.test(background)) fail(`a background behind the rain is ${background}`);
    }
    const { clear, partial, opaque } = seen.alphas;
    if (clear < seen.pixels * 0.3) fail(`only ${clear} of ${seen.pixels} pixels are clear`);
    if (partial < seen.pixels * 0.05 || opaque === 0) fail(`the glyphs: ${partial} pixels partly opaque, ${opaque} opaque`);
  }),

  // A site whose data lacks the module: the rain goes on, silent.
  silent: () => withPage({ changes: dataWithout('kv-deluge.it'), init: tapSound }, async (page) => {
    await runWindow(page);
    await sleep(3);
    await expectRain(page, 'without the module');
    if (await played(page)) fail('sound without the module');
    const rate = await frameRate(page, 2);
    if (rate < 20) fail(`${rate} frames a second without the module`);
  }),

  // A site whose data lacks the sound library's file: the box, as natively, and no window.
  'no-library': () => withPage({ changes: dataWithout('fmod.dll') }, async (page) => {
    await page.goto(page.base + 'index.html');
    assert.deepStrictEqual(await question(page), { heading: 'ERROR', text: 'Cannot find fmod.dll!', buttons: ['OK'] },
                           'the box');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#again', { visible: true, timeout: 5000 });
    if (!(await page.evaluate(() => document.getElementById('canvas').hidden))) fail('a window opened');
  }),

  // Missing or damaged program and data files, served and opened from a file, with and without
  // the browser's SHA-256, and a browser without WebAssembly: a message on the page.
  async 'bad-files'() {
    const wasm = fs.readFileSync(path.join(site, 'deluge.wasm'));
    const damaged = Buffer.from(fs.readFileSync(path.join(site, 'deluge.data')));
    damaged[damaged.length >> 1] ^= 0xFF;
    const variants = [
      ['server', 'without deluge.wasm', { 'deluge.wasm': null }, /deluge\.wasm could not be loaded \(HTTP 404\)/],
      ['server', 'with deluge.wasm cut short', { 'deluge.wasm': wasm.subarray(0, wasm.length >> 1) },
       /deluge\.wasm is damaged/],
      ['server', 'without deluge.js', { 'deluge.js': null }, /deluge\.js could not be loaded/],
      ['server', 'without deluge.data', { 'deluge.data': null }, /deluge\.data could not be loaded \(HTTP 404\)/],
      ['server', 'with deluge.data damaged', { 'deluge.data': damaged }, /deluge\.data is damaged/],
      ['server', 'without deluge-data.json', { 'deluge-data.json': null }, /deluge-data\.json could not be loaded/],
      ['file', 'without deluge.wasm.js', { 'deluge.wasm': null }, /deluge\.wasm\.js could not be loaded/],
      ['file', 'with deluge.data damaged', { 'deluge.data': damaged }, /deluge\.data is damaged/],
      ['file', 'with deluge-data.json.js not a data script', { 'deluge-data.json.js': Buffer.from('// nothing\n') },
       /deluge-data\.json\.js is damaged/],
    ];
    for (const [from, what, changes, expected] of variants) {
      await withPage({ from, changes }, async (page) => {
        await page.goto(page.base + 'index.html');
        const text = await statusText(page);
        if (!expected.test(text)) fail(`${what} (${from}): the page says "${text}"`);
        console.log(`${what} (${from}): "${text}"`);
      });
    }
    // A browser that gives the page no crypto.subtle (plain HTTP from another machine): the data
    // is checked all the same.
    const noSubtle = () => Object.defineProperty(Crypto.prototype, 'subtle', { get: () => undefined });
    await withPage({ init: noSubtle }, async (page) => {
      await page.goto(page.base + 'index.html');
      await expectQuestion(page);
      if (await page.evaluate(() => crypto.subtle !== undefined)) fail('the page had crypto.subtle');
    });
    await withPage({ init: noSubtle, changes: { 'deluge.data': damaged } }, async (page) => {
      await page.goto(page.base + 'index.html');
      const text = await statusText(page);
      if (!/deluge\.data is damaged/.test(text)) fail(`with deluge.data damaged, without crypto.subtle: "${text}"`);
    });
    for (const file of ['index.html', 'rain.html']) {
      await withPage({ init: () => { delete window.WebAssembly; } }, async (page) => {
        await page.goto(page.base + file);
        const text = await statusText(page);
        if (!/cannot run WebAssembly/.test(text)) fail(`${file} without WebAssembly says "${text}"`);
      });
    }
  },

  // Both pages opened from their files, without a server: the demo with its question, rain,
  // label and sound, played by its worklet, and the wallpaper's rain.
  file: async () => {
    await withPage({ from: 'file', init: tapSound }, async (page) => {
      await runWindow(page);
      await sleep(3);
      await expectRain(page, 'index.html from a file', 'shown');
      await screenshot(page, 'file-window.png', 1, '800x500');
      const { db } = await pageLevelDb(page);
      const player = await page.evaluate(() => delugeModule.delugeSound.node.constructor.name);
      console.log(`file: index.html plays at ${db.toFixed(2)} dB through a ${player}`);
      if (!(db > -60)) fail(`index.html from a file is silent (${db} dB)`);
      if (player !== 'AudioWorkletNode') fail(`index.html from a file plays through a ${player}`);
      const fetched = await page.evaluate(() => performance.getEntriesByType('resource')
        .filter((entry) => entry.initiatorType === 'fetch' || entry.initiatorType === 'xmlhttprequest').length);
      if (fetched !== 0) fail(`index.html from a file fetched ${fetched} files`);
    });
    await withPage({ from: 'file' }, async (page) => {
      await page.goto(`${page.base}rain.html?scale=2&fps=1`);
      await expectWallpaper(page, 2, 'rain.html?scale=2&fps=1 from a file', true);
      await screenshot(page, 'file-rain.png', 2, '1280x720');
    });
  },

  // On a phone: 390 x 844 CSS pixels, touch, 3 device pixels to one. The question's buttons big
  // enough for a finger; the 800 x 500 canvas reduced to the viewport's width, whole and in its
  // proportions, its label in sight; a tap ends the run. The wallpaper fills the viewport.
  phone: async () => {
    await withPage({ viewport: phone }, async (page) => {
      await page.goto(page.base + 'index.html');
      await expectQuestion(page);
      const buttons = await page.$$eval('dialog.deluge-box button', (all) => all.map((button) => {
        const box = button.getBoundingClientRect();
        return { text: button.textContent, width: box.width, height: box.height, x: box.x + box.width / 2,
                 y: box.y + box.height / 2 };
      }));
      for (const button of buttons) {
        if (button.width < 44 || button.height < 44) fail(`the button ${button.text} is ${button.width} x ${button.height}`);
      }
      await page.screenshot({ path: path.join(results, 'phone-question.png') });
      const no = buttons.find((button) => button.text === 'No');
      await page.touchscreen.tap(no.x, no.y);
      await canvasShown(page);
      await until('frames', async () => (await framesShown(page)) > 10, 15);
      await sleep(2);
      const shown = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        return { width: canvas.width, height: canvas.height, box: [box.left, box.top, box.right, box.bottom],
                 viewport: [innerWidth, innerHeight] };
      });
      const [left, top, right, bottom] = shown.box;
      if (shown.width !== 800 || shown.height !== 500) fail(`the canvas is ${shown.width} x ${shown.height}`);
      if (left < 0 || top < 0 || right > shown.viewport[0] + 0.5 || bottom > shown.viewport[1] + 0.5) {
        fail(`the canvas at ${shown.box} is not whole in the viewport ${shown.viewport}`);
      }
      if (Math.abs((right - left) / (bottom - top) - 1.6) > 0.01 || right - left < shown.viewport[0] - 1) {
        fail(`the canvas at ${shown.box} does not fill the viewport's width in its proportions`);
      }
      await expectRain(page, 'on a phone', 'shown');
      await page.screenshot({ path: path.join(results, 'phone-window.png') });
      await page.touchscreen.tap(195, 700);
      await expectEnded(page);
    });
    await withPage({ viewport: phone }, async (page) => {
      await page.goto(`${page.base}rain.html?fps=1`);
      await until('the rain filling the viewport', () => page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        return canvas.width === 195 && canvas.height === 422 && box.width === innerWidth && box.height === innerHeight;
      }), 15);
      await sleep(2);
      await expectRain(page, 'rain.html on a phone');
      await page.screenshot({ path: path.join(results, 'phone-rain.png') });
    });
  },

  // A hidden page draws nothing and plays nothing, its process costing at most 0.5 % of a core; shown again it goes on where it was at its pace. Likewise a page that its host
  // pauses (delugePause, the one entry that the wallpaper hosts' calls take too).
  pause: async () => {
    await withPage({ init: tapSound }, async (page) => {
      await runWindow(page);
      await until('the sound', () => played(page), 20);
      const pageProcess = await busiestPageProcess(page.browser(), 2);
      await hide(page);
      await sleep(1);
      const before = await canvasHash(page), frames = await framesShown(page);
      const percent = await pageCpuPercent(page.browser(), 10, [pageProcess]);
      const after = await canvasHash(page);
      const state = await page.evaluate(() => window.contexts.map((context) => context.state));
      console.log(`pause: hidden ${percent.toFixed(2)} % of a core, ${await framesShown(page) - frames} frames, ` +
                  `sound ${state}`);
      if (await framesShown(page) !== frames || after !== before) fail('a hidden page drew');
      if (state.some((s) => s !== 'suspended')) fail(`a hidden page's sound is ${state}`);
      if (percent > 0.5) fail(`a hidden page costs ${percent.toFixed(2)} % of a core`);
      await show(page);
      await expectPaced(page, 'shown again');
      await page.evaluate(() => delugePause('host', true));
      await sleep(0.5);
      await expectStill(page, 2);
      await page.evaluate(() => delugePause('host', false));
      await expectPaced(page, 'after the host\'s pause');
    });
  },

  // The fonts: a text of the subsets' characters loads no more; any other loads the whole fonts,
  // served or from a file, at the start or, for the running rain, before its text is handed over.
  async fonts() {
    for (const from of ['server', 'file']) {
      await withPage({ from }, async (page) => {
        await page.goto(page.base + 'rain.html');
        await until('the rain', async () => (await framesShown(page)) > 5, 20);
        // What the page fetched, and the scripts it added (a page opened from a file has no
        // timing of its files in every browser).
        const loaded = () => page.evaluate(() => [...performance.getEntriesByType('resource').map((entry) => entry.name),
                                                  ...Array.from(document.scripts, (script) => script.src)]
          .map((name) => name.replace(/^.*\//, '')).filter((name) => name.startsWith('deluge-fonts')));
        assert.deepStrictEqual(await loaded(), [], `the whole fonts loaded for the rain alone (${from})`);
        // The running rain's texts, as a wallpaper host changes them.
        const wholeInFolder = () => page.evaluate(() => delugeModule.FS.analyzePath('/deluge/fonts/ipam.ttf').exists);
        await page.evaluate(() => livelyPropertyListener('glyphs', 'ｱｲｳ01'));
        await until('the glyphs handed over', () => page.evaluate(() => delugeRainHanded === 'glyphs=%EF%BD%B1%EF%BD%B2%EF%BD%B301'));
        assert.deepStrictEqual([await loaded(), await wholeInFolder()], [[], false], `the whole fonts loaded for glyphs of the subsets (${from})`);
        await page.evaluate(() => livelyPropertyListener('message', '雨 ЖΩ'));
        await until('the message handed over', () => page.evaluate(() => delugeRainHanded.includes('message=')));
        if (!(await wholeInFolder())) fail(`the message was handed over before the whole fonts were there (${from})`);
        const found = await page.evaluate(async () => {
          const load = async (text) => (await delugeLoad('deluge-rain', 'createDelugeRain', text)).files
            .map(([name]) => name).filter((name) => name.startsWith('fonts/')).sort();
          return { own: await load('ｱｲｳｴｵ 30 fps, “Ça va?” — ひらがな カタカナ！'), other: await load('雨 ЖΩ') };
        });
        const subsets = ['fonts/deluge-kana.ttf', 'fonts/deluge-serif-bold.ttf', 'fonts/deluge-serif.ttf'];
        const whole = ['fonts/LiberationSerif-Bold.ttf', 'fonts/LiberationSerif-Regular.ttf', 'fonts/ipam.ttf'];
        assert.deepStrictEqual(found.own, subsets, `a text of the subsets' characters (${from})`);
        assert.deepStrictEqual(found.other, [...subsets, ...whole].sort(), `a text of other characters (${from})`);
        if ((await loaded()).length === 0) fail(`the whole fonts were not loaded (${from})`);
      });
    }
  },
  // rain.html's settings panel, opened from a file as a wallpaper's page is: hidden until the key S
  // or the corner button (shown when the pointer comes near); a change there makes the rain anew
  // and is kept across a reload. Files dropped onto the page whose names and types lie (a PNG named
  // as a module, a text named as a PNG) are written into the program's file system and handed over
  // by what their bytes are. Markup in the panel's message, in a file's name and in the program's
  // line about a bad value of the query string shows as text, never as markup; the message's
  // character outside the site's fonts loads the whole fonts, kept, at the next start too.
  async panel() {
    await withPage({ from: 'file', viewport: desktop }, async (page) => {
      await page.goto(`${page.base}rain.html`);
      await until('the rain', async () => (await framesShown(page)) > 5, 20);
      const panelShown = () => page.evaluate(() => !document.getElementById('settings').hidden);
      if (await panelShown()) fail('the panel shows at first');
      await page.keyboard.press('s');
      await until('the panel after the key S', panelShown, 5);
      await page.keyboard.press('Escape');
      await until('the panel hidden by Escape', async () => !(await panelShown()), 5);
      await page.mouse.move(desktop.width - 20, 20);
      await until('the corner button', () => page.$eval('#settings-button', (b) => getComputedStyle(b).opacity === '1'), 5);
      await page.click('#settings-button');
      await until('the panel after the corner button', panelShown, 5);

      const message = '<img src=x onerror="window.injected=1"> 雨';
      await page.click('input[name=message]');
      await page.keyboard.type(message);
      await page.keyboard.press('Tab');
      await page.$eval('input[name=scale]', (input) => {
        input.value = '4';
        input.dispatchEvent(new Event('change'));
      });
      await page.click('input[name=fps]');
      await expectWallpaper(page, 4, 'the panel\'s scale 4 and label', true);
      await page.screenshot({ path: path.join(results, 'panel.png') });
      const text = `scale=4&fps=1&message=${encodeURIComponent(message)}`;
      assert.strictEqual(await page.evaluate(() => delugeRainHanded), text, 'the panel\'s settings handed over');
      await until('the whole fonts for the message', () => page.evaluate(() => delugeModule.FS.analyzePath('/deluge/fonts/ipam.ttf').exists));

      const png = 'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4//8/AwQAWQAp5AX7XiD3SwAAAABJRU5ErkJggg==';
      await page.evaluate((base64) => {
        for (const [bytes, name, type] of [[Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)), '<b>song</b>.it', 'audio/x-it'],
                                           [new TextEncoder().encode('not a picture'), 'photo.png', 'image/png']]) {
          const data = new DataTransfer();
          data.items.add(new File([bytes], name, { type }));
          document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
        }
      }, png);
      // Each in a folder numbered by its choice, 1 and 2 in the order their bytes were read.
      const [picture, module] = await until('the dropped files handed over', () => page.evaluate(() => {
        const handed = new URLSearchParams(delugeRainHanded);
        const paths = [handed.get('picture'), handed.get('module')];
        return /^\/own\/picture\/[12]\/<b>song<_b>\.it$/.test(paths[0]) && /^\/own\/module\/[12]\/photo\.png$/.test(paths[1]) &&
          paths;
      }), 5);
      const written = await page.evaluate((p, m) => [p, m].map((file) => Array.from(delugeModule.FS.readFile(file).subarray(0, 4))),
                                          picture, module);
      assert.deepStrictEqual(written, [[0x89, 0x50, 0x4E, 0x47], Array.from(Buffer.from('not '))], 'the files written');

      // Kept: after a reload whose query string has a bad value written as markup.
      const bad = '<img src=x onerror="window.injected=2">';
      await page.goto(`${page.base}rain.html?music=${encodeURIComponent(bad)}`);
      await expectWallpaper(page, 4, 'the panel\'s settings after a reload', true);
      const kept = await page.evaluate(() => ({
        message: document.querySelector('input[name=message]').value,
        picture: document.getElementById('picture-name').textContent,
        module: document.getElementById('module-name').textContent,
        elements: document.querySelectorAll('img, b').length,
        injected: 'injected' in window,
        fonts: delugeModule.FS.analyzePath('/deluge/fonts/ipam.ttf').exists,
        files: ['/own/picture/0/<b>song<_b>.it', '/own/module/0/photo.png'].map((file) => delugeModule.FS.readFile(file).length),
      }));
      assert.deepStrictEqual(kept, { message, picture: '<b>song</b>.it', module: 'photo.png', elements: 0, injected: false,
                                     fonts: true, files: [Buffer.from(png, 'base64').length, 13] }, 'the settings kept');
      const status = await page.$eval('#status', (line) => line.textContent);
      if (status !== `music: not 0 or 1: ${bad}`) fail(`the status line says "${status}"`);

      // The panel shows what the program takes, as it writes it.
      await page.goto(`${page.base}rain.html?color=%230000FF&scale=08&speed=9`);
      await until('the rain from the query', async () => (await framesShown(page)) > 5, 20);
      const shown = await page.evaluate(() => Object.fromEntries(['color', 'colorPicked', 'scale', 'scaleShown', 'speed']
        .map((name) => [name, document.getElementById('settings').elements[name].value])));
      assert.deepStrictEqual(shown, { color: '0000FF', colorPicked: '#0000ff', scale: '8', scaleShown: '8', speed: '1' },
                             'the panel shows the settings as taken');

      // A second picture under the same name as the first reaches the running rain at once.
      const dropPicture = (base64) => page.evaluate((b) => {
        const data = new DataTransfer();
        data.items.add(new File([Uint8Array.from(atob(b), (c) => c.charCodeAt(0))], 'same.png', { type: 'image/png' }));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
      }, base64);
      const handedPicture = () => page.evaluate(() => new URLSearchParams(delugeRainHanded).get('picture'));
      await dropPicture(png);
      await until('the first same.png handed over', async () => /\/same\.png$/.test(await handedPicture() || ''), 5);
      const first = await handedPicture();
      const white = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGP4DwABAQEAsTj2FAAAAABJRU5ErkJggg==';
      await dropPicture(white);
      await until('the second same.png handed over', async () => (await handedPicture()) !== first, 5);
      const second = await handedPicture();
      const sizes = await page.evaluate((a, b) => [a, b].map((file) => delugeModule.FS.analyzePath(file).exists &&
        delugeModule.FS.readFile(file).length), first, second);
      assert.deepStrictEqual(sizes, [false, Buffer.from(white, 'base64').length], 'the second picture in place of the first');
    });
  },

  // The wallpaper packages unpacked and opened from their folders, the test acting as their hosts.
  // Each package's description and properties: at their defaults the program's defaults; at load,
  // before the program runs, scale 4 gives a quarter-size canvas filling the viewport, the label
  // shows and the texts and the colour reach the program as it reads them, the rain red; the host's pause and
  // resume (no frame and at most 0.5 % of a core meanwhile); on change the rain made anew without
  // the label; a value of the wrong type or out of range gives the default, an unknown property is
  // ignored. Lively's music property starts the music; Wallpaper Engine's frame rate caps the rain's.
  async wallpaper() {
    const hosts = [
      { zip: 'deluge-lively.zip', description: 'LivelyInfo.json', red: '#FF0000',
        pause: (paused) => `livelyWallpaperPlaybackChanged('{"IsPaused":${paused}}')`,
        property: (name, value) => `livelyPropertyListener(${JSON.stringify(name)}, ${JSON.stringify(value)})`,
        properties: (folder) => JSON.parse(fs.readFileSync(path.join(folder, 'LivelyProperties.json'))) },
      { zip: 'deluge-wallpaper-engine.zip', description: 'project.json', red: '1 0 0',
        pause: (paused) => `wallpaperPropertyListener.setPaused(${paused})`,
        property: (name, value) => `wallpaperPropertyListener.applyUserProperties({ ${JSON.stringify(name)}: { value: ${JSON.stringify(value)} } })`,
        properties: (folder) => JSON.parse(fs.readFileSync(path.join(folder, 'project.json'))).general.properties },
    ];
    const rainText = (tab) => tab.evaluate(() => delugeRainText());
    const message = 'Rain & <b>you</b>';
    for (const host of hosts) {
      const { zip } = host;
      const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'deluge-wallpaper-'));
      try {
        childProcess.execFileSync('/usr/bin/python3', ['-m', 'zipfile', '-e', path.join(webBuild, zip), folder]);
        const info = JSON.parse(fs.readFileSync(path.join(folder, host.description)));
        const page = zip.includes('lively') ? info.FileName : info.file;
        const pictures = zip.includes('lively') ? [info.Thumbnail, info.Preview] : [info.preview];
        if (zip.includes('lively') ? info.Type !== 1 : info.type !== 'web') fail(`${zip}: ${host.description} is not a web page's`);
        for (const file of [page, ...pictures]) {
          if (!fs.existsSync(path.join(folder, file))) fail(`${zip}: no ${file}`);
        }
        const properties = host.properties(folder);
        assert.deepStrictEqual(Object.keys(properties).sort(), ['background', 'clock', 'color', 'fps', 'glyphs', 'message', 'music',
                                                                'scale', 'speed', 'streams', 'trail'],
                               `${zip}: the properties`);
        await withPage({ from: null, init: tapSound, viewport: desktop }, async (tab) => {
          await tab.goto(`file://${folder}/${page}`);
          const all = (values) => Object.entries(values).map(([name, value]) => host.property(name, value)).join(';');
          await tab.evaluate(all(Object.fromEntries(Object.entries(properties).map(([name, p]) => [name, p.value]))));
          const defaults = 'speed=1&streams=256&trail=1&clock=0';
          assert.strictEqual(await rainText(tab), `scale=2&fps=0&music=0&${defaults}`, `${zip}: the properties' defaults`);
          await tab.evaluate(all({ scale: 4, fps: true, message, color: host.red }));
          const red = ['--rain-channel', 'red'];
          await expectWallpaper(tab, 4, `${zip} at scale 4 with the label`, true, red);
          assert.strictEqual(await rainText(tab), `scale=4&fps=1&music=0&message=${encodeURIComponent(message)}&color=ff0000&${defaults}`,
                             `${zip}: the properties at load`);

          const pageProcess = await busiestPageProcess(tab.browser(), 2);
          await tab.evaluate(host.pause(true));
          await sleep(1);
          const frames = await framesShown(tab), before = await canvasHash(tab);
          const percent = await pageCpuPercent(tab.browser(), 10, [pageProcess]);
          console.log(`wallpaper: ${zip} paused by its host, ${percent.toFixed(2)} % of a core`);
          if (await framesShown(tab) !== frames || await canvasHash(tab) !== before) fail(`${zip}: drew while paused`);
          if (percent > 0.5) fail(`${zip}: ${percent.toFixed(2)} % of a core while paused`);
          await tab.evaluate(host.pause(false));
          await expectPaced(tab, `${zip} resumed`);

          await tab.evaluate(all({ scale: 2, fps: false }));
          await expectWallpaper(tab, 2, `${zip} changed to scale 2`, false, red);
          await expectNoLabel(tab, `${zip} with the label taken away`, red);
          // A number out of range reaches the program, which says so and keeps the default.
          for (const [name, value, expected] of [['scale', 3, '3'], ['scale', 12, '12'], ['scale', 'big', ''], ['fps', 'yes', ''],
                                                 ['music', 1, ''], ['message', 42, ''], ['color', 'red', ''], ['speed', 0.5, '0.5'],
                                                 ['streams', '64', ''], ['background', 'none', 'none'], ['clock', 1, ''],
                                                 ['speed', 'fast', ''], ['background', 0, ''],
                                                 ['color', host.red, 'ff0000'], ['color', '0 1 0', ''], ['colour', 'red', undefined]]) {
            await tab.evaluate(host.property(name, value));
            const got = await tab.evaluate((n) => delugeRainSettings[n], name);
            if (got !== expected) fail(`${zip}: ${name} = ${JSON.stringify(value)} gave "${got}", expected "${expected}"`);
          }
          await expectWallpaper(tab, 2, `${zip} after a scale out of range`, false);

          if (zip.includes('lively')) {
            await tab.evaluate(host.property('music', true));
            await tab.mouse.click(100, 100);
            await until(`${zip}: the music once its property is on`, () => played(tab), 20);
          } else {
            for (const [fps, low, high] of [[15, 12, 17], [60, 24, 36]]) {
              await tab.evaluate((f) => wallpaperPropertyListener.applyGeneralProperties({ fps: f }), fps);
              await sleep(1);
              const rate = await frameRate(tab, 3);
              console.log(`wallpaper: the host's frame rate ${fps}, ${rate.toFixed(1)} frames a second`);
              if (rate < low || rate > high) fail(`${zip}: at the host's ${fps} frames a second the rain draws ${rate.toFixed(1)}`);
            }
          }
        });
      } finally {
        fs.rmSync(folder, { recursive: true, force: true });
      }
    }
  },
};

// The wallpaper's canvas at the viewport divided by `scale`, its rain, and its label or none;
// `more` adds frame-verdict's options (['--rain-channel', 'red'] for a rain of red).
async function expectWallpaper(page, scale, what, labelled, more = []) {
  const viewport = await page.evaluate(() => [innerWidth, innerHeight]);
  const layers = viewport.map((side) => Math.floor(side / scale));
  await until(`the rain at ${layers}`, () => page.evaluate((l) => {
    const canvas = document.getElementById('canvas');
    return canvas.width === l[0] && canvas.height === l[1];
  }, layers), 20);
  await sleep(3);
  await expectRain(page, what, labelled ? 'shown' : 'any', more);
}

// Where a head crosses a highlighted trail the OR of the two can be near white in the label's
// rectangle for a frame or two: a label would be there in every look.
async function expectNoLabel(page, what, more = []) {
  let looks = 0;
  for (let problem; (problem = await canvasVerdict(page, what, 'hidden', more));) {
    if (++looks === 5) fail(`${what}: ${problem}`);
    await sleep(0.3);
  }
}

// About 30 frames a second from now on, with no rush to catch up a pause.
async function expectPaced(page, what) {
  const first = await frameRate(page, 1);
  const rate = await frameRate(page, 2);
  console.log(`pause: ${what}, ${first} frames in the first second, then ${rate.toFixed(1)} a second`);
  if (first > 36) fail(`${what}: ${first} frames in the first second`);
  if (rate < 20 || rate > 36) fail(`${what}: ${rate.toFixed(1)} frames a second`);
}

async function main() {
  if (caseName === '--list') {
    console.log(Object.keys(cases).join('\n'));
    return;
  }
  if (!(caseName in cases) || !browserNames.includes(browserName) || !webBuild || !linuxBuild) {
    console.error(`usage: page-test.js --list | CASE BROWSER WEB_BUILD LINUX_BUILD; cases: ${Object.keys(cases).join(' ')}; ` +
                  `browsers: ${browserNames.join(' ')}`);
    process.exit(2);
  }
  fs.mkdirSync(results, { recursive: true });
  await cases[caseName]();
  console.log(`${caseName} in ${browserName}: ok`);
}

main().catch((error) => {
  console.error(`page-test ${caseName} in ${browserName}: ${error.message}`);
  process.exit(1);
});
