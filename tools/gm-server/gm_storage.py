"""What the development game-master server keeps, in SQLite.

Everything the server stores or reads back goes through `Storage`, so that a bigger database can take its
place behind the same methods. Every statement is parameterized: values the game sends never become SQL.
One connection is shared by the server's request threads and guarded by a lock; each method is one
transaction, so a batch of progress steps is stored whole or not at all.
"""

import sqlite3
import threading
import time

SCHEMA = """
CREATE TABLE IF NOT EXISTS players (
    player_id INTEGER PRIMARY KEY AUTOINCREMENT,
    device_id TEXT NOT NULL UNIQUE,
    game_id INTEGER NOT NULL,
    platform INTEGER NOT NULL,
    environment INTEGER,
    user_age INTEGER,
    lang TEXT NOT NULL DEFAULT '',
    device_model TEXT NOT NULL DEFAULT '',
    device_os TEXT NOT NULL DEFAULT '',
    client_version TEXT NOT NULL DEFAULT '',
    api_version TEXT NOT NULL DEFAULT '',
    advertiser_id TEXT NOT NULL DEFAULT '',
    ref_source TEXT NOT NULL DEFAULT '',
    ref_campaign TEXT NOT NULL DEFAULT '',
    ref_ad_group TEXT NOT NULL DEFAULT '',
    ref_creative TEXT NOT NULL DEFAULT '',
    ab_test_id INTEGER,
    ab_test_group INTEGER,
    quality_setting INTEGER,
    initialize_count INTEGER NOT NULL DEFAULT 0,
    first_seen REAL NOT NULL,
    last_seen REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS progress_steps (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    player_id INTEGER NOT NULL REFERENCES players(player_id),
    step_name TEXT NOT NULL,
    step_count INTEGER NOT NULL,
    step_duration INTEGER NOT NULL,
    status INTEGER NOT NULL,
    received_at REAL NOT NULL
);
CREATE INDEX IF NOT EXISTS progress_steps_by_name ON progress_steps(step_name);
CREATE TABLE IF NOT EXISTS sessions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    player_id INTEGER NOT NULL REFERENCES players(player_id),
    duration INTEGER NOT NULL,
    rewarded_watched INTEGER NOT NULL,
    interstitial_watched INTEGER NOT NULL,
    banner_watched INTEGER NOT NULL,
    est_rewarded_revenue REAL NOT NULL DEFAULT 0,
    est_interstitial_revenue REAL NOT NULL DEFAULT 0,
    est_banner_revenue REAL NOT NULL DEFAULT 0,
    received_at REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS performance_results (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    player_id INTEGER NOT NULL REFERENCES players(player_id),
    game_id INTEGER NOT NULL,
    device_model TEXT NOT NULL,
    device_os TEXT NOT NULL,
    quality_setting INTEGER NOT NULL,
    initial_fps INTEGER NOT NULL,
    final_fps INTEGER NOT NULL,
    received_at REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS attributions (
    player_id INTEGER PRIMARY KEY REFERENCES players(player_id),
    conversion_data TEXT NOT NULL,
    updated_at REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS push_attributes (
    player_id INTEGER PRIMARY KEY REFERENCES players(player_id),
    push_token TEXT NOT NULL,
    updated_at REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS reward_grants (
    player_id INTEGER NOT NULL REFERENCES players(player_id),
    source_type INTEGER NOT NULL,
    source_id INTEGER NOT NULL,
    times_sent INTEGER NOT NULL,
    first_sent REAL NOT NULL,
    PRIMARY KEY (player_id, source_type, source_id)
);
CREATE TABLE IF NOT EXISTS promotion_events (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    promotion_id TEXT NOT NULL,
    kind TEXT NOT NULL,
    player_id INTEGER,
    detail TEXT NOT NULL DEFAULT '',
    received_at REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS requests (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    endpoint TEXT NOT NULL,
    player_id INTEGER,
    http_status INTEGER NOT NULL,
    return_code INTEGER,
    fault TEXT NOT NULL DEFAULT '',
    received_at REAL NOT NULL
);
"""

# The player columns an initialization may set.
PLAYER_FACTS = {"game_id", "platform", "environment", "user_age", "lang", "device_model", "device_os",
                "client_version", "api_version", "advertiser_id"}

# The session report's revenue fields, by the ad format the page shows them under.
REVENUE_COLUMNS = (
    ("Rewarded video", "rewarded_watched", "est_rewarded_revenue"),
    ("Interstitial", "interstitial_watched", "est_interstitial_revenue"),
    ("Banner", "banner_watched", "est_banner_revenue"),
)


def weighted_median(pairs):
    """The median of values given as (value, how many times) pairs; None when there are none."""
    pairs = sorted((value, count) for value, count in pairs if count > 0)
    total = sum(count for _, count in pairs)
    if total == 0:
        return None
    # The 1-based positions of the middle (one position for an odd total, two for an even one).
    wanted = [(total + 1) // 2, total // 2 + 1] if total % 2 == 0 else [(total + 1) // 2]
    found = []
    seen = 0
    for value, count in pairs:
        seen += count
        while wanted and wanted[0] <= seen:
            found.append(value)
            wanted.pop(0)
    return sum(found) / len(found)


def step_order(name):
    """Sort key of the funnel: the first touch, then stages by number, then anything else by name."""
    if name == "GameStart":
        return (0, 0, name)
    if len(name) > 1 and name[0] == "L" and name[1:].isdigit():
        return (1, int(name[1:]), name)
    return (2, 0, name)


class Storage:
    """The server's database: players, their reports and the requests the server answered."""

    def __init__(self, path):
        self._lock = threading.Lock()
        self._db = sqlite3.connect(path, check_same_thread=False, isolation_level=None)
        self._db.row_factory = sqlite3.Row
        self._db.execute("PRAGMA foreign_keys = ON")
        # A write-ahead log with normal syncing: a commit per request without a disk flush each time, and
        # still nothing lost but the last moments if the machine itself goes down.
        self._db.execute("PRAGMA journal_mode = WAL")
        self._db.execute("PRAGMA synchronous = NORMAL")
        self._db.executescript(SCHEMA)

    def close(self):
        with self._lock:
            self._db.close()

    def _write(self, statements):
        """Runs (sql, parameters) pairs as one transaction; returns the last statement's cursor."""
        with self._lock:
            self._db.execute("BEGIN IMMEDIATE")
            try:
                cursor = None
                for sql, parameters in statements:
                    cursor = self._db.execute(sql, parameters)
                self._db.execute("COMMIT")
                return cursor
            except BaseException:
                self._db.execute("ROLLBACK")
                raise

    def _read(self, sql, parameters=()):
        with self._lock:
            return [dict(row) for row in self._db.execute(sql, parameters).fetchall()]

    # --- players ---------------------------------------------------------------------------------------

    def register_player(self, device_id, facts, choose_ab_group):
        """The player of `device_id`, made on its first initialization and updated with `facts` (column
        name -> value) on every one. `choose_ab_group(player_id, stored_test_id, stored_group)` returns
        the (test id, group) the player is in now, or None to leave both as stored."""
        now = time.time()
        columns = sorted(facts)
        unknown = set(columns) - PLAYER_FACTS
        if unknown:
            raise ValueError(f"not a player column: {sorted(unknown)}")
        with self._lock:
            self._db.execute("BEGIN IMMEDIATE")
            try:
                row = self._db.execute(
                    "SELECT player_id, ab_test_id, ab_test_group FROM players WHERE device_id = ?",
                    (device_id,)).fetchone()
                if row is None:
                    cursor = self._db.execute(
                        "INSERT INTO players (device_id, game_id, platform, first_seen, last_seen) "
                        "VALUES (?, ?, ?, ?, ?)",
                        (device_id, facts.get("game_id", 0), facts.get("platform", 0), now, now))
                    player_id, test_id, group = cursor.lastrowid, None, None
                else:
                    player_id, test_id, group = row["player_id"], row["ab_test_id"], row["ab_test_group"]
                chosen = choose_ab_group(player_id, test_id, group)
                if chosen is not None:
                    test_id, group = chosen
                # The column names were checked against PLAYER_FACTS above; only values are parameters.
                assignments = ", ".join(f"{column} = ?" for column in columns)
                self._db.execute(
                    f"UPDATE players SET {assignments}, ab_test_id = ?, ab_test_group = ?, "
                    "initialize_count = initialize_count + 1, last_seen = ? WHERE player_id = ?",
                    [facts[column] for column in columns] + [test_id, group, now, player_id])
                self._db.execute("COMMIT")
            except BaseException:
                self._db.execute("ROLLBACK")
                raise
        return {"player_id": player_id, "ab_test_id": test_id, "ab_test_group": group}

    def player(self, player_id):
        rows = self._read("SELECT * FROM players WHERE player_id = ?", (player_id,))
        return rows[0] if rows else None

    def set_advertiser_id(self, player_id, advertiser_id):
        self._write([("UPDATE players SET advertiser_id = ?, last_seen = ? WHERE player_id = ?",
                      (advertiser_id, time.time(), player_id))])

    # --- reports ---------------------------------------------------------------------------------------

    def record_progress(self, player_id, steps):
        """Stores a batch of finished steps (dicts with stepName, stepCount, stepDuration, status)."""
        now = time.time()
        self._write([("INSERT INTO progress_steps (player_id, step_name, step_count, step_duration, status, "
                      "received_at) VALUES (?, ?, ?, ?, ?, ?)",
                      (player_id, s["stepName"], s["stepCount"], s["stepDuration"], s["status"], now))
                     for s in steps])

    def record_session(self, player_id, session):
        self._write([(
            "INSERT INTO sessions (player_id, duration, rewarded_watched, interstitial_watched, banner_watched, "
            "est_rewarded_revenue, est_interstitial_revenue, est_banner_revenue, received_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            (player_id, session["duration"], session["rewardedWatched"], session["interstitialWatched"],
             session["bannerWatched"], session["estRewardedRevenue"], session["estInterstitialRevenue"],
             session["estBannerRevenue"], time.time()))])

    def record_performance(self, player_id, result):
        now = time.time()
        self._write([
            ("INSERT INTO performance_results (player_id, game_id, device_model, device_os, quality_setting, "
             "initial_fps, final_fps, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             (player_id, result["gameId"], result["deviceModel"], result["deviceOs"], result["qualitySetting"],
              result["initialFps"], result["finalFps"], now)),
            ("UPDATE players SET quality_setting = ?, last_seen = ? WHERE player_id = ?",
             (result["qualitySetting"], now, player_id)),
        ])

    def record_attribution(self, player_id, conversion_data, ref):
        """Keeps the conversion data and the acquisition values the server answered with."""
        now = time.time()
        self._write([
            ("INSERT INTO attributions (player_id, conversion_data, updated_at) VALUES (?, ?, ?) "
             "ON CONFLICT(player_id) DO UPDATE SET conversion_data = excluded.conversion_data, "
             "updated_at = excluded.updated_at", (player_id, conversion_data, now)),
            ("UPDATE players SET ref_source = ?, ref_campaign = ?, ref_ad_group = ?, ref_creative = ?, "
             "last_seen = ? WHERE player_id = ?",
             (ref.get("refSource", ""), ref.get("refCampaign", ""), ref.get("refAdGroup", ""),
              ref.get("refCreative", ""), now, player_id)),
        ])

    def record_push(self, player_id, push_token):
        self._write([("INSERT INTO push_attributes (player_id, push_token, updated_at) VALUES (?, ?, ?) "
                      "ON CONFLICT(player_id) DO UPDATE SET push_token = excluded.push_token, "
                      "updated_at = excluded.updated_at", (player_id, push_token, time.time()))])

    def push_token(self, player_id):
        rows = self._read("SELECT push_token FROM push_attributes WHERE player_id = ?", (player_id,))
        return rows[0]["push_token"] if rows else None

    def attribution(self, player_id):
        rows = self._read("SELECT conversion_data FROM attributions WHERE player_id = ?", (player_id,))
        return rows[0]["conversion_data"] if rows else None

    # --- rewards ---------------------------------------------------------------------------------------

    def rewards_sent(self, player_id):
        """(source type, source id) -> how many times the grant went out to the player."""
        return {(r["source_type"], r["source_id"]): r["times_sent"] for r in self._read(
            "SELECT source_type, source_id, times_sent FROM reward_grants WHERE player_id = ?", (player_id,))}

    def note_rewards_sent(self, player_id, grants):
        now = time.time()
        self._write([("INSERT INTO reward_grants (player_id, source_type, source_id, times_sent, first_sent) "
                      "VALUES (?, ?, ?, 1, ?) ON CONFLICT(player_id, source_type, source_id) "
                      "DO UPDATE SET times_sent = times_sent + 1",
                      (player_id, g["sourceType"], g["sourceId"], now)) for g in grants])

    # --- the request log -------------------------------------------------------------------------------

    def record_request(self, endpoint, player_id, http_status, return_code, fault=""):
        self._write([("INSERT INTO requests (endpoint, player_id, http_status, return_code, fault, received_at) "
                      "VALUES (?, ?, ?, ?, ?, ?)",
                      (endpoint, player_id, http_status, return_code, fault, time.time()))])

    def record_promotion_event(self, promotion_id, kind, player_id=None, detail=""):
        """An impression, a click, an attribution click, a store visit or a request ("request", with the
        player id as the game sent it and what it had shown in `detail`) of a promotion."""
        self._write([("INSERT INTO promotion_events (promotion_id, kind, player_id, detail, received_at) "
                      "VALUES (?, ?, ?, ?, ?)", (promotion_id, kind, player_id, detail, time.time()))])

    def promotion_events(self, kind=None):
        """The promotion events in the order they came, of one kind or all."""
        if kind is None:
            return self._read("SELECT * FROM promotion_events ORDER BY id")
        return self._read("SELECT * FROM promotion_events WHERE kind = ? ORDER BY id", (kind,))

    def reserve_player_ids(self, below):
        """New players get ids from `below` on (when the table has not passed it): a server whose ids
        need more than 32 bits, as a long-running one's do."""
        self._write([("DELETE FROM sqlite_sequence WHERE name = 'players' AND seq < ?", (below - 1,)),
                     ("INSERT INTO sqlite_sequence (name, seq) SELECT 'players', ? WHERE NOT EXISTS "
                      "(SELECT 1 FROM sqlite_sequence WHERE name = 'players')", (below - 1,))])

    def promotion_counts(self):
        """promotion id -> {kind: count}."""
        counts = {}
        for r in self._read("SELECT promotion_id, kind, COUNT(*) AS n FROM promotion_events "
                            "GROUP BY promotion_id, kind"):
            counts.setdefault(r["promotion_id"], {})[r["kind"]] = r["n"]
        return counts

    def request_counts(self):
        """endpoint -> how many requests it answered."""
        return {r["endpoint"]: r["n"] for r in self._read(
            "SELECT endpoint, COUNT(*) AS n FROM requests GROUP BY endpoint")}

    # --- what the page shows ---------------------------------------------------------------------------

    def players(self):
        return self._read(
            "SELECT p.*, (SELECT COUNT(*) FROM sessions s WHERE s.player_id = p.player_id) AS session_count, "
            "(SELECT COUNT(*) FROM push_attributes a WHERE a.player_id = p.player_id) AS has_push "
            "FROM players p ORDER BY p.player_id")

    def progress_steps(self, player_id=None):
        if player_id is None:
            return self._read("SELECT * FROM progress_steps ORDER BY id")
        return self._read("SELECT * FROM progress_steps WHERE player_id = ? ORDER BY id", (player_id,))

    def funnel(self):
        """Per step: how many were started (every finished step was), failed, succeeded and skipped, how
        many players reached it, and the median time of one attempt. A merged record of n steps counts as
        n attempts of its mean time, which is all the server learns of them."""
        rows = self._read("SELECT player_id, step_name, step_count, step_duration, status FROM progress_steps")
        steps = {}
        for row in rows:
            step = steps.setdefault(row["step_name"], {"step": row["step_name"], "started": 0, "failed": 0,
                                                       "succeeded": 0, "skipped": 0, "players": set(),
                                                       "times": []})
            step["started"] += row["step_count"]
            key = {0: "failed", 1: "succeeded", 2: "skipped"}.get(row["status"])
            if key:
                step[key] += row["step_count"]
            step["players"].add(row["player_id"])
            step["times"].append((row["step_duration"] / row["step_count"], row["step_count"]))
        result = []
        for name in sorted(steps, key=step_order):
            step = steps[name]
            step["players"] = len(step["players"])
            step["median_seconds"] = weighted_median(step.pop("times"))
            result.append(step)
        return result

    def sessions(self, limit=50):
        return self._read("SELECT * FROM sessions ORDER BY id DESC LIMIT ?", (limit,))

    def session_totals(self):
        return self._read("SELECT COUNT(*) AS sessions, COALESCE(SUM(duration), 0) AS seconds, "
                          "COUNT(DISTINCT player_id) AS players FROM sessions")[0]

    def ad_revenue_by_format(self):
        """Per ad format: ads shown and the estimated revenue the game reported (its unit: revenue x 10,000)."""
        sums = ", ".join(f"COALESCE(SUM({count}), 0) AS {count}, COALESCE(SUM({revenue}), 0) AS {revenue}"
                         for _, count, revenue in REVENUE_COLUMNS)
        totals = self._read(f"SELECT {sums} FROM sessions")[0]
        return [{"format": name, "shown": totals[count], "revenue": totals[revenue]}
                for name, count, revenue in REVENUE_COLUMNS]

    def performance_results(self, limit=50):
        return self._read("SELECT * FROM performance_results ORDER BY id DESC LIMIT ?", (limit,))

    def recent_requests(self, limit=30):
        return self._read("SELECT * FROM requests ORDER BY id DESC LIMIT ?", (limit,))

