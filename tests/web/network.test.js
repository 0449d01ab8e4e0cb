// SPDX-License-Identifier: MIT
// The page's network against a real host and a small proxy in front of it
// that stalls, fails, cuts or rewrites answers on purpose: the first screen
// comes compressed with the page, the program's reads go beside the
// background download without ever starting it again, a host without
// ranges gets one plain request, every request is bounded and tried again,
// a lasting trouble is said over the book and mends by itself, and a
// damaged content file is refused. Phones (touch, three device pixels to
// the page pixel) where the reader on a weak link is likeliest.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { test, before, after } = require('node:test');
const lib = require('./lib');

let browser;
before(async () => { browser = await lib.launch(); });
after(async () => { if (browser) await browser.close(); });

const files = lib.site_files();
const site_file = (name) => fs.readFileSync(path.join(lib.config.site(), name));
const book = () => fs.readFileSync(lib.config.book());
const content_size = 8830544;
const content_path = '/' + encodeURIComponent(files.content);
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const desk = { viewport: { width: 1300, height: 1000 } };
const links = { '4 Mbit/s, 150 ms': { latency: 150, rate: 4e6 }, '1.5 Mbit/s, 300 ms': { latency: 300, rate: 1.5e6 } };

// The same keys in the runner, once.
const dumps = {};
function runner_dump(script, name) {
  if (!dumps[script]) dumps[script] = lib.run_headless(script).dir;
  return lib.rgba_of_dump(dumps[script], name);
}

// A page in a fresh context at `url`, on a throttled link when asked; the
// traffic list records what came over it. Resolves once the page runs or
// has failed (`wait` false: at once).
async function visit(url, { device = desk, link = null, init = null, wait = true } = {}) {
  const context = await browser.newContext(Object.assign({ acceptDownloads: true }, device));
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  const cdp = link ? await lib.throttle(context, page, link) : await context.newCDPSession(page);
  if (!link) await cdp.send('Network.enable');
  const traffic = lib.traffic(cdp);
  await page.goto(url, { waitUntil: 'commit' });
  if (wait) await page.waitForFunction(() => window.lapozo && window.lapozo.state !== 'loading',
                                       null, { timeout: 60000 });
  return { context, page, problems, traffic };
}

const state = (page) => page.evaluate(() => window.lapozo.state);

// What the page says now: its paragraphs in order with their languages,
// its kind, and whether the box stands over the middle of the book, all in
// sight.
async function said(page) {
  return page.evaluate(() => {
    const box = document.getElementById('status');
    if (box.hidden) return null;
    const r = box.getBoundingClientRect();
    const screen = document.getElementById('screen').getBoundingClientRect();
    const middle = [(r.left + r.right) / 2, (r.top + r.bottom) / 2];
    // Before the screen has its place, the book's is the middle of the window.
    const centre = !window.lapozo || !window.lapozo.fit ? [innerWidth / 2, innerHeight / 2]
                                                     : [(screen.left + screen.right) / 2,
                                                        (screen.top + screen.bottom) / 2];
    return { kind: box.className,
             parts: [...document.querySelectorAll('#message p')].map((p) => [p.lang, p.textContent]),
             centred: Math.abs(middle[0] - centre[0]) < 2 && Math.abs(middle[1] - centre[1]) < 2,
             inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight &&
                     box.scrollHeight <= box.clientHeight };
  });
}

// The message in both languages, Hungarian first, each marked, centred
// over the book and all in sight, saying what `hu` and `en` match.
function assert_said(shown, kind, hu, en, what) {
  assert.ok(shown, `${what}: nothing is said`);
  assert.equal(shown.kind, kind, what);
  assert.deepEqual(shown.parts.map((p) => p[0]), ['hu', 'en'], what);
  assert.match(shown.parts[0][1], hu, what);
  assert.match(shown.parts[1][1], en, what);
  assert.ok(shown.centred && shown.inside, `${what}: the message is not over the middle of the book, in sight`);
}

const gz = (name) => fs.statSync(path.join(lib.config.site(), name + '.gz')).size;
const is_content = (req) => req.url.split('?')[0] === content_path;
const is_packed = (req) => req.url === content_path + '.gz';
const content_requests = (traffic) => traffic.filter((r) => r.name.startsWith(files.content));

// The proxy's switches: each request is passed, held until released, or
// answered by `fault(req, res)` when that returns true.
function switchboard() {
  const board = { hold: null, fault: null, held: [], log: [] };
  board.handler = (req, res, pass) => {
    board.log.push({ url: req.url, range: req.headers.range || null });
    if (board.fault && board.fault(req, res)) return;
    if (board.hold && board.hold(req)) board.held.push(pass);
    else pass();
  };
  board.release = () => {
    board.hold = null;
    const waiting = board.held;
    board.held = [];
    waiting.forEach((pass) => pass());
  };
  return board;
}

async function behind_proxy(site, board) {
  const upstream = await lib.nginx(site || lib.config.site());
  const proxy = await lib.faulty_proxy(upstream.url, board.handler);
  return { url: proxy.url, log: upstream.log, stop: async () => { proxy.stop(); await upstream.stop(); } };
}

test('the first screen comes compressed with the page, all asked for at once, within the link\'s bytes', async () => {
  const host = await lib.nginx(lib.config.site());
  try {
    const { context, page, problems, traffic } = await visit(host.url, { device: phone,
                                                                         link: links['4 Mbit/s, 150 ms'] });
    await lib.idle(page);
    lib.assert_same_pixels(await lib.canvas_pixels(page), runner_dump('dump credits\n', 'credits'), 'the credits');
    const first_frame = await page.evaluate(() => performance.timeOrigin + window.lapozo.lastFrameAt);
    // (The background download starts as the program first waits, which is
    // just before that frame is painted.)
    const before = traffic.filter((r) => r.started <= first_frame && !/(\.gz|\?whole)$/.test(r.name));
    const named = (name) => before.find((r) => r.name === name);
    // The first screen's bytes came as their own file, compressed; of the
    // content file only its first block.
    assert.ok(named(files.first).bytes <= gz(files.first) + 1024,
              `the first screen's file: ${named(files.first).bytes} bytes`);
    assert.deepEqual(content_requests(before).map((r) => r.range), ['bytes=0-4095']);
    // The program and the first screen's bytes asked for before any of them came.
    const asked = [files.js, files.wasm, files.first, files.content].map(named);
    const first_answer = Math.min(...asked.map((r) => r.ended));
    assert.ok(asked.every((r) => r.started < first_answer), JSON.stringify(asked));
    // All of it: the twins of the page, the program and the first screen's
    // file, the content file's first block, the icon, and their headers.
    const icons = fs.readdirSync(lib.config.site()).filter((f) => /^icon-/.test(f)).map((f) => site_file(f).length);
    const limit = gz('index.html') + gz(files.js) + gz(files.wasm) + gz(files.first) +
                  4096 + Math.max(...icons) + 8 * 1024;
    const total = before.reduce((sum, r) => sum + r.bytes, 0);
    assert.ok(total <= limit, `${total} bytes before the first screen, more than ${limit}: ${JSON.stringify(before)}`);
    assert.deepEqual(problems, []);
    await context.close();
  } finally {
    await host.stop();
  }
});

test('late reads go beside the background download, which goes on where it was and fetches no byte twice', async () => {
  // The first two pictures of the menu's last page, and the first of the page before.
  const script = 'key space\nkey space\nkey end\nkey enter\ndump last\nkey esc\nkey down\nkey enter\ndump next\n' +
                 'key esc\nkey pgup\nkey enter\ndump page_before\nkey esc\n';
  const host = await lib.nginx(lib.config.site());
  try {
    const { context, page, problems, traffic } = await visit(host.url, { device: phone,
                                                                         link: links['1.5 Mbit/s, 300 ms'] });
    // Each read comes once the background download is well on its way.
    const under_way = async () => {
      const had = traffic.filter((r) => r.name === files.content + '.gz').reduce((sum, r) => sum + r.bytes, 0);
      for (let i = 0; i < 100 && traffic.filter((r) => r.name === files.content + '.gz')
                                        .reduce((sum, r) => sum + r.bytes, 0) < had + 40000; i++)
        await new Promise((r) => setTimeout(r, 50));
    };
    const shown = {};
    await lib.replay(page, script, { on_key: async (name, press) => {
                                       if (name === 'enter') await under_way();
                                       await press();
                                     },
                                     on_dump: async (name) => {
      shown[name] = { pixels: await lib.canvas_pixels(page),
                      complete: await page.evaluate(() => window.lapozo.contentComplete) };
    } });
    for (const name of ['last', 'next', 'page_before'])
      lib.assert_same_pixels(shown[name].pixels, runner_dump(script, name), name);
    assert.ok(!shown.page_before.complete, 'the whole file was here before the third picture: no late read was made');
    await page.waitForFunction(() => window.lapozo.contentComplete, null, { timeout: 60000 });
    const content = content_requests(traffic);
    const packed = content.filter((r) => r.name === files.content + '.gz');
    const reads = content.filter((r) => r.name === files.content && r.range !== 'bytes=0-4095');
    assert.equal(content.filter((r) => r.name.includes('?whole')).length, 0, 'a plain download as well');
    assert.equal(reads.length, 3, `one range for each picture: ${JSON.stringify(reads)}`);
    // Each try of the twin starts where the last one had got to.
    const starts = packed.map((r) => Number(/^bytes=(\d+)-$/.exec(r.range)[1]));
    assert.ok(packed.length >= 4 && starts[0] === 0 && starts.every((s, i) => i === 0 || s > starts[i - 1]),
              `the twin's requests: ${JSON.stringify(packed)}`);
    // Of the twin no more than its own bytes, and what was on its way when
    // it gave way to a read.
    const twin_bytes = packed.reduce((sum, r) => sum + r.bytes, 0);
    assert.ok(twin_bytes <= gz(files.content) + packed.length * 1024 + 64 * 1024,
              `${twin_bytes} bytes of a ${gz(files.content)}-byte twin over ${packed.length} requests`);
    assert.equal(await state(page), 'running');
    assert.deepEqual(problems, []);
    await context.close();
  } finally {
    await host.stop();
  }
});

test('a host without ranges gets one plain request for the compressed whole file', async () => {
  const board = switchboard();
  // nginx behind a proxy that drops the Range header: every answer is whole.
  board.fault = (req) => { delete req.headers.range; return false; };
  const host = await behind_proxy(null, board);
  try {
    const script = 'dump credits\nkey space\nkey space\nkey end\nkey enter\ndump last\n';
    const { context, page, problems, traffic } = await visit(host.url, { device: phone,
                                                                         link: links['4 Mbit/s, 150 ms'] });
    const shown = {};
    await lib.replay(page, script, { on_dump: async (name) => { shown[name] = await lib.canvas_pixels(page); } });
    for (const name of ['credits', 'last']) lib.assert_same_pixels(shown[name], runner_dump(script, name), name);
    await page.waitForFunction(() => window.lapozo.contentComplete, null, { timeout: 60000 });
    const content = content_requests(traffic);
    // The first answer is left after its head; then one plain request.
    assert.deepEqual(content.map((r) => [r.name, r.status]), [[files.content, 200], [files.content + '?whole', 200]]);
    assert.ok(content[0].bytes < 64 * 1024, `the first answer left after ${content[0].bytes} bytes`);
    assert.ok(content[1].bytes <= gz(files.content) + 1024, `the whole file in ${content[1].bytes} bytes`);
    assert.deepEqual(problems, []);
    await context.close();
  } finally {
    await host.stop();
  }
});

test('the progress bar moves with the bytes of the first answer', async () => {
  const host = await lib.nginx(lib.config.site());
  try {
    // The highest value the bar showed while the book loaded.
    const watch = () => {
      window.progress_seen = 0;
      const look = () => {
        const p = document.getElementById('progress');
        if (p && !p.hidden) window.progress_seen = Math.max(window.progress_seen, p.value);
        if (!window.lapozo || window.lapozo.state === 'loading') requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    };
    const { context, page } = await visit(host.url, { device: phone, link: { latency: 100, rate: 320e3 },
                                                      init: watch, wait: false });
    const at = () => page.evaluate(() => {
      const p = document.getElementById('progress');
      return { value: p.value, max: p.max, shown: !p.hidden && !document.getElementById('status').hidden,
               frames: window.lapozo ? window.lapozo.frames : 0 };
    });
    await page.waitForFunction(() => (document.getElementById('progress') || {}).value > 0, null, { timeout: 20000 });
    const early = await at();
    await page.waitForFunction((v) => document.getElementById('progress').value > v, early.value, { timeout: 20000 });
    const later = await at();
    for (const p of [early, later]) assert.ok(p.shown && p.frames === 0 && p.value < p.max, JSON.stringify(p));
    await page.waitForFunction(() => window.lapozo && window.lapozo.state === 'running', null, { timeout: 60000 });
    // It came near its end (the last piece may come between two frames):
    // the bytes of every answer the first screen waited for were counted.
    const seen = await page.evaluate(() => window.progress_seen);
    assert.ok(seen >= 0.9 * later.max && seen <= later.max, `the bar got to ${seen} of ${later.max}`);
    await context.close();
  } finally {
    await host.stop();
  }
});

test('a server that stops answering is said over the open book, ' +
     'which goes on by itself when it answers again', async () => {
  const board = switchboard();
  const host = await behind_proxy(null, board);
  try {
    const script = 'key space\nkey space\nkey end\nkey enter\ndump last\n';
    const { context, page, problems } = await visit(host.url, { device: phone, link: links['4 Mbit/s, 150 ms'] });
    await lib.idle(page);
    board.hold = (req) => is_content(req) || is_packed(req);  // the reads and the background download from here on
    await lib.replay(page, 'key space\nkey space\nkey end\n');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('status').hidden, null, { timeout: 20000 });
    assert_said(await said(page), 'notice', /szervere nem válaszol; újra próbálom/,
                /server does not answer; trying again/, 'stalled');
    assert.equal(await state(page), 'running');
    board.release();
    await page.waitForFunction(() => document.getElementById('status').hidden, null, { timeout: 20000 });
    await lib.idle(page);
    lib.assert_same_pixels(await lib.canvas_pixels(page), runner_dump(script, 'last'),
                           'the picture once the server answered');
    await page.waitForFunction(() => window.lapozo.contentComplete, null, { timeout: 60000 });
    await page.keyboard.press('F10');
    await page.waitForFunction(() => window.lapozo.state === 'ended', null, { timeout: 10000 });
    assert.deepEqual(problems, []);
    await context.close();
  } finally {
    await host.stop();
  }
});

test('a server that never answers is said while the book loads, and the book opens once it answers', async () => {
  const board = switchboard();
  board.hold = (req) => req.url !== '/';  // the page itself, nothing more
  const host = await behind_proxy(null, board);
  try {
    const { context, page, problems } = await visit(host.url, { device: phone, wait: false });
    await page.waitForFunction(() => document.getElementById('status').className === 'notice',
                               null, { timeout: 20000 });
    assert_said(await said(page), 'notice', /szervere nem válaszol; újra próbálom/,
                /server does not answer; trying again/, 'silent');
    board.release();
    await page.waitForFunction(() => window.lapozo && window.lapozo.state === 'running', null, { timeout: 30000 });
    await lib.idle(page);
    lib.assert_same_pixels(await lib.canvas_pixels(page), runner_dump('dump credits\n', 'credits'), 'the credits');
    assert.equal(await said(page), null);
    assert.deepEqual(problems, []);
    await context.close();
  } finally {
    await host.stop();
  }
});

test('server errors and cut connections are tried again: ' +
     'a passing one unseen, a lasting one said until it mends', async () => {
  const fail_with = (status) => (req, res) => {
    res.writeHead(status, { 'Content-Type': 'text/plain' });
    res.end('busy');
    return true;
  };
  const cut = (req, res) => {
    const [, a, b] = /bytes=(\d+)-(\d+)/.exec(req.headers.range).map(Number);
    res.writeHead(206, { 'Content-Type': 'application/octet-stream', 'Content-Length': b - a + 1,
                         'Content-Range': `bytes ${a}-${b}/${content_size}` });
    res.write(book().subarray(a, a + Math.floor((b - a + 1) / 2)), () => res.destroy());
    return true;
  };
  const cases = [
    { name: 'one 503 on the background download', when: 'open', times: 1,
      fault: (req) => is_packed(req) && fail_with(503), said: null },
    { name: '503 for every content request while the book loads', when: 'start', times: 4,
      fault: (req) => is_content(req) && fail_with(503),
      said: [/szervere hibát jelez \(HTTP 503\); újra próbálom/,
             /server reports an error \(HTTP 503\); trying again/] },
    { name: 'the connection cut in every read for a while', when: 'open', times: 3,
      fault: (req) => is_content(req) && req.headers.range && req.headers.range !== 'bytes=0-4095' && cut,
      said: [/kapcsolat megszakadt; újra próbálom.*Ellenőrizze a hálózatot/,
             /connection was lost; trying again.*Check the network/] },
  ];
  for (const c of cases) {
    const board = switchboard();
    let left = c.times;
    const armed = { on: c.when === 'start' };
    board.fault = (req, res) => {
      const answer = armed.on && left > 0 && c.fault(req);
      if (!answer) return false;
      left--;
      return answer(req, res);
    };
    // The background download waits for the reads where there are some.
    const host = await behind_proxy(null, board);
    try {
      const { context, page, problems } = await visit(host.url, {
        device: desk, link: c.when === 'open' ? links['4 Mbit/s, 150 ms'] : null, wait: false });
      if (c.when === 'open') {
        await page.waitForFunction(() => window.lapozo && window.lapozo.state === 'running', null, { timeout: 30000 });
        armed.on = true;
        await lib.replay(page, 'key space\nkey space\nkey end\nkey enter\n');
      } else {
        await page.waitForFunction(() => window.lapozo && window.lapozo.state === 'running', null, { timeout: 30000 });
      }
      await page.waitForFunction(() => window.lapozo.contentComplete, null, { timeout: 60000 });
      assert.equal(left, 0, `${c.name}: the faults were not all met`);
      const messages = await page.evaluate(() => window.lapozo.messages.filter((m) => m.kind !== ''));
      if (!c.said) {
        assert.deepEqual(messages, [], c.name);
      } else {
        assert.ok(messages.length >= 1 && messages.every((m) => m.kind === 'notice'),
                  `${c.name}: ${JSON.stringify(messages)}`);
        assert.match(messages[0].hu, c.said[0], c.name);
        assert.match(messages[0].en, c.said[1], c.name);
      }
      assert.equal(await state(page), 'running', c.name);
      assert.equal(await said(page), null, `${c.name}: the message stays`);
      assert.deepEqual(problems, [], c.name);
      await context.close();
    } finally {
      await host.stop();
    }
  }
});

// A copy of the site whose content file has `damage(bytes)` done to it, its
// twins made again from the damaged bytes (as a host would serve a damaged
// upload), under the same names.
function damaged_site(damage, { content = true, first = true } = {}) {
  return lib.site_copy((dir, f) => {
    const bytes = Buffer.from(book());
    const good_first = site_file(f.first);
    const at = bytes.indexOf(good_first.subarray(0, 4096));
    damage(bytes);
    const write = (name, data) => {
      fs.unlinkSync(path.join(dir, name));
      fs.writeFileSync(path.join(dir, name), data);
    };
    if (content) {
      write(f.content, bytes);
      write(f.content + '.gz', zlib.gzipSync(bytes, { level: 9 }));
    }
    if (first) {
      const part = bytes.subarray(at, at + good_first.length);
      write(f.first, part);
      write(f.first + '.gz', zlib.gzipSync(part, { level: 9 }));
    }
  });
}

// Bytes of the book at `at` turned over.
const flip = (at, count) => (bytes) => { for (let i = at; i < at + count; i++) bytes[i] ^= 0x5a; };

test('a damaged content file of the right length is refused with the damaged-file message', async () => {
  const frame = 8612515, text = 38929 + 5992 + 1212 + 100;  // the screen frame's picture; the third article
  const no_subtle = () => Object.defineProperty(window.crypto, 'subtle', { get: () => undefined });
  const cases = [
    { name: '4000 bytes in the frame picture', damage: flip(frame + 1000, 4000), started: true,
      words: [/nem egyeznek a fejlécében álló ellenőrzőösszeggel/, /do not match the checksum in its header/] },
    { name: '1000 bytes in a text', damage: flip(text, 1000), started: true,
      words: [/nem egyeznek a fejlécében álló ellenőrzőösszeggel/, /do not match the checksum in its header/] },
    { name: 'bytes no checksum of the header covers', damage: flip(2000, 16), started: true,
      words: [/nem egyeznek a nevében hordozott ellenőrzőösszeggel/, /do not match the checksum its name carries/] },
    { name: 'the same, where the page hashes by itself (no HTTPS)', damage: flip(2000, 16), started: true,
      init: no_subtle,
      words: [/nem egyeznek a nevében hordozott ellenőrzőösszeggel/, /do not match the checksum its name carries/] },
    { name: 'the header', damage: flip(100, 4), started: false,
      words: [/a fejléce hibás: nem egyezik a saját ellenőrzőösszegével/,
              /its header is wrong: it does not match its own checksum/] },
    { name: 'the first screen\'s file alone', damage: flip(frame + 1000, 4000), content: false, started: true,
      words: [/két válaszban eltérő bájtokkal jött/, /came with different bytes in two answers/] },
  ];
  // Where the page hashes by itself, a sound file is taken.
  const sound = await lib.nginx(lib.config.site());
  try {
    const { context, page, problems } = await visit(sound.url, { device: phone, init: no_subtle });
    await page.waitForFunction(() => window.lapozo.contentComplete || window.lapozo.state === 'failed',
                               null, { timeout: 30000 });
    assert.equal(await state(page), 'running', await page.evaluate(() => window.lapozo.message));
    assert.deepEqual(problems, []);
    await context.close();
  } finally {
    await sound.stop();
  }
  for (const c of cases) {
    const host = await lib.nginx(damaged_site(c.damage, { content: c.content !== false }));
    try {
      const { context, page, problems } = await visit(host.url, { device: phone, init: c.init || null });
      await page.waitForFunction(() => window.lapozo.state === 'failed', null, { timeout: 30000 });
      assert_said(await said(page), 'failed',
                  new RegExp('sérülten érkezett meg: .*' + c.words[0].source + '.*Töltse be újra az oldalt'),
                  new RegExp('arrived damaged: .*' + c.words[1].source + '.*Reload the page'), c.name);
      const frames = await page.evaluate(() => window.lapozo.frames);
      if (!c.started) assert.equal(frames, 0, `${c.name}: the book ran on it`);
      assert.equal(await page.evaluate(() => window.lapozo.contentComplete), false, c.name);
      assert.deepEqual(problems, [], c.name);
      await context.close();
    } finally {
      await host.stop();
    }
  }
});

test('offline: a damaged kept copy is refused and dropped, ' +
     'and a silent network gives way to the kept page', async () => {
  const board = switchboard();
  const host = await behind_proxy(null, board);
  const context = await browser.newContext(desk);
  try {
    const first = await context.newPage();
    await first.goto(host.url);
    await first.waitForFunction(() => window.lapozo && window.lapozo.offlineReady, null, { timeout: 60000 });
    const kept = await first.evaluate(() => caches.keys());
    await first.close();

    // A network that connects and never answers: the kept page after a few seconds.
    board.hold = () => true;
    const again = await context.newPage();
    const t0 = Date.now();
    await again.goto(host.url, { timeout: 20000 });
    await again.waitForFunction(() => window.lapozo && window.lapozo.state === 'running', null, { timeout: 20000 });
    const waited = Date.now() - t0;
    assert.ok(waited < 10000, `the kept page came after ${waited} ms`);
    await lib.idle(again);
    lib.assert_same_pixels(await lib.canvas_pixels(again), runner_dump('dump credits\n', 'credits'),
                           'the credits, offline');
    await again.waitForFunction(() => window.lapozo.contentComplete, null, { timeout: 30000 });

    // The kept content file damaged: refused when it is read, then dropped.
    await again.evaluate(async ([name, url]) => {
      const cache = await caches.open(name);
      const bytes = new Uint8Array(await (await cache.match(url)).arrayBuffer());
      for (let i = 40000; i < 41000; i++) bytes[i] ^= 0x5a;
      await cache.put(url, new Response(bytes, { headers: { 'Content-Type': 'application/octet-stream' } }));
    }, [kept[0], encodeURIComponent(files.content)]);
    await again.close();
    const damaged = await context.newPage();
    await damaged.goto(host.url, { timeout: 20000 });
    await damaged.waitForFunction(() => window.lapozo && window.lapozo.state === 'failed', null, { timeout: 30000 });
    assert_said(await said(damaged), 'failed', /sérülten érkezett meg/, /arrived damaged/, 'the damaged kept copy');
    const still_kept = () => damaged.evaluate(async ([name, url]) => !!(await (await caches.open(name)).match(url)),
                                              [kept[0], encodeURIComponent(files.content)]);
    for (let i = 0; i < 50 && await still_kept(); i++) await new Promise((r) => setTimeout(r, 100));
    assert.equal(await still_kept(), false, 'the damaged copy is still kept');
  } finally {
    board.release();
    await context.close();
    await host.stop();
  }
});
