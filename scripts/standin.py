#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The stand-in for the maker's data and web servers: serves data/standin on
127.0.0.1, with the product and toolbox pages (.jsp) as HTML the way the
maker's server sends them.

Usage: standin.py [port] [folder]   (defaults 8461 and data/standin)
"""
import functools
import http.server
import os
import sys

port = int(sys.argv[1]) if len(sys.argv) > 1 else 8461
root = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "standin")
http.server.SimpleHTTPRequestHandler.extensions_map[".jsp"] = "text/html; charset=utf-8"
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)
http.server.test(HandlerClass=handler, port=port, bind="127.0.0.1")
