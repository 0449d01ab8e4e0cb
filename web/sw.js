// SPDX-License-Identifier: MIT
// Keeps one build of the book for use without the network. The cache is
// named by the build: a new build fills a cache of its own and then drops
// the old one whole, so a page never meets an old module beside new content
// (the page's files have their content's hash in their names as well).
'use strict';

var version = '@VERSION@';
var files = [@FILES@];
var cache_name = 'lapozo-' + version;

self.addEventListener('install', function (event) {
  // The page has put the content file in already; the rest is small.
  event.waitUntil(caches.open(cache_name).then(function (cache) {
    return Promise.all(files.map(function (f) {
      return cache.match(f).then(function (kept) { return kept || cache.add(f); });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return /^lapozo-/.test(n) && n !== cache_name; })
                            .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page asks whether its build is kept.
self.addEventListener('message', function (event) {
  if (!event.data || !event.data.kept || !event.ports[0]) return;
  var port = event.ports[0];
  caches.open(cache_name).then(function (cache) {
    return Promise.all(files.map(function (f) { return cache.match(f); }));
  }).then(function (found) {
    port.postMessage(found.every(Boolean) && event.data.kept === version ? version : null);
  });
});

// Bytes start-end of a kept whole file, as a server answers a range.
function part_of(response, range) {
  var m = /^bytes=(\d+)-(\d*)$/.exec(range);
  return response.arrayBuffer().then(function (all) {
    var size = all.byteLength;
    var start = m ? Number(m[1]) : size, end = m && m[2] !== '' ? Math.min(Number(m[2]), size - 1) : size - 1;
    if (!m || start >= size || end < start)
      return new Response(null, { status: 416, headers: { 'Content-Range': 'bytes */' + size } });
    return new Response(all.slice(start, end + 1), {
      status: 206,
      headers: { 'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream',
                 'Content-Range': 'bytes ' + start + '-' + end + '/' + size,
                 'Content-Length': String(end - start + 1) },
    });
  });
}

var network_wait = 4000;  // ms before the kept page answers instead

function network_first(request) {
  return new Promise(function (resolve) {
    var answered = false, timer = 0;
    function answer(r) {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      resolve(r);
    }
    function kept() {
      return caches.open(cache_name).then(function (cache) { return cache.match('./'); })
        .catch(function () { return null; });
    }
    var network = fetch(request);
    // Without a kept page, the network's answer is awaited, whenever it comes.
    timer = setTimeout(function () { kept().then(function (r) { if (r) answer(r); }); }, network_wait);
    network.then(function (r) {
      if (r.status < 500) return answer(r);
      return kept().then(function (k) { answer(k || r); });
    }, function () {
      return kept().then(function (k) { answer(k || Response.error()); });
    });
  });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page itself from the network while there is one, so a new build is
  // seen at once; the kept one when the network fails, errs or keeps it
  // waiting (a weak signal, a captive portal that never answers).
  if (request.mode === 'navigate') {
    event.respondWith(network_first(request));
    return;
  }
  event.respondWith(caches.open(cache_name).then(function (cache) {
    // The page asks for the whole content file under a query of its own.
    return cache.match(request.url, { ignoreVary: true, ignoreSearch: true }).then(function (kept) {
      if (!kept) return fetch(request);
      var range = request.headers.get('Range');
      return range ? part_of(kept, range) : kept;
    });
  }));
});
