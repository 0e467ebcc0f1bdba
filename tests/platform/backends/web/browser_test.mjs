// The game's page in headless Chromium (Debian's, driven by playwright-core):
//   1. the page loads, its loading bar fills, the game's loading screen gives
//      way to the tutorial (time to the first frame is printed);
//   2. the first lesson is played with real mouse events on the canvas (the
//      piece's shadow on its target, the lesson passed) and the first touch
//      started the sound;
//   3. the rest of the tutorial runs as a script through
//      window.puzzletessra.run, a piece is placed with the mouse and the dump
//      shows it; the video overlay gives a hammer; hiding the page saves and
//      stops it; Escape saves and pauses; a reload restores the game from the
//      browser's store (board, tray, props, score);
//   4. a landscape page shows the portrait frame between bars; on a
//      phone-sized touch screen (device pixel ratio 3) the lesson is played
//      with touch events, and the page neither scrolls nor zooms;
//   5. a frame of the page matches the desktop program's screenshot of the
//      same state (same seed, same frames) closely, and again after the
//      WebGL context was lost and restored;
//   6. one game across tabs: a second tab takes the reloaded game over, the
//      first stops and writes nothing, a tap there takes the game back; with
//      the test server stopped, a reload starts the game from the service
//      worker's cache with the saved board;
//   7. storage that fails: blocked (localStorage throws), full (the quota
//      filled: the red line until room is made), unreadable texts (nested
//      30,000 deep, starting with NUL, a lone surrogate) kept byte for byte;
//      a phone's backdrop reaches the bottom of the screen;
//   8. a new build: the open page keeps the old build whole, the new one
//      takes over (and the old cache goes) once no page of the old is open;
//   9. a phone on 3G (Chromium's throttling): the loading screen is drawn
//      before the last asset package arrives, its full bar waits (and says
//      so) while the classic screen's pictures are held back, and the game
//      then plays (a placement scores); sounds not there yet are skipped.
// Usage: node browser_test.mjs --page DIR --program PUZZLETESSRA --assets DIR
//        --playwright DIR/node_modules/playwright-core --out DIR
import { spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const need of ['page', 'program', 'assets', 'playwright', 'out', 'serve']) {
  if (!args[need]) {
    console.error(`browser_test: --${need} is missing`);
    process.exit(2);
  }
}
const { chromium } = await import(pathToFileURL(join(args.playwright, 'index.mjs')).href);
const { startServer } = await import(pathToFileURL(args.serve).href);
mkdirSync(args.out, { recursive: true });

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

// The catalogue's shapes as (row, col) offsets, as tools/play_bot.py reads them.
const shapes = JSON.parse(readFileSync(join(args.assets, 'ModesRowCol.json'), 'utf8'))
  .map((s) => Array.from({ length: s[1] }, (_, k) => [s[3 + 2 * k], s[2 + 2 * k]]));
const FOLLOW = 1.456, LIFT = 140;  // the carried piece moves 1.456 x the finger, 140 above it

function rotate(angle, r, c) {
  if (angle === 90) return [c, -r];
  if (angle === 180) return [-r, -c];
  if (angle === 270) return [-c, r];
  return [r, c];
}
function cellsOf(piece, R, C) {
  return shapes[piece.shape].map(([r, c]) => rotate(piece.rotation, r, c)).map(([r, c]) => [R + r, C + c]);
}
// The finger's path (design units) that lands the piece's first cell on (R, C).
function dragFor(game, piece, R, C) {
  const shape = shapes[piece.shape];
  const rows = shape.map(([r]) => r).concat([0]), cols = shape.map(([, c]) => c).concat([0]);
  const colShift = -(Math.min(...cols) + Math.max(...cols)) / 2;
  const rowCentre = (Math.min(...rows) + Math.max(...rows)) / 2;
  const [r0, c0] = shape[0];
  const ox = (c0 + colShift) * 63, oy = (r0 - rowCentre) * 63;
  const a = (piece.rotation * Math.PI) / 180;
  const rx = ox * Math.cos(a) - oy * Math.sin(a), ry = ox * Math.sin(a) + oy * Math.cos(a);
  const [bx, by] = game.boardOrigin;
  const tx = bx + game.pitch * C, ty = by + game.pitch * R;
  return {
    from: [piece.x, piece.y],
    to: [piece.x + (tx - rx - piece.x) / FOLLOW, piece.y + (ty - ry - piece.y + LIFT) / FOLLOW],
  };
}
function fits(board, piece, R, C) {
  return cellsOf(piece, R, C).every(([r, c]) => r >= 0 && r < 14 && c >= 0 && c < 8 && board[r][c] !== '#');
}

const { server, url } = await startServer(args.page, 0);
// The first context's own server, stopped for the offline start.
const deskServer = await startServer(args.page, 0);
const browser = await chromium.launch({
  executablePath: args.chromium || '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--mute-audio',
         '--autoplay-policy=user-gesture-required'],
});

const pageErrors = [];
async function openPage(context, query = '', base = url) {
  const page = await context.newPage();
  page.on('pageerror', (e) => { pageErrors.push(String(e)); console.log(`page error: ${e}`); });
  page.on('console', (m) => { if (m.type() === 'error' && !/404/.test(m.text())) console.log(`console: ${m.text()}`); });
  await page.goto(base + query);
  await page.waitForFunction(() => window.puzzletessra && window.puzzletessra.firstFrameMs !== null, null,
                             { timeout: 30000 });
  return page;
}
const dump = (page) => page.evaluate(() => window.puzzletessra.dump());
async function waitForScene(page, test, what, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const d = await dump(page);
    if (test(d)) return d;
    if (Date.now() > end) {
      check(false, `${what} (last scene ${d.scene})`);
      return d;
    }
    await page.waitForTimeout(100);
  }
}
const inTutorial = (d) => d.classic && d.classic.teachStep >= 1 && d.classic.teachStep <= 3 && !d.classic.busy;

// Design units of the visible area to the page's CSS pixels (the canvas fills it).
async function toCss(page, d, [x, y]) {
  const box = await page.locator('#canvas').boundingBox();
  return [box.x + (x * box.width) / d.visible.width, box.y + (y * box.height) / d.visible.height];
}

// A finger (the mouse, or a touch screen's) pressing at a, moving to b in
// small steps over about half a second, and lifting; the dump just before
// it lifts is returned.
function mouseFinger(page) {
  return {
    down: (p) => page.mouse.move(p[0], p[1]).then(() => page.mouse.down()),
    move: (p) => page.mouse.move(p[0], p[1]),
    up: () => page.mouse.up(),
  };
}
function touchFinger(cdp) {
  const send = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p[0], y: p[1], id: 1 }] : [] });
  return { down: (p) => send('touchStart', p), move: (p) => send('touchMove', p), up: () => send('touchEnd') };
}
async function dragWith(page, d, from, to, finger) {
  const a = await toCss(page, d, from), b = await toCss(page, d, to);
  await finger.down(a);
  for (let k = 1; k <= 20; ++k) {
    await finger.move([a[0] + ((b[0] - a[0]) * k) / 20, a[1] + ((b[1] - a[1]) * k) / 20]);
    await page.waitForTimeout(25);
  }
  await page.waitForTimeout(100);
  const last = (await dump(page)).classic;
  await finger.up();
  return last;
}

const hideOrShow = (page, hide) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hide);
const shown = (page, id) => page.evaluate((i) => {
  const e = document.getElementById(i);
  return !!e && getComputedStyle(e).display !== 'none';
}, id);
// Runs one part of the test; a part that throws fails alone and the rest run.
async function part(what, body) {
  try {
    await body();
  } catch (e) {
    check(false, `${what} ran to its end (${e && e.message ? e.message.split('\n')[0] : e})`);
  }
}
const storeText = (page) => page.evaluate(() => localStorage.getItem('puzzletessra.store'));
// Places some piece of the tray where it fits, by script; the new dump.
async function placeAPiece(page) {
  const d = await dump(page);
  const c = d.classic;
  for (const piece of c.tray) {
    if (!piece) continue;
    for (let R = 0; R < 14; ++R) {
      for (let C = 0; C < 8; ++C) {
        if (!fits(c.board, piece, R, C)) continue;
        const l = dragFor(c, piece, R, C);
        await page.evaluate((t) => window.puzzletessra.run(t),
          `drag ${Math.round(l.from[0])} ${Math.round(l.from[1])} ${Math.round(l.to[0])} ${Math.round(l.to[1])} 0.4\nwait 1`);
        return (await dump(page)).classic;
      }
    }
  }
  return c;
}
// The storage line of the host on screen (the UI object "host_banner").
const bannerShown = async (page) => JSON.stringify(await dump(page)).includes('"host_banner"');
async function waitFor(test, timeout = 8000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await test()) return true;
    if (Date.now() > end) return false;
    await new Promise((r) => setTimeout(r, 100));
  }
}

// In the page: the mean colour difference of two PNGs (base64) and the
// share of pixels off by more than 40 in some channel; with one PNG, the
// mean colour of its bottom tenth.
const compare = async ([one, two]) => {
    async function pixels(b64) {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const cv = document.createElement('canvas');
      cv.width = img.width;
      cv.height = img.height;
      const g = cv.getContext('2d');
      g.drawImage(img, 0, 0);
      return { w: img.width, h: img.height, data: g.getImageData(0, 0, img.width, img.height).data };
    }
    const p = await pixels(one);
    if (!two) {
      const from = 4 * p.w * (p.h - Math.round(p.h * 0.1));
      const mean = [0, 0, 0];
      for (let i = from; i < p.data.length; i += 4) for (let k = 0; k < 3; ++k) mean[k] += p.data[i + k];
      return { bottom: mean.map((m) => m / ((p.data.length - from) / 4)) };
    }
    const q = await pixels(two);
    if (p.w !== q.w || p.h !== q.h) return { size: [p.w, p.h, q.w, q.h] };
    let sum = 0, off = 0;
    for (let i = 0; i < p.data.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) {
        const diff = Math.abs(p.data[i + k] - q.data[i + k]);
        sum += diff;
        worst = Math.max(worst, diff);
      }
      if (worst > 40) ++off;
    }
    return { size: [p.w, p.h], mean: sum / ((p.data.length / 4) * 3), off: off / (p.data.length / 4) };
  };

try {
  // --- 1. Loading and the first frame ---
  const desk = await browser.newContext({ viewport: { width: 720, height: 1280 }, deviceScaleFactor: 1 });
  const t0 = Date.now();
  let page = await openPage(desk, '', deskServer.url);
  const firstFrameMs = await page.evaluate(() => window.puzzletessra.firstFrameMs);
  console.log(`time to the first frame: ${Math.round(firstFrameMs)} ms after navigation (${Date.now() - t0} ms seen here)`);
  const bar = await page.evaluate(() => ({
    fill: document.getElementById('fill').style.width,
    shown: getComputedStyle(document.getElementById('loading')).display,
  }));
  check(bar.fill === '100%' && bar.shown === 'none', `the loading bar filled and gave way to the game (${JSON.stringify(bar)})`);
  const early = await dump(page);
  check(early.scene !== 'GameScene', `the game's loading screen comes first (scene ${early.scene})`);
  let d = await waitForScene(page, inTutorial, 'the loading screen gives way to the tutorial');
  check(d.scene === 'GameScene' && d.classic.teachStep === 1, `the tutorial's first lesson is on (step ${d.classic && d.classic.teachStep})`);
  const canvasSize = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(canvasSize[0] === 720 && canvasSize[1] === 1280, `the canvas draws 720 x 1280 pixels at ratio 1 (${canvasSize})`);

  // --- 2. The first lesson with the mouse ---
  // The lesson's board is laid out again for the next lesson once the piece
  // lands, so the piece shows as its shadow on the target cells just before
  // the release, and the lesson passes only when it lands there.
  let c = d.classic;
  let { from, to } = dragFor(c, c.tray[1], 6, 3);
  const target = cellsOf(c.tray[1], 6, 3);
  const shadowAt = (board) => target.every(([r, cc]) => board[r][cc] === '~');
  let carried = await dragWith(page, d, from, to, mouseFinger(page));
  check(shadowAt(carried.board), `the mouse carries the lesson's piece over its target cells (${carried.board.slice(5, 9)})`);
  d = await waitForScene(page, (x) => x.classic && x.classic.teachStep === 2 && !x.classic.busy, 'the first lesson passes');
  check(d.classic.teachStep === 2, 'the lesson passes when the mouse lets the piece go there');
  const sound = await page.evaluate(() => ({ state: Module.ptAudio.ctx.state, played: Module.ptAudio.played }));
  check(sound.state === 'running' && sound.played > 0, `the first touch started the sound and the drop was heard (${JSON.stringify(sound)})`);

  // --- 3. The rest of the tutorial by script, a placement, a reload ---
  await page.evaluate(() => window.puzzletessra.run('tap @n20\nwait 0.2'));
  d = await dump(page);
  c = d.classic;
  await page.evaluate((t) => window.puzzletessra.run(t), `tap ${Math.round(c.tray[1].x)} ${Math.round(c.tray[1].y)}\nwait 0.3`);
  d = await dump(page);
  c = d.classic;
  let line = dragFor(c, c.tray[1], 7, 4);
  const drag = (l) => `drag ${Math.round(l.from[0])} ${Math.round(l.from[1])} ${Math.round(l.to[0])} ${Math.round(l.to[1])} 0.4`;
  await page.evaluate((t) => window.puzzletessra.run(t), `${drag(line)}\nwait 0.6\ntap @n19\nwait 3`);
  d = await waitForScene(page, (x) => x.classic && x.classic.teachStep > 3 && !x.classic.busy, 'the tutorial ends');
  c = d.classic;
  const piece = c.tray.find((p) => p);
  let spot = null;
  for (let R = 0; R < 14 && !spot; ++R) for (let C = 0; C < 8 && !spot; ++C) if (fits(c.board, piece, R, C)) spot = [R, C];
  line = dragFor(c, piece, spot[0], spot[1]);
  await dragWith(page, d, line.from, line.to, mouseFinger(page));
  await page.waitForTimeout(800);
  const played = (await dump(page)).classic;
  check(cellsOf(piece, spot[0], spot[1]).every(([r, cc]) => played.board[r][cc] === '#') &&
        played.score === c.score + shapes[piece.shape].length,
        `the mouse places a piece at (${spot}): the dump shows its cells and its score ${played.score}`);
  const out = await page.evaluate(() => window.puzzletessra.run('wait 0.1\ndump'));
  check(JSON.stringify(JSON.parse(out.trim().split('\n').pop()).classic.board) === JSON.stringify(played.board),
        "a script's dump line shows the same board");
  // The simulated rewarded video: the hammer without hammers offers one,
  // its bar fills in 3 s and then rewards it (delivered on the page's only
  // thread). The hammer the tutorial left is used up first.
  while ((await dump(page)).classic.props.hammer > 0) await page.evaluate(() => window.puzzletessra.run('tap @n19\nwait 3'));
  const hammers = (await dump(page)).classic.props.hammer;
  await page.evaluate(() => window.puzzletessra.run('tap @n19\nwait 0.5'));
  const offered = JSON.stringify(await dump(page)).includes('"host_video"');
  await page.evaluate(() => window.puzzletessra.run('wait 3.5'));
  const rewarded = (await dump(page)).classic.props.hammer;
  check(offered && rewarded > hammers, `the video overlay opens in the page and watching it gives a hammer (${hammers} -> ${rewarded})`);
  // The page hidden is the background save point; shown, the game goes on.
  const setHidden = (h, p = page) => hideOrShow(p, h);
  const framesOver = async (ms) => {
    const f0 = (await dump(page)).frame;
    await page.waitForTimeout(ms);
    return (await dump(page)).frame - f0;
  };
  await setHidden(true);
  const saved = await page.evaluate(() => JSON.parse(localStorage.getItem('puzzletessra.store')).text.backup || '');
  const stillWhileHidden = await framesOver(300);
  await setHidden(false);
  const onAgain = await framesOver(600);
  check(saved.length > 0 && stillWhileHidden === 0 && onAgain > 0,
        `hiding the page saves the board (${saved.length} characters) and stops the frames (${stillWhileHidden}), showing it goes on (${onAgain})`);
  // Escape is the back key: the game saves and asks to quit; the page offers to go on.
  await page.keyboard.press('Escape');
  await page.waitForTimeout(200);
  const veil = await page.evaluate(() => getComputedStyle(document.getElementById('paused')).display);
  const stopped = await framesOver(200);
  await page.locator('#paused').click();
  const resumed = await framesOver(600);
  const veilAfter = await page.evaluate(() => getComputedStyle(document.getElementById('paused')).display);
  check(veil === 'flex' && stopped === 0 && veilAfter === 'none' && resumed > 0,
        `Escape saves and pauses the page (${veil}, ${stopped} frames); a tap goes on (${veilAfter}, ${resumed} frames)`);
  let failed = '';
  await page.evaluate(() => window.puzzletessra.run('tap 1 1\nbogus 3')).catch((e) => { failed = String(e.message); });
  check(/page:\d+: /.test(failed), `a bad script line is reported with its line (${failed})`);
  await page.evaluate(() => window.puzzletessra.run('wait 1'));
  const beforeReload = (await dump(page)).classic;
  await page.reload();
  await page.waitForFunction(() => window.puzzletessra && window.puzzletessra.firstFrameMs !== null);
  d = await waitForScene(page, (x) => x.classic && !x.classic.busy && x.frame > 30, 'the reloaded page reaches the game');
  const back = d.classic;
  check(JSON.stringify(back.board) === JSON.stringify(beforeReload.board) && back.score === beforeReload.score &&
        back.props.hammer === beforeReload.props.hammer &&
        // A slot emptied by a placement gets a new piece at the restart.
        beforeReload.tray.every((p, k) => !p || (back.tray[k] && back.tray[k].shape === p.shape)) &&
        back.teachStep > 3,
        `a reload restores board, tray, props and score ${back.score} from the browser's store`);

  // --- 6. One game across tabs, then offline ---
  await part('the two tabs and the offline start', async () => {
    const tabA = page;
    const tabB = await openPage(desk, '', deskServer.url);
    const inB = (await waitForScene(tabB, (x) => x.classic && !x.classic.busy && x.frame > 30, 'the second tab reaches the game')).classic;
    check(await waitFor(() => shown(tabA, 'elsewhere')), 'the first tab says the game goes on in the other tab');
    check(inB.score === back.score && JSON.stringify(inB.board) === JSON.stringify(back.board),
          `the second tab has the first tab's game (score ${inB.score})`);
    const framesA = (await dump(tabA)).frame;
    const movedB = await placeAPiece(tabB);
    await hideOrShow(tabB, true);
    const savedByB = await storeText(tabB);
    await hideOrShow(tabB, false);
    // The first tab shown, hidden and left: it writes nothing over the game.
    await hideOrShow(tabA, false);
    await hideOrShow(tabA, true);
    await tabA.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide')));
    await tabA.waitForTimeout(300);
    check(movedB.score > inB.score && (await storeText(tabB)) === savedByB && (await dump(tabA)).frame === framesA,
          `the first tab stops and writes nothing over the second's game (score ${inB.score} -> ${movedB.score})`);
    await hideOrShow(tabA, false);
    await tabA.bringToFront();  // the player is back on the first tab (a page behind others gets few frames)
    await Promise.all([tabA.waitForNavigation(), tabA.locator('#elsewhere').click()]);
    await tabA.waitForFunction(() => window.puzzletessra && window.puzzletessra.firstFrameMs !== null);
    const takenBack = (await waitForScene(tabA, (x) => x.classic && !x.classic.busy && x.frame > 30, 'the first tab takes the game back')).classic;
    check(takenBack.score === movedB.score && (await waitFor(() => shown(tabB, 'elsewhere'))),
          `a tap takes the game back with the second tab's moves (score ${takenBack.score}); the second tab gives way`);
    await tabB.close();
    // Installable: the manifest parses and Chromium finds nothing missing
    // (a test context is incognito, which alone keeps it from installing).
    const cdp = await desk.newCDPSession(tabA);
    const manifest = await cdp.send('Page.getAppManifest');
    const installable = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors
      .map((e) => e.errorId).filter((id) => id !== 'in-incognito');
    check(manifest.errors.length === 0 && /manifest\.webmanifest$/.test(manifest.url) && installable.length === 0,
          `the page is an installable app (manifest errors ${manifest.errors.length}, installability ${installable.join(' ') || 'none'})`);
    // Offline: the service worker has kept the page, the program and its data.
    const cached = await tabA.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith('puzzletessra-')));
      return { active: !!reg.active, files: (await cache.keys()).map((r) => new URL(r.url).pathname) };
    });
    const kept = ['/index.html', '/puzzletessra.wasm', '/puzzletessra-first.data', '/puzzletessra-rest.data',
                  '/puzzletessra-sound.data'];
    check(cached.active && kept.every((f) => cached.files.includes(f)),
          `the service worker keeps the build (${cached.files.join(' ')})`);
    await hideOrShow(tabA, true);  // the save point
    const offlineBefore = (await dump(tabA)).classic;
    deskServer.server.closeAllConnections();
    await new Promise((r) => deskServer.server.close(r));
    const gone = await tabA.evaluate((u) => fetch(u + 'nothing-here').then(() => 'answered', () => 'no network'), deskServer.url);
    await tabA.reload();
    await tabA.waitForFunction(() => window.puzzletessra && window.puzzletessra.firstFrameMs !== null, null, { timeout: 30000 });
    const offline = (await waitForScene(tabA, (x) => x.classic && !x.classic.busy && x.frame > 30, 'the game starts offline')).classic;
    await tabA.screenshot({ path: join(args.out, 'offline.png') });
    check(gone === 'no network' && JSON.stringify(offline.board) === JSON.stringify(offlineBefore.board) &&
          offline.score === offlineBefore.score,
          `with the server stopped (${gone}) a reload starts the game from the cache with the saved board (score ${offline.score})`);
  });
  await desk.close();

  // --- A landscape page: a portrait canvas with bars beside it ---
  const wide = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  page = await openPage(wide);
  const box = await page.locator('#canvas').boundingBox();
  d = await dump(page);
  check(box.width === 405 && box.height === 720 && Math.round(box.x) === 437 && d.visible.width === 720 && d.visible.height === 1280,
        `a landscape page shows the whole 9:16 design frame between bars (canvas ${JSON.stringify(box)}, visible ${d.visible.width} x ${d.visible.height})`);
  await wide.close();

  // --- A page that changes shape while loading (a phone turned, a window
  // resized): the loading screen and the game fit the new shape ---
  const turned = await browser.newContext({ viewport: { width: 600, height: 800 } });
  page = await openPage(turned);
  const before3by4 = (await dump(page)).visible;
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(300);
  const afterTurn = await dump(page);
  await page.screenshot({ path: join(args.out, 'turned-loading.png') });
  check(afterTurn.scene === 'LoadingScene' && before3by4.width > 720 && afterTurn.visible.width === 720,
        `a page turned to a tall phone while loading shows the whole design width (${Math.round(before3by4.width)} -> ${afterTurn.visible.width})`);
  await turned.close();

  // --- 4. A phone: touch events, device pixel ratio 3 ---
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                           isMobile: true, hasTouch: true });
  page = await openPage(phone);
  d = await waitForScene(page, inTutorial, 'the phone reaches the tutorial');
  const px = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(px[0] === 1170 && px[1] === 2532, `the phone's canvas has device pixels (${px})`);
  check(d.visible.width === 720 && d.visible.height > 1280, `a tall phone shows the whole width and more height (${d.visible.width} x ${d.visible.height})`);
  c = d.classic;
  ({ from, to } = dragFor(c, c.tray[1], 6, 3));
  carried = await dragWith(page, d, from, to, touchFinger(await phone.newCDPSession(page)));
  check(shadowAt(carried.board), `a finger carries the lesson's piece over its target on the phone (${carried.board.slice(5, 9)})`);
  d = await waitForScene(page, (x) => x.classic && x.classic.teachStep === 2, 'the lesson passes on the phone');
  check(d.classic.teachStep === 2, 'the finger lets the piece go there and the lesson passes');
  const still = await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale]);
  check(still[0] === 0 && still[1] === 0 && still[2] === 1, `the page neither scrolled nor zoomed while dragging (${still})`);
  await page.screenshot({ path: join(args.out, 'phone.png') });
  // The backdrop reaches the bottom of the screen (the layout stays 9:16).
  // (Under the tutorial's dark veil the backdrop still shows blue; the
  // clear colour would be grey.)
  const [r, , b] = (await page.evaluate(compare, [readFileSync(join(args.out, 'phone.png')).toString('base64')])).bottom;
  check(b - r >= 4, `the phone's bottom rows show the blue backdrop, not the black clear colour (mean red ${r.toFixed(1)}, blue ${b.toFixed(1)})`);
  await phone.close();

  // --- 5. The page's frame against the desktop's ---
  const script = 'wait 4.5\n';
  const shotDir = mkdtempSync(join(tmpdir(), 'pt-web-shot-'));
  writeFileSync(join(shotDir, 'shot.txt'), `${script}screenshot ${join(args.out, 'desktop.png')}\n`);
  const run = spawnSync(args.program, ['--headless', '--seed', '7', '--data-dir', join(shotDir, 'data'),
                                      '--script', join(shotDir, 'shot.txt')], { encoding: 'utf8' });
  check(run.status === 0, `the desktop program takes its screenshot (status ${run.status} ${run.stderr ? run.stderr.slice(-300) : ''})`);
  const same = await browser.newContext({ viewport: { width: 720, height: 1280 }, deviceScaleFactor: 1 });
  page = await openPage(same, '?automate=1&seed=7');
  await page.evaluate((t) => window.puzzletessra.run(t), script);
  await page.waitForTimeout(100);
  await page.locator('#canvas').screenshot({ path: join(args.out, 'web.png') });
  const desktopPng = readFileSync(join(args.out, 'desktop.png')).toString('base64');
  const webPng = readFileSync(join(args.out, 'web.png')).toString('base64');
  const cmp = await page.evaluate(compare, [desktopPng, webPng]);
  console.log(`desktop vs page: ${JSON.stringify(cmp)}`);
  check(cmp.mean !== undefined && cmp.mean < 2 && cmp.off < 0.005,
        `the page's frame matches the desktop's screenshot (mean difference ${cmp.mean && cmp.mean.toFixed(3)}, ` +
        `${cmp.off !== undefined ? (cmp.off * 100).toFixed(3) : '?'}% of pixels off)`);
  // The browser takes the WebGL context away and gives it back: the game
  // draws the same frame again (the tutorial's hand moved one frame on).
  await page.evaluate(() => new Promise((done) => {
    const ext = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
    const canvas = document.getElementById('canvas');
    canvas.addEventListener('webglcontextlost', () => setTimeout(() => ext.restoreContext(), 50), { once: true });
    canvas.addEventListener('webglcontextrestored', () => setTimeout(done, 50), { once: true });
    ext.loseContext();
  }));
  await page.evaluate(() => window.puzzletessra.run('wait 0.016'));
  await page.waitForTimeout(100);
  await page.locator('#canvas').screenshot({ path: join(args.out, 'web-restored.png') });
  const again = await page.evaluate(compare, [webPng, readFileSync(join(args.out, 'web-restored.png')).toString('base64')]);
  check(again.mean !== undefined && again.mean < 2 && again.off < 0.01,
        `after the WebGL context was lost and restored the page draws the frame again (mean ${again.mean && again.mean.toFixed(3)})`);
  await same.close();

  // --- 7. Storage that fails ---
  // Blocked: every access to localStorage throws, as in some private modes.
  await part('blocked storage', async () => {
    const blocked = await browser.newContext({ viewport: { width: 720, height: 1280 } });
    await blocked.addInitScript(() => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('The operation is insecure.', 'SecurityError'); } });
    });
    const refusals = [];
    page = await openPage(blocked);
    page.on('console', (m) => { if (/refused|not being saved/.test(m.text())) refusals.push(`${m.type()} ${m.text()}`); });
    await page.evaluate(() => window.puzzletessra.run('wait 1.5'));
    check(await waitFor(() => bannerShown(page)), 'blocked storage: the red storage line is on screen');
    await page.evaluate(() => window.puzzletessra.run('wait 3'));
    check(refusals.length <= 2, `blocked storage is said once, not at every save (${refusals.length}: ${refusals.slice(0, 3)})`);
    await blocked.close();
  });

  // Full: the quota filled by other data; the line stays until there is room.
  await part('full storage', async () => {
    const full = await browser.newContext({ viewport: { width: 720, height: 1280 } });
    page = await openPage(full);
    await waitForScene(page, inTutorial, 'the tutorial starts before storage is full');
    const filled = await page.evaluate(() => {
      let n = 0;
      for (let size = 1 << 20; size >= 16; size >>= 1) {
        const chunk = 'x'.repeat(size);
        for (;;) { try { localStorage.setItem('filler-' + n, chunk); ++n; } catch (e) { break; } }
      }
      return n;
    });
    await hideOrShow(page, true);  // the save point, refused
    await hideOrShow(page, false);
    check(await waitFor(() => bannerShown(page)), `full storage (${filled} fillers): the red storage line is on screen`);
    const fullPlayed = await placeAPiece(page).catch(() => null);
    await page.evaluate(() => { for (const k of Object.keys(localStorage)) if (k.startsWith('filler-')) localStorage.removeItem(k); });
    check(await waitFor(async () => !(await bannerShown(page))), 'room again: the line goes within the retry');
    const keptText = await storeText(page);
    check(keptText !== null && keptText.length > 0, `what was played while storage was full is saved once there is room (${keptText && keptText.length} characters)`);
    void fullPlayed;
    await full.close();
  });

  // Unreadable texts: the page starts and keeps each text as it was, byte for byte.
  const deep = '['.repeat(30000) + ']'.repeat(30000);
  const unreadable = [
    ['30,000 nested arrays', deep],
    ['a text starting with NUL', '\u0000{"version":1}'],
    ['a lone surrogate', '{"version":1,"text":{"k":"\ud800"}}x\ud800'],
  ];
  for (const [what, text] of unreadable) await part(what, async () => {
    const ctx = await browser.newContext({ viewport: { width: 720, height: 1280 } });
    await ctx.addInitScript((t) => { if (!sessionStorage.getItem('seeded')) { sessionStorage.setItem('seeded', '1'); localStorage.setItem('puzzletessra.store', t); } }, text);
    const errorsBefore = pageErrors.length;
    page = await openPage(ctx);
    await waitForScene(page, inTutorial, `the game starts over ${what}`);
    const kept = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('puzzletessra.store.bad-'))
      .map((k) => localStorage.getItem(k)));
    check(pageErrors.length === errorsBefore && kept.length === 1 && kept[0] === text,
          `${what}: the game starts and the text is kept aside byte for byte (${kept.length} kept, ${kept[0] && kept[0].length} characters)`);
    await ctx.close();
  });
  // No room to copy it: the text stays where it is and the game does not save over it.
  await part('a big unreadable text', async () => {
    const crowded = await browser.newContext({ viewport: { width: 720, height: 1280 } });
    await crowded.addInitScript(() => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem('puzzletessra.store', '{' + 'z'.repeat(3 << 20));
      for (let size = 1 << 20, n = 0; size >= 16; size >>= 1) {
        const chunk = 'y'.repeat(size);
        for (;;) { try { localStorage.setItem('filler-' + n, chunk); ++n; } catch (e) { break; } }
      }
    });
    page = await openPage(crowded);
    await waitForScene(page, inTutorial, 'the game starts over a big unreadable text');
    await hideOrShow(page, true);
    await hideOrShow(page, false);
    const untouched = await page.evaluate(() => localStorage.getItem('puzzletessra.store') === '{' + 'z'.repeat(3 << 20));
    check(untouched && (await waitFor(() => bannerShown(page))),
          'a big unreadable text that cannot be copied is left untouched, and the storage line says the game is not saved');
    await crowded.close();
  });

  // --- 7b. Each player's page deals its own game; ?seed=N repeats one ---
  // Past the tutorial (whose trays are fixed), on a fresh store each time.
  await part('the first trays', async () => {
    const firstTray = async (query) => {
      const ctx = await browser.newContext({ viewport: { width: 720, height: 1280 } });
      await ctx.addInitScript(() => {
        if (!localStorage.getItem('puzzletessra.store'))
          localStorage.setItem('puzzletessra.store', '{"version":1,"int":{"teachIndex":5}}');
      });
      const p = await openPage(ctx, query);
      const d = await waitForScene(p, (x) => x.scene === 'GameScene' && x.classic.tray.some((t) => t),
                                   `a game past the tutorial (${query || 'no query'})`);
      await ctx.close();
      return JSON.stringify(d.classic.tray.map((t) => t && t.shape));
    };
    const unseeded = [await firstTray(''), await firstTray(''), await firstTray('')];
    check(new Set(unseeded).size > 1, `pages without a seed deal different trays (${unseeded.join(' ')})`);
    const seeded = [await firstTray('?seed=5'), await firstTray('?seed=5')];
    check(seeded[0] === seeded[1], `a page with ?seed=5 deals the same tray again (${seeded.join(' ')})`);
  });

  // --- 8. A new build replaces the cache, never mixes with the old ---
  await part('a new build', async () => {
    const copy = join(args.out, 'page-copy');
    rmSync(copy, { recursive: true, force: true });
    cpSync(args.page, copy, { recursive: true });
    const copyServer = await startServer(copy, 0);
    const ctx = await browser.newContext({ viewport: { width: 720, height: 1280 } });
    page = await openPage(ctx, '', copyServer.url);
    const first = await page.evaluate(async () => { await navigator.serviceWorker.ready; return caches.keys(); });
    // The new build: another page and its worker with another version.
    writeFileSync(join(copy, 'index.html'), readFileSync(join(copy, 'index.html'), 'utf8')
      .replace('<title>puzzletessra</title>', '<title>puzzletessra</title><meta name="build" content="two">'));
    writeFileSync(join(copy, 'sw.js'), readFileSync(join(copy, 'sw.js'), 'utf8').replace(/const VERSION = '[^']*'/, "const VERSION = 'two'"));
    const state = () => page.evaluate(async () => ({
      two: !!document.querySelector('meta[name=build]'), caches: (await caches.keys()).sort(),
      waiting: !!(await navigator.serviceWorker.getRegistration()).waiting }));
    await page.reload();
    await page.waitForFunction(() => window.puzzletessra && window.puzzletessra.firstFrameMs !== null);
    const reloaded = await state();
    await waitFor(async () => (await state()).waiting, 15000);
    const fetched = await state();
    await page.close();
    page = await openPage(ctx, '', copyServer.url);
    await waitFor(async () => (await state()).caches.length === 1, 5000);
    const taken = await state();
    check(!reloaded.two && fetched.waiting && fetched.caches.length === 2 && taken.two &&
          JSON.stringify(taken.caches) === '["puzzletessra-two"]',
          `a new build is fetched beside the old one (${fetched.caches.join(' ')}) while the open page keeps the old, ` +
          `and serves the next page alone (${taken.caches.join(' ')}; first ${first.join(' ')})`);
    await ctx.close();
    copyServer.server.close();
  });

  // --- 9. A phone on 3G: the loading screen long before the last package ---
  // Chromium's own throttling (1.6 Mbit/s, 150 ms, CPU / 4). The package of
  // the classic screen's pictures is held back until the bar is seen
  // waiting at its end, so the wait is checked on every run.
  await part('a phone on 3G', async () => {
    const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await ctx.addInitScript(() => {
      if (!localStorage.getItem('puzzletessra.store'))
        localStorage.setItem('puzzletessra.store', '{"version":1,"int":{"teachIndex":5}}');
    });
    const p = await ctx.newPage();
    p.on('pageerror', (e) => { pageErrors.push(String(e)); console.log(`page error: ${e}`); });
    const errors = [], notYet = [];
    p.on('console', (m) => {
      if (m.type() === 'error' && !/404/.test(m.text())) errors.push(m.text());
      if (/has not arrived yet/.test(m.text())) notYet.push(m.text());
    });
    const cdp = await ctx.newCDPSession(p);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 93750 });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    let release;
    const held = new Promise((r) => { release = r; });
    await p.route('**/puzzletessra-rest.data', async (route) => { await held; await route.continue(); });
    await p.goto(url);
    await p.waitForFunction(() => window.puzzletessra && window.puzzletessra.firstFrameMs !== null, null, { timeout: 60000 });
    const first = await p.evaluate(() => ({ ms: window.puzzletessra.firstFrameMs, last: window.puzzletessra.allArrivedMs,
                                            scene: window.puzzletessra.dump().scene }));
    check(first.scene === 'LoadingScene' && first.last === null,
          `on 3G the loading screen is drawn (${Math.round(first.ms)} ms) before the last package arrives (${JSON.stringify(first)})`);
    const waits = await waitFor(async () => JSON.stringify(await dump(p)).includes('Still downloading the game'), 15000);
    const waiting = await dump(p);
    await p.screenshot({ path: join(args.out, 'phone-3g-waiting.png') });
    check(waits && waiting.scene === 'LoadingScene',
          `without the classic screen's pictures the full bar waits and says so (scene ${waiting.scene})`);
    release();
    const d = await waitForScene(p, (x) => x.scene === 'GameScene' && x.classic && x.classic.tray.some((t) => t) && !x.classic.busy,
                                 'the classic screen opens once its pictures arrive', 30000);
    const before = d.classic;
    const after = await placeAPiece(p);
    const placed = before.tray.find((t) => t);
    check(after.score > before.score,
          `the game then plays: a placement scores (${before.score} -> ${after.score}, first piece of ${placed && shapes[placed.shape].length} cells)`);
    await waitFor(() => p.evaluate(() => window.puzzletessra.allArrivedMs !== null), 20000);
    check(errors.length === 0 && new Set(notYet).size === notYet.length,
          `sounds asked for before they arrived were skipped, each logged once, without errors (${notYet.length} skipped, errors: ${errors.join(' | ')})`);
    await ctx.close();
  });
} catch (e) {
  check(false, `the browser test ran to its end (${e && e.stack})`);
} finally {
  await browser.close();
  server.close();
  deskServer.server.close();
}
if (failures.length) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}
console.log('all checks passed');
