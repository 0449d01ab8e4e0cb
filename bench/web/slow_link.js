// SPDX-License-Identifier: MIT
// The page on slow links, each beside the link's own limit: headless
// Chromium throttled to 4 Mbit/s with 150 ms latency and to 1.5 Mbit/s with
// 300 ms, a cold cache each run, the site served by nginx with the shipped
// configuration. Measured: navigation to the animation frame that shows the
// credits picture, and a key to the frame that shows what it chose (two
// pictures near the end of the content file, which the background download
// reaches last, and an article), with what each asked for over the link;
// then when the whole file was here and how many bytes the visit moved.
// Run through bench/web/run, which sets up the environment.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const lib = require('../../tests/web/lib');

const runs = Number(process.env.LAPOZO_BENCH_SLOW_RUNS || 5);
const links = [
  { name: '4 Mbit/s, 150 ms', latency: 150, rate: 4e6 },
  { name: '1.5 Mbit/s, 300 ms', latency: 300, rate: 1.5e6 },
];
const startup_pause = 300;  // the book's own pause after its start-up line, which no link shortens

const files = lib.site_files();
const content = files.content;
const twin_size = fs.statSync(path.join(lib.config.site(), content + '.gz')).size;
const is_read = (r) => r.name === content && r.range && r.range !== 'bytes=0-4095';
const is_background = (r) => r.name === content + '.gz' || r.name === content + '?whole';

// The link's limit for `bytes` after `trips` round trips, in ms.
const limit = (link, trips, bytes) => link.latency * trips + bytes * 8 / link.rate * 1000;

// A key's press to the frame that showed its result, with the range
// requests it made (none: the bytes were here).
async function key_to_frame(page, traffic, link, key) {
  await lib.idle(page);
  const before = traffic.length;
  await page.keyboard.press(key);
  await lib.idle(page);
  const t = await page.evaluate(() => ({ ms: window.lapozo.lastFrameAt - window.lapozo.lastInputAt,
                                         complete: window.lapozo.contentComplete }));
  const reads = traffic.slice(before).filter(is_read);
  const bytes = reads.reduce((sum, r) => sum + r.bytes, 0);
  return Object.assign(t, { reads: reads.length, bytes, limit: reads.length ? limit(link, 1, bytes) : null });
}

async function one_run(browser, url, link) {
  const context = await browser.newContext({ viewport: { width: 1300, height: 1000 } });
  const page = await context.newPage();
  const cdp = await lib.throttle(context, page, link);
  const traffic = lib.traffic(cdp);
  await page.goto(url, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.lapozo && window.lapozo.state !== 'loading', null, { timeout: 120000 });
  await lib.idle(page);
  // performance.now() counts from the navigation's start.
  const shown = await page.evaluate(() => ({ at: window.lapozo.lastFrameAt, origin: performance.timeOrigin }));
  const first = traffic.filter((r) => r.started <= shown.origin + shown.at && !is_background(r));
  const first_bytes = first.reduce((sum, r) => sum + r.bytes, 0);
  // Two round trips: the page, then all it asks for at once.
  const credits = { ms: shown.at, bytes: first_bytes, limit: limit(link, 2, first_bytes) + startup_pause };
  await key_to_frame(page, traffic, link, ' ');
  await key_to_frame(page, traffic, link, ' ');
  await key_to_frame(page, traffic, link, 'End');
  const last_picture = await key_to_frame(page, traffic, link, 'Enter');
  await key_to_frame(page, traffic, link, 'Escape');
  await key_to_frame(page, traffic, link, 'PageUp');
  const other_picture = await key_to_frame(page, traffic, link, 'Enter');
  await key_to_frame(page, traffic, link, 'Escape');
  await key_to_frame(page, traffic, link, 'Home');
  const article = await key_to_frame(page, traffic, link, 'Enter');
  await page.waitForFunction(() => window.lapozo.contentComplete, null, { timeout: 120000 });
  const whole_at = await page.evaluate(() => performance.now());
  const content_traffic = traffic.filter((r) => r.name.startsWith(content));
  const twin = content_traffic.filter(is_background).reduce((sum, r) => sum + r.bytes, 0);
  const reads = content_traffic.filter((r) => !is_background(r)).reduce((sum, r) => sum + r.bytes, 0);
  const requests = content_traffic.length;
  await context.close();
  return { credits, last_picture, other_picture, article, whole_at, twin, reads, requests };
}

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const ms = (v) => `${Math.round(v)} ms`;
const kb = (v) => `${(v / 1000).toFixed(1)} KB`;

function report(link, results) {
  console.log(`\n${link.name}, cold cache, ${runs} runs; limit = latency × round trips + bytes asked ÷ rate` +
              ' (+ the book\'s 300 ms start-up pause for the first screen); target: within 1.2× of it\n');
  console.log('| on the link | median | max | bytes asked (median) | the link\'s limit (median) | ' +
              'median ÷ limit | worst run ÷ its limit |');
  console.log('|---|---:|---:|---:|---:|---:|---:|');
  const row = (name, items) => {
    const timed = items.filter((x) => x.limit !== null);
    const ratios = timed.map((x) => x.ms / x.limit);
    const shown = timed.length ? [kb(median(timed.map((x) => x.bytes))), ms(median(timed.map((x) => x.limit))),
                                  (median(items.map((x) => x.ms)) / median(timed.map((x) => x.limit))).toFixed(2),
                                  Math.max(...ratios).toFixed(2)]
                               : ['had already', '-', '-', '-'];
    console.log(`| ${name} | ${ms(median(items.map((x) => x.ms)))} | ` +
                `${ms(Math.max(...items.map((x) => x.ms)))} | ${shown.join(' | ')} |`);
  };
  row('navigation to the credits picture', results.map((r) => r.credits));
  const before = (k) => results.filter((r) => !r[k].complete).length;
  row(`key to the last page's first picture (${before('last_picture')} of ${runs} before the whole file was here)`,
      results.map((r) => r.last_picture));
  row(`key to a picture a page before (${before('other_picture')} of ${runs} before the whole file)`,
      results.map((r) => r.other_picture));
  row(`key to the first article (${before('article')} of ${runs} before the whole file)`,
      results.map((r) => r.article));
  console.log(`\nThe whole file here (checked) after ${ms(median(results.map((r) => r.whole_at)))} (median); ` +
              `the background download moved ${kb(median(results.map((r) => r.twin)))} of a ${kb(twin_size)} twin, ` +
              `the reads ${kb(median(results.map((r) => r.reads)))}; content requests per visit: ` +
              results.map((r) => r.requests).join(', '));
}

async function main() {
  const server = await lib.nginx(lib.config.site());
  const browser = await lib.launch();
  const all = [];
  try {
    for (const link of links) {
      const results = [];
      for (let i = 0; i < runs; i++) results.push(await one_run(browser, server.url, link));
      all.push([link, results]);
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  console.log(`Chromium ${browser.version()}, nginx with web/nginx/lapozo.conf`);
  for (const [link, results] of all) report(link, results);
}

main().catch((e) => { console.error(e); process.exit(1); });
