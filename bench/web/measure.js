// SPDX-License-Identifier: MIT
// The page's two figures in headless Chromium: what it costs while the book
// waits at rest, and how long a key takes to show the next page (on the
// screen, and in the page's words where they stand beside it). Run through
// bench/web/run, which sets up the page and the environment.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');
const lib = require('../../tests/web/lib');

const idle_seconds = Number(process.env.LAPOZO_BENCH_IDLE_SECONDS || 10);
const page_turns = Number(process.env.LAPOZO_BENCH_TURNS || 60);
const ticks_per_second = 100;  // USER_HZ on Linux

// CPU seconds of each descendant of this process (the browser and its helpers).
function browser_cpu() {
  const parent = new Map(), cpu = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(pid), Number(f[1]));
      cpu.set(Number(pid), (Number(f[11]) + Number(f[12])) / ticks_per_second);
    } catch (e) {
      // gone meanwhile
    }
  }
  const mine = new Map();
  for (const [pid, seconds] of cpu) {
    for (let p = parent.get(pid); p; p = parent.get(p)) {
      if (p === process.pid) { mine.set(pid, seconds); break; }
    }
  }
  return mine;
}

// What the processes alive at the end used since `before`.
function cpu_since(before) {
  let total = 0;
  for (const [pid, seconds] of browser_cpu()) total += seconds - (before.get(pid) || 0);
  return total;
}

async function main_thread_seconds(session) {
  const m = await session.send('Performance.getMetrics');
  return m.metrics.find((x) => x.name === 'TaskDuration').value;
}

// Core share of the page's main thread and of the whole browser over a while.
async function idle_cost(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  await new Promise((r) => setTimeout(r, 1000));  // let start-up work settle
  const t0 = Date.now(), main0 = await main_thread_seconds(session), all0 = browser_cpu();
  await new Promise((r) => setTimeout(r, idle_seconds * 1000));
  const elapsed = (Date.now() - t0) / 1000;
  const main = (await main_thread_seconds(session) - main0) / elapsed;
  const all = cpu_since(all0) / elapsed;
  await session.detach();
  return { main, all };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function cpu_of(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(f[11]) + Number(f[12])) / ticks_per_second;
}

// The window reader beside the page, in the same run: under Xvfb, at rest in
// the contents. Null when there is no window reader or no Xvfb to show it.
async function window_idle_cost() {
  const exe = process.env.LAPOZO_WINDOW_EXE;
  const have = (tool) => spawnSync('sh', ['-c', `command -v ${tool}`]).status === 0;
  if (!exe || !fs.existsSync(exe) || !have('Xvfb') || !have('xdotool')) return null;
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1400x1100x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  let reader = null;
  try {
    const display = await new Promise((resolve, reject) => {
      let got = '';
      const timer = setTimeout(() => reject(new Error('Xvfb gave no display')), 10000);
      xvfb.stdio[3].on('data', (d) => {
        got += d;
        if (got.includes('\n')) { clearTimeout(timer); resolve(`:${got.trim()}`); }
      });
    });
    const env = Object.assign({}, process.env, { DISPLAY: display });
    const dir = lib.temp_dir('window');
    fs.symlinkSync(lib.config.book(), path.join(dir, lib.content_name));
    reader = spawn(exe, [], { cwd: dir, env, stdio: ['ignore', 'ignore', 'ignore'] });
    const xdo = (...args) => spawnSync('xdotool', args, { env, encoding: 'utf8' });
    let window = '';
    for (let i = 0; i < 100 && !window; i++) {
      await sleep(200);
      window = (xdo('search', '--onlyvisible', '--name', 'Hajnalcsillag').stdout || '').split('\n')[0];
    }
    if (!window) return null;
    xdo('windowfocus', '--sync', window);
    for (const key of ['space', 'space']) { xdo('key', key); await sleep(500); }
    xdo('mousemove', '--window', window, '600', '20');
    await sleep(1000);
    const t0 = Date.now(), c0 = cpu_of(reader.pid);
    await sleep(idle_seconds * 1000);
    return (cpu_of(reader.pid) - c0) / ((Date.now() - t0) / 1000);
  } finally {
    if (reader) reader.kill();
    xvfb.kill();
  }
}

const percent = (v) => `${(v * 100).toFixed(2)}%`;

function quantile(sorted, q) { return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]; }

// The introduction's pages back and forth, one key at a time: from the
// keydown to the animation frame that shows the new page; to the program's
// next wait for input (its own work, which the frame's wait hides); and to
// the moment the page's words for the new page stand in the page (where
// the page mirrors them).
async function page_turns_in(page) {
  await page.evaluate(() => {
    const wait = Web.waitInput;
    window.bench_waits = [];
    window.bench_words = [];
    Web.waitInput = function (timeout_ms) {
      window.bench_waits.push(performance.now());
      return wait.call(this, timeout_ms);
    };
    if (typeof Words !== 'undefined') Words.watch(() => window.bench_words.push(performance.now()));
  });
  const times = [], work = [], words = [];
  for (let i = 0; i < page_turns; i++) {
    const key = Math.floor(i / 3) % 2 === 0 ? 'ArrowDown' : 'ArrowUp';
    const frames = await page.evaluate(() => window.lapozo.frames);
    await page.keyboard.down(key);
    await lib.idle(page);
    await page.waitForFunction(() => !window.lapozo.wordsPending);
    const t = await page.evaluate(() => ({ input: window.lapozo.lastInputAt, frame: window.lapozo.lastFrameAt,
                                             frames: window.lapozo.frames,
                                             wait: window.bench_waits.find((w) => w >= window.lapozo.lastInputAt),
                                             words: window.bench_words.find((w) => w >= window.lapozo.lastInputAt) }));
    await page.keyboard.up(key);
    if (t.frames > frames && t.frame >= t.input) times.push(t.frame - t.input);
    if (t.wait !== undefined) work.push(t.wait - t.input);
    if (t.words !== undefined) words.push(t.words - t.input);
  }
  for (const v of [times, work, words]) v.sort((a, b) => a - b);
  return { times, work, words };
}

async function main() {
  const server = await lib.nginx(lib.config.site());
  const browser = await lib.launch();
  const rows = [];
  try {
    const context = await browser.newContext({ viewport: { width: 1300, height: 1000 } });

    // For comparison: a blank page, and a page that sleeps 1 ms in a loop as
    // a polling program without a promise to wait on would.
    const blank = await context.newPage();
    await blank.goto('about:blank');
    rows.push(['blank page', await idle_cost(blank)]);
    await blank.evaluate(() => { const loop = () => setTimeout(loop, 1); loop(); });
    rows.push(['a 1 ms sleep loop', await idle_cost(blank)]);
    await blank.close();

    const { page } = await lib.open_page(browser, server.url, { context });
    await lib.replay(page, 'key space\nkey space\nmove 300 5\n');
    rows.push(['the book at rest in the contents', await idle_cost(page)]);

    await lib.replay(page, 'key enter\n');
    const desk = await page_turns_in(page);

    // The same on a phone held upright, where the page's words stand below
    // the screen as well.
    const phone = await browser.newContext({ viewport: lib.portrait, deviceScaleFactor: 3,
                                             isMobile: true, hasTouch: true });
    const { page: upright } = await lib.open_page(browser, server.url, { context: phone });
    await lib.replay(upright, 'key space\nkey space\nkey enter\n');
    const held_upright = await page_turns_in(upright);
    await phone.close();


    console.log(`Chromium ${browser.version()}, ${idle_seconds} s at rest, ${desk.times.length} page turns\n`);
    console.log('| at rest, share of one core | the page\'s main thread | all its processes |');
    console.log('|---|---:|---:|');
    for (const [name, cost] of rows) console.log(`| ${name} | ${percent(cost.main)} | ${percent(cost.all)} |`);
    const window_cost = await window_idle_cost();
    if (window_cost !== null)
      console.log(`| the window reader (SDL under Xvfb) at rest in the contents | - | ${percent(window_cost)} |`);
    console.log('\n| key to the next page (Down / Up in an article) | median | 90th percentile | min | max |');
    console.log('|---|---:|---:|---:|---:|');
    const row = (name, v, digits = 1) => {
      if (!v.length) return;
      const f = (x) => `${x.toFixed(digits)} ms`;
      console.log(`| ${name} | ${f(quantile(v, 0.5))} | ${f(quantile(v, 0.9))} | ${f(v[0])} | ${f(v[v.length - 1])} |`);
    };
    for (const [where, t] of [['1300 x 1000', desk], ['a phone held upright', held_upright]]) {
      row(`${where}: the frame showing it`, t.times);
      row(`${where}: the program's own part, to its next wait for input`, t.work, 2);
      row(`${where}: the page's words for it in place (the mirror; below the screen upright)`, t.words, 2);
    }
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
