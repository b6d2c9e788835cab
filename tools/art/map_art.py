"""The map's pictures: the fifteen ground sections as one continuous landscape along the level path
(read from LEVELS.json and LOCKS.json, so the art follows the level table), the level buttons per
mode, the locks, the markers and the map screen's side buttons."""
import json
import math
import os
import random

import svg_shapes as M

SECTION = 1024
SECTIONS = 15
FAR_FROM, FAR_SHIFT = 81, 8192

# Landscape by section: ground light/dark, path colour, decoration kind.
BIOMES = [
    ("#9BE07A", "#5DAE48", "meadow"), ("#95DB72", "#56A842", "meadow"), ("#8ED56C", "#4FA03E", "meadow"),
    ("#6FBF5C", "#3D8A3A", "forest"), ("#62B455", "#357E35", "forest"),
    ("#86D49A", "#3F9A73", "lake"), ("#7CCB95", "#38916C", "lake"),
    ("#F3D889", "#D9A955", "desert"), ("#F0CF7C", "#D29C48", "desert"),
    ("#E9B86A", "#C0703A", "autumn"), ("#E3A85E", "#B5612F", "autumn"),
    ("#EAF4FA", "#B6D2E6", "snow"), ("#E2EEF8", "#A9C6DE", "snow"),
    ("#8C79C9", "#4E3C8E", "night"), ("#8270C2", "#46357F", "night"),
]


def mix(a, b, t):
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{int(round(x + (y - x) * t)):02X}" for x, y in zip(ca, cb))


def ground_colour(x, dark=False):
    """Continuous across sections: each section's colour holds in its middle and blends at its edges."""
    f = x / SECTION - 0.5
    i = max(0, min(SECTIONS - 1, int(math.floor(f))))
    j = min(SECTIONS - 1, i + 1)
    t = max(0.0, min(1.0, f - i))
    t = t * t * (3 - 2 * t)
    k = 1 if dark else 0
    return mix(BIOMES[i][k], BIOMES[j][k], t)


def level_points(root):
    with open(os.path.join(root, "data", "gamedata", "LEVELS.json"), encoding="utf-8") as f:
        rows = json.load(f)
    pts = []
    for r in sorted(rows, key=lambda r: r[0]):
        x, y = (float(v) for v in r[6].split(","))
        pts.append((x + (FAR_SHIFT if r[0] >= FAR_FROM else 0), y))
    return pts


def lock_points(root):
    with open(os.path.join(root, "data", "gamedata", "LOCKS.json"), encoding="utf-8") as f:
        rows = json.load(f)
    out = []
    for r in rows:
        x, y = (float(v) for v in r[3].split(","))
        out.append((x + (FAR_SHIFT if r[1] >= FAR_FROM else 0), y))
    return out


def path_d(pts):
    """A smooth curve through the points (Catmull-Rom as cubic Béziers), from the map's left edge
    to its right edge."""
    p = [(-40, pts[0][1])] + pts + [(SECTION * SECTIONS + 40, pts[-1][1])]
    d = [f"M{p[0][0]:.1f},{p[0][1]:.1f}"]
    for i in range(len(p) - 1):
        p0 = p[max(i - 1, 0)]
        p1, p2 = p[i], p[i + 1]
        p3 = p[min(i + 2, len(p) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{c1[0]:.1f},{c1[1]:.1f} {c2[0]:.1f},{c2[1]:.1f} {p2[0]:.1f},{p2[1]:.1f}")
    return " ".join(d)


def near_path(x, y, pts, r):
    for px, py in pts:
        if abs(px - x) < r * 2 and math.hypot(px - x, py - y) < r:
            return True
    return False


def dense(pts):
    out = []
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        for k in range(8):
            t = k / 8
            out.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t))
    out.append(pts[-1])
    return out


def deco(kind, x, y, s, rnd):
    """One decoration centred at (x, y), sized by s."""
    if kind in ("meadow", "autumn"):
        leaf = ("#3E9A3A", "#5FC04C") if kind == "meadow" else rnd.choice([("#C4541F", "#E9873A"), ("#D08A1C", "#F2B33D"), ("#A83A22", "#D9603A")])
        if rnd.random() < 0.35:
            cols = ["#FF6B8A", "#FFD23F", "#FFFFFF", "#B48CFF"] if kind == "meadow" else ["#E86A1A", "#FFB13B"]
            out = []
            for k in range(5):
                fx, fy = x + rnd.uniform(-30, 30) * s, y + rnd.uniform(-14, 14) * s
                c = rnd.choice(cols)
                if kind == "autumn":
                    out.append(f'<ellipse cx="{fx:.0f}" cy="{fy:.0f}" rx="{11 * s:.1f}" ry="{8 * s:.1f}" fill="{c}" stroke="#8A3A10" stroke-width="2"/>'
                               f'<rect x="{fx - 1.5:.0f}" y="{fy - 11 * s:.0f}" width="3" height="{5 * s:.1f}" fill="#4F7A2A"/>')
                else:
                    out.append(f'<circle cx="{fx:.0f}" cy="{fy:.0f}" r="{5 * s:.1f}" fill="{c}"/><circle cx="{fx:.0f}" cy="{fy:.0f}" r="{2 * s:.1f}" fill="#FFB300"/>')
            return "".join(out)
        r = 34 * s
        return (f'<ellipse cx="{x:.0f}" cy="{y + r * 0.95:.0f}" rx="{r * 0.9:.0f}" ry="{r * 0.28:.0f}" fill="#000" opacity="0.15"/>'
                f'<rect x="{x - 6 * s:.0f}" y="{y:.0f}" width="{12 * s:.0f}" height="{r:.0f}" rx="4" fill="#7A4A22"/>'
                f'<circle cx="{x:.0f}" cy="{y - r * 0.3:.0f}" r="{r:.0f}" fill="{leaf[0]}"/>'
                f'<circle cx="{x - r * 0.25:.0f}" cy="{y - r * 0.55:.0f}" r="{r * 0.62:.0f}" fill="{leaf[1]}"/>'
                f'<circle cx="{x - r * 0.35:.0f}" cy="{y - r * 0.7:.0f}" r="{r * 0.22:.0f}" fill="#fff" opacity="0.25"/>')
    if kind in ("forest", "snow", "night") and not (kind == "night" and rnd.random() < 0.45):
        h = 90 * s
        body = ("#2E7D32", "#43A047") if kind == "forest" else (("#3B7D5E", "#FFFFFF") if kind == "snow" else ("#2C2060", "#4B3A9A"))
        out = [f'<ellipse cx="{x:.0f}" cy="{y + h * 0.5:.0f}" rx="{h * 0.35:.0f}" ry="{h * 0.1:.0f}" fill="#000" opacity="0.15"/>',
               f'<rect x="{x - 5 * s:.0f}" y="{y + h * 0.3:.0f}" width="{10 * s:.0f}" height="{h * 0.22:.0f}" fill="#5D3A1A"/>']
        for k, (w, t) in enumerate([(0.42, 0.35), (0.34, 0.05), (0.25, -0.22)]):
            yy = y + h * t
            out.append(f'<path d="M{x - h * w:.0f},{yy:.0f} L{x:.0f},{yy - h * 0.42:.0f} L{x + h * w:.0f},{yy:.0f} Z" fill="{body[0]}"/>')
            if kind == "snow":
                out.append(f'<path d="M{x - h * w * 0.55:.0f},{yy - h * 0.2:.0f} L{x:.0f},{yy - h * 0.42:.0f} L{x + h * w * 0.55:.0f},{yy - h * 0.2:.0f} Q{x:.0f},{yy - h * 0.13:.0f} {x - h * w * 0.55:.0f},{yy - h * 0.2:.0f} Z" fill="#fff"/>')
            else:
                out.append(f'<path d="M{x - h * w * 0.2:.0f},{yy - 2:.0f} L{x:.0f},{yy - h * 0.42:.0f} L{x + h * w * 0.15:.0f},{yy - h * 0.1:.0f} Z" fill="{body[1]}" opacity="0.7"/>')
        return "".join(out)
    if kind == "night":
        c = rnd.choice(["#7FF0E0", "#FFB3D1", "#C89BFF"])
        if rnd.random() < 0.5:
            return (f'<path d="M{x:.0f},{y - 46 * s:.0f} L{x + 16 * s:.0f},{y:.0f} L{x:.0f},{y + 14 * s:.0f} L{x - 16 * s:.0f},{y:.0f} Z" fill="{c}" stroke="#fff" stroke-width="2" opacity="0.9"/>'
                    f'<path d="M{x:.0f},{y - 46 * s:.0f} L{x + 16 * s:.0f},{y:.0f} L{x:.0f},{y:.0f} Z" fill="#fff" opacity="0.35"/>'
                    f'<circle cx="{x:.0f}" cy="{y - 10 * s:.0f}" r="{30 * s:.0f}" fill="{c}" opacity="0.18"/>')
        return (f'<rect x="{x - 5 * s:.0f}" y="{y - 10 * s:.0f}" width="{10 * s:.0f}" height="{22 * s:.0f}" rx="4" fill="#F4EAD0"/>'
                f'<ellipse cx="{x:.0f}" cy="{y - 12 * s:.0f}" rx="{20 * s:.0f}" ry="{12 * s:.0f}" fill="{c}"/>'
                f'<circle cx="{x - 7 * s:.0f}" cy="{y - 15 * s:.0f}" r="{3 * s:.1f}" fill="#fff"/><circle cx="{x + 6 * s:.0f}" cy="{y - 12 * s:.0f}" r="{2.5 * s:.1f}" fill="#fff"/>')
    if kind == "lake":
        if rnd.random() < 0.45:
            rx, ry = 80 * s, 38 * s
            return (f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{rx + 8:.0f}" ry="{ry + 6:.0f}" fill="#C9B27A"/>'
                    f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{rx:.0f}" ry="{ry:.0f}" fill="#4FB3E8"/>'
                    f'<ellipse cx="{x - rx * 0.3:.0f}" cy="{y - ry * 0.35:.0f}" rx="{rx * 0.35:.0f}" ry="{ry * 0.18:.0f}" fill="#fff" opacity="0.45"/>'
                    f'<ellipse cx="{x + rx * 0.35:.0f}" cy="{y + ry * 0.2:.0f}" rx="{14 * s:.0f}" ry="{8 * s:.0f}" fill="#3FA34D"/>')
        out = []
        for k in range(4):
            rx = x + (k - 1.5) * 9 * s
            out.append(f'<path d="M{rx:.0f},{y + 20 * s:.0f} Q{rx + 4:.0f},{y - 10 * s:.0f} {rx + rnd.uniform(-6, 6):.0f},{y - 34 * s:.0f}" stroke="#2F7A3A" stroke-width="4" fill="none" stroke-linecap="round"/>'
                       f'<ellipse cx="{rx + 2:.0f}" cy="{y - 14 * s:.0f}" rx="3.5" ry="{9 * s:.0f}" fill="#7A4A22"/>')
        return "".join(out)
    if kind == "desert":
        if rnd.random() < 0.55:
            h = 70 * s
            return (f'<ellipse cx="{x:.0f}" cy="{y + h * 0.5:.0f}" rx="{h * 0.35:.0f}" ry="{h * 0.1:.0f}" fill="#000" opacity="0.12"/>'
                    f'<rect x="{x - 11 * s:.0f}" y="{y - h * 0.5:.0f}" width="{22 * s:.0f}" height="{h:.0f}" rx="{11 * s:.0f}" fill="#3E9A4A" stroke="#2C6E35" stroke-width="3"/>'
                    f'<path d="M{x - 11 * s:.0f},{y:.0f} h{-14 * s:.0f} v{-24 * s:.0f}" stroke="#3E9A4A" stroke-width="{12 * s:.0f}" fill="none" stroke-linecap="round"/>'
                    f'<path d="M{x + 11 * s:.0f},{y - 10 * s:.0f} h{14 * s:.0f} v{-18 * s:.0f}" stroke="#3E9A4A" stroke-width="{12 * s:.0f}" fill="none" stroke-linecap="round"/>'
                    f'<circle cx="{x:.0f}" cy="{y - h * 0.5:.0f}" r="{6 * s:.0f}" fill="#FF6B8A"/>')
        return (f'<ellipse cx="{x:.0f}" cy="{y + 14 * s:.0f}" rx="{44 * s:.0f}" ry="{10 * s:.0f}" fill="#000" opacity="0.1"/>'
                f'<path d="M{x - 40 * s:.0f},{y + 14 * s:.0f} Q{x - 20 * s:.0f},{y - 26 * s:.0f} {x + 6 * s:.0f},{y - 20 * s:.0f} Q{x + 40 * s:.0f},{y - 10 * s:.0f} {x + 42 * s:.0f},{y + 14 * s:.0f} Z" fill="#B58A5A" stroke="#8A643C" stroke-width="3"/>'
                f'<path d="M{x - 18 * s:.0f},{y - 12 * s:.0f} Q{x:.0f},{y - 20 * s:.0f} {x + 14 * s:.0f},{y - 14 * s:.0f}" stroke="#D8B488" stroke-width="4" fill="none"/>')
    return ""


def hills(x0, rnd_seed):
    """Soft darker patches that give the ground some relief, seamless across the section edges."""
    return ""


def sections(root):
    pts = level_points(root)
    locks = lock_points(root)
    line = dense(pts)
    rnd = random.Random(2025)
    # Decorations over the whole map, away from the path and the lock gates.
    decos = []
    x = 20.0
    while x < SECTION * SECTIONS:
        for band in range(4):
            y = rnd.uniform(120, 980)
            xx = x + rnd.uniform(-40, 40)
            if near_path(xx, y, line, 110) or any(math.hypot(xx - lx, y - ly) < 140 for lx, ly in locks):
                continue
            i = max(0, min(SECTIONS - 1, int(xx // SECTION)))
            decos.append((y, xx, BIOMES[i][2], rnd.uniform(0.8, 1.35), rnd.randint(0, 10 ** 6)))
        x += rnd.uniform(70, 120)
    decos.sort()
    patches = []
    prnd = random.Random(77)
    for k in range(70):
        patches.append((prnd.uniform(0, SECTION * SECTIONS), prnd.uniform(60, 980), prnd.uniform(90, 220), prnd.uniform(30, 80)))
    d = path_d(pts)
    out = {}
    for n in range(1, SECTIONS + 1):
        x0 = (n - 1) * SECTION
        g = M.uid("ground")
        defs = (f'<linearGradient id="{g}" x1="0" y1="0" x2="1" y2="0">'
                + "".join(f'<stop offset="{k / 8:.3f}" stop-color="{ground_colour(x0 + k * SECTION / 8)}"/>' for k in range(9))
                + '</linearGradient>')
        body = [f'<rect width="{SECTION}" height="{SECTION}" fill="url(#{g})"/>', f'<g transform="translate({-x0},0)">']
        for px, py, rx, ry in patches:
            if px + rx < x0 - 10 or px - rx > x0 + SECTION + 10:
                continue
            body.append(f'<ellipse cx="{px:.0f}" cy="{py:.0f}" rx="{rx:.0f}" ry="{ry:.0f}" fill="{ground_colour(px, True)}" opacity="0.28"/>')
        # The path: a rim, the trodden earth and a dashed middle of stones.
        body.append(f'<path d="{d}" stroke="#7A5A34" stroke-width="62" fill="none" stroke-linecap="round" opacity="0.55"/>'
                    f'<path d="{d}" stroke="#E8CF98" stroke-width="50" fill="none" stroke-linecap="round"/>'
                    f'<path d="{d}" stroke="#C9A66B" stroke-width="10" fill="none" stroke-dasharray="4 22" stroke-linecap="round" opacity="0.8"/>')
        # A stone gate where each zone begins.
        for lx, ly in locks:
            if lx < x0 - 200 or lx > x0 + SECTION + 200:
                continue
            for side in (-1, 1):
                body.append(f'<rect x="{lx - 22:.0f}" y="{(ly if False else 0) + 0:.0f}" width="0" height="0"/>')
            gy = [p[1] for p in pts if abs(p[0] - lx) < 70]
            cy = sum(gy) / len(gy) if gy else 560
            for side in (-1, 1):
                py = cy + side * 58
                body.append(f'<rect x="{lx - 16:.0f}" y="{py - (60 if side < 0 else 0):.0f}" width="32" height="60" rx="6" fill="#8E8E9A" stroke="#5E5E6C" stroke-width="4"/>'
                            f'<rect x="{lx - 22:.0f}" y="{py - (66 if side < 0 else -54):.0f}" width="44" height="12" rx="4" fill="#A9A9B6" stroke="#5E5E6C" stroke-width="3"/>')
        for y, xx, kind, s, seed in decos:
            if xx < x0 - 140 or xx > x0 + SECTION + 140:
                continue
            body.append(deco(kind, xx, y, s, random.Random(seed)))
        body.append('</g>')
        out[f"map1-{n}"] = M.svg(SECTION, SECTION, "".join(body), defs)
    return out


MODE_COLOURS = {"Score": ("blue", "target"), "Jelly": ("purple", "ink"), "Time": ("orange", "clock"),
                "Collect": ("teal", "letters"), "Tasks": ("green", "check"), "Items": ("pink", "crown"), "Boss": ("red", "skull")}


def level_button(colour, icon, locked):
    d = 96
    c = "grey" if locked else colour
    light, mid, dark = M.PAL[c]
    g = M.uid("g")
    body = (f'<circle cx="48" cy="51" r="44" fill="#000" opacity="0.25"/>'
            f'<circle cx="48" cy="48" r="44" fill="#FFFFFF"/>'
            f'<circle cx="48" cy="48" r="39" fill="{dark}"/>'
            f'<circle cx="48" cy="48" r="35" fill="url(#{g})"/>'
            f'<ellipse cx="48" cy="30" rx="24" ry="11" fill="#fff" opacity="0.38"/>')
    # The mode's badge in the lower right.
    bl, bm, bd = M.PAL["grey" if locked else colour]
    body += (f'<circle cx="78" cy="78" r="15" fill="#fff"/><circle cx="78" cy="78" r="12" fill="{bd}"/>'
             + M.icon_glyph(78, 78, 16, "key" if locked else icon, dark=bd))
    return M.svg(d, d, body, M.lin(g, light, mid))


def level_stars(n):
    w, h = 96, 40
    parts = []
    for k in range(3):
        cx = 20 + k * 28
        cy = 22 if k != 1 else 16
        filled = k < n
        light, mid, dark = M.PAL["gold"] if filled else ("#D6D2C8", "#A8A294", "#6E685C")
        g = M.uid("g")
        dp = M.star_path(cx, cy, 15, 7)
        parts.append((M.lin(g, light, mid), f'<path d="{dp}" fill="{dark}" stroke="{dark}" stroke-width="4" stroke-linejoin="round"/><path d="{dp}" fill="url(#{g})"/>'))
    return M.svg(w, h, "".join(p[1] for p in parts), "".join(p[0] for p in parts))


def padlock():
    w, h = 110, 124
    g = M.uid("g")
    l, m, d = M.PAL["gold"]
    body = (f'<path d="M28,58 V40 a27,27 0 0 1 54,0 V58" fill="none" stroke="#6E6E7A" stroke-width="14"/>'
            f'<path d="M28,58 V40 a27,27 0 0 1 54,0 V58" fill="none" stroke="#B8B8C6" stroke-width="6"/>'
            f'<rect x="10" y="54" width="90" height="66" rx="16" fill="#000" opacity="0.2"/>'
            f'<rect x="10" y="50" width="90" height="66" rx="16" fill="{d}"/>'
            f'<rect x="15" y="55" width="80" height="56" rx="12" fill="url(#{g})"/>'
            f'<rect x="20" y="58" width="70" height="18" rx="8" fill="#fff" opacity="0.35"/>'
            f'<circle cx="55" cy="78" r="9" fill="{d}"/><rect x="51" y="80" width="8" height="20" rx="3" fill="{d}"/>')
    return M.svg(w, h, body, M.lin(g, l, m))


def more_levels():
    w, h = 220, 200
    body = (f'<rect x="100" y="70" width="20" height="126" rx="6" fill="#7A4A22" stroke="#4F2C10" stroke-width="4"/>'
            f'<ellipse cx="110" cy="194" rx="60" ry="8" fill="#000" opacity="0.18"/>')
    d2, b2 = M.plate(8, 14, 204, 96, 20, "wood", border=6)
    body += b2
    for k in range(3):
        body += f'<circle cx="{72 + k * 38}" cy="62" r="11" fill="#FFF2A0" stroke="#5F3714" stroke-width="4"/>'
    body += f'<path d="{M.star_path(30, 22, 14, 6)}" fill="#FFD23F" stroke="#9C6B07" stroke-width="3"/>'
    body += f'<path d="{M.star_path(192, 104, 12, 5)}" fill="#FFD23F" stroke="#9C6B07" stroke-width="3"/>'
    return M.svg(w, h, body, d2)


def friend_frame():
    w, h = 76, 86
    body = (f'<path d="M6,4 H70 a4,4 0 0 1 4,4 V70 a4,4 0 0 1 -4,4 H46 L38,84 L30,74 H6 a4,4 0 0 1 -4,-4 V8 a4,4 0 0 1 4,-4 Z" '
            f'fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linejoin="round"/>'
            f'<path d="M6,4 H70 a4,4 0 0 1 4,4 V70 a4,4 0 0 1 -4,4 H46 L38,84 L30,74 H6 a4,4 0 0 1 -4,-4 V8 a4,4 0 0 1 4,-4 Z" '
            f'fill="none" stroke="#E08A1C" stroke-width="3" stroke-linejoin="round"/>')
    return M.svg(w, h, body)


def side_button(colour, kind):
    return M.round_button(112, colour, M.icon_glyph(56, 52, 62, kind))


def fb_glyph(cx, cy, s):
    return M.text(cx, cy + s * 0.06, "f", s, fill="#fff", weight="bold")


def atlases():
    a1, a2, a3, a4 = {}, {}, {}, {}
    for mode, (colour, icon) in MODE_COLOURS.items():
        a1[f"mapLevel{mode}"] = level_button(colour, icon, False)
        a1[f"mapLevel{mode}Locked"] = level_button(colour, icon, True)
    for n in (1, 2, 3):
        a1[f"levelStars{n}"] = level_stars(n)
    a2["lock"] = padlock()
    a2["moreLevels"] = more_levels()
    a2["mapFriend"] = friend_frame()
    a2["sendLifeButton"] = M.round_button(44, "red", f'<path d="{M.heart_d(22, 22, 11)}" fill="#fff"/>')
    a3["giftsButton"] = side_button("pink", "gift")
    a3["storyButton"] = side_button("orange", "book")
    a3["moreGamesButton"] = side_button("teal", "globe")
    a3["dailyBonusButton"] = side_button("gold", "crown")
    a4["offlineIcon"] = M.round_button(76, "grey", M.icon_glyph(38, 38, 40, "close", fill="#D9393A"))
    a4["fbButton"] = M.round_button(96, "blue", fb_glyph(48, 48, 64))
    defs, body = M.plate(0, 0, 260, 84, 26, "blue", border=5)
    a4["fbEarnButton"] = M.svg(260, 88, body + fb_glyph(40, 42, 56), defs)
    return {"map1": a1, "map2": a2, "map3": a3, "map4": a4}
