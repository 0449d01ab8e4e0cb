// SPDX-License-Identifier: MIT
// The book's places in the page, run inside the compiled module after
// shell.js. A link's fragment is the address the book opens on (the
// program reads it and says what it refuses: Web.startAddress,
// Web.addressRefused); while reading, the address bar follows the page in
// view (Web.place), so a copied link leads there. The browser's history
// holds the contents and what was opened from them: opening a text or a
// picture adds an entry, a page turn replaces it, and Back from it gives
// the book its own Esc until it is at the contents again, so Back leaves
// only from the contents. Opening another address (a link followed, one
// typed, Forward, a hit of the search, the offer to go on) starts the book
// afresh on it, in this tab's entry of the contents. The last page read is
// kept per edition, and offered at the next start.
var Places = (function () {
  'use strict';

  var site = window.lapozo_site || {};
  var hooks = window.lapozo;
  var edition = site.edition || '';
  var base = location.pathname + location.search;  // the page itself, at the book's own start
  var book_title = document.title;

  var above = document.getElementById('above');
  var continue_button = document.getElementById('continue');
  var continue_no = document.getElementById('continue-no');
  var share_button = document.getElementById('share');
  var told = document.getElementById('told');

  hooks.place = null;     // {line, page, address, title, number, kind} in view; line -1 for the contents
  hooks.offered = null;   // the remembered place offered at this start
  hooks.escapes = 0;      // Esc keys the page gave the book for the browser's Back

  var watchers = [];      // called with each place the book shows

  // ---- the address the page was opened with ------------------------------------------

  // The link's fragment, as the reader would read it; the program decides
  // what it names.
  function fragment() {
    var f = location.hash.replace(/^#/, '');
    try {
      f = decodeURIComponent(f);
    } catch (e) {
      // left as it came: the program refuses it with its reason
    }
    // The program takes at most 255 bytes; a longer one is refused all the same.
    while (lengthBytesUTF8(f) > 250) f = f.slice(0, -1);
    return f;
  }
  var start_address = fragment();

  // Shown in a sentence: never longer than a line.
  function quoted(address) {
    return address.length > 60 ? address.slice(0, 57) + '…' : address;
  }

  // ---- the history -----------------------------------------------------------------

  // How far this tab's entry stands above the contents' entry: 0 there, 1 on
  // a text or picture opened from them, 2 on a fragment typed over that;
  // null before the book showed a place in this document.
  var depth = null;
  var on_return = null;   // runs when the Back that the page itself took arrives
  var queued = [];        // what the book showed meanwhile, for the history once it has arrived
  var known = location.href;

  // Whether the entry was written.
  function set_entry(state, url, push) {
    var written = true;
    try {
      if (push) history.pushState(state, '', url);
      else history.replaceState(state, '', url);
    } catch (e) {
      // A browser that limits how often a page writes its history: the
      // address bar lags behind, the book does not.
      written = false;
    }
    known = location.href;
    return written;
  }

  function contents_entry() { set_entry({ lapozo: 'contents' }, base, false); }

  function go_back(steps, then) {
    on_return = then;
    history.go(-steps);
  }

  function showing(address) {
    if (depth === 1) {
      set_entry({ lapozo: 'place', address: address }, base + '#' + address, false);  // a page turn
      return;
    }
    // The entry below is always this document's contents, whatever the tab
    // held before (a reload keeps the older entries, but not their page).
    if (depth === null) contents_entry();
    if (set_entry({ lapozo: 'place', address: address }, base + '#' + address, true)) depth = 1;
    else depth = 0;
  }

  function at_contents() {
    if (depth === null) contents_entry();
    // The book's own Esc took the reader back: so does the history, which
    // keeps the page for Forward.
    else if (depth > 0) go_back(depth, function () {});
    depth = 0;
  }

  // Opens the book on an address: a fresh start of the program, which reads
  // it, in the contents' entry (so that Back from the page comes back there).
  function open(address) {
    if (on_return) {
      queued.push(function () { open(address); });
      return;
    }
    if (depth > 0) {
      go_back(depth, function () { open(address); });
      return;
    }
    set_entry(null, base + '#' + address, false);
    location.reload();
  }

  // The browser's Back from a text or a picture: the book's Esc, as often as
  // it takes to reach the contents (the help or the info page may be open
  // over the text, each closed by an Esc of its own).
  var returning = false;
  var max_escapes = 12;

  function press_escape() {
    hooks.escapes++;
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', keyCode: 27, which: 27,
                                                        bubbles: true, cancelable: true }));
  }

  function to_contents() {
    if (returning) return;
    returning = true;
    var pressed = 0;
    (function step() {
      var p = hooks.place;
      if (hooks.state !== 'running' || !p || p.line < 0 || pressed++ >= max_escapes) {
        returning = false;
        return;
      }
      press_escape();
      hooks.whenIdle().then(step);
    })();
  }

  function on_navigation() {
    if (location.href === known && !on_return) return;  // the other of popstate and hashchange
    known = location.href;
    if (on_return) {
      var then = on_return, meanwhile = queued;
      on_return = null;
      queued = [];
      depth = 0;
      then();
      meanwhile.forEach(function (f) { f(); });
      return;
    }
    var state = history.state;
    if (state && state.lapozo === 'contents') {
      depth = 0;
      to_contents();
    } else if (state && state.lapozo === 'place' && typeof state.address === 'string') {
      // Forward to a page left before: opened again.
      depth = 1;
      open(state.address);
    } else {
      // A fragment of the reader's own, typed or followed: opened as a link
      // is; an empty one is the contents.
      depth = (depth || 0) + 1;
      var address = fragment();
      if (address) {
        open(address);
      } else {
        go_back(depth, to_contents);
      }
    }
  }
  window.addEventListener('popstate', on_navigation);
  window.addEventListener('hashchange', on_navigation);

  // ---- remembered places -------------------------------------------------------------

  var places_key = 'lapozo.places';
  var editions_kept = 8;

  // What storage holds, taken with care: damage means nothing remembered.
  function remembered_places() {
    try {
      var v = JSON.parse(window.localStorage.getItem(places_key) || '{}');
      return v && typeof v === 'object' && !Array.isArray(v) ? v : {};
    } catch (e) {
      return {};
    }
  }

  function sound(p) {
    return !!p && typeof p.address === 'string' && /^[!-~]{1,80}$/.test(p.address) && typeof p.title === 'string' &&
           p.title.length <= 300 && Number.isInteger(p.page) && p.page >= 1 && p.page <= 32767 &&
           Number.isInteger(p.number) && p.number >= 0 && p.number <= 65535 && Number.isInteger(p.kind);
  }

  function remember(p) {
    try {
      var all = remembered_places();
      all[edition] = { address: p.address, title: p.title, number: p.number, kind: p.kind,
                       page: p.page, at: Date.now() };
      // The few editions read last are kept.
      var keys = Object.keys(all).sort(function (a, b) {
        return ((all[b] && all[b].at) || 0) - ((all[a] && all[a].at) || 0);
      });
      keys.slice(editions_kept).forEach(function (k) { delete all[k]; });
      window.localStorage.setItem(places_key, JSON.stringify(all));
    } catch (e) {
      // Without storage nothing is offered next time.
    }
  }

  var kind_text = 1;  // content/model.h's line_text

  // "[42] Title, 3. oldal" in Hungarian and English.
  function place_words(p) {
    var named = (p.number > 0 ? '[' + p.number + '] ' : '') + p.title;
    if (p.kind !== kind_text) return { hu: named, en: named };
    return { hu: named + ', ' + p.page + '. oldal', en: named + ', page ' + p.page };
  }

  function both(element, hu, en) {
    element.textContent = '';
    [['hu', hu], ['en', en]].forEach(function (w, i) {
      if (i) element.appendChild(document.createTextNode(' / '));
      var s = document.createElement('span');
      s.lang = w[0];
      s.textContent = w[1];
      element.appendChild(s);
    });
  }

  // ---- the offer to go on -----------------------------------------------------------

  var refused = false;  // the link's address named no page of this edition

  function offer() {
    if (start_address && !refused) return;  // the link opens a page of its own
    var p = remembered_places()[edition];
    if (!sound(p)) return;
    hooks.offered = { address: p.address, title: p.title, number: p.number, kind: p.kind, page: p.page };
    var w = place_words(p);
    both(continue_button, 'Folytatás: ' + w.hu, 'Continue: ' + w.en);
    above.hidden = false;
    Web.layout();
  }

  function withdraw() {
    if (above.hidden) return;
    above.hidden = true;
    if (above.contains(document.activeElement)) document.activeElement.blur();
    Web.layout();
  }

  continue_button.addEventListener('click', function () {
    var p = hooks.offered;
    withdraw();
    if (p) open(p.address);
  });
  continue_no.addEventListener('click', withdraw);

  // ---- share -------------------------------------------------------------------------

  var told_ms = 4000, told_timer = 0;

  function tell(hu, en, ms) {
    both(told, hu, en);
    told.hidden = false;
    clearTimeout(told_timer);
    told_timer = setTimeout(function () { told.hidden = true; }, ms || told_ms);
  }

  // The old way, where the clipboard's own is refused (an insecure page).
  function copy_by_selection(text) {
    var field = document.createElement('textarea');
    field.value = text;
    field.setAttribute('readonly', '');
    field.style.position = 'fixed';
    field.style.opacity = '0';
    document.body.appendChild(field);
    field.select();
    var done = false;
    try {
      done = document.execCommand('copy');
    } catch (e) {
      done = false;
    }
    field.remove();
    return done;
  }

  function copy(url) {
    var copied = function () {
      hooks.shared = { how: 'copied', url: url };
      tell('A hivatkozás a vágólapra került.', 'The link is on the clipboard.');
    };
    var by_hand = function () {
      if (copy_by_selection(url)) return copied();
      hooks.shared = { how: 'shown', url: url };
      tell('Másolja ki a hivatkozást: ' + url, 'Copy the link: ' + url);
    };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(url).then(copied, by_hand);
    else by_hand();
  }

  function share() {
    var url = location.href;
    var p = hooks.place;
    var title = p && p.line >= 0 ? book_title + ': ' + place_words(p).hu : book_title;
    if (navigator.share) {
      navigator.share({ title: title, url: url }).then(function () {
        hooks.shared = { how: 'shared', url: url };
      }, function (e) {
        // Left by the reader: nothing more; refused by the browser: copied instead.
        if (!e || e.name !== 'AbortError') copy(url);
      });
    } else {
      copy(url);
    }
  }
  share_button.addEventListener('click', function (e) {
    share();
    if (e.detail > 0) e.currentTarget.blur();  // clicked or tapped: the keys are the book's again
  });

  // ---- keys on the page's own controls -------------------------------------------------

  // A key meant for the page's button is not the book's as well (the
  // program's own listener comes after this one); other keys on a focused
  // button go on to the book. Where the page takes every key (.page-keys,
  // the search), its own listener keeps them from the book.
  window.addEventListener('keydown', function (e) {
    var control = e.target && e.target.closest && e.target.closest('.page-control');
    if (!control || control.classList.contains('page-keys')) return;
    // A mirror of the book's own list takes the book's keys, Enter too.
    if (e.target.closest('.book-keys')) return;
    if (e.key === 'Enter' || e.key === ' ') e.stopImmediatePropagation();
  }, true);

  // ---- called by the program -------------------------------------------------------------

  Web.startAddress = function () { return start_address; };

  Web.addressRefused = function (address, status, reason, reason_hu) {
    // The link's page is not this edition's: the book starts as usual, and
    // the address bar no longer holds it.
    contents_entry();
    depth = 0;
    var a = quoted(address);
    Web.say({ hu: 'A hivatkozás (' + a + ') nem nyitható meg: ' + reason_hu + '. A könyv az elejéről indul.',
              en: 'The link (' + a + ') cannot be opened: ' + reason + '. ' +
                  'The book starts from its beginning.' }, 'notice');
    refused = true;
    offer();
    var shown = hooks.message;
    // It goes with the reader's first key or touch, or after a while.
    var timer = 0;
    var gone = function () {
      clearTimeout(timer);
      window.removeEventListener('keydown', gone, true);
      window.removeEventListener('pointerdown', gone, true);
      if (hooks.message === shown) Web.say(null);
    };
    timer = setTimeout(gone, 15000);
    window.addEventListener('keydown', gone, true);
    window.addEventListener('pointerdown', gone, true);
  };

  Web.place = function (line, page, address, title, number, kind) {
    var p = { line: line, page: page, address: address, title: title, number: number, kind: kind };
    hooks.place = p;
    if (line >= 0) {
      remember(p);
      withdraw();
    }
    // While the page gives the book its Esc for Back, the history is where
    // it should be; while a Back of the page's own is on its way, the
    // history waits for it.
    if (!returning) {
      var write = function () {
        if (line >= 0) showing(address);
        else at_contents();
      };
      if (on_return) queued.push(write);
      else write();
    }
    watchers.forEach(function (f) { f(p); });
  };

  // The book runs: the page's buttons come, and what it may offer.
  var started = Web.started, ended = Web.ended;
  Web.started = function () {
    started.apply(Web, arguments);
    share_button.hidden = false;
    offer();
  };
  Web.ended = function () {
    withdraw();
    share_button.hidden = true;
    ended.apply(Web, arguments);
  };

  return {
    // Opens the book on an address (qualified where it comes from this edition).
    open: open,
    // f(place) for each place the book shows.
    watch: function (f) { watchers.push(f); },
    // "[42] Title, 3. oldal" for a place: {hu, en}.
    words: place_words,
    both: both,
    // A short word from the page below its buttons, Hungarian and English,
    // for a few seconds (ms, or 4 s).
    tell: tell,
  };
})();
