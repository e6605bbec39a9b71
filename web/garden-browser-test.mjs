// Browser test of the garden on a tall phone: serves the built page, opens
// droplet.html?scene=scenes/garden.json in headless Chromium as a 360 x 780
// touch phone at density 3 (a 720 x 1560 drawing buffer: the page draws at
// most at density 2, and holds it here, fixedscale) and checks the
// canvas with tests/player/check-garden-screenshot: the view as the garden
// opens, then, with a finger (a touch through the browser's own touch
// events) holding the on-screen stick pushed forward, the knob at its rim
// and the droplet walked up the path.
//
//   node web/garden-browser-test.mjs [PAGE_DIR] [--out FILE.png] (FILE-pushed.png beside it)
//
// PAGE_DIR defaults to build/web/web. Chromium: CHROMIUM (default
// /usr/bin/chromium). Exits 1 on a failure.
import { chromium } from 'playwright-core';
import { createServer } from 'node:http';
import { readFile, writeFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');
const argv = process.argv.slice(2);
const outAt = argv.indexOf('--out');
const out = path.resolve(outAt >= 0 ? argv.splice(outAt, 2)[1] : path.join(root, 'build/web/garden-phone-screenshot.png'));
const pageDir = path.resolve(argv[0] ?? path.join(root, 'build/web/web'));
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function fail(message) {
  console.error(`garden browser test: FAIL: ${message}`);
  process.exitCode = 1;
}

// A static server for the page folder only.
const server = createServer(async (req, res) => {
  const url = new URL(req.url, 'http://localhost');
  const file = path.join(pageDir, path.normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, ''));
  if (!file.startsWith(pageDir + path.sep)) return res.writeHead(403).end();
  try {
    const body = await readFile(file);
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' }).end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    // Sound may start without a tap: whether headless Chromium holds it varies from run to run, and
    // the page's "Tap to start" veil would then dim the views these tests read.
    '--autoplay-policy=no-user-gesture-required'],
});
try {
  const context = await browser.newContext({
    viewport: { width: 360, height: 780 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  const logs = [];
  page.on('console', m => logs.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', e => logs.push(`pageerror: ${e.message}`));
  const port = server.address().port;
  await page.goto(`http://127.0.0.1:${port}/droplet.html?scene=scenes/garden.json&frames=100000&stats&verbose=1&ads=nofill&fixedscale`);
  await page.waitForFunction(() => window.Module && Module.dropletFrame >= 30, null, { timeout: 120000 });
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  console.log(`garden browser test: canvas ${size[0]} x ${size[1]} pixels`);
  if (size[0] !== 720 || size[1] !== 1560) fail(`the canvas is ${size[0]} x ${size[1]}, expected 720 x 1560`);
  const check = async (view, file) => {
    await writeFile(file, await (await page.$('#canvas')).screenshot({ type: 'png' }));
    console.log(`garden browser test: screenshot ${file}`);
    try {
      console.log(execFileSync(path.join(root, 'tests/player/check-garden-screenshot'), [view, file], { encoding: 'utf8' }).trimEnd());
    } catch (e) {
      console.log(String(e.stdout ?? '').trimEnd());
      fail(`the screenshot does not look like the garden's ${view} view`);
    }
  };
  await check('start', out);

  // The stick's centre is 250 x 320 pixels of the interface's 1080 x 2340
  // layout from the bottom-left corner: CSS pixels a third of that. The
  // finger goes down there and up 70 CSS pixels, past the rim.
  const cdp = await context.newCDPSession(page);
  const stick = { x: 250 / 3, y: (2340 - 320) / 3 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...stick, id: 1 }] });
  await page.waitForTimeout(100);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: stick.x, y: stick.y - 70, id: 1 }] });
  const pushedAt = await page.evaluate(() => Module.dropletFrame);
  // At least 2.5 s of game time: the droplet walks onto the path.
  await page.waitForTimeout(2500);
  await page.waitForFunction(n => Module.dropletFrame >= n + 60, pushedAt, { timeout: 60000 });
  await check('pushed', out.replace(/\.png$/, '') + '-pushed.png');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });

  const problems = logs.filter(l =>
    /GL error|does not compile|does not link|pageerror|Aborted|no mesh named|no texture named|Motor on|CameraControl on|OnScreenStick/.test(l));
  for (const p of problems) fail(`the page reported: ${p}`);
  await context.close();
} catch (e) {
  fail(e.message);
} finally {
  await browser.close();
  server.close();
}
if (!process.exitCode) console.log('garden browser test: ok');
