// The web page's download size and time to its first frame in headless
// Chromium (Debian's, through playwright-core from tools/web):
//   ./web.sh && node bench/web_first_frame.mjs [build/web] [loads]
// Prints each file's size as served (gzip) and the median, best and worst
// time from navigation to the first drawn frame over fresh page loads.
import { readFileSync, readdirSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { gzipSync } from 'node:zlib';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const page = process.argv[2] || join(root, 'build/web');
const loads = Number(process.argv[3] || 7);
const { chromium } = await import(pathToFileURL(join(root, 'tools/web/node_modules/playwright-core/index.mjs')).href);
const { startServer } = await import(pathToFileURL(join(root, 'tools/web/serve.mjs')).href);

let raw = 0, gz = 0;
for (const f of readdirSync(page)) {
  const bytes = readFileSync(join(page, f));
  const z = gzipSync(bytes, { level: 6 }).length;
  raw += bytes.length;
  gz += z;
  console.log(`${f.padEnd(22)} ${String(bytes.length).padStart(9)} bytes, ${String(z).padStart(9)} gzip`);
}
console.log(`${'download'.padEnd(22)} ${String(raw).padStart(9)} bytes, ${String(gz).padStart(9)} gzip (${(gz / 1048576).toFixed(2)} MiB)`);

const { server, url } = await startServer(page, 0);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--mute-audio'],
});
const times = [];
for (let i = 0; i < loads; ++i) {
  const context = await browser.newContext({ viewport: { width: 720, height: 1280 } });
  const p = await context.newPage();
  await p.goto(url);
  await p.waitForFunction(() => window.puzzletessra && window.puzzletessra.firstFrameMs !== null, null, { timeout: 60000 });
  times.push(await p.evaluate(() => window.puzzletessra.firstFrameMs));
  await context.close();
}
await browser.close();
server.close();
times.sort((a, b) => a - b);
console.log(`first frame over ${loads} loads: median ${Math.round(times[loads >> 1])} ms, ` +
            `best ${Math.round(times[0])} ms, worst ${Math.round(times[loads - 1])} ms`);
