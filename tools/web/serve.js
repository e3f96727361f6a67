#!/usr/bin/env node
// Serves a built page folder on 127.0.0.1 only: the right MIME types (a wasm file must be
// application/wasm to compile while it streams), and each file compressed once with Brotli
// or gzip, as the browser accepts, kept in memory. Only files directly in the folder are
// served; any other path is 404.
//
//   node tools/web/serve.js [--port N] [--dir build-web] [--quiet]
// Prints "serving http://127.0.0.1:PORT/" when ready (port 0 picks a free one).
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};
const MAX_FILE_BYTES = 256 * 1024 * 1024;

function parseArgs(argv) {
  const out = { port: 8080, dir: 'build-web', quiet: false };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--port') out.port = Number(argv[++i]);
    else if (argv[i] === '--dir') out.dir = argv[++i];
    else if (argv[i] === '--quiet') out.quiet = true;
    else throw new Error('unknown argument ' + argv[i]);
  }
  if (!Number.isInteger(out.port) || out.port < 0 || out.port > 65535) throw new Error('bad port');
  return out;
}

// The code compresses a tenth better at quality 10, which takes seconds instead of a second
// for its few megabytes: worth it once per server, made before it listens. The data file
// is almost all pictures already compressed, and stays at 9.
function brotli(raw, name) {
  const quality = path.extname(name) === '.wasm' ? 10 : 9;
  return zlib.brotliCompressSync(raw, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: quality, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length },
  });
}

// One compressed copy per file and encoding, made again when the file changes.
function makeCache() {
  const cache = new Map();
  return function get(file, encoding) {
    const stat = fs.statSync(file);
    if (!stat.isFile() || stat.size > MAX_FILE_BYTES) return null;
    const key = file + '\0' + encoding;
    const hit = cache.get(key);
    if (hit && hit.mtimeMs === stat.mtimeMs && hit.size === stat.size) return hit.body;
    const raw = fs.readFileSync(file);
    let body = raw;
    if (encoding === 'br') {
      body = brotli(raw, file);
    } else if (encoding === 'gzip') {
      body = zlib.gzipSync(raw, { level: 9 });
    }
    cache.set(key, { mtimeMs: stat.mtimeMs, size: stat.size, body });
    return body;
  };
}

function chooseEncoding(header) {
  const accepted = String(header || '').split(',').map((s) => s.trim().split(';')[0]);
  if (accepted.includes('br')) return 'br';
  if (accepted.includes('gzip')) return 'gzip';
  return 'identity';
}

function serve(options) {
  const root = path.resolve(options.dir);
  const compressed = makeCache();
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' });
      res.end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '');
    } catch (e) {
      name = null;
    }
    if (name === '') name = 'index.html';
    // One plain name in the folder: nothing above it, nothing in a subfolder.
    if (!name || name.includes('/') || name.includes('\\') || name.startsWith('.') || !TYPES[path.extname(name)]) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
      return;
    }
    const file = path.join(root, name);
    const encoding = chooseEncoding(req.headers['accept-encoding']);
    let body;
    try {
      body = compressed(file, encoding);
    } catch (e) {
      body = null;
    }
    if (!body) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(name)],
      'Content-Length': body.length,
      'Cache-Control': 'no-cache',
      Vary: 'Accept-Encoding',
    };
    if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
    if (!options.quiet) console.log(`${req.method} /${name} ${encoding} ${body.length}`);
  });
  for (const name of fs.readdirSync(root)) {
    if (path.extname(name) !== '.wasm') continue;
    try {
      compressed(path.join(root, name), 'br');
    } catch (e) {
      // served as 404 when asked for, as any file that cannot be read
    }
  }
  server.listen(options.port, '127.0.0.1', () => {
    console.log(`serving http://127.0.0.1:${server.address().port}/`);
  });
  return server;
}

if (require.main === module) {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error('serve.js: ' + e.message);
    process.exit(2);
  }
  serve(options);
}

module.exports = { serve, chooseEncoding, brotli };
