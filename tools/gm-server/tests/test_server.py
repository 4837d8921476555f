"""The development game-master server through HTTP on a free loopback port: every endpoint's envelope and
what it keeps, what the configuration serves to whom, requests it refuses, faults and stalls on purpose,
the funnel's arithmetic and the page's escaping. Runs in about a second."""

import gm_test_support as support  # noqa: I100 (sets up the import path)

import http.client  # noqa: E402
import json  # noqa: E402
import threading  # noqa: E402
import unittest  # noqa: E402
from html.parser import HTMLParser  # noqa: E402

from gm_config import Config, ConfigError, Fault, load  # noqa: E402
from gm_storage import Storage, weighted_median  # noqa: E402


def steps(*records):
    return json.dumps([{"stepName": n, "stepCount": c, "stepDuration": d, "status": s} for n, c, d, s in records])


class EndpointTest(support.ServerTestCase):
    def test_every_report_gets_the_envelope_and_is_kept(self):
        self.start_server()
        self.assertEqual(self.server._httpd.server_address[0], "127.0.0.1", "loopback only")
        player = self.initialize()["playerId"]
        pid = str(player)
        stored = self.storage
        cases = [
            ("/tracker/performance",
             {"playerId": pid, "gameId": "22", "deviceModel": "PC", "deviceOs": "Linux", "qualitySetting": "6",
              "initialFps": "31", "finalFps": "57"},
             lambda: (stored.player(player)["quality_setting"],
                      [(r["initial_fps"], r["final_fps"]) for r in stored.performance_results()]),
             (6, [(31, 57)])),
            ("/tracker/updatePlayerProgress",
             {"playerId": pid, "progress": steps(("GameStart", 1, 42, 1), ("L007", 2, 61, 0))},
             lambda: [(s["step_name"], s["step_count"], s["step_duration"], s["status"])
                      for s in stored.progress_steps(player)],
             [("GameStart", 1, 42, 1), ("L007", 2, 61, 0)]),
            ("/tracker/updateSession",
             {"playerId": pid, "duration": "95", "rewardedWatched": "1", "interstitialWatched": "2",
              "bannerWatched": "3", "estRewardedRevenue": "20", "estBannerRevenue": "1.5"},
             lambda: [(r["format"], r["shown"], r["revenue"]) for r in stored.ad_revenue_by_format()],
             [("Rewarded video", 1, 20.0), ("Interstitial", 2, 0.0), ("Banner", 3, 1.5)]),
            ("/tracker/updatePlayerAdvertiserId", {"playerId": pid, "advertiserId": "5e1f-ad"},
             lambda: stored.player(player)["advertiser_id"], "5e1f-ad"),
            ("/tracker/updatePlayerAppsFlyerAttributes",
             {"playerId": pid, "conversionData": '{"af_status":"Non-organic","media_source":"tiktok",'
                                                 '"campaign":"winter","af_adset":"set-3"}'},
             lambda: (stored.player(player)["ref_source"], stored.player(player)["ref_campaign"],
                      stored.player(player)["ref_ad_group"], "media_source" in stored.attribution(player)),
             ("tiktok", "winter", "set-3", True)),
            ("/tracker/updatePlayerPushAttributes", {"playerId": pid, "pushToken": "tok-1"},
             lambda: stored.push_token(player), "tok-1"),
        ]
        for path, form, kept, expected in cases:
            with self.subTest(path):
                answer = self.post(path, form)
                self.assertEqual(answer.status, 200)
                self.assertIsInstance(answer.code, int)
                self.assertEqual(answer.code, 0, answer.text)
                self.assertEqual(kept(), expected)
        # The attribution answer names the acquisition values the game keeps for its next starts.
        answer = self.post("/tracker/updatePlayerAppsFlyerAttributes",
                           {"playerId": pid, "conversionData": '{"af_status":"Organic","media_source":"x"}'})
        self.assertEqual(answer.json, {"ServerReturnCode": 0, "refSource": "Organic"})
        # The next promotion after the one last shown, every link of it back at this server.
        promotion = self.post("/crossPromotion/getPromotion",
                              {"playerId": pid, "gameId": "22", "shownPromotions": "101", "lastPromotionId": "101"})
        self.assertEqual((promotion.code, promotion.json["id"]), (0, "102"), promotion.text)
        for key in ("videoUrl", "impressionUrl", "storeUrl", "adjustUrl"):
            self.assertTrue(promotion.json[key].startswith(self.server.base_url + "/"), key)
        # The promotion request carries the low 32 bits of the player id: a wider number is no such request.
        self.assertEqual(self.post("/crossPromotion/getPromotion", {"playerId": str(1 << 40), "gameId": "22"}).code,
                         support.gm_server.MALFORMED)
        self.assertEqual(stored.request_counts()["initialize"], 1)
        self.assertNotIn("device-1", self.server_log.getvalue(), "device ids stay off the console")
        self.assertNotIn("tok-1", self.server_log.getvalue())

    def test_each_device_keeps_its_player_and_is_served_what_the_configuration_says(self):
        spaced = '{"customizationEnabled": true,  "minEarnedCoin": "100"}'
        self.start_server({
            "settings": spaced,
            "abTest": {"id": 4, "groups": 3},
            "rewards": [{"sourceType": 2, "sourceId": 15, "reward": "gems:5", "once": True},
                        {"sourceType": 2, "sourceId": 16, "reward": "gems:5"}],
            "players": [{"deviceId": "tester", "settings": {"minEarnedCoin": 7}, "qualitySetting": 3,
                         "abTestGroup": 2, "gameSettings": {"liveTuneEnabled": False},
                         "rewards": [{"sourceType": 9, "sourceId": 1, "reward": "skin:cat"}]}],
        })
        first, again = self.initialize("plain"), self.initialize("plain")
        self.assertEqual(first["playerId"], again["playerId"])
        self.assertEqual((first["abTestId"], first["abTestGroup"]), (again["abTestId"], again["abTestGroup"]))
        self.assertEqual(first["abTestId"], 4)
        self.assertIn(first["abTestGroup"], (0, 1, 2))
        self.assertEqual(first["settings"], spaced, "a table given as text goes out as written")
        self.assertNotIn("qualitySetting", first)
        self.assertEqual(json.loads(first["gameSettings"])["liveTuneEnabled"], True)
        # A grant marked "once" goes out on the first start only; the others with every start (the game
        # keeps one of each).
        self.assertEqual([(g["sourceType"], g["sourceId"]) for g in json.loads(first["rewards"])], [(2, 15), (2, 16)])
        self.assertEqual([(g["sourceType"], g["sourceId"]) for g in json.loads(again["rewards"])], [(2, 16)])

        tester = self.initialize("tester")
        self.assertNotEqual(tester["playerId"], first["playerId"])
        self.assertEqual(tester["abTestGroup"], 2)
        self.assertEqual(json.loads(tester["settings"]), {"customizationEnabled": True, "minEarnedCoin": 7})
        self.assertEqual(tester["qualitySetting"], 3)
        self.assertIs(json.loads(tester["gameSettings"])["liveTuneEnabled"], False)
        self.assertEqual(json.loads(tester["rewards"]),
                         [{"sourceType": 2, "sourceId": 15, "reward": "gems:5"},
                          {"sourceType": 2, "sourceId": 16, "reward": "gems:5"},
                          {"sourceType": 9, "sourceId": 1, "reward": "skin:cat"}])
        self.assertEqual([p["initialize_count"] for p in self.storage.players()], [2, 1])

    def test_requests_it_cannot_use_are_refused_and_change_nothing(self):
        self.start_server()
        pid = str(self.initialize()["playerId"])
        session = {"playerId": pid, "duration": "5", "rewardedWatched": "0", "interstitialWatched": "0",
                   "bannerWatched": "0"}
        malformed, unknown = support.gm_server.MALFORMED, support.gm_server.UNKNOWN_PLAYER
        cases = [
            ("/tracker/initialize", dict(support.DEVICE_FACTS), malformed),  # no device id
            ("/tracker/initialize", dict(support.DEVICE_FACTS, deviceId="d", gameId="22x"), malformed),
            ("/tracker/updatePlayerProgress", {"progress": steps(("L001", 1, 3, 1))}, malformed),
            ("/tracker/updatePlayerProgress", {"playerId": "999", "progress": steps(("L001", 1, 3, 1))}, unknown),
            ("/tracker/updatePlayerProgress", {"playerId": pid, "progress": '{"ProgressList":[]}'}, malformed),
            ("/tracker/updatePlayerProgress", {"playerId": pid, "progress": "[{"}, malformed),
            # One bad step refuses the whole batch: none of it is kept.
            ("/tracker/updatePlayerProgress",
             {"playerId": pid, "progress": steps(("L001", 1, 3, 1), ("L002", 1, 3, 5))}, malformed),
            ("/tracker/updatePlayerProgress", {"playerId": pid, "progress": steps(("L001", 0, 3, 1))}, malformed),
            ("/tracker/updatePlayerProgress",
             {"playerId": pid, "progress": '[{"stepName":7,"stepCount":1,"stepDuration":1,"status":1}]'}, malformed),
            ("/tracker/updateSession", dict(session, duration="0"), malformed),
            ("/tracker/updateSession", dict(session, estBannerRevenue="nan"), malformed),
            ("/tracker/updateSession", dict(session, bannerWatched="-1"), malformed),
            ("/tracker/performance",
             {"playerId": pid, "gameId": "22", "qualitySetting": "11", "initialFps": "-1", "finalFps": "30"},
             malformed),
            ("/tracker/updatePlayerAppsFlyerAttributes", {"playerId": pid, "conversionData": "[1]"}, malformed),
            ("/tracker/updatePlayerPushAttributes", {"playerId": pid, "pushToken": ""}, malformed),
        ]
        for path, form, code in cases:
            with self.subTest(path=path, form=form):
                answer = self.post(path, form)
                self.assertEqual((answer.status, answer.code), (200, code), answer.text)
                self.assertIn("error", answer.json)
        self.assertEqual(len(self.storage.players()), 1)
        self.assertEqual(self.storage.progress_steps(), [])
        self.assertEqual(self.storage.sessions(), [])
        self.assertEqual(self.storage.performance_results(), [])
        for method, path in (("GET", "/tracker/nothing"), ("GET", "/tracker/initialize"), ("POST", "/")):
            with self.subTest(method=method, path=path):
                self.assertEqual(self.request(method, path).status, 404)


class FaultTest(support.ServerTestCase):
    def test_an_endpoint_fails_as_it_is_told_and_the_others_answer(self):
        cases = [
            # (option, what the first and the second request get, steps kept)
            ("updatePlayerProgress=http:503", [(503, None), (503, None)], 0),
            ("updatePlayerProgress=code:-1", [(200, -1), (200, -1)], 0),
            ("updatePlayerProgress=http:502,times:1", [(502, None), (200, 0)], 1),
            ("updatePlayerProgress=drop,times:1", [("dropped", None), (200, 0)], 1),
        ]
        for option, expected, kept in cases:
            with self.subTest(option):
                self.setUp()
                name, fault = Fault.from_option(option)
                self.start_server(faults={name: fault})
                pid = str(self.initialize()["playerId"])
                seen = []
                for _ in expected:
                    try:
                        answer = self.post("/tracker/updatePlayerProgress",
                                           {"playerId": pid, "progress": steps(("L001", 1, 3, 1))})
                        seen.append((answer.status, answer.code))
                        if answer.status != 200:
                            # A gateway's page: JSON without the envelope's code.
                            self.assertIsInstance(answer.json, dict)
                            self.assertNotIn("ServerReturnCode", answer.json)
                    except (http.client.RemoteDisconnected, ConnectionResetError):
                        seen.append(("dropped", None))
                self.assertEqual(seen, expected)
                self.assertEqual(len(self.storage.progress_steps()), kept)
                logged = [bool(r["fault"]) for r in reversed(self.storage.recent_requests())
                          if r["endpoint"] == "updatePlayerProgress"]
                self.assertEqual(logged, [e != (200, 0) for e in expected])
                self.assertEqual(self.initialize()["playerId"], int(pid), "the other endpoints answer")

    def test_a_stalled_request_is_held_until_the_file_changes_then_answered_and_kept(self):
        self.start_server({"faults": {"updatePlayerProgress": {"stall": True}}})
        pid = str(self.initialize()["playerId"])
        answers = []
        sender = threading.Thread(target=lambda: answers.append(
            self.post("/tracker/updatePlayerProgress", {"playerId": pid, "progress": steps(("L001", 1, 3, 1))},
                      timeout=120)))
        sender.start()
        self.assertTrue(self.server.wait_for_stalled(1))
        # Held: no answer and nothing stored, while other endpoints answer.
        self.assertEqual(answers, [])
        self.assertEqual(self.storage.progress_steps(), [])
        self.assertEqual(self.initialize()["playerId"], int(pid))
        self.write_config({})
        sender.join(120)
        self.assertFalse(sender.is_alive())
        self.assertEqual([(a.status, a.code) for a in answers], [(200, 0)])
        self.assertEqual(len(self.storage.progress_steps()), 1)

    def test_the_file_is_read_again_when_it_changes_and_a_broken_edit_keeps_the_last_good_one(self):
        self.start_server({"faults": {"updateSession": {"code": -1}}})
        pid = str(self.initialize()["playerId"])
        form = {"playerId": pid, "duration": "5", "rewardedWatched": "0", "interstitialWatched": "0",
                "bannerWatched": "0"}
        self.assertEqual(self.post("/tracker/updateSession", form).code, -1)
        self.write_config('{"faults": {"updateSession": {"code": -1}}, "qualitySetting": 12}')
        self.assertEqual(self.post("/tracker/updateSession", form).code, -1)
        self.assertIn("qualitySetting: a setting from 1 to 10", self.server_log.getvalue())
        self.write_config({"qualitySetting": 5})
        self.assertEqual(self.post("/tracker/updateSession", form).code, 0)
        self.assertEqual(self.initialize()["qualitySetting"], 5)


class ConfigTest(unittest.TestCase):
    def test_a_mistake_is_refused_with_the_member_named(self):
        cases = [
            ({"gameid": 22}, "config: unknown member 'gameid'"),
            ({"settings": "[1]"}, "config.settings: the text must hold a JSON object"),
            ({"settings": 3}, "config.settings: must be an object"),
            ({"abTest": {"groups": 0}}, "config.abTest.groups: at least 1"),
            ({"rewards": [{"sourceType": 1}]}, "config.rewards[0]: needs sourceId"),
            ({"players": [{"settings": {}}]}, "config.players[0]: needs deviceId or playerId"),
            ({"players": [{"playerId": "7"}]}, "config.players[0].playerId: must be an integer"),
            ({"faults": {"initialise": {"http": 503}}}, "config.faults: unknown endpoint 'initialise'"),
            ({"faults": {"initialize": {"http": 200}}}, "config.faults.initialize.http: an error status"),
            ({"faults": {"initialize": {"http": 503, "drop": True}}}, "name exactly one of"),
            ({"faults": {"initialize": {"stall": 0}}}, "config.faults.initialize.stall: seconds above 0"),
        ]
        for obj, message in cases:
            with self.subTest(obj):
                with self.assertRaises(ConfigError) as raised:
                    Config(obj)
                self.assertIn(message, str(raised.exception))

    def test_the_example_file_is_a_configuration(self):
        config = load(str(support.SERVER_DIR / "config.example.json"))
        self.assertEqual(config.for_player(1, "").quality_setting(), 4)
        self.assertEqual(sorted(config.faults), ["performance", "updatePlayerProgress"])

    def test_fault_options(self):
        cases = [
            ("initialize=http:503", ("initialize", "http 503")),
            ("/updateSession=code:-1,times:3", ("updateSession", "code -1 x3")),
            ("performance=stall", ("performance", "stall")),
            ("performance=stall:2.5", ("performance", "stall 2.5s")),
            ("getPromotion=drop", ("getPromotion", "drop")),
        ]
        for text, expected in cases:
            with self.subTest(text):
                name, fault = Fault.from_option(text)
                self.assertEqual((name, fault.describe()), expected)
        for text in ("nothing=http:503", "initialize", "initialize=http:x", "initialize=loud"):
            with self.subTest(text), self.assertRaises(ConfigError):
                Fault.from_option(text)


class FunnelTest(unittest.TestCase):
    def test_weighted_median(self):
        cases = [([], None), ([(4, 1)], 4), ([(4, 2)], 4), ([(1, 1), (9, 1)], 5), ([(9, 1), (1, 2)], 1),
                 ([(1, 1), (3, 1), (10, 2)], 6.5), ([(5, 0), (2, 3)], 2)]
        for pairs, expected in cases:
            with self.subTest(pairs):
                self.assertEqual(weighted_median(pairs), expected)

    def test_the_funnel_counts_each_step_in_stage_order(self):
        storage = Storage(":memory:")
        self.addCleanup(storage.close)
        players = [storage.register_player(d, {"game_id": 22, "platform": 0}, lambda *a: (1, 0))["player_id"]
                   for d in ("a", "b")]
        batch = lambda *r: [dict(zip(("stepName", "stepCount", "stepDuration", "status"), x)) for x in r]  # noqa: E731
        storage.record_progress(players[0], batch(("L010", 1, 9, 1), ("GameStart", 1, 4, 1), ("L002", 2, 20, 0)))
        storage.record_progress(players[0], batch(("L002", 1, 30, 1)))
        storage.record_progress(players[1], batch(("L002", 1, 12, 2), ("L100", 1, 7, -1), ("Bonus", 1, 1, 1)))
        funnel = [(s["step"], s["players"], s["started"], s["failed"], s["succeeded"], s["skipped"],
                   s["median_seconds"]) for s in storage.funnel()]
        self.assertEqual(funnel, [
            ("GameStart", 1, 1, 0, 0 + 1, 0, 4),
            ("L002", 2, 4, 2, 1, 1, 11),  # attempts of 10, 10, 12 and 30 s
            ("L010", 1, 1, 0, 1, 0, 9),
            ("L100", 1, 1, 0, 0, 0, 7),
            ("Bonus", 1, 1, 0, 1, 0, 1),
        ])


class Cells(HTMLParser):
    """The text of every cell of the table with `table_id`, by row."""

    def __init__(self, table_id):
        super().__init__()
        self.table_id, self.inside, self.rows, self.cell = table_id, False, [], None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self.inside = attrs.get("id") == self.table_id
        elif self.inside and tag == "tr":
            self.rows.append({"attrs": attrs, "cells": {}})
        elif self.inside and tag == "td":
            self.cell = attrs.get("class", "").split()[0] if attrs.get("class") else ""
            self.rows[-1]["cells"][self.cell] = ""

    def handle_endtag(self, tag):
        if tag == "td":
            self.cell = None
        elif tag == "table":
            self.inside = False

    def handle_data(self, data):
        if self.inside and self.cell is not None:
            self.rows[-1]["cells"][self.cell] += data


class PageTest(support.ServerTestCase):
    def test_what_the_page_shows_from_outside_is_escaped(self):
        self.start_server()
        hostile = '<script>alert(1)</script>"><img src=x onerror=alert(2)>'
        pid = str(self.initialize(deviceModel=hostile, lang=hostile)["playerId"])
        self.post("/tracker/updatePlayerProgress", {"playerId": pid, "progress": steps((hostile[:60], 1, 3, 1))})
        page = self.page()
        self.assertNotIn("<script", page)
        self.assertNotIn("<img", page)
        self.assertIn("&lt;script&gt;alert(1)&lt;/script&gt;&quot;&gt;&lt;img", page)
        parser = Cells("funnel")
        parser.feed(page)
        self.assertEqual([r["attrs"].get("data-step") for r in parser.rows[1:]], [hostile[:60]])
        self.assertEqual(parser.rows[1]["cells"]["step"], hostile[:60])


if __name__ == "__main__":
    support.main()
