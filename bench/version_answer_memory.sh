#!/bin/bash
# Peak memory of fetching a version answer of SIZE bytes (default 300 MB),
# with the program's limit and taken whole, each in its own process.
# Usage: bench/version_answer_memory.sh BUILD_DIR [SIZE]
set -euo pipefail
build=${1:?build folder}
size=${2:-314572800}
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 - "$port" "$size" <<'PY' &
import http.server, sys
port, size = int(sys.argv[1]), int(sys.argv[2])
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        block = (b"x" * 1022 + b"\r\n") * 64
        left = size
        try:
            while left > 0:
                n = min(left, len(block))
                self.wfile.write(block[:n])
                left -= n
        except (BrokenPipeError, ConnectionResetError):
            pass
    def log_message(self, *a):
        pass
http.server.ThreadingHTTPServer(("127.0.0.1", port), H).serve_forever()
PY
server=$!
trap 'kill $server' EXIT
sleep 1
for b in versionWithItsLimit versionTakenWhole; do
    # The counter peakMB is the process's peak resident memory after the fetch.
    VESK_DATA_SERVER=http://127.0.0.1:$port "$build/bench/bench_webAnswer" --benchmark_filter="^$b/"
done
