#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Serves the built page on 127.0.0.1: serve.py SITE_DIR [PORT]

Prints the address on its first line, then logs requests to standard error.
PORT 0 takes any free port. Only this machine can reach the server.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # Browsers compile WebAssembly while it downloads only when it comes
    # with its own type.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript', '.exe': 'application/octet-stream'}

    def end_headers(self):
        # A rebuilt page must not meet an old module or content file.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit('usage: serve.py SITE_DIR [PORT]')
    try:
        port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000
    except ValueError:
        sys.exit('serve.py: the port must be a number')
    handler = functools.partial(Handler, directory=sys.argv[1])
    try:
        server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    except OSError as e:
        sys.exit(f'serve.py: cannot listen on 127.0.0.1:{port}: {e.strerror}')
    print(f'http://127.0.0.1:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
