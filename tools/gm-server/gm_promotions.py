"""The made-up promotions of other games that the development server offers, and their clips.

Each clip is a short loop (a white square swinging across a coloured field, two seconds at 15 frames a
second, 180 x 240) made by the ffmpeg tool the first time it is asked for, in a folder of the server's
own; nothing of it is kept in the repository. Every link a promotion carries points back at this server
(its store pages included), so that nothing the game does with one leaves the machine.
"""

import shutil
import subprocess
from pathlib import Path

# id, promoted game id, name, colour of the clip, the store page's slug and number.
PROMOTIONS = (
    ("101", "31", "Stack Rush", "0xF25C54", "stack-rush", "1000101"),
    ("102", "32", "Sky Hopper", "0x4FB6F2", "sky-hopper", "1000102"),
    ("103", "33", "Tile Drift", "0x3DD15F", "tile-drift", "1000103"),
)
IDS = tuple(p[0] for p in PROMOTIONS)
CLIP_SECONDS = 2


def promotion(promotion_id, base_url):
    """The promotion's object as the game reads it; None for an id this server does not offer."""
    for pid, game_id, name, _colour, slug, number in PROMOTIONS:
        if pid == promotion_id:
            return {
                "id": pid,
                "gameId": game_id,
                "gameName": name,
                "videoUrl": f"{base_url}/promo/{pid}.mp4",
                "impressionUrl": f"{base_url}/crossPromotion/impression?promotionId={pid}",
                "storeUrl": f"{base_url}/store/app/{slug}/id{number}",
                "adjustUrl": f"{base_url}/attribution/click?promotionId={pid}",
            }
    return None


def first_for(player_id):
    """The promotion of the initialization answer: the players take turns through the list."""
    return IDS[int(player_id) % len(IDS)]


def next_after(last_id, shown):
    """The next promotion not shown yet, after `last_id` in the list; when all have been shown, the one
    after `last_id` (a new round)."""
    start = IDS.index(last_id) + 1 if last_id in IDS else 0
    order = IDS[start:] + IDS[:start]
    for pid in order:
        if pid not in shown:
            return pid
    return order[0]


def clip_path(folder, promotion_id):
    """The clip of a promotion, made when missing; None when there is no such promotion or no ffmpeg."""
    entry = next((p for p in PROMOTIONS if p[0] == promotion_id), None)
    if entry is None:
        return None
    path = Path(folder) / f"{promotion_id}.mp4"
    if path.is_file():
        return path
    ffmpeg = shutil.which("ffmpeg")
    if not ffmpeg:
        return None
    Path(folder).mkdir(parents=True, exist_ok=True)
    partial = path.with_suffix(".part.mp4")
    colour = entry[3]
    swing = f"(W-w)*(0.5+0.5*sin(2*PI*t/{CLIP_SECONDS}))"
    command = [ffmpeg, "-v", "error", "-y",
               "-f", "lavfi", "-i", f"color=c={colour}:s=180x240:r=15:d={CLIP_SECONDS}",
               "-f", "lavfi", "-i", f"color=c=white:s=56x56:r=15:d={CLIP_SECONDS}",
               "-filter_complex", f"[0][1]overlay=x='{swing}':y='(H-h)/2':shortest=1",
               "-c:v", "mpeg4", "-q:v", "5", "-pix_fmt", "yuv420p", "-an", str(partial)]
    result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    if result.returncode != 0 or not partial.is_file():
        partial.unlink(missing_ok=True)
        return None
    partial.replace(path)
    return path
