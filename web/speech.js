// SPDX-License-Identifier: MIT
// Reading aloud in the page, run inside the compiled module after words.js:
// the browser's speech synthesis reads what the screen says in Hungarian,
// with a Hungarian voice where the browser has one (and a note where it has
// none). The button beside the search, or F9 (a key the book never acts
// on), starts and stops it. A text or the info page is read page after
// page: when the last sentence of a page has been said, the page turns as
// the book's next-page key turns it, and the next page is read, until the
// text ends or the reader presses a key or touches the book. What is said
// is the description's own (Words): a text's sentences as the program cuts
// its words (web_sentences), other screens' heading, title, words and lines.
var Speech = (function () {
  'use strict';

  var hooks = window.lapozo;
  var button = document.getElementById('speak');
  var language = 'hu-HU';

  hooks.reading = false;  // reading aloud now

  function synth() { return window.speechSynthesis || null; }

  function note(hu, en) { Places.tell(hu, en, 10000); }

  // A Hungarian voice of the browser's, or null; the list may come late.
  function hungarian_voice() {
    var s = synth(), voices = s && s.getVoices ? s.getVoices() || [] : [];
    for (var i = 0; i < voices.length; i++) if (/^hu([-_]|$)/i.test(voices[i].lang || '')) return voices[i];
    return null;
  }
  function voices_ready() {
    var s = synth();
    if (!s || !s.getVoices || (s.getVoices() || []).length || !s.addEventListener) return Promise.resolve();
    return new Promise(function (resolve) {
      var timer = setTimeout(done, 1000);
      function done() {
        clearTimeout(timer);
        s.removeEventListener('voiceschanged', done);
        resolve();
      }
      s.addEventListener('voiceschanged', done);
    });
  }

  var reading = false;
  var run = 0;          // which reading an utterance belongs to: a stopped one's ends are not heard
  var queue = [], next = 0;
  var screen = null;    // the description being read
  var turned_to = 0;    // the page turned to and awaited, 0 for none
  var voice = null;

  function set_reading(on) {
    reading = on;
    hooks.reading = on;
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
  }

  function stop() {
    if (!reading) return;
    set_reading(false);
    run++;
    queue = [];
    turned_to = 0;
    var s = synth();
    if (s) s.cancel();
  }

  function paged(d) { return d.view === 'text' || d.view === 'info'; }

  // What reading the screen says, an utterance a string.
  function utterances(d) {
    if (Words.fromModel(d)) return Search.pageText(d.line, d.page).then(Words.sentences);
    return Promise.resolve(Array.isArray(d.speech) ? d.speech : []);
  }

  function read(d) {
    screen = d;
    var mine = run;
    utterances(d).then(function (list) {
      if (mine !== run) return;
      queue = list;
      next = 0;
      say_next();
    }, function () {
      if (mine !== run) return;
      stop();
      note(Words.notLoaded[0], Words.notLoaded[1]);
    });
  }

  function say_next() {
    var s = synth(), mine = run;
    if (next < queue.length) {
      var u = new window.SpeechSynthesisUtterance(queue[next++]);
      u.lang = language;
      if (voice) u.voice = voice;
      u.onend = function () { if (mine === run) say_next(); };
      u.onerror = function (e) {
        if (mine !== run) return;
        stop();
        if (e && e.error !== 'interrupted' && e.error !== 'canceled')
          note('A felolvasás megszakadt: a böngésző hangja hibát jelzett (' + e.error + ').',
               'Reading aloud stopped: the browser\u2019s voice reported an error (' + e.error + ').');
      };
      s.speak(u);
      return;
    }
    // The page is said: a text goes on to its next page, if it has one.
    var d = screen;
    if (d && paged(d) && d.page > 0 && d.page < d.pages) {
      turned_to = d.page + 1;
      Words.press('right');
      return;
    }
    stop();
  }

  function start() {
    var s = synth();
    if (!s || typeof window.SpeechSynthesisUtterance !== 'function') {
      note('Ez a böngésző nem tud felolvasni.', 'This browser cannot read aloud.');
      return;
    }
    var d = Words.last();
    if (!d || hooks.state !== 'running') return;
    set_reading(true);
    run++;
    s.cancel();
    var mine = run;
    voices_ready().then(function () {
      if (mine !== run) return;
      voice = hungarian_voice();
      if (!voice)
        note('Ebben a böngészőben nincs magyar hang: a szöveget a böngésző egy másik hangja olvassa fel, ha tudja. ' +
             'Magyar hangot a rendszer beállításaiban lehet telepíteni.',
             'This browser has no Hungarian voice: another of its voices reads the text if it can. ' +
             'A Hungarian voice can be installed in the system\u2019s settings.');
      read(Words.last());
    });
  }

  function toggle() {
    if (reading) stop();
    else start();
  }

  // Each new screen: the page turned to is read on; any other means the
  // reader went elsewhere.
  Words.watch(function (d) {
    if (!reading) return;
    if (turned_to && paged(d) && d.change === 'screen' && d.page === turned_to) {
      turned_to = 0;
      read(d);
      return;
    }
    stop();
  });

  // F9 starts and stops; any other key of the reader's, or a touch or
  // click on the book, stops.
  window.addEventListener('keydown', function (e) {
    if (hooks.state !== 'running') return;
    if (e.key === 'F9' && !e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey) {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) toggle();
      return;
    }
    if (!/^(Shift|Control|Alt|Meta|AltGraph|CapsLock)$/.test(e.key)) stop();
  }, true);
  window.addEventListener('pointerdown', function (e) {
    if (!Web.pageControl(e.target)) stop();
  }, true);

  button.addEventListener('click', function (e) {
    toggle();
    if (e.detail > 0) e.currentTarget.blur();  // clicked or tapped: the keys are the book's again
  });

  var started = Web.started, ended = Web.ended;
  Web.started = function () {
    started.apply(Web, arguments);
    button.hidden = false;
  };
  Web.ended = function () {
    stop();
    button.hidden = true;
    ended.apply(Web, arguments);
  };

  return { toggle: toggle, stop: stop };
})();
