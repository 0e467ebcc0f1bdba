// The web page's download size and how soon a player sees it, in headless
// Chromium (Debian's, through playwright-core from tools/web):
//   ./web.sh && node bench/web_first_frame.mjs [--page build/web] [--loads N]
//                                              [--profile none|4g|3g] [--second-visit] [--gzip]
// Prints each file's size as served (brotli, and gzip for a host without
// brotli; --gzip serves that), then over N fresh page loads
// (default 5) the median, best and worst of:
//   first frame   navigation to the game's first drawn frame (its loading screen);
//   game ready    navigation to the moment the classic screen's pictures are
//                 in the page (the game could open); a page that packs all its
//                 files together has them at its first frame;
//   classic open  navigation to the classic screen running (the loading
//                 screen's 3 s bar included; polled every 100 ms).
// --profile emulates a phone (390 x 844 CSS pixels, scale 2, touch) on a
// slow network with a slow CPU, through Chromium's DevTools protocol
// (Network.emulateNetworkConditions, Emulation.setCPUThrottlingRate):
//   4g   9 Mbit/s down, 60 ms latency, CPU / 2
//   3g   1.6 Mbit/s down, 150 ms latency, CPU / 4
// On a first visit with a profile, the goals (first frame and game ready,
// medians: 3g 3 s and 8 s, 4g 1 s and 2 s) are printed as goal lines, and
// the exit status is 1 when one is missed.
// none (the default) is a 720 x 1280 desktop page without throttling.
// --second-visit measures instead a page opened again after a first visit
// (same browser profile: the service worker installed and its cache full),
// under the same profile.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const opts = { page: join(root, 'build/web'), loads: 5, profile: 'none', secondVisit: false, gzip: false };
for (let i = 2; i < process.argv.length; ++i) {
  const a = process.argv[i];
  if (a === '--page') opts.page = process.argv[++i];
  else if (a === '--loads') opts.loads = Number(process.argv[++i]);
  else if (a === '--profile') opts.profile = process.argv[++i];
  else if (a === '--second-visit') opts.secondVisit = true;
  else if (a === '--gzip') opts.gzip = true;
  else if (!a.startsWith('--') && i === 2) opts.page = a;  // the old positional form
  else { console.error(`web_first_frame: unknown argument ${a}`); process.exit(2); }
}
const PROFILES = {
  none: null,
  '4g': { down: 9e6, up: 9e6, latency: 60, cpu: 2 },
  '3g': { down: 1.6e6, up: 0.75e6, latency: 150, cpu: 4 },
};
if (!(opts.profile in PROFILES)) { console.error(`web_first_frame: no profile ${opts.profile}`); process.exit(2); }
const profile = PROFILES[opts.profile];

const { chromium } = await import(pathToFileURL(join(root, 'tools/web/node_modules/playwright-core/index.mjs')).href);
const { startServer } = await import(pathToFileURL(join(root, 'tools/web/serve.mjs')).href);

let raw = 0, gz = 0, br = 0;
const size = (n) => String(n).padStart(9);
for (const f of readdirSync(opts.page).sort()) {
  if (!statSync(join(opts.page, f)).isFile()) continue;
  const bytes = readFileSync(join(opts.page, f));
  const z = gzipSync(bytes, { level: 6 }).length;
  const b = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  raw += bytes.length;
  gz += z;
  br += b;
  console.log(`${f.padEnd(26)} ${size(bytes.length)} bytes, ${size(b)} brotli, ${size(z)} gzip`);
}
const mib = (n) => (n / 1048576).toFixed(2);
console.log(`${'download'.padEnd(26)} ${size(raw)} bytes, ${size(br)} brotli, ${size(gz)} gzip ` +
            `(${mib(br)} / ${mib(gz)} MiB)`);

const { server, url } = await startServer(opts.page, 0, { brotli: !opts.gzip });
// The server compresses each file once; that is not part of any load.
for (const f of readdirSync(opts.page)) await (await fetch(url + f, { headers: { 'accept-encoding': 'gzip' } })).arrayBuffer();
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--mute-audio'],
});
const contextOptions = profile
  ? { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }
  : { viewport: { width: 720, height: 1280 } };

// Applies the profile to a page (before it navigates).
async function throttle(page) {
  if (!profile) return;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: profile.latency,
    downloadThroughput: profile.down / 8, uploadThroughput: profile.up / 8,
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: profile.cpu });
}

// One load: the three times in ms from navigation.
async function measure(page) {
  await page.goto(url, { waitUntil: 'commit' });
  let classicOpen = null;
  const end = Date.now() + 120000;
  while (classicOpen === null && Date.now() < end) {
    classicOpen = await page.evaluate(() => {
      const p = window.puzzletessra;
      if (!p || p.firstFrameMs === null) return null;
      let scene = null;
      try { scene = p.dump().scene; } catch (e) { return null; }
      return scene === 'GameScene' ? performance.now() : null;
    }).catch(() => null);
    if (classicOpen === null) await page.waitForTimeout(100);
  }
  const t = await page.evaluate(() => ({
    first: window.puzzletessra.firstFrameMs,
    ready: window.puzzletessra.gameReadyMs === undefined ? window.puzzletessra.firstFrameMs
                                                       : window.puzzletessra.gameReadyMs,
  }));
  return { first: t.first, ready: t.ready, open: classicOpen };
}

const results = [];
for (let i = 0; i < opts.loads; ++i) {
  const context = await browser.newContext(contextOptions);
  if (opts.secondVisit) {
    // The first visit, unthrottled: the worker installs and fills its cache.
    const first = await context.newPage();
    await first.goto(url);
    await first.waitForFunction(() => window.puzzletessra && window.puzzletessra.firstFrameMs !== null, null, { timeout: 60000 });
    const end = Date.now() + 60000;
    while (!(await first.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return !!(reg && reg.active && reg.active.state === 'activated');
    }))) {
      if (Date.now() > end) throw new Error('the service worker did not start on the first visit');
      await first.waitForTimeout(200);
    }
    await first.close();
  }
  const p = await context.newPage();
  await throttle(p);
  results.push(await measure(p));
  if (opts.secondVisit) {
    const fromCache = await p.evaluate(() => !!navigator.serviceWorker.controller);
    if (!fromCache) console.log('warning: the second visit was not served by the service worker');
  }
  await context.close();
}
await browser.close();
server.close();

const stat = (key) => {
  const v = results.map((r) => r[key]).filter((x) => x !== null).sort((a, b) => a - b);
  if (!v.length) return 'never';
  return `median ${(v[v.length >> 1] / 1000).toFixed(2)} s (best ${(v[0] / 1000).toFixed(2)}, worst ${(v[v.length - 1] / 1000).toFixed(2)})`;
};
const label = `${opts.profile}${opts.secondVisit ? ', second visit' : ''}, ${opts.gzip ? 'gzip' : 'brotli'}, ${opts.loads} loads`;
console.log(`[${label}] first frame:  ${stat('first')}`);
console.log(`[${label}] game ready:   ${stat('ready')}`);
console.log(`[${label}] classic open: ${stat('open')}`);

// A first visit on a throttled phone has goals: the loading screen soon, the
// game's pictures there soon after (the classic screen itself opens after
// the loading bar's 3 s). Printed as bench/goal.h prints them; exits 1 when
// one is missed.
const GOALS = { '3g': { first: 3, ready: 8 }, '4g': { first: 1, ready: 2 } };
const goals = !opts.secondVisit && GOALS[opts.profile];
let missed = false;
if (goals) {
  for (const [key, name] of [['first', 'first frame'], ['ready', 'game ready']]) {
    const v = results.map((r) => r[key]).filter((x) => x !== null).sort((a, b) => a - b);
    const value = v.length === results.length ? v[v.length >> 1] / 1000 : Infinity;
    const met = value <= goals[key];
    if (!met) missed = true;
    console.log(`goal  ${opts.profile} ${name}, median: ${value.toFixed(2)} s (goal <= ${goals[key]}) ${met ? 'met' : 'MISSED'}`);
  }
}
if (missed) process.exitCode = 1;
