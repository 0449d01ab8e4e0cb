// SPDX-License-Identifier: MIT
// The page's own duties: the start-up line in text mode, the screen fitted to
// every window (whole factors sharp, fractions sharp then smoothed), the
// pointer exact at every scale and clamped at the screen's edge, which keys
// the browser keeps, and export numbering carried on in the browser's
// storage.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const lib = require('./lib');

let server, browser;

lib.serve_site_to_browser({ before, after }, (s, b) => {
  server = s;
  browser = b;
});

async function fresh_context(viewport = { width: 1300, height: 1000 }) {
  return browser.newContext({ viewport, acceptDownloads: true });
}

test('the start-up line stands on the text screen in the book\'s font before graphics begin', async () => {
  const context = await fresh_context();
  // The line shows for the 300 ms pause only: the page keeps its first frame.
  await context.addInitScript(() => {
    const watch = () => {
      const l = window.lapozo;
      if (l && l.frames >= 1) {
        const c = document.getElementById('screen');
        window.first_frame = { width: c.width, height: c.height,
                               data: Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data) };
        return;
      }
      requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  });
  const { page } = await lib.open_page(browser, server.url, { context });
  await page.waitForFunction(() => window.first_frame, null, { timeout: 10000 });
  const f = await page.evaluate(() => window.first_frame);
  lib.assert_same_pixels({ width: f.width, height: f.height, rgba: Buffer.from(f.data) },
                         lib.text_screen_rgba(Buffer.from('VESA compatible SuperVGA card founded!')), 'start-up line');
  await context.close();
});

// Where the canvas stands and what it holds: its box in device pixels, its
// backing store, and the source screen.
async function shown(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect(), k = devicePixelRatio;
    const data = (canvas) => {
      const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let s = '';
      for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
      return btoa(s);
    };
    return { box: [r.left * k, r.top * k, r.width * k, r.height * k].map((v) => Math.round(v * 10) / 10),
             backing: [c.width, c.height], rendering: getComputedStyle(c).imageRendering, fit: window.lapozo.fit,
             view: data(c), source: data(window.lapozo.source), viewport: [innerWidth * k, innerHeight * k] };
  });
}

// The screen enlarged by a whole factor, each pixel a square block.
function enlarged(rgba, width, height, k) {
  const out = Buffer.alloc(width * k * height * k * 4);
  for (let y = 0; y < height * k; y++)
    for (let x = 0; x < width * k; x++)
      rgba.copy(out, 4 * (y * width * k + x), 4 * (Math.floor(y / k) * width + Math.floor(x / k)),
                4 * (Math.floor(y / k) * width + Math.floor(x / k)) + 4);
  return out;
}

// An area-average resize of an image to w x h: what a smooth resize down
// should come near.
function area_resized(rgba, width, height, w, h) {
  const out = new Float64Array(w * h * 3);
  const fx = width / w, fy = height / h;
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      let sum = [0, 0, 0], weight = 0;
      for (let sy = Math.floor(y * fy); sy < Math.min(height, Math.ceil((y + 1) * fy)); sy++) {
        const wy = Math.min(sy + 1, (y + 1) * fy) - Math.max(sy, y * fy);
        for (let sx = Math.floor(x * fx); sx < Math.min(width, Math.ceil((x + 1) * fx)); sx++) {
          const wx = Math.min(sx + 1, (x + 1) * fx) - Math.max(sx, x * fx);
          const i = 4 * (sy * width + sx);
          for (let c = 0; c < 3; c++) sum[c] += rgba[i + c] * wx * wy;
          weight += wx * wy;
        }
      }
      for (let c = 0; c < 3; c++) out[3 * (y * w + x) + c] = sum[c] / weight;
    }
  return out;
}

test('the screen fills every window: whole factors where they fit, a sharp fraction elsewhere', async () => {
  const cases = [
    // viewport, device pixel ratio, the fit in device pixels: [left, top, width, height], whole factor, smooth
    { viewport: [1300, 1000], ratio: 1, fit: [10, 20, 1280, 960], whole: 2, smooth: false },
    { viewport: [1960, 1470], ratio: 1, fit: [20, 15, 1920, 1440], whole: 3, smooth: false },
    { viewport: [652, 490], ratio: 1, fit: [6, 5, 640, 480], whole: 1, smooth: false },   // a border rather than a blur
    { viewport: [600, 440], ratio: 1, fit: [7, 0, 586, 440], whole: 1, smooth: true },    // the button bar in sight
    { viewport: [1280, 720], ratio: 1, fit: [160, 0, 960, 720], whole: 2, smooth: true },
    { viewport: [1536, 730], ratio: 1.25, fit: [352, 0, 1216, 912], whole: 2, smooth: true },  // a laptop at 125%
    { viewport: [1000, 800], ratio: 1.5, fit: [0, 37, 1500, 1125], whole: 3, smooth: true },
  ];
  for (const c of cases) {
    const what = `${c.viewport.join('x')} at ${c.ratio}`;
    const context = await browser.newContext({ viewport: { width: c.viewport[0], height: c.viewport[1] },
                                               deviceScaleFactor: c.ratio });
    const { page } = await lib.open_page(browser, server.url, { context });
    await lib.idle(page);
    const s = await shown(page);
    // Layout keeps sizes in 64ths of a page pixel: within a tenth of a device pixel.
    assert.deepEqual(s.box.map((v) => Math.round(v)), c.fit, what);
    assert.deepEqual([s.fit.whole, s.fit.smooth], [c.whole, c.smooth], what);
    assert.ok(s.box[0] + s.box[2] <= s.viewport[0] + 0.1 && s.box[1] + s.box[3] <= s.viewport[1] + 0.1, what);
    const source = Buffer.from(s.source, 'base64'), view = Buffer.from(s.view, 'base64');
    if (!c.smooth) {
      // Whole factors: the canvas is the screen itself, enlarged by the browser without filtering.
      assert.deepEqual(s.backing, [640, 480], what);
      assert.equal(s.rendering, 'pixelated', what);
      assert.ok(view.equals(source), what);
    } else {
      // A fraction: the device's own pixels, the screen enlarged by the
      // next whole factor and resized smoothly down from there.
      assert.deepEqual(s.backing, [c.fit[2], c.fit[3]], what);
      assert.notEqual(s.rendering, 'pixelated', what);
      const want = area_resized(enlarged(source, 640, 480, c.whole), 640 * c.whole, 480 * c.whole, c.fit[2], c.fit[3]);
      let total = 0, far = 0;
      for (let i = 0, j = 0; i < view.length; i += 4, j += 3)
        for (let k = 0; k < 3; k++) {
          const d = Math.abs(view[i + k] - want[j + k]);
          total += d;
          if (d > 48) far++;
        }
      assert.ok(total / want.length < 3, `${what}: the resize is off by ${total / want.length} on average`);
      assert.ok(far < want.length / 500, `${what}: ${far} components far off`);
    }
    await context.close();
  }

  // Whole factors reach the screen without blur: the pixels the browser
  // paints are square blocks of the screen's.
  const context = await browser.newContext({ viewport: { width: 1300, height: 1000 } });
  const { page } = await lib.open_page(browser, server.url, { context });
  await lib.idle(page);
  const source = await lib.canvas_pixels(page);
  await page.evaluate(() => { document.getElementById('tools').hidden = true; });  // the page's buttons stand over it
  const png = await page.screenshot({ clip: { x: 10, y: 20, width: 1280, height: 960 } });
  const painted = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const x = c.getContext('2d');
    x.drawImage(img, 0, 0);
    const d = x.getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  }, png.toString('base64'));
  assert.ok(Buffer.from(painted, 'base64').equals(enlarged(source.rgba, 640, 480, 2)),
            'the painted screen at twice its size');
  await context.close();
});

test('the pointer lands on the screen pixel under it at every scale', async () => {
  // The pointer is drawn where the driver has it: the dumps show it.
  const script = 'key space\nkey space\nmove 0 0\ndump corner\nmove 317 201\ndump middle\nmove 639 479\ndump far\n' +
                 'click 20 450\nmove 300 8\ndump next_page\n';
  const runner = lib.run_headless(script);
  for (const [width, height, ratio] of [[600, 440, 1], [1280, 720, 1], [1536, 730, 1.25], [390, 844, 3]]) {
    const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio });
    const { page } = await lib.open_page(browser, server.url, { context });
    const dumps = {};
    await lib.replay(page, script, { on_dump: async (name) => { dumps[name] = await lib.canvas_pixels(page); } });
    for (const name of Object.keys(dumps))
      lib.assert_same_pixels(dumps[name], lib.rgba_of_dump(runner.dir, name), `${name} at ${width}x${height}x${ratio}`);
    await context.close();
  }
});

test('the pointer stops at the edge of the range the book set, also over the border', async () => {
  // The canvas is 1280 wide from x = 10: the page's x = 1296 lies beyond its right edge.
  const script = 'key space\nkey space\nmove 643 300\ndump edge\nmove 200 470\ndump below\n';
  const runner = lib.run_headless(script);
  const context = await fresh_context();
  const { page } = await lib.open_page(browser, server.url, { context });
  const dumps = {};
  await lib.replay(page, script, { on_dump: async (name) => { dumps[name] = await lib.canvas_pixels(page); } });
  for (const name of ['edge', 'below']) lib.assert_same_pixels(dumps[name], lib.rgba_of_dump(runner.dir, name), name);
  await context.close();
});

test('the page keeps from the browser only the keys the book acts on', async () => {
  const context = await fresh_context();
  const { page } = await lib.open_page(browser, server.url, { context });
  await lib.idle(page);
  const keys = [
    ['ArrowDown', {}, true], ['PageDown', {}, true], ['F1', {}, true], ['F10', {}, true], ['Enter', {}, true],
    ['Escape', {}, true], ['s', {}, true], ['S', { shiftKey: true }, true], ['i', {}, true], ['2', {}, true],
    ['Delete', {}, true], ['ArrowLeft', { ctrlKey: true }, true], ['F2', { altKey: true }, true], ['D', {}, true],
    ['F5', {}, false], ['r', { ctrlKey: true }, false], ['t', { ctrlKey: true }, false], ['F12', {}, false],
    ['Tab', {}, false], ['x', {}, false], ['Shift', { shiftKey: true }, false], ['ArrowDown', { altKey: true }, false],
    ['f', { altKey: true }, false],
  ];
  const prevented = await page.evaluate((keys) => keys.map(([key, mods]) => {
    const e = new KeyboardEvent('keydown', Object.assign({ key, cancelable: true }, mods));
    window.dispatchEvent(e);
    return e.defaultPrevented;
  }), keys);
  keys.forEach(([key, mods, swallowed], i) => assert.equal(prevented[i], swallowed, `${key} ${JSON.stringify(mods)}`));
  await context.close();
});

// Opens the introduction and saves it; resolves to the download's name.
async function save_a_text(context) {
  const { page } = await lib.open_page(browser, server.url, { context });
  await lib.replay(page, 'key space\nkey space\nkey enter\n');
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), page.keyboard.press('s')]);
  const name = download.suggestedFilename();
  await page.close();
  return name;
}

test('export numbers go on from what this browser saved before', async () => {
  const context = await fresh_context();
  assert.equal(await save_a_text(context), 'LM#031.txt');
  assert.equal(await save_a_text(context), 'LM#032.txt');
  await context.close();

  // What the storage holds is read with care: damage means a fresh start.
  const stored = [
    ['{"txt": 41}', 'LM#0342.txt'],
    ['{"pcx": 7}', 'LM#031.txt'],
    ['not json', 'LM#031.txt'],
    ['{"txt": -5}', 'LM#031.txt'],
    ['{"txt": "12"}', 'LM#031.txt'],
    ['{"txt": 32767}', 'LM#0332767.txt'],  // the highest number stays the highest
  ];
  for (const [value, expected] of stored) {
    const c = await fresh_context();
    await c.addInitScript((v) => localStorage.setItem('lapozo.export-numbers', v), value);
    assert.equal(await save_a_text(c), expected, value);
    await c.close();
  }
});

test('the page names itself and its parts, and fills the screen on the button or Alt+Enter', async () => {
  const context = await fresh_context();
  const { page, problems } = await lib.open_page(browser, server.url, { context });
  await lib.replay(page, 'key space\nkey space\n');
  const named = await page.evaluate(() => {
    const c = document.getElementById('screen'), s = document.getElementById('status');
    const icon = document.querySelector('link[rel="icon"]');
    return { title: document.title, role: c.getAttribute('role'), label: c.getAttribute('aria-label'),
             status: [s.getAttribute('role'), s.getAttribute('aria-live')], icon: icon && icon.href };
  });
  assert.equal(named.title, 'Hajnalcsillag - Szöveggyűjtemény');
  assert.equal(named.role, 'img');
  assert.match(named.label, /Hajnalcsillag/);
  assert.deepEqual(named.status, ['status', 'polite']);
  assert.equal((await page.request.get(named.icon)).status(), 200);

  // Alt+Enter is the page's, not the book's: the menu does not open its line.
  const before = await lib.canvas_pixels(page);
  const full = () => page.evaluate(() =>
    new Promise((r) => requestAnimationFrame(() => r(!!document.fullscreenElement))));
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 5000 });
  await lib.idle(page);
  assert.ok((await lib.canvas_pixels(page)).rgba.equals(before.rgba), 'Alt+Enter reached the book');
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 5000 });
  // The pointer follows the mouse to the button; its click stays the page's.
  await page.hover('#fullscreen');
  await lib.idle(page);
  const over_button = await lib.canvas_pixels(page);
  const presses = await page.evaluate(() => window.lapozo.presses);
  await page.click('#fullscreen');
  await page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 5000 });
  assert.ok(await full());
  await lib.idle(page);
  // The button's click is no click of the book's either.
  assert.ok((await lib.canvas_pixels(page)).rgba.equals(over_button.rgba), 'the button\'s click reached the book');
  assert.equal(await page.evaluate(() => window.lapozo.presses), presses, 'the button\'s press reached the book');

  await page.keyboard.press('F10');
  await page.waitForFunction(() => window.lapozo.state === 'ended');
  assert.match(await page.title(), /^Bezárult – Hajnalcsillag/);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a save the program could not make is said over the book in both languages, and the book goes on', async () => {
  const context = await fresh_context();
  const { page, problems } = await lib.open_page(browser, server.url, { context });
  await lib.replay(page, 'key space\nkey space\nkey enter\n');
  // The program's news of a failed save (platform/kit.h: 3, no room left).
  await page.evaluate(() => Web.fileNews('LM#031.txt', 3, 0));
  const told = await page.evaluate(() => ({
    message: window.lapozo.message, state: window.lapozo.state, failures: window.lapozo.saveFailures,
    shown: !document.getElementById('status').hidden,
  }));
  assert.equal(told.message, 'A mentés nem sikerült (LM#031.txt): elfogyott a hely.\n' +
                             'The save failed (LM#031.txt): there is no room left.');
  assert.ok(told.shown);
  assert.equal(told.state, 'running');
  assert.deepEqual(told.failures, [{ name: 'LM#031.txt', news: 3 }]);
  // The book goes on: the next save is made and offered.
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), page.keyboard.press('s')]);
  assert.equal(download.suggestedFilename(), 'LM#031.txt');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a press on the book let go over one of the page\'s own buttons ends on the book', async () => {
  const context = await fresh_context();
  const { page, problems } = await lib.open_page(browser, server.url, { context });
  await lib.replay(page, 'key space\nkey space\n');
  // Pressed on the contents' first line, let go over the share button.
  const [x, y] = await lib.page_point(page, 200, 52);
  await page.mouse.move(x, y);
  await lib.idle(page);
  await page.mouse.down();
  await lib.idle(page);
  const share = await page.locator('#share').boundingBox();
  await page.mouse.move(share.x + share.width / 2, share.y + share.height / 2);
  await page.mouse.up();
  await lib.on_a_place(page);
  assert.match((await page.evaluate(() => window.lapozo.place)).address, /^bevezetes@/);
  assert.equal(await page.evaluate(() => window.lapozo.shared), undefined, 'the share button took no click');
  // The book goes on taking keys.
  await page.keyboard.press('Escape');
  await lib.at_contents(page);
  assert.deepEqual(problems, []);
  await context.close();
});
