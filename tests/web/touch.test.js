// SPDX-License-Identifier: MIT
// The book on a phone: the screen fits the visible part of the page in
// portrait and landscape and follows the rotation, a tap is a key press
// where the book waits for a key alone (the credits) and a click elsewhere,
// a sideways swipe turns the page, and the page itself never pans.
'use strict';

const assert = require('node:assert/strict');
const { test, before, after } = require('node:test');
const lib = require('./lib');

let server, browser;

lib.serve_site_to_browser({ before, after }, (s, b) => {
  server = s;
  browser = b;
});

const portrait = lib.portrait;
const phone = (viewport = portrait) => lib.phone(browser, server.url, viewport);

async function placement(page) {
  return page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const v = window.visualViewport;
    return { box: [r.left, r.top, r.right, r.bottom].map((x) => Math.round(x * devicePixelRatio)),
             visible: [v.offsetLeft, v.offsetTop, v.width, v.height].map((x) => Math.round(x * devicePixelRatio)),
             page: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
             scrolled: [window.scrollX, window.scrollY] };
  });
}

// Where a screen pixel is on the page, for a finger.
const at = async (page, x, y) => lib.page_point(page, x, y);

test('the whole screen fits the visible part of a phone, upright and turned, and follows the turn', async () => {
  const { context, page, problems } = await phone();
  const cases = [
    // viewport (page pixels), the screen's box in device pixels: left, top, right, bottom.
    // Upright it stands at the top, below the page's buttons (40 page pixels), the page's words under it.
    { viewport: portrait, box: [0, 120, 1170, 997] },
    { viewport: { width: 844, height: 390 }, box: [486, 0, 2046, 1170] },
    { viewport: portrait, box: [0, 120, 1170, 997] },
  ];
  for (const c of cases) {
    await page.setViewportSize(c.viewport);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const p = await placement(page);
    const what = `${c.viewport.width}x${c.viewport.height}`;
    assert.deepEqual(p.box, c.box, what);
    assert.deepEqual(p.visible, [0, 0, c.viewport.width * 3, c.viewport.height * 3], what);
    // The page is no larger than the window: nothing to pan to.
    assert.ok(p.page[0] <= c.viewport.width && p.page[1] <= c.viewport.height, `${what}: the page is ${p.page}`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('taps start the book and then click; swipes turn the pages of the menu and the reader', async () => {
  // What the finger does, as the runner has it: a tap on the credits is a
  // key, a tap later a click, a swipe left the Right key (the next page,
  // PgDn in the menu), a swipe right the Left key.
  const steps = [
    { finger: ['tap', 320, 240], runner: 'key space', dump: 'credits_text' },
    { finger: ['tap', 100, 400], runner: 'key space', dump: 'contents' },
    { finger: ['swipe', -1], runner: 'key right', dump: 'contents_2' },
    { finger: ['swipe', 1], runner: 'key left', dump: 'contents_1' },
    { finger: ['tap', 200, 88], runner: 'click 200 88', dump: 'article' },
    { finger: ['swipe', -1], runner: 'key right', dump: 'article_2' },
    { finger: ['swipe', -1], runner: 'key right', dump: 'article_3' },
    { finger: ['swipe', 1], runner: 'key left', dump: 'article_back' },
    { finger: ['tap', 20, 450], runner: 'click 20 450', dump: 'article_next' },
  ];
  const runner = lib.run_headless(steps.map((s) => `${s.runner}\ndump ${s.dump}\n`).join(''));
  const { context, page, problems, cdp } = await phone();
  const seen = {};
  for (const s of steps) {
    await lib.idle(page);
    if (s.finger[0] === 'tap') {
      const [x, y] = await at(page, s.finger[1], s.finger[2]);
      await page.touchscreen.tap(x, y);
    } else {
      const [x, y] = await at(page, 320, 240);
      await lib.swipe(cdp, x, y, x + 150 * s.finger[1], y + 10);
    }
    await lib.idle(page);
    seen[s.dump] = await lib.canvas_pixels(page);
  }
  for (const s of steps) lib.assert_same_pixels(seen[s.dump], lib.rgba_of_dump(runner.dir, s.dump), s.dump);
  assert.ok(!seen.article_2.rgba.equals(seen.article.rgba), 'the swipe turned the page');
  const p = await placement(page);
  assert.deepEqual(p.scrolled, [0, 0], 'the page did not pan');
  assert.deepEqual(p.visible.slice(0, 2), [0, 0], 'nor did the visible part move');
  assert.deepEqual(problems, []);
  await context.close();
});
