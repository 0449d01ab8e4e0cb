// The page on a slow link: headless Chromium throttled to 4 Mbit/s down and
// up with 150 ms latency, a cold cache each run, the site served by nginx
// with the shipped configuration. Measured: navigation to the animation
// frame that shows the credits picture, and a key to the frame that shows
// what it chose: two pictures near the end of the content file (which the
// background download reaches last) and an article. Run through
// bench/web/run, which sets up the environment.
'use strict';

const lib = require('../../tests/web/lib');

const runs = Number(process.env.LAPOZO_BENCH_SLOW_RUNS || 5);
const link = { offline: false, latency: 150, downloadThroughput: 4e6 / 8, uploadThroughput: 4e6 / 8 };

// The key's press to the frame that showed its result, with whether the
// whole file was here by then.
async function key_to_frame(page, key) {
  await lib.idle(page);
  await page.keyboard.press(key);
  await lib.idle(page);
  return page.evaluate(() => ({ ms: window.lapozo.lastFrameAt - window.lapozo.lastInputAt,
                                complete: window.lapozo.contentComplete }));
}

async function one_run(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1300, height: 1000 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', link);
  await page.goto(url, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.lapozo && window.lapozo.state !== 'loading', null, { timeout: 120000 });
  await lib.idle(page);
  // performance.now() counts from the navigation's start.
  const credits = await page.evaluate(() => window.lapozo.lastFrameAt);
  await key_to_frame(page, ' ');
  await key_to_frame(page, ' ');
  await key_to_frame(page, 'End');
  const last_picture = await key_to_frame(page, 'Enter');
  await key_to_frame(page, 'Escape');
  await key_to_frame(page, 'PageUp');
  const other_picture = await key_to_frame(page, 'Enter');
  await key_to_frame(page, 'Escape');
  await key_to_frame(page, 'Home');
  const article = await key_to_frame(page, 'Enter');
  const requests = await page.evaluate(() => window.lapozo.requests.length);
  await context.close();
  return { credits, last_picture, other_picture, article, requests };
}

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const ms = (v) => `${Math.round(v)} ms`;

async function main() {
  const server = await lib.nginx(lib.config.site());
  const browser = await lib.launch();
  const results = [];
  try {
    for (let i = 0; i < runs; i++) results.push(await one_run(browser, server.url));
  } finally {
    await browser.close();
    await server.stop();
  }
  console.log(`Chromium ${browser.version()}, 4 Mbit/s, 150 ms latency, cold cache, ${runs} runs, nginx\n`);
  console.log('| on the slow link | median | max | target |');
  console.log('|---|---:|---:|---:|');
  const row = (name, values, target) =>
    console.log(`| ${name} | ${ms(median(values))} | ${ms(Math.max(...values))} | ${target} |`);
  row('navigation to the credits picture', results.map((r) => r.credits), '1500 ms');
  const before = (k) => results.filter((r) => !r[k].complete).length;
  row(`key to the last picture (${before('last_picture')} of ${runs} before the whole file was here)`,
      results.map((r) => r.last_picture.ms), '1000 ms');
  row(`key to a picture a page before (${before('other_picture')} of ${runs} before the whole file)`,
      results.map((r) => r.other_picture.ms), '1000 ms');
  row(`key to the first article (${before('article')} of ${runs} before the whole file)`,
      results.map((r) => r.article.ms), '1000 ms');
  console.log(`\nContent requests per visit: ${results.map((r) => r.requests).join(', ')}`);
}

main().catch((e) => { console.error(e); process.exit(1); });
