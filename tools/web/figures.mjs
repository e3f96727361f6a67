#!/usr/bin/env node
// The page's figures, measured on this machine against build-web/ served on 127.0.0.1:
// what is sent (Brotli and gzip, as tools/web/serve.js sends it), the time from navigation
// to the first painted frame of the main menu (headless Chromium, best and median of five
// fresh profiles), and the CPU of Chromium's whole process tree during the 10 s that end
// 2.5 s before a clock of his runs out at the table (as the desktop figures take it).
//   node tools/web/figures.mjs [build-web]
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const here = path.dirname(new URL(import.meta.url).pathname);
const require = createRequire(path.join(here, 'package.json'));
const puppeteer = require('puppeteer-core');
const { serve } = require(path.join(here, 'serve.js'));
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
    const b = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9 } }).length;
    const g = zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`${name.padEnd(12)} ${String(bytes.length).padStart(9)} B, brotli ${String(b).padStart(9)} B, gzip ${String(g).padStart(9)} B`);
    raw += bytes.length;
    br += b;
    gz += g;
  }
  console.log(`page + wasm + data: ${(raw / 1e6).toFixed(2)} MB, brotli ${(br / 1e6).toFixed(2)} MB, gzip ${(gz / 1e6).toFixed(2)} MB`);
}

// CPU ticks of a process and all its descendants.
function treeTicks(root) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(fields[1]);
      const ticks = Number(fields[11]) + Number(fields[12]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push({ pid: Number(entry), ticks });
      if (Number(entry) === root) children.set(-1, [{ pid: root, ticks }]);
    } catch (e) {
      // gone meanwhile
    }
  }
  let total = 0;
  const walk = (list) => {
    for (const p of list || []) {
      total += p.ticks;
      walk(children.get(p.pid));
    }
  };
  walk(children.get(-1));
  return total;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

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

    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.setViewport({ width: CANVAS_W, height: CANVAS_H });
    await page.goto(base + '?log=1', { waitUntil: 'load' });
    await page.waitForFunction(() => window.kavraPainted !== undefined, { timeout: 60000 });
    await sleep(1000);
    await page.mouse.click(1110, 450);  // Play; then his clock is let run out
    const pid = browser.process().pid;
    const t0 = Date.now();
    const samples = [];
    let expired = null;
    while (Date.now() - t0 < 120000 && expired === null) {
      samples.push({ t: Date.now() - t0, ticks: treeTicks(pid) });
      const log = await page.evaluate(() => {
        try {
          return Module.FS.readFile('/tmp/kavra.log', { encoding: 'utf8' });
        } catch (e) {
          return '';
        }
      });
      if (log.includes('Истечение таймера!') && Date.now() - t0 > 15000) expired = Date.now() - t0;
      await sleep(500);
    }
    if (expired === null) {
      console.log('his clock: did not run out within 120 s');
    } else {
      const from = samples.find((s) => s.t >= expired - 12500);
      const to = [...samples].reverse().find((s) => s.t <= expired - 2500);
      const seconds = (to.t - from.t) / 1000;
      const percent = ((to.ticks - from.ticks) / TICKS / seconds) * 100;
      console.log(`his clock, Chromium's process tree: ${percent.toFixed(2)} % of a core over ${seconds.toFixed(1)} s`);
    }
    await ctx.close();
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
