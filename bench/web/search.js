// SPDX-License-Identifier: MIT
// The search over the whole book in the page, in headless Chromium: a
// query's answer beside a plain scan of the book's text, the reference.
// Run through bench/web/run, which sets up the page and the environment.
'use strict';

const lib = require('../../tests/web/lib');

const rounds = Number(process.env.LAPOZO_BENCH_SEARCHES || 200);

// A short common word matches on every page; a long one on a few; several
// words need all of them on one page; one the book lacks is read through.
const queries = ['a', 'neveles', 'Comenius Sárospatak', 'peripatetikusoknak', 'iskola tanító nevelés', 'quidditch'];

function quantile(sorted, q) { return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]; }
const ms = (v) => `${v.toFixed(3)} ms`;

async function main() {
  const server = await lib.nginx(lib.config.site());
  const browser = await lib.launch();
  try {
    const { page } = await lib.open_page(browser, server.url);
    await lib.replay(page, 'key space\nkey space\n');
    const figures = await page.evaluate(async ({ queries, rounds }) => {
      const s = window.lapozo.search;
      const t0 = performance.now();
      await s.load();
      const load = performance.now() - t0;
      const field = document.getElementById('search-field');
      document.getElementById('search-open').click();
      // The book's words as the model has them, for the plain scan.
      const model = await (await fetch(window.lapozo_site.model)).json();
      const texts = [];
      for (const l of model.lines) if (l.kind === 'text') for (const p of l.pages) texts.push(p.text);
      const chars = texts.reduce((n, t) => n + t.length, 0);
      const out = [];
      for (const q of queries) {
        const words = q.split(' ');
        // The clock counts tenths of a millisecond here: each figure is a
        // batch's time divided by its calls.
        const time = (f, batch) => {
          const t = [];
          for (let i = 0; i < rounds; i++) {
            const a = performance.now();
            for (let k = 0; k < batch; k++) f();
            t.push((performance.now() - a) / batch);
          }
          return t.sort((x, y) => x - y);
        };
        let hits = 0, scanned = 0;
        const find = time(() => { hits = s.find(q).length; }, 20);
        // Typed into the field: the input event to the list of hits in the page.
        const typed = time(() => {
          field.value = field.value === q ? `${q} ` : q;
          field.dispatchEvent(new Event('input'));
        }, 2);
        // The reference: every page's text looked through once for each word, as it stands.
        const scan = time(() => {
          scanned = 0;
          for (const t of texts) if (words.every((w) => t.includes(w))) scanned++;
        }, 20);
        out.push({ q, hits, scanned, find, typed, scan });
      }
      return { load, chars, pages: texts.length, out };
    }, { queries, rounds });

    console.log(`Chromium ${browser.version()}, ${rounds} rounds a query over ${figures.pages} pages ` +
                `(${figures.chars.toLocaleString('en')} characters); ` +
                `the model fetched and folded in ${figures.load.toFixed(1)} ms\n`);
    console.log('| query | pages | plain scan, median | search, median | search, max | typed to the list, median | ' +
                'typed to the list, 99th percentile | typed to the list, max | target |');
    console.log('|---|---:|---:|---:|---:|---:|---:|---:|---:|');
    for (const r of figures.out) {
      const q = (v) => quantile(v, 0.5), top = (v) => v[v.length - 1];
      console.log(`| ${r.q} | ${r.hits} | ${ms(q(r.scan))} | ${ms(q(r.find))} | ` +
                  `${ms(top(r.find))} | ${ms(q(r.typed))} | ` +
                  `${ms(quantile(r.typed, 0.99))} | ${ms(top(r.typed))} | 5 ms |`);
    }
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
