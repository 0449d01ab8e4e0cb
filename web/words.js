// SPDX-License-Identifier: MIT
// What the screen says, in the page's own words, run inside the compiled
// module after search.js. Each description the program gives (Web.describe,
// platform/describe.h's JSON) is mirrored in the DOM, in the order of the
// runner's `describe` text: the view and its counter, the title, the page's
// words (a text's from the edition's model, book.json), the contents as a
// list with its selected line, the frame's buttons as buttons that act as
// their keys. Screen readers read it always: the page's words are a polite
// live region, so a page turn reads the new page, and a moved selection is
// said on its own. Where there is room below the screen (a phone held
// upright) the same words stand there for the eye, selectable, in the size
// the reader sets and the system's light or dark. Nothing here runs but
// when a description comes: the page at rest costs nothing more.
var Words = (function () {
  'use strict';

  var hooks = window.lapozo;

  var words = document.getElementById('words');
  var heading = document.getElementById('words-heading');
  var title = document.getElementById('words-title');
  var body = document.getElementById('words-body');
  var list = document.getElementById('words-list');
  var buttons = document.getElementById('words-buttons');
  var buttons_row = document.getElementById('words-buttons-row');
  var said = document.getElementById('words-said');
  var below = document.getElementById('below');
  var touch_help = document.getElementById('touch-help');

  hooks.description = null;  // the last description, as the program gave it
  hooks.descriptions = 0;    // how many came
  hooks.wordsShown = null;   // {line, page} whose words from the model stand in the page, null for none
  hooks.wordsPending = false; // a text's words are on their way from the model

  var watchers = [];         // called with each description, after the page shows it

  // ---- the parts -------------------------------------------------------------------

  function set_text(element, text) {
    if (element.textContent !== text) element.textContent = text;
    element.hidden = !text;
  }

  // Paragraphs, a line each, as the text form has them.
  function show_body(text) {
    var lines = text ? text.split('\n') : [];
    var now = Array.prototype.map.call(body.children, function (p) { return p.textContent; });
    if (now.length === lines.length && now.every(function (l, i) { return l === lines[i]; })) return;
    body.textContent = '';
    lines.forEach(function (l) {
      var p = document.createElement('p');
      p.textContent = l;
      body.appendChild(p);
    });
  }

  var options = [];  // the list's option elements, in the description's order (headings as null)

  function show_list(d) {
    list.textContent = '';
    options = [];
    var into = list;
    d.lines.forEach(function (l, i) {
      if (l.heading) {
        // A section's name, which cannot be chosen, heads the lines after it.
        into = document.createElement('div');
        into.setAttribute('role', 'group');
        into.setAttribute('aria-label', l.words);
        var name = document.createElement('div');
        name.className = 'section';
        name.setAttribute('aria-hidden', 'true');
        name.textContent = l.words;
        into.appendChild(name);
        list.appendChild(into);
        options.push(null);
        return;
      }
      var o = document.createElement('div');
      o.setAttribute('role', 'option');
      o.id = 'words-line-' + i;
      o.textContent = l.words;
      o.dataset.index = i;
      into.appendChild(o);
      options.push(o);
    });
    list.hidden = !d.lines.length;
    select(d.selected);
  }

  function select(k) {
    options.forEach(function (o, i) { if (o) o.setAttribute('aria-selected', i === k ? 'true' : 'false'); });
    var o = options[k];
    if (o) {
      list.setAttribute('aria-activedescendant', o.id);
      // In view where it stands for the eye, without moving the page.
      if (hooks.below && o.scrollIntoView) o.scrollIntoView({ block: 'nearest' });
    } else {
      list.removeAttribute('aria-activedescendant');
    }
  }

  function show_buttons(d) {
    buttons_row.textContent = '';
    d.buttons.forEach(function (b) {
      var button = document.createElement('button');
      button.type = 'button';
      button.dataset.key = b.key;
      button.appendChild(document.createTextNode(b.label));
      var key = document.createElement('span');
      key.className = 'key';
      key.textContent = ' (' + b.say + ')';
      button.appendChild(key);
      buttons_row.appendChild(button);
    });
    buttons.hidden = !d.buttons.length;
  }

  // ---- a text's words, from the model ------------------------------------------------

  var wanted = null;  // the text page whose words are on their way: {line, page}

  // A text's page whose words this build leaves to the model: its
  // description carries none.
  function from_model(d) { return d.view === 'text' && !d.body && d.line >= 0 && d.page > 0; }

  // Said where the model, and with it a text's words, could not be loaded.
  var not_loaded = ['A lap szövege most nem érhető el: a könyv szövege nem töltődött le.',
                    'The page\u2019s words are not available now: the book\u2019s text could not be loaded.'];

  function show_model_words(d) {
    var place = { line: d.line, page: d.page };
    wanted = place;
    hooks.wordsPending = true;
    Search.pageText(place.line, place.page).then(function (text) {
      if (wanted !== place) return;  // another screen came meanwhile
      wanted = null;
      hooks.wordsPending = false;
      show_body(text);
      hooks.wordsShown = place;
      told(d);
    }, function () {
      if (wanted !== place) return;
      wanted = null;
      hooks.wordsPending = false;
      show_body(not_loaded[0] + ' / ' + not_loaded[1]);
      told(d);
    });
  }

  // ---- a description comes -------------------------------------------------------------

  var last = null;

  function told(d) {
    hooks.description = d;
    hooks.descriptions++;
    watchers.forEach(function (f) { f(d); });
  }

  function show(d) {
    var was = last;
    last = d;
    if (d.change === 'selection' && was && was.view === d.view) {
      select(d.selected);
      // Said where the list does not hold the keys (where it does, the
      // screen reader says the line it moved to itself).
      var line = d.lines[d.selected];
      if (line && document.activeElement !== list) said.textContent = line.words;
      told(d);
      return;
    }
    wanted = null;
    hooks.wordsPending = false;
    set_text(heading, d.heading);
    set_text(title, d.title);
    show_list(d);
    show_buttons(d);
    hooks.wordsShown = null;
    // A new contents page: its selected line said beside its heading.
    var chosen = d.lines[d.selected];
    said.textContent = chosen && !chosen.heading ? 'Kijelölve: ' + chosen.words : '';
    show_touch_help(d.view === 'help');
    if (from_model(d)) {
      show_body('');
      show_model_words(d);
      return;
    }
    show_body(d.body);
    told(d);
  }

  Web.describe = function (json) {
    var d;
    try {
      d = JSON.parse(json);
    } catch (e) {
      return;  // the program's own JSON: never seen otherwise
    }
    if (!d || !Array.isArray(d.lines) || !Array.isArray(d.buttons)) return;
    show(d);
  };

  // ---- the reader acts on the words ---------------------------------------------------

  // A string handed to the program for the call: in its memory, then freed.
  function with_string(s, f) {
    var n = lengthBytesUTF8(s) + 1, p = _malloc(n);
    try {
      stringToUTF8(s, p, n);
      return f(p);
    } finally {
      _free(p);
    }
  }

  function press(key) { return hooks.state === 'running' ? with_string(key, _web_press) : 0; }

  // Words cut into the sentences that speech reads, as the program cuts them.
  function sentences(text) {
    return JSON.parse(with_string(text, function (p) { return UTF8ToString(_web_sentences(p)); }));
  }

  // The next description, or null after `ms`.
  function next_description(ms) {
    return new Promise(function (resolve) {
      var timer = setTimeout(function () { done(null); }, ms);
      function done(d) {
        clearTimeout(timer);
        var k = watchers.indexOf(done);
        if (k >= 0) watchers.splice(k, 1);
        resolve(d);
      }
      watchers.push(done);
    });
  }

  buttons_row.addEventListener('click', function (e) {
    var b = e.target.closest && e.target.closest('button');
    if (!b || hooks.state !== 'running') return;
    press(b.dataset.key);
  });

  // A line of the list chosen with a click or a tap: the highlight walks
  // there as the book's own keys move it, then Enter opens it.
  var walking = false;
  list.addEventListener('click', function (e) {
    var o = e.target.closest && e.target.closest('[role="option"]');
    if (!o || walking || hooks.state !== 'running' || !last || last.view !== 'contents') return;
    var target = Number(o.dataset.index);
    walking = true;
    (function step(tries) {
      var d = last;
      if (!d || d.view !== 'contents' || tries > d.lines.length) {
        walking = false;
        return;
      }
      if (d.selected === target) {
        walking = false;
        press('enter');
        return;
      }
      press(d.selected < target ? 'down' : 'up');
      next_description(2000).then(function (n) {
        if (!n || n.change !== 'selection') {
          walking = false;  // the reader did something else meanwhile
          return;
        }
        step(tries + 1);
      });
    })(0);
  });

  // ---- the size of the words below the screen ---------------------------------------------

  var size_key = 'lapozo.text-size';
  var sizes = [14, 16, 18, 20, 22, 25, 28, 32, 36];
  var size = 18;
  try {
    var stored = Number(window.localStorage.getItem(size_key));
    if (sizes.indexOf(stored) >= 0) size = stored;
  } catch (e) {
    // no storage: the usual size
  }
  function set_size(s) {
    size = s;
    below.style.fontSize = s + 'px';
    hooks.textSize = s;
    try {
      window.localStorage.setItem(size_key, String(s));
    } catch (e) {
      // kept for this visit only
    }
  }
  below.style.fontSize = size + 'px';
  hooks.textSize = size;
  document.getElementById('smaller').addEventListener('click', function () {
    var k = sizes.indexOf(size);
    if (k > 0) set_size(sizes[k - 1]);
  });
  document.getElementById('larger').addEventListener('click', function () {
    var k = sizes.indexOf(size);
    if (k < sizes.length - 1) set_size(sizes[k + 1]);
  });

  // ---- a few words on touch, beside the book's help ----------------------------------------

  var touched = false;  // a finger has been on the page
  window.addEventListener('pointerdown', function (e) { if (e.pointerType === 'touch') touched = true; }, true);
  var coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;

  var help_shown = false;
  function show_touch_help(on) {
    help_shown = on && (touched || !!(coarse && coarse.matches));
    touch_help.hidden = !help_shown;
    place_touch_help();
  }

  // Below the screen where the words stand there (they move down for it),
  // else in the wider strip beside the screen, else over the screen's top.
  function place_touch_help() {
    var st = touch_help.style;
    below.style.paddingTop = '';
    if (!help_shown) return;
    var r = document.getElementById('screen').getBoundingClientRect();
    var v = window.visualViewport, vw = v ? v.width : window.innerWidth, vh = v ? v.height : window.innerHeight;
    st.left = st.right = st.top = st.bottom = st.width = st.maxHeight = '';
    if (hooks.below) {
      st.left = '0';
      st.right = '0';
      st.top = r.bottom + 'px';
      st.maxHeight = Math.max(80, (vh - r.bottom) / 2) + 'px';
      below.style.paddingTop = (touch_help.getBoundingClientRect().height + 8) + 'px';
      return;
    }
    var left = r.left, right = vw - r.right;
    if (Math.max(left, right) >= 150) {
      st.top = '44px';
      st.maxHeight = (vh - 52) + 'px';
      st.width = (Math.max(left, right) - 8) + 'px';
      if (left >= right) st.left = '4px';
      else st.right = '4px';
      return;
    }
    st.left = '8px';
    st.right = '8px';
    st.top = '44px';
    st.maxHeight = '40%';
  }
  window.addEventListener('lapozo-layout', place_touch_help);

  // The book has ended: its closing words stay, its buttons go.
  var ended = Web.ended;
  Web.ended = function () {
    buttons_row.textContent = '';
    buttons.hidden = true;
    ended.apply(Web, arguments);
  };

  return {
    // f(description) for each description once the page shows it (a
    // text's words from the model included).
    watch: function (f) { watchers.push(f); },
    unwatch: function (f) {
      var k = watchers.indexOf(f);
      if (k >= 0) watchers.splice(k, 1);
    },
    // The next description, or null after ms.
    next: next_description,
    // Presses a key of the book by the runner's name ("right", "esc").
    press: press,
    sentences: sentences,
    // The last description.
    last: function () { return last; },
    // Whether a description leaves its text's words to the model
    // (Search.pageText), and what is said where they could not come [hu, en].
    fromModel: from_model,
    notLoaded: not_loaded,
  };
})();
