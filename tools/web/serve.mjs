// Serves a folder on http://localhost:PORT/ (127.0.0.1 only) for the game's
// page: the right types for .wasm and .data, compressed as a web host would
// (brotli at its best when the browser takes it, else gzip; each file
// compressed once, the folder's before the server starts), no caching,
// nothing outside the folder.
//   node tools/web/serve.mjs build/web 8080
// As a module: startServer(folder, port, {brotli}) resolves to {server,
// port, url} (port 0 picks a free one; brotli: false serves gzip only); the
// browser test and bench/web_first_frame.mjs use it.
import { createServer } from 'node:http';
import { readdir, readFile, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { createHash } from 'node:crypto';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
};

// The compressed copies by content, so each file is compressed once (a
// copy of the folder included).
const compressed = new Map();
function compress(body, encoding) {
  const key = `${encoding} ${createHash('sha256').update(body).digest('hex')}`;
  let out = compressed.get(key);
  if (!out) {
    out = encoding === 'br'
      ? brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length } })
      : gzipSync(body, { level: 6 });
    compressed.set(key, out);
  }
  return out;
}

export async function startServer(folder, port = 0, { brotli = true } = {}) {
  const root = resolve(folder);
  // Compressed before the first request, as a host's files are: a load
  // never waits for it (a few seconds for the program at brotli's best).
  if (brotli) {
    for (const e of await readdir(root, { withFileTypes: true }))
      if (e.isFile()) compress(await readFile(join(root, e.name)), 'br');
  }
  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url, 'http://localhost');
      let path = decodeURIComponent(url.pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = resolve(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error('outside');
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      let body = await readFile(file);
      const headers = {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
        'Vary': 'Accept-Encoding',
      };
      const accepted = req.headers['accept-encoding'] || '';
      const encoding = brotli && /\bbr\b/.test(accepted) ? 'br' : /\bgzip\b/.test(accepted) ? 'gzip' : null;
      if (encoding) {
        body = compress(body, encoding);
        headers['Content-Encoding'] = encoding;
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      const p = server.address().port;
      ok({ server, port: p, url: `http://localhost:${p}/` });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const folder = process.argv[2] || 'build/web';
  const port = Number(process.argv[3] || 8080);
  const { url } = await startServer(folder, port);
  console.log(`serving ${folder} on ${url} (Ctrl-C stops)`);
}
