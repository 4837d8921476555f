"""The real program against the development server: the `cubeisles` binary (CUBEISLES_BINARY) plays three
levels headless with its event log, then starts once more on the same data folder, and what it sent is
in the server's database as the program's own log and event log tell it. About 20 s of CPU under the
sanitizers.

Each endpoint has one check in CHECKS. A check marked required fails the test when the program never
called its endpoint; the others run whenever the program did: a plain headless run always initializes
and reports its progress, while session reports need a pause and performance reports a slow frame."""

import gm_test_support as support  # noqa: I100 (sets up the import path)

import json  # noqa: E402
import os  # noqa: E402
import re  # noqa: E402
import subprocess  # noqa: E402

BINARY = os.environ.get("CUBEISLES_BINARY")
STATUS_CODES = {"Failed": 0, "Succeeded": 1, "Skipped": 2}
# What the program's debug log says it put in the initialization form -> the player's column.
INITIALIZE_FIELDS = {"GameId": "game_id", "Platform": "platform", "DeviceId": "device_id", "UserAge": "user_age",
                     "Lang": "lang", "DeviceModel": "device_model", "DeviceOs": "device_os"}


class Run:
    """One run of the program: its console output and its event log."""

    def __init__(self, output, events):
        self.output, self.events = output, events

    def initialization_form(self):
        block = self.output[self.output.index("Initialize: \n"):]
        fields = {}
        for label in INITIALIZE_FIELDS:
            found = re.search(rf"^{label}: ?(.*)$", block, re.MULTILINE)
            fields[label] = found.group(1) if found else None
        return fields

    def stage_steps(self):
        """(step name, status) -> [attempts, seconds] of the stages the event log shows ending."""
        steps, started = {}, None
        for event in self.events:
            if event["event"] == "StageStarted":
                started = event
            elif event["event"] == "StageCompleted" and started is not None:
                key = ("L%03d" % started["stageId"], STATUS_CODES.get(event["status"], -1))
                totals = steps.setdefault(key, [0, 0.0])
                totals[0] += 1
                totals[1] += event["time"] - started["time"]
                started = None
        return steps


def check_initialize(test, runs):
    players = test.storage.players()
    test.assertEqual(len(players), 1, "one device, one player, however often it starts")
    player = players[0]
    test.assertEqual(player["initialize_count"], len(runs))
    for run in runs:
        test.assertIn(f"Initialization to the GM completed! PlayerId: {player['player_id']}", run.output)
    form = runs[0].initialization_form()
    test.assertEqual({label: str(player[column]) for label, column in INITIALIZE_FIELDS.items()}, form)
    test.assertEqual((player["client_version"], player["api_version"]), ("1.3", "1.2"))
    test.assertIsNotNone(player["ab_test_group"])


def check_progress(test, runs):
    # Every stage the event logs show ending, and the first touch, arrive once; a step still in flight when
    # the first run quit arrives with the second run.
    expected = {}
    for run in runs:
        for key, (count, seconds) in run.stage_steps().items():
            totals = expected.setdefault(key, [0, 0.0])
            totals[0] += count
            totals[1] += seconds
    expected[("GameStart", 1)] = [1, None]
    kept = {}
    for step in test.storage.progress_steps():
        totals = kept.setdefault((step["step_name"], step["status"]), [0, 0])
        totals[0] += step["step_count"]
        totals[1] += step["step_duration"]
    test.assertEqual({k: v[0] for k, v in kept.items()}, {k: v[0] for k, v in expected.items()})
    for key, (count, seconds) in expected.items():
        if seconds is not None:
            # Each step's seconds are rounded on its own before they are summed.
            test.assertLessEqual(abs(kept[key][1] - seconds), 0.5 * count + 0.01, key)


def check_session(test, runs):
    player = test.storage.players()[0]["player_id"]
    for session in test.storage.sessions():
        test.assertEqual(session["player_id"], player)
        test.assertGreaterEqual(session["duration"], 1)


def check_performance(test, runs):
    results = test.storage.performance_results()
    test.assertEqual(len(results), 1, "tuning reports once, and the next start measures nothing")
    test.assertEqual(test.storage.players()[0]["quality_setting"], results[0]["quality_setting"])


# (endpoint, required, check)
CHECKS = [
    ("initialize", True, check_initialize),
    ("updatePlayerProgress", True, check_progress),
    ("updateSession", False, check_session),
    ("performance", False, check_performance),
]


class GameRunTest(support.ServerTestCase):
    def play(self, name, frames, until_level=None):
        settings = json.loads((support.SOURCE_DIR / "content" / "settings.json").read_text(encoding="utf-8"))
        settings["gameMasterBaseUrl"] = self.server.base_url
        # The run must not depend on this machine's interfaces.
        settings["networkReachability"] = "ReachableViaLocalAreaNetwork"
        settings_file = self.dir / f"{name}.settings.json"
        settings_file.write_text(json.dumps(settings), encoding="utf-8")
        events = self.dir / f"{name}.jsonl"
        command = [BINARY, "--headless", "--autoplay", "--seed", "4", "--debug-log", "--frames", str(frames),
                   "--data-dir", str(self.dir / "data"), "--settings", str(settings_file), "--events", str(events)]
        if until_level:
            command += ["--frames-until-level", str(until_level)]
        # The program's leaks are its own business here (the sanitizer build checks them elsewhere).
        env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
        done = subprocess.run(command, capture_output=True, text=True, env=env, timeout=600)
        output = done.stdout + done.stderr
        self.assertEqual(done.returncode, 0, output[-4000:])
        lines = events.read_text(encoding="utf-8").splitlines()
        return Run(output, [json.loads(line) for line in lines if line])

    def test_what_the_program_sends_reaches_the_database(self):
        self.start_server()
        runs = [self.play("levels", 3000, until_level=4), self.play("again", 120)]
        self.assertGreaterEqual(sum(1 for e in runs[0].events if e["event"] == "LevelUp"), 3)
        answered = self.storage.request_counts()
        self.assertTrue(all(r["return_code"] == 0 for r in self.storage.recent_requests(1000)), answered)
        for endpoint, required, check in CHECKS:
            with self.subTest(endpoint):
                if required:
                    self.assertGreater(answered.get(endpoint, 0), 0, f"the program never called {endpoint}")
                if answered.get(endpoint):
                    check(self, runs)


if __name__ == "__main__":
    support.main(None if BINARY else "CUBEISLES_BINARY does not name the program")
