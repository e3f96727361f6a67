#!/usr/bin/env node
// The page's figures, measured on this machine against build-web/ served on 127.0.0.1:
// what is sent (Brotli and gzip, as tools/web/serve.js sends it), the time from navigation
// to the first painted frame of the main menu (headless Chromium, best and median of five
// fresh profiles), and the CPU of Chromium's whole process tree during the 10 s that end
// 2.5 s before a clock of his runs out at the table (as the desktop figures take it), with
// every guide card seen beforehand so that none holds his clock, and the share of each kind
// of Chromium process in it (read from /proc while nothing reaches into the page). Beside it,
// the floor under the same load: a bare page that only shows a picture of his clock's size
// on a desynchronized canvas at his clock's frame rate, which is all the browser itself
// spends to put those frames on the screen.
//   node tools/web/figures.mjs [build-web]
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const here = path.dirname(new URL(import.meta.url).pathname);
const require = createRequire(path.join(here, 'package.json'));
const puppeteer = require('puppeteer-core');
const { serve, brotli } = require(path.join(here, 'serve.js'));
const dir = path.resolve(process.argv[2] || path.join(here, '../../build-web'));
const CANVAS_W = 2220;
const CANVAS_H = 1080;
const TICKS = 100;  // USER_HZ of /proc's times

function sizes() {
  let br = 0;
  let gz = 0;
  let raw = 0;
  for (const name of ['index.html', 'kavra.js', 'kavra.wasm', 'kavra.data']) {
    const bytes = fs.readFileSync(path.join(dir, name));
    const b = brotli(bytes, name).length;
    const g = zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`${name.padEnd(12)} ${String(bytes.length).padStart(9)} B, brotli ${String(b).padStart(9)} B, gzip ${String(g).padStart(9)} B`);
    raw += bytes.length;
    br += b;
    gz += g;
  }
  console.log(`page + wasm + data: ${(raw / 1e6).toFixed(2)} MB, brotli ${(br / 1e6).toFixed(2)} MB, gzip ${(gz / 1e6).toFixed(2)} MB`);
}

// CPU ticks of a process and all its descendants, in all and by the kind of process
// (Chromium's --type: gpu-process, renderer, utility; the browser process without one).
function treeTicks(root) {
  const procs = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const kind = (fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').match(/--type=([a-z-]+)/) || [])[1];
      procs.set(Number(entry), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]),
                                 kind: kind || 'browser' });
    } catch (e) {
      // gone meanwhile
    }
  }
  const out = { total: 0, kinds: {} };
  const walk = (pid) => {
    const p = procs.get(pid);
    if (!p) return;
    out.total += p.ticks;
    out.kinds[p.kind] = (out.kinds[p.kind] || 0) + p.ticks;
    for (const [child, q] of procs) if (q.ppid === pid) walk(child);
  };
  walk(root);
  return out;
}

// The share of a core between two samples, in all and by kind.
function cpu(from, to) {
  const seconds = (to.t - from.t) / 1000;
  const share = (a, b) => ((b - a) / TICKS / seconds) * 100;
  const kinds = Object.keys(to.ticks.kinds)
    .map((k) => `${k} ${share(from.ticks.kinds[k] || 0, to.ticks.kinds[k]).toFixed(1)}`).join(', ');
  return `${share(from.ticks.total, to.ticks.total).toFixed(2)} % of a core over ${seconds.toFixed(1)} s (${kinds})`;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The bare page: the page's background, a page-sized canvas drawn once, and a w x h canvas
// laid over it as canvas.js lays its small ones, given a new picture `rate` times a second.
async function bareFloor(browser, pid, rate, w, h) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width: CANVAS_W, height: CANVAS_H });
  await page.setContent(`<!doctype html><body style="margin:0;overflow:hidden;background:#0b2a1c">
<canvas id="big" width="${CANVAS_W}" height="${CANVAS_H}"
 style="position:fixed;left:0;top:0;width:100vw;height:100vh;display:block"></canvas></body>`);
  await page.evaluate((rate, w, h, cw, ch) => {
    const big = document.getElementById('big').getContext('2d', { alpha: false });
    big.fillStyle = '#0b2a1c';
    big.fillRect(0, 0, cw, ch);
    const small = document.createElement('canvas');
    small.width = w;
    small.height = h;
    small.style.cssText = `position:fixed;pointer-events:none;display:block;left:${(cw - w) >> 1}px;top:${(ch - h) >> 1}px;width:${w}px;height:${h}px`;
    document.body.appendChild(small);
    const c = small.getContext('2d', { alpha: false, desynchronized: true });
    const picture = new ImageData(w, h);
    let n = 0;
    const frame = () => {
      picture.data.fill(++n & 255);
      c.putImageData(picture, 0, 0);
      setTimeout(frame, 1000 / rate);
    };
    frame();
  }, rate, w, h, CANVAS_W, CANVAS_H);
  await sleep(3000);
  const t0 = Date.now();
  const from = { t: 0, ticks: treeTicks(pid) };
  await sleep(10000);
  const to = { t: Date.now() - t0, ticks: treeTicks(pid) };
  await ctx.close();
  return cpu(from, to);
}

async function main() {
  sizes();
  const server = serve({ port: 0, dir, quiet: true });
  await new Promise((r) => server.on('listening', r));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.KAVRA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  try {
    const painted = [];
    for (let i = 0; i < 5; ++i) {
      const ctx = await browser.createBrowserContext();
      const page = await ctx.newPage();
      await page.setViewport({ width: CANVAS_W, height: CANVAS_H });
      await page.goto(base, { waitUntil: 'load' });
      await page.waitForFunction(() => window.kavraPainted !== undefined, { timeout: 60000 });
      painted.push(await page.evaluate(() => window.kavraPainted));
      await ctx.close();
    }
    painted.sort((a, b) => a - b);
    console.log(`navigation -> main menu painted: best ${Math.round(painted[0])} ms, median ${Math.round(painted[2])} ms`);

    const pid = browser.process().pid;
    const sample = (t0) => ({ t: Date.now() - t0, ticks: treeTicks(pid) });
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.setViewport({ width: CANVAS_W, height: CANVAS_H });
    // Every guide card seen, stored as the game stores it; the game is held meanwhile so
    // that it does not write its own preferences over these.
    await page.goto(base, { waitUntil: 'load' });
    await page.waitForFunction(() => window.kavraPainted !== undefined, { timeout: 60000 });
    await page.evaluate(() => {
      Module.pauseMainLoop();
      Module.FS.writeFile('/data/kavra/app.json', '{"app":{"rnd_id_sost":"1","GUIDE":"127"}}\n');
    });
    await page.waitForFunction(() => {
      const s = Module.kavraStorage;
      s.sync();  // again after a write that was out when the game was held
      return !s.syncing && !s.dirty;
    });
    await page.goto(base + '?log=1', { waitUntil: 'load' });
    await page.waitForFunction(() => window.kavraPainted !== undefined, { timeout: 60000 });
    await sleep(3000);
    const atMenu = Date.now();
    const menuFrom = sample(atMenu);
    await sleep(10000);
    console.log(`the main menu at rest: ${cpu(menuFrom, sample(atMenu))}`);
    // The tap on Play comes while the loop rests: how long until it shows on the page.
    await page.evaluate(() => {
      const before = Module.kavraCanvas.frames;
      window.kavraTapAnswered = new Promise((resolve) => {
        window.addEventListener('pointerdown', () => {
          const at = performance.now();
          const look = () => (Module.kavraCanvas.frames !== before
            ? resolve(performance.now() - at) : requestAnimationFrame(look));
          look();
        }, { capture: true, once: true });
      });
    });
    // While his clock is measured nothing reaches into the page: it tells when the clock ran
    // out and counts its frames itself, and the tree's CPU is read from /proc alone. A
    // DevTools client looking into the page twice a second costs the browser and the page
    // about half a percent of a core, which no player's browser spends.
    let ranOut = null;
    let clicked = null;
    await page.exposeFunction('kavraClockRanOut', () => {
      if (ranOut === null && clicked !== null && Date.now() - clicked > 15000) ranOut = Date.now();
    });
    await page.evaluate(() => {
      const write = Module.FS.write;
      let tail = '';
      Module.FS.write = function (stream, buffer, offset, length) {
        if (stream && stream.path === '/tmp/kavra.log') {
          tail = (tail + new TextDecoder().decode(buffer.subarray(offset, offset + length))).slice(-256);
          if (tail.includes('Истечение таймера!')) {
            tail = '';
            window.kavraClockRanOut();
          }
        }
        return write.apply(this, arguments);
      };
      const show = Module.kavraShow;
      window.kavraShown = [];
      Module.kavraShow = function () {
        const shown = show.apply(this, arguments);
        const c = Module.kavraCanvas;
        window.kavraShown.push([Date.now(), c.frames, c.mainPuts, c.patchPuts]);
        return shown;
      };
    });
    await page.mouse.click(1110, 450);  // Play; then his clock is let run out
    console.log(`a tap on the resting main menu -> its frame on the page: ${Math.round(await page.evaluate(() => window.kavraTapAnswered))} ms`);
    clicked = Date.now();
    const samples = [];
    while (Date.now() - clicked < 120000 && ranOut === null) {
      samples.push(sample(0));
      await sleep(500);
    }
    if (ranOut === null) {
      console.log('his clock: did not run out within 120 s');
      await ctx.close();
    } else {
      const from = samples.find((s) => s.t >= ranOut - 12500);
      const to = [...samples].reverse().find((s) => s.t <= ranOut - 2500);
      console.log(`his clock, Chromium's process tree: ${cpu(from, to)}`);
      const [shown, small] = await page.evaluate(() => [window.kavraShown,
        [...document.querySelectorAll('.kavra-patch')].map((c) => `${c.width}x${c.height}`).join(' ')]);
      // The counts as they stood at a time: those of the last frame shown by then.
      const at = (t) => shown.filter((f) => f[0] <= t).pop() || [t, 0, 0, 0];
      const seconds = (to.t - from.t) / 1000;
      const rate = (k) => ((at(to.t)[k] - at(from.t)[k]) / seconds).toFixed(1);
      console.log(`  frames shown ${rate(1)}/s: on the page's canvas ${rate(2)}/s, on small ones ${rate(3)}/s (${small || 'none'})`);
      await ctx.close();
      const [w, h] = (small.split(' ')[0] || '164x164').split('x').map(Number);
      console.log(`  the floor, a bare page showing ${w}x${h} pictures ${rate(3)} times a second: ${await bareFloor(browser, pid, Number(rate(3)) || 1, w, h)}`);
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
