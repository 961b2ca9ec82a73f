// The web build's figures, for make bench (bench/run-bench), as "name: value" lines:
//
//   node bench/web-bench.js WEB_BUILD LINUX_BUILD [NATIVE_CPU_PERCENT]
//
// web_frame_800x500_ms: the WebAssembly frame tool's mean frame under node, frames 300 to 1300
// of the window, and web_vs_native_800x500 against the Linux tool's in this run (target: at most
// 2.0). web_cpu_percent_800x500: the demo's page at 30 frames a second in headless Chromium with
// its music (answered No by a click, the gesture that lets it play), the user and system time of
// its renderer processes over 10 s as percent of one core, and with the native demo's
// cpu_percent_30fps of the same run given, web_cpu_vs_native_30fps (target: at most 1.5);
// web_browser_cpu_percent_800x500: the same for all of the browser's processes (its GPU process,
// which composites, and its audio service among them); web_main_thread_ms_per_s: the time the
// page's main thread spent in tasks over those 10 s, a second, as the browser's own performance
// timeline counts it (DevTools' TaskDuration); web_floor_cpu_percent_800x500: the same for
// web-floor.html, a page that only shows an 800 x 500 frame 30 times a second the page's way, the
// least any page showing the rain could cost, and web_floor_vs_native_30fps, it against the native
// demo; web_paused_cpu_percent: the same page's process while the page is hidden behind
// another tab, which pauses it (target: at most 0.5). web_ready_ms: from the start of loading index.html from a local server to the
// question on the page (target: at most 2000), the median of 5 loads. web_site_bytes: what
// index.html loads, each file gzip-compressed.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { serve, launch, closeBrowser, pageCpuPercent, busiestPageProcess, browserProcesses, cpuSeconds } =
  require('../tests/web/browsers');

const [webBuild, linuxBuild] = process.argv.slice(2, 4).map((a) => path.resolve(a));
const nativeCpu = process.argv[4];
const site = path.join(webBuild, 'site');

function frameMs(command, args) {
  const output = childProcess.execFileSync(command, [...args, '--frames', '1300', '--time-from', '300']).toString();
  return Number(/frame_ms: ([0-9.]+)/.exec(output)[1]);
}

async function main() {
  const native = frameMs(path.join(linuxBuild, 'run/deluge-frames'), []);
  const web = frameMs('node', ['--no-experimental-fetch', path.join(webBuild, 'run/deluge-frames.js')]);
  console.log(`native_frame_800x500_ms: ${native.toFixed(3)}`);
  console.log(`web_frame_800x500_ms: ${web.toFixed(3)}`);
  console.log(`web_vs_native_800x500: ${(web / native).toFixed(2)}`);

  const loaded = ['index.html', 'site.js', 'site.css', 'deluge.js', 'deluge.wasm', 'deluge.data', 'deluge-data.json'];
  const bytes = loaded.reduce((sum, name) => sum + zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length, 0);
  console.log(`web_site_bytes: ${bytes}`);

  const server = await serve(site);
  const floorServer = await serve(__dirname);
  const browser = await launch(webBuild, 'chromium');
  try {
    const url = `http://127.0.0.1:${server.address().port}/index.html`;
    const ready = [];
    let page;
    for (let i = 0; i < 5; ++i) {
      if (page) await page.close();
      page = await browser.newPage();
      // The page's clock starts with the navigation; the question is timed as it enters the page.
      await page.evaluateOnNewDocument(() => {
        new MutationObserver((records, observer) => {
          if (!document.querySelector('dialog.deluge-box')) return;
          window.questionShownAt = performance.now();
          observer.disconnect();
        }).observe(document, { childList: true, subtree: true });
      });
      await page.goto(url);
      await page.waitForSelector('dialog.deluge-box', { timeout: 15000 });
      ready.push(await page.evaluate(() => window.questionShownAt));
    }
    ready.sort((a, b) => a - b);
    console.log(`web_ready_ms: ${ready[2].toFixed(0)}`);

    await page.click('dialog.deluge-box button:last-child');
    await new Promise((resolve) => setTimeout(resolve, 2000));
    if (!(await page.evaluate(() => delugeModule && delugeModule.delugeSound.context.state === 'running'))) {
      throw new Error('the page plays no music');
    }
    const timeline = await page.createCDPSession();
    await timeline.send('Performance.enable');
    const mainThreadSeconds = async () => (await timeline.send('Performance.getMetrics')).metrics
      .find((metric) => metric.name === 'TaskDuration').value;
    const everyProcess = browserProcesses(browser);
    const [mainBefore, browserBefore, start] = [await mainThreadSeconds(), cpuSeconds(everyProcess), Date.now()];
    const percent = await pageCpuPercent(browser, 10);
    const seconds = (Date.now() - start) / 1000;
    const [mainAfter, browserAfter] = [await mainThreadSeconds(), cpuSeconds(everyProcess)];
    console.log(`web_cpu_percent_800x500: ${percent.toFixed(1)}`);
    console.log(`web_browser_cpu_percent_800x500: ${((browserAfter - browserBefore) / seconds * 100).toFixed(1)}`);
    console.log(`web_main_thread_ms_per_s: ${((mainAfter - mainBefore) * 1000 / seconds).toFixed(1)}`);
    if (nativeCpu) console.log(`web_cpu_vs_native_30fps: ${(percent / Number(nativeCpu)).toFixed(2)}`);

    const pageProcess = await busiestPageProcess(browser, 2);
    const cover = await browser.newPage();
    await cover.bringToFront();
    await new Promise((resolve) => setTimeout(resolve, 1000));
    console.log(`web_paused_cpu_percent: ${(await pageCpuPercent(browser, 10, [pageProcess])).toFixed(2)}`);

    // The floor alone in the browser: the demo's page and its cover closed.
    await page.close();
    await cover.close();
    const floor = await browser.newPage();
    await floor.goto(`http://127.0.0.1:${floorServer.address().port}/web-floor.html`);
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const floorPercent = await pageCpuPercent(browser, 10);
    console.log(`web_floor_cpu_percent_800x500: ${floorPercent.toFixed(1)}`);
    if (nativeCpu) console.log(`web_floor_vs_native_30fps: ${(floorPercent / Number(nativeCpu)).toFixed(2)}`);
  } finally {
    await closeBrowser(browser);
    server.close();
    floorServer.close();
  }
}

main().catch((error) => {
  console.error(`web-bench: ${error.message}`);
  process.exit(1);
});
