// Debian's headless Chromium and Firefox ESR driven by puppeteer-core (DevTools for Chromium,
// WebDriver BiDi for Firefox), the site served from 127.0.0.1, and the browsers' CPU time: what
// the page tests (page-test.js) and the web figures of make bench (bench/web-bench.js) share.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const browserNames = ['chromium', 'firefox'];
const screenSize = { width: 1280, height: 720 };

function puppeteerIn(webBuild) {
  return require(path.join(webBuild, 'npm/node_modules/puppeteer-core'));
}

// Serves FOLDER on a free port of 127.0.0.1; `changes` maps a file name to null (404) or to the
// bytes served instead. Each request's file name is added to server.requested.
function serve(folder, changes = {}) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                  '.json': 'application/json' };
  const requested = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    requested.push(name);
    let body = null;
    if (name in changes) body = changes[name];
    else if (!name.split('/').includes('..') && fs.existsSync(path.join(folder, name))) {
      body = fs.readFileSync(path.join(folder, name));
    }
    if (body === null) {
      response.writeHead(404).end('not found');
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' }).end(body);
  });
  server.requested = requested;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A sound server of its own for Firefox, a PulseAudio playing to a null sink at real time in a
// folder of the browser's: headless Firefox has no other output, and an AudioContext without one
// never runs. (ALSA's null device, the other way there, takes samples as fast as they come, and
// the page's sound then takes the whole main thread.) Resolves to the server's process and the
// address of its socket.
async function soundServer(folder) {
  const socket = path.join(folder, 'pulse-native');
  const server = childProcess.spawn('pulseaudio', [
    '--daemonize=no', '--use-pid-file=no', '--exit-idle-time=-1', '--disable-shm=yes', '-n', '-F', '/dev/null',
    '--load=module-null-sink sink_name=nowhere', `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`,
  ], { env: { ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder }, stdio: 'ignore' });
  const end = Date.now() + 10000;
  while (!fs.existsSync(socket)) {
    if (server.exitCode !== null || Date.now() > end) {
      server.kill();
      throw new Error('the sound server for Firefox did not start (pulseaudio)');
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return { server, address: `unix:${socket}` };
}

// Starts BROWSER ('chromium' or 'firefox') headless, with a screen of 1280 x 720 and nothing that
// reaches the network. browser.folders are removed by closeBrowser.
async function launch(webBuild, name, { viewport = screenSize } = {}) {
  const puppeteer = puppeteerIn(webBuild);
  let browser;
  if (name === 'chromium') {
    browser = await puppeteer.launch({
      executablePath: '/usr/lib/chromium/chromium',
      headless: true,
      defaultViewport: viewport,
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required',
             `--screen-info={${screenSize.width}x${screenSize.height}}`],
    });
    browser.folders = [];
    browser.helpers = [];
  } else if (name === 'firefox') {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), 'deluge-firefox-'));
    const sound = await soundServer(home);
    try {
      browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: '/usr/lib/firefox-esr/firefox-esr',
        headless: true,
        defaultViewport: viewport,
        env: { ...process.env, HOME: home, PULSE_SERVER: sound.address, MOZ_HEADLESS_WIDTH: String(screenSize.width),
               MOZ_HEADLESS_HEIGHT: String(screenSize.height) },
      });
    } catch (e) {
      sound.server.kill();
      throw e;
    }
    browser.folders = [home];
    browser.helpers = [sound.server];
  } else {
    throw new Error(`no browser "${name}": ${browserNames.join(' or ')}`);
  }
  browser.browserName = name;
  return browser;
}

async function closeBrowser(browser) {
  await browser.close();
  for (const helper of browser.helpers) {
    if (helper.exitCode === null) {
      const ended = new Promise((resolve) => helper.once('exit', resolve));
      helper.kill();
      await ended;
    }
  }
  for (const folder of browser.folders) fs.rmSync(folder, { recursive: true, force: true });
}

// The browser's processes: all of them, or those that run pages (Chromium's renderers, Firefox's
// content processes).
function browserProcesses(browser, { pagesOnly = false } = {}) {
  const top = browser.process().pid;
  const children = new Map();
  for (const pid of fs.readdirSync('/proc').filter((entry) => /^\d+$/.test(entry))) {
    try {
      const parent = Number(fs.readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(pid));
    } catch (e) {
      // a process that ended meanwhile
    }
  }
  const found = pagesOnly ? [] : [top];
  const pending = [top];
  while (pending.length) {
    const pid = pending.pop();
    for (const child of children.get(pid) || []) {
      pending.push(child);
      try {
        const commandLine = fs.readFileSync(`/proc/${child}/cmdline`, 'utf8');
        if (!pagesOnly || commandLine.includes('--type=renderer') || commandLine.includes('-contentproc')) found.push(child);
      } catch (e) {
        // ended meanwhile
      }
    }
  }
  return found;
}

const pageProcesses = (browser) => browserProcesses(browser, { pagesOnly: true });

// The user and system time of processes, in seconds.
function cpuSeconds(pids) {
  const tick = Number(childProcess.execFileSync('getconf', ['CLK_TCK']));
  let ticks = 0;
  for (const pid of pids) {
    try {
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch (e) {
      // ended meanwhile
    }
  }
  return ticks / tick;
}

// The CPU of processes over `seconds`, in percent of one core: by default, every page process
// of the browser.
async function pageCpuPercent(browser, seconds, pids = pageProcesses(browser)) {
  const before = cpuSeconds(pids), start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  return (cpuSeconds(pids) - before) / ((Date.now() - start) / 1000) * 100;
}

// The page process that works most over `seconds`: the one of a page that is running, where
// the browser does not say which process is a page's.
async function busiestPageProcess(browser, seconds) {
  const pids = pageProcesses(browser);
  const before = pids.map((pid) => cpuSeconds([pid]));
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const used = pids.map((pid, i) => cpuSeconds([pid]) - before[i]);
  return pids[used.indexOf(Math.max(...used))];
}

module.exports = { browserNames, screenSize, serve, launch, closeBrowser, pageCpuPercent, busiestPageProcess, browserProcesses,
                   cpuSeconds };
