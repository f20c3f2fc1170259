"""Slack's Web API as the tests of both programs record it: a python3 server on 127.0.0.1
that answers in the documented shapes and records what it was sent.

Imported, SlackApi serves the end-to-end tests. Run as a program (recorded_slack.py), it
prints "listening on 127.0.0.1:PORT" and serves until killed; the C++ tests steer it with
POST /api/control.set {"status", "refuse", "scopes", "bot", "delay"} (any of them) and read
GET /api/control.calls (the calls so far, as [method, path, authorization, body], which it
clears, and the status shown)."""

import json
import sys
import time

from recorded_web_api import RecordedWebApi, serve_until_killed

SLACK_TOKEN = "xoxp-e2e-4711-secret"
USERS_OWN = {"status_text": "In een vergadering", "status_emoji": ":calendar:",
             "status_expiration": 0}


def expected_emoji(sunshine, rain_chance):
    """The emoji a day's status gets, from its chance of sunshine and of rain as the list
    shows them: rain first, then the sunshine."""
    number = lambda value: int(value) if value.isdigit() else 0
    if number(rain_chance) >= 50:
        return ":rain_cloud:"
    if number(sunshine) >= 60:
        return ":sunny:"
    return ":partly_sunny:" if number(sunshine) >= 30 else ":cloud:"


class SlackApi(RecordedWebApi):
    """Slack's Web API as recorded: users.profile.get and .set on one profile, in the
    documented answer shapes. Records every call; `refuse` holds the answer the next calls
    get instead ((429, seconds) or (200, error code)). Listens on 127.0.0.1; stop() ends it."""

    def __init__(self, status):
        self.status = dict(status)
        self.calls = []
        self.refuse = None
        self.scopes = "users.profile:read,users.profile:write"  # auth.test's x-oauth-scopes
        self.bot = False  # auth.test answers for a bot token
        self.delay = 0.0  # seconds before each answer
        self.start()
        self.url = f"http://127.0.0.1:{self.port}/api"

    def answer(self, request, body):
        if request.path.startswith("/api/control."):
            return self.control(request.path, body)
        time.sleep(self.delay)
        self.calls.append((request.command, request.path, request.headers.get("Authorization"),
                           json.loads(body) if body else None))
        return self.reply(request.path, body)

    def reply(self, path, body):
        if self.refuse and self.refuse[0] == 429:
            return 429, [("Retry-After", str(self.refuse[1]))], b'{"ok":false,"error":"ratelimited"}'
        if self.refuse:
            return 200, [], json.dumps({"ok": False, "error": self.refuse[1]}).encode()
        if path == "/api/auth.test":
            who = {"ok": True, "url": "https://kavelo.slack.com/", "team": "Kavelo",
                   "user": "ann", "team_id": "T0KAVELO", "user_id": "U0ANN"}
            if self.bot:
                who["bot_id"] = "B0WEER"
            return 200, [("x-oauth-scopes", self.scopes)], json.dumps(who).encode()
        if path == "/api/users.profile.set":
            profile = json.loads(body)["profile"]
            self.status = {k: profile[k] for k in ("status_text", "status_emoji",
                                                   "status_expiration")}
        profile = dict(self.status, real_name="Ann de Vries")
        return 200, [], json.dumps({"ok": True, "profile": profile}).encode()

    def control(self, path, body):
        if path == "/api/control.calls":
            calls, self.calls = self.calls, []
            return 200, [], json.dumps({"ok": True, "calls": calls, "status": self.status}).encode()
        for key, value in json.loads(body or b"{}").items():
            setattr(self, key, dict(value) if key == "status" else value)
        return 200, [], b'{"ok":true}'


def main():
    serve_until_killed(SlackApi(USERS_OWN))


if __name__ == "__main__":
    sys.exit(main())
