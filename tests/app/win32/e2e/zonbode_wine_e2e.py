#!/usr/bin/env python3
"""End-to-end checks of zonbode.exe under wine.

Serves the sample forecast page from a local HTTP server (python's http.server), starts two
psm-listen.exe windows (the messenger's window class) and zonbode.exe --host 127.0.0.1
--port PORT under wine, on the display of the caller (run it under Xvfb), then checks what
both listeners receive and what zonbode.exe stores in the registry of the wine prefix.
zonbode-window-input.exe clicks and types into the window with real input (SendInput).

Scenarios:
  double-click  nothing stored: after the first update a left double-click on row 2 delivers
                that row composed with the default template to both listeners, and a click on
                row 4 followed by Enter delivers row 4; closing the window (WM_CLOSE) delivers
                the switch-off record to both and stores PSM, Auto 0 and Systeemvak 0
  auto-mode     Auto=1 and a template stored beforehand (wine reg add), and the program's own
                live source against recorded Open-Meteo answers on loopback: the first
                automatic tick, about 30 s after start, delivers the live forecast's first day
                composed with that template; the close stores the template and Auto 1 again
  second-start  one running copy: zonbode.exe starts hidden in the tray (Systeemvak=1); a
                second start ends at once and brings the first copy's window back on screen;
                after the first copy is killed (no unload), a new start runs as the only copy
  session-end   a tray program ended by signing out: zonbode.exe starts hidden in the tray
                (Systeemvak=1), then the two listeners start, then `wineboot --end-session`
                ends the session. Both listeners get the switch-off record exactly once and the
                three values are written. wineboot ends the programs in the order of their
                process numbers, which a fresh wine server gives out in the order the programs
                start, so the listeners are started after zonbode.exe. Runs in a wine prefix
                of its own, with a server of its own, since ending the session ends every
                program of the prefix.
  high-dpi      a display at 200% (LogPixels 192) and a program that has moved (Aanmelden=1,
                the Run entry naming another path): the window's client area is twice its
                96-DPI size, the Run entry names zonbode.exe where it is now, and the close
                stores Aanmelden 1 again. Runs in a wine prefix of its own, as the DPI is the
                prefix's.
  tray          Systeemvak=1 on a loaded machine: one left click on the icon in wine's own
                system tray shows the hidden window within a second
  slack         the Slack token in the Credential Manager and a recorded Web API (see the
                scenario's own description)
  teams         a Teams refresh token in the Credential Manager and the identity platform and
                Graph recorded on loopback (see the scenario's own description)

Exit status 77: skipped (no wine).
"""

import argparse
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "support"))
from e2e_run import (DEFAULT_TEMPLATE, SKIP, SWITCH_OFF_HEX, Failure, Lines,  # noqa: E402
                     Skipped, check, expect_closed, expect_second_start_ends, expect_stored,
                     load_the_machine, run_scenario, start_recorded_api, stop_processes)
from recorded_slack import SlackApi, SLACK_TOKEN, USERS_OWN, expected_emoji  # noqa: E402
from recorded_teams import (TeamsApi, CLIENT_ID as TEAMS_CLIENT_ID,  # noqa: E402
                            REFRESH_TOKEN as TEAMS_REFRESH_TOKEN, USERS_OWN as TEAMS_USERS_OWN)

KEY = r"HKCU\Software\Kavelo\Zonbode"
FORECAST_PATH = "/waarschuwingen_en_verwachtingen/index.html"


def page_server(page):
    """An HTTP server on 127.0.0.1 at a free port, serving the page at the forecast path."""
    with open(page, "rb") as f:
        body = f.read()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path != FORECAST_PATH:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Wine:
    def __init__(self, args, prefix, own_prefix):
        self.args = args
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
        self.wine = "/usr/lib/wine/wine64"
        if not os.access(self.wine, os.X_OK):
            self.wine = shutil.which("wine64") or shutil.which("wine")
        self.wineserver = "/usr/lib/wine/wineserver64"
        if not os.access(self.wineserver, os.X_OK):
            self.wineserver = shutil.which("wineserver")
        self.processes = []
        if not os.path.exists(os.path.join(prefix, "system.reg")):
            os.makedirs(prefix, exist_ok=True)
            self.run(["wineboot", "-i"], timeout=300)
            # The prefix is complete once its server has written it and ended.
            subprocess.run([self.wineserver, "-w"], env=self.env, timeout=300)
        if own_prefix:
            # A fresh server numbers the processes in the order they start; one that ran before
            # hands out the numbers of ended processes again. Ending the session goes by those
            # numbers.
            self.stop_server()
        # One server for the whole scenario (ended a minute after its last program, unless one
        # already runs): a server that ends between two of our programs, after the seconds it
        # waits by default, can take a program that starts meanwhile down with it.
        subprocess.run([self.wineserver, "-p60"], env=self.env, timeout=60,
                       stderr=subprocess.DEVNULL)

    def restart_server(self):
        """Lets this prefix's idle server end, which writes its registry out, and starts it
        again."""
        subprocess.run([self.wineserver, "-p0"], env=self.env, timeout=60)
        subprocess.run([self.wineserver, "-w"], env=self.env, timeout=120, check=True)
        subprocess.run([self.wineserver, "-p60"], env=self.env, timeout=60,
                       stderr=subprocess.DEVNULL)

    def stop_server(self):
        """Ends this prefix's wine server (and with it what still runs in the prefix)."""
        subprocess.run([self.wineserver, "-k"], env=self.env, timeout=60,
                       stderr=subprocess.DEVNULL)

    def run(self, command, stdin=None, timeout=120, check_status=True):
        # Output goes through files: wine's helper processes (services, the desktop) inherit
        # the standard handles of the program that starts them and outlive it, so a pipe would
        # stay open as long as they run.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            result = subprocess.run([self.wine] + command, input=stdin, stdout=out, stderr=err,
                                    env=self.env, timeout=timeout)
            out.seek(0)
            err.seek(0)
            result.stdout, result.stderr = out.read(), err.read()
        if check_status:
            check(result.returncode == 0,
                  f"{' '.join(command)} failed ({result.returncode}): {result.stderr!r}")
        return result

    def spawn(self, command, extra_env=None, **options):
        env = dict(self.env, **(extra_env or {}))
        process = subprocess.Popen([self.wine] + command, env=env, **options)
        self.processes.append(process)
        return process

    def stop_all(self):
        stop_processes(self.processes)

    # The registry of the prefix, through wine's own reg.exe.
    def reg_delete_key(self):
        self.run(["reg", "delete", KEY, "/f"], check_status=False)

    def reg_add(self, name, kind, data):
        self.run(["reg", "add", KEY, "/v", name, "/t", kind, "/d", data, "/f"])

    def reg_query(self):
        """{name: (type, data)} of the values under the key."""
        result = self.run(["reg", "query", KEY], check_status=False)
        check(result.returncode == 0, f"the key {KEY} was not written")
        values = {}
        for line in result.stdout.decode("utf-8", "replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = (parts[1], parts[2] if len(parts) > 2 else "")
        return values


PLACEHOLDERS = ["[dag]", "[zon]", "[neerslag-%]", "[neerslag-mm]", "[mintemp]", "[midtemp]",
                "[richting]", "[kracht]"]


def served_table(wine, args, port):
    """The served page cut into rows by zonbode-cli.exe (the program's own parser)."""
    import urllib.request
    with urllib.request.urlopen(f"http://127.0.0.1:{port}{FORECAST_PATH}", timeout=30) as r:
        response = b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + r.read()
    return wine.run([args.cli, "parse"], stdin=response).stdout.decode("utf-8")


def live_table(wine, args, options):
    """The rows the program's own live source gives, fetched headless by zonbode-cli.exe."""
    return wine.run([args.cli, "fetch"] + options, timeout=180).stdout.decode("utf-8")


def expected_record_hex(table, row, template):
    """The record for `row` of a table: the row's values put into the template and the record
    written out here."""
    rows = [line.rstrip("\r").split("\t") for line in table.splitlines()]
    check(len(rows) >= row, f"the served page has {len(rows)} rows")
    text = template
    for placeholder, value in zip(PLACEHOLDERS, rows[row - 1]):
        text = text.replace(placeholder, value)
    record = "\\0Office\\01\\0{0}\\0" + text + "\\0\\0\\0\\0" + "\0"
    return "547 " + record.encode("utf-16-le").hex()


def start_listeners(wine, args, count=2):
    listeners = []
    for i in range(count):
        process = wine.spawn([args.psm_listen], stdout=subprocess.PIPE)
        lines = Lines(process, f"psm-listen #{i + 1}")
        _, line = lines.next(90)
        check(line == "ready", f"psm-listen #{i + 1} said {line!r}")
        listeners.append(lines)
    return listeners


def start_zonbode(wine, args, port, extra_args=(), options=None, **spawn_options):
    """zonbode.exe against the page server on `port`, or with `options` instead of --host and
    --port."""
    if options is None:
        options = ["--host", "127.0.0.1", "--port", str(port)]
    return wine.spawn([args.zonbode] + options + list(extra_args), **spawn_options)


def start_filled_zonbode(wine, args, port, extra_args=(), **options):
    """zonbode.exe with the seven days in its list. A first download that does not end within
    the watchdog's 4 s is tried again only a minute later; on a busy machine that can happen,
    and the program is then started once more (ended without its unload, so the listeners get
    nothing from it)."""
    for attempt in (1, 2):
        zonbode = start_zonbode(wine, args, port, extra_args, **options)
        waited = wine.run([args.window_input, "rows", "7"], timeout=120, check_status=False)
        if waited.returncode == 0:
            return zonbode
        print(f"start {attempt}: {waited.stderr.decode(errors='replace').strip()}")
        zonbode.kill()
        zonbode.wait()
    raise Failure("the list of zonbode.exe was not filled")


def close_zonbode(wine, args, zonbode):
    wine.run([args.window_input, "close"], timeout=90)
    expect_closed(zonbode, "zonbode.exe")


def expect_everywhere(listeners, expected, timeout, what):
    for listener in listeners:
        _, line = listener.next(timeout)
        check(line == expected, f"{listener.name}, {what}:\n  got      {line}\n  expected {expected}")


def scenario_double_click(wine, args, server):
    port = server.server_address[1]
    wine.reg_delete_key()
    table = served_table(wine, args, port)
    expected = expected_record_hex(table, 2, DEFAULT_TEMPLATE)
    listeners = start_listeners(wine, args)
    zonbode = start_filled_zonbode(wine, args, port)
    wine.run([args.window_input, "double-click", "2"], timeout=180)
    expect_everywhere(listeners, expected, 60, "row 2 record")
    wine.run([args.window_input, "enter", "4"], timeout=180)
    expect_everywhere(listeners, expected_record_hex(table, 4, DEFAULT_TEMPLATE), 60,
                      "row 4 record (Enter)")
    close_zonbode(wine, args, zonbode)
    expect_everywhere(listeners, SWITCH_OFF_HEX, 30, "switch-off record")
    values = wine.reg_query()
    expect_stored(values, {"PSM": ("REG_SZ", DEFAULT_TEMPLATE),
                           "Auto": ("REG_DWORD", "0x0"),
                           "Systeemvak": ("REG_DWORD", "0x0")})


def scenario_auto_mode(wine, args, server):
    api, live = start_recorded_api(args)
    try:
        auto_mode_with(wine, args, live)
    finally:
        api.terminate()
        api.wait(timeout=30)


def auto_mode_with(wine, args, live):
    template = "Zon op [dag]: [zon]%"
    wine.reg_delete_key()
    wine.reg_add("Auto", "REG_DWORD", "1")
    wine.reg_add("PSM", "REG_SZ", template)
    expected = expected_record_hex(live_table(wine, args, live), 1, template)
    listeners = start_listeners(wine, args)
    started = time.monotonic()
    zonbode = start_zonbode(wine, args, None, options=live)
    # Start-up sends nothing; the first tick comes 30 s after it.
    listeners[0].none_within(25)
    stamp, line = listeners[0].next(60)
    after = stamp - started
    check(line == expected, f"first automatic record:\n  got      {line}\n  expected {expected}")
    check(after >= 28, f"first automatic record only {after:.1f} s after start")
    expect_everywhere(listeners[1:], expected, 30, "first automatic record")
    print(f"first automatic record {after:.1f} s after start")
    close_zonbode(wine, args, zonbode)
    expect_everywhere(listeners, SWITCH_OFF_HEX, 30, "switch-off record")
    values = wine.reg_query()
    expect_stored(values, {"PSM": ("REG_SZ", template),
                           "Auto": ("REG_DWORD", "0x1"),
                           "Systeemvak": ("REG_DWORD", "0x0")})


def window_state(wine, args):
    return wine.run([args.window_input, "state"], timeout=180).stdout.decode().strip()


def scenario_second_start(wine, args, server):
    port = server.server_address[1]
    wine.reg_delete_key()
    wine.reg_add("Systeemvak", "REG_DWORD", "1")
    first = start_zonbode(wine, args, port)
    check(window_state(wine, args) == "hidden", "the first copy did not start in the tray")
    expect_second_start_ends(start_zonbode(wine, args, port))
    wine.run([args.window_input, "shown"], timeout=180)
    check(first.poll() is None, "the first copy ended")

    # A copy that was killed holds nothing: the next start runs.
    first.kill()
    first.wait()
    third = start_zonbode(wine, args, port)
    check(window_state(wine, args) == "hidden", "the start after the killed copy did not run")
    close_zonbode(wine, args, third)


def visible_zonbode_window():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zonbode$"],
                           capture_output=True, timeout=60)
    return found.stdout.split()[:1]


def scenario_tray(wine, args, server):
    """Systeemvak=1 on a loaded machine: zonbode.exe starts hidden in the tray; one left click on its icon in wine's own system tray (real X input) shows the
    window within a second."""
    if shutil.which("xdotool") is None:
        raise Skipped("xdotool is not installed (package xdotool)")
    port = server.server_address[1]
    wine.reg_delete_key()
    wine.reg_add("Systeemvak", "REG_DWORD", "1")
    zonbode = start_zonbode(wine, args, port)
    check(window_state(wine, args) == "hidden", "zonbode.exe did not start in the tray")
    load_the_machine(lambda command: wine.processes.append(subprocess.Popen(command)))
    deadline = time.monotonic() + 60
    while True:
        tray = subprocess.run(["xdotool", "search", "--name", "^Wine System Tray$"],
                              capture_output=True, timeout=60).stdout.split()
        if tray:
            break
        check(time.monotonic() < deadline, "no Wine System Tray window")
        time.sleep(0.1)
    geometry = dict(line.split("=", 1) for line in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", tray[0]], capture_output=True, text=True,
        timeout=60).stdout.split())
    # The first icon sits at the tray's left end.
    x, y = int(geometry["X"]) + 10, int(geometry["Y"]) + int(geometry["HEIGHT"]) // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True, timeout=60)
    time.sleep(0.5)  # the pointer rests on the icon first, as a user's does
    check(not visible_zonbode_window(), "the window showed before the click")
    subprocess.run(["xdotool", "click", "1"], check=True, timeout=60)
    clicked = time.monotonic()
    while not visible_zonbode_window():
        check(time.monotonic() - clicked < 1.0, "one click on the tray icon left the window hidden")
        time.sleep(0.02)
    print(f"the window showed {time.monotonic() - clicked:.2f} s after one click on the tray icon")
    close_zonbode(wine, args, zonbode)


def scenario_session_end(wine, args, server):
    port = server.server_address[1]
    template = "Zon op [dag]: [zon]%"
    wine.reg_delete_key()
    # Stored in other forms than the program writes, so the writes can be seen: the template
    # as an expandable text, Systeemvak as a text, Auto not at all.
    wine.reg_add("PSM", "REG_EXPAND_SZ", template)
    wine.reg_add("Systeemvak", "REG_SZ", "1")
    zonbode = start_zonbode(wine, args, port)
    wine.run([args.window_input, "wait"], timeout=180)  # started (a process of the server)
    listeners = start_listeners(wine, args)
    check(zonbode.poll() is None, "zonbode.exe ended by itself")
    session_end = wine.spawn(["wineboot", "--end-session", "--force"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        code = zonbode.wait(timeout=120)
    except subprocess.TimeoutExpired:
        raise Failure("zonbode.exe still runs after the session ended")
    print(f"zonbode.exe ended with status {code}")
    for listener in listeners:
        _, line = listener.next(30)
        check(line == SWITCH_OFF_HEX, f"{listener.name}: got {line} instead of the switch-off record")
    try:
        session_end.wait(timeout=60)
    except subprocess.TimeoutExpired:
        # Seen once on a busy machine, waiting on some other program of the prefix; what
        # zonbode.exe had to do is done by now.
        print("wineboot --end-session still ran after 60 s; stopped")
        session_end.kill()
    # Once: the listeners print nothing more before they end.
    for listener in listeners:
        listener.nothing_more_within(10)
    wine.stop_server()  # the registry is on disk once the server has ended
    values = wine.reg_query()
    expect_stored(values, {"PSM": ("REG_SZ", template),
                           "Auto": ("REG_DWORD", "0x0"),
                           "Systeemvak": ("REG_DWORD", "0x1")})


RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"


def scenario_high_dpi(wine, args, server):
    port = server.server_address[1]
    wine.run(["reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
              "/d", "192", "/f"])
    # Programs of a session that began at another scale keep seeing it: the server ends (and
    # writes the registry) so that every program after this starts at 192.
    wine.restart_server()
    wine.reg_delete_key()
    wine.reg_add("Aanmelden", "REG_DWORD", "1")
    wine.run(["reg", "add", RUN_KEY, "/v", "Zonbode", "/d", r'"C:\Oud\zonbode.exe"', "/f"])
    zonbode = start_zonbode(wine, args, port)
    # Wine makes a program without a manifest DPI-aware too; Windows does not.
    manifest = wine.run([args.window_input, "manifest"], timeout=180).stdout.decode()
    check("<dpiAwareness" in manifest and ">PerMonitorV2<" in manifest and ">true</dpiAware>"
          in manifest, f"the manifest does not ask for per-monitor DPI awareness: {manifest!r}")
    check(">true</longPathAware>" in manifest, f"the manifest does not take long paths: {manifest!r}")
    size = wine.run([args.window_input, "size"], timeout=180).stdout.decode().split()
    check(size == ["1038", "514", "192"], f"client area and DPI {size}, not 1038 by 514 at 192")
    own = wine.run(["winepath", "-w", args.zonbode]).stdout.decode().strip()
    entry = wine.run(["reg", "query", RUN_KEY, "/v", "Zonbode"]).stdout.decode()
    check(f'"{own}"' in entry, f"the Run entry does not name {own}: {entry!r}")
    close_zonbode(wine, args, zonbode)
    values = wine.reg_query()
    expect_stored(values, {"Aanmelden": ("REG_DWORD", "0x1")})


def slack_calls_reach(slack, count, what):
    """Slack is called off the window's thread: waits, bounded, for `count` calls."""
    deadline = time.monotonic() + 60
    while len(slack.calls) < count and time.monotonic() < deadline:
        time.sleep(0.05)
    check(len(slack.calls) >= count, f"{what}: {len(slack.calls)} calls, not {count}")


def scenario_slack(wine, args, server):
    """The token in the Credential Manager, a recorded Slack API on loopback: a double-click
    sets the Slack status with the day's emoji and two hours to live, closing brings the user's
    own status back, a run that is killed leaves the next start to bring it back, the dialog
    refuses tokens that cannot work and restores with the old token before it takes another,
    and neither the registry nor any output holds the token."""
    port = server.server_address[1]
    wine.reg_delete_key()
    wine.run([args.window_input, "slack-token"], stdin=SLACK_TOKEN.encode())
    slack = SlackApi(USERS_OWN)
    try:
        listeners = start_listeners(wine, args, count=1)
        out = tempfile.TemporaryFile()
        zonbode = start_filled_zonbode(wine, args, port, ["--slack-url", slack.url],
                                       stdout=out, stderr=subprocess.STDOUT)
        wine.run([args.window_input, "double-click", "2"], timeout=180)
        table = served_table(wine, args, port)
        expected = expected_record_hex(table, 2, DEFAULT_TEMPLATE)
        expect_everywhere(listeners, expected, 60, "row 2 record")
        slack_calls_reach(slack, 2, "row 2")
        close_zonbode(wine, args, zonbode)
        expect_everywhere(listeners, SWITCH_OFF_HEX, 30, "switch-off record")
        calls = [(c[0], c[1], c[2]) for c in slack.calls]
        get = ("GET", "/api/users.profile.get", "Bearer " + SLACK_TOKEN)
        put = ("POST", "/api/users.profile.set", "Bearer " + SLACK_TOKEN)
        check(calls == [get, put, get, put], f"calls {calls}")
        text = bytes.fromhex(expected[4:]).decode("utf-16-le").split("\\0")[4]
        profile = slack.calls[1][3]["profile"]
        check(profile["status_text"] == text, f"status_text {profile['status_text']!r}")
        day = table.splitlines()[1].rstrip("\r").split("\t")
        emoji = expected_emoji(day[1], day[2])
        check(profile["status_emoji"] == emoji, f"status_emoji {profile['status_emoji']!r}, not {emoji}")
        lifetime = profile["status_expiration"] - time.time()
        check(7000 < lifetime <= 7200, f"status_expiration {lifetime:.0f} s from now")
        check(slack.status == USERS_OWN, f"closing left {slack.status}")

        # A run that is killed leaves its weather; the next start brings the user's status back.
        vacation = {"status_text": "Op vakantie tot maandag", "status_emoji": ":palm_tree:",
                    "status_expiration": 0}
        slack.status = dict(vacation)
        slack.calls.clear()
        zonbode = start_filled_zonbode(wine, args, port, ["--slack-url", slack.url],
                                       stdout=out, stderr=subprocess.STDOUT)
        wine.run([args.window_input, "double-click", "3"], timeout=180)
        slack_calls_reach(slack, 2, "row 3")
        zonbode.kill()
        zonbode.wait(timeout=60)
        check(slack.status != vacation, "the killed run set no weather")
        zonbode = start_filled_zonbode(wine, args, port, ["--slack-url", slack.url],
                                       stdout=out, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 60
        while slack.status != vacation and time.monotonic() < deadline:
            time.sleep(0.1)
        check(slack.status == vacation, f"the start after a killed run left {slack.status}")
        close_zonbode(wine, args, zonbode)
        check(slack.status == vacation, f"closing left {slack.status}")

        # The dialog answers beside the window: busy first, then a bot token and one without
        # the write scope are refused; another workspace's token takes over only after the
        # weather went from the old one, with the old token; Loskoppelen forgets it.
        def dialog(*command):
            said = wine.run([args.window_input] + list(command), timeout=180).stdout
            busy, answer = said.decode("utf-8").splitlines()
            return busy, answer

        zonbode = start_filled_zonbode(wine, args, port, ["--slack-url", slack.url],
                                       stdout=out, stderr=subprocess.STDOUT)
        slack.bot = True
        slack.delay = 2.0  # Slack answering slowly: long enough to see the dialog busy
        busy, answer = dialog("slack-test", "xoxp-other")
        slack.delay = 0.0
        check(busy == "Bezig met testen...", f"while testing the dialog said {busy!r}")
        check(answer.startswith("Dit is een bot-token."), f"a bot token: {answer!r}")
        slack.bot = False
        slack.scopes = "users.profile:read"
        _, answer = dialog("slack-test", "xoxp-other")
        check(answer.startswith("Dit token mist het recht users.profile:write."),
              f"a token without the write scope: {answer!r}")
        slack.scopes = "users.profile:read,users.profile:write"
        slack.calls.clear()
        wine.run([args.window_input, "double-click", "2"], timeout=180)
        slack_calls_reach(slack, 2, "row 2 with the first token")
        _, answer = dialog("slack-test", "xoxp-other-workspace")
        check(answer == "Verbonden als ann in Kavelo", f"another workspace's token: {answer!r}")
        calls = [(c[1], c[2]) for c in slack.calls[2:]]
        check(calls == [("/api/auth.test", "Bearer xoxp-other-workspace"),
                        ("/api/users.profile.get", "Bearer " + SLACK_TOKEN),
                        ("/api/users.profile.set", "Bearer " + SLACK_TOKEN)],
              f"calls of the token change {calls}")
        check(slack.status == vacation, f"the token change left {slack.status}")
        _, answer = dialog("slack-disconnect")
        check(answer == "Losgekoppeld. Zonbode zet je Slack-status niet meer.",
              f"Loskoppelen: {answer!r}")
        close_zonbode(wine, args, zonbode)
        out.seek(0)
        check(SLACK_TOKEN.encode() not in out.read(), "the token is in the output")
        check(SLACK_TOKEN not in repr(wine.reg_query()), "the token is in the registry")
    finally:
        slack.stop()


def scenario_teams(wine, args, server):
    """A Teams refresh token in the Credential Manager and the app registration in the
    registry, as a sign-in leaves them, the identity platform and Graph recorded on loopback:
    a double-click sets the Teams status message for two hours, closing brings back the user's
    own, and neither the registry nor any output holds a token."""
    port = server.server_address[1]
    wine.reg_delete_key()
    wine.run([args.window_input, "teams-token"], stdin=TEAMS_REFRESH_TOKEN.encode())
    wine.reg_add("TeamsClient", "REG_SZ", TEAMS_CLIENT_ID)
    wine.reg_add("TeamsTenant", "REG_SZ", "organizations")
    teams = TeamsApi(TEAMS_USERS_OWN)
    try:
        out = tempfile.TemporaryFile()
        zonbode = start_filled_zonbode(
            wine, args, port,
            ["--login-url", teams.url + "/login", "--graph-url", teams.url + "/graph"],
            stdout=out, stderr=subprocess.STDOUT)
        wine.run([args.window_input, "double-click", "2"], timeout=180)
        table = served_table(wine, args, port)
        text = bytes.fromhex(expected_record_hex(table, 2, DEFAULT_TEMPLATE)[4:]).decode(
            "utf-16-le").split("\\0")[4]
        deadline = time.monotonic() + 60
        while (teams.status or {}).get("message", {}).get("content") != text:
            check(time.monotonic() < deadline, f"Teams shows {teams.status}, not {text!r}")
            time.sleep(0.05)
        check(teams.status["expiryDateTime"]["timeZone"] == "UTC",
              f"expiry {teams.status['expiryDateTime']}")
        close_zonbode(wine, args, zonbode)
        check(teams.status["message"] == TEAMS_USERS_OWN["message"], f"closing left {teams.status}")
        out.seek(0)
        said = out.read()
        check(b"rt-" not in said and b"at-1" not in said, "a Teams token is in the output")
        registry = repr(wine.reg_query())
        check("rt-" not in registry and "at-1" not in registry, "a Teams token is in the registry")
    finally:
        teams.stop()


SCENARIOS = {"double-click": scenario_double_click, "auto-mode": scenario_auto_mode,
             "second-start": scenario_second_start, "session-end": scenario_session_end,
             "high-dpi": scenario_high_dpi, "tray": scenario_tray, "slack": scenario_slack,
             "teams": scenario_teams}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    for option in ("--zonbode", "--psm-listen", "--window-input", "--cli", "--page",
                   "--wine-prefix", "--recorded-api", "--answers"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    if not (os.access("/usr/lib/wine/wine64", os.X_OK) or shutil.which("wine64")):
        print("SKIPPED: wine64 is not installed")
        return SKIP
    if not os.environ.get("DISPLAY"):
        print("SKIPPED: no display (run under Xvfb, as scripts/test-windows.sh does)")
        return SKIP

    server = page_server(args.page)
    own_prefix = args.scenario in ("session-end", "high-dpi")
    # The other scenarios share the prefix of the whole run when there is one.
    prefix = args.wine_prefix if own_prefix else (os.environ.get("ZONBODE_WINEPREFIX") or
                                                  args.wine_prefix)
    wine = Wine(args, prefix, own_prefix)

    def clean_up():
        wine.stop_all()
        if own_prefix:
            wine.stop_server()
        server.shutdown()

    return run_scenario(args.scenario, lambda: SCENARIOS[args.scenario](wine, args, server),
                        clean_up)


if __name__ == "__main__":
    sys.exit(main())
