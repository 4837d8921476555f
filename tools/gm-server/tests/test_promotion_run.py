"""The real program's cross-promotion against the development server: the `cubeisles` binary
(CUBEISLES_BINARY) plays headless with its event log, shows the promotion clips the server makes with
ffmpeg, and taps one when its built-in player chooses to. Player ids start above 32 bits, so that the id
the promotion request sends (its low 32 bits) and the one of the click link (all of it) differ. A second
start on the same data takes the clips from its cache. A damaged clip is fetched afresh three times,
then left alone while the game plays on. About 15 s of CPU under the sanitizers; skipped without ffmpeg.
"""

import gm_test_support as support  # noqa: I100 (sets up the import path)

import json  # noqa: E402
import os  # noqa: E402
import shutil  # noqa: E402
import subprocess  # noqa: E402

import gm_promotions  # noqa: E402

BINARY = os.environ.get("CUBEISLES_BINARY")
FIRST_PLAYER_ID = (5 << 32) + 7  # low 32 bits: 7


def low_32_signed(value):
    low = value & 0xFFFFFFFF
    return low - (1 << 32) if low >= 1 << 31 else low


class PromotionRunTest(support.ServerTestCase):
    def play(self, name, frames, seed, screenshot=None):
        settings = json.loads((support.SOURCE_DIR / "content" / "settings.json").read_text(encoding="utf-8"))
        settings["gameMasterBaseUrl"] = self.server.base_url
        settings["networkReachability"] = "ReachableViaLocalAreaNetwork"
        settings_file = self.dir / f"{name}.settings.json"
        settings_file.write_text(json.dumps(settings), encoding="utf-8")
        events = self.dir / f"{name}.jsonl"
        command = [BINARY, "--headless", "--autoplay", "--seed", str(seed), "--debug-log", "--frames", str(frames),
                   "--data-dir", str(self.dir / "data"), "--settings", str(settings_file), "--events", str(events)]
        if screenshot:
            command += ["--screenshot", screenshot]
        env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
        done = subprocess.run(command, capture_output=True, text=True, env=env, timeout=600)
        output = done.stdout + done.stderr
        self.assertEqual(done.returncode, 0, output[-4000:])
        lines = events.read_text(encoding="utf-8").splitlines()
        return output, [json.loads(line) for line in lines if line]

    def events(self, kind):
        return self.storage.promotion_events(kind)

    def test_clips_are_fetched_once_shown_reported_and_tapped_through_to_the_store(self):
        self.start_server()
        self.storage.reserve_player_ids(FIRST_PLAYER_ID)
        # Seed 3: the built-in player taps the first promotion it sees.
        output, log = self.play("first", 600, seed=3)
        player = self.storage.players()[0]["player_id"]
        self.assertEqual(player, FIRST_PLAYER_ID)
        first = gm_promotions.first_for(player)
        self.assertIn(f"Cached cross promotion with id {first}", output)

        # Shown once: one impression of it and one request for the next, with the low 32 bits of the id.
        self.assertEqual([e["promotion_id"] for e in self.events("impression")], [first])
        requests = self.events("request")
        self.assertEqual(len(requests), 1)
        self.assertEqual(requests[0]["player_id"], low_32_signed(player))
        self.assertEqual(requests[0]["detail"], f"shownPromotions={first}&lastPromotionId={first}")
        following = requests[0]["promotion_id"]
        self.assertNotEqual(following, first)

        # The tap: the click link with the whole id, the attribution link, the store link opened.
        taps = [e for e in log if e["event"] == "AutoplayChoice" and e.get("popup") == "CrossPromotion"]
        self.assertEqual([(t["choice"], t["promotionId"]) for t in taps], [("tap", first)])
        self.assertEqual([(e["promotion_id"], e["player_id"]) for e in self.events("click")], [(first, player)])
        self.assertEqual([e["promotion_id"] for e in self.events("attribution")], [first])
        opened = [e["url"] for e in log if e["event"] == "urlOpened"]
        self.assertEqual(opened, [gm_promotions.promotion(first, self.server.base_url)["storeUrl"]])

        # The banner keeps out of the card's way: no frame ends with both on screen (a banner that loads
        # under the card is hidden in the frame it arrives).
        promotion_visible, banner_visible = False, False
        for event, after in zip(log, log[1:] + [None]):
            if event["event"] == "CrossPromotionVisible":
                promotion_visible = event["visible"]
            elif event["event"] == "BannerVisible":
                banner_visible = event["visible"]
            if after is None or after["frame"] != event["frame"]:
                self.assertFalse(promotion_visible and banner_visible, f"banner and card both up at {event}")
        self.assertTrue(any(e["event"] == "CrossPromotionVisible" and e["visible"] for e in log))

        # Both clips came once: the one shown and the next, cached while the first played.
        self.assertEqual(sorted(e["promotion_id"] for e in self.events("video")), sorted([first, following]))
        cache = self.dir / "data" / "cache" / "QorCrossPromo"
        for pid in (first, following):
            self.assertEqual((cache / f"{pid}.mp4").read_bytes(),
                             gm_promotions.clip_path(self.server.promo_dir, pid).read_bytes())

        # The next start shows the first one again from its cache, and the next one too: no clip request.
        # Its last frame, with the clip playing in the promotion's card, is kept when there is a display.
        shot = os.environ.get("PROMOTION_SCREENSHOT") if os.environ.get("DISPLAY") else None
        output, log = self.play("again", 200, seed=3, screenshot=shot)
        self.assertEqual(len(self.events("video")), 2, "cached clips are not fetched again")
        self.assertEqual([e["promotion_id"] for e in self.events("impression")], [first, first])
        self.assertIn(f"Cached cross promotion with id {following}", output)

        # The server's page counts them.
        page = self.page()
        self.assertIn('id="promotions"', page)

    def test_a_damaged_clip_is_fetched_afresh_three_times_then_left_alone(self):
        # Every clip the server sends is cut short.
        self.start_server(faults=dict([support.gm_config.Fault.from_option("video=code:0")]))
        output, log = self.play("damaged", 700, seed=4)
        first = gm_promotions.first_for(self.storage.players()[0]["player_id"])
        self.assertEqual([e["promotion_id"] for e in self.events("video")], [first] * 4,
                         "the first download and three fresh ones")
        self.assertIn(f"Failed displaying cross promotion {first}! Retrying(3)...", output)
        self.assertNotIn("Retrying(4)", output)
        self.assertEqual(self.events("impression"), [])
        self.assertGreater(sum(1 for e in log if e["event"] == "StageCompleted"), 0, "the game plays on")


if __name__ == "__main__":
    if not BINARY:
        support.main("CUBEISLES_BINARY does not name the program")
    if not shutil.which("ffmpeg"):
        support.main("the ffmpeg tool makes the clips")
    support.main()
