// The page's own duties: the start-up line in text mode, scaling by whole
// factors, the pointer clamped at the screen's edge, which keys the browser
// keeps, export numbering carried on in the browser's storage, and a clear
// message when the content file cannot be had.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const lib = require('./lib');

let server, browser;

before(async () => {
  server = await lib.serve(lib.config.site());
  browser = await lib.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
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

test('the canvas is scaled by whole factors with square pixels', async () => {
  const cases = [
    { viewport: { width: 1300, height: 1000 }, scale: 2 },
    { viewport: { width: 700, height: 600 }, scale: 1 },   // too small for twice: once, never a fraction
    { viewport: { width: 2000, height: 1560 }, scale: 3 },
  ];
  const context = await fresh_context();
  const { page } = await lib.open_page(browser, server.url, { context });
  await lib.idle(page);
  for (const c of cases) {
    await page.setViewportSize(c.viewport);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const box = await page.evaluate(() => {
      const s = document.getElementById('screen');
      const r = s.getBoundingClientRect();
      return { width: r.width, height: r.height, canvas: [s.width, s.height], rendering: getComputedStyle(s).imageRendering };
    });
    assert.deepEqual(box.canvas, [640, 480]);
    assert.equal(box.width, 640 * c.scale, JSON.stringify(c.viewport));
    assert.equal(box.height, 480 * c.scale, JSON.stringify(c.viewport));
    assert.equal(box.rendering, 'pixelated');
  }
  await context.close();

  // The factor counts device pixels: at a ratio of 1.5 a window of 1000 x 800
  // takes the screen twice in device pixels (853.33 page pixels wide).
  const dense = await browser.newContext({ viewport: { width: 1000, height: 800 }, deviceScaleFactor: 1.5 });
  const { page: dense_page } = await lib.open_page(browser, server.url, { context: dense });
  await lib.idle(dense_page);
  const device = await dense_page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return [r.width * devicePixelRatio, r.height * devicePixelRatio, r.left * devicePixelRatio];
  });
  // Layout keeps sizes in 64ths of a page pixel: within a tenth of a device pixel.
  assert.deepEqual(device.map((v) => Math.round(v * 10) / 10), [1280, 960, 110]);
  await dense.close();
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

test('a content file or program that cannot be had gets a clear message, and the program does not start', async () => {
  const cases = [
    { missing: 'lumen#3.exe', message: /content file lumen#3\.exe could not be loaded \(HTTP 404/ },
    { missing: 'lapozo.wasm', message: /its program \(lapozo\.wasm\) could not be loaded/ },
  ];
  for (const c of cases) {
    const site = lib.temp_dir('site');
    for (const f of ['index.html', 'lapozo.js', 'lapozo.wasm', 'lumen#3.exe'])
      if (f !== c.missing) fs.symlinkSync(path.join(lib.config.site(), f), path.join(site, f));
    const bare = await lib.serve(site);
    try {
      const context = await fresh_context();
      const { page } = await lib.open_page(browser, bare.url, { context });
      const shown = await page.evaluate(() => ({ state: window.lapozo.state, message: document.getElementById('message').textContent,
                                                 visible: !document.getElementById('status').hidden }));
      assert.equal(shown.state, 'failed', c.missing);
      assert.ok(shown.visible, c.missing);
      assert.match(shown.message, c.message);
      // Nothing runs: no screen was ever shown.
      assert.equal(await page.evaluate(() => window.lapozo.frames), 0, c.missing);
      await context.close();
    } finally {
      bare.stop();
    }
  }
});
