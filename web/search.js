// SPDX-License-Identifier: MIT
// Searching the whole book in the page, run inside the compiled module after
// places.js. The words of every page come from the edition's model
// (book.json, fetched when the search first opens) and are folded and
// matched exactly as content/search.h defines it, with the program's own
// folding (web_fold). A hit opens its page through its address
// (Places.open), and where the words stand on that page is outlined over
// the screen: the page's bytes laid out as the article reader draws them,
// lined up with the page's words.
var Search = (function () {
  'use strict';

  var site = window.lapozo_site || {};
  var hooks = window.lapozo;

  var panel = document.getElementById('search');
  var field = document.getElementById('search-field');
  var count = document.getElementById('search-count');
  var results = document.getElementById('search-results');
  var open_button = document.getElementById('search-open');
  var close_button = document.getElementById('search-close');
  var marks = document.getElementById('marks');

  var kind_text = 1;  // content/model.h's line_text

  // ---- folding, as the program folds -----------------------------------------------------

  // Each UTF-16 unit of the Basic Multilingual Plane folded by web_fold;
  // a lone surrogate stands for U+FFFD, as a broken sequence does natively.
  // Code points beyond it fold to themselves (content/search.h).
  var fold_table = null;
  function fold_units() {
    if (fold_table) return fold_table;
    fold_table = new Uint16Array(0x10000);
    for (var c = 0; c < 0x10000; c++) {
      if (c >= 0xD800 && c < 0xE000) {
        fold_table[c] = 0xFFFD;
        continue;
      }
      var f = _web_fold(c) >>> 0;
      fold_table[c] = f < 0x10000 && !(f >= 0xD800 && f < 0xE000) ? f : c;
    }
    return fold_table;
  }

  var utf16 = new TextDecoder('utf-16le');

  function fold(s) {
    var table = fold_units(), n = s.length, out = new Uint16Array(n);
    for (var i = 0; i < n; i++) {
      var c = s.charCodeAt(i);
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < n) {
        var d = s.charCodeAt(i + 1);
        if (d >= 0xDC00 && d < 0xE000) {
          out[i] = c;
          out[++i] = d;
          continue;
        }
      }
      out[i] = table[c];
    }
    return utf16.decode(out);
  }

  // A query's words: split at spaces, tabs and line ends only.
  function words_of(query) { return String(query).split(/[ \t\r\n]+/).filter(Boolean); }

  // ---- the model ---------------------------------------------------------------------

  var model = null, loading = null;

  // A page's words as the model gives them ('' where it gives none).
  function text_of(p) { return p && typeof p.text === 'string' ? p.text : ''; }

  // The words of page `page` (from 1) of the model's line `line`.
  function page_text(m, line, page) {
    var l = m.lines[line];
    return text_of(l && Array.isArray(l.pages) ? l.pages[page - 1] : null);
  }

  // Every page of every text in the catalogue's order, and all their folded
  // words in one string, a line end between pages (no word holds one, so no
  // match runs from one page into the next).
  function index(m) {
    var pages = [], parts = [], at = 0;
    m.lines.forEach(function (l, line) {
      if (!l || l.kind !== 'text' || !Array.isArray(l.pages)) return;
      l.pages.forEach(function (p, k) {
        var text = text_of(p);
        var folded = fold(text);
        var address = String(l.address) + (k > 0 ? '/' + (k + 1) : '') + '@' + site.edition;
        pages.push({ line: line, page: k + 1, from: at, to: at + folded.length, text: text, folded: folded,
                     address: address, title: String(l.title || ''), number: l.number | 0 });
        parts.push(folded);
        at += folded.length + 1;
      });
    });
    return { lines: m.lines, pages: pages, all: parts.join('\n') };
  }

  function load_model() {
    if (model) return Promise.resolve(model);
    if (loading) return loading;
    loading = fetch(site.model).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.json();
    }).then(function (m) {
      if (!m || m.format !== 1 || !m.edition || m.edition.hash !== site.edition || !Array.isArray(m.lines))
        throw new Error('the model is not this edition\'s');
      model = index(m);
      return model;
    });
    loading.catch(function () { loading = null; });  // asked again the next time
    return loading;
  }

  // ---- matching ----------------------------------------------------------------------

  // The page that holds position `at` of the joined words.
  function page_at(at) {
    var pages = model.pages, lo = 0, hi = pages.length - 1;
    while (lo < hi) {
      var mid = (lo + hi + 1) >> 1;
      if (pages[mid].from <= at) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }

  // The pages that hold the folded word, in order, each with where it first
  // stands there.
  function pages_with(word) {
    var all = model.all, found = [], first = [];
    for (var from = 0; ;) {
      var at = all.indexOf(word, from);
      if (at < 0) break;
      var k = page_at(at);
      found.push(k);
      first.push(at - model.pages[k].from);
      from = model.pages[k].to + 1;
    }
    return { pages: found, first: first };
  }

  // The words around the first word's match, as lapozo-book search cuts them.
  function context_of(text, at, length) {
    var before = 40, after = 60;
    var from = at > before ? at - before : 0;
    if (from > 0) {
      var space = text.slice(from).search(/[ \n]/);
      from = space >= 0 && from + space < at ? from + space + 1 : at;
    }
    var to = Math.min(text.length, Math.max(at + after, at + length));
    if (to < text.length) {
      var last = Math.max(text.lastIndexOf(' ', to), text.lastIndexOf('\n', to));
      if (last >= at + length) to = last;
      var c = text.charCodeAt(to);
      if (c >= 0xDC00 && c < 0xE000 && to > at + length) to--;  // never half a character
    }
    var flat = function (s) { return s.replace(/[\n\t]/g, ' '); };
    return { before: (from > 0 ? '…' : '') + flat(text.slice(from, at)), hit: flat(text.slice(at, at + length)),
             after: flat(text.slice(at + length, to)) + (to < text.length ? '…' : '') };
  }

  // The pages that hold all the query's words: what `lapozo-book search`
  // prints for the same query, in the same order. Null before the model is here.
  function find(query) {
    if (!model) return null;
    var words = words_of(query).map(fold);
    if (!words.length) return [];
    var first = pages_with(words[0]), kept = first.pages, at = first.first;
    for (var w = 1; w < words.length && kept.length; w++) {
      var other = pages_with(words[w]).pages, both = [], both_at = [];
      for (var i = 0, j = 0; i < kept.length && j < other.length;) {
        if (kept[i] === other[j]) { both.push(kept[i]); both_at.push(at[i]); i++; j++; }
        else if (kept[i] < other[j]) i++;
        else j++;
      }
      kept = both;
      at = both_at;
    }
    return kept.map(function (k, i) {
      var p = model.pages[k];
      return { line: p.line, page: p.page, address: p.address, title: p.title, number: p.number,
               context: context_of(p.text, at[i], words[0].length) };
    });
  }

  // ---- the panel -----------------------------------------------------------------------

  var shown_limit = 200;
  var query = '', hits = [];

  function say_count(hu, en) {
    if (!hu) count.textContent = '';
    else Places.both(count, hu, en);
  }

  function show(list) {
    hits = list;
    results.textContent = '';
    list.slice(0, shown_limit).forEach(function (h) {
      var li = document.createElement('li'), a = document.createElement('a');
      a.href = '#' + h.address;
      var where = Places.words({ number: h.number, title: h.title, page: h.page, kind: kind_text });
      var title = document.createElement('span');
      title.className = 'where';
      title.textContent = where.hu;
      var words = document.createElement('span');
      words.className = 'words';
      var mark = document.createElement('mark');
      mark.textContent = h.context.hit;
      words.append(h.context.before, mark, h.context.after);
      a.append(title, words);
      li.appendChild(a);
      results.appendChild(li);
    });
    var n = list.length;
    if (!words_of(query).length) say_count('', '');
    else if (!n) say_count('Nincs találat.', 'No page holds these words.');
    else if (n > shown_limit)
      say_count('Találat: ' + n + ' oldal; az első ' + shown_limit + ' látható.',
                n + ' pages found; the first ' + shown_limit + ' are shown.');
    else say_count('Találat: ' + n + ' oldal.', n + (n === 1 ? ' page' : ' pages') + ' found.');
  }

  function run() {
    query = field.value;
    if (!model) {
      if (words_of(query).length) say_count('A könyv szövegének betöltése…', 'Loading the book\u2019s text…');
      load_model().then(run, function () {
        say_count('A keresés most nem érhető el: a könyv szövege nem töltődött le. Próbálja újra később.',
                  'The search is not available now: the book\u2019s text could not be loaded. Try again later.');
      });
      return;
    }
    show(find(query));
  }
  field.addEventListener('input', run);

  function fit_panel() {
    if (panel.hidden) return;
    var v = window.visualViewport;
    var bottom = v ? v.offsetTop + v.height : window.innerHeight;
    panel.style.maxHeight = Math.max(120, bottom - panel.getBoundingClientRect().top - 8) + 'px';
  }
  window.addEventListener('lapozo-layout', fit_panel);

  function open_panel() {
    panel.hidden = false;
    open_button.setAttribute('aria-expanded', 'true');
    fit_panel();
    field.focus();
    field.select();
    run();
  }

  function close_panel() {
    if (panel.hidden) return;
    panel.hidden = true;
    open_button.setAttribute('aria-expanded', 'false');
    // The keys are the book's again.
    if (panel.contains(document.activeElement) || document.activeElement === open_button) document.activeElement.blur();
  }

  open_button.addEventListener('click', function () {
    if (panel.hidden) open_panel();
    else close_panel();
  });
  close_button.addEventListener('click', close_panel);

  // ---- choosing a hit --------------------------------------------------------------------

  var mark_key = 'lapozo.mark';

  function choose(h) {
    close_panel();
    if (hooks.place && hooks.place.address === h.address) {
      mark_page(hooks.place, query);
      return;
    }
    try {
      window.sessionStorage.setItem(mark_key, JSON.stringify({ address: h.address, query: query }));
    } catch (e) {
      // The page opens all the same, without its outline.
    }
    Places.open(h.address);
  }

  results.addEventListener('click', function (e) {
    var a = e.target.closest && e.target.closest('a');
    if (!a) return;
    // A new tab or window is the browser's to open.
    if (e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey) return;
    e.preventDefault();
    var k = Array.prototype.indexOf.call(results.children, a.parentNode);
    if (hits[k]) choose(hits[k]);
  });

  // ---- where the words stand on the screen -----------------------------------------------

  // The article reader's drawing of a page (views/reader.cpp): from the
  // work area's corner, 8 x 16 cells, a line end to the next row's start,
  // a tab 24 pixels on; carriage returns, end-of-file bytes and highlights
  // take no room, an inline picture's two bytes neither; a page break or
  // the item's last byte ends the page.
  var work_left = 15, work_top = 40;
  var text_buffer_size = 30000;  // content/layout.h: what the reader loads of a text

  var glyphs = null;  // each byte's character, folded
  function glyph_folds() {
    if (glyphs) return glyphs;
    glyphs = new Int32Array(256);
    for (var b = 0; b < 256; b++) {
      var s = fold(UTF8ToString(_web_glyph_utf8(b)));
      glyphs[b] = s ? s.codePointAt(0) : 0;
    }
    return glyphs;
  }

  var blank = -1;  // a space, a line end or a tab, in either sequence

  function lay_out(bytes, start, length) {
    var g = glyph_folds(), cells = [], x = work_left, y = work_top;
    for (var i = 0; start + i + 1 < length && i < bytes.length && bytes[i] !== 0xEF; i++) {
      var b = bytes[i];
      if (b === 0x0A) {
        cells.push({ c: blank, x: x, y: y });
        x = work_left;
        y += 16;
      } else if (b === 0x09) {
        cells.push({ c: blank, x: x, y: y });
        x += 24;
      } else if (b === 0x0D || b === 0x1A || b === 0xF4 || b === 0xF5) {
        // no room
      } else if (b === 0xFA) {
        i++;
      } else {
        cells.push({ c: b === 0x20 ? blank : g[b], x: x, y: y, glyph: true });
        x += 8;
      }
    }
    return cells;
  }

  // Lines up the page's words (folded) with its cells: which cell shows
  // each character. The cells hold the words with the layout's spaces, line ends
  // and hyphens added, and a word broken over the page turn in part; the
  // words hold a broken word whole and a written-out double consonant
  // undone. The fewest characters left unpaired win; the layout's blanks
  // and hyphens cost nothing to pass.
  function line_up(text, cells) {
    var p = [];
    for (var k = 0; k < text.length; k++) {
      var c = text.codePointAt(k);
      if (c > 0xFFFF) k++;
      p.push({ c: c === 0x20 || c === 0x0A || c === 0x09 || c === 0x0D ? blank : c, at: k - (c > 0xFFFF ? 1 : 0) });
    }
    var n = p.length, m = cells.length, w = m + 1;
    var step = new Uint8Array((n + 1) * w);  // 1 paired, 2 a cell passed, 3 a character passed
    var prev = new Int32Array(w), cur = new Int32Array(w);
    var pass_cell = function (cell) { return cell.c === blank || cell.c === 0x2D ? 0 : 1; };
    var pass_char = function (ch) { return ch.c === blank ? 0 : 1; };
    for (var j = 1; j <= m; j++) {
      prev[j] = prev[j - 1] + pass_cell(cells[j - 1]);
      step[j] = 2;
    }
    for (var i = 1; i <= n; i++) {
      var ch = p[i - 1], cost_char = pass_char(ch);
      cur[0] = prev[0] + cost_char;
      step[i * w] = 3;
      for (j = 1; j <= m; j++) {
        var cell = cells[j - 1];
        var best = 1 << 30, how = 0;
        if (ch.c === cell.c) { best = prev[j - 1]; how = 1; }
        var v = cur[j - 1] + pass_cell(cell);
        if (v < best) { best = v; how = 2; }
        v = prev[j] + cost_char;
        if (v < best) { best = v; how = 3; }
        cur[j] = best;
        step[i * w + j] = how;
      }
      var t = prev;
      prev = cur;
      cur = t;
    }
    var cell_of = new Int32Array(text.length).fill(-1);
    for (i = n, j = m; i > 0 || j > 0;) {
      var s = step[i * w + j];
      if (s === 1) {
        if (p[i - 1].c !== blank) cell_of[p[i - 1].at] = j - 1;
        i--;
        j--;
      } else if (s === 2) {
        j--;
      } else {
        i--;
      }
    }
    return cell_of;
  }

  // Screen rectangles around every match of the query's words on the page:
  // one for each row a match covers, {x1, y1, x2, y2} with x2, y2 past the
  // last pixel.
  var most_marks = 100;
  function rectangles(text, cells, words) {
    var folded = fold(text), cell_of = line_up(folded, cells), out = [];
    words.forEach(function (word) {
      for (var at = folded.indexOf(word); at >= 0 && out.length < most_marks; at = folded.indexOf(word, at + 1)) {
        var row = null;
        for (var k = at; k < at + word.length; k++) {
          var c = cell_of[k] >= 0 ? cells[cell_of[k]] : null;
          if (!c || !c.glyph || c.x < 0 || c.x > 632 || c.y < 0 || c.y > 464) continue;
          if (row && row.y1 === c.y) {
            row.x1 = Math.min(row.x1, c.x);
            row.x2 = Math.max(row.x2, c.x + 8);
          } else {
            row = { x1: c.x, y1: c.y, x2: c.x + 8, y2: c.y + 16 };
            out.push(row);
          }
        }
      }
    });
    return out;
  }

  var marked = null;  // {line, page, rects} over the screen now
  hooks.marks = [];

  function draw_marks() {
    marks.textContent = '';
    var f = hooks.fit, s = hooks.space;
    if (!marked || !f || !s || !document.body.classList.contains('graphics')) return;
    var pad = 3;  // the outline stands clear of the letters
    marked.rects.forEach(function (r) {
      var left = s.left + (f.left + r.x1 * f.width / 640) / s.ratio,
          right = s.left + (f.left + r.x2 * f.width / 640) / s.ratio;
      var top = s.top + (f.top + r.y1 * f.height / 480) / s.ratio,
          bottom = s.top + (f.top + r.y2 * f.height / 480) / s.ratio;
      var d = document.createElement('div');
      d.style.left = (left - pad) + 'px';
      d.style.top = (top - pad) + 'px';
      d.style.width = (right - left + 2 * pad) + 'px';
      d.style.height = (bottom - top + 2 * pad) + 'px';
      marks.appendChild(d);
    });
  }
  window.addEventListener('lapozo-layout', draw_marks);

  function unmark() {
    if (!marked) return;
    marked = null;
    hooks.marks = [];
    draw_marks();
  }

  function mark_page(place, words_typed) {
    var words = words_of(words_typed).map(fold);
    if (!words.length) return;
    load_model().then(function (m) {
      var l = m.lines[place.line], pages = l && Array.isArray(l.pages) ? l.pages : [];
      var p = pages[place.page - 1];
      if (!l || l.kind !== 'text' || !p) return;
      var length = Math.min((l.size & 0xFFFF) + 1, text_buffer_size);
      var start = p.start, end = place.page < pages.length ? pages[place.page].start : length;
      return Network.bytes(l.offset + start, Math.max(0, end - start)).then(function (bytes) {
        var now = hooks.place;
        if (!now || now.line !== place.line || now.page !== place.page) return;  // turned meanwhile
        var rects = rectangles(text_of(p), lay_out(bytes, start, length), words);
        marked = { line: place.line, page: place.page, rects: rects };
        hooks.marks = rects;
        draw_marks();
      });
    }).catch(function () {
      // Without the model or the bytes the page stands unmarked.
    });
  }

  // ---- keys ---------------------------------------------------------------------------

  // Whether the book takes any key now (so "/" and Ctrl+F are its own): the
  // credits before the first place, and the help page, which any key or
  // click closes. The program describes every screen it shows (Words), so
  // the last description says whether the help stands.
  function book_takes_any_key() {
    var d = Words.last();
    return !hooks.place || !!(d && d.view === 'help');
  }

  window.addEventListener('keydown', function (e) {
    var inside = e.target && e.target.closest && e.target.closest('.page-keys');
    if (inside) {
      // The search's keys: none goes to the book.
      e.stopImmediatePropagation();
      if (e.key === 'Escape') {
        e.preventDefault();
        close_panel();
      } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        var stops = [field].concat(Array.prototype.slice.call(results.querySelectorAll('a')));
        var k = stops.indexOf(document.activeElement);
        if (k < 0) return;
        e.preventDefault();
        stops[Math.max(0, Math.min(stops.length - 1, k + (e.key === 'ArrowDown' ? 1 : -1)))].focus();
      } else if (e.key === 'Enter' && e.target === field) {
        e.preventDefault();
        if (hits.length) choose(hits[0]);
      } else if ((e.key === 'f' || e.key === 'F') && (e.ctrlKey || e.metaKey) && !e.altKey) {
        e.preventDefault();  // the book's search, not the browser's
        field.focus();
        field.select();
      }
      return;
    }
    if (!Web.running()) return;
    // The page's own controls keep their keys; a mirror of the book's list passes them on.
    if (Web.pageControl(e.target) && !e.target.closest('.book-keys')) return;
    var slash = e.key === '/' && !e.ctrlKey && !e.altKey && !e.metaKey;
    var find_key = (e.key === 'f' || e.key === 'F') && (e.ctrlKey || e.metaKey) && !e.altKey;
    if ((slash || find_key) && !book_takes_any_key()) {
      e.preventDefault();
      e.stopImmediatePropagation();
      open_panel();
      return;
    }
    // A key for the book.
    unmark();
  }, true);

  window.addEventListener('pointerdown', function (e) {
    if (!Web.running() || Web.pageControl(e.target)) return;
    unmark();
    if (!panel.hidden) close_panel();
  }, true);

  // ---- the places the book shows ----------------------------------------------------------

  // A hit chosen before the page started afresh: outlined once its page stands.
  var waiting_mark = null;
  try {
    waiting_mark = JSON.parse(window.sessionStorage.getItem(mark_key) || 'null');
    window.sessionStorage.removeItem(mark_key);
  } catch (e) {
    waiting_mark = null;
  }

  Places.watch(function (p) {
    if (marked && (marked.line !== p.line || marked.page !== p.page)) unmark();
    if (waiting_mark) {
      var w = waiting_mark;
      waiting_mark = null;
      if (w && typeof w.address === 'string' && w.address === p.address && typeof w.query === 'string')
        mark_page(p, w.query);
    }
  });

  var started = Web.started, ended = Web.ended;
  Web.started = function () {
    started.apply(Web, arguments);
    open_button.hidden = false;
  };
  Web.ended = function () {
    close_panel();
    unmark();
    open_button.hidden = true;
    ended.apply(Web, arguments);
  };

  // For tests and benchmarks: the search itself, once the model is here.
  hooks.search = {
    load: function () { return load_model().then(function () { return true; }); },
    find: find,
    fold: fold,
    // The cells a page's bytes fill: [{x, y, glyph}] (line ends and tabs
    // too, without glyph).
    cells: function (bytes, start, length) {
      return lay_out(bytes, start, length).map(function (c) { return { x: c.x, y: c.y, glyph: !!c.glyph }; });
    },
  };

  return {
    open: open_panel,
    close: close_panel,
    // A promise of the words of a text's page (page from 1), from the
    // edition's model, fetched once for everything the page shows of the
    // book's words.
    pageText: function (line, page) { return load_model().then(function (m) { return page_text(m, line, page); }); },
  };
})();
