// SPDX-License-Identifier: MIT
// Reading aloud in the page, with a stand-in for the browser's speech
// synthesis that writes down what it is given (a headless browser has no
// voices): a text's utterances joined are its words, each page turn comes
// after the last utterance of the page before, all in Hungarian; a key
// stops it; a browser without a Hungarian voice gets a note.
'use strict';

const assert = require('node:assert/strict');
const { test, before, after } = require('node:test');
const lib = require('./lib');

let server, browser;

lib.serve_site_to_browser({ before, after }, (s, b) => {
  server = s;
  browser = b;
});

// Speech synthesis that says each utterance in a few milliseconds, with
// the voices given, writing down every utterance, its end and every cancel
// in window.speech_log.
function fake_speech(voices) {
  window.speech_log = [];
  const log = window.speech_log;
  let pending = [];
  class Utterance {
    constructor(text) {
      this.text = text;
      this.lang = '';
      this.voice = null;
    }
  }
  const synth = new EventTarget();
  synth.getVoices = () => voices.map((v) => ({ name: v[0], lang: v[1], default: false,
                                               localService: true, voiceURI: v[0] }));
  synth.speak = (u) => {
    const d = window.lapozo && window.lapozo.description;
    log.push({ kind: 'say', text: u.text, lang: u.lang, voice: u.voice && u.voice.name, page: d ? d.page : 0 });
    const timer = setTimeout(() => {
      pending = pending.filter((p) => p !== timer);
      log.push({ kind: 'end', text: u.text });
      if (u.onend) u.onend({});
    }, 3);
    pending.push(timer);
  };
  synth.cancel = () => {
    pending.forEach(clearTimeout);
    pending = [];
    log.push({ kind: 'cancel' });
  };
  Object.defineProperty(window, 'speechSynthesis', { value: synth, configurable: true });
  Object.defineProperty(window, 'SpeechSynthesisUtterance', { value: Utterance, configurable: true });
}

async function reader(voices) {
  const context = await browser.newContext({ viewport: { width: 1300, height: 1000 } });
  await context.addInitScript(fake_speech, voices);
  const { page, problems } = await lib.open_page(browser, server.url, { context });
  // Every screen the book shows, in the same log.
  await page.evaluate(() => Words.watch((d) => window.speech_log.push({ kind: 'screen', view: d.view, page: d.page })));
  return { context, page, problems };
}

const single = (s) => s.replace(/\s+/g, ' ').trim();
const reading = (page) => page.evaluate(() => window.lapozo.reading);

test('a text is read page after page to its end, in Hungarian, each page turned after its last sentence', async () => {
  const { context, page, problems } = await reader([['Magyar', 'hu-HU'], ['English', 'en-US']]);
  const text = lib.edition_model().lines.find((l) => l.address === 'bevezetes');
  assert.ok(text.pages.length >= 3, 'a text of several pages');
  await lib.replay(page, 'key space\nkey space\nkey enter\n');
  await page.waitForFunction(() => !window.lapozo.wordsPending);
  await page.keyboard.press('F9');
  assert.equal(await page.getAttribute('#speak', 'aria-pressed'), 'true');
  await page.waitForFunction(() => !window.lapozo.reading, null, { timeout: 30000 });
  await lib.idle(page);
  const log = await page.evaluate(() => window.speech_log);

  const said = log.filter((e) => e.kind === 'say');
  assert.ok(said.every((e) => e.lang === 'hu-HU' && e.voice === 'Magyar'),
            'every utterance in Hungarian, in the Hungarian voice');
  assert.equal(single(said.map((e) => e.text).join(' ')),
               single(text.pages.map((p) => p.text).join(' ')), 'the whole text');
  for (let p = 1; p <= text.pages.length; p++) {
    const on_page = said.filter((e) => e.page === p).map((e) => e.text);
    assert.equal(single(on_page.join(' ')), single(text.pages[p - 1].text), `page ${p}'s utterances`);
  }
  // The book turns each page once its last utterance has been said, and
  // its next page's first utterance comes after the turn.
  for (let p = 2; p <= text.pages.length; p++) {
    const turn = log.findIndex((e) => e.kind === 'screen' && e.view === 'text' && e.page === p);
    const last_said = log.map((e) => e.kind === 'say' && e.page === p - 1).lastIndexOf(true);
    const its_end = log.findIndex((e, i) => i > last_said && e.kind === 'end');
    const first_after = log.findIndex((e) => e.kind === 'say' && e.page === p);
    assert.ok(last_said >= 0 && its_end > last_said && turn > its_end,
              `page ${p} is turned to after page ${p - 1} ` +
              `was said: ${JSON.stringify(log.slice(Math.max(0, turn - 4), turn + 3))}`);
    assert.ok(first_after > turn, `page ${p} is read after it is shown`);
  }
  // The text ended: the book stands on its last page and reading stops.
  const place = await page.evaluate(() => window.lapozo.place);
  assert.equal(place.page, text.pages.length);
  assert.equal(await page.getAttribute('#speak', 'aria-pressed'), 'false');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a key of the reader\'s stops reading where it is; the button starts it again', async () => {
  const { context, page } = await reader([['Magyar', 'hu-HU']]);
  // The slower voice: each utterance ends only when the test lets it.
  await page.evaluate(() => {
    const synth = window.speechSynthesis, log = window.speech_log;
    window.speech_waiting = [];
    synth.speak = (u) => {
      log.push({ kind: 'say', text: u.text, lang: u.lang, page: window.lapozo.description.page });
      window.speech_waiting.push(u);
    };
  });
  await lib.replay(page, 'key space\nkey space\nkey enter\n');
  await page.waitForFunction(() => !window.lapozo.wordsPending);
  await page.click('#speak');
  await page.waitForFunction(() => window.speech_waiting.length === 1);
  await page.evaluate(() => window.speech_waiting.shift().onend({}));
  await page.waitForFunction(() => window.speech_waiting.length === 1);
  // A key the reader does not act on in a text: reading stops, the page stays.
  await page.keyboard.press('x');
  assert.equal(await reading(page), false);
  await page.evaluate(() => { const u = window.speech_waiting.shift(); if (u && u.onend) u.onend({}); });
  await lib.idle(page);
  const log = await page.evaluate(() => window.speech_log);
  assert.equal(log.filter((e) => e.kind === 'say').length, 2, 'nothing said after the key');
  assert.equal(log[log.length - 1].kind, 'cancel');
  assert.equal((await page.evaluate(() => window.lapozo.place)).page, 1);
  await context.close();
});

test('without a Hungarian voice the page says so and reads in Hungarian all the same; ' +
     'other screens are read once', async () => {
  const { context, page } = await reader([['English', 'en-US']]);
  await lib.replay(page, 'key space\nkey space\n');
  await page.keyboard.press('F9');
  await page.waitForFunction(() => !window.lapozo.reading, null, { timeout: 10000 });
  const told = await page.evaluate(() => ({
    shown: !document.getElementById('told').hidden,
    words: [...document.querySelectorAll('#told span')].map((s) => [s.lang, s.textContent]),
  }));
  assert.ok(told.shown);
  assert.deepEqual(told.words.map((w) => w[0]), ['hu', 'en']);
  assert.match(told.words[0][1], /nincs magyar hang/);
  assert.match(told.words[1][1], /no Hungarian voice/);
  const said = (await page.evaluate(() => window.speech_log)).filter((e) => e.kind === 'say');
  // The contents: its heading, title and lines, the selected one marked; no page turned.
  assert.equal(said[0].text, 'Tartalomjegyzék, 1. oldal, összesen 9.');
  assert.ok(said.some((e) => e.text === 'Bevezetés, kijelölve'));
  assert.ok(said.every((e) => e.lang === 'hu-HU' && !e.voice));
  assert.equal((await page.evaluate(() => window.lapozo.description)).page, 1);
  await context.close();
});
