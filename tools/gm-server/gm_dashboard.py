"""The development server's page at `/`: players, the progress funnel, sessions and ad revenue.

Everything on the page that came from a request or the configuration is HTML-escaped where it is written;
the page holds no script. Tables and cells carry ids and classes (`funnel`, `data-step`, `started`, ...)
so that a test can find the numbers.
"""

import html
import time

import gm_promotions


PLATFORMS = {0: "Editor", 1: "iOS", 2: "Android"}

STYLE = """
body { font: 14px/1.4 "Open Sans", sans-serif; margin: 24px; color: #1d2430; background: #f4f6fa; }
h1 { font-size: 22px; margin: 0 0 4px; } h2 { font-size: 17px; margin: 28px 0 8px; }
.sub { color: #5b6678; margin-bottom: 12px; }
table { border-collapse: collapse; background: #fff; box-shadow: 0 1px 2px rgba(0,0,0,.08); }
th, td { padding: 5px 10px; border-bottom: 1px solid #e3e7ee; text-align: right; white-space: nowrap; }
th { background: #e9edf4; font-weight: 600; }
td.text, th.text { text-align: left; }
td.device { white-space: normal; max-width: 300px; }
.empty { color: #7a8496; font-style: italic; }
.barbg { display: inline-block; position: relative; width: 120px; height: 10px; background: #f0c8c8;
         vertical-align: middle; }
.bar { position: absolute; left: 0; top: 0; height: 10px; background: #3fb37f; }
.fault { color: #b3261e; font-weight: 600; }
.cards { display: flex; gap: 12px; flex-wrap: wrap; }
.card { background: #fff; padding: 8px 14px; box-shadow: 0 1px 2px rgba(0,0,0,.08); }
.card b { display: block; font-size: 20px; }
"""


def esc(value):
    return html.escape("" if value is None else str(value), quote=True)


def when(seconds):
    return time.strftime("%m-%d %H:%M:%S", time.gmtime(seconds)) if seconds else ""


def table(table_id, headers, rows, empty):
    """A table whose cells are (class, text) pairs; `rows` holds (row attributes, cells)."""
    out = [f'<table id="{esc(table_id)}"><tr>']
    out += [f'<th class="{esc(cls)}">{esc(title)}</th>' for cls, title in headers]
    out.append("</tr>")
    if not rows:
        out.append(f'<tr><td class="empty text" colspan="{len(headers)}">{esc(empty)}</td></tr>')
    for attributes, cells in rows:
        attrs = "".join(f' {name}="{esc(value)}"' for name, value in attributes.items())
        out.append(f"<tr{attrs}>")
        for cls, text, *raw in cells:
            # A cell may carry markup that this module made itself (the funnel's bar), never outside text.
            out.append(f'<td class="{esc(cls)}">{raw[0] if raw else esc(text)}</td>')
        out.append("</tr>")
    out.append("</table>")
    return "".join(out)


def players_section(storage, config):
    rows = []
    for p in storage.players():
        view = config.for_player(p["player_id"], p["device_id"])
        served = view.quality_setting()
        rows.append(({"data-player": p["player_id"]}, [
            ("player", p["player_id"]),
            ("platform text", PLATFORMS.get(p["platform"], p["platform"])),
            ("device text", f'{p["device_model"]} / {p["device_os"]}'),
            ("lang text", p["lang"]),
            ("version", p["client_version"]),
            ("abtest", "" if p["ab_test_id"] is None else p["ab_test_id"]),
            ("abgroup", "" if p["ab_test_group"] is None else p["ab_test_group"]),
            ("quality", "" if p["quality_setting"] is None else p["quality_setting"]),
            ("served", "" if served is None else served),
            ("sessions", p["session_count"]),
            ("initializations", p["initialize_count"]),
            ("source text", p["ref_source"]),
            ("adid text", "yes" if p["advertiser_id"] else "no"),
            ("push text", "yes" if p["has_push"] else "no"),
            ("seen text", when(p["last_seen"])),
        ]))
    headers = [("", "Player"), ("text", "Platform"), ("text", "Device"), ("text", "Language"), ("", "Version"),
               ("", "A/B test"), ("", "Group"), ("", "Quality"), ("", "Served"), ("", "Sessions"), ("", "Starts"),
               ("text", "Source"), ("text", "Ad id"), ("text", "Push"), ("text", "Last seen (UTC)")]
    return "<h2>Players</h2>" + table("players", headers, rows, "No player has started the game yet.")


def funnel_section(storage):
    rows = []
    for step in storage.funnel():
        share = step["succeeded"] / step["started"] if step["started"] else 0.0
        bar = (f'<span class="barbg"><span class="bar" style="width:{round(share * 120)}px"></span></span> '
               f'{round(share * 100)}%')
        median = step["median_seconds"]
        rows.append(({"data-step": step["step"]}, [
            ("step text", step["step"]),
            ("players", step["players"]),
            ("started", step["started"]),
            ("failed", step["failed"]),
            ("succeeded", step["succeeded"]),
            ("skipped", step["skipped"]),
            ("median", "" if median is None else f"{median:g}"),
            ("share text", "", bar),
        ]))
    headers = [("text", "Step"), ("", "Players"), ("", "Started"), ("", "Failed"), ("", "Succeeded"),
               ("", "Skipped"), ("", "Median time (s)"), ("text", "Succeeded of started")]
    return ("<h2>Progress funnel</h2>"
            '<div class="sub">Every finished step counts as started; a merged report of n steps counts as n '
            "attempts of its mean time.</div>" + table("funnel", headers, rows, "No progress has been reported."))


def sessions_section(storage):
    totals = storage.session_totals()
    rows = [({"data-session": s["id"]}, [
        ("player", s["player_id"]),
        ("duration", s["duration"]),
        ("rewarded", s["rewarded_watched"]),
        ("interstitial", s["interstitial_watched"]),
        ("banner", s["banner_watched"]),
        ("revenue", f'{s["est_rewarded_revenue"] + s["est_interstitial_revenue"] + s["est_banner_revenue"]:g}'),
        ("received text", when(s["received_at"])),
    ]) for s in storage.sessions(20)]
    headers = [("", "Player"), ("", "Seconds"), ("", "Rewarded"), ("", "Interstitials"), ("", "Banners"),
               ("", "Est. revenue (x10,000)"), ("text", "Received (UTC)")]
    cards = (f'<div class="cards" id="session-totals"><div class="card"><b class="sessions">{esc(totals["sessions"])}'
             f'</b>sessions</div><div class="card"><b class="seconds">{esc(totals["seconds"])}</b>seconds played'
             f'</div><div class="card"><b class="players">{esc(totals["players"])}</b>players</div></div>')
    return "<h2>Sessions</h2>" + cards + "<p></p>" + table("sessions", headers, rows, "No session has been reported.")


def revenue_section(storage):
    rows = [({"data-format": r["format"]}, [
        ("format text", r["format"]),
        ("shown", r["shown"]),
        ("revenue", f'{r["revenue"]:g}'),
        ("currency", f'{r["revenue"] / 10000:.4f}'),
    ]) for r in storage.ad_revenue_by_format()]
    headers = [("text", "Format"), ("", "Shown"), ("", "Est. revenue as reported (x10,000)"), ("", "In currency")]
    return "<h2>Ad revenue by format</h2>" + table("revenue", headers, rows, "")


def performance_section(storage):
    rows = [({}, [
        ("player", r["player_id"]),
        ("device text", f'{r["device_model"]} / {r["device_os"]}'),
        ("quality", r["quality_setting"]),
        ("initial", r["initial_fps"]),
        ("final", r["final_fps"]),
        ("received text", when(r["received_at"])),
    ]) for r in storage.performance_results(20)]
    headers = [("", "Player"), ("text", "Device"), ("", "Quality"), ("", "Initial fps"), ("", "Final fps"),
               ("text", "Received (UTC)")]
    return "<h2>Performance results</h2>" + table("performance", headers, rows, "No tuning result has been reported.")


def requests_section(storage, config):
    counts = storage.request_counts()
    faults = "".join(f'<div class="fault">{esc(name)}: {esc(f.describe())}</div>' for name, f in config.faults.items())
    rows = [({}, [
        ("endpoint text", r["endpoint"]),
        ("player", "" if r["player_id"] is None else r["player_id"]),
        ("status", r["http_status"] or "dropped"),
        ("code", "" if r["return_code"] is None else r["return_code"]),
        ("fault text", r["fault"]),
        ("received text", when(r["received_at"])),
    ]) for r in storage.recent_requests(20)]
    headers = [("text", "Endpoint"), ("", "Player"), ("", "HTTP"), ("", "Code"), ("text", "Fault"),
               ("text", "Received (UTC)")]
    summary = ", ".join(f"{esc(name)} {esc(n)}" for name, n in sorted(counts.items())) or "none yet"
    return (f"<h2>Requests</h2><div class=\"sub\" id=\"request-counts\">{summary}</div>{faults}"
            + table("requests", headers, rows, "No request yet."))


def promotions_section(storage):
    counts = storage.promotion_counts()
    rows = [({}, [
        ("text", pid),
        ("text", name),
        ("impressions", counts.get(pid, {}).get("impression", 0)),
        ("clicks", counts.get(pid, {}).get("click", 0)),
        ("attribution", counts.get(pid, {}).get("attribution", 0)),
        ("store", counts.get(pid, {}).get("store", 0)),
    ]) for pid, _game, name, *_rest in gm_promotions.PROMOTIONS]
    headers = [("text", "Promotion"), ("text", "Game"), ("", "Impressions"), ("", "Clicks"),
               ("", "Attribution clicks"), ("", "Store visits")]
    return "<h2>Cross-promotion</h2>" + table("promotions", headers, rows, "No promotion is offered.")


def render(storage, config, base_url):
    body = [
        "<h1>cubeisles game-master server</h1>",
        f'<div class="sub">{esc(base_url)} &middot; game {esc(config.game_id)} &middot; A/B test '
        f"{esc(config.ab_test_id)} with {esc(config.ab_groups)} groups &middot; page made "
        f"{esc(time.strftime('%Y-%m-%d %H:%M:%S', time.gmtime()))} UTC &middot; "
        "quality: the setting the game reported, served: the one this server hands it</div>",
        players_section(storage, config),
        funnel_section(storage),
        sessions_section(storage),
        revenue_section(storage),
        performance_section(storage),
        promotions_section(storage),
        requests_section(storage, config),
    ]
    return ("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
            "<meta http-equiv=\"refresh\" content=\"10\"><title>cubeisles game-master server"
            f"</title><style>{STYLE}</style></head><body>" + "".join(body) + "</body></html>")
