// tools/web/serve.js: the right types, the compression the browser accepts, and nothing
// served from outside its folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const require = createRequire(path.join(root, 'tools/web/package.json'));
const { serve } = require(path.join(root, 'tools/web/serve.js'));

let server;
let port;
let dir;

before(async () => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'kavra-serve-'));
  dir = path.join(top, 'page');
  fs.mkdirSync(path.join(dir, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><p>page</p>'.repeat(50));
  fs.writeFileSync(path.join(dir, 'kavra.wasm'), Buffer.alloc(4096, 7));
  fs.writeFileSync(path.join(dir, '.hidden.json'), '{}');
  fs.writeFileSync(path.join(dir, 'sub', 'inner.js'), 'x');
  fs.writeFileSync(path.join(top, 'secret.txt'), 'outside');
  server = serve({ port: 0, dir, quiet: true });
  await new Promise((r) => server.on('listening', r));
  port = server.address().port;
});

after(() => {
  server.close();
  fs.rmSync(path.dirname(dir), { recursive: true, force: true });
});

function get(pathname, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: pathname, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('types and compression', async () => {
  for (const [encoding, decode] of [['br', zlib.brotliDecompressSync], ['gzip', zlib.gunzipSync], ['', (b) => b]]) {
    const r = await get('/kavra.wasm', encoding ? { 'Accept-Encoding': encoding } : {});
    assert.equal(r.status, 200);
    assert.equal(r.headers['content-type'], 'application/wasm');
    assert.equal(r.headers['content-encoding'], encoding || undefined);
    assert.deepEqual(decode(r.body), Buffer.alloc(4096, 7));
  }
  const page = await get('/', { 'Accept-Encoding': 'gzip, br' });
  assert.equal(page.headers['content-type'], 'text/html; charset=utf-8');
  assert.equal(page.headers['content-encoding'], 'br');
});

test('nothing outside the folder, nothing hidden, no other method', async () => {
  for (const p of ['/../secret.txt', '/%2e%2e/secret.txt', '/%2e%2e%2fsecret.txt', '/sub/inner.js',
                   '/.hidden.json', '/missing.js', '/index.exe', '/%ZZ', '/..%5csecret.txt']) {
    const r = await get(p);
    assert.equal(r.status, 404, p);
    assert.ok(!r.body.toString().includes('outside'), p);
  }
  assert.equal((await get('/index.html', {}, 'POST')).status, 405);
});
