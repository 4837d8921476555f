"""The development server's configuration: what it serves and how it misbehaves on purpose.

A JSON object file (tools/gm-server/config.example.json shows every member; docs/gamemaster.md describes
them). Every member is optional; a file that is not what it should be is refused with the path of the bad
member, so a typo never turns silently into a default.
"""

import json

# The endpoints a fault can name: the tracker's, then those under the cross-promotion address.
ENDPOINTS = (
    "initialize", "performance", "updatePlayerProgress", "updateSession", "updatePlayerAdvertiserId",
    "updatePlayerAppsFlyerAttributes", "updatePlayerPushAttributes", "getPromotion", "click",
    "impression", "attribution", "video",
)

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
# Without a table of its own the server turns the free continue, customizations, loot boxes and the prize
# machine on, so that a run against it shows them.
DEFAULT_SETTINGS = {"cffEnabled": True, "customizationEnabled": True, "lootboxesEnabled": True, "pmEnabled": True}


class ConfigError(ValueError):
    """A configuration that cannot be used; the text names the member."""


def _expect(value, kind, where):
    if kind is int:
        ok = isinstance(value, int) and not isinstance(value, bool)
    else:
        ok = isinstance(value, kind)
    if not ok:
        name = {dict: "an object", list: "an array", str: "a text", int: "an integer", bool: "true or false"}
        raise ConfigError(f"{where}: must be {name.get(kind, kind.__name__)}")
    return value


def _only(obj, allowed, where):
    unknown = sorted(set(obj) - set(allowed))
    if unknown:
        raise ConfigError(f"{where}: unknown member {unknown[0]!r} (known: {', '.join(sorted(allowed))})")


class Fault:
    """How one endpoint misbehaves: `http` answers that status with an error page instead of the envelope,
    `code` answers HTTP 200 with that ServerReturnCode, `stall` holds the request (for `seconds`, or until
    the faults change or the server stops) and then answers it normally, `drop` closes the connection
    without an answer. `times` limits it to that many requests (all of them without it)."""

    MODES = ("http", "code", "stall", "drop")

    def __init__(self, mode, status=503, code=-1, seconds=None, body=None, times=None):
        self.mode, self.status, self.code, self.seconds, self.times = mode, status, code, seconds, times
        # A gateway's page: JSON, but no envelope in it.
        self.body = body if body is not None else '{"error":"failing on purpose"}'

    def describe(self):
        detail = {"http": f"http {self.status}", "code": f"code {self.code}", "drop": "drop",
                  "stall": "stall" + (f" {self.seconds:g}s" if self.seconds is not None else "")}[self.mode]
        return detail + (f" x{self.times}" if self.times is not None else "")

    @staticmethod
    def from_json(obj, where):
        _expect(obj, dict, where)
        _only(obj, ("http", "code", "stall", "drop", "body", "times"), where)
        modes = [m for m in Fault.MODES if m in obj]
        if len(modes) != 1:
            raise ConfigError(f"{where}: name exactly one of {', '.join(Fault.MODES)}")
        mode = modes[0]
        times = obj.get("times")
        if times is not None and (_expect(times, int, where + ".times") < 0):
            raise ConfigError(f"{where}.times: must not be negative")
        body = _expect(obj["body"], str, where + ".body") if "body" in obj else None
        if mode == "http":
            status = _expect(obj["http"], int, where + ".http")
            if not 400 <= status <= 599:
                raise ConfigError(f"{where}.http: an error status (400 to 599)")
            return Fault("http", status=status, body=body, times=times)
        if mode == "code":
            return Fault("code", code=_expect(obj["code"], int, where + ".code"), times=times)
        if mode == "stall":
            seconds = obj["stall"]
            if seconds is True:
                seconds = None
            elif isinstance(seconds, bool) or not isinstance(seconds, (int, float)) or seconds <= 0:
                raise ConfigError(f"{where}.stall: seconds above 0, or true (until released)")
            return Fault("stall", seconds=seconds, times=times)
        if obj["drop"] is not True:
            raise ConfigError(f"{where}.drop: must be true")
        return Fault("drop", times=times)

    @staticmethod
    def from_option(text):
        """NAME=SPEC from the command line, SPEC one of http:503, code:-1, stall, stall:30, drop, each
        optionally followed by ,times:N. Returns (endpoint, fault)."""
        name, sep, spec = text.partition("=")
        name = name.strip().lstrip("/")
        if not sep or name not in ENDPOINTS:
            raise ConfigError(f"--fault {text!r}: NAME=SPEC with NAME one of {', '.join(ENDPOINTS)}")
        obj = {}
        for part in spec.split(","):
            key, _, value = part.strip().partition(":")
            if key in ("drop",) and not value:
                obj[key] = True
            elif key == "stall" and not value:
                obj[key] = True
            else:
                try:
                    obj[key] = float(value) if key == "stall" else int(value)
                except ValueError:
                    raise ConfigError(f"--fault {text!r}: {part!r} needs a number") from None
        return name, Fault.from_json(obj, f"--fault {name}")


class PlayerEntry:
    """What the configuration says about one player, found by its device id or player id."""

    MEMBERS = ("deviceId", "playerId", "settings", "gameSettings", "qualitySetting", "rewards", "abTestGroup",
               "attribution")

    def __init__(self, obj, where):
        _expect(obj, dict, where)
        _only(obj, self.MEMBERS, where)
        self.device_id = _expect(obj["deviceId"], str, where + ".deviceId") if "deviceId" in obj else None
        self.player_id = _expect(obj["playerId"], int, where + ".playerId") if "playerId" in obj else None
        if self.device_id is None and self.player_id is None:
            raise ConfigError(f"{where}: needs deviceId or playerId")
        self.settings = _expect(obj.get("settings", {}), dict, where + ".settings")
        self.game_settings = _expect(obj.get("gameSettings", {}), dict, where + ".gameSettings")
        self.quality_setting = _quality(obj.get("qualitySetting"), where + ".qualitySetting")
        self.rewards = _rewards(obj.get("rewards", []), where + ".rewards")
        self.ab_test_group = (_expect(obj["abTestGroup"], int, where + ".abTestGroup")
                              if "abTestGroup" in obj else None)
        self.attribution = _attribution(obj.get("attribution", {}), where + ".attribution")

    def matches(self, player_id, device_id):
        return ((self.player_id is not None and self.player_id == player_id) or
                (self.device_id is not None and self.device_id == device_id))


def _quality(value, where):
    if value is None:
        return None
    if _expect(value, int, where) < 1 or value > 10:
        raise ConfigError(f"{where}: a setting from 1 to 10")
    return value


def _rewards(value, where):
    _expect(value, list, where)
    grants = []
    for i, grant in enumerate(value):
        at = f"{where}[{i}]"
        _expect(grant, dict, at)
        _only(grant, ("sourceType", "sourceId", "reward", "once"), at)
        for key in ("sourceType", "sourceId"):
            if key not in grant:
                raise ConfigError(f"{at}: needs {key}")
            _expect(grant[key], int, f"{at}.{key}")
        grants.append({"sourceType": grant["sourceType"], "sourceId": grant["sourceId"],
                       "reward": _expect(grant.get("reward", ""), str, at + ".reward"),
                       "once": _expect(grant.get("once", False), bool, at + ".once")})
    return grants


def _attribution(value, where):
    _expect(value, dict, where)
    _only(value, ("refSource", "refCampaign", "refAdGroup", "refCreative"), where)
    for key, text in value.items():
        _expect(text, str, f"{where}.{key}")
    return dict(value)


class Config:
    """The whole configuration, with the defaults of every member that the file leaves out."""

    MEMBERS = ("comment", "gameId", "gameSettings", "settings", "abTest", "qualitySetting", "rewards", "players",
               "faults", "crossPromotion")

    def __init__(self, obj=None, where="config"):
        obj = {} if obj is None else obj
        _expect(obj, dict, where)
        _only(obj, self.MEMBERS, where)
        self.game_id = _expect(obj.get("gameId", 22), int, where + ".gameId")
        self.game_settings = dict(DEFAULT_GAME_SETTINGS)
        self.game_settings.update(_expect(obj.get("gameSettings", {}), dict, where + ".gameSettings"))
        # The table goes out as written when it is given as text (a developer may want its exact bytes
        # stored by the game); an object is written compactly.
        settings = obj.get("settings", DEFAULT_SETTINGS)
        if isinstance(settings, str):
            try:
                parsed = json.loads(settings)
            except ValueError as error:
                raise ConfigError(f"{where}.settings: the text is not JSON ({error})") from None
            if not isinstance(parsed, dict):
                raise ConfigError(f"{where}.settings: the text must hold a JSON object")
            self.settings, self.settings_text = parsed, settings.strip()
        else:
            self.settings = dict(_expect(settings, dict, where + ".settings"))
            self.settings_text = None
        ab = _expect(obj.get("abTest", {}), dict, where + ".abTest")
        _only(ab, ("id", "groups"), where + ".abTest")
        self.ab_test_id = _expect(ab.get("id", 1), int, where + ".abTest.id")
        self.ab_groups = _expect(ab.get("groups", 2), int, where + ".abTest.groups")
        if self.ab_groups < 1:
            raise ConfigError(f"{where}.abTest.groups: at least 1")
        self.quality_setting = _quality(obj.get("qualitySetting"), where + ".qualitySetting")
        self.rewards = _rewards(obj.get("rewards", []), where + ".rewards")
        self.players = [PlayerEntry(p, f"{where}.players[{i}]")
                        for i, p in enumerate(_expect(obj.get("players", []), list, where + ".players"))]
        faults = _expect(obj.get("faults", {}), dict, where + ".faults")
        self.faults = {}
        for name, fault in faults.items():
            if name not in ENDPOINTS:
                raise ConfigError(f"{where}.faults: unknown endpoint {name!r} (known: {', '.join(ENDPOINTS)})")
            self.faults[name] = Fault.from_json(fault, f"{where}.faults.{name}")
        # Promotions of other games come with a later version of the client; the member is reserved.
        self.cross_promotion = _expect(obj.get("crossPromotion", {}), dict, where + ".crossPromotion")

    def for_player(self, player_id, device_id):
        """What one player is served: the common values with every matching player entry put over them."""
        return PlayerView(self, [p for p in self.players if p.matches(player_id, device_id)])


class PlayerView:
    def __init__(self, config, entries):
        self._config, self._entries = config, entries

    def settings_text(self):
        overrides = {}
        for entry in self._entries:
            overrides.update(entry.settings)
        if not overrides and self._config.settings_text is not None:
            return self._config.settings_text
        table = dict(self._config.settings)
        table.update(overrides)
        return json.dumps(table, separators=(",", ":"))

    def game_settings_text(self):
        record = dict(self._config.game_settings)
        for entry in self._entries:
            record.update(entry.game_settings)
        return json.dumps(record, separators=(",", ":"))

    def quality_setting(self):
        for entry in reversed(self._entries):
            if entry.quality_setting is not None:
                return entry.quality_setting
        return self._config.quality_setting

    def ab_test_group(self):
        for entry in reversed(self._entries):
            if entry.ab_test_group is not None:
                return entry.ab_test_group
        return None

    def rewards(self):
        grants = list(self._config.rewards)
        for entry in self._entries:
            grants.extend(entry.rewards)
        return grants

    def attribution(self):
        values = {}
        for entry in self._entries:
            values.update(entry.attribution)
        return values


def load(path):
    """The configuration in the file at `path` (None: the defaults)."""
    if not path:
        return Config()
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as error:
        raise ConfigError(f"{path}: cannot be read ({error.strerror})") from None
    try:
        obj = json.loads(text)
    except ValueError as error:
        raise ConfigError(f"{path}: not JSON ({error})") from None
    return Config(obj, path)
