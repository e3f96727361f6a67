// The page in a real browser: Debian's Chromium, headless, driven by puppeteer-core, the
// page served by tools/web/serve.js on 127.0.0.1. Run by tests/web/run.sh after the browser
// build (build-web/) and the native test build (build-test/, for the reference picture and
// the local services). KAVRA_WEB_SHOTS=folder keeps the screenshots for a look.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const require = createRequire(path.join(root, 'tools/web/package.json'));
const puppeteer = require('puppeteer-core');
const { serve } = require(path.join(root, 'tools/web/serve.js'));

const web = process.env.KAVRA_WEB_DIR || path.join(root, 'build-web');
const nativeBuild = process.env.KAVRA_NATIVE_DIR || path.join(root, 'build-test');
const shots = process.env.KAVRA_WEB_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'kavra-shots-'));
fs.mkdirSync(shots, { recursive: true });

const CANVAS_W = 2220;
const CANVAS_H = 1080;
const SEED = '42';
// The browser waits this long for the page and for each step of the game: far above what
// it takes, so that a busy machine does not fail the test, and a hang still ends.
const STEP_MS = 60000;

let server;
let base;
let browser;
const running = [];  // local services started and not yet stopped

function launch() {
  return puppeteer.launch({
    executablePath: process.env.KAVRA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', '--disable-dev-shm-usage'],
    protocolTimeout: STEP_MS * 2,
  });
}

before(async () => {
  server = serve({ port: 0, dir: web, quiet: true });
  await new Promise((resolve) => server.on('listening', resolve));
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  for (const started of running) {
    started.proc.kill();
    fs.rmSync(started.dir, { recursive: true, force: true });
  }
});

// A fresh profile (an empty IndexedDB) for each page unless one is given.
async function openPage(width, height, query = `?seed=${SEED}&log=1`, context = null) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  page.setDefaultTimeout(STEP_MS);
  await page.setViewport({ width, height });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(base + query, { waitUntil: 'load' });
  await page.waitForFunction(() => window.kavraPainted !== undefined);
  return { page, ctx, errors };
}

// Where a point of the game's canvas lands on a page of this size (the canvas is centred at
// the largest scale that shows all of it).
function onPage(page, x, y) {
  const { width, height } = page.viewport();
  const scale = Math.min(width / CANVAS_W, height / CANVAS_H);
  return [(width - CANVAS_W * scale) / 2 + x * scale, (height - CANVAS_H * scale) / 2 + y * scale];
}

async function tap(page, x, y) {
  const [px, py] = onPage(page, x, y);
  await page.mouse.click(px, py);
}

function readInPage(page, file) {
  return page.evaluate((f) => {
    try {
      return Module.FS.readFile(f, { encoding: 'utf8' });
    } catch (e) {
      return null;
    }
  }, file);
}

async function prefs(page) {
  const text = await readInPage(page, '/data/kavra/app.json');
  return text ? JSON.parse(text).app || {} : {};
}

// Until the data directory is written back to IndexedDB with nothing left to write.
async function stored(page) {
  await page.waitForFunction(() => {
    const s = Module.kavraStorage;
    return s && !s.syncing && !s.dirty && (s.results || 0) > 0;
  });
}

async function shot(page, name) {
  const file = path.join(shots, name);
  await page.screenshot({ path: file });
  return file;
}

// The share of pixels that differ by more than a quarter in any channel, and the mean
// difference, measured in the browser itself.
async function difference(page, fileA, fileB) {
  const a = fs.readFileSync(fileA).toString('base64');
  const b = fs.readFileSync(fileB).toString('base64');
  return page.evaluate(async (da, db) => {
    const load = (src) => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = reject;
      img.src = 'data:image/png;base64,' + src;
    });
    const [ia, ib] = await Promise.all([load(da), load(db)]);
    const w = Math.min(ia.width, ib.width);
    const h = Math.min(ia.height, ib.height);
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0, w, h);
      return g.getImageData(0, 0, w, h).data;
    };
    const pa = pixels(ia);
    const pb = pixels(ib);
    let far = 0;
    let sum = 0;
    for (let i = 0; i < pa.length; i += 4) {
      let most = 0;
      for (let k = 0; k < 3; ++k) {
        const d = Math.abs(pa[i + k] - pb[i + k]);
        sum += d;
        most = Math.max(most, d);
      }
      if (most > 64) ++far;
    }
    return { far: far / (w * h), mean: sum / (w * h * 3), sameSize: ia.width === ib.width && ia.height === ib.height };
  }, a, b);
}

test('the menu is painted and looks like the desktop picture of the same seed', async () => {
  const { page, ctx, errors } = await openPage(CANVAS_W, CANVAS_H);
  const painted = await page.evaluate(() => window.kavraPainted);
  console.log(`navigation to first frame: ${Math.round(painted)} ms`);
  // The desktop picture is taken at 6 s of virtual time; the page is let settle as long.
  await new Promise((r) => setTimeout(r, Math.max(0, 6000 - painted)));
  const webShot = await shot(page, 'menu-16x9.png');
  const nativeShot = path.join(shots, 'menu-native.png');
  execFileSync(path.join(nativeBuild, 'kavra'),
    ['--screenshot', nativeShot, '--at', '6000', '--seed', SEED,
     '--data-dir', fs.mkdtempSync(path.join(os.tmpdir(), 'kavra-native-'))],
    { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', ASAN_OPTIONS: 'detect_leaks=0' },
      stdio: 'ignore' });
  const diff = await difference(page, webShot, nativeShot);
  console.log(`menu against the desktop: ${(diff.far * 100).toFixed(2)} % of pixels far apart, mean ${diff.mean.toFixed(2)}`);
  assert.ok(diff.sameSize, 'both pictures are 2220 x 1080');
  assert.ok(diff.far < 0.03, `${(diff.far * 100).toFixed(2)} % of pixels differ`);
  assert.ok(diff.mean < 6, `mean difference ${diff.mean}`);
  assert.deepEqual(errors, []);
  await ctx.close();
});

// What the page shows against the frame the game drew, both taken while the game is held:
// the page's canvas and the small ones over it together must be the frame, to the pixel.
async function shownAsDrawn(page, name) {
  await page.evaluate(() => Module.pauseMainLoop());
  await new Promise((r) => setTimeout(r, 300));
  const shown = await shot(page, name);
  const drawn = path.join(shots, name.replace('.png', '-drawn.png'));
  const png = await page.evaluate(() => {
    const s = Module.kavraCanvas;
    const c = document.createElement('canvas');
    c.width = s.w;
    c.height = s.h;
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, s.pixels, s.w * s.h * 4).slice();
    c.getContext('2d').putImageData(new ImageData(pixels, s.w, s.h), 0, 0);
    return c.toDataURL('image/png').split(',')[1];
  });
  fs.writeFileSync(drawn, Buffer.from(png, 'base64'));
  const diff = await difference(page, shown, drawn);
  await page.evaluate(() => Module.resumeMainLoop());
  return diff;
}

// Whether the log's last word on guide cards is one shown (and not yet put away).
function guideCardUp(log) {
  const words = (log || '').match(/Подсказка (\d+|убрана)/g) || [];
  return words.length > 0 && !words[words.length - 1].endsWith('убрана');
}

test('Play, one whole hand by clicks and keys, and the balance kept across a reload', async () => {
  const { page, ctx, errors } = await openPage(CANVAS_W, CANVAS_H);
  await stored(page);
  const before = await prefs(page);
  const startHands = Number(before.KSI || 0);
  await tap(page, 1110, 450);  // Play
  // The sound device is open and plays from the first tap on.
  await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext &&
                                   Module.SDL2.audioContext.state === 'running');
  // He arrives at a hand in progress and sits in from the next one: bets with Enter, cards
  // with 1, 2 and 3, until the hand after his first whole one starts.
  const deadline = Date.now() + 5 * STEP_MS;
  let hands = startHands;
  while (hands < startHands + 3 && Date.now() < deadline) {
    for (const key of ['Enter', '1', '2', '3']) {
      await page.keyboard.press(key);
      await new Promise((r) => setTimeout(r, 150));
    }
    hands = Number((await prefs(page)).KSI || 0);
  }
  await shot(page, 'hand.png');
  assert.ok(hands >= startHands + 3, `hands counted: ${hands - startHands}`);
  // His clock runs on a small canvas of its own: with it, the page shows what was drawn.
  // Nothing sounds meanwhile, and the sound rests.
  // A guide card that came up holds his clock until it is put away.
  const until = Date.now() + 90000;
  while (!(await page.evaluate(() => document.querySelector('.kavra-patch') !== null))) {
    assert.ok(Date.now() < until, 'a small canvas of its own came up');
    if (guideCardUp(await readInPage(page, '/tmp/kavra.log'))) await page.keyboard.press('Enter');
    await new Promise((r) => setTimeout(r, 500));
  }
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended');
  const clock = await shownAsDrawn(page, 'his-clock.png');
  console.log(`his clock, shown against drawn: ${(clock.far * 100).toFixed(3)} % of pixels far apart, mean ${clock.mean.toFixed(3)}`);
  assert.ok(clock.sameSize && clock.far < 0.001 && clock.mean < 0.5, `shown is not drawn: ${JSON.stringify(clock)}`);
  const log = await readInPage(page, '/tmp/kavra.log');
  // A hand ends with a winner or, with three different winners of the rounds, in a Kavra.
  assert.match(log || '', /ИГРА[ _]?(ОКОНЧЕНА|ЗАКОНЧЕНА)|- KAVRA/, 'a hand came to its end');
  await page.keyboard.press('Escape');  // back to the menu
  await stored(page);
  const balance = (await prefs(page)).S4_I1;
  assert.ok(balance !== undefined && balance !== '5000', `the hand moved the balance (${balance})`);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.kavraPainted !== undefined);
  assert.equal((await prefs(page)).S4_I1, balance, 'the balance survives the reload');
  await shot(page, 'after-reload.png');
  assert.deepEqual(errors, []);
  await ctx.close();
});

test('page shapes: 16:9, 4:3 and a phone in landscape fill the page; upright it asks to turn', async () => {
  for (const [name, w, h] of [['16x9', 1280, 720], ['4x3', 1024, 768], ['19.5x9', 1170, 540]]) {
    const { page, ctx } = await openPage(w, h);
    const look = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { cw: c.width, ch: c.height, iw: innerWidth, ih: innerHeight, dpr: devicePixelRatio,
               turn: getComputedStyle(document.getElementById('kavra-turn')).display };
    });
    await shot(page, `shape-${name}.png`);
    assert.equal(look.cw, Math.round(look.iw * look.dpr), `${name}: canvas as wide as the page`);
    assert.equal(look.ch, Math.round(look.ih * look.dpr), `${name}: canvas as high as the page`);
    assert.equal(look.turn, 'none', `${name}: no request to turn`);
    await ctx.close();
  }
  // F11 asks the browser for fullscreen and gives it back.
  const { page: full, ctx: fullCtx } = await openPage(1280, 720);
  const fullscreen = async () => {
    await full.keyboard.press('F11');
    await new Promise((r) => setTimeout(r, 700));
    return full.evaluate(() => document.fullscreenElement !== null);
  };
  assert.equal(await fullscreen(), true, 'F11: fullscreen');
  assert.equal(await fullscreen(), false, 'F11 again: back');
  // The main menu's arrow would leave the app: a page says how instead, and plays on.
  await tap(full, 50, 540);
  await full.waitForFunction(() => /close this page/.test(document.getElementById('kavra-says').textContent) &&
                                   getComputedStyle(document.getElementById('kavra-says')).display === 'block');
  await fullCtx.close();
  const { page, ctx } = await openPage(540, 1170);
  const turn = await page.evaluate(() => getComputedStyle(document.getElementById('kavra-turn')).display);
  await shot(page, 'shape-portrait.png');
  assert.equal(turn, 'flex', 'upright, the page asks to turn the phone');
  await ctx.close();
});

// The local services, started from the native build (`args` for a hostile mode); the
// page gets their configuration beside it, as tools/web.sh does.
async function startServices(args = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavra-services-'));
  const proc = spawn(path.join(nativeBuild, 'tools/kavra_local_services'),
    ['--port', '0', '--data', path.join(dir, 'data'), ...args], { stdio: ['pipe', 'pipe', 'ignore'] });
  const started = { proc, dir, data: path.join(dir, 'data') };
  running.push(started);
  started.config = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('the local services did not start')), STEP_MS);
    proc.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/KAVRA_ONLINE_CONFIG=(\S+)/);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
  });
  return started;
}

function stopServices(started) {
  started.proc.kill();
  fs.rmSync(started.dir, { recursive: true, force: true });
  running.splice(running.indexOf(started), 1);
}

// Runs `body` with `base` pointing at a copy of the page that carries this online
// configuration.
async function withOnlinePage(config, body) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kavra-page-'));
  for (const f of fs.readdirSync(web)) {
    if (fs.statSync(path.join(web, f)).isFile()) fs.symlinkSync(path.join(web, f), path.join(dir, f));
  }
  fs.copyFileSync(config, path.join(dir, 'online.json'));
  const online = serve({ port: 0, dir, quiet: true });
  await new Promise((resolve) => online.on('listening', resolve));
  const saved = base;
  base = `http://127.0.0.1:${online.address().port}/`;
  try {
    await body();
  } finally {
    base = saved;
    online.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function storedPictures(page) {
  return page.evaluate(() => {
    try {
      return Module.FS.readdir('/data/kavra').filter((n) => /^p[0-9]/.test(n));
    } catch (e) {
      return [];
    }
  });
}

test('online features against the local services', async () => {
  const services = await startServices();
  try {
    await withOnlinePage(services.config, async () => {
      const { page, ctx, errors } = await openPage(CANVAS_W, CANVAS_H);
      // The opponents' pictures come from the picture store into the data directory.
      await page.waitForFunction(() => {
        try {
          return Module.FS.readdir('/data/kavra').some((n) => /^p[0-9]+\.png$/.test(n));
        } catch (e) {
          return false;
        }
      });
      const log = await readInPage(page, '/tmp/kavra.log');
      await shot(page, 'online.png');
      assert.doesNotMatch(log || '', /конфигурация сетевых служб пуста/i);
      assert.deepEqual(errors, []);
      await ctx.close();
    });
  } finally {
    stopServices(services);
  }
});

// The picture store answering badly: each answer fails its request with the failure's own
// kind, as on the desktop, nothing of it is kept in the data folder, and the game plays on.
const BAD_ANSWERS = [
  { what: 'an answer past its size limit', args: [], kind: /слишком большой ответ/,
    // The store's own pictures made larger than a seat's picture may be.
    prepare: (data) => {
      for (const f of fs.readdirSync(path.join(data, 'pictures'))) {
        fs.writeFileSync(path.join(data, 'pictures', f), Buffer.alloc(3 << 20, 7));
      }
    } },
  { what: 'a picture too large to decode', args: ['--hostile', '/pictures=huge-png'], kind: /не картинка/ },
  { what: 'an answer slower than the time limit', args: ['--hostile', '/pictures=trickle'], kind: /тайм-аут/ },
  { what: 'an answer with status 500', args: ['--hostile', '/pictures=500'], kind: /статус 500/ },
];

for (const bad of BAD_ANSWERS) {
  test(`the picture store sends ${bad.what}: the request fails, nothing is kept, the game goes on`, async () => {
    const services = await startServices(bad.args);
    try {
      if (bad.prepare) bad.prepare(services.data);
      await withOnlinePage(services.config, async () => {
        const { page, ctx, errors } = await openPage(CANVAS_W, CANVAS_H);
        // A time-out takes the request's whole time limit (20 s).
        await page.waitForFunction((kind) => {
          try {
            const log = Module.FS.readFile('/tmp/kavra.log', { encoding: 'utf8' });
            return new RegExp('Запрос не удался \\((' + kind + ')').test(log);
          } catch (e) {
            return false;
          }
        }, { timeout: 2 * STEP_MS, polling: 250 }, bad.kind.source);
        assert.deepEqual(await storedPictures(page), [], 'nothing of the bad answer is kept');
        // The services' message to players opens first: put away, then Play, and a hand starts.
        if ((await readInPage(page, '/tmp/kavra.log') || '').includes('Получили новое сообщение')) {
          await tap(page, 1110, 940);
          await new Promise((r) => setTimeout(r, 1500));
        }
        await shot(page, `bad-${bad.args.join('') || 'large'}.png`.replace(/[^a-z0-9.-]/gi, '_'));
        await tap(page, 1110, 450);
        await page.waitForFunction(() => {
          try {
            return Module.FS.readFile('/tmp/kavra.log', { encoding: 'utf8' }).includes('-----Начало ИГРЫ-----');
          } catch (e) {
            return false;
          }
        }, { polling: 250 });
        assert.deepEqual(await storedPictures(page), [], 'nor later');
        assert.deepEqual(errors, []);
        await ctx.close();
      });
    } finally {
      stopServices(services);
    }
  });
}

test('the canvas losing its pixels (a lost context, a new size): the picture comes back whole', async () => {
  const { page, ctx, errors } = await openPage(1280, 720);
  await new Promise((r) => setTimeout(r, 3000));
  const before = await shot(page, 'context-before.png');
  // The browser takes a canvas's memory away and gives it back blank; setting its size
  // blanks it the same way.
  await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    canvas.dispatchEvent(new Event('contextlost', { cancelable: true }));
    canvas.width = canvas.width;
    canvas.dispatchEvent(new Event('contextrestored'));
  });
  await new Promise((r) => setTimeout(r, 1000));
  const afterLoss = await shot(page, 'context-after.png');
  const diff = await difference(page, before, afterLoss);
  console.log(`after the canvas came back: ${(diff.far * 100).toFixed(2)} % of pixels far apart`);
  assert.ok(diff.far < 0.03, `${(diff.far * 100).toFixed(2)} % of pixels differ`);
  await page.evaluate(() => {
    document.getElementById('canvas').width = 10;
    window.dispatchEvent(new Event('resize'));
  });
  await new Promise((r) => setTimeout(r, 1000));
  const afterResize = await shot(page, 'resize-after.png');
  const again = await difference(page, before, afterResize);
  assert.ok(again.far < 0.03, `after a resize ${(again.far * 100).toFixed(2)} % of pixels differ`);
  assert.deepEqual(errors, []);
  await ctx.close();
});

// Settings, then User interface: the avatar circle sits at the top right.
async function openUiSettings(page) {
  await tap(page, 1110, 650);
  await new Promise((r) => setTimeout(r, 1200));
  await tap(page, 1110, 500);
  await new Promise((r) => setTimeout(r, 1500));
}

async function avatarFiles(page) {
  return page.evaluate(() => Module.FS.readdir('/data/kavra').filter((n) => n.startsWith('avatar_')));
}

test('the avatar from the page\'s file chooser and from a file dropped on the page', async () => {
  const { page, ctx, errors } = await openPage(CANVAS_W, CANVAS_H);
  await openUiSettings(page);
  const picture = path.join(nativeBuild, 'assets', 'p3.png');
  const [chooser] = await Promise.all([page.waitForFileChooser(), tap(page, 2010, 290)]);
  await chooser.accept([picture]);
  await page.waitForFunction(() => Module.FS.readdir('/data/kavra').some((n) => n.startsWith('avatar_')));
  const picked = await avatarFiles(page);
  await stored(page);
  await shot(page, 'avatar-picked.png');
  // A dropped file while the screen is open is a pick too.
  const bytes = fs.readFileSync(path.join(nativeBuild, 'assets', 'p5.png')).toString('base64');
  await page.evaluate((b64) => {
    const raw = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const data = new DataTransfer();
    data.items.add(new File([raw], 'dropped.png', { type: 'image/png' }));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, bytes);
  await page.waitForFunction((before) => {
    const now = Module.FS.readdir('/data/kavra').filter((n) => n.startsWith('avatar_'));
    return now.length > 0 && now.join() !== before;
  }, {}, picked.join());
  await shot(page, 'avatar-dropped.png');
  const prefsNow = await prefs(page);
  assert.ok((await avatarFiles(page)).includes(prefsNow.AVATAR), 'the store names the kept copy');
  assert.deepEqual(errors, []);
  await ctx.close();
});

test('no IndexedDB (a private window): the game says progress is not kept, and plays', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  page.setDefaultTimeout(STEP_MS);
  await page.setViewport({ width: 1280, height: 720 });
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
  });
  await page.goto(base + `?seed=${SEED}&log=1`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.kavraPainted !== undefined);
  await new Promise((r) => setTimeout(r, 1500));
  await shot(page, 'no-storage.png');
  const log = await readInPage(page, '/tmp/kavra.log');
  assert.match(log || '', /Хранилище браузера недоступно/);
  await ctx.close();
});

test('a write back to IndexedDB that fails is told once, and tried again at the next change', async () => {
  const { page, ctx, errors } = await openPage(1280, 720);
  await stored(page);
  await page.evaluate(() => {
    const mount = Module.FS.lookupPath('/data').node.mount;
    mount.type.syncfs = (m, populate, done) => done(new Error('QuotaExceededError'));
  });
  for (const key of ['m', 'm', 'm']) {
    await page.keyboard.press(key);  // mute is remembered in the data folder
    await new Promise((r) => setTimeout(r, 700));
  }
  await shot(page, 'sync-failed.png');
  const log = await readInPage(page, '/tmp/kavra.log');
  const failures = (log.match(/Хранилище браузера: не записали/g) || []).length;
  assert.ok(failures >= 2, `each change tried again (${failures} failures logged)`);
  assert.deepEqual(errors, []);
  await ctx.close();
});

// A page whose visibility and time the test moves: headless Chromium keeps a page visible
// and its clock real, so the tab switch and the hour are made by hand, as the browser makes
// them (the visibility the page reads, its event, and both clocks moved on).
async function openMovablePage(width, height) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  page.setDefaultTimeout(STEP_MS);
  await page.setViewport({ width, height });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.evaluateOnNewDocument(() => {
    const realNow = performance.now.bind(performance);
    const realDate = Date.now;
    let shift = 0;
    let hidden = false;
    performance.now = () => realNow() + shift;
    Date.now = () => realDate() + shift;
    Object.defineProperty(Document.prototype, 'hidden', { get: () => hidden, configurable: true });
    Object.defineProperty(Document.prototype, 'visibilityState',
      { get: () => (hidden ? 'hidden' : 'visible'), configurable: true });
    window.kavraAway = (away) => {
      hidden = away;
      document.dispatchEvent(new Event('visibilitychange'));
    };
    window.kavraTimePasses = (ms) => { shift += ms; };
  });
  await page.goto(base + `?seed=${SEED}&log=1`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.kavraPainted !== undefined);
  return { page, ctx, errors };
}

const count = (text, line) => (text.match(new RegExp(line, 'g')) || []).length;

test('an hour in a background tab: the game takes up where it was, nothing run twice, no burst of timers', async () => {
  const { page, ctx, errors } = await openMovablePage(CANVAS_W, CANVAS_H);
  await stored(page);
  await tap(page, 1110, 450);  // Play: a hand is under way at the table
  await new Promise((r) => setTimeout(r, 6000));
  await page.evaluate(() => window.kavraAway(true));
  await new Promise((r) => setTimeout(r, 300));
  const atHide = await readInPage(page, '/tmp/kavra.log');
  const prefsAtHide = await prefs(page);
  await page.evaluate(() => window.kavraTimePasses(3600 * 1000));
  // The browser would hardly run the page meanwhile; this one runs it as usual, and still
  // nothing of the game moves: no line is added to its log, nothing is stored.
  await new Promise((r) => setTimeout(r, 3000));
  assert.equal(await readInPage(page, '/tmp/kavra.log'), atHide, 'the game stands still while the page is away');
  assert.deepEqual(await prefs(page), prefsAtHide, 'nothing stored while the page is away');
  await page.evaluate(() => window.kavraAway(false));
  await page.waitForFunction(() => /снова видна после 36[0-9]{2} с/.test(
    Module.FS.readFile('/tmp/kavra.log', { encoding: 'utf8' })));
  // What was due at once when it came back, and no more: not an hour of the game's timers.
  await new Promise((r) => setTimeout(r, 2000));
  const back = await readInPage(page, '/tmp/kavra.log');
  const burst = back.slice(atHide.length);
  assert.ok(count(burst, '-----Начало ИГРЫ-----') <= 1, 'no burst of hands');
  assert.ok(count(burst, 'Истечение таймера!') <= 1, 'no burst of his clocks');
  // And the hand goes on (a guide card he has not put away would hold it: Enter does).
  await page.keyboard.press('Enter');
  await page.waitForFunction((known) => {
    const log = Module.FS.readFile('/tmp/kavra.log', { encoding: 'utf8' });
    return log.length > known && log.slice(known).split('\n').length > 3;
  }, { polling: 250 }, back.length);
  await shot(page, 'back-after-an-hour.png');
  const hands = Number((await prefs(page)).KSI || 0) - Number(prefsAtHide.KSI || 0);
  assert.ok(hands <= 1, `hands counted since: ${hands}`);
  assert.deepEqual(errors, []);
  await ctx.close();
});

// The pick the page could not answer with a file: each is told as the desktop tells a
// cancelled pick ("did not get a picture"), and the next pick works.
const LOST_PICKS = [
  { what: 'the player cancels the chooser',
    lose: async (page) => {
      const [chooser] = await Promise.all([page.waitForFileChooser(), tap(page, 2010, 290)]);
      await chooser.cancel();
    } },
  { what: 'the browser opens no chooser and says nothing (blocked)',
    lose: async (page) => {
      await page.evaluate(() => {
        window.kavraClick = HTMLInputElement.prototype.click;
        HTMLInputElement.prototype.click = function () {};
      });
      await tap(page, 2010, 290);
      await new Promise((r) => setTimeout(r, 1500));
      await page.keyboard.press('Shift');  // the page has the player's keys: no chooser is up
      await page.evaluate(() => { HTMLInputElement.prototype.click = window.kavraClick; });
    } },
  { what: 'the browser refuses a chooser not right after a tap or a key',
    lose: async (page) => {
      // As the browser refuses it: without the activation of a tap, a click opens nothing.
      await page.evaluate(() => {
        Object.defineProperty(navigator, 'userActivation',
          { value: { isActive: false, hasBeenActive: true }, configurable: true });
        window.kavraClick = HTMLInputElement.prototype.click;
        HTMLInputElement.prototype.click = function () {};
      });
      await tap(page, 2010, 290);
      await new Promise((r) => setTimeout(r, 500));
      await page.evaluate(() => {
        delete navigator.userActivation;
        HTMLInputElement.prototype.click = window.kavraClick;
      });
    } },
];

for (const [i, lost] of LOST_PICKS.entries()) {
  test(`a pick that gets no file (${lost.what}) is told, and a new pick works`, async () => {
    const { page, ctx, errors } = await openPage(CANVAS_W, CANVAS_H);
    await openUiSettings(page);
    await lost.lose(page);
    await page.waitForFunction(() => Module.FS.readFile('/tmp/kavra.log', { encoding: 'utf8' })
      .includes('Выбор файла: картинки нет'));
    await new Promise((r) => setTimeout(r, 700));
    await shot(page, `pick-lost-${i}.png`);
    assert.deepEqual(await avatarFiles(page), [], 'no picture kept');
    await page.keyboard.press('Enter');  // the message put away
    await new Promise((r) => setTimeout(r, 700));
    const picture = path.join(nativeBuild, 'assets', 'p3.png');
    const [chooser] = await Promise.all([page.waitForFileChooser(), tap(page, 2010, 290)]);
    await chooser.accept([picture]);
    await page.waitForFunction(() => Module.FS.readdir('/data/kavra').some((n) => n.startsWith('avatar_')));
    await shot(page, `pick-after-lost-${i}.png`);
    assert.deepEqual(errors, []);
    await ctx.close();
  });
}
