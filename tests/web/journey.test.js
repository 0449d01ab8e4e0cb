// SPDX-License-Identifier: MIT
// A reader's journey through the book in the page, checked against the
// headless runner on the same script: the canvas equals the runner's dumps,
// the saves arrive as downloads with the runner's bytes, and the closing
// text stands on a text-mode screen drawn with the book's font.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const lib = require('./lib');

const journey = `
dump credits_picture
key space
dump credits_text
key space
move 300 5
dump contents
key enter            # the introduction, four pages
move 300 5
dump article_page_1
key down             # the next page
move 300 5
dump article_page_2
click 20 450         # the next-page button
move 300 5
dump article_page_3
click 90 450         # the previous-page button
move 300 5
dump article_back_on_2
key s
key esc
key pgdn
key pgdn
key pgdn
key pgdn
key pgdn
key enter            # the first portrait
move 300 5
dump picture
key s
key esc
key f1
move 300 5
dump help
key esc
key i
move 300 5
dump info
key esc
move 300 5
dump contents_again
click 20 450 right   # a right click on the next-page button: the last page
move 300 5
dump contents_last_page
key f10
`;

let server, browser, runner, page, problems;
const downloads = [];
const checked = [];

before(async () => {
  runner = lib.run_headless(journey);
  server = await lib.nginx(lib.config.site());
  browser = await lib.launch();
  ({ page, problems } = await lib.open_page(browser, server.url));
  assert.equal(await page.evaluate(() => window.lapozo.state), 'running',
               await page.evaluate(() => window.lapozo.message));
  await lib.replay(page, journey, {
    on_dump: async (name) => {
      checked.push({ name, actual: await lib.canvas_pixels(page) });
    },
    on_key: async (name, press) => {
      if (name !== 's') return press();
      const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }), press()]);
      const file = path.join(lib.temp_dir('download'), 'saved');
      await download.saveAs(file);
      downloads.push({ name: download.suggestedFilename(), bytes: fs.readFileSync(file) });
    },
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

test('the runner went the whole way and ended', () => {
  assert.equal(runner.status, 0);
});

test('the canvas equals the headless dumps at every checked point', () => {
  assert.deepEqual(checked.map((c) => c.name),
                   ['credits_picture', 'credits_text', 'contents', 'article_page_1', 'article_page_2', 'article_page_3',
                    'article_back_on_2', 'picture', 'help', 'info', 'contents_again', 'contents_last_page']);
  for (const c of checked) lib.assert_same_pixels(c.actual, lib.rgba_of_dump(runner.dir, c.name), c.name);
  // The journey moves: the article pages differ from each other.
  const page = (name) => checked.find((c) => c.name === name).actual.rgba;
  assert.ok(!page('article_page_1').equals(page('article_page_2')));
  assert.ok(!page('article_page_2').equals(page('article_page_3')));
  assert.ok(page('article_page_2').equals(page('article_back_on_2')));
});

test('the saves arrive as downloads under their numbered names with the runner\'s bytes', () => {
  assert.deepEqual(downloads.map((d) => d.name), ['LM#031.txt', 'LM#031.pcx']);
  for (const d of downloads) {
    const expected = fs.readFileSync(path.join(runner.dir, d.name));
    assert.ok(d.bytes.equals(expected), `${d.name}: ${d.bytes.length} bytes, the runner wrote ${expected.length}`);
  }
});

test('the closing screen is the exit text in text mode, and the page stays there', async () => {
  const state = await page.evaluate(() => ({ state: window.lapozo.state, status: window.lapozo.exitStatus }));
  assert.deepEqual(state, { state: 'ended', status: 0 });
  const startup = Buffer.from('VESA compatible SuperVGA card founded!');
  assert.ok(runner.console.subarray(0, startup.length).equals(startup));
  const exit_text = runner.console.subarray(startup.length);
  assert.equal(exit_text.length, 1095);
  lib.assert_same_pixels(await lib.canvas_pixels(page), lib.text_screen_rgba(exit_text), 'closing screen');
  // Keys do nothing more, and the browser keeps them.
  const kept = await page.evaluate(() => {
    const e = new KeyboardEvent('keydown', { key: 'Enter', cancelable: true });
    window.dispatchEvent(e);
    return !e.defaultPrevented && window.lapozo.state === 'ended';
  });
  assert.ok(kept);
  assert.deepEqual(problems, []);
});
