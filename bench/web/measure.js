// The page's two figures in headless Chromium: what it costs while the book
// waits at rest, and how long a key takes to show the next page. Run through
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
const ms = (v) => `${v.toFixed(1)} ms`;

function quantile(sorted, q) { return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]; }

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

    // The introduction: its pages back and forth, one key at a time. Each
    // time the program waits for input again is noted too: from the key to
    // that moment is the program's own work, which the frame's wait hides.
    await lib.replay(page, 'key enter\n');
    await page.evaluate(() => {
      const wait = Web.waitInput;
      window.bench_waits = [];
      Web.waitInput = function (timeout_ms) {
        window.bench_waits.push(performance.now());
        return wait.call(this, timeout_ms);
      };
    });
    const times = [], work = [];
    for (let i = 0; i < page_turns; i++) {
      const key = Math.floor(i / 3) % 2 === 0 ? 'ArrowDown' : 'ArrowUp';
      const frames = await page.evaluate(() => window.lapozo.frames);
      await page.keyboard.down(key);
      await lib.idle(page);
      const t = await page.evaluate(() => ({ input: window.lapozo.lastInputAt, frame: window.lapozo.lastFrameAt,
                                               frames: window.lapozo.frames,
                                               wait: window.bench_waits.find((w) => w >= window.lapozo.lastInputAt) }));
      await page.keyboard.up(key);
      if (t.frames > frames && t.frame >= t.input) times.push(t.frame - t.input);
      if (t.wait !== undefined) work.push(t.wait - t.input);
    }
    times.sort((a, b) => a - b);
    work.sort((a, b) => a - b);

    console.log(`Chromium ${browser.version()}, ${idle_seconds} s at rest, ${times.length} page turns\n`);
    console.log('| at rest, share of one core | the page\'s main thread | all its processes |');
    console.log('|---|---:|---:|');
    for (const [name, cost] of rows) console.log(`| ${name} | ${percent(cost.main)} | ${percent(cost.all)} |`);
    const window_cost = await window_idle_cost();
    if (window_cost !== null)
      console.log(`| the window reader (SDL under Xvfb) at rest in the contents | - | ${percent(window_cost)} |`);
    console.log('\n| key to the frame showing the next page | median | 90th percentile | min | max |');
    console.log('|---|---:|---:|---:|---:|');
    console.log(`| Down / Up in an article | ${ms(quantile(times, 0.5))} | ${ms(quantile(times, 0.9))} | ` +
                `${ms(times[0])} | ${ms(times[times.length - 1])} |`);
    const ms2 = (v) => `${v.toFixed(2)} ms`;
    console.log(`| the program's own part: key to its next wait for input | ${ms2(quantile(work, 0.5))} | ` +
                `${ms2(quantile(work, 0.9))} | ${ms2(work[0])} | ${ms2(work[work.length - 1])} |`);
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
