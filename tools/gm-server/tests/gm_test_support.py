"""What the development server's tests share: a server on a free loopback port with a database and a
configuration file of its own, requests to it, and a runner that CTest calls."""

import sys

sys.dont_write_bytecode = True

import http.client  # noqa: E402
import io  # noqa: E402
import json  # noqa: E402
import shutil  # noqa: E402
import tempfile  # noqa: E402
import unittest  # noqa: E402
import urllib.parse  # noqa: E402
from pathlib import Path  # noqa: E402

SERVER_DIR = Path(__file__).resolve().parents[1]
SOURCE_DIR = SERVER_DIR.parents[1]
sys.path.insert(0, str(SERVER_DIR))

import gm_config  # noqa: E402,F401
import gm_server  # noqa: E402
import gm_storage  # noqa: E402

# The exit status CTest reads as "skipped" (SKIP_RETURN_CODE).
SKIPPED = 77

DEVICE_FACTS = {"gameId": "22", "platform": "0", "environment": "1", "userAge": "0", "lang": "English",
                "deviceModel": "PC (x86_64)", "deviceOs": "Linux", "clientVersion": "1.3",
                "cltApiVersion": "1.2", "refSource": "Organic"}


class Answer:
    """One HTTP answer: status, body text and the body's JSON (None when it is not JSON)."""

    def __init__(self, status, text):
        self.status, self.text = status, text
        try:
            self.json = json.loads(text)
        except ValueError:
            self.json = None

    @property
    def code(self):
        return self.json.get("ServerReturnCode") if isinstance(self.json, dict) else None


class ServerTestCase(unittest.TestCase):
    """Starts a server per test (`start_server`), stopped and removed when the test ends."""

    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="gm_server_test_"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.config_file = self.dir / "config.json"
        self.server_log = io.StringIO()

    def start_server(self, config=None, faults=None):
        if config is not None:
            self.write_config(config)
        self.server = gm_server.GmServer(gm_storage.Storage(str(self.dir / "gm.sqlite3")),
                                         config_path=str(self.config_file) if config is not None else None,
                                         port=0, faults=faults, log=self.server_log)
        self.server.start()
        self.addCleanup(self.server.storage.close)
        self.addCleanup(self.server.stop)
        self.storage = self.server.storage
        return self.server

    def write_config(self, config):
        # Written whole to a new file and renamed, so the server never reads half of it.
        scratch = self.config_file.with_suffix(".tmp")
        scratch.write_text(config if isinstance(config, str) else json.dumps(config), encoding="utf-8")
        scratch.replace(self.config_file)

    def request(self, method, path, fields=None, timeout=30):
        connection = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=timeout)
        try:
            body = urllib.parse.urlencode(fields or {})
            headers = {"Content-Type": "application/x-www-form-urlencoded"} if method == "POST" else {}
            connection.request(method, path, body if method == "POST" else None, headers)
            response = connection.getresponse()
            return Answer(response.status, response.read().decode("utf-8"))
        finally:
            connection.close()

    def post(self, path, fields, timeout=30):
        return self.request("POST", path, fields, timeout)

    def initialize(self, device_id="device-1", **fields):
        answer = self.post("/tracker/initialize", dict(DEVICE_FACTS, deviceId=device_id, **fields))
        self.assertEqual((answer.status, answer.code), (200, 0), answer.text)
        return answer.json

    def page(self):
        answer = self.request("GET", "/")
        self.assertEqual(answer.status, 200)
        return answer.text


def main(skip_reason=None):
    """Runs the calling module's tests: exit 0 when they pass, 1 when one fails, SKIPPED with a reason."""
    if skip_reason:
        print(f"skipped: {skip_reason}")
        sys.exit(SKIPPED)
    program = unittest.main(module="__main__", exit=False, verbosity=2)
    sys.exit(0 if program.result.wasSuccessful() else 1)
