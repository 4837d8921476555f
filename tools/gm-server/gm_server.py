#!/usr/bin/env python3
"""A local game-master server for development, on 127.0.0.1 only.

It answers the game's initialization with a player id (stable per device id), the game-settings record
and the remote settings table, and every other tracker report with an accepting envelope. Each request is
printed, so a developer sees what the game sends. Standard library only.

    python3 tools/gm-server/gm_server.py [--port 8787] [--settings remote.json] [--game-settings gs.json]
                                         [--fail N]

--settings and --game-settings name JSON object files sent as the "settings" and "gameSettings" texts
(the remote settings file is sent byte for byte, as written, and the game stores it so; without one the
table below turns the free continue, customizations, loot boxes and the prize machine on); --fail N makes
the first N initializations answer HTTP 503, to watch the game retry and fall back to its stored table.

The game only asks when it sees a network: on a machine without one, set "networkReachability" to
"ReachableViaLocalAreaNetwork" in the settings file the game is started with.
"""

import argparse
import hashlib
import json
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl

DEFAULT_GAME_SETTINGS = {
    "facebookId": "1000000000000022",
    "adjustFirstOpenEvent": "cub3is",
    "adjustPaymentInitEvent": "",
    "adjustGiftEvent": "",
    "minClientVersion": 0.1,
    "appStoreId": "com.cubeisles.game",
    "trackProgress": True,
    "pushEnabled": False,
    "liveTuneEnabled": True,
    "subscriptionEnabled": True,
    "crossPromotionEnabled": True,
    "leaderboardEnabled": True,
}
DEFAULT_SETTINGS = {"cffEnabled": True, "customizationEnabled": True, "lootboxesEnabled": True, "pmEnabled": True}


def load_object_text(path, default):
    """The JSON object text of the file (as written), or the default object's text."""
    if not path:
        return json.dumps(default)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        value = json.loads(text)
    except ValueError as error:
        sys.exit(f"{path}: not JSON ({error})")
    if not isinstance(value, dict):
        sys.exit(f"{path}: not a JSON object")
    return text.strip()


class Handler(BaseHTTPRequestHandler):
    server_version = "cubeisles-gm/1"

    def log_message(self, fmt, *args):
        sys.stderr.write("%s %s\n" % (time.strftime("%H:%M:%S"), fmt % args))

    def reply(self, status, body):
        data = json.dumps(body, separators=(",", ":")).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.reply(200, {"ServerReturnCode": 0})

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length).decode("utf-8", "replace")
        form = parse_qsl(raw, keep_blank_values=True)
        sys.stderr.write(f"  {self.path} {form}\n")
        options = self.server.options
        if self.path.endswith("/tracker/initialize"):
            if self.server.failures_left > 0:
                self.server.failures_left -= 1
                self.reply(503, {"error": "failing on purpose"})
                return
            device = dict(form).get("deviceId", "")
            player_id = int(hashlib.sha256(device.encode()).hexdigest()[:12], 16) or 1
            self.reply(200, {
                "ServerReturnCode": 0,
                "playerId": player_id,
                "abTestId": 1,
                "abTestGroup": player_id % 2,
                "serverTime": int(time.time() * 1000),
                "gameSettings": options["game_settings"],
                "settings": options["settings"],
            })
            return
        self.reply(200, {"ServerReturnCode": 0})


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=8787)
    parser.add_argument("--settings", help="JSON object file sent as the remote settings")
    parser.add_argument("--game-settings", help="JSON object file sent as the game-settings record")
    parser.add_argument("--fail", type=int, default=0, help="answer the first N initializations with 503")
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.options = {
        "settings": load_object_text(args.settings, DEFAULT_SETTINGS),
        "game_settings": load_object_text(args.game_settings, DEFAULT_GAME_SETTINGS),
    }
    server.failures_left = args.fail
    sys.stderr.write(f"game-master server on http://127.0.0.1:{args.port}\n")
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
