// Browser tests that play the page as a player on a phone would: headless
// Chromium with a 360 x 640 touch screen, real touch events through the
// DevTools protocol (Input.dispatchTouchEvent) and the browser's own back
// button and focus, and no call into the game.
//
// What they read, and why: the game's state only shows on its canvas, so
// the tests read pixels of page screenshots (ImageMagick gives a box's mean
// colour): a tile of the level browser is orange when open and grey-blue
// when locked, the pause panel is a cream card, the resume count a white
// number, and the HUD's clock box stands still while its number does. The
// page's own storage (localStorage, which the game writes its progress to)
// shows the win being kept. The page counts its frames in Module.dropletFrame,
// and dt=0.05 makes each frame 0.05 s of game time, so the swipes keep the
// game's rhythm however slowly the machine draws.
//
// Positions are those of the interface's 1080 x 1920 reference layout, which
// a 9:16 screen shows at a third of the size: PLAY at (180, 420), level
// tiles at y 287 (1 at x 97, 2 at x 180), the win panel's NEXT at (180, 375).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const VIEW = { width: 360, height: 640 };
const DT = 0.05;
const PLAY = [180, 420];
const TILE_1 = [97, 287];
const TILE_2 = [180, 287];
const NEXT = [180, 375];
const TITLE = [180, 90];       // the menu's title, no button
const EXIT_YES = [180, 398];   // the exit panel's confirm button
// Inside a tile, clear of its number or lock.
const TILE_CORNER = [-30, -30, 14, 14];
const CLOCK_BOX = [142, 26, 76, 30];       // the HUD's seconds
const PAUSE_CARD = [62, 318, 16, 16];      // a plain part of the pause panel's card
const COUNT_BOX = [150, 235, 60, 90];      // the resume count's number

function fail(message) {
  console.error(`browser test: FAIL: ${message}`);
  process.exitCode = 1;
}

const scratch = mkdtempSync(path.join(tmpdir(), 'droplet-phone-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
let shots = 0;

// Mean colour (0..1) of a box of a screenshot, and its share of near-white pixels.
async function look(page, [x, y, w, h]) {
  const file = path.join(scratch, `shot${shots++}.png`);
  writeFileSync(file, await page.screenshot({ clip: { x, y, width: w, height: h } }));
  const run = args => execFileSync('convert', [file, ...args, 'info:'], { encoding: 'utf8' });
  const out = (run(['-format', '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] ']) +
               run(['-fx', '(r>0.85&&g>0.85&&b>0.85)?1:0', '-format', '%[fx:mean]'])).trim().split(/\s+/).map(Number);
  return { r: out[0], g: out[1], b: out[2], white: out[3], file };
}
const orange = c => c.r > 0.8 && c.g > 0.35 && c.g < 0.75 && c.b < 0.4;
const cream = c => c.r > 0.85 && c.g > 0.85 && c.b > 0.8;
async function sameBox(page, box, a) {
  const b = await look(page, box);
  const d = Math.abs(a.r - b.r) + Math.abs(a.g - b.g) + Math.abs(a.b - b.b);
  return { same: d < 0.01 && Math.abs(a.white - b.white) < 0.01, now: b };
}

// A phone page and its touch screen.
async function openPhone(browser, { init } = {}) {
  const context = await browser.newContext({ viewport: VIEW, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  // Frame lengths as the browser draws them, for the budget.
  await context.addInitScript(() => {
    window.dropletFrameTimes = [];
    let last = 0;
    const tick = t => { if (last) window.dropletFrameTimes.push([t, t - last]); last = t; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const logs = [];
  page.on('console', m => logs.push(m.text()));
  page.on('pageerror', e => logs.push(`pageerror: ${e.message}`));
  const cdp = await context.newCDPSession(page);
  const touch = (type, x, y) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  const frame = () => page.evaluate(() => (window.Module && Module.dropletFrame) || 0);
  const phone = {
    context, page, logs, cdp,
    frame,
    // Waits until n more frames have been drawn.
    async frames(n) {
      const target = (await frame()) + n;
      await page.waitForFunction(t => Module.dropletFrame >= t, target, { timeout: 300000, polling: 50 });
    },
    async tap([x, y]) {
      await touch('touchStart', x, y);
      await phone.frames(2);
      await touch('touchEnd');
      await phone.frames(2);
    },
    // A quick sideways drag of 120 CSS pixels across the middle.
    async swipe(dx) {
      const [x, y] = [180, 420];
      await touch('touchStart', x, y);
      for (const k of [1, 2, 3]) await touch('touchMove', x + (dx * k) / 3, y);
      await touch('touchEnd');
    },
    async open(query) {
      const started = Date.now();
      await page.goto(`http://127.0.0.1:${phone.port}/droplet.html?ads=nofill&verbose=1&dt=${DT}${query ?? ''}`);
      await page.waitForFunction(() => window.Module && Module.dropletFrame >= 1, null, { timeout: 120000 });
      return Date.now() - started;
    },
    // The first tap: "Tap to start" when the browser holds the sound.
    async start() {
      await phone.frames(10);  // the page has made its sound by now
      const waiting = await page.evaluate(() => document.getElementById('tap').classList.contains('shown'));
      if (waiting) await phone.tap([180, 560]);
      return waiting;
    },
    // The browser's back button.
    async back() {
      const { currentIndex, entries } = await cdp.send('Page.getNavigationHistory');
      if (currentIndex < 1) return fail('the page left no history entry for the back button');
      await cdp.send('Page.navigateToHistoryEntry', { entryId: entries[currentIndex - 1].id });
      await phone.frames(3);
    },
  };
  return phone;
}

// A tap after which the page may be gone: no waiting on its frames once
// the finger is up (the game sees it down for two frames first).
async function touchAt(phone, [x, y]) {
  const touch = (type, points) => phone.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x, y, id: 1 }]);
  await phone.frames(2);
  await touch('touchEnd', []).catch(() => {});
}

// The page's longest frame after its first second, ms.
async function longestFrame(page, firstFrameAt) {
  return page.evaluate(from => {
    const times = window.dropletFrameTimes.filter(([t]) => t > from + 1000).map(([, d]) => d);
    return { longest: Math.max(0, ...times), frames: times.length };
  }, firstFrameAt);
}

// Menu, level 1 to a win with swipes, the next level, the menu by the back
// button, a reload that finds level 2 open, and the page offline.
export async function playOnAPhone(browser, port) {
  const phone = await openPhone(browser);
  phone.port = port;
  const { page } = phone;
  try {
    const firstFrame = await phone.open();
    const firstFrameAt = await page.evaluate(() => performance.now());
    console.log(`browser test: phone game: first frame after ${firstFrame} ms (budget 1000 ms${firstFrame <= 1000 ? '' : ': OVER'})`);
    const waited = await phone.start();
    const sound = await page.evaluate(() => audioContexts.map(c => c.state));
    if (waited && !sound.every(s => s === 'running')) fail(`the first tap did not start the sound (${sound})`);
    if (await page.evaluate(() => document.getElementById('tap').classList.contains('shown')))
      fail('"Tap to start" stayed up after the first tap');
    console.log(`browser test: phone game: ${waited ? '"Tap to start" was up; ' : ''}sound ${sound.join(', ') || 'none'} after the first tap`);

    await phone.tap(PLAY);
    await phone.frames(30);
    if (!orange(await look(page, corner(TILE_1)))) fail('the level browser does not show level 1 open');
    if (orange(await look(page, corner(TILE_2)))) fail('level 2 is open before level 1 was won');
    await phone.tap(TILE_1);
    await phone.frames(40);  // the load, and the run's start

    // Left and right in turn, one swipe every 23 frames (1.15 s of game time).
    // The first level's record (the progress store counts levels from 0).
    const record = () => page.evaluate(() => localStorage.getItem('droplet-run:Level0'));
    let won = false;
    for (let k = 0; k < 26 && !won; ++k) {
      await phone.swipe(k % 2 ? 120 : -120);
      await phone.frames(23);
      won = (await record()) === '1';
    }
    // The win is kept within a few seconds (here at most 4 s of frames).
    for (let k = 0; k < 8 && (await record()) !== '1'; ++k) await phone.frames(10);
    if ((await record()) !== '1') fail('level 1 was not won by swiping left and right in turn (no Level0 record in local storage)');
    else console.log('browser test: phone game: level 1 won by swipes; local storage keeps the win');
    const frames = await longestFrame(page, firstFrameAt);
    console.log(`browser test: phone game: longest frame after the first second ${frames.longest.toFixed(0)} ms ` +
                `over ${frames.frames} frames (budget 100 ms${frames.longest <= 100 ? '' : ': OVER on this machine'})`);

    await phone.frames(60);  // the win panel's count
    await phone.tap(NEXT);
    await phone.frames(40);
    // Level 2: back pauses it, back again leaves through the pause panel.
    await phone.back();
    await phone.frames(10);
    if (!cream(await look(page, PAUSE_CARD))) fail('the back button did not bring up the pause panel in level 2');
    await phone.back();
    await phone.frames(40);
    await phone.tap(PLAY);
    await phone.frames(30);
    if (!orange(await look(page, corner(TILE_1)))) fail('the back button did not lead to the menu and its level browser');

    await page.reload();
    await page.waitForFunction(() => window.Module && Module.dropletFrame >= 1, null, { timeout: 120000 });
    await phone.start();
    await phone.tap(PLAY);
    await phone.frames(30);
    if (!orange(await look(page, corner(TILE_2)))) fail('after a reload level 2 is not open');
    else console.log('browser test: phone game: after a reload the level browser shows level 2 open');

    // Offline: the service worker serves this build.
    const worker = await page.evaluate(() =>
      navigator.serviceWorker ? navigator.serviceWorker.ready.then(r => !!r.active) : false);
    if (!worker) fail('no service worker took the page');
    await phone.context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.dropletFrame >= 3, null, { timeout: 60000 })
      .then(() => console.log('browser test: phone game: the page plays offline'))
      .catch(() => fail('the page does not start offline after a visit'));
    await phone.context.setOffline(false);
    const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then(r => r.json()));
    if (manifest.name !== 'Droplet Run' || !manifest.icons?.length) fail('the manifest does not name the game with an icon');

    // Quitting from the menu: back asks, and yes leaves the page for the one
    // before it (a still picture of the menu would be a dead game).
    await phone.tap(TITLE);  // the first gesture, which the back button needs
    await phone.back();
    await phone.frames(30);
    const left = page.waitForURL(url => !String(url).includes('droplet.html'), { timeout: 30000 })
      .then(() => true, () => false);
    await touchAt(phone, EXIT_YES);
    if (!(await left)) fail('yes in the exit panel did not leave the page');
    else console.log(`browser test: phone game: back, then yes in the exit panel, leaves the page (now ${page.url()})`);
  } finally {
    const problems = phone.logs.filter(l => /pageerror|Aborted|GL error/.test(l));
    for (const p of problems) fail(`the page reported: ${p}`);
    await phone.context.close();
  }
}

function corner([x, y]) {
  return [x + TILE_CORNER[0], y + TILE_CORNER[1], TILE_CORNER[2], TILE_CORNER[3]];
}

// A level run that loses the player: the window's focus goes to another
// page (a real blur: focus emulation off), then the page reports itself
// hidden (headless Chromium never hides a page, so the test sets what
// document.hidden reads and sends the visibilitychange a hidden tab gets).
// Each time the pause panel comes up, the clock stands still, and coming
// back shows the resume count before the clock goes on.
export async function leaveMidRun(browser, port) {
  const phone = await openPhone(browser, {
    init: () => {
      let hidden = false;
      Object.defineProperty(document, 'hidden', { get: () => hidden });
      Object.defineProperty(document, 'visibilityState', { get: () => (hidden ? 'hidden' : 'visible') });
      window.dropletSetHidden = h => { hidden = h; document.dispatchEvent(new Event('visibilitychange')); };
    },
  });
  phone.port = port;
  const { page, cdp } = phone;
  try {
    // The checks compare the clock box's pixels across frames: the density
    // is held (fixedscale), since a change of the render scale between two
    // looks would change them too.
    await phone.open('&scene=1&fixedscale');
    await phone.start();
    await phone.frames(40);
    const clock = await look(page, CLOCK_BOX);
    await phone.frames(30);
    if ((await sameBox(page, CLOCK_BOX, clock)).same) fail('the clock box did not change while the run went on');

    const away = async (leave, comeBack, what) => {
      await leave();
      await phone.frames(12);
      if (!cream(await look(page, PAUSE_CARD))) fail(`${what}: no pause panel`);
      const held = await look(page, CLOCK_BOX);
      await phone.frames(40);
      if (!(await sameBox(page, CLOCK_BOX, held)).same) fail(`${what}: the clock went on during the pause`);
      await comeBack();
      await phone.frames(8);
      const count = await look(page, COUNT_BOX);
      if (count.white < 0.03) fail(`${what}: no resume count on coming back`);
      if (cream(await look(page, PAUSE_CARD))) fail(`${what}: the pause panel stayed during the count`);
      // The panel's dim has gone: the clock box is read again.
      const counting = await look(page, CLOCK_BOX);
      await phone.frames(36);
      if (!(await sameBox(page, CLOCK_BOX, counting)).same) fail(`${what}: the clock went on during the count`);
      await phone.frames(30);  // the rest of the count's 3 s
      const after = await look(page, CLOCK_BOX);
      await phone.frames(30);
      if ((await sameBox(page, CLOCK_BOX, after)).same) fail(`${what}: the clock did not go on after the count`);
    };
    const other = await phone.context.newPage();
    await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: false });
    const before = process.exitCode;
    await away(() => other.bringToFront(), () => page.bringToFront(), 'the window lost focus');
    // The other page goes and the page keeps its focus from here on; a focus
    // event that the browser delivers late would otherwise land in the next
    // count (which the game rightly stops), so let one come and its count end.
    await other.close();
    await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    await phone.frames(90);
    await away(() => page.evaluate(() => dropletSetHidden(true)), () => page.evaluate(() => dropletSetHidden(false)),
      'the page was hidden');
    if (process.exitCode === before)
      console.log('browser test: leaving mid-run (focus lost, page hidden): pause panel, clock held, 3-2-1 on return, run goes on');
  } finally {
    await phone.context.close();
  }
}

// Screens far too small and far too large, a resize every frame, a page
// hidden before its first frame and storage that refuses writes: the page
// keeps drawing, says so in a line, and plays on.
export async function badInput(browser, port) {
  const cases = [
    { what: 'a 1 x 1 screen', viewport: { width: 1, height: 1 } },
    { what: 'a 10000 x 10000 screen', viewport: { width: 10000, height: 10000 }, line: /draws at most 4096 pixels a side/ },
    { what: 'a resize every frame', init: () => {
      let k = 0;
      const step = () => {
        const canvas = document.getElementById('canvas');
        if (canvas) canvas.style.width = (200 + (k++ % 7) * 20) + 'px';
        dispatchEvent(new Event('resize'));
        requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    } },
    { what: 'a page hidden before its first frame', init: () => {
      Object.defineProperty(document, 'hidden', { get: () => true });
      Object.defineProperty(document, 'visibilityState', { get: () => 'hidden' });
    } },
    { what: 'storage that refuses writes', init: () => {
      Storage.prototype.setItem = function () { throw new DOMException('refused', 'QuotaExceededError'); };
    }, query: '&scene=1' },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ viewport: c.viewport ?? VIEW, isMobile: true, hasTouch: true });
    if (c.init) await context.addInitScript(c.init);
    const page = await context.newPage();
    const logs = [];
    page.on('console', m => logs.push(m.text()));
    page.on('pageerror', e => logs.push(`pageerror: ${e.message}`));
    try {
      await page.goto(`http://127.0.0.1:${port}/droplet.html?ads=nofill&verbose=1&frames=12${c.query ?? ''}`);
      await page.waitForFunction(() => window.Module && Module.dropletDone === true, null, { timeout: 120000 });
      const broken = logs.filter(l => /pageerror|Aborted|GL error/.test(l));
      if (broken.length) fail(`${c.what}: ${broken[0]}`);
      else if (c.line && !logs.some(l => c.line.test(l))) fail(`${c.what}: no line in the debug log says what happened`);
      else console.log(`browser test: ${c.what}: 12 frames drawn${c.line ? ', ' + logs.find(l => c.line.test(l)) : ''}`);
    } catch (e) {
      fail(`${c.what}: ${e.message}`);
    } finally {
      await context.close();
    }
  }
}
