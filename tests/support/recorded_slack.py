"""Slack's Web API as the end-to-end tests of both programs record it: a python3 server on
127.0.0.1 that answers in the documented shapes and records what it was sent."""

import http.server
import json
import threading

SLACK_TOKEN = "xoxp-e2e-4711-secret"
USERS_OWN = {"status_text": "In een vergadering", "status_emoji": ":calendar:",
             "status_expiration": 0}


class SlackApi:
    """Slack's Web API as recorded: users.profile.get and .set on one profile, in the
    documented answer shapes. Records every call; `refuse` holds the answer the next calls
    get instead ((429, seconds) or (200, error code)). Listens on 127.0.0.1; stop() ends it."""

    def __init__(self, status):
        self.status = dict(status)
        self.calls = []
        self.refuse = None
        api = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.answer(b"")

            def do_POST(self):
                self.answer(self.rfile.read(int(self.headers.get("Content-Length", "0"))))

            def answer(self, body):
                api.calls.append((self.command, self.path, self.headers.get("Authorization"),
                                  json.loads(body) if body else None))
                code, headers, reply = api.reply(self.path, body)
                self.send_response(code)
                for name, value in headers:
                    self.send_header(name, value)
                self.send_header("Content-Type", "application/json; charset=utf-8")
                self.send_header("Content-Length", str(len(reply)))
                self.end_headers()
                self.wfile.write(reply)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/api"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def reply(self, path, body):
        if self.refuse and self.refuse[0] == 429:
            return 429, [("Retry-After", str(self.refuse[1]))], b'{"ok":false,"error":"ratelimited"}'
        if self.refuse:
            return 200, [], json.dumps({"ok": False, "error": self.refuse[1]}).encode()
        if path == "/api/users.profile.set":
            profile = json.loads(body)["profile"]
            self.status = {k: profile[k] for k in ("status_text", "status_emoji",
                                                   "status_expiration")}
        profile = dict(self.status, real_name="Ann de Vries")
        return 200, [], json.dumps({"ok": True, "profile": profile}).encode()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
