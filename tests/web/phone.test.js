// SPDX-License-Identifier: MIT
// The phone reader's page, in phone contexts (touch, three device pixels a
// page pixel): upright, the page's words below the screen, as the page
// holds them, in the reader's size and the system's light or dark; taps
// near a book button count as it; swipes from 20 pixels; two fingers
// enlarge the screen where it stands; a touch help beside the book's help;
// the fullscreen button drawn, or explained where the browser has none;
// and saves offered also as UTF-8 text and PNG, equal to lapozo-book's.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { test, before, after } = require('node:test');
const lib = require('./lib');

let server, browser;

lib.serve_site_to_browser({ before, after }, (s, b) => {
  server = s;
  browser = b;
});

const phone = (viewport) => lib.phone(browser, server.url, viewport);
const intro = () => lib.edition_model().lines.find((l) => l.address === 'bevezetes');

// The words below the screen now, once a text's have come, and where the
// screen and they stand.
async function below(page) {
  await lib.idle(page);
  await page.waitForFunction(() => !window.lapozo.wordsPending, null, { timeout: 10000 });
  return page.evaluate(() => {
    const b = document.getElementById('below'), c = document.getElementById('screen');
    const r = b.getBoundingClientRect(), s = c.getBoundingClientRect(), style = getComputedStyle(b);
    return { text: document.getElementById('words-body').innerText, top: r.top, bottom: r.bottom, height: r.height,
             screen_bottom: s.bottom, font: parseFloat(style.fontSize), background: style.backgroundColor,
             select: getComputedStyle(document.getElementById('words-body')).userSelect, below: window.lapozo.below };
  });
}

const dark = (rgb) => rgb.match(/\d+/g).slice(0, 3).map(Number).reduce((a, b) => a + b, 0) < 3 * 80;

test('upright, the page\'s words stand below the screen as the page holds them, turning with it', async () => {
  const text = intro();
  const { context, page, problems, cdp } = await phone();
  await lib.replay(page, 'key space\nkey space\nkey enter\n');
  let b = await below(page);
  assert.ok(b.below);
  assert.deepEqual(lib.text_lines(b.text), lib.text_lines(text.pages[0].text), 'page 1');
  assert.ok(b.top >= b.screen_bottom - 0.5 && b.bottom <= lib.portrait.height + 0.5 && b.height > 400,
            `the words stand below the screen: ${JSON.stringify(b)}`);
  assert.equal(b.select, 'text', 'the words can be selected');
  // A swipe turns the page, and the words follow.
  const [x, y] = await lib.page_point(page, 320, 240);
  await lib.swipe(cdp, x, y, x - 100, y);
  b = await below(page);
  assert.deepEqual(lib.text_lines(b.text), lib.text_lines(text.pages[1].text), 'page 2');
  // Held turned, there is no room below: the words are for screen readers alone.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => !window.lapozo.below, null, { timeout: 5000 });
  b = await below(page);
  assert.equal(b.below, false);
  assert.ok(b.height <= 1, 'out of sight');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a line of the contents tapped below the screen opens as the book\'s own keys open it', async () => {
  const runner = lib.run_headless('key space\nkey space\n' +
                                  'key down\nkey down\nkey down\nkey down\nkey down\nkey enter\ndump opened\n');
  const { context, page, problems } = await phone();
  await lib.replay(page, 'key space\nkey space\n');
  await page.locator('#words-list [role="option"]', { hasText: '[4] Spárta' }).tap();
  await lib.on_a_place(page);
  assert.match((await page.evaluate(() => window.lapozo.place)).address, /^4@/);
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.rgba_of_dump(runner.dir, 'opened'), 'opened');
  assert.deepEqual(problems, []);
  await context.close();
});

test('the words below the screen take the size the reader sets, kept for the next visit, ' +
     'and the system\'s light or dark', async () => {
  const { context, page } = await phone();
  await lib.replay(page, 'key space\nkey space\nkey enter\n');
  const first = await below(page);
  await page.tap('#larger');
  await page.tap('#larger');
  const larger = await below(page);
  assert.ok(larger.font > first.font + 3, `${first.font} -> ${larger.font}`);
  await page.reload();
  await page.waitForFunction(() => window.lapozo && window.lapozo.state === 'running');
  assert.equal((await below(page)).font, larger.font, 'kept');
  await page.tap('#smaller');
  assert.ok((await below(page)).font < larger.font);

  await page.emulateMedia({ colorScheme: 'light' });
  assert.ok(!dark((await below(page)).background), 'light');
  await page.emulateMedia({ colorScheme: 'dark' });
  assert.ok(dark((await below(page)).background), 'dark');
  await context.close();
});

// The middle of a button's place as the program told it (the pointer
// position that clicks it), by its key.
async function button_middle(page, key) {
  await lib.idle(page);
  await page.waitForFunction(() => !window.lapozo.wordsPending, null, { timeout: 10000 });
  const b = await page.evaluate((k) => window.lapozo.description.buttons.find((x) => x.key === k), key);
  assert.ok(b && b.area, `no placed button for ${key}`);
  return [Math.floor((b.area[0] + b.area[2]) / 2), Math.floor((b.area[1] + b.area[3]) / 2)];
}

test('a tap that misses a book button by less than a finger\'s target counts as that button', async () => {
  const { context, page, problems } = await phone();
  // Article [4] (four pages), its second page: both page buttons act.
  const to_page_2 = 'key space\nkey space\nkey down\nkey down\nkey down\nkey down\nkey down\nkey enter\nkey down\n';
  await lib.replay(page, to_page_2);
  // Each tap a few page pixels off a button's middle (the target is 24 page
  // pixels: 12 each way); the runner clicks where it should land.
  const steps = [
    { key: 'right', off: [-11, 0], then: '' },         // to page 3
    { key: 'f1', off: [0, -11], then: 'key esc' },     // help, and back
    { key: 'i', off: [11, 0], then: 'key esc' },       // the info page, and back
    { key: 's', off: [-8, 0], then: '' },              // a save, as the issue found it missed
    { key: 'f1', off: [0, -14], far: true, then: '' }, // too far above the help button: where it lands, nothing
  ];
  // The screen pixel under a page position, as the platform maps it.
  const { fit, space } = await page.evaluate(() => ({ fit: window.lapozo.fit, space: window.lapozo.space }));
  const under = (v, start, size, count) => Math.floor((2 * (v - start) + 1) * count / (2 * size));
  const screen_at = (x, y) => [under(Math.floor((x - space.left) * space.ratio), fit.left, fit.width, 640),
                               under(Math.floor((y - space.top) * space.ratio), fit.top, fit.height, 480)];
  let script = to_page_2;
  const seen = [];
  for (const [i, s] of steps.entries()) {
    const [mx, my] = await button_middle(page, s.key);
    const [px, py] = await lib.page_point(page, mx, my);
    const tx = px + s.off[0], ty = py + s.off[1];
    const download = s.key === 's' ? page.waitForEvent('download', { timeout: 10000 }) : null;
    await page.touchscreen.tap(tx, ty);
    await lib.idle(page);
    seen.push({ pixels: await lib.canvas_pixels(page), download: download && (await download).suggestedFilename() });
    // The runner clicks at the button's middle, or where a far tap lands.
    const land = s.far ? screen_at(tx, ty) : [mx, my];
    script += `click ${land[0]} ${land[1]}\ndump tap_${i}\n`;
    if (s.then) {
      await lib.replay(page, s.then);
      script += s.then + '\n';
    }
  }
  const runner = lib.run_headless(script);
  for (const [i, s] of steps.entries())
    lib.assert_same_pixels(seen[i].pixels, lib.rgba_of_dump(runner.dir, `tap_${i}`), `the tap near ${s.key}`);
  assert.equal(seen[3].download, 'LM#031.txt', 'the save');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a swipe of 20 page pixels turns the page; a shorter move neither turns nor taps', async () => {
  const runner = lib.run_headless('key space\nkey space\nkey enter\ndump first\nkey right\ndump second\n');
  const { context, page, cdp } = await phone();
  await lib.replay(page, 'key space\nkey space\nkey enter\n');
  const [x, y] = await lib.page_point(page, 320, 240);
  await lib.swipe(cdp, x, y, x - 16, y);
  await lib.idle(page);
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.rgba_of_dump(runner.dir, 'first'), '16 pixels');
  await lib.swipe(cdp, x, y, x - 20, y + 3);
  await lib.idle(page);
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.rgba_of_dump(runner.dir, 'second'), '20 pixels');
  await context.close();
});

test('two fingers enlarge the screen where it stands, and a tap lands where the enlarged screen shows it', async () => {
  const runner = lib.run_headless('key space\nkey space\ndump contents\nclick 200 72\ndump opened\n');
  const { context, page, cdp, problems } = await phone();
  await lib.replay(page, 'key space\nkey space\n');
  const box = () => page.evaluate(() => {
    const r = document.getElementById('below').getBoundingClientRect();
    return { below: r.top, fit: window.lapozo.fit, zoom: window.lapozo.zoom };
  });
  const was = await box();
  // Spread from 40 to 120 page pixels apart about the screen's middle.
  const [cx, cy] = await lib.page_point(page, 320, 240);
  const path = (dir) => Array.from({ length: 9 }, (_, i) => [cx + dir * (20 + 40 * i / 8), cy]);
  await lib.fingers(cdp, [path(-1), path(1)]);
  await lib.idle(page);
  const now = await box();
  assert.ok(Math.abs(now.zoom.scale - 3) < 0.2, `enlarged ${now.zoom.scale} times`);
  assert.deepEqual([now.below, now.fit], [was.below, was.fit], 'the page around it stays');
  // What is shown is cut to the screen's own box.
  const edge = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return getComputedStyle(document.getElementById('screen')).clipPath !== 'none' && r.width > 3 * 380;
  });
  assert.ok(edge, 'the enlarged screen is clipped to its box');
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.rgba_of_dump(runner.dir, 'contents'),
                         'the book\'s pixels stay');
  // A line of the contents, where the enlargement shows it.
  const [px, py] = await lib.page_point(page, 200, 72);
  const shown = await page.evaluate(([x, y]) => {
    const z = window.lapozo.zoom, r = document.getElementById('screen').style;
    const left = parseFloat(r.left), top = parseFloat(r.top);
    return [left + z.x + (x - left) * z.scale, top + z.y + (y - top) * z.scale];
  }, [px, py]);
  await page.touchscreen.tap(shown[0], shown[1]);
  await lib.on_a_place(page);
  const opened = await lib.canvas_pixels(page);
  // Pinched back: the screen as it was.
  const back = (dir) => Array.from({ length: 9 }, (_, i) => [cx + dir * (60 - 55 * i / 8), cy]);
  await lib.fingers(cdp, [back(-1), back(1)]);
  await lib.idle(page);
  assert.equal((await box()).zoom.scale, 1);
  lib.assert_same_pixels(opened, lib.rgba_of_dump(runner.dir, 'opened'), 'the tap on the enlarged line');
  assert.deepEqual(problems, []);
  await context.close();
});

// The touch help: shown or not, its parts' languages in order, and whether
// it stays clear of the screen.
async function touch_help(page) {
  return page.evaluate(() => {
    const h = document.getElementById('touch-help'), s = document.getElementById('screen').getBoundingClientRect();
    const r = h.getBoundingClientRect(), w = document.getElementById('words').getBoundingClientRect();
    return { shown: !h.hidden && r.height > 0, langs: [...h.children].map((c) => c.lang),
             clear: r.bottom <= s.top + 0.5 || r.top >= s.bottom - 0.5 ||
                    r.right <= s.left + 0.5 || r.left >= s.right - 0.5,
             words_below: w.top >= r.bottom - 0.5, in_sight: r.top >= 0 && r.bottom <= innerHeight + 0.5 };
  });
}

test('a short touch help stands beside the book\'s help, clear of the screen, in Hungarian and English', async () => {
  for (const viewport of [lib.portrait, { width: 844, height: 390 }]) {
    const what = `${viewport.width}x${viewport.height}`;
    const { context, page } = await phone(viewport);
    const [x, y] = await lib.page_point(page, 320, 240);
    await page.touchscreen.tap(x, y);
    await lib.replay(page, 'key space\n');
    assert.equal((await touch_help(page)).shown, false, `${what}: only with the help`);
    await lib.replay(page, 'key f1\n');
    const h = await touch_help(page);
    assert.ok(h.shown, what);
    assert.deepEqual(h.langs, ['hu', 'hu', 'en', 'en'], what);
    assert.ok(h.clear && h.in_sight, `${what}: ${JSON.stringify(h)}`);
    if (viewport === lib.portrait) assert.ok(h.words_below, `${what}: the page's words make room for it`);
    await lib.replay(page, 'key esc\n');
    assert.equal((await touch_help(page)).shown, false, `${what}: it goes with the help`);
    await context.close();
  }
});

test('the fullscreen button is drawn, and where the browser cannot fill the screen it says how to', async () => {
  const { context, page } = await phone();
  const drawn = await page.evaluate(() => {
    const b = document.getElementById('fullscreen');
    return { svg: !!b.querySelector('svg'), text: b.textContent.trim(), shown: !b.hidden };
  });
  assert.deepEqual(drawn, { svg: true, text: '', shown: true });
  await context.close();

  // As on an iPhone's Safari: no Fullscreen API.
  const bare = await browser.newContext({ viewport: lib.portrait, deviceScaleFactor: 3,
                                          isMobile: true, hasTouch: true });
  await bare.addInitScript(() => {
    Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });
    delete Element.prototype.requestFullscreen;
  });
  const { page: iphone } = await lib.open_page(browser, server.url, { context: bare });
  await lib.idle(iphone);
  assert.equal(await iphone.evaluate(() => window.lapozo.fullscreenKind), 'home-screen');
  await iphone.tap('#fullscreen');
  const told = await iphone.evaluate(() => ({ shown: !document.getElementById('told').hidden,
    words: [...document.querySelectorAll('#told span')].map((s) => [s.lang, s.textContent]) }));
  assert.ok(told.shown);
  assert.deepEqual(told.words.map((w) => w[0]), ['hu', 'en']);
  assert.match(told.words[0][1], /kezdőképernyőre/);
  assert.match(told.words[1][1], /home screen/);
  assert.equal(await iphone.evaluate(() => window.lapozo.state), 'running');
  await bare.close();
});

// Saves with the book's key, the book's file and then its readable copy
// from the note's link; both saved in `dir`.
async function save_both(page, dir) {
  const [own] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), page.keyboard.press('s')]);
  const own_path = path.join(dir, own.suggestedFilename());
  await own.saveAs(own_path);
  await page.waitForSelector('#saved a', { state: 'visible', timeout: 10000 });
  const [copy] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }),
                                    page.tap('#saved p[lang="hu"] a')]);
  const copy_path = path.join(dir, copy.suggestedFilename());
  await copy.saveAs(copy_path);
  return { own: own_path, copy: copy_path };
}

function book_tool(...args) {
  const r = spawnSync(lib.config.book_tool(), args, { maxBuffer: 1 << 24 });
  assert.equal(r.status, 0, String(r.stderr));
  return r.stdout;
}

// A PNG's chunks: the kinds in order, IHDR and PLTE as they stand, the
// pixels' rows unpacked.
function png_parts(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]);
  const kinds = [], idat = [];
  let ihdr = null, plte = null;
  for (let at = 8; at < bytes.length;) {
    const n = bytes.readUInt32BE(at), kind = bytes.toString('latin1', at + 4, at + 8),
          data = bytes.subarray(at + 8, at + 8 + n);
    if (!kinds.length || kinds[kinds.length - 1] !== kind) kinds.push(kind);
    if (kind === 'IHDR') ihdr = data.toString('hex');
    if (kind === 'PLTE') plte = data.toString('hex');
    if (kind === 'IDAT') idat.push(data);
    at += 12 + n;
  }
  return { kinds, ihdr, plte, rows: zlib.inflateSync(Buffer.concat(idat)) };
}

test('a save comes also as UTF-8 text or a PNG picture, each equal to lapozo-book\'s text and picture', async () => {
  const dir = lib.temp_dir('saves');
  const { context, page, problems } = await phone();
  await lib.replay(page, 'key space\nkey space\nkey enter\n');
  const text = await save_both(page, dir);
  assert.equal(path.basename(text.own), 'LM#031.txt');
  assert.equal(path.basename(text.copy), 'LM#031-utf8.txt');
  const want = book_tool('text', text.own);
  assert.ok(want.length > 1000 && /szöveggyűjtemény/.test(want.toString('utf8')));
  assert.ok(fs.readFileSync(text.copy).equals(want), 'the text as lapozo-book text writes it');

  // The last contents page's first line is a picture.
  await lib.replay(page, 'key esc\nkey end\nkey enter\n');
  const picture = await save_both(page, dir);
  assert.equal(path.basename(picture.own), 'LM#031.pcx');
  assert.equal(path.basename(picture.copy), 'LM#031.png');
  const made = path.join(dir, 'by-the-tool.png');
  book_tool('picture', picture.own, made);
  const got = png_parts(fs.readFileSync(picture.copy)), expected = png_parts(fs.readFileSync(made));
  assert.deepEqual(got.kinds, ['IHDR', 'PLTE', 'IDAT', 'IEND']);
  assert.deepEqual(expected.kinds, got.kinds);
  assert.equal(got.ihdr, expected.ihdr, 'size and form');
  assert.equal(got.plte, expected.plte, 'the palette');
  assert.ok(got.rows.equals(expected.rows), 'the pixels');
  assert.deepEqual(problems, []);
  await context.close();
});

// A 256-colour PCX item: width x height, its rows already run-length
// coded (`data`), with header fields changed by `fields` ({offset: byte}).
function pcx(width, height, data, fields = {}) {
  const head = Buffer.alloc(128);
  head.set([10, 5, 1, 8]);
  head.writeUInt16LE(width - 1, 8);
  head.writeUInt16LE(height - 1, 10);
  head[65] = 1;
  head.writeUInt16LE((width + 1) & ~1, 66);
  head.writeUInt16LE(1, 68);
  for (const [at, b] of Object.entries(fields)) head[Number(at)] = b;
  const palette = Buffer.alloc(769);
  palette[0] = 0x0C;
  for (let i = 1; i < 769; i++) palette[i] = (i * 37) & 0xFF;
  return Buffer.concat([head, Buffer.from(data), palette]);
}

test('the readable forms follow lapozo-book for every byte, every rule and every damage', async () => {
  const dir = lib.temp_dir('readable');
  const { context, page } = await phone();
  const all_bytes = Array.from({ length: 256 }, (_, b) => b);
  const texts = [
    all_bytes,                                                    // every byte once, the steering ones too
    [...Buffer.from('a  \r\nb\t \r\r\nc   \n\n  \\*x*')],            // spaces at line ends, CR alone, escapes
    [0x41, 0xF4, 0x42, 0xF5, 0xEF, 0xFA, 0x37, 0x1A, 0x00, 0x09, 0x43, 0xFA],  // a picture byte at the end
    [],
    [0x20, 0x20, 0x20],
  ];
  for (const [i, bytes] of texts.entries()) {
    const file = path.join(dir, `t${i}.txt`);
    fs.writeFileSync(file, Buffer.from(bytes));
    const got = await page.evaluate((b) => Array.from(Readable.text(new Uint8Array(b))), bytes);
    assert.ok(Buffer.from(got).equals(book_tool('text', file)), `text ${i}`);
  }

  // Pictures: one of odd width (a pad column) with runs and literals, and
  // damaged ones, refused with lapozo-book's own words and offset.
  const rows = [0xC3, 7, 7, 1, 2, 0xC1, 0xC5, 0];
  const pictures = [
    pcx(3, 2, rows),
    pcx(3, 2, rows, { 1: 4 }),                        // another version
    pcx(3, 2, [0xC5, 7, 1, 2, 0xC1, 0xC5, 0]),      // a run past the line's end
    pcx(3, 2, rows.concat([9])),                      // a byte after the pixels
    pcx(3, 2, [0xC0, 7, 7, 1, 2, 0xC1, 0xC5, 0]),   // a run of none
    pcx(3, 2, [0xC3, 7, 7, 1]),                      // the pixels end early
    pcx(642, 1, [0xC3, 7]),                          // wider than the screen
    Buffer.from([10, 5, 1]),                         // too short
  ];
  const unmarked = pcx(3, 2, rows);
  unmarked[unmarked.length - 769] = 0;               // no palette marker
  pictures.push(unmarked);
  for (const [i, bytes] of pictures.entries()) {
    const file = path.join(dir, `p${i}.pcx`), png = path.join(dir, `p${i}.png`);
    fs.writeFileSync(file, bytes);
    const r = spawnSync(lib.config.book_tool(), ['picture', file, png], { encoding: 'utf8' });
    const got = await page.evaluate((b) => Readable.png(new Uint8Array(b)).then((p) => ({ png: Array.from(p) }),
                                                                             (e) => ({ fault: e.message })),
                                    [...bytes]);
    if (r.status === 0) {
      assert.ok(got.png, `picture ${i}: ${got.fault}`);
      const a = png_parts(Buffer.from(got.png)), b = png_parts(fs.readFileSync(png));
      assert.deepEqual([a.kinds, a.ihdr, a.plte], [b.kinds, b.ihdr, b.plte], `picture ${i}`);
      assert.ok(a.rows.equals(b.rows), `picture ${i}'s pixels`);
    } else {
      // "lapozo-book: FILE: offset N: why"
      assert.equal(got.fault, r.stderr.trim().slice(`lapozo-book: ${file}: `.length), `picture ${i}`);
    }
  }
  await context.close();
});
