// SPDX-License-Identifier: MIT
// What the web tests share: the site served by nginx with the shipped
// configuration (or by scripts/web's small server, or through a proxy that
// breaks answers on purpose), Debian's Chromium driven by playwright-core,
// the headless runner's dumps of the same script, and the comparisons
// between the two.
'use strict';

const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

function need(name) {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set (the tests are run through ctest)`);
  return v;
}

const config = {
  site: () => need('LAPOZO_WEB_SITE'),            // index.html, lapozo.js, lapozo.wasm, lumen#3.exe
  headless: () => need('LAPOZO_HEADLESS_EXE'),
  book: () => need('LAPOZO_BOOK_FILE'),
  font: () => need('LAPOZO_FONT_TABLE'),          // the generated font_table.cpp
  serve: () => need('LAPOZO_WEB_SERVE'),          // web/serve.py
  nginx_conf: () => need('LAPOZO_NGINX_CONF'),    // web/nginx/lapozo.conf
  book_tool: () => need('LAPOZO_BOOK_TOOL'),      // lapozo-book
  search_cases: () => need('LAPOZO_SEARCH_CASES'),  // tests/search_cases.txt
};

const content_name = 'lumen#3.exe';

// Folders for one run, removed when it ends (kept with LAPOZO_KEEP_TEMP=1,
// to look at the dumps).
const temp_dirs = [];
process.on('exit', () => {
  if (process.env.LAPOZO_KEEP_TEMP === '1') return;
  for (const d of temp_dirs) fs.rmSync(d, { recursive: true, force: true });
});

function temp_dir(label) {
  const d = fs.mkdtempSync(path.join(os.tmpdir(), `lapozo-web-${label}-`));
  temp_dirs.push(d);
  return d;
}

// ---- the servers and the browser ---------------------------------------------

// The names of this build's files in a site folder: {js, wasm, content, ...}.
function site_files(dir = config.site()) {
  const out = {};
  for (const f of fs.readdirSync(dir)) {
    let m;
    if ((m = /^lapozo\.[0-9a-f]{12}\.(js|wasm)$/.exec(f))) out[m[1]] = f;
    else if (/^lumen#3\.[0-9a-f]{12}\.exe$/.test(f)) out.content = f;
    else if (/^first\.[0-9a-f]{12}\.bin$/.test(f)) out.first = f;
  }
  return out;
}

// A copy of the site (links to its files) where `change(dir, files)` may
// remove or replace some.
function site_copy(change = () => {}) {
  const dir = temp_dir('site');
  for (const f of fs.readdirSync(config.site())) fs.symlinkSync(path.join(config.site(), f), path.join(dir, f));
  change(dir, site_files(dir));
  return dir;
}

function free_port() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => { const port = s.address().port; s.close(() => resolve(port)); });
  });
}

// Debian's nginx on a free port of 127.0.0.1 with the shipped configuration
// for the site, in a folder of its own; resolves to {url, stop}.
async function nginx(dir) {
  const prefix = temp_dir('nginx');
  for (let attempt = 0; ; attempt++) {
    const port = await free_port();
    const user = process.getuid && process.getuid() === 0 ? 'user root root;\n' : '';
    const temp = (name) => `${name}_temp_path ${path.join(prefix, name)};`;
    fs.writeFileSync(path.join(prefix, 'nginx.conf'), `${user}daemon off;
worker_processes 1;
pid ${path.join(prefix, 'nginx.pid')};
error_log ${path.join(prefix, 'error.log')} warn;
events { worker_connections 128; }
http {
  access_log ${path.join(prefix, 'access.log')};
  ${['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map(temp).join('\n  ')}
  server {
    listen 127.0.0.1:${port};
    root ${dir};
    include ${config.nginx_conf()};
  }
}
`);
    const child = spawn('nginx', ['-p', prefix, '-c', path.join(prefix, 'nginx.conf'),
                                  '-e', path.join(prefix, 'error.log')],
                        { stdio: 'ignore' });
    const exited = new Promise((resolve) => child.on('exit', resolve));
    // Up once it answers.
    const up = await (async () => {
      for (let i = 0; i < 100; i++) {
        if (child.exitCode !== null) return false;
        const ok = await new Promise((resolve) => {
          const c = net.connect(port, '127.0.0.1', () => { c.destroy(); resolve(true); });
          c.on('error', () => resolve(false));
        });
        if (ok) return true;
        await new Promise((r) => setTimeout(r, 50));
      }
      return false;
    })();
    if (up) {
      return { url: `http://127.0.0.1:${port}/`, port, log: path.join(prefix, 'access.log'),
               stop: () => { child.kill('SIGQUIT'); return exited; } };
    }
    child.kill('SIGKILL');
    const log = fs.existsSync(path.join(prefix, 'error.log'))
                ? fs.readFileSync(path.join(prefix, 'error.log'), 'utf8') : '';
    if (attempt === 4 || !/Address already in use/.test(log)) throw new Error(`nginx did not start: ${log}`);
  }
}

// A proxy in front of `upstream` (an nginx) that lets `fault(req, res, pass)`
// answer a request itself; pass() forwards it unchanged. Resolves to {url, stop}.
async function faulty_proxy(upstream, fault) {
  const target = new URL(upstream);
  const sockets = new Set(), outs = new Set();
  const server = http.createServer((req, res) => {
    const pass = () => {
      if (res.destroyed) return;
      const out = http.request({ host: target.hostname, port: target.port, path: req.url, method: req.method,
                                 headers: req.headers }, (answer) => {
        res.writeHead(answer.statusCode, answer.headers);
        answer.pipe(res);
      });
      outs.add(out);
      out.on('error', () => res.destroy());
      out.on('close', () => outs.delete(out));
      // A browser that leaves an answer leaves the host's too.
      res.on('close', () => out.destroy());
      req.pipe(out);
    };
    fault(req, res, pass);
  });
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () => { for (const o of outs) o.destroy(); for (const s of sockets) s.destroy(); server.close(); },
  };
}

// A link as Chromium emulates it for `page`: latency in ms, rate in bits
// per second each way. Resolves to the page's DevTools session, which also
// records what each request brought over the link (traffic()).
async function throttle(context, page, { latency, rate }) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency,
                                                       downloadThroughput: rate / 8, uploadThroughput: rate / 8 });
  return cdp;
}

// Every request the page makes, with the bytes that reached it over the
// link (headers and body as sent, for aborted requests too): a list of
// {name (the last part of the path, with its query), range, status, bytes,
// failed, started, ended (ms since 1970, as performance.timeOrigin counts)}.
function traffic(cdp) {
  const seen = new Map(), list = [];
  let wall = null;  // seconds from the session's monotonic clock to the wall clock
  const ms = (t) => (t + wall) * 1000;
  cdp.on('Network.requestWillBeSent', (e) => {
    if (wall === null) wall = e.wallTime - e.timestamp;
    const url = new URL(e.request.url);
    const r = { name: decodeURIComponent(url.pathname.split('/').pop() + url.search),
                range: e.request.headers.Range || null,
                status: 0, bytes: 0, failed: null, started: ms(e.timestamp), ended: null };
    seen.set(e.requestId, r);
    list.push(r);
  });
  cdp.on('Network.responseReceived', (e) => { const r = seen.get(e.requestId); if (r) r.status = e.response.status; });
  cdp.on('Network.dataReceived', (e) => { const r = seen.get(e.requestId); if (r) r.bytes += e.encodedDataLength; });
  cdp.on('Network.loadingFinished', (e) => {
    const r = seen.get(e.requestId);
    if (r) { r.bytes = Math.max(r.bytes, e.encodedDataLength); r.ended = ms(e.timestamp); }
  });
  cdp.on('Network.loadingFailed', (e) => {
    const r = seen.get(e.requestId);
    if (r) { r.failed = e.errorText; r.ended = ms(e.timestamp); }
  });
  return list;
}

// Starts web/serve.py on a free port of 127.0.0.1; resolves to {url, stop}.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [config.serve(), dir, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    const fail = (why) => { child.kill(); reject(new Error(`serve.py: ${why}`)); };
    const timer = setTimeout(() => fail('no address within 10 s'), 10000);
    child.on('error', (e) => { clearTimeout(timer); reject(e); });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`serve.py ended with ${code}: ${out}`)); });
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^(http:\/\/127\.0\.0\.1:\d+\/)\n/.exec(out);
      if (!m) return;
      clearTimeout(timer);
      child.removeAllListeners('exit');
      resolve({ url: m[1], stop: () => child.kill() });
    });
  });
}

function chromium_path() {
  for (const name of ['chromium', 'chromium-browser']) {
    const r = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  throw new Error('no chromium on PATH (scripts/setup installs it)');
}

async function launch() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses root
  return chromium.launch({ executablePath: chromium_path(), args, headless: true });
}

// A fresh context (storage of its own) and page of 1300 x 1000, where the
// screen is shown twice its size.
async function open_page(browser, url, options = {}) {
  const context = options.context || await browser.newContext({ viewport: { width: 1300, height: 1000 },
                                                                acceptDownloads: true });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.lapozo && window.lapozo.state !== 'loading', null, { timeout: 30000 });
  return { context, page, problems };
}

const idle = (page) => page.evaluate(() => window.lapozo.whenIdle());

// ---- phones --------------------------------------------------------------------

const portrait = { width: 390, height: 844 };

// A phone held upright (or `viewport`): touch, three device pixels to a
// page pixel; resolves once the book waits, with a DevTools session for
// fingers.
async function phone(browser, url, viewport = portrait) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                                             acceptDownloads: true });
  const { page, problems } = await open_page(browser, url, { context });
  await idle(page);
  const cdp = await context.newCDPSession(page);
  return { context, page, problems, cdp };
}

// Fingers drawn across the page: `paths` holds each finger's page points
// from its start to its end, all the same length; they touch down
// together, move step by step and lift together.
async function fingers(cdp, paths) {
  const at = (k) => paths.map((p, id) => ({ x: p[k][0], y: p[k][1], id: id + 1, radiusX: 5, radiusY: 5, force: 1 }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
  for (let k = 1; k < paths[0].length; k++)
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(k) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// One finger from (x0, y0) to (x1, y1) in eight steps.
function swipe(cdp, x0, y0, x1, y1) {
  const path = [];
  for (let i = 0; i <= 8; i++) path.push([x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8]);
  return fingers(cdp, [path]);
}

// Resolves once the book shows a text or a picture and waits there (after
// a start on an address, which may start the page afresh).
async function on_a_place(page) {
  await page.waitForFunction(() => window.lapozo && window.lapozo.state === 'running' && window.lapozo.place &&
                                   window.lapozo.place.line >= 0, null, { timeout: 30000 });
  await idle(page);
}

// Resolves once the book is back at the contents and waits there.
async function at_contents(page) {
  await page.waitForFunction(() => window.lapozo.place && window.lapozo.place.line === -1, null, { timeout: 10000 });
  await idle(page);
}

// ---- the headless runner -----------------------------------------------------

// Runs the script in a fresh folder beside the content file; the folder
// holds the dumps and exports afterwards.
function run_headless(script) {
  const dir = temp_dir('headless');
  fs.symlinkSync(config.book(), path.join(dir, content_name));
  fs.writeFileSync(path.join(dir, 'script'), script);
  const r = spawnSync(config.headless(), ['script'], { cwd: dir, maxBuffer: 1 << 24 });
  if (r.error) throw r.error;
  if (r.status === 2) throw new Error(`the headless runner refused the script: ${r.stderr}`);
  return { dir, status: r.status, console: r.stdout };
}

// The runner's screen at the end of a script: a dump of it.
function runner_screen(script) {
  const r = run_headless(`${script}\ndump screen\n`);
  return rgba_of_dump(r.dir, 'screen');
}

// The edition's model beside the content file (book.json).
function edition_model() {
  return JSON.parse(fs.readFileSync(path.join(path.dirname(config.book()), 'book.json'), 'utf8'));
}

// ---- the same script in the page ---------------------------------------------

const page_keys = {
  enter: 'Enter', esc: 'Escape', tab: 'Tab', backspace: 'Backspace', space: ' ',
  home: 'Home', end: 'End', pgup: 'PageUp', pgdn: 'PageDown', up: 'ArrowUp', down: 'ArrowDown',
  left: 'ArrowLeft', right: 'ArrowRight', ins: 'Insert', del: 'Delete',
  'ctrl-left': 'Control+ArrowLeft', 'ctrl-right': 'Control+ArrowRight', 'alt-f2': 'Alt+F2', 'ctrl-a': 'Control+a',
};
for (let i = 1; i <= 10; i++) page_keys[`f${i}`] = `F${i}`;

function page_key(name) {
  if (page_keys[name]) return page_keys[name];
  if (name.length === 1 && name > ' ' && name < '\x7f' && name !== '+') return name;
  throw new Error(`no page key for '${name}'`);
}

// The screen pixel under device pixel s of a span shown from `start` over
// `size` device pixels for `count` screen pixels, by the pixel's centre (as
// the platform's fit maps it).
const under = (s, start, size, count) => Math.floor((2 * (s - start) + 1) * count / (2 * size));

// Where the page must put the mouse so that the driver reads (x, y): the
// centre of a device pixel over that screen pixel. A screen shown smaller
// than its size has pixels no device pixel is over; a script there fails.
async function page_point(page, x, y) {
  const { fit, space } = await page.evaluate(() => ({ fit: window.lapozo.fit, space: window.lapozo.space }));
  const device = (v, start, size, count) => {
    const guess = Math.floor(start + (v + 0.5) * size / count);
    for (const d of [guess, guess - 1, guess + 1, guess - 2, guess + 2])
      if (under(d, start, size, count) === v) return d + 0.5;
    throw new Error(`no device pixel is over screen pixel ${v} at ${size} for ${count}`);
  };
  return [space.left + device(x, fit.left, fit.width, 640) / space.ratio,
          space.top + device(y, fit.top, fit.height, 480) / space.ratio];
}

const buttons = { left: 'left', right: 'right', middle: 'middle' };

// Carries out a headless script's events in the page, each once the program
// is at rest, as the runner does; calls on_dump(name) at each dump line.
// on_key(name) may stand in for a key press (to catch a download).
async function replay(page, script, { on_dump = async () => {}, on_key = null } = {}) {
  for (const raw of script.split('\n')) {
    const words = raw.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
    if (!words.length) continue;
    await idle(page);
    const [cmd, ...args] = words;
    switch (cmd) {
      case 'key': {
        const press = () => page.keyboard.press(page_key(args[0]));
        if (on_key) await on_key(args[0], press);
        else await press();
        break;
      }
      case 'move': {
        const [px, py] = await page_point(page, Number(args[0]), Number(args[1]));
        await page.mouse.move(px, py);
        break;
      }
      case 'click': {
        const [px, py] = await page_point(page, Number(args[0]), Number(args[1]));
        const button = buttons[args[2] || 'left'];
        await page.mouse.move(px, py);
        await idle(page);
        await page.mouse.down({ button });
        await idle(page);  // the program has seen the press and waits for the release
        await page.mouse.up({ button });
        break;
      }
      case 'dump':
        await on_dump(args[0]);
        break;
      default:
        throw new Error(`the page replay does not know '${raw}'`);
    }
  }
  await idle(page);
}

// ---- the accessibility tree ----------------------------------------------------

// What the browser's accessibility tree holds in the region named `name`,
// as lines of text in its order, the way a screen reader meets them: a
// heading, a paragraph, a button by its name; a list's option by its name,
// " (kijelölve)" after the selected one; a group within a list by its name
// and " (fejezetcím)" (a section of the contents). Read through the
// DevTools protocol, not from the page's DOM.
async function ax_lines(context, page, name) {
  const cdp = await context.newCDPSession(page);
  try {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const by_id = new Map(nodes.map((n) => [n.nodeId, n]));
    const role = (n) => (n.role && n.role.value) || '';
    const name_of = (n) => (n.name && n.name.value) || '';
    const prop = (n, p) => ((n.properties || []).find((x) => x.name === p) || { value: {} }).value.value;
    const region = nodes.find((n) => !n.ignored && role(n) === 'region' && name_of(n) === name);
    assert.ok(region, `no region "${name}" in the accessibility tree`);
    const lines = [];
    const texts = (n) => (n.childIds || []).map((c) => by_id.get(c)).filter(Boolean)
      .map((c) => (role(c) === 'StaticText' ? name_of(c) : texts(c))).join('');
    const walk = (n, in_list) => {
      const r = n.ignored ? '' : role(n);
      if (r === 'heading' || r === 'button') return void lines.push(name_of(n));
      if (r === 'paragraph') return void lines.push(texts(n));
      if (r === 'option') return void lines.push(name_of(n) + (prop(n, 'selected') ? ' (kijelölve)' : ''));
      if (r === 'group' && in_list) lines.push(name_of(n) + ' (fejezetcím)');
      for (const c of n.childIds || []) {
        const k = by_id.get(c);
        if (k && role(k) !== 'StaticText') walk(k, in_list || r === 'listbox');
      }
    };
    walk(region, false);
    return lines;
  } finally {
    await cdp.detach();
  }
}

// A text's lines as both sides are compared: single-spaced, blank ones left out.
const text_lines = (text) => text.split('\n').map((l) => l.replace(/\s+/g, ' ').trim()).filter(Boolean);

// ---- pixels ------------------------------------------------------------------

// The program's screen as the page holds it, before any scaling.
async function canvas_pixels(page) {
  const r = await page.evaluate(() => {
    const c = window.lapozo.source;
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, data: btoa(s) };
  });
  return { width: r.width, height: r.height, rgba: Buffer.from(r.data, 'base64') };
}

// A 6-bit DAC value as shown: v * 255 / 63, rounded.
const shown = (v) => Math.floor(((v & 63) * 255 + 31) / 63);

function rgba_of_dump(dir, name) {
  const idx = fs.readFileSync(path.join(dir, `${name}.idx`));
  const pal = fs.readFileSync(path.join(dir, `${name}.pal`));
  assert.equal(idx.length, 640 * 480);
  const out = Buffer.alloc(idx.length * 4);
  for (let i = 0; i < idx.length; i++) {
    const c = idx[i];
    out[4 * i] = shown(pal[3 * c]);
    out[4 * i + 1] = shown(pal[3 * c + 1]);
    out[4 * i + 2] = shown(pal[3 * c + 2]);
    out[4 * i + 3] = 255;
  }
  return { width: 640, height: 480, rgba: out };
}

// Fails with the first pixels that differ, so a report says where to look.
function assert_same_pixels(actual, expected, what) {
  assert.equal(`${actual.width}x${actual.height}`, `${expected.width}x${expected.height}`, `${what}: canvas size`);
  if (actual.rgba.equals(expected.rgba)) return;
  const wrong = [];
  let count = 0;
  for (let i = 0; i < expected.rgba.length; i += 4) {
    if (actual.rgba.readUInt32BE(i) === expected.rgba.readUInt32BE(i)) continue;
    if (++count <= 5) {
      const p = i / 4;
      wrong.push(`(${p % expected.width}, ${Math.floor(p / expected.width)}) ` +
                 `page ${[...actual.rgba.subarray(i, i + 3)]}` +
                 ` runner ${[...expected.rgba.subarray(i, i + 3)]}`);
    }
  }
  assert.fail(`${what}: ${count} pixels differ, first ${wrong.join('; ')}`);
}

// The generated font table: 256 glyphs of 16 rows, bit 7 leftmost.
let font_cache = null;
function font() {
  if (font_cache) return font_cache;
  const text = fs.readFileSync(config.font(), 'utf8');
  const body = text.slice(text.indexOf('{', text.indexOf('font_table[4096] =')));
  const bytes = (body.match(/0x[0-9A-Fa-f]{2}/g) || []).map((h) => parseInt(h, 16));
  assert.equal(bytes.length, 4096, 'font table size');
  font_cache = Buffer.from(bytes);
  return font_cache;
}

// What an 80x25 text screen in light grey on black shows after these console
// bytes: line feeds start a new line, every other byte is its glyph.
function text_screen_rgba(bytes) {
  const cells = Array.from({ length: 25 }, () => Buffer.alloc(80));
  let col = 0, row = 0;
  const next_line = () => {
    col = 0;
    if (++row === 25) { cells.shift(); cells.push(Buffer.alloc(80)); row = 24; }
  };
  for (const b of bytes) {
    if (b === 0x0a) { next_line(); continue; }
    if (b === 0x0d) { col = 0; continue; }
    cells[row][col] = b;
    if (++col === 80) next_line();
  }
  const f = font();
  const out = Buffer.alloc(640 * 400 * 4);
  for (let y = 0; y < 400; y++)
    for (let x = 0; x < 640; x++) {
      const glyph = cells[y >> 4][x >> 3];
      const on = f[glyph * 16 + (y & 15)] & (0x80 >> (x & 7));
      const i = 4 * (y * 640 + x);
      out[i] = out[i + 1] = out[i + 2] = on ? 170 : 0;
      out[i + 3] = 255;
    }
  return { width: 640, height: 400, rgba: out };
}

// The built site on an nginx of its own and one browser, for the tests of
// one file: started before them, stopped after them. take(server, browser)
// hands both to the file once they run.
function serve_site_to_browser({ before, after }, take) {
  let server, browser;
  before(async () => {
    server = await nginx(config.site());
    browser = await launch();
    take(server, browser);
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) await server.stop();
  });
}

module.exports = {
  config, content_name, temp_dir, serve, nginx, faulty_proxy, throttle, traffic, site_files, site_copy,
  launch, open_page, idle,
  portrait, phone, fingers, swipe,
  on_a_place, at_contents, run_headless, runner_screen, edition_model, replay, page_point,
  canvas_pixels, rgba_of_dump, assert_same_pixels, font, text_screen_rgba, serve_site_to_browser, ax_lines, text_lines,
};
