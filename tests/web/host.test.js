// SPDX-License-Identifier: MIT
// The book on a real static host: what nginx with the shipped configuration
// answers, the page on hosts without ranges or compression, the ways the
// content file or the program can be missing or wrong for good (each with
// its message, and the book never running on such a file), the offline
// visit after one complete visit, and two tabs saving at once. The network's
// passing troubles and damaged files: network.test.js.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { test, before, after } = require('node:test');
const lib = require('./lib');

let server, browser;
const files = lib.site_files();
const content_url = encodeURIComponent(files.content);
const book = () => fs.readFileSync(lib.config.book());

lib.serve_site_to_browser({ before, after }, (s, b) => {
  server = s;
  browser = b;
});

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

test('nginx serves the site with the types, ranges, compression and cache times the page relies on', async () => {
  const year = /max-age=31536000/;
  const cases = [
    { path: '', type: /^text\/html/, cache: /no-cache/ },
    { path: 'index.html', type: /^text\/html/, cache: /no-cache/ },
    { path: 'sw.js', type: /javascript/, cache: /no-cache/ },
    { path: 'manifest.webmanifest', type: /^application\/manifest\+json/, cache: /no-cache/ },
    { path: files.js, type: /javascript/, cache: year },
    { path: files.wasm, type: /^application\/wasm$/, cache: year },
    { path: content_url, type: /^application\/octet-stream$/, cache: year },
  ];
  for (const c of cases) {
    const r = await get(server.url + c.path);
    assert.equal(r.status, 200, c.path);
    assert.match(r.headers['content-type'] || '', c.type, c.path);
    assert.match(r.headers['cache-control'] || '', c.cache, c.path);
  }
  // The manifest names icons that are there.
  const manifest = JSON.parse((await get(server.url + 'manifest.webmanifest')).body);
  for (const icon of manifest.icons) {
    const r = await get(server.url + icon.src);
    assert.equal(r.status, 200, icon.src);
    assert.match(r.headers['content-type'], /^image\/png/);
  }
  assert.ok(manifest.icons.some((i) => i.sizes === '512x512') && manifest.icons.some((i) => i.sizes === '256x256'));

  // The content file: a range as asked, the whole compressed for a browser
  // that takes gzip, the plain bytes for one that does not.
  const whole = book();
  const part = await get(server.url + content_url, { Range: 'bytes=8612515-8612714', 'Accept-Encoding': 'identity' });
  assert.equal(part.status, 206);
  assert.equal(part.headers['content-range'], 'bytes 8612515-8612714/8830544');
  assert.ok(part.body.equals(whole.subarray(8612515, 8612715)));
  const packed = await get(server.url + content_url, { 'Accept-Encoding': 'gzip, deflate, br' });
  assert.equal(packed.headers['content-encoding'], 'gzip');
  assert.ok(packed.body.length < whole.length / 4, `compressed to ${packed.body.length} bytes`);
  assert.ok(zlib.gunzipSync(packed.body).equals(whole));
  const plain = await get(server.url + content_url);
  assert.equal(plain.headers['content-encoding'], undefined);
  assert.equal(plain.body.length, whole.length);
  // Its twin as it is, by ranges (the page unpacks it itself), cached a year.
  const twin = fs.readFileSync(path.join(lib.config.site(), files.content + '.gz'));
  const twin_part = await get(server.url + content_url + '.gz', { Range: 'bytes=100-4195', 'Accept-Encoding': 'gzip' });
  assert.equal(twin_part.status, 206);
  assert.equal(twin_part.headers['content-encoding'], undefined);
  assert.equal(twin_part.headers['content-type'], 'application/octet-stream');
  assert.equal(twin_part.headers['content-range'], `bytes 100-4195/${twin.length}`);
  assert.match(twin_part.headers['cache-control'], year);
  assert.ok(twin_part.body.equals(twin.subarray(100, 4196)));
  // The first screen's bytes: a file of their own, compressed for the page.
  const first = await get(server.url + files.first, { 'Accept-Encoding': 'gzip' });
  assert.equal(first.headers['content-encoding'], 'gzip');
  assert.match(first.headers['cache-control'], year);
  const first_bytes = zlib.gunzipSync(first.body);
  const at = whole.indexOf(first_bytes.subarray(0, 4096));
  assert.ok(at > 0 && at % 4096 === 0 && whole.subarray(at, at + first_bytes.length).equals(first_bytes));

  // Nothing else: no listings, no stray names.
  for (const p of ['nginx.conf', 'lumen%233.exe', 'index.html.gz/', 'index.html.gz', files.js + '.gz', 'icons/'])
    assert.equal((await get(server.url + p)).status, 404, p);
});

// The page at `url` until it runs or fails; with the runner's first picture.
async function open_at(url, viewport = { width: 1300, height: 1000 }) {
  const context = await browser.newContext({ viewport, acceptDownloads: true });
  const opened = await lib.open_page(browser, url, { context });
  return { context, ...opened };
}

let first_picture = null;
function runner_first_picture() {
  if (!first_picture) first_picture = lib.rgba_of_dump(lib.run_headless('dump credits\n').dir, 'credits');
  return first_picture;
}

test('the book opens on hosts without ranges or without compression, only slower', async () => {
  const without_gzip = lib.site_copy((dir) => {
    for (const f of fs.readdirSync(dir)) if (f.endsWith('.gz')) fs.unlinkSync(path.join(dir, f));
  });
  const without_first = lib.site_copy((dir, f) => {
    fs.unlinkSync(path.join(dir, f.first));
    fs.unlinkSync(path.join(dir, f.first + '.gz'));
  });
  const hosts = [
    { name: 'nginx', start: () => lib.nginx(lib.config.site()), ranges: true, compressed: true },
    { name: 'nginx without the first screen\'s own file', start: () => lib.nginx(without_first),
      ranges: true, compressed: true },
    { name: 'nginx without gzip twins', start: () => lib.nginx(without_gzip), ranges: true, compressed: false },
    { name: 'scripts/web\'s server (no ranges)', start: () => lib.serve(lib.config.site()),
      ranges: false, compressed: false },
  ];
  for (const h of hosts) {
    const host = await h.start();
    try {
      const { context, page, problems } = await open_at(host.url);
      assert.equal(await page.evaluate(() => window.lapozo.state), 'running', h.name);
      await lib.idle(page);
      lib.assert_same_pixels(await lib.canvas_pixels(page), runner_first_picture(), h.name);
      await page.waitForFunction(() => window.lapozo.contentComplete, null, { timeout: 30000 });
      const requests = await page.evaluate(() => window.lapozo.requests);
      assert.equal(requests.some((r) => r.status === 206), h.ranges, `${h.name}: ${JSON.stringify(requests)}`);
      if (host.log) {
        // What nginx sent for the whole file (its twin as it is, or the file
        // compressed where there is a twin): one answer, of the size it should be.
        const sent = fs.readFileSync(host.log, 'utf8').split('\n')
          .map((l) => /"GET \/([^ ]+) HTTP\/[\d.]+" 20[06] (\d+)/.exec(l))
          .filter((m) => m && (m[1] === content_url + '?whole' || m[1] === content_url + '.gz'))
          .map((m) => Number(m[2]));
        assert.equal(sent.length, 1, `${h.name}: the whole file asked for once: ${sent}`);
        assert.equal(sent[0] < 8830544 / 4, h.compressed, `${h.name}: ${sent[0]} bytes on the wire`);
      }
      assert.deepEqual(problems, [], h.name);
      await context.close();
    } finally {
      await host.stop();
    }
  }
});

test('a content file or program that cannot be had gets a message over the book in both languages, ' +
     'with the advice that fits', async () => {
  const whole_length = 8830544;
  const is_content = (req) => req.url.split('?')[0] === '/' + content_url;
  const cases = [
    { name: 'missing', site: (dir, f) => fs.unlinkSync(path.join(dir, f.content)),
      message: [/tartalomfájlja \(lumen#3\.exe\) nincs a szerveren \(HTTP 404\)\..*frissült.*a webhely hiányos/,
                /content file \(lumen#3\.exe\) is not on the server \(HTTP 404\)\..*updated.*the site is incomplete/] },
    { name: 'refused',
      fault: (req, res, pass) => {
        if (!is_content(req)) return pass();
        res.writeHead(403, { 'Content-Type': 'text/plain' });
        res.end('no');
      },
      message: [/nem tölthető le \(HTTP 403\)\. A szerver nem adja ki/,
                /could not be loaded \(HTTP 403 Forbidden\)\. The server refuses it/] },
    { name: 'cut short, with a length to match',
      site: (dir, f) => {
        fs.unlinkSync(path.join(dir, f.content));
        fs.unlinkSync(path.join(dir, f.content + '.gz'));
        fs.writeFileSync(path.join(dir, f.content), book().subarray(0, 5000000));
      },
      message: [new RegExp(/5 000 000 bájt hosszú 8 830 544 helyett: sérült, /.source +
                           /vagy nem ehhez a könyvhöz tartozik\. Töltse be újra az oldalt/.source),
                new RegExp(/is 5,000,000 bytes long instead of 8,830,544: /.source +
                           /it is damaged or belongs to another book\. Reload the page/.source)] },
    { name: 'one byte too long, with every first read answered',
      site: (dir, f) => {
        fs.unlinkSync(path.join(dir, f.content));
        fs.unlinkSync(path.join(dir, f.content + '.gz'));
        fs.writeFileSync(path.join(dir, f.content), Buffer.concat([book(), Buffer.from([0])]));
      },
      message: [/8 830 545 bájt hosszú 8 830 544 helyett/, /is 8,830,545 bytes long instead of 8,830,544/] },
    { name: 'a web page instead',
      fault: (req, res, pass) => {
        if (!is_content(req)) return pass();
        res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
        res.end('<!doctype html><title>Not here</title><p>Try the home page.');
      },
      message: [/a szerver egy weboldalt küldött\. .*be kell jelentkeznie a hálózatba/,
                /the server sent a web page instead\. .*sign in to the network/] },
    { name: 'a range other than asked for',
      fault: (req, res, pass) => {
        if (!is_content(req) || !req.headers.range) return pass();
        const [, a, b] = /bytes=(\d+)-(\d+)/.exec(req.headers.range).map(Number);
        const body = book().subarray(a + 512, b + 513);
        res.writeHead(206, { 'Content-Type': 'application/octet-stream', 'Content-Length': body.length,
                             'Content-Range': `bytes ${a + 512}-${b + 512}/${whole_length}` });
        res.end(body);
      },
      message: [/nem a kért része érkezett meg.*proxy/, /came in a part other than the one asked for.*proxy/] },
    { name: 'the program missing', site: (dir, f) => fs.unlinkSync(path.join(dir, f.wasm)),
      message: [/a programja \(lapozo\.wasm\) nem tölthető le \(HTTP 404\)\..*a webhely hiányos/,
                /its program \(lapozo\.wasm\) could not be loaded \(HTTP 404\)\..*the site is incomplete/] },
    { name: 'the program\'s script missing', site: (dir, f) => fs.unlinkSync(path.join(dir, f.js)),
      message: [/a programja \(lapozo\.js\) nem tölthető le \(HTTP 404\)\..*a webhely hiányos/,
                /its program \(lapozo\.js\) could not be loaded \(HTTP 404\)\..*the site is incomplete/] },
  ];
  for (const c of cases) {
    const upstream = await lib.nginx(c.site ? lib.site_copy(c.site) : lib.config.site());
    const proxy = c.fault ? await lib.faulty_proxy(upstream.url, c.fault) : null;
    try {
      // Narrow, so the message has to wrap to be read.
      const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
      const page = await context.newPage();
      await page.goto((proxy || upstream).url);
      await page.waitForFunction(() => document.getElementById('status').className === 'failed',
                                 null, { timeout: 30000 });
      const shown = await page.evaluate(() => {
        const box = document.getElementById('status'), r = box.getBoundingClientRect();
        return { parts: [...document.querySelectorAll('#message p')].map((p) => [p.lang, p.textContent]),
                 inside: r.left >= 0 && r.right <= innerWidth && r.top >= 0 && r.bottom <= innerHeight &&
                         box.scrollHeight <= box.clientHeight && box.scrollWidth <= box.clientWidth,
                 centred: Math.abs((r.left + r.right) / 2 - innerWidth / 2) < 2 &&
                          Math.abs((r.top + r.bottom) / 2 - innerHeight / 2) < 2,
                 live: box.getAttribute('aria-live'),
                 progress: !document.getElementById('progress').hidden,
                 frames: window.lapozo ? window.lapozo.frames : 0, title: document.title };
      });
      assert.ok(shown.inside && shown.centred, `${c.name}: the message is not all in sight over the middle`);
      assert.ok(!shown.progress, `${c.name}: the progress bar stays`);
      // Hungarian first, English after, each marked with its language.
      assert.deepEqual(shown.parts.map((p) => p[0]), ['hu', 'en'], c.name);
      assert.match(shown.parts[0][1], /^A könyv nem nyitható meg: /, c.name);
      assert.match(shown.parts[1][1], /^The book cannot be opened: /, c.name);
      for (const [i, m] of c.message.entries()) assert.match(shown.parts[i][1], m, c.name);
      if (c.name !== 'the program\'s script missing') {
        assert.match(shown.title, /^Hiba/, c.name);
        assert.equal(shown.live, 'assertive', c.name);
      }
      // Never running on such a file: no screen was ever shown.
      assert.equal(shown.frames, 0, c.name);
      await context.close();
    } finally {
      if (proxy) proxy.stop();
      await upstream.stop();
    }
  }
});

test('after one complete visit the book opens with no network at all', async () => {
  const host = await lib.nginx(lib.config.site());
  const context = await browser.newContext({ viewport: { width: 1300, height: 1000 } });
  let stopped = false;
  try {
    const { page } = await lib.open_page(browser, host.url, { context });
    await page.waitForFunction(() => window.lapozo.offlineReady, null, { timeout: 60000 });
    await page.close();
    await host.stop();
    stopped = true;
    const script = 'dump credits\nkey space\nkey space\nkey enter\nmove 300 8\ndump article\n';
    const runner = lib.run_headless(script);
    const { page: again, problems } = await lib.open_page(browser, host.url, { context });
    assert.equal(await again.evaluate(() => window.lapozo.state), 'running',
                 await again.evaluate(() => window.lapozo.message));
    const dumps = {};
    await lib.replay(again, script, { on_dump: async (name) => { dumps[name] = await lib.canvas_pixels(again); } });
    for (const name of ['credits', 'article'])
      lib.assert_same_pixels(dumps[name], lib.rgba_of_dump(runner.dir, name), name);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    if (!stopped) await host.stop();
  }
});

test('two tabs saving at once never offer the same name', async () => {
  const context = await browser.newContext({ viewport: { width: 1300, height: 1000 }, acceptDownloads: true });
  const tabs = [];
  for (let i = 0; i < 2; i++) {
    const { page } = await lib.open_page(browser, server.url, { context });
    // Both started before either saved: the numbers at start-up are the same.
    tabs.push(page);
  }
  for (const page of tabs) await lib.replay(page, 'key space\nkey space\nkey enter\n');
  const names = [];
  for (let round = 0; round < 2; round++) {
    const saved = await Promise.all(tabs.map(async (page) => {
      const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }),
                                            page.keyboard.press('s')]);
      return download.suggestedFilename();
    }));
    names.push(...saved);
  }
  assert.deepEqual([...names].sort(), ['LM#031.txt', 'LM#032.txt', 'LM#033.txt', 'LM#034.txt']);
  await context.close();
});
