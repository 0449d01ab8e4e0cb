// SPDX-License-Identifier: MIT
// What the screen says, in the page for assistive technology: for every
// reference screen the browser's accessibility tree holds what the runner's
// `describe` writes for the same screen; a page turn is read politely and
// a moved selection said on its own; the page's buttons act as their keys;
// every control is reached by the keyboard and shows where the keys are;
// and high contrast changes the screen's colours, nothing else.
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

const region = 'A képernyő szövege';

// Resolves once the page shows the words of the screen in view (a text's
// from the model, which may still be on its way).
async function words_in_view(page) {
  await lib.idle(page);
  await page.waitForFunction(() => !window.lapozo.wordsPending, null, { timeout: 10000 });
}

// A journey through the reference screens; each `dump NAME` is where the
// page's tree and the runner's `describe NAME` are compared.
const journey = `dump credits_picture
key space
dump credits_text
key space
dump contents
key f1
dump help_from_the_contents
key esc
key i
dump info
key esc
key pgdn
key down
key down
dump contents_2_moved
key home
key down
key down
key down
key down
key down
key enter
dump article_first
key down
key down
dump article_middle
key f1
dump help_from_a_text
key esc
key esc
key end
key enter
dump picture
key esc
key f10
dump exit
`;

test('for every reference screen the accessibility tree says what the runner\'s describe says', async () => {
  const runner = lib.run_headless(journey.replace(/^dump /gm, 'describe '));
  const { context, page, problems } = await lib.open_page(browser, server.url);
  const seen = {};
  await lib.replay(page, journey, {
    on_dump: async (name) => {
      await words_in_view(page);
      seen[name] = await lib.ax_lines(context, page, region);
    },
  });
  const names = journey.match(/^dump (\S+)/gm).map((l) => l.slice(5));
  assert.equal(names.length, 11);
  for (const name of names) {
    const said = fs.readFileSync(path.join(runner.dir, `${name}.txt`), 'utf8');
    assert.deepEqual(lib.text_lines(seen[name].join('\n')), lib.text_lines(said), name);
  }
  // The screens differ from one another in what matters.
  assert.match(seen.article_middle[0], /^Szöveg, 3\. oldal, összesen 4$/);
  assert.ok(seen.contents_2_moved.some((l) => / \(kijelölve\)$/.test(l)));
  assert.deepEqual(problems, []);
  await context.close();
});

// The properties of the tree's node named or holding `text`.
async function ax_node(context, page, test_node) {
  const cdp = await context.newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const n = nodes.find((x) => !x.ignored && test_node(x));
  if (!n) return null;
  const props = {};
  for (const p of n.properties || []) props[p.name] = p.value.value;
  return { role: n.role.value, name: (n.name && n.name.value) || '', props };
}

test('a page turn is read politely as the new page, and a moved selection is said alone', async () => {
  const { context, page } = await lib.open_page(browser, server.url);
  await lib.replay(page, 'key space\nkey space\n');
  // The words of the page: a polite live region, holding the heading and the page's words.
  const live = await ax_node(context, page, (n) => (n.properties || []).some((p) => p.name === 'live'));
  assert.equal(live.props.live, 'polite');
  // The canvas keeps its label.
  const canvas = await ax_node(context, page, (n) => n.role && n.role.value === 'image' &&
                                                     /Hajnalcsillag/.test(n.name && n.name.value));
  assert.ok(canvas, 'the screen\'s image and its label');

  // Down moves the selection: the new line alone is said, and the list says which it is.
  await page.keyboard.press('ArrowDown');
  await words_in_view(page);
  const moved = await page.evaluate(() => {
    const list = document.getElementById('words-list');
    const active = document.getElementById(list.getAttribute('aria-activedescendant'));
    return { said: document.getElementById('words-said').textContent, active: active && active.textContent,
             live: document.getElementById('words-said').getAttribute('aria-live') };
  });
  assert.deepEqual(moved, { said: 'A könyv használatáról', active: 'A könyv használatáról', live: 'polite' });
  const option = await ax_node(context, page, (n) => n.role && n.role.value === 'option' &&
                                                     n.name.value === 'A könyv használatáról');
  assert.equal(option.props.selected, true);

  // A page turn: the live region now holds the new page's heading and words.
  const model = lib.edition_model();
  const intro = model.lines.find((l) => l.address === 'bevezetes');
  await lib.replay(page, 'key up\nkey enter\nkey down\n');
  await words_in_view(page);
  const page_2 = await page.evaluate(() => document.getElementById('words-page').innerText);
  assert.deepEqual(lib.text_lines(page_2),
                   lib.text_lines(`Szöveg, 2. oldal, összesen ${intro.pages.length}\n${intro.title}\n` +
                                  intro.pages[1].text));
  await context.close();
});

// Where the keys are now: what has the focus, whether it is in sight, and
// how it shows the focus.
async function focus_stop(page) {
  return page.evaluate(() => {
    const e = document.activeElement;
    if (!e || e === document.body) return null;
    const r = e.getBoundingClientRect(), s = getComputedStyle(e);
    return { id: e.id || e.textContent.trim().slice(0, 30), label: e.getAttribute('aria-label') || e.textContent.trim(),
             // Its beginning at least: a long list scrolls within its panel.
             in_sight: r.width >= 16 && r.height >= 16 && r.left >= 0 && r.right <= innerWidth && r.top >= 0 &&
                       r.top + 16 <= innerHeight && document.elementFromPoint(r.left + 8, r.top + 8) !== null &&
                       e.contains(document.elementFromPoint(Math.min(r.right, innerWidth) - 8, r.top + 8)),
             outline: s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2 };
  });
}

test('keyboard alone reaches every control, each in sight with its focus shown, ' +
     'and the page\'s buttons act as their keys', async () => {
  const runner = lib.run_headless('key space\nkey space\ndump contents\n' +
                                  'key pgdn\ndump contents_2\nkey down\nkey enter\ndump opened\n');
  const { context, page, problems } = await lib.open_page(browser, server.url);
  await lib.replay(page, 'key space\nkey space\n');
  const stops = [];
  for (let i = 0; i < 30; i++) {
    await page.keyboard.press('Tab');
    const s = await focus_stop(page);
    if (!s || (stops.length && s.id === stops[0].id)) break;
    stops.push(s);
  }
  const ids = stops.map((s) => s.id);
  for (const want of ['speak', 'search-open', 'share', 'fullscreen', 'smaller', 'larger', 'words-list'])
    assert.ok(ids.includes(want), `${want} is not reached by Tab: ${ids}`);
  for (const want of ['Lapozás jobbra', 'Kilépés a menüből', 'Súgó', 'Információ', 'Kilépés a programból'])
    assert.ok(stops.some((s) => s.label.startsWith(want)), `the button "${want}" is not reached by Tab`);
  for (const s of stops) {
    assert.ok(s.in_sight, `${s.id} has the keys out of sight`);
    assert.ok(s.outline, `${s.id} does not show its focus`);
  }
  // Tab and Shift+Tab left the book as it was.
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.rgba_of_dump(runner.dir, 'contents'), 'after Tab');

  // The page's "Lapozás jobbra" button, pressed with Enter: the book's PgDn, and its Enter no more.
  await page.locator('#words-buttons-row button', { hasText: 'Lapozás jobbra' }).focus();
  await page.keyboard.press('Enter');
  await words_in_view(page);
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.rgba_of_dump(runner.dir, 'contents_2'),
                         'the button as PgDn');
  // On the list, the book's own keys: Down moves the line, Enter opens it.
  await page.locator('#words-list').focus();
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await lib.on_a_place(page);
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.rgba_of_dump(runner.dir, 'opened'),
                         'Down and Enter on the list');
  assert.deepEqual(problems, []);
  await context.close();
});

test('high contrast follows the system\'s choice and changes only the colours the screen is shown in', async () => {
  const runner = lib.run_headless('key space\nkey space\nkey down\nkey enter\nkey end\ndump text\n');
  const idx = fs.readFileSync(path.join(runner.dir, 'text.idx'));
  const plain = lib.rgba_of_dump(runner.dir, 'text');
  const { context, page } = await lib.open_page(browser, server.url);
  await lib.replay(page, 'key space\nkey space\nkey down\nkey enter\nkey end\n');
  const placed = () => page.evaluate(() => ({ fit: window.lapozo.fit,
                                             box: document.getElementById('screen').getBoundingClientRect().toJSON(),
                                             high: window.lapozo.highContrast }));
  const frame = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const normal = await placed();
  assert.equal(normal.high, false);
  lib.assert_same_pixels(await lib.canvas_pixels(page), plain, 'before');

  await page.emulateMedia({ contrast: 'more' });
  await frame();
  const high = await placed();
  assert.equal(high.high, true);
  assert.deepEqual([high.fit, high.box], [normal.fit, normal.box], 'the layout stays');
  const shown = await lib.canvas_pixels(page);
  // Each palette entry of the screen shows one colour; the pictures'
  // entries as before, the book's own brighter, standing out from black by
  // 12 to 1 at least, and black stays black.
  const luminance = (c) => {
    const lin = c.map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); });
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
  };
  const colour_of = new Map();
  let changed = 0;
  for (let i = 0; i < idx.length; i++) {
    const c = [...shown.rgba.subarray(4 * i, 4 * i + 3)], was = [...plain.rgba.subarray(4 * i, 4 * i + 3)];
    const k = idx[i], key = c.join(',');
    if (!colour_of.has(k)) colour_of.set(k, key);
    assert.equal(colour_of.get(k), key, `entry ${k} shows two colours`);
    if (k >= 6) assert.deepEqual(c, was, `picture entry ${k} changed`);
    if (k === 0) assert.deepEqual(c, [0, 0, 0]);
    if (k >= 1 && k < 6 && key !== was.join(',')) {
      changed++;
      assert.ok((luminance(c) + 0.05) / 0.05 >= 12, `entry ${k} (${key}) against black`);
    }
  }
  assert.ok(changed > 1000, `only ${changed} pixels of the book's colours changed`);

  await page.emulateMedia({ contrast: 'no-preference' });
  await frame();
  lib.assert_same_pixels(await lib.canvas_pixels(page), plain, 'after');
  await context.close();
});
