#!/usr/bin/env python3
"""A game-master server to develop the game against, on 127.0.0.1 only.

It answers every request the game makes with the game-master envelope ({"ServerReturnCode": 0, ...}),
keeps players, sessions, progress steps, performance results, ad counts and revenue, attribution and push
attributes in a SQLite file, serves the remote settings, the game-settings record, a quality setting and
reward grants from a configuration file (per player where it says so), can be told to fail or stall any
endpoint, and shows what it has at http://127.0.0.1:PORT/. Standard library only.

    python3 tools/gm-server/gm_server.py [--port 8787] [--db FILE] [--config FILE]
                                         [--fault NAME=SPEC ...] [--show-ids]
                                         [--settings FILE] [--game-settings FILE] [--fail N]

--config names a JSON file (tools/gm-server/config.example.json; docs/gamemaster.md); it is read again
whenever it changes, so settings and faults can be changed while the game runs. --fault NAME=SPEC makes
one endpoint misbehave, over what the file says: SPEC is http:503 (that status and an error page),
code:-1 (HTTP 200 with that ServerReturnCode), stall (hold the request until the faults change) or
stall:30 (for 30 seconds, then answer), or drop (close without an answer), each optionally followed by
,times:N (only the first N requests); video=code:0 sends the promotion clips cut short (damaged). --settings and --game-settings name JSON object files sent as the
"settings" text (byte for byte) and the "gameSettings" record; --fail N is --fault initialize=http:503,times:N.
Device ids, advertising ids and push tokens are left out of the console unless --show-ids is given.

The game only asks when it sees a network: on a machine without one, set "networkReachability" to
"ReachableViaLocalAreaNetwork" in the settings file the game is started with.
"""

import sys

sys.dont_write_bytecode = True  # run from the source tree: leave no __pycache__ behind

import argparse  # noqa: E402
import hashlib  # noqa: E402
import json  # noqa: E402
import math  # noqa: E402
import os  # noqa: E402
import re  # noqa: E402
import shutil  # noqa: E402
import tempfile  # noqa: E402
import threading  # noqa: E402
import time  # noqa: E402
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer  # noqa: E402
from pathlib import Path  # noqa: E402
from urllib.parse import parse_qsl, urlsplit  # noqa: E402

import gm_config  # noqa: E402
import gm_dashboard  # noqa: E402
import gm_promotions  # noqa: E402
from gm_storage import Storage  # noqa: E402

# The envelope's return codes besides 0. -1 is the one the game retries on; any other code is a final
# verdict, so a request that could never succeed (an unknown player, a malformed field) must not use it.
RETRY_LATER = -1
UNKNOWN_PLAYER = 1
MALFORMED = 2
NOTHING_TO_OFFER = 3

MAX_BODY_BYTES = 4 * 1024 * 1024
# Kept off the console by default: they identify a person's device.
IDENTIFYING_FIELDS = {"deviceId", "advertiserId", "adjustId", "pushToken", "conversionData"}
INTEGER = re.compile(r"-?[0-9]{1,19}\Z")


class Reject(Exception):
    """A request the server answers with a non-zero ServerReturnCode."""

    def __init__(self, code, message):
        super().__init__(message)
        self.code = code


class Form:
    """The fields of a URL-encoded form, read with the checks each endpoint needs."""

    def __init__(self, pairs):
        self.fields = {}
        for name, value in pairs:
            self.fields.setdefault(name, value)  # the first of a repeated field counts

    def text(self, name, required=True, max_length=1024):
        value = self.fields.get(name)
        if value is None or value == "":
            if required:
                raise Reject(MALFORMED, f'"{name}" is missing')
            return ""
        if len(value) > max_length:
            raise Reject(MALFORMED, f'"{name}" is longer than {max_length} characters')
        return value

    def integer(self, name, required=True, minimum=None, maximum=None):
        value = self.fields.get(name)
        if value is None or value == "":
            if required:
                raise Reject(MALFORMED, f'"{name}" is missing')
            return None
        if not INTEGER.match(value):
            raise Reject(MALFORMED, f'"{name}" is not an integer')
        number = int(value)
        if not -2 ** 63 <= number < 2 ** 63 or (minimum is not None and number < minimum) or \
                (maximum is not None and number > maximum):
            raise Reject(MALFORMED, f'"{name}" is out of range')
        return number

    def decimal(self, name):
        """An optional non-negative decimal number (0 when absent)."""
        value = self.fields.get(name)
        if value is None or value == "":
            return 0.0
        try:
            number = float(value)
        except ValueError:
            raise Reject(MALFORMED, f'"{name}" is not a number') from None
        if not math.isfinite(number) or number < 0:
            raise Reject(MALFORMED, f'"{name}" must be a finite number of 0 or more')
        return number

    def shown(self, show_ids):
        return {k: (v if show_ids or k not in IDENTIFYING_FIELDS else "<hidden>") for k, v in self.fields.items()}


class GmServer:
    """The server: its storage, its configuration (re-read when the file changes) and its faults."""

    def __init__(self, storage, config_path=None, port=0, faults=None, settings_path=None,
                 game_settings_path=None, log=sys.stderr, show_ids=False, promo_dir=None):
        self.storage = storage
        # The promotion clips: made on first request, in a folder of the server's own unless given one.
        self._own_promo_dir = promo_dir is None
        self.promo_dir = promo_dir or tempfile.mkdtemp(prefix="gm-promo-")
        self._config_path = config_path
        self._config_stamp = None
        self._settings_path, self._game_settings_path = settings_path, game_settings_path
        self._log, self._show_ids = log, show_ids
        self._option_faults = dict(faults or {})
        self._set_faults = {}
        self._lock = threading.Condition()
        self._reload_lock = threading.Lock()
        self._fault_generation = 0
        self._fault_uses = {}
        self._stalled = 0
        self._stopping = False
        self.config = self._read_config()
        self._config_stamp = self._stamp()
        self._httpd = ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self._httpd.daemon_threads = True
        self._httpd.gm = self
        self._thread = None

    # --- life ------------------------------------------------------------------------------------------

    @property
    def port(self):
        return self._httpd.server_address[1]

    @property
    def base_url(self):
        return f"http://127.0.0.1:{self.port}"

    def start(self):
        """Serves on a thread of its own (for tests and tools); `serve` blocks instead."""
        self._thread = threading.Thread(target=self._httpd.serve_forever, kwargs={"poll_interval": 0.05},
                                        name="gm-server", daemon=True)
        self._thread.start()
        return self

    def serve(self):
        self._httpd.serve_forever()

    def stop(self):
        with self._lock:
            self._stopping = True
            self._lock.notify_all()
        self._httpd.shutdown()
        self._httpd.server_close()
        if self._thread:
            self._thread.join()
        if self._own_promo_dir:
            shutil.rmtree(self.promo_dir, ignore_errors=True)

    def say(self, line):
        if self._log:
            self._log.write(time.strftime("%H:%M:%S ") + line + "\n")
            self._log.flush()

    # --- configuration ---------------------------------------------------------------------------------

    def _stamp(self):
        if not self._config_path:
            return None
        try:
            st = os.stat(self._config_path)
            return (st.st_mtime_ns, st.st_size, st.st_ino)
        except OSError:
            return "missing"

    def _read_config(self):
        config = gm_config.load(self._config_path)
        if self._settings_path:
            config.settings_text = _object_file_text(self._settings_path)
            config.settings = json.loads(config.settings_text)
        if self._game_settings_path:
            config.game_settings.update(json.loads(_object_file_text(self._game_settings_path)))
        return config

    def current_config(self):
        """The configuration, read again when its file has changed; a broken edit keeps the last good one."""
        with self._reload_lock:
            stamp = self._stamp()
            if stamp != self._config_stamp:
                self._config_stamp = stamp
                try:
                    config = self._read_config()
                except gm_config.ConfigError as error:
                    self.say(f"configuration NOT reloaded, the last good one stays: {error}")
                else:
                    self.say(f"configuration reloaded from {self._config_path}")
                    with self._lock:
                        self.config = config
                        self._faults_changed()
            return self.config

    # --- faults ----------------------------------------------------------------------------------------

    def set_fault(self, endpoint, fault):
        """Makes `endpoint` misbehave (None: behave), over the file and the options; releases stalls."""
        with self._lock:
            if fault is None:
                self._set_faults.pop(endpoint, None)
            else:
                self._set_faults[endpoint] = fault
            self._faults_changed()

    def _faults_changed(self):
        self._fault_generation += 1
        self._fault_uses = {}
        self._lock.notify_all()

    def take_fault(self, endpoint):
        """The fault that applies to this request of `endpoint`, counting it against its `times`."""
        config = self.current_config()
        with self._lock:
            fault = self._set_faults.get(endpoint) or self._option_faults.get(endpoint) or \
                config.faults.get(endpoint)
            if fault is None:
                return None
            used = self._fault_uses.get(endpoint, 0)
            if fault.times is not None and used >= fault.times:
                return None
            self._fault_uses[endpoint] = used + 1
            return fault

    def stall(self, fault):
        """Holds the calling request thread until the stall ends, the faults change or the server stops.
        It looks at the configuration file now and then, so that editing the file releases it."""
        deadline = None if fault.seconds is None else time.monotonic() + fault.seconds
        with self._lock:
            generation = self._fault_generation
            self._stalled += 1
            self._lock.notify_all()
        try:
            while True:
                with self._lock:
                    if generation != self._fault_generation or self._stopping:
                        return
                    remaining = None if deadline is None else deadline - time.monotonic()
                    if remaining is not None and remaining <= 0:
                        return
                    self._lock.wait(0.25 if remaining is None else min(remaining, 0.25))
                self.current_config()
        finally:
            with self._lock:
                self._stalled -= 1
                self._lock.notify_all()

    def wait_for_stalled(self, count, timeout=30):
        """Blocks until `count` requests are held (for tests); False when that never happened."""
        with self._lock:
            return self._lock.wait_for(lambda: self._stalled >= count, timeout)

    # --- the endpoints ---------------------------------------------------------------------------------

    def known_player(self, form):
        player_id = form.integer("playerId", minimum=1)
        if self.storage.player(player_id) is None:
            raise Reject(UNKNOWN_PLAYER, f"player {player_id} is not known")
        return player_id

    def initialize(self, form):
        config = self.current_config()
        device_id = form.text("deviceId", max_length=256)
        facts = {
            "game_id": form.integer("gameId"),
            "platform": form.integer("platform"),
            "environment": form.integer("environment", required=False),
            "user_age": form.integer("userAge", required=False),
            "lang": form.text("lang", required=False),
            "device_model": form.text("deviceModel", required=False),
            "device_os": form.text("deviceOs", required=False),
            "client_version": form.text("clientVersion", required=False),
            "api_version": form.text("cltApiVersion", required=False),
        }
        advertiser_id = form.text("advertiserId", required=False, max_length=256)
        if advertiser_id:
            facts["advertiser_id"] = advertiser_id
        views = {}

        def choose_ab_group(player_id, stored_test, stored_group):
            view = views["view"] = config.for_player(player_id, device_id)
            wanted = view.ab_test_group()
            if wanted is not None:
                return config.ab_test_id, wanted
            if stored_test == config.ab_test_id and stored_group is not None and 0 <= stored_group < config.ab_groups:
                return None
            # A new test (or a new player): a group that depends only on the device and the test.
            digest = hashlib.sha256(f"{config.ab_test_id}:{device_id}".encode("utf-8")).digest()
            return config.ab_test_id, int.from_bytes(digest[:8], "big") % config.ab_groups

        player = self.storage.register_player(device_id, facts, choose_ab_group)
        view = views["view"]
        answer = {
            "playerId": player["player_id"],
            "abTestId": player["ab_test_id"],
            "abTestGroup": player["ab_test_group"],
            "serverTime": int(time.time() * 1000),
            "gameSettings": view.game_settings_text(),
            "settings": view.settings_text(),
        }
        quality = view.quality_setting()
        if quality is not None:
            answer["qualitySetting"] = quality
        sent = self.storage.rewards_sent(player["player_id"])
        grants = [g for g in view.rewards() if not (g["once"] and sent.get((g["sourceType"], g["sourceId"])))]
        if grants:
            answer["rewards"] = json.dumps([{k: g[k] for k in ("sourceType", "sourceId", "reward")} for g in grants],
                                           separators=(",", ":"))
            self.storage.note_rewards_sent(player["player_id"], grants)
        # A promotion of another game comes with the answer while the settings allow cross-promotion.
        if json.loads(view.game_settings_text()).get("crossPromotionEnabled") and \
                config.cross_promotion.get("enabled", True) is not False:
            answer["crossPromotion"] = gm_promotions.promotion(gm_promotions.first_for(player["player_id"]),
                                                               self.base_url)
        return player["player_id"], answer

    def performance(self, form):
        player_id = self.known_player(form)
        result = {
            "gameId": form.integer("gameId"),
            "deviceModel": form.text("deviceModel", required=False),
            "deviceOs": form.text("deviceOs", required=False),
            "qualitySetting": form.integer("qualitySetting", minimum=1, maximum=10),
            "initialFps": form.integer("initialFps", minimum=-1),
            "finalFps": form.integer("finalFps", minimum=0),
        }
        self.storage.record_performance(player_id, result)
        return player_id, {}

    def update_player_progress(self, form):
        player_id = self.known_player(form)
        text = form.text("progress", max_length=MAX_BODY_BYTES)
        try:
            steps = json.loads(text)
        except ValueError:
            raise Reject(MALFORMED, '"progress" is not JSON') from None
        if not isinstance(steps, list):
            raise Reject(MALFORMED, '"progress" is not an array')

        def whole(step, key, low, high):
            value = step.get(key)
            if not isinstance(value, int) or isinstance(value, bool) or not low <= value <= high:
                raise Reject(MALFORMED, f'a step\'s "{key}" is not an integer from {low} to {high}')
            return value

        checked = []
        for step in steps:
            if not isinstance(step, dict):
                raise Reject(MALFORMED, "a step is not an object")
            name = step.get("stepName")
            if not isinstance(name, str) or not 0 < len(name) <= 64:
                raise Reject(MALFORMED, 'a step\'s "stepName" is not a text of 1 to 64 characters')
            checked.append({"stepName": name, "stepCount": whole(step, "stepCount", 1, 2 ** 31 - 1),
                            "stepDuration": whole(step, "stepDuration", 0, 2 ** 31 - 1),
                            "status": whole(step, "status", -1, 2)})
        self.storage.record_progress(player_id, checked)
        return player_id, {}

    def update_session(self, form):
        player_id = self.known_player(form)
        session = {
            "duration": form.integer("duration", minimum=1),
            "rewardedWatched": form.integer("rewardedWatched", minimum=0),
            "interstitialWatched": form.integer("interstitialWatched", minimum=0),
            "bannerWatched": form.integer("bannerWatched", minimum=0),
            "estRewardedRevenue": form.decimal("estRewardedRevenue"),
            "estBannerRevenue": form.decimal("estBannerRevenue"),
            "estInterstitialRevenue": form.decimal("estInterstitialRevenue"),
        }
        self.storage.record_session(player_id, session)
        return player_id, {}

    def update_player_advertiser_id(self, form):
        player_id = self.known_player(form)
        self.storage.set_advertiser_id(player_id, form.text("advertiserId", max_length=256))
        return player_id, {}

    def update_player_attribution(self, form):
        player_id = self.known_player(form)
        text = form.text("conversionData", max_length=64 * 1024)
        try:
            data = json.loads(text)
        except ValueError:
            raise Reject(MALFORMED, '"conversionData" is not JSON') from None
        if not isinstance(data, dict):
            raise Reject(MALFORMED, '"conversionData" is not an object')
        config = self.current_config()
        player = self.storage.player(player_id)
        ref = attribution_of(data)
        ref.update(config.for_player(player_id, player["device_id"]).attribution())
        self.storage.record_attribution(player_id, text, ref)
        return player_id, ref

    def update_player_push_attributes(self, form):
        player_id = self.known_player(form)
        self.storage.record_push(player_id, form.text("pushToken", max_length=4096))
        return player_id, {}

    def get_promotion(self, form):
        # The game sends the low 32 bits of its player id here, so the id is read but not looked up.
        player_id = form.integer("playerId", minimum=-2 ** 31, maximum=2 ** 31 - 1)
        form.integer("gameId")
        if self.current_config().cross_promotion.get("enabled", True) is False:
            raise Reject(NOTHING_TO_OFFER, "no promotion to offer")
        shown_text = form.text("shownPromotions", required=False)
        last = form.text("lastPromotionId", required=False)
        shown = [pid for pid in shown_text.split(",") if pid]
        chosen = gm_promotions.next_after(last, shown)
        self.storage.record_promotion_event(chosen, "request", player_id,
                                            f"shownPromotions={shown_text}&lastPromotionId={last}")
        return player_id, gm_promotions.promotion(chosen, self.base_url)

    def promotion_click(self, form):
        player_id = form.integer("playerId")
        promotion_id = form.text("promotionId", max_length=64)
        self.storage.record_promotion_event(promotion_id, "click", player_id)
        return player_id, {}

    def promotion_impression(self, form):
        self.storage.record_promotion_event(form.text("promotionId", max_length=64), "impression")
        return None, {}

    def promotion_attribution(self, form):
        self.storage.record_promotion_event(form.text("promotionId", max_length=64), "attribution")
        return None, {}


# AppsFlyer's conversion data -> the acquisition values the game keeps.
ATTRIBUTION_KEYS = (("refSource", "media_source"), ("refCampaign", "campaign"), ("refAdGroup", "af_adset"),
                    ("refCreative", "af_ad"))


def attribution_of(data):
    if str(data.get("af_status", "")).lower() == "organic":
        return {"refSource": "Organic"}
    return {ours: str(data[theirs]) for ours, theirs in ATTRIBUTION_KEYS
            if data.get(theirs) not in (None, "")}


# path -> (method, endpoint name, handler)
ROUTES = {
    "/tracker/initialize": ("POST", "initialize", GmServer.initialize),
    "/tracker/performance": ("POST", "performance", GmServer.performance),
    "/tracker/updatePlayerProgress": ("POST", "updatePlayerProgress", GmServer.update_player_progress),
    "/tracker/updateSession": ("POST", "updateSession", GmServer.update_session),
    "/tracker/updatePlayerAdvertiserId": ("POST", "updatePlayerAdvertiserId", GmServer.update_player_advertiser_id),
    "/tracker/updatePlayerAppsFlyerAttributes": ("POST", "updatePlayerAppsFlyerAttributes",
                                                 GmServer.update_player_attribution),
    "/tracker/updatePlayerPushAttributes": ("POST", "updatePlayerPushAttributes",
                                            GmServer.update_player_push_attributes),
    "/crossPromotion/getPromotion": ("POST", "getPromotion", GmServer.get_promotion),
    "/crossPromotion/click": ("GET", "click", GmServer.promotion_click),
    "/crossPromotion/impression": ("GET", "impression", GmServer.promotion_impression),
    "/attribution/click": ("GET", "attribution", GmServer.promotion_attribution),
}
PROMO_CLIP = re.compile(r"/promo/([0-9]{1,8})\.mp4\Z")
STORE_PAGE = re.compile(r"/store/app/([a-z0-9-]{1,64})/id([0-9]{1,12})\Z")


class Handler(BaseHTTPRequestHandler):
    server_version = "cubeisles-gm/2"

    def log_message(self, fmt, *args):
        pass  # every request gets one line of its own from `answer`

    def send_body(self, status, content_type, data):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    def send_json(self, status, body):
        self.send_body(status, "application/json", json.dumps(body, separators=(",", ":")).encode("utf-8"))

    def do_GET(self):
        path = urlsplit(self.path).path
        if path == "/":
            gm = self.server.gm
            page = gm_dashboard.render(gm.storage, gm.current_config(), gm.base_url)
            self.send_body(200, "text/html; charset=utf-8", page.encode("utf-8"))
            return
        if PROMO_CLIP.match(path) or STORE_PAGE.match(path):
            self.promotion_file(path)
            return
        self.answer("GET", path, dict(parse_qsl(urlsplit(self.path).query, keep_blank_values=True)))

    def promotion_file(self, path):
        """A promotion's clip (made on first request) or the stand-in store page of a promoted game."""
        gm = self.server.gm
        store = STORE_PAGE.match(path)
        if store:
            pid = next((p[0] for p in gm_promotions.PROMOTIONS if p[4] == store.group(1)), None)
            if pid is None:
                self.send_json(404, {"ServerReturnCode": 404, "error": "no such game"})
                return
            gm.storage.record_promotion_event(pid, "store")
            gm.say(f"store page of {store.group(1)}")
            self.send_body(200, "text/html; charset=utf-8",
                           f"<!DOCTYPE html><title>{store.group(1)}</title><h1>{store.group(1)}</h1>".encode())
            return
        pid = PROMO_CLIP.match(path).group(1)
        fault = gm.take_fault("video")
        clip = gm_promotions.clip_path(gm.promo_dir, pid)
        if fault is not None and fault.mode == "http":
            gm.say(f"video {pid} -> {fault.status} [{fault.describe()}]")
            self.send_body(fault.status, "text/plain", (fault.body or "failing on purpose").encode())
            return
        if clip is None:
            gm.say(f"video {pid} -> 404")
            self.send_json(404, {"ServerReturnCode": 404, "error": "no such clip (or no ffmpeg to make it)"})
            return
        data = clip.read_bytes()
        if fault is not None and fault.mode == "code":
            data = data[: len(data) // 3]  # a damaged clip: its first third only
        gm.storage.record_request("video", None, 200, 0, fault.describe() if fault else "")
        gm.storage.record_promotion_event(pid, "video", None, "damaged" if fault is not None else "")
        gm.say(f"video {pid} -> 200 ({len(data)} bytes)" + (f" [{fault.describe()}]" if fault else ""))
        self.send_body(200, "video/mp4", data)

    def do_POST(self):
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            length = -1
        if not 0 <= length <= MAX_BODY_BYTES:
            self.send_json(413 if length > 0 else 400, {"ServerReturnCode": MALFORMED, "error": "bad body length"})
            return
        raw = self.rfile.read(length).decode("utf-8", "replace")
        self.answer("POST", urlsplit(self.path).path, parse_qsl(raw, keep_blank_values=True))

    def answer(self, method, path, pairs):
        gm = self.server.gm
        route = ROUTES.get(path)
        form = Form(pairs.items() if isinstance(pairs, dict) else pairs)
        if route is None or route[0] != method:
            gm.say(f"{method} {path} -> 404")
            self.send_json(404, {"ServerReturnCode": 404, "error": "no such endpoint"})
            return
        _, name, handler = route
        fault = gm.take_fault(name)
        if fault is not None and fault.mode == "stall":
            gm.say(f"{name} held ({fault.describe()})")
            gm.stall(fault)
        player_id, content = None, None
        if fault is None or fault.mode == "stall":
            try:
                player_id, extra = handler(gm, form)
                status, code = 200, 0
                content = dict({"ServerReturnCode": 0}, **extra)
            except Reject as rejected:
                status, code = 200, rejected.code
                content = {"ServerReturnCode": code, "error": str(rejected)}
            except Exception as error:  # a fault of this server (its database, say): the game may try again
                gm.say(f"{name} FAILED inside the server: {error!r}")
                status, code = 500, RETRY_LATER
                content = {"ServerReturnCode": code, "error": "the server failed"}
            content = json.dumps(content, separators=(",", ":"))
        elif fault.mode == "http":
            status, code, content = fault.status, None, fault.body
        elif fault.mode == "code":
            status, code = 200, fault.code
            content = json.dumps({"ServerReturnCode": code, "error": "failing on purpose"})
        else:  # drop
            status, code = 0, None
        if player_id is None:
            player_id = _player_field(form)
        # Logged before the answer goes out, so that whoever holds an answer finds its request logged.
        try:
            gm.storage.record_request(name, player_id, status, code, fault.describe() if fault else "")
        except Exception as error:
            gm.say(f"{name}: the request log FAILED: {error!r}")
        gm.say(f"{name} -> {status or 'dropped'}" + ("" if code is None else f" code {code}") +
               (f" [{fault.describe()}]" if fault else "") + f" {form.shown(gm._show_ids)}")
        if content is None:
            self.close_connection = True
            return
        try:
            self.send_body(status, "application/json", content.encode("utf-8"))
        except (BrokenPipeError, ConnectionResetError):
            pass  # the game gave up waiting (a stall outlived its time-out); what was stored stays


def _player_field(form):
    value = form.fields.get("playerId", "")
    return int(value) if INTEGER.match(value) and -2 ** 63 <= int(value) < 2 ** 63 else None


def _object_file_text(path):
    """The JSON object text of the file, as written."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as error:
        raise gm_config.ConfigError(f"{path}: cannot be read ({error.strerror})") from None
    try:
        value = json.loads(text)
    except ValueError as error:
        raise gm_config.ConfigError(f"{path}: not JSON ({error})") from None
    if not isinstance(value, dict):
        raise gm_config.ConfigError(f"{path}: not a JSON object")
    return text.strip()


def default_database():
    return str(Path(__file__).resolve().parents[2] / "build" / "gm-server.sqlite3")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=8787, help="0 picks a free port (printed)")
    parser.add_argument("--db", default=None, help="the SQLite file (default build/gm-server.sqlite3)")
    parser.add_argument("--config", help="the JSON configuration file (re-read when it changes)")
    parser.add_argument("--fault", action="append", default=[], metavar="NAME=SPEC",
                        help="make an endpoint fail or stall (see above); may repeat")
    parser.add_argument("--show-ids", action="store_true", help="print device ids and tokens on the console")
    parser.add_argument("--settings", help="JSON object file sent as the remote settings, as written")
    parser.add_argument("--game-settings", help="JSON object file put over the game-settings record")
    parser.add_argument("--fail", type=int, default=0, help="answer the first N initializations with 503")
    args = parser.parse_args(argv)
    try:
        faults = dict(gm_config.Fault.from_option(text) for text in args.fault)
        if args.fail > 0 and "initialize" not in faults:
            faults["initialize"] = gm_config.Fault("http", status=503, times=args.fail)
        db = args.db or default_database()
        if db != ":memory:":
            Path(db).parent.mkdir(parents=True, exist_ok=True)
        server = GmServer(Storage(db), config_path=args.config, port=args.port, faults=faults,
                          settings_path=args.settings, game_settings_path=args.game_settings,
                          show_ids=args.show_ids)
    except gm_config.ConfigError as error:
        sys.exit(f"gm-server: {error}")
    server.say(f"game-master server on {server.base_url} (page: {server.base_url}/, database: {db})")
    try:
        server.serve()
    except KeyboardInterrupt:
        pass
    finally:
        server.storage.close()


if __name__ == "__main__":
    main()
