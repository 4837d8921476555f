"""The server's page as a browser draws it: headless Chromium loads it from a loopback server holding two
players' reports, its DOM holds the funnel's numbers, and its screenshot is a picture of the page's size
that is not blank. Skipped (status 77) when chromium is not installed. Costs one Chromium start for the
DOM and one for the picture, a few seconds of CPU.

GM_SCREENSHOT names where the picture is kept (CTest: build/test/gm-server-dashboard.png)."""

import gm_test_support as support  # noqa: I100 (sets up the import path)

import os  # noqa: E402
import shutil  # noqa: E402
import struct  # noqa: E402
import subprocess  # noqa: E402
import zlib  # noqa: E402

from test_server import Cells, steps  # noqa: E402

WIDTH, HEIGHT = 1280, 1400


def chromium(arguments, scratch):
    """Runs headless Chromium with nothing of its own reaching beyond loopback: no background services, a
    proxy that does not exist for every address but loopback's, and no name resolution."""
    command = [shutil.which("chromium"), "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--disable-default-apps", "--disable-extensions", "--disable-domain-reliability",
               "--proxy-server=http://127.0.0.1:9", "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
               f"--user-data-dir={scratch}", *arguments]
    return subprocess.run(command, capture_output=True, text=True, timeout=120)


def png_rows(path):
    """(width, height, distinct scanlines) of an 8-bit RGB or RGBA PNG."""
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunk = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBB", chunk[:10])
        elif kind == b"IDAT":
            idat += chunk
        at += 12 + length
    width, height, depth, colour = header
    assert depth == 8 and colour in (2, 6), f"unexpected PNG format {depth}/{colour}"
    stride = 1 + width * (3 if colour == 2 else 4)
    raw = zlib.decompress(idat)
    # Rows are compared as compressed (filtered) bytes: equal rows of one colour filter alike.
    return width, height, len({raw[i * stride:(i + 1) * stride] for i in range(height)})


class DashboardInChromiumTest(support.ServerTestCase):
    def test_the_page_shows_the_funnels_numbers(self):
        self.start_server()
        first = str(self.initialize("phone-a")["playerId"])
        second = str(self.initialize("phone-b")["playerId"])
        reports = [
            (first, steps(("GameStart", 1, 5, 1), ("L001", 2, 40, 0), ("L001", 1, 12, 1))),
            (first, steps(("L002", 1, 30, 1))),
            (second, steps(("GameStart", 1, 9, 1), ("L001", 1, 16, 1), ("L002", 3, 45, 0))),
        ]
        for player, progress in reports:
            self.assertEqual(self.post("/tracker/updatePlayerProgress",
                                       {"playerId": player, "progress": progress}).code, 0)
        self.post("/tracker/updateSession", {"playerId": first, "duration": "61", "rewardedWatched": "2",
                                             "interstitialWatched": "1", "bannerWatched": "4",
                                             "estRewardedRevenue": "40", "estInterstitialRevenue": "12.5"})
        self.post("/tracker/performance", {"playerId": second, "gameId": "22", "deviceModel": "PC",
                                           "deviceOs": "Linux", "qualitySetting": "6", "initialFps": "33",
                                           "finalFps": "58"})

        dom = chromium(["--dump-dom", self.server.base_url + "/"], self.dir / "chromium-dom")
        self.assertEqual(dom.returncode, 0, dom.stderr[-2000:])
        funnel = Cells("funnel")
        funnel.feed(dom.stdout)
        shown = [[r["cells"][c].strip() for c in ("step", "players", "started", "failed", "succeeded", "median")]
                 for r in funnel.rows[1:]]
        self.assertEqual(shown, [
            ["GameStart", "2", "2", "0", "2", "7"],
            ["L001", "2", "4", "2", "2", "18"],  # attempts of 12, 16, 20 and 20 s
            ["L002", "2", "4", "3", "1", "15"],
        ])
        revenue = Cells("revenue")
        revenue.feed(dom.stdout)
        self.assertEqual([[r["cells"][c].strip() for c in ("format", "shown", "revenue")] for r in revenue.rows[1:]],
                         [["Rewarded video", "2", "40"], ["Interstitial", "1", "12.5"], ["Banner", "4", "0"]])
        players = Cells("players")
        players.feed(dom.stdout)
        self.assertEqual([(r["cells"]["player"], r["cells"]["quality"]) for r in players.rows[1:]],
                         [(first, ""), (second, "6")])

        picture = support.Path(os.environ.get("GM_SCREENSHOT") or self.dir / "dashboard.png")
        picture.parent.mkdir(parents=True, exist_ok=True)
        picture.unlink(missing_ok=True)
        shot = chromium([f"--screenshot={picture}", f"--window-size={WIDTH},{HEIGHT}", "--hide-scrollbars",
                         self.server.base_url + "/"], self.dir / "chromium-shot")
        self.assertEqual(shot.returncode, 0, shot.stderr[-2000:])
        width, height, distinct = png_rows(picture)
        self.assertEqual((width, height), (WIDTH, HEIGHT))
        self.assertGreater(distinct, 100, "the page's tables and text make many different rows")


if __name__ == "__main__":
    support.main(None if shutil.which("chromium") else "chromium is not installed")
