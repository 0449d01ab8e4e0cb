// SPDX-License-Identifier: MIT
// The search over the whole book in the page: it folds and finds as
// `lapozo-book search` does (the table of cases the native tests read), a
// hit opens its page as the runner's `open` shows it with the words
// outlined over the screen, "/" and Ctrl+F open it only where the book does
// not wait for any key, none of its keys reaches the book, screen readers
// find a labelled field, a list of links and a live count, and a phone
// does it all by touch.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const { spawnSync } = require('node:child_process');
const { test, before, after } = require('node:test');
const lib = require('./lib');

let server, browser;

lib.serve_site_to_browser({ before, after }, (s, b) => {
  server = s;
  browser = b;
});

// The shared table: the fields of each line of one kind, unescaped.
function cases(kind) {
  const out = [];
  for (const line of fs.readFileSync(lib.config.search_cases(), 'utf8').split('\n')) {
    if (!line || line[0] === '#') continue;
    const fields = line.split('\t').map((f) => f.replace(/\\(.)/g,
                                                         (m, c) => (c === 't' ? '\t' : c === 'n' ? '\n' : c)));
    if (fields[0] === kind) out.push(fields.slice(1));
  }
  return out;
}

// What lapozo-book search prints: {address, title} a hit.
function tool_search(query) {
  const words = query.split(/[ \t\r\n]+/).filter(Boolean);
  const r = spawnSync(lib.config.book_tool(), ['search', lib.config.book(), ...words], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  return r.stdout.split('\n').filter(Boolean).map((l) => {
    const [address, title] = l.split('\t');
    return { address, title };
  });
}



const panel_open = (page) => page.evaluate(() => !document.getElementById('search').hidden);

async function hits_shown(page) {
  await page.waitForFunction(() => /\S/.test(document.getElementById('search-count').textContent) &&
                                   !/betöltése/.test(document.getElementById('search-count').textContent));
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('#search-results a')).map((a) => a.getAttribute('href')));
}

test('the page folds as the book does, and finds exactly the pages lapozo-book search finds', async () => {
  const { page, problems } = await lib.open_page(browser, server.url);
  await lib.idle(page);
  const folds = cases('fold');
  assert.ok(folds.length >= 8);
  const folded = await page.evaluate((rows) => rows.map((r) => window.lapozo.search.fold(r[0])), folds);
  folds.forEach((r, i) => assert.equal(folded[i], r[1], r[0]));

  const queries = cases('book');
  assert.ok(queries.length >= 20);
  await page.evaluate(() => window.lapozo.search.load());
  const found = await page.evaluate((rows) => rows.map((r) => window.lapozo.search.find(r[0]).map((h) => ({
    address: h.address, title: h.title }))), queries);
  const hash = lib.edition_model().edition.hash;
  queries.forEach(([query, some], i) => {
    const want = tool_search(query).map((h) => ({ address: `${h.address}@${hash}`, title: h.title }));
    assert.deepEqual(found[i], want, query);
    assert.equal(want.length > 0, some === '1', query);
  });
  assert.deepEqual(problems, []);
  await page.close();
});

// The font's glyph of each byte, as 16 row bytes in hex.
function glyph_bytes() {
  const f = lib.font(), out = new Map();
  for (let b = 0x21; b < 0x7f; b++) out.set(f.subarray(16 * b, 16 * b + 16).toString('hex'), b);
  return out;
}

// The letters a runner's dump shows in a rectangle of whole cells.
function letters_in(dir, name, r) {
  const idx = fs.readFileSync(`${dir}/${name}.idx`);
  const counts = new Map();
  for (let y = 40; y < 438; y++)
    for (let x = 15; x < 623; x++) counts.set(idx[y * 640 + x], (counts.get(idx[y * 640 + x]) || 0) + 1);
  const background = [...counts].sort((a, b) => b[1] - a[1])[0][0];
  const glyphs = glyph_bytes();
  let text = '';
  for (let x = r.x1; x < r.x2; x += 8) {
    const rows = Buffer.alloc(16);
    for (let y = 0; y < 16; y++)
      for (let c = 0; c < 8; c++) if (idx[(r.y1 + y) * 640 + x + c] !== background) rows[y] |= 0x80 >> c;
    const b = glyphs.get(rows.toString('hex'));
    text += b === undefined ? '?' : String.fromCharCode(b);
  }
  return text;
}

test('a hit opens its page as the runner shows it, with the words outlined around them over the screen', async () => {
  // Words of plain letters, one broken by the layout at a line end, and two
  // words on one page.
  for (const query of ['peripatetikusoknak', 'Comenius Patak', 'Vives']) {
    const { page, problems } = await lib.open_page(browser, server.url);
    await lib.replay(page, 'key space\nkey space\n');
    await page.keyboard.press('Control+f');
    await page.keyboard.type(query);
    const links = await hits_shown(page);
    assert.ok(links.length > 0, query);
    await page.click('#search-results a');
    await lib.on_a_place(page);
    await page.waitForFunction(() => window.lapozo.marks.length > 0, null, { timeout: 10000 });
    const got = await page.evaluate(() => ({ place: window.lapozo.place, marks: window.lapozo.marks,
                                             hash: decodeURIComponent(location.hash) }));
    assert.equal(`#${got.place.address}`, decodeURIComponent(links[0]), query);
    assert.equal(got.hash, `#${got.place.address}`, query);
    // The screen is the book's own, unmarked: the outline is the page's.
    const runner = lib.run_headless(`open ${got.place.address}\ndump screen\n`);
    lib.assert_same_pixels(await lib.canvas_pixels(page), lib.rgba_of_dump(runner.dir, 'screen'), query);
    // Each outline holds exactly the letters of a word searched for (a
    // word broken over two rows in two parts).
    const words = query.toLowerCase().split(' ');
    const parts = got.marks.map((r) => letters_in(runner.dir, 'screen', r).toLowerCase());
    for (const s of parts) assert.ok(s && words.some((w) => w.includes(s)), `${query}: an outline around '${s}'`);
    for (const w of words)
      assert.ok(parts.some((s, i) => s === w || s + (parts[i + 1] || '') === w),
                `${query}: '${w}' not outlined in ${parts}`);
    // Drawn around those cells on the page, just outside them.
    const boxes = await page.evaluate(() => {
      const c = document.getElementById('screen').getBoundingClientRect();
      return { canvas: [c.left, c.top, c.width, c.height],
               marks: Array.from(document.querySelectorAll('#marks div')).map((d) => {
                 const r = d.getBoundingClientRect();
                 return [r.left, r.top, r.right, r.bottom];
               }) };
    });
    assert.equal(boxes.marks.length, got.marks.length, query);
    const [cl, ct, cw, ch] = boxes.canvas;
    got.marks.forEach((r, i) => {
      const [l, t, rr, b] = boxes.marks[i];
      const inner = [cl + r.x1 * cw / 640, ct + r.y1 * ch / 480, cl + r.x2 * cw / 640, ct + r.y2 * ch / 480];
      assert.ok(l <= inner[0] && t <= inner[1] && rr >= inner[2] && b >= inner[3],
                `${query}: an outline inside its word`);
      assert.ok(inner[0] - l <= 6 && inner[1] - t <= 6 && rr - inner[2] <= 6 && b - inner[3] <= 6, `${query}: far off`);
    });
    // The next key is the book's, and the outline goes.
    await page.keyboard.press('ArrowDown');
    await lib.idle(page);
    assert.equal(await page.evaluate(() => document.querySelectorAll('#marks div').length), 0, query);
    assert.deepEqual(problems, [], query);
    await page.close();
  }
});

test('the outline\'s cells are laid out as the reader draws a page: ' +
     'tabs, line ends, and the bytes that take no room', async () => {
  const { page, problems } = await lib.open_page(browser, server.url);
  await lib.idle(page);
  // a TAB b CR EOF HIGHLIGHT c HIGHLIGHT-OFF PICTURE(5) d LINE-END X PAGE-BREAK y; the item's last byte is never drawn.
  const bytes = [0x61, 0x09, 0x62, 0x0d, 0x1a, 0xf4, 0x63, 0xf5, 0xfa, 0x05, 0x64, 0x0a, 0x58, 0xef, 0x79];
  // The bytes from the page's start on, where it starts in its item, the item's length.
  const cells = (start, length) => page.evaluate(([b, s, l]) => window.lapozo.search.cells(new Uint8Array(b), s, l),
                                                 [bytes.slice(start), start, length]);
  assert.deepEqual(await cells(0, 100), [
    { x: 15, y: 40, glyph: true }, { x: 23, y: 40, glyph: false }, { x: 47, y: 40, glyph: true },
    { x: 55, y: 40, glyph: true }, { x: 63, y: 40, glyph: true }, { x: 71, y: 40, glyph: false },
    { x: 15, y: 56, glyph: true }]);
  // A page that starts 11 bytes into its item, which ends with the X.
  assert.deepEqual(await cells(11, 13), [{ x: 15, y: 40, glyph: false }]);
  assert.deepEqual(problems, []);
  await page.close();
});

test('"/" and Ctrl+F open the search where the book waits for neither; its keys never reach the book', async () => {
  const { page, problems } = await lib.open_page(browser, server.url);
  await lib.idle(page);
  // The credits take any key: "/" is theirs.
  await page.keyboard.press('/');
  await lib.idle(page);
  assert.equal(await panel_open(page), false, 'opened over the credits');
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.runner_screen('key /'), 'the credits\' key');
  await lib.replay(page, 'key space\n');
  // The contents do not: the search opens, and what is typed stays there,
  // Esc too (the contents' Esc would close the book).
  const contents = await lib.canvas_pixels(page);
  await page.keyboard.press('Control+f');
  assert.equal(await panel_open(page), true);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'search-field');
  await page.keyboard.type('neveles i 2 s');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Escape');
  assert.equal(await panel_open(page), false);
  await lib.idle(page);
  assert.equal(await page.evaluate(() => window.lapozo.state), 'running');
  assert.ok((await lib.canvas_pixels(page)).rgba.equals(contents.rgba), 'a key of the search reached the book');
  // The help takes any key: "/" closes it.
  await page.keyboard.press('F1');
  await lib.idle(page);
  await page.keyboard.press('/');
  await lib.idle(page);
  assert.equal(await panel_open(page), false, 'opened over the help');
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.runner_screen('key space\nkey space\nkey f1\nkey /'),
                         'the help\'s key');
  // A text does not: "/", then the keys of the list, open a hit.
  await lib.replay(page, 'key enter\n');
  await page.keyboard.press('/');
  assert.equal(await panel_open(page), true, 'not opened over a text');
  await page.keyboard.type('Rousseau');
  await hits_shown(page);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  const chosen = await page.evaluate(() => document.activeElement.getAttribute('href'));
  assert.equal(chosen,
               await page.evaluate(() => document.querySelectorAll('#search-results a')[1].getAttribute('href')));
  await page.keyboard.press('Enter');
  await lib.on_a_place(page);
  assert.equal(await page.evaluate(() => decodeURIComponent(location.hash)), decodeURIComponent(chosen));
  assert.deepEqual(problems, []);
  await page.close();
});

test('screen readers find a labelled search field, the hits as a list of links and their count told', async () => {
  const { page, problems } = await lib.open_page(browser, server.url);
  await lib.replay(page, 'key space\nkey space\n');
  const button = page.getByRole('button', { name: 'Keresés a könyvben' });
  assert.equal(await button.getAttribute('aria-expanded'), 'false');
  await button.click();
  assert.equal(await button.getAttribute('aria-expanded'), 'true');
  const field = page.getByRole('searchbox', { name: 'Keresés a könyvben' });
  assert.equal(await field.count(), 1);
  await field.fill('Comenius Sárospatak');
  await hits_shown(page);
  const tool = tool_search('Comenius Sárospatak');
  const links = page.getByRole('list', { name: 'Találatok' }).getByRole('link');
  assert.equal(await links.count(), tool.length);
  assert.match(await links.first().innerText(), new RegExp(tool[0].title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')));
  const count = await page.evaluate(() => {
    const c = document.getElementById('search-count');
    return { role: c.getAttribute('role'), live: c.getAttribute('aria-live'),
             described: document.getElementById('search-field').getAttribute('aria-describedby'),
             words: Array.from(c.querySelectorAll('span')).map((s) => [s.lang, s.textContent]) };
  });
  assert.deepEqual([count.role, count.live, count.described], ['status', 'polite', 'search-count']);
  assert.deepEqual(count.words, [['hu', `Találat: ${tool.length} oldal.`], ['en', `${tool.length} pages found.`]]);
  await field.fill('quidditch');
  await page.waitForFunction(() => /Nincs találat/.test(document.getElementById('search-count').textContent));
  assert.equal(await links.count(), 0);
  assert.deepEqual(problems, []);
  await page.close();
});

test('on a phone the search opens, takes the words and opens a hit by touch', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
                                             deviceScaleFactor: 3, isMobile: true,
                                             hasTouch: true });
  const { page, problems } = await lib.open_page(browser, `${server.url}#4/2`, { context });
  await lib.on_a_place(page);
  const before = await lib.canvas_pixels(page);
  await page.tap('#search-open');
  assert.equal(await panel_open(page), true);
  const size = await page.evaluate(() => ['search-open', 'share', 'search-close'].map((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return [id, r.width >= 24 && r.height >= 24];
  }));
  assert.deepEqual(size, [['search-open', true], ['share', true], ['search-close', true]]);
  await page.keyboard.type('Comenius Sárospatak');
  await hits_shown(page);
  await lib.idle(page);
  assert.ok((await lib.canvas_pixels(page)).rgba.equals(before.rgba), 'a tap or a key reached the book');
  await page.tap('#search-results li:nth-child(2) a');
  await lib.on_a_place(page);
  await page.waitForFunction(() => window.lapozo.marks.length > 0, null, { timeout: 10000 });
  const address = await page.evaluate(() => window.lapozo.place.address);
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.runner_screen(`open ${address}`), 'the hit');
  assert.deepEqual(problems, []);
  await context.close();
});
