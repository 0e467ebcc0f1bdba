// Packs the game's assets for the page in three packages, so the loading
// screen shows long before everything has downloaded on a slow phone:
//   puzzletessra-first.data  what the loading screen shows: the UI package's
//                            descriptions (every *.json under ui/), the
//                            pictures and fonts of its "loading" component
//                            (and of the components it holds);
//                            in the page's files before the program starts;
//   puzzletessra-rest.data   everything else but the sounds (the classic
//                            screen's pictures, animations, effects), fetched
//                            while the loading screen plays;
//   puzzletessra-sound.data  the sounds (sound/), fetched last.
// Left out: the UI sources (ui-src/), README.md and the icons (icon/, the
// page has its own copies).
//
// A package: a little-endian uint32 with the whole package's size, a uint32
// with the length of the index, the index (UTF-8 JSON: [[path, size], ...],
// paths relative to the assets folder) and the files' bytes in its order.
// index.html unpacks it under /assets.
//   node pack_assets.mjs --assets DIR --out DIR [--ui tessra]
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, posix, relative, sep } from 'node:path';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!args.assets || !args.out) {
  console.error('pack_assets: usage: node pack_assets.mjs --assets DIR --out DIR [--ui NAME]');
  process.exit(2);
}
const uiName = args.ui || 'tessra';
const LEFT_OUT = ['ui-src/', 'README.md', 'icon/'];

function fail(what) {
  console.error(`pack_assets: ${what}`);
  process.exit(1);
}

function walk(dir) {
  const out = [];
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) out.push(...walk(path));
    else out.push(relative(args.assets, path).split(sep).join('/'));
  }
  return out;
}

// The pictures and fonts a component of the UI package shows, with those of
// the components it holds.
function shownBy(ui, component, seen = new Set()) {
  if (seen.has(component)) return [];
  seen.add(component);
  const item = ui.byName.get(component);
  if (!item || item.type !== 'component') fail(`ui/${uiName}/package.json has no component "${component}"`);
  const text = readFileSync(join(args.assets, 'ui', uiName, item.file), 'utf8');
  const shown = [];
  const visit = (node) => {
    if (Array.isArray(node)) return node.forEach(visit);
    if (!node || typeof node !== 'object') return;
    for (const key of ['item', 'component', 'extends', 'font']) {
      const used = ui.byName.get(node[key]);
      if (!used) continue;
      if (used.type === 'image' || used.type === 'font') shown.push(posix.normalize(`ui/${uiName}/${used.file}`));
      else if (used.type === 'component') shown.push(...shownBy(ui, used.name, seen));
      else if (used.type === 'movieclip') shown.push(...(used.frames || []).map((f) => `ui/${uiName}/${f}`));
    }
    Object.values(node).forEach(visit);
  };
  visit(JSON.parse(text));
  return shown;
}

const all = walk(args.assets).filter((f) => !LEFT_OUT.some((l) => (l.endsWith('/') ? f.startsWith(l) : f === l)));
const packageFile = join(args.assets, 'ui', uiName, 'package.json');
const uiPackage = JSON.parse(readFileSync(packageFile, 'utf8'));
const ui = { byName: new Map((uiPackage.items || []).map((i) => [i.name, i])) };

const first = new Set([
  ...all.filter((f) => f.startsWith('ui/') && f.endsWith('.json')),
  ...shownBy(ui, 'loading'),
]);
for (const f of first) if (!all.includes(f)) fail(`${f} (shown by the loading screen) is not among the assets`);
const sound = all.filter((f) => f.startsWith('sound/') && !first.has(f));
const rest = all.filter((f) => !first.has(f) && !sound.includes(f));

function pack(name, files) {
  const index = Buffer.from(JSON.stringify(files.map((f) => [f, statSync(join(args.assets, f)).size])), 'utf8');
  const bodies = files.map((f) => readFileSync(join(args.assets, f)));
  const size = 8 + index.length + bodies.reduce((n, b) => n + b.length, 0);
  const head = Buffer.alloc(8);
  head.writeUInt32LE(size, 0);
  head.writeUInt32LE(index.length, 4);
  const out = Buffer.concat([head, index, ...bodies]);
  writeFileSync(join(args.out, name), out);
  console.log(`pack_assets: ${name}: ${files.length} files, ${out.length} bytes`);
}
mkdirSync(args.out, { recursive: true });
pack('puzzletessra-first.data', [...first].sort());
pack('puzzletessra-rest.data', rest);
pack('puzzletessra-sound.data', sound);
