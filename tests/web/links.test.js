// SPDX-License-Identifier: MIT
// The page's addresses: a link opens its page as the runner's `open` does,
// one that names no page of this edition gets its note and the book's own
// start, the address bar follows the book (a page turn replaces the entry,
// an opening adds one), the browser's Back goes back to the contents as
// the book's Esc does and leaves only from there, Forward and a typed
// fragment open their page, the last page read is offered at the next start
// of the same edition only, and the share button hands the link on.
'use strict';

const assert = require('node:assert/strict');
const { test, before, after } = require('node:test');
const lib = require('./lib');

let server, browser;

lib.serve_site_to_browser({ before, after }, (s, b) => {
  server = s;
  browser = b;
});

const hash = () => lib.edition_model().edition.hash;


async function desktop() { return browser.newContext({ viewport: { width: 1300, height: 1000 } }); }

async function phone() {
  return browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                              isMobile: true, hasTouch: true });
}

// The page's place and address bar.
const where = (page) => page.evaluate(() => ({ place: window.lapozo.place, hash: decodeURIComponent(location.hash),
                                               length: history.length, state: history.state }));


test('a link opens its page exactly as the runner\'s open does', async () => {
  const h = hash();
  // An article's first, middle and last page, a named text's page, a
  // portrait, an illustration, and the edition's hash carried along.
  const addresses = ['4', '4/2', '4/4', 'kislexikon/5', 'comenius', 'frobel-ajandekai', `46/2@${h}`, 'KISLEXIKON/2'];
  const context = await desktop();
  for (const address of addresses) {
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    await page.goto(`${server.url}#${address}`);
    await lib.on_a_place(page);
    lib.assert_same_pixels(await lib.canvas_pixels(page), lib.runner_screen(`open ${address}`), address);
    const w = await where(page);
    assert.equal(w.hash, `#${w.place.address}`, address);
    assert.match(w.place.address, new RegExp(`@${h}$`), address);
    assert.equal(await page.evaluate(() => window.lapozo.message), '', address);
    assert.deepEqual(problems, [], address);
    await page.close();
  }
  await context.close();
});

test('an address of another edition or of no page gets its note in both languages, ' +
     'and the book starts as usual', async () => {
  const start = lib.runner_screen('');
  const cases = [
    ['4/99', /nincs ilyen oldala/, /has no such page/],
    ['nincs-ilyen', /nincs ilyen számú vagy nevű/, /no text or picture/],
    ['4/3@000000000000', /másik kiadásából/, /another edition/],
    ['4//3', /perjel/, /slash/],
    ['%E0%A4%A', /a cím/, /address/],
    ['x'.repeat(400), /nincs ilyen számú/, /no text or picture/],
  ];
  const context = await desktop();
  for (const [address, hu, en] of cases) {
    const page = await context.newPage();
    await page.goto(`${server.url}#${address}`);
    await page.waitForFunction(() => window.lapozo && window.lapozo.messages.some((m) => m.kind === 'notice'), null,
                               { timeout: 30000 });
    await lib.idle(page);
    const note = await page.evaluate(() => ({
      said: window.lapozo.messages.find((m) => m.kind === 'notice'),
      langs: Array.from(document.querySelectorAll('#message p')).map((p) => p.lang),
      shown: !document.getElementById('status').hidden, hash: location.hash, place: window.lapozo.place,
    }));
    const what = address.slice(0, 20);
    assert.match(note.said.hu, hu, what);
    assert.match(note.said.en, en, what);
    assert.match(note.said.hu, /A könyv az elejéről indul/, what);
    assert.ok(note.shown, what);
    assert.deepEqual(note.langs, ['hu', 'en'], what);
    assert.equal(note.hash, '', `${what}: the address bar still holds it`);
    assert.equal(note.place, null, `${what}: a place was shown`);
    // The book's own start, the credits, under the note.
    lib.assert_same_pixels(await lib.canvas_pixels(page), start, what);
    // The reader's first key takes the note away.
    await page.keyboard.press(' ');
    await page.waitForFunction(() => window.lapozo.message === '', null, { timeout: 5000 });
    await page.close();
  }
  await context.close();
});

test('the address bar follows the book: a page turn replaces the entry, an opening adds one', async () => {
  const h = hash();
  const context = await desktop();
  const { page, problems } = await lib.open_page(browser, server.url, { context });
  await lib.replay(page, 'key space\nkey space\n');
  const at_start = await where(page);
  assert.equal(at_start.hash, '');
  assert.equal(at_start.place.line, -1);
  const steps = [
    ['key enter', `#bevezetes@${h}`, 1],     // the introduction opened
    ['key down', `#bevezetes/2@${h}`, 1],    // its next page
    ['key down', `#bevezetes/3@${h}`, 1],
    ['key up', `#bevezetes/2@${h}`, 1],
    ['key esc', '', 1],                      // the contents: the entry is left, kept for Forward
    ['key pgdn\nkey pgdn\nkey pgdn\nkey pgdn\nkey pgdn\nkey enter', `#szokratesz@${h}`, 1],  // a portrait
    ['key esc', '', 1],
  ];
  for (const [keys, hash_now, added] of steps) {
    await lib.replay(page, `${keys}\n`);
    const w = await where(page);
    assert.equal(w.hash, hash_now, keys);
    assert.equal(w.length, at_start.length + added, `${keys}: history ${w.length}`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('Back from a text goes to the contents with its line chosen, as Esc does, also over the help and the info page; ' +
     'Back from the contents leaves', async () => {
  const cases = [
    // keys in the page (and the runner) before Back, what Back stands for
    { open: '', keys: 'key space\nkey space\nkey enter\nkey down', esc: 'key esc' },
    { open: '', keys: 'key space\nkey space\nkey enter\nkey down\nkey i\nkey down', esc: 'key esc\nkey esc' },
    { open: '4/3', keys: 'key f1', esc: 'key esc\nkey esc' },
    { open: 'comenius', keys: '', esc: 'key esc' },
  ];
  const context = await desktop();
  for (const c of cases) {
    const what = `${c.open || 'start'}: ${c.keys.replace(/\n/g, ', ')}`;
    const page = await context.newPage();
    // The page the reader came from.
    await page.goto(`${server.url}manifest.webmanifest`);
    await page.goto(`${server.url}${c.open ? `#${c.open}` : ''}`);
    await page.waitForFunction(() => window.lapozo && window.lapozo.state === 'running', null, { timeout: 30000 });
    await lib.replay(page, `${c.keys}\n`);
    const escapes = await page.evaluate(() => window.lapozo.escapes);
    await page.goBack();
    await lib.at_contents(page);
    const script = `${c.open ? `open ${c.open}\n` : ''}${c.keys}\n${c.esc}`;
    lib.assert_same_pixels(await lib.canvas_pixels(page), lib.runner_screen(script), what);
    assert.equal(await page.evaluate(() => window.lapozo.escapes) - escapes, c.esc.split('\n').length, what);
    assert.equal((await where(page)).hash, '', what);
    // From the contents, Back leaves the book.
    await page.goBack();
    assert.match(page.url(), /manifest\.webmanifest$/, what);
    await page.close();
  }
  await context.close();
});

test('Forward opens the page left again, and a fragment typed opens its page', async () => {
  const h = hash();
  const context = await desktop();
  const { page, problems } = await lib.open_page(browser, server.url, { context });
  await lib.replay(page, 'key space\nkey space\nkey enter\nkey down\n');
  await page.goBack();
  await lib.at_contents(page);
  // Forward: the book opens on that page afresh.
  await page.goForward();
  await lib.on_a_place(page);
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.runner_screen('open bevezetes/2'), 'forward');
  assert.equal((await where(page)).hash, `#bevezetes/2@${h}`);
  // A fragment typed over it: its page, with Back to the contents.
  await page.evaluate(() => { location.hash = '#platon'; });
  await lib.on_a_place(page);
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.runner_screen('open platon'), 'typed');
  assert.equal((await where(page)).hash, `#platon@${h}`);
  await page.goBack();
  await lib.at_contents(page);
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.runner_screen('open platon\nkey esc'),
                         'back from the typed one');
  assert.deepEqual(problems, []);
  await context.close();
});

// The offer to go on, as the page shows it: null when there is none.
const offered = (page) => page.evaluate(() => {
  const above = document.getElementById('above');
  if (above.hidden) return null;
  const spans = Array.from(document.querySelectorAll('#continue span'));
  return { words: spans.map((s) => [s.lang, s.textContent]), top: above.getBoundingClientRect().bottom,
           screen_top: document.getElementById('screen').getBoundingClientRect().top };
});

test('the last page read is offered at the next start, opens where it was, ' +
     'and is not offered for another edition', async () => {
  for (const kind of ['desktop', 'phone']) {
    const context = kind === 'phone' ? await phone() : await desktop();
    const first = await lib.open_page(browser, server.url, { context });
    assert.equal(await offered(first.page), null, `${kind}: an offer on a first visit`);
    await lib.replay(first.page, 'key space\nkey space\nkey pgdn\nkey enter\nkey down\n');
    const left_at = (await where(first.page)).place;
    await first.page.close();

    // The next visit starts as the book always does, with the offer above the screen.
    const { page, problems } = await lib.open_page(browser, server.url, { context });
    await lib.idle(page);
    const o = await offered(page);
    const named = `${left_at.number ? `[${left_at.number}] ` : ''}${left_at.title}`;
    assert.deepEqual(o.words, [['hu', `Folytatás: ${named}, 2. oldal`], ['en', `Continue: ${named}, page 2`]], kind);
    assert.ok(o.top <= o.screen_top + 0.5, `${kind}: the offer covers the screen`);
    lib.assert_same_pixels(await lib.canvas_pixels(page), lib.runner_screen(''), `${kind}: the start`);
    if (kind === 'phone') await page.tap('#continue');
    else await page.click('#continue');
    await lib.on_a_place(page);
    lib.assert_same_pixels(await lib.canvas_pixels(page), lib.runner_screen(`open ${left_at.address}`),
                           `${kind}: continued`);
    assert.equal(await offered(page), null, `${kind}: still offered`);
    assert.deepEqual(problems, [], kind);
    await page.close();

    // A content file of another edition: what was read in this one is not offered.
    const moved = await context.newPage();
    await moved.goto('about:blank');
    await moved.goto(server.url);
    await moved.waitForFunction(() => window.lapozo && window.lapozo.state === 'running', null, { timeout: 30000 });
    await moved.evaluate((h) => {
      const all = JSON.parse(localStorage.getItem('lapozo.places'));
      all['0123456789ab'] = all[h];
      delete all[h];
      localStorage.setItem('lapozo.places', JSON.stringify(all));
    }, hash());
    await moved.reload();
    await moved.waitForFunction(() => window.lapozo && window.lapozo.state === 'running', null, { timeout: 30000 });
    await lib.idle(moved);
    assert.equal(await offered(moved), null, `${kind}: offered for another edition`);
    await context.close();
  }

  // What storage holds is read with care: damage offers nothing.
  for (const stored of ['not json', '[1, 2]',
                        '{"%H": {"address": "4/3\\u0000", "title": "x", "page": 3, "number": 4, "kind": 1}}',
                        '{"%H": {"address": "4/3", "title": 5, "page": 3, "number": 4, "kind": 1}}']) {
    const context = await desktop();
    await context.addInitScript((v) => localStorage.setItem('lapozo.places', v), stored.replace('%H', hash()));
    const { page, problems } = await lib.open_page(browser, server.url, { context });
    await lib.idle(page);
    assert.equal(await offered(page), null, stored);
    assert.deepEqual(problems, [], stored);
    await context.close();
  }
});

test('the share button shares the page\'s link where the browser can, ' +
     'and copies it with a word where not', async () => {
  const h = hash();
  // A phone's Web Share API.
  const context = await phone();
  await context.addInitScript(() => {
    window.shared_with = [];
    navigator.share = (data) => { window.shared_with.push(data); return Promise.resolve(); };
  });
  const { page, problems } = await lib.open_page(browser, `${server.url}#4/2`, { context });
  await lib.on_a_place(page);
  const button = await page.evaluate(() => {
    const b = document.getElementById('share'), r = b.getBoundingClientRect();
    return { label: b.getAttribute('aria-label'), lang: b.closest('[lang]').lang, width: r.width, height: r.height,
             right_of: document.getElementById('fullscreen').getBoundingClientRect().left - r.right };
  });
  assert.equal(button.label, 'Hivatkozás megosztása');
  assert.equal(button.lang, 'hu');
  assert.ok(button.width >= 24 && button.height >= 24, `${button.width} x ${button.height}`);
  assert.ok(button.right_of >= 0 && button.right_of < 16, 'not beside the fullscreen button');
  const before = await lib.canvas_pixels(page);
  await page.tap('#share');
  await page.waitForFunction(() => window.shared_with.length === 1);
  const data = await page.evaluate(() => window.shared_with[0]);
  assert.equal(data.url, `${server.url}#4/2@${h}`);
  assert.match(data.title, /Spárta/);
  await lib.idle(page);
  assert.ok((await lib.canvas_pixels(page)).rgba.equals(before.rgba), 'the tap reached the book');
  assert.deepEqual(problems, []);
  await context.close();

  // Without it, the clipboard, by the keyboard too: the book does not get the Enter.
  const desk = await browser.newContext({ viewport: { width: 1300, height: 1000 } });
  await desk.addInitScript(() => { delete Navigator.prototype.share; });
  await desk.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
  const d = await lib.open_page(browser, server.url, { context: desk });
  await lib.replay(d.page, 'key space\nkey space\n');
  const contents = await lib.canvas_pixels(d.page);
  await d.page.focus('#share');
  await d.page.keyboard.press('Enter');
  await d.page.waitForFunction(() => !document.getElementById('told').hidden);
  const told = await d.page.evaluate(() => ({
    words: Array.from(document.querySelectorAll('#told span')).map((s) => [s.lang, s.textContent]),
    shared: window.lapozo.shared,
  }));
  assert.equal(told.shared.how, 'copied');
  assert.deepEqual(told.words, [['hu', 'A hivatkozás a vágólapra került.'], ['en', 'The link is on the clipboard.']]);
  assert.equal(await d.page.evaluate(() => navigator.clipboard.readText()), server.url);
  await lib.idle(d.page);
  assert.ok((await lib.canvas_pixels(d.page)).rgba.equals(contents.rgba), 'the Enter reached the book');
  assert.deepEqual(d.problems, []);
  await desk.close();
});
