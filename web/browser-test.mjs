// Browser test of the web page: serves the built page from a local static
// server, opens it in headless Chromium (WebGL2 through SwiftShader), waits
// for the lit sample scene to run its frames, takes a screenshot of the
// canvas and checks it like the native screenshot. Then opens the menu on a
// tall phone with a notch: the game keeps to the page's safe area, and its
// debug log stays out of the console unless the address asks for it. Then
// the game's own views, played with the mouse and checked by the native
// screenshots' checks: the main menu, the level browser of a fresh install
// with its locked buttons, level 1's revive panel and an interstitial. Then
// the scenery: the menu's backdrop (planet and jelly mascot), and two frames
// of the jelly sample whose droplet must have moved between them (WebGL2
// compiles the jelly shader here).
// Last it plays on a phone with real touch events and nothing else
// (phone-game.mjs).
//
//   node web/browser-test.mjs [PAGE_DIR] [--out FILE.png] [--phone-out FILE.png] [--views DIR] [--frames N]
//     [--scenery-out PREFIX]   (PREFIX-backdrop.png, PREFIX-jelly-a.png, PREFIX-jelly-b.png)
//
// PAGE_DIR defaults to build/web/web (droplet.html, .js, .wasm, .data); the
// views' screenshots go to DIR (default build/web) as browser-menu.png,
// browser-level-browser.png, browser-revive.png, browser-interstitial.png.
// Chromium: CHROMIUM (default /usr/bin/chromium). Exits 1 on a failure.
import { chromium } from 'playwright-core';
import { createServer } from 'node:http';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { playOnAPhone, leaveMidRun, badInput } from './phone-game.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');
const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  if (i < 0) return fallback;
  const value = argv[i + 1];
  argv.splice(i, 2);
  return value;
};
const out = path.resolve(option('--out', path.join(root, 'build/web/browser-screenshot.png')));
const phoneOut = path.resolve(option('--phone-out', path.join(root, 'build/web/browser-phone-screenshot.png')));
const viewsDir = path.resolve(option('--views', path.join(root, 'build/web')));
const sceneryOut = path.resolve(option('--scenery-out', path.join(root, 'build/web/browser-scenery')));
const frames = Number(option('--frames', '30'));
const pageDir = path.resolve(argv[0] ?? path.join(root, 'build/web/web'));
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// A static server for the page folder only.
function serve(folder) {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const file = path.join(folder, path.normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, ''));
    if (!file.startsWith(folder + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function fail(message) {
  console.error(`browser test: FAIL: ${message}`);
  process.exitCode = 1;
}

// Runs one of the screenshot checks (a script under tests/) on a PNG and
// prints what it measured; its failure is the test's.
function check(script, args, what) {
  try {
    console.log(execFileSync(path.join(root, script), args, { encoding: 'utf8' }).trimEnd());
  } catch (e) {
    console.log(String(e.stdout ?? '').trimEnd());
    fail(`${args.at(-1)} does not look like ${what}`);
  }
}

// The menu on a 390 x 844 phone at density 2 whose notch and home bar take
// 47 and 34 CSS pixels (the page reads env(safe-area-inset-*), which headless
// Chromium leaves at 0, so the test sets the page's measure of it). With no
// ad fill the menu's ads fail to load after the network's latency (real time
// on the page) and write "Failed To get Banner" to the debug log: without
// verbose=1 it must not reach the console; with it, it must.
async function phoneChecks() {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  await context.addInitScript(() => document.addEventListener('DOMContentLoaded', () => {
    const style = document.createElement('style');
    style.textContent = '#safe-area { padding: 47px 0 34px 0 !important; }';
    document.head.append(style);
    window.dispatchEvent(new Event('resize'));
  }));
  const page = await context.newPage();
  const run = async query => {
    const logs = [];
    page.removeAllListeners('console');
    page.on('console', m => logs.push({ type: m.type(), text: m.text() }));
    await page.goto(`http://127.0.0.1:${port}/droplet.html?scene=0&frames=240&stats&ads=nofill&fixedscale${query}`);
    await page.waitForFunction(() => window.Module && Module.dropletDone === true, null, { timeout: 120000 });
    return logs;
  };

  const quiet = await run('');
  // Chromium's own notice that audio waits for a gesture is not the game's.
  const browserNotice = /AudioContext was not allowed to start/;
  const leaked = quiet.filter(l => !browserNotice.test(l.text) &&
    (l.type === 'warning' || l.type === 'error' || /Failed To get|Error !!!/.test(l.text)));
  for (const l of leaked) fail(`without verbose the console got ${l.type}: ${l.text}`);
  const safe = quiet.find(l => l.text.startsWith('screen '));
  // 780 x 1688 pixels; the safe area starts 68 px up and leaves 94 px at the top.
  if (!safe) fail('the phone page printed no screen line');
  else if (safe.text !== 'screen 780 x 1688, safe area 0 68 780 1526')
    fail(`the phone page's safe area is "${safe.text}", expected the notch and home bar kept clear`);
  else console.log(`browser test: phone page: ${safe.text}; nothing of the debug log in the console`);
  await writeFile(phoneOut, await (await page.$('#canvas')).screenshot({ type: 'png' }));
  console.log(`browser test: phone screenshot ${phoneOut}`);

  const verbose = await run('&verbose=1');
  if (!verbose.some(l => l.text === 'Failed To get Banner')) fail('with verbose=1 the console did not get the debug log');
  else console.log('browser test: with verbose=1 the debug log reaches the console');
  await context.close();
}

// The game's views at the native window's 540 x 960 and density 1, so the
// native checks' regions apply. Each page is a fresh install (a new context:
// nothing saved), and the player's input is the mouse on the canvas.
async function openGame(query) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  // The game vibrates once at every death that ends a run.
  await context.addInitScript(() => {
    window.dropletVibrations = 0;
    navigator.vibrate = () => {
      window.dropletVibrations += 1;
      return true;
    };
  });
  const page = await context.newPage();
  const logs = [];
  page.on('console', m => logs.push(m.text()));
  page.on('pageerror', e => fail(`pageerror: ${e.message}`));
  page.opened = Date.now();
  // At the full density: the checks read the interface's text.
  await page.goto(`http://127.0.0.1:${port}/droplet.html?${query}&fixedscale`);
  await page.waitForFunction(() => window.Module && Module.dropletFrame >= 2, null, { timeout: 60000 });
  return { context, page, logs };
}

// Lets about `seconds` of game time pass: at least that long, and at least
// one frame for each 0.1 s of it (the longest step a frame takes).
async function play(page, seconds) {
  const from = await page.evaluate(() => Module.dropletFrame);
  await page.waitForTimeout(seconds * 1000);
  await page.waitForFunction(n => Module.dropletFrame >= n, from + Math.ceil(seconds / 0.1), { timeout: 60000 });
}

// Waits for `count` console lines that read `text` (the debug log, verbose=1).
async function logged(logs, text, count, what) {
  const deadline = Date.now() + 60000;
  while (logs.filter(l => l === text).length < count) {
    if (Date.now() > deadline) throw new Error(`no "${text}" in the console: ${what} did not come`);
    await new Promise(resolve => setTimeout(resolve, 50));
  }
}

// A mouse tap on a point of the interface's 1080 x 1920 reference layout,
// from its top left (scaled to fit the canvas, about its centre), held for
// two frames.
async function tap(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  const scale = Math.min(box.width / 1080, box.height / 1920);
  await page.mouse.move(box.x + box.width / 2 + (x - 540) * scale, box.y + box.height / 2 + (y - 960) * scale);
  await page.mouse.down();
  const from = await page.evaluate(() => Module.dropletFrame);
  await page.waitForFunction(n => Module.dropletFrame >= n, from + 2);
  await page.mouse.up();
}

async function shoot(page, name) {
  const file = path.join(viewsDir, name);
  await writeFile(file, await (await page.$('#canvas')).screenshot({ type: 'png' }));
  const frame = await page.evaluate(() => Module.dropletFrame);
  console.log(`browser test: screenshot ${file} (frame ${frame}, ${((Date.now() - page.opened) / 1000).toFixed(1)} s after the page opened)`);
  return file;
}

async function gameViews() {
  await mkdir(viewsDir, { recursive: true });
  // The main menu once its items have come in.
  let game = await openGame('scene=0&frames=60&ads=nofill');
  await game.page.waitForFunction(() => Module.dropletDone === true, null, { timeout: 120000 });
  check('tests/menu/check-menu-screenshot', ['menu', await shoot(game.page, 'browser-menu.png')], 'the main menu');
  await game.context.close();

  // PLAY, and the level browser slides in: level 1 open, the rest locked.
  game = await openGame('scene=0&ads=nofill');
  await tap(game.page, 540, 1260);
  await play(game.page, 1.5);
  check('tests/menu/check-menu-screenshot', ['browser', await shoot(game.page, 'browser-level-browser.png')],
        'the level browser');
  await game.context.close();

  // Level 1 with the house network filling: each run into the clay wall is
  // offered a revive (the revive panel, its NO THANKS 420 below the centre),
  // then the death panel (RETRY 170 below it); the third run-ending death
  // puts up the interstitial, whose close button comes after 3 s.
  game = await openGame('scene=4&ads=fill&verbose=1');
  const { page, logs } = game;
  for (let death = 1; death <= 3; ++death) {
    await logged(logs, 'revive', death, `revive offer ${death}`);
    await play(page, death === 1 ? 1.5 : 0.5);
    if (death === 1) check('tests/run/check-revive-screenshot', [await shoot(page, 'browser-revive.png')], 'the revive panel');
    await tap(page, 540, 1380);
    await page.waitForFunction(n => window.dropletVibrations >= n, death, { timeout: 60000 });
    if (death < 3) {
      await play(page, 1);
      await tap(page, 540, 1130);
    }
  }
  await logged(logs, 'PLay Video', 1, 'the interstitial');
  await play(page, 3.5);
  check('tests/platform/app/check-interstitial-screenshot', [await shoot(page, 'browser-interstitial.png')],
        'an interstitial');
  await game.context.close();
}

// Runs the page at a size for a number of frames and writes the canvas.
async function shootAt(viewport, query, file) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const logs = [];
  page.on('console', m => logs.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', e => logs.push(`pageerror: ${e.message}`));
  await page.goto(`http://127.0.0.1:${port}/droplet.html?${query}&verbose=1&ads=nofill&fixedscale`);
  await page.waitForFunction(() => window.Module && Module.dropletDone === true, null, { timeout: 120000 });
  for (const p of logs.filter(l => /GL error|does not compile|does not link|pageerror|Aborted|cannot load the mesh/.test(l)))
    fail(`the page (${query}) reported: ${p}`);
  await writeFile(file, await (await page.$('#canvas')).screenshot({ type: 'png' }));
  await context.close();
  console.log(`browser test: screenshot ${file}`);
}

async function sceneryChecks() {
  const backdrop = `${sceneryOut}-backdrop.png`;
  await shootAt({ width: 540, height: 960 }, 'scene=0&frames=60', backdrop);
  check('tests/scenery/check-scenery-screenshot', ['backdrop', backdrop], "the menu's backdrop");
  // At a fixed 60 frames a second, so both frames fall at the same moments of
  // the sway however fast this machine draws.
  const [a, b] = [`${sceneryOut}-jelly-a.png`, `${sceneryOut}-jelly-b.png`];
  await shootAt({ width: 540, height: 960 }, 'scene=scenes/sample_jelly.json&frames=30&dt=0.0166667', a);
  await shootAt({ width: 540, height: 960 }, 'scene=scenes/sample_jelly.json&frames=75&dt=0.0166667', b);
  check('tests/scenery/check-scenery-screenshot', ['wobble', a, b], 'a jelly that wobbles between two frames');
}

const server = await serve(pageDir);
const port = server.address().port;
// SwiftShader gives WebGL2 without a GPU; it must be asked for explicitly.
const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    // Sound may start without a tap: whether headless Chromium holds it varies from run to run, and
    // the page's "Tap to start" veil would then dim the views these tests read.
    '--autoplay-policy=no-user-gesture-required'],
});
try {
  // A phone-shaped page at twice the pixel density: the drawing buffer must
  // follow the density.
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2 });
  const page = await context.newPage();
  const logs = [];
  page.on('console', m => logs.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', e => logs.push(`pageerror: ${e.message}`));

  const started = Date.now();
  // verbose: the debug log reaches the console, where shader and GL
  // problems show.
  await page.goto(`http://127.0.0.1:${port}/droplet.html?scene=scenes/sample_run.json&frames=${frames}&stats&verbose=1&ads=nofill&fixedscale&msaa=1`);
  const webgl2 = await page.evaluate(() => !!document.createElement('canvas').getContext('webgl2'));
  if (!webgl2) fail('this Chromium gives no WebGL2 context');
  await page.waitForFunction(() => window.Module && (Module.dropletFrame >= 1), null, { timeout: 60000 });
  const firstFrame = Date.now() - started;
  await page.waitForFunction(() => Module.dropletDone === true, null, { timeout: 120000 });
  const info = await page.evaluate(() => ({
    frames: Module.dropletFrame,
    width: Module.canvas.width,
    height: Module.canvas.height,
    cssWidth: Module.canvas.clientWidth,
    cssHeight: Module.canvas.clientHeight,
  }));
  console.log(`browser test: first frame after ${firstFrame} ms; ${info.frames} frames; canvas ${info.width} x ${info.height} pixels for ${info.cssWidth} x ${info.cssHeight} CSS pixels`);
  for (const line of logs) console.log(`  page ${line}`);

  if (info.frames !== frames) fail(`expected ${frames} frames, the page drew ${info.frames}`);
  if (info.width !== info.cssWidth * 2 || info.height !== info.cssHeight * 2)
    fail('the drawing buffer does not follow the device pixel ratio');
  const stats = logs.find(l => l.includes('draw calls'));
  if (!stats) fail('the page printed no draw-call stats');
  else {
    const calls = Number(/draw calls (\d+)/.exec(stats)[1]);
    if (!(calls > 0 && calls <= 150)) fail(`${calls} draw calls per frame (budget 150)`);
  }
  const problems = logs.filter(l => /GL error|does not compile|does not link|pageerror|Aborted|no mesh named|no texture named/.test(l));
  for (const p of problems) fail(`the page reported: ${p}`);

  const canvas = await page.$('#canvas');
  await writeFile(out, await canvas.screenshot({ type: 'png' }));
  console.log(`browser test: screenshot ${out}`);
  check('tests/platform/render/check-screenshot', [out], 'the lit sample scene');

  await phoneChecks();
  await gameViews();
  await sceneryChecks();
  await playOnAPhone(browser, port);
  await leaveMidRun(browser, port);
  await badInput(browser, port);
} catch (e) {
  fail(e.message);
} finally {
  await browser.close();
  server.close();
}
if (!process.exitCode) console.log('browser test: ok');
