#!/usr/bin/env python3
"""Writes the game's SVG sources under data/art/<atlas>/<texture name>.svg.

The art is drawn from a handful of shared shapes (glossy rounded plates, badges, stars,
coins, hearts, simple characters) and one palette, kept in svg_shapes, so every texture
looks like part of one set. Run it again after changing a shape; the SVGs are committed, the PNGs are not.
"""
import json
import math
import os
import sys

import map_art
import svg_shapes
import svgs_bonus
import tutorial_art
from svg_shapes import (PAL, INK, uid, svg, lin, rad, text, star_path, star,
                        heart, coin, button, round_button, panel, slot, icon_glyph, badge, character,
                        tile_back, gem_tile, letter, point_badges, bar, frame_bar, flag, frames)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "data", "art")
# ---- atlases ---------------------------------------------------------------------------------

TITLE_WORD = "TALLOWIND"


def title_tiles(step=96, pad=12):
    """The game's name in letter tiles, alone: the start screen fits it to the stage's width."""
    size = step * 0.875
    W, H = round(len(TITLE_WORD) * step + 2 * pad), round(size + 44 + 2 * pad)
    defs, body = "", []
    for i, ch in enumerate(TITLE_WORD):
        x = pad + i * step + (step - size) / 2
        y = pad + 22 + 22 * math.sin(i * 0.9)
        rot = (-1) ** i * 6
        d, b = tile_back(84, 84)
        defs += d
        body.append(f'<g transform="translate({x:.1f},{y:.1f}) scale({size / 84:.3f}) rotate({rot} 42 42)">{b}{text(42, 40, ch, 52, fill=INK)}</g>')
    return svg(W, H, "".join(body), defs)


def title_scene(W, H, title_span=None, title=True):
    """Sky, hills and the game's name in letter tiles: the splash; without the name, the start
    picture (the start screen lays the name over it, title_tiles).

    title_span keeps the name inside that width around the centre."""
    defs = (lin("sky", "#7FD3FF", "#FFE6B0") + lin("hill1", "#8EDB6A", "#4FA23A") + lin("hill2", "#6CC25A", "#2F8A34")
            + rad("sun", "#FFFBD0", "#FFD23F"))
    sx, sy = W / 1024, H / 1024
    body = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>',
            f'<circle cx="{790 * sx}" cy="{210 * sy}" r="90" fill="url(#sun)" opacity="0.95"/>']
    for cx, cy, s_ in ((180, 170, 1.0), (520, 120, 0.7), (860, 360, 0.8)):
        body.append(f'<g opacity="0.9" transform="translate({cx * sx},{cy * sy}) scale({s_})"><ellipse cx="0" cy="0" rx="80" ry="34" fill="#fff"/>'
                    f'<ellipse cx="-40" cy="-18" rx="44" ry="34" fill="#fff"/><ellipse cx="30" cy="-26" rx="50" ry="40" fill="#fff"/></g>')
    body.append(f'<path d="M0,{720 * sy} Q{260 * sx},{600 * sy} {520 * sx},{700 * sy} T{W},{660 * sy} L{W},{H} L0,{H} Z" fill="url(#hill1)"/>')
    body.append(f'<path d="M0,{820 * sy} Q{300 * sx},{720 * sy} {620 * sx},{810 * sy} T{W},{780 * sy} L{W},{H} L0,{H} Z" fill="url(#hill2)"/>')
    word = TITLE_WORD if title else ""
    step = min(96, ((title_span or W) - 60) / len(TITLE_WORD))
    size = step * 0.875
    for i, ch in enumerate(word):
        x = W / 2 + (i - (len(word) - 1) / 2) * step - size / 2
        y = 380 * sy + 22 * math.sin(i * 0.9)
        rot = (-1) ** i * 6
        d, b = tile_back(84, 84)
        defs += d
        body.append(f'<g transform="translate({x:.1f},{y:.1f}) scale({size / 84:.3f}) rotate({rot} 42 42)">{b}{text(42, 40, ch, 52, fill=INK)}</g>')
    # The tagline under the title is a game text on the start screen (in the player's language).
    for x, y, s_ in ((150, 600, 14), (880, 540, 10), (700, 640, 8), (300, 480, 9)):
        body.append(f'<path d="{star_path(x * sx, y * sy, s_, s_ * .45)}" fill="#fff" opacity="0.85"/>')
    return svg(W, H, "".join(body), defs)


def startup():
    a = {}
    W = H = 1024
    # 1022 so that the picture and its packing gap fit a 1024 page side
    a["startBackground"] = title_scene(W, H, title=False).replace(f'width="{W}" height="{H}"', 'width="1022" height="1022"', 1)
    a["startTitle"] = title_tiles()
    # the start screen puts the meter 18 right of and 4 below the frame's corner
    a["loadingBar"] = frame_bar(520, 46, track=(16, 2, 488, 36))
    a["loadingMeter"] = bar(484, 32, "orange")
    a["startGameButton"] = button(300, 110, "green")
    a["facebookButton"] = button(300, 110, "blue", icon=icon_glyph(48, 53, 56, "people"))
    return a


# Booster pictures: colour and glyph by booster name.
HELPER_ICONS = {"moves": ("teal", "shoe"), "time": ("blue", "clock"), "bonusTile": ("orange", "bomb"),
                "wildcardTile": ("purple", "wildcard"), "addVowel": ("blue", "vowel"), "shuffle": ("green", "shuffle"),
                "smash": ("red", "hammer"), "detonator": ("orange", "bomb"), "switch": ("teal", "swap"),
                "removeLocker": ("gold", "key"), "extraMoves": ("teal", "shoe"), "extraTime": ("blue", "clock"),
                "neutralizeBomb": ("green", "check"), "life": ("red", "")}


def common():
    a = {}
    a["toolTip"] = slot(38, 38, "cream", r=10)
    # loading animation parts
    a["anim/loadingTile"] = gem_tile("orange", text(39, 36, "A", 40, fill="#fff", stroke="#A2520C", sw=4))
    a["anim/loadingSpark"] = svg(40, 40, f'<path d="{star_path(20, 20, 18, 6, 4)}" fill="#FFF6A0"/>')
    a["anim/spider"] = spider(90, 90)
    a["anim/thread"] = svg(4, 120, '<rect x="1" width="2" height="120" fill="#E8E8F0" opacity="0.9"/>')
    a["anim/coinSpin"] = coin(48, 48)
    a["spinner"] = svg(84, 84, "".join(
        f'<circle cx="{42 + 30 * math.cos(math.radians(a_))}" cy="{42 + 30 * math.sin(math.radians(a_))}" r="{4 + i * 0.9}" fill="#2F7FE0" opacity="{0.25 + i * 0.09}"/>'
        for i, a_ in enumerate(range(0, 360, 45))))
    a["mapArrow"] = svg(60, 70, f'<path d="M30,66 L4,36 L18,36 L18,4 L42,4 L42,36 L56,36 Z" fill="#FFD23F" stroke="#A2520C" stroke-width="4" stroke-linejoin="round"/>'
                        f'<path d="M22,8 L30,8 L30,34 L22,34 Z" fill="#fff" opacity="0.5"/>')
    a["fullStar"] = star(64, 64)
    a["emptyStar"] = star(64, 64, empty=True)
    a["goalAlertBack"] = panel(560, 300, "cream")
    a["loseLifeIcon"] = broken_heart(90, 90)
    a["exitButton"] = badge(90, "red", "door")
    a["taskSupport1"] = slot(120, 120, "cream", 0.92, r=24)
    a["checkBoxOff"] = box(False)
    a["boosterToolTip"] = slot(300, 160, "cream", r=20)
    # panels
    p = {
        "alertBack": panel(580, 430), "alertSupport": slot(520, 200, "cream", 0.9), "settingsPanel": panel(280, 400),
        "startLevelPanelBack": panel(600, 660), "panelHeader": bar(420, 80, "orange", r=24), "starsBack": slot(300, 110, "wood", 0.9, r=40),
        "goalHolderBack": slot(300, 120, "cream"), "goalHolderSide": slot(40, 120, "wood", r=12), "iconSupport": svg(150, 150,
            f'<circle cx="75" cy="75" r="72" fill="{PAL["wood"][2]}"/><circle cx="75" cy="75" r="66" fill="{PAL["cream"][1]}"/><circle cx="75" cy="70" r="60" fill="{PAL["cream"][0]}"/>'),
        "bonusSupport": slot(260, 90, "gold", r=24), "langSlotBack": slot(300, 56, "cream", r=18), "friendItem": slot(110, 130, "cream"),
        "giftItem": slot(480, 90, "cream"), "highScoreItem": slot(130, 150, "cream"), "highscoresBack": slot(700, 190, "wood", 0.85, r=30),
        "pictureHolder": slot(96, 96, "wood", r=16), "numBack": svg(44, 44, f'<circle cx="22" cy="22" r="20" fill="#8E1F22"/><circle cx="22" cy="21" r="17" fill="#D9393A"/>'),
        "boosterItem": slot(120, 120, "cream", r=22), "dayBonusItem": slot(100, 120, "cream"), "dayBonusItemActive": slot(100, 120, "gold"),
        "searchBox": slot(420, 60, "cream", r=28), "scrollerTrack": slot(18, 300, "wood", 0.6, r=9), "scrollerPointer": slot(26, 60, "orange", r=13),
        "checkedBox": box(True), "uncheckedBox": box(False), "booster": slot(128, 128, "blue", r=26), "boosterActive": slot(128, 128, "gold", r=26),
        "ratingStar": star(70, 70), "winnerStars": svg(180, 70, "".join(f'<path d="{star_path(30 + i * 60, 38 - (10 if i == 1 else 0), 28, 13)}" fill="#F3B81F" stroke="#9C6B07" stroke-width="3"/>' for i in range(3))),
        "passArrow": svg(90, 60, f'<path d="M4,20 L54,20 L54,4 L86,30 L54,56 L54,40 L4,40 Z" fill="#7EE06A" stroke="#1D6B25" stroke-width="4" stroke-linejoin="round"/>'),
        "goalCompleted": badge(60, "green", "check"), "goalFailed": badge(60, "red", "close"), "skull": badge(110, "grey", "skull"),
        "add3moves": add_moves(),
    }
    buttons = {"okButton": ("green", ""), "playButton": ("green", ""), "facebookButton": ("blue", "people"), "endGameButton": ("red", ""),
               "shareBonusButton": ("blue", ""), "skipTutorialButton": ("orange", ""), "buyAndContinueButton": ("green", ""),
               "sendLifeButton": ("pink", ""), "sendBackButton": ("pink", ""), "acceptButton": ("green", ""), "inviteButton": ("blue", ""),
               "logOutButton": ("red", "door"), "contactUsButton": ("teal", "mail"), "maxReachedButton": ("grey", ""), "cooldownButton": ("grey", "clock"),
               "spinButton": ("orange", ""), "selectAllButtonChecked": ("green", "check"), "selectAllButtonUnchecked": ("grey", ""),
               "giftsTab": ("grey", ""), "giftsTabActive": ("orange", ""), "receiveGiftsTab": ("grey", ""), "receiveGiftsTabActive": ("orange", "")}
    for n, (c, ic) in buttons.items():
        w, h = (240, 96) if "Tab" not in n else (220, 80)
        # Log-out carries no label: its door stands in the middle.
        cx = w / 2 if n == "logOutButton" else 40
        p[n] = button(w, h, c, icon=icon_glyph(cx, (h - 4) / 2, h * 0.45, ic) if ic else "")
    rounds = {"closeButton": ("red", "close"), "backButton": ("orange", "back"), "soundOnButton": ("blue", "speaker"), "soundOffButton": ("grey", "speaker+"),
              "musicOnButton": ("blue", "note"), "musicOffButton": ("grey", "note+"), "localeButton": ("teal", "globe")}
    for n, (c, ic) in rounds.items():
        d = 80 if n == "closeButton" else 100
        g = icon_glyph(d / 2, d / 2, d * 0.55, ic.rstrip("+"), dark=PAL[c][2])
        if ic.endswith("+"):
            g += icon_glyph(d / 2, d / 2, d * 0.55, "mute")
        p[n] = round_button(d, c, g)
    for girl in (False, True):
        who = "girl" if girl else "boy"
        p[who] = character(170, 220, girl, "happy")
        p[who + "Happy"] = character(170, 220, girl, "happy")
        p[who + "Sad"] = character(170, 220, girl, "sad")
        p[who + "Idle"] = character(170, 220, girl, "idle")
    p["girlSad2"] = character(170, 220, True, "sad")
    p["boyAndGirl"] = pair()
    p["bigFairy"] = character(220, 270, True, "happy", fairy=True)
    for k, v in p.items():
        a["panels/" + k] = v
    b = {"coin": coin(48, 48), "coinBig": coin(84, 84), "coinShadow": svg(84, 30, '<ellipse cx="42" cy="15" rx="38" ry="12" fill="#000" opacity="0.3"/>'),
         "cash": coin(48, 48, "green", "C"), "life": heart(56, 52), "livesBar": frame_bar(210, 64), "coinsBar": frame_bar(230, 64),
         "infiniteLives": round_button(60, "red", icon_glyph(30, 30, 36, "infinity")),
         "notificationBubble": svg(44, 44, '<circle cx="22" cy="23" r="20" fill="#8E1F22"/><circle cx="22" cy="21" r="18" fill="#E03A3A"/><ellipse cx="18" cy="13" rx="8" ry="4" fill="#fff" opacity="0.5"/>'),
         "pointsSymbol": star(40, 40), "taskCheckmark": badge(44, "green", "check"), "wordCheckmark": badge(44, "green", "check"),
         "settingsButton": round_button(90, "purple", icon_glyph(45, 45, 50, "gear", dark=PAL["purple"][2])),
         "settingsButtonOpen": round_button(90, "orange", icon_glyph(45, 45, 50, "gear", dark=PAL["orange"][2])),
         "helpButton": round_button(90, "teal", icon_glyph(45, 45, 50, "question", dark=PAL["teal"][2])),
         "helperHolder": slot(110, 110, "cream", r=24), "helperHolderActive": slot(110, 110, "gold", r=24),
         "freeCoinMeterBg": frame_bar(120, 26), "freeCoinMeter": bar(100, 16, "gold")}
    for k, v in b.items():
        a["bars/" + k] = v
    a["icons/coins3"] = pile(3)
    a["icons/coins4"] = pile(4)
    a["icons/lives4Big"] = hearts4()
    for code in ["en", "de", "fr", "es", "it", "pt", "sv", "nl", "nb", "ro"]:
        a["flags/" + code] = flag(code)
    for n, (c, ic) in HELPER_ICONS.items():
        g = icon_glyph(40, 40, 46, ic, dark=PAL[c][2]) if ic else ""
        g2 = icon_glyph(70, 70, 80, ic, dark=PAL[c][2]) if ic else ""
        if n == "life":
            a["helpers/life"] = heart(80, 80)
            a["helpers/life2x"] = heart(140, 140)
            continue
        a["helpers/" + n] = round_button(80, c, g)
        a["helpers/" + n + "2x"] = round_button(140, c, g2)
    a["helpers/movesBombIcon"] = round_button(80, "purple", icon_glyph(40, 40, 46, "bomb"))
    modes = {"score": ("gold", "target"), "jelly": ("blue", "ink"), "time": ("blue", "clock"), "collect": ("orange", "feather"), "tasks": ("green", "check"),
             "words": ("purple", "letters"), "items": ("teal", "tile"), "boss": ("red", "crown")}
    for m, (c, ic) in modes.items():
        g = quill_icon(50, 50, 60) if ic == "feather" else icon_glyph(50, 50, 60, ic, dark=PAL[c][2])
        a[m + "Mode"] = round_button(100, c, g)
    for k in range(6):
        a[f"slots/symbol{k}"] = slot_symbol(k)
    a["slots/day"] = slot(90, 40, "gold", r=12)
    a["slots/spinEffect"] = svg(120, 120, f'<circle cx="60" cy="60" r="56" fill="#FFF6A0" opacity="0.5"/>')
    return a


def spider(w, h):
    cx, cy = w / 2, h / 2
    legs = "".join(f'<path d="M{cx},{cy} Q{cx + s * 26},{cy - 20 + i * 12} {cx + s * 40},{cy - 8 + i * 14}" stroke="#2B2B36" stroke-width="4" fill="none" stroke-linecap="round"/>'
                   for s in (-1, 1) for i in range(4))
    return svg(w, h, legs + f'<ellipse cx="{cx}" cy="{cy + 4}" rx="18" ry="20" fill="#3A3A48"/><circle cx="{cx}" cy="{cy - 14}" r="12" fill="#4A4A5A"/>'
                      f'<circle cx="{cx - 5}" cy="{cy - 16}" r="4" fill="#fff"/><circle cx="{cx + 5}" cy="{cy - 16}" r="4" fill="#fff"/>'
                      f'<circle cx="{cx - 5}" cy="{cy - 15}" r="2" fill="#000"/><circle cx="{cx + 5}" cy="{cy - 15}" r="2" fill="#000"/>')


def broken_heart(w, h):
    base = heart(w, h)
    return base.replace("</svg>", f'<path d="M{w / 2},{h * .25} L{w * .44},{h * .45} L{w * .56},{h * .55} L{w * .48},{h * .82}" stroke="#fff" stroke-width="5" fill="none" stroke-linejoin="round"/></svg>')


def box(checked):
    d = 56
    body = (f'<rect x="2" y="4" width="{d - 4}" height="{d - 4}" rx="12" fill="#000" opacity="0.2"/>'
            f'<rect x="2" y="2" width="{d - 4}" height="{d - 4}" rx="12" fill="{PAL["wood"][2]}"/>'
            f'<rect x="6" y="6" width="{d - 12}" height="{d - 12}" rx="9" fill="#FFFBEF"/>')
    if checked:
        body += icon_glyph(d / 2, d / 2, 40, "check", fill="#2F9E3A")
    return svg(d, d, body)


def add_moves():
    base = round_button(130, "teal", icon_glyph(65, 55, 60, "shoe"))
    return base.replace("</svg>", text(65, 100, "+3", 32, stroke="#11675E", sw=5) + "</svg>")


def pile(n):
    w, h = 120, 100
    parts = []
    defs = ""
    for i in range(n):
        x, y = 16 + (i % 2) * 40 + (i // 2) * 12, 44 - (i // 2) * 26 + (i % 2) * 6
        c = coin(56, 56)
        inner = c[c.index("<defs>"):c.rindex("</svg>")]
        parts.append(f'<svg x="{x}" y="{y}" width="56" height="56" viewBox="0 0 56 56">{inner}</svg>')
    return svg(w, h, "".join(parts), defs)


def hearts4():
    parts = []
    for i, (x, y) in enumerate(((10, 40), (70, 40), (40, 8), (100, 8))):
        c = heart(60, 56)
        parts.append(f'<svg x="{x}" y="{y}" width="60" height="56" viewBox="0 0 60 56">{c[c.index("<defs>"):c.rindex("</svg>")]}</svg>')
    return svg(170, 100, "".join(parts))


def pair():
    b = character(170, 220, False, "happy")
    g = character(170, 220, True, "happy")
    inner = lambda s: s[s.index("<defs>"):s.rindex("</svg>")]
    return svg(320, 220, f'<svg x="0" y="0" width="170" height="220" viewBox="0 0 170 220">{inner(b)}</svg>'
                         f'<svg x="150" y="0" width="170" height="220" viewBox="0 0 170 220">{inner(g)}</svg>')


def quill_icon(cx, cy, s):
    return (f'<path d="M{cx - s * .35},{cy + s * .45} C{cx - s * .2},{cy} {cx + s * .1},{cy - s * .4} {cx + s * .45},{cy - s * .45} '
            f'C{cx + s * .35},{cy - s * .1} {cx},{cy + s * .25} {cx - s * .35},{cy + s * .45} Z" fill="#fff" stroke="#7A4A1A" stroke-width="2"/>'
            f'<path d="M{cx - s * .35},{cy + s * .45} L{cx + s * .3},{cy - s * .3}" stroke="#7A4A1A" stroke-width="2"/>')


def slot_symbol(k):
    kinds = [("grey", "tile"), ("gold", "target"), ("red", "crown"), ("blue", "clock"), ("purple", "wand"), ("orange", "bomb")]
    c, ic = kinds[k]
    return round_button(90, c, icon_glyph(45, 45, 54, ic, dark=PAL[c][2]))


def game(letters):
    a = {}
    a["itemBack"] = gem_tile("cream")
    for ch in sorted(letters):
        a["alphabet/char" + ch] = letter(ch, False)
        a["alphabet/char" + ch + "selected"] = letter(ch, True)
    # bomb markings keep to the tile's rim so the letter in the middle stays clear
    def arrow(x, y, dx, dy):
        px, py = -dy, dx
        return (f'<path d="M{x + dx * 9},{y + dy * 9} L{x + px * 7},{y + py * 7} L{x - px * 7},{y - py * 7} Z" '
                f'fill="#fff" stroke="#5A2A00" stroke-width="1.5" stroke-linejoin="round"/>')
    bomb_glyph = {
        "rowBomb": lambda: arrow(6, 38, -1, 0) + arrow(72, 38, 1, 0),
        "columnBomb": lambda: arrow(39, 6, 0, -1) + arrow(39, 70, 0, 1),
        "crossLineBomb": lambda: arrow(6, 38, -1, 0) + arrow(72, 38, 1, 0) + arrow(39, 6, 0, -1) + arrow(39, 70, 0, 1),
        "crossBomb": lambda: "".join(f'<circle cx="{x}" cy="{y}" r="5" fill="#fff" stroke="#5A2A00" stroke-width="1.5"/>'
                                     for x, y in ((11, 10), (67, 10), (11, 64), (67, 64))),
        "wrappedBomb": lambda: '<rect x="7" y="6" width="64" height="62" rx="10" fill="none" stroke="#fff" stroke-width="3.5" stroke-dasharray="8 5" opacity="0.95"/>',
    }
    colours = {"rowBomb": "orange", "columnBomb": "orange", "crossLineBomb": "red", "crossBomb": "purple", "wrappedBomb": "blue"}
    for n, gl in bomb_glyph.items():
        a["gems/" + n] = gem_tile(colours[n], gl())
    a["gems/wildcard"] = gem_tile("purple", text(39, 36, "?", 44, fill="#fff", stroke="#4A2488", sw=4))
    a["gems/wildcardSelected"] = gem_tile("pink", f'<path d="{star_path(62, 16, 10, 4)}" fill="#FFF6A0"/>', 78, 92)
    d, b = tile_back(156, 78, "gold")
    a["gems/hDoubleItemBack"] = svg(156, 78, b + '<path d="M78,14 L78,62" stroke="#9C6B07" stroke-width="2" stroke-dasharray="4 4" opacity="0.5"/>', d)
    d, b = tile_back(78, 156, "gold")
    a["gems/vDoubleItemBack"] = svg(78, 156, b + '<path d="M14,78 L64,78" stroke="#9C6B07" stroke-width="2" stroke-dasharray="4 4" opacity="0.5"/>', d)
    a["gems/glow"] = svg(100, 100, '<rect x="4" y="4" width="92" height="92" rx="24" fill="url(#glw)" opacity="0.85"/>',
                         '<radialGradient id="glw" cx="0.5" cy="0.5" r="0.5"><stop offset="0.55" stop-color="#FFF3A0" stop-opacity="0.9"/><stop offset="1" stop-color="#FFB000" stop-opacity="0"/></radialGradient>')
    a["gems/quill"] = svg(78, 78, quill_icon(39, 39, 64))
    # a bright tile with wings that stand out from its rim, so it reads as a letter that flies
    a["gems/flyingLetter"] = gem_tile("gold", '<path d="M6,30 Q-2,12 14,6 Q12,20 20,26 Z" fill="#fff" stroke="#9C6B07" stroke-width="2"/>'
                                              '<path d="M72,30 Q80,12 64,6 Q66,20 58,26 Z" fill="#fff" stroke="#9C6B07" stroke-width="2"/>')
    # ink lies under the tiles: it is wider than a tile so a bold rim shows round the letter
    a["gems/singleInk"] = ink_blot(1)
    a["gems/doubleInk"] = ink_blot(2)
    # obstacle clips: frame 00 is the obstacle at rest, the later frames break it apart
    for i in range(4):
        t = i / 3
        a[f"gems/amulet_{i:02d}"] = amulet(False, t)
        a[f"gems/lockedAmulet_{i:02d}"] = amulet(True, t)
        a[f"gems/fullVial_{i:02d}"] = vial(t)
        a[f"gems/virus_{i:02d}"] = web(t)
        a[f"gems/virusGen_{i:02d}"] = fade(virus_source(), 1 - t * 0.8)
        a[f"effects/crossLineExplosion_{i:02d}"] = svg(120, 120, f'<circle cx="60" cy="60" r="{20 + i * 12}" fill="#FFF3A0" opacity="{1 - t * 0.8:.2f}"/>'
                                                                  f'<circle cx="60" cy="60" r="{10 + i * 8}" fill="#fff" opacity="{1 - t * 0.9:.2f}"/>')
        a[f"effects/explosionJet_{i:02d}"] = svg(160, 40, f'<rect x="{i * 10}" y="{12 + i * 2}" width="{160 - i * 20}" height="{16 - i * 4}" rx="{8 - i * 2}" fill="#FFE45C" opacity="{1 - t * 0.7:.2f}"/>'
                                                          f'<rect x="{10 + i * 10}" y="{17 + i}" width="{140 - i * 20}" height="{6 - i}" rx="3" fill="#fff" opacity="{1 - t * 0.7:.2f}"/>')
        a[f"effects/virusExpanding_{i:02d}"] = fade(web(0), 0.3 + t * 0.7)
    for i in range(6):
        a[f"effects/matchAnim_{i:02d}"] = svg(100, 100, f'<circle cx="50" cy="50" r="{14 + i * 6}" fill="none" stroke="#FFE45C" stroke-width="{8 - i}" opacity="{1 - i * 0.15:.2f}"/>'
                                                        + "".join(f'<path d="{star_path(50 + (18 + i * 6) * math.cos(math.radians(a_)), 50 + (18 + i * 6) * math.sin(math.radians(a_)), 7, 3, 4)}" fill="#fff" opacity="{1 - i * 0.15:.2f}"/>'
                                                                  for a_ in range(0, 360, 72)))
    a["gems/boss"] = boss(156, 156)
    a["gems/bossBroom"] = svg(70, 140, '<rect x="31" y="0" width="8" height="90" rx="4" fill="#A8672E"/><path d="M14,90 L56,90 L66,138 L4,138 Z" fill="#F3B81F" stroke="#9C6B07" stroke-width="3"/>')
    # the boss's health bar stands upright; the meter is light so a tint can colour it
    a["gems/broomHandle"] = svg(22, 120, '<rect x="0" y="0" width="22" height="120" rx="11" fill="#5F3714"/><rect x="3" y="3" width="16" height="114" rx="8" fill="#3B2412"/>')
    a["gems/broomHandleFull"] = svg(14, 110, '<rect width="14" height="110" rx="7" fill="#F4F4F4"/><rect x="3" y="4" width="4" height="102" rx="2" fill="#fff"/>')
    for i in range(4):
        t = i / 3
        a[f"gems/singleLock_{i:02d}"] = ribbon(1, t)
        a[f"gems/doubleLock_{i:02d}"] = ribbon(2, t)
        a[f"gems/singleIce_{i:02d}"] = ice(1, t)
        a[f"gems/doubleIce_{i:02d}"] = ice(2, t)
        a[f"gems/batIdle_{i:02d}"] = bat(i, "idle")
        a[f"gems/batFly_{i:02d}"] = bat(i, "fly")
        a[f"gems/batDestroy_{i:02d}"] = bat(i, "destroy")
    for i in range(6):
        r = 10 + i * 7
        a[f"effects/removeEffect{i:02d}"] = svg(100, 100, f'<path d="{star_path(50, 50, r + 8, r * .5, 8, i * 10)}" fill="#FFF3A0" opacity="{1 - i * 0.15:.2f}"/>'
                                                          f'<circle cx="50" cy="50" r="{r * .6}" fill="#fff" opacity="{0.9 - i * 0.15:.2f}"/>')
    # parts of the board's armature effects
    a["anim/hammer"] = svg(90, 90, icon_glyph(45, 45, 80, "hammer", fill="#9A9AA8"))
    # the in-game boosters' idle armatures on the boosters bar
    for n in ("shuffle", "smash", "detonator", "switch", "removeLocker"):
        c, ic = HELPER_ICONS[n]
        a["anim/booster_" + n] = round_button(80, c, icon_glyph(40, 40, 46, ic, dark=PAL[c][2]))
    a["anim/arrow"] = svg(90, 40, '<path d="M4,20 L70,20 M56,6 L74,20 L56,34" stroke="#F3B81F" stroke-width="8" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
    a["anim/wand"] = svg(90, 90, icon_glyph(45, 45, 80, "wand"))
    a["anim/spark"] = svg(40, 40, f'<path d="{star_path(20, 20, 18, 6, 4)}" fill="#FFF6A0"/>')
    a["anim/ring"] = svg(120, 120, '<circle cx="60" cy="60" r="52" fill="none" stroke="#FFE45C" stroke-width="10" opacity="0.9"/>')
    a["anim/hit"] = svg(100, 100, f'<path d="{star_path(50, 50, 46, 20, 7)}" fill="#FF8A7A" stroke="#fff" stroke-width="4"/>')
    # board frame pieces (cell 78, outline 6, inset 13)
    a["frame/back"] = svg(78, 78, f'<rect width="78" height="78" fill="#3E2A5C" opacity="0.72"/><rect x="1" y="1" width="76" height="76" rx="6" fill="#4D3870" opacity="0.6"/>')
    fc = PAL["gold"]
    # The light line runs down the middle of the band, so pieces meet line to line after any
    # quarter turn; an inner corner bends the band round a hole's corner with the same line.
    a["frame/vertical"] = svg(6, 52, f'<rect width="6" height="52" fill="{fc[1]}"/><rect x="2" width="2" height="52" fill="{fc[0]}"/>')
    a["frame/horizontal"] = svg(52, 6, f'<rect width="52" height="6" fill="{fc[1]}"/><rect y="2" width="52" height="2" fill="{fc[0]}"/>')
    a["frame/shortVertical"] = svg(6, 26, f'<rect width="6" height="26" fill="{fc[1]}"/><rect x="2" width="2" height="26" fill="{fc[0]}"/>')
    a["frame/shortHorizontal"] = svg(26, 6, f'<rect width="26" height="6" fill="{fc[1]}"/><rect y="2" width="26" height="2" fill="{fc[0]}"/>')
    a["frame/corner"] = svg(19, 19, f'<path d="M19,0 L19,6 A13,13 0 0 0 6,19 L0,19 A19,19 0 0 1 19,0 Z" fill="{fc[1]}"/><path d="M19,2 L19,4 A15,15 0 0 0 4,19 L2,19 A17,17 0 0 1 19,2 Z" fill="{fc[0]}"/>')
    a["frame/innerCorner"] = svg(13, 13, f'<path d="M0,0 L13,0 L13,6 A7,7 0 0 0 6,13 L0,13 Z" fill="{fc[1]}"/><path d="M13,2 L13,4 A9,9 0 0 0 4,13 L2,13 A11,11 0 0 1 13,2 Z" fill="{fc[0]}"/>')
    a["frame/dropExit"] = svg(48, 24, f'<path d="M2,0 L46,0 L30,22 L18,22 Z" fill="{fc[1]}" stroke="{fc[2]}" stroke-width="2"/><path d="M24,4 L24,16 M18,11 L24,17 L30,11" stroke="#fff" stroke-width="3" fill="none"/>')
    # in-game bars
    a["movesBar"] = round_button(150, "blue", "")
    # The meter (202 x 28) sits 1 left of and 2 above the dark track; the wood frame behind both
    # has its inset exactly where the meter goes. The whole bar fits the landscape side column.
    a["starsBar"] = svg(200, 24, '<rect width="200" height="24" rx="12" fill="#3B2412"/>'
                                 '<rect x="3" y="2" width="194" height="6" rx="3" fill="#000" opacity="0.3"/>')
    a["starsMeter"] = bar(202, 28, "gold")
    a["starsMeterShape"] = frame_bar(234, 46, track=(16, 9, 202, 28))
    a["gameSideBar"] = panel(260, 700, "wood")
    a["sideBarShort1"] = panel(260, 330, "wood")
    a["sideBarShort2"] = panel(260, 330, "wood")
    return a


def ribbon(n, t):
    # the ribbon runs along the top (and down the left side) and ties at the top left, clear of
    # the letter and of its points in the lower right
    op = 1 - t * 0.8
    s = 1 + t * 0.3
    body = (f'<g opacity="{op:.2f}" transform="translate(39 39) scale({s:.2f}) translate(-39 -39)">'
            f'<rect x="0" y="4" width="78" height="11" fill="#E03A6A" stroke="#8E1539" stroke-width="1.5"/>'
            f'<rect x="0" y="6" width="78" height="2.5" fill="#fff" opacity="0.45"/>')
    if n == 2:
        body += ('<rect x="4" y="0" width="11" height="78" fill="#E03A6A" stroke="#8E1539" stroke-width="1.5"/>'
                 '<rect x="6" y="0" width="2.5" height="78" fill="#fff" opacity="0.45"/>')
    body += ('<path d="M14,14 L2,4 L2,24 Z M14,14 L26,4 L26,24 Z" fill="#B3204D" stroke="#8E1539" stroke-width="1.5"/>'
             '<circle cx="14" cy="14" r="5" fill="#F06A90"/></g>')
    return svg(78, 78, body)


def ice(n, t):
    # the letter must show through: a light glaze, a thicker frosted rim and shards for heavy ice
    op = (0.28 if n == 1 else 0.34) * (1 - t * 0.85)
    rim = (0.9 if n == 1 else 1.0) * (1 - t * 0.85)
    cracks = "" if t == 0 else f'<path d="M20,10 L34,36 L22,60 M34,36 L60,{30 + t * 20}" stroke="#fff" stroke-width="2" fill="none"/>'
    body = (f'<rect x="3" y="3" width="72" height="72" rx="12" fill="#BFEFFF" opacity="{op:.2f}"/>'
            f'<rect x="4" y="4" width="70" height="70" rx="11" fill="none" stroke="#E8FBFF" stroke-width="{4 if n == 1 else 7}" opacity="{rim:.2f}"/>'
            f'<rect x="4" y="4" width="70" height="70" rx="11" fill="none" stroke="#5BB8DA" stroke-width="1.5" opacity="{rim:.2f}"/>'
            f'<path d="M8,10 L24,8 L10,24 Z" fill="#fff" opacity="{rim:.2f}"/>')
    if n == 2:
        body += (f'<path d="M70,10 L60,8 L70,20 Z M8,68 L8,58 L18,70 Z" fill="#fff" opacity="{rim:.2f}"/>')
    return svg(78, 78, body + cracks)


def virus_source():
    # a spider on a pale, ringed web disc: it must stand out on the dark board
    disc = ('<circle cx="39" cy="39" r="36" fill="#EFE6FA" stroke="#C0392B" stroke-width="4"/>'
            + "".join(f'<circle cx="39" cy="39" r="{r}" fill="none" stroke="#B6A6CC" stroke-width="1.5"/>' for r in (12, 22, 31))
            + "".join(f'<path d="M39,39 L{39 + 34 * math.cos(math.radians(a_)):.1f},{39 + 34 * math.sin(math.radians(a_)):.1f}" stroke="#B6A6CC" stroke-width="1.5"/>'
                      for a_ in range(0, 360, 45)))
    sp = spider(78, 78)
    i = sp.index("</defs>") + len("</defs>")
    return sp[:i] + disc + sp[i:]


def ink_blot(n):
    fill, blob = ("#5A78FF", "#3F55E0") if n == 1 else ("#2B3BD8", "#1A2499")
    op = 0.85 if n == 1 else 0.95
    splash = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{blob}"/>' for x, y, r in ((8, 14, 7), (84, 20, 6), (12, 82, 6), (86, 80, 8), (48, 4, 5), (46, 90, 5)))
    body = (f'<g opacity="{op}"><rect x="2" y="2" width="90" height="90" rx="20" fill="{fill}"/>{splash}</g>'
            + ('' if n == 1 else '<rect x="5" y="5" width="84" height="84" rx="18" fill="none" stroke="#C8D2FF" stroke-width="3" stroke-dasharray="6 5"/>'))
    return svg(94, 94, body)


def bat(i, kind):
    flap = [0, 12, 20, 10][i]
    if kind == "idle":
        flap = [0, 4, 8, 4][i]
    op = 1.0 if kind != "destroy" else 1 - i * 0.3
    body = (f'<g opacity="{op:.2f}"><path d="M39,40 L6,{26 + flap} Q14,44 20,{50 - flap / 2} Q26,44 39,52 Z" fill="#4A3A6A"/>'
            f'<path d="M39,40 L72,{26 + flap} Q64,44 58,{50 - flap / 2} Q52,44 39,52 Z" fill="#4A3A6A"/>'
            f'<ellipse cx="39" cy="44" rx="12" ry="14" fill="#5E4A86"/><path d="M30,32 L33,24 L36,32 Z M42,32 L45,24 L48,32 Z" fill="#5E4A86"/>'
            f'<circle cx="34" cy="40" r="3.5" fill="#FFE45C"/><circle cx="44" cy="40" r="3.5" fill="#FFE45C"/></g>')
    return svg(78, 78, body)


def fade(svg_text, opacity):
    i = svg_text.index("</defs>") + len("</defs>")
    return svg_text[:i] + f'<g opacity="{opacity:.2f}">' + svg_text[i:-7] + "</g></svg>\n"


def amulet(locked, t):
    op = 1 - t * 0.85
    sc = 1 + t * 0.25
    body = (f'<g opacity="{op:.2f}" transform="translate(39 39) scale({sc:.2f}) translate(-39 -39)">'
            f'<path d="M39,6 L70,39 L39,72 L8,39 Z" fill="{PAL["teal"][2]}"/><path d="M39,12 L64,39 L39,66 L14,39 Z" fill="{PAL["teal"][1]}"/>'
            f'<path d="M39,12 L64,39 L39,39 L14,39 Z" fill="#fff" opacity="0.25"/><circle cx="39" cy="39" r="7" fill="#FFE45C"/>')
    if t > 0:
        body += f'<path d="M39,8 L35,30 L44,42 L38,70" stroke="#fff" stroke-width="2.5" fill="none"/>'
    if locked:
        body += ('<rect x="22" y="36" width="34" height="26" rx="5" fill="#9A9AA8" stroke="#5E5E6C" stroke-width="3"/>'
                 '<path d="M29,36 L29,28 Q39,16 49,28 L49,36" fill="none" stroke="#5E5E6C" stroke-width="4"/>')
    return svg(78, 78, body + "</g>")


def vial(t):
    op = 1 - t * 0.85
    return svg(78, 78, f'<g opacity="{op:.2f}" transform="rotate({t * 25:.1f} 39 39)">'
                       f'<path d="M30,10 L48,10 L48,24 Q64,34 62,54 Q58,72 39,72 Q20,72 16,54 Q14,34 30,24 Z" fill="#7B45D6" stroke="#4A2488" stroke-width="3"/>'
                       f'<path d="M20,50 Q39,44 58,50 Q58,70 39,70 Q20,70 20,50 Z" fill="#9BEA4A" opacity="0.9"/>'
                       f'<rect x="28" y="4" width="22" height="8" rx="3" fill="#C98A4B"/><ellipse cx="30" cy="38" rx="5" ry="9" fill="#fff" opacity="0.35"/></g>')


def web(t):
    op = 0.85 * (1 - t * 0.85)
    spokes = "".join(f'<path d="M39,39 L{39 + 37 * math.cos(math.radians(a_)):.1f},{39 + 37 * math.sin(math.radians(a_)):.1f}" stroke="#fff" stroke-width="2"/>' for a_ in range(0, 360, 45))
    rings = "".join(f'<circle cx="39" cy="39" r="{r}" fill="none" stroke="#fff" stroke-width="2"/>' for r in (10, 20, 30))
    return svg(78, 78, f'<rect x="2" y="2" width="74" height="74" rx="12" fill="#6A6A80" opacity="{op * 0.35:.2f}"/><g opacity="{op:.2f}">{spokes}{rings}</g>')


def boss(w, h):
    g = uid("g")
    body = (f'<ellipse cx="{w / 2}" cy="{h * .58}" rx="{w * .42}" ry="{h * .38}" fill="#3A2A5A"/>'
            f'<ellipse cx="{w / 2}" cy="{h * .56}" rx="{w * .38}" ry="{h * .34}" fill="url(#{g})"/>'
            f'<path d="M{w * .2},{h * .32} L{w * .5},{h * .02} L{w * .8},{h * .32} Z" fill="#2A1A44"/>'
            f'<ellipse cx="{w * .38}" cy="{h * .5}" rx="12" ry="14" fill="#fff"/><ellipse cx="{w * .62}" cy="{h * .5}" rx="12" ry="14" fill="#fff"/>'
            f'<circle cx="{w * .39}" cy="{h * .52}" r="6" fill="#000"/><circle cx="{w * .61}" cy="{h * .52}" r="6" fill="#000"/>'
            f'<path d="M{w * .3},{h * .4} L{w * .45},{h * .45} M{w * .7},{h * .4} L{w * .55},{h * .45}" stroke="#000" stroke-width="5" stroke-linecap="round"/>'
            f'<path d="M{w * .36},{h * .72} Q{w / 2},{h * .64} {w * .64},{h * .72}" stroke="#000" stroke-width="5" fill="none" stroke-linecap="round"/>')
    return svg(w, h, body, rad(g, "#9A7ADF", "#5A3A8E"))


def fairy_anim():
    a = {}
    a["fairy/body"] = character(170, 220, True, "happy", fairy=True)
    a["fairy/wing"] = svg(90, 120, '<ellipse cx="45" cy="60" rx="40" ry="56" fill="#CFF4FF" opacity="0.85" stroke="#7FD3FF" stroke-width="3"/>')
    a["fairy/spark"] = svg(40, 40, f'<path d="{star_path(20, 20, 18, 6, 4)}" fill="#FFF6A0"/>')
    return a


def story():
    a = {}
    a["story/frame"] = panel(700, 520, "cream")
    a["story/nextArrow"] = round_button(90, "orange", icon_glyph(45, 45, 50, "play"))
    a["story/prevArrow"] = round_button(90, "orange", icon_glyph(45, 45, 50, "back"))
    return a


def pictures():
    """Single pictures: map ground sections, story pages, splash and the backdrop pattern."""
    a = {}
    # The map's ids come from a counter of their own, so the other pictures keep theirs.
    kept = svg_shapes.uid_count()
    a.update(map_art.sections(ROOT))
    svg_shapes.set_uid_count(kept)
    for i in range(1, 6):
        a[f"storyScreen{i}"] = story_page(i)
    a["SplashScreen"] = title_scene(768, 1024)
    a["bgPattern"] = svg(128, 128, f'<rect width="128" height="128" fill="#4D3870"/><path d="{star_path(32, 32, 10, 4)}" fill="#6A55A0"/><path d="{star_path(96, 96, 10, 4)}" fill="#6A55A0"/>'
                                   f'<circle cx="96" cy="32" r="4" fill="#6A55A0"/><circle cx="32" cy="96" r="4" fill="#6A55A0"/>')
    return a


def story_page(i):
    W, H = 768, 576
    defs = lin("sky", ["#7FD3FF", "#FFB38A", "#3B3B8E", "#7FD3FF", "#FFD36B"][i - 1], "#FFF6E0")
    body = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>', f'<path d="M0,420 Q200,360 400,420 T768,400 L768,576 L0,576 Z" fill="#6CC25A"/>']
    c = character(200, 260, i % 2 == 0, "happy" if i != 3 else "sad", fairy=(i == 5))
    body.append(f'<svg x="{120 + i * 60}" y="230" width="200" height="260" viewBox="0 0 200 260">{c[c.index("<defs>"):c.rindex("</svg>")]}</svg>')
    return svg(W, H, "".join(body), defs)


def star_markers():
    """The star meter's markers: a notch across the meter under a star holding the star's number."""
    a = {}
    for n in (1, 2, 3):
        w, h = 44, 48
        g = uid("g")
        d = star_path(22, 22, 20, 9.5)
        body = (f'<rect x="20" y="28" width="4" height="20" rx="2" fill="{PAL["wood"][2]}"/>'
                f'<path d="{d}" fill="{PAL["gold"][2]}" stroke="{PAL["gold"][2]}" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="{d}" fill="url(#{g})" transform="translate(22,22) scale(0.86) translate(-22,-22)"/>'
                + text(22, 24, str(n), 15, fill="#fff", stroke=PAL["gold"][2], sw=3))
        a[f"scoreThreshold{n}"] = svg(w, h, body, lin(g, PAL["gold"][0], PAL["gold"][1]))
    return a


def backdrop():
    """The game screen's backdrop pieces: a seamless night tile, a hill strip for the bottom edge
    and an ink blot scattered in the corners."""
    a = {}
    # One flat colour, so tiles meet without seams; the screen lays its own shading over them.
    a["backdrop/pattern"] = svg(128, 128,
        '<rect width="128" height="128" fill="#2F2557"/>'
        f'<path d="{star_path(32, 36, 7, 3)}" fill="#7A68B8" opacity="0.55"/>'
        f'<path d="{star_path(96, 100, 5, 2)}" fill="#8C7BC8" opacity="0.45"/>'
        '<circle cx="98" cy="28" r="2.5" fill="#B9AEE8" opacity="0.5"/><circle cx="24" cy="100" r="2" fill="#B9AEE8" opacity="0.45"/>'
        '<circle cx="64" cy="68" r="1.5" fill="#B9AEE8" opacity="0.4"/>')
    w = uid("w")
    a["backdrop/strip"] = svg(256, 96,
        '<path d="M0,40 C40,18 88,18 128,38 C168,58 216,58 256,40 L256,96 L0,96 Z" fill="#22466E" opacity="0.8"/>'
        f'<path d="M0,62 C48,44 80,46 128,62 C176,78 208,80 256,62 L256,96 L0,96 Z" fill="url(#{w})"/>',
        lin(w, "#183656", "#0D2038"))
    a["backdrop/inkBlot"] = svg(160, 160,
        '<path d="M80,14 C112,10 142,36 146,70 C150,104 128,142 90,146 C52,150 18,128 14,92 C10,56 44,18 80,14 Z" fill="#5B47A0" opacity="0.35"/>'
        '<circle cx="138" cy="30" r="10" fill="#5B47A0" opacity="0.3"/><circle cx="24" cy="140" r="7" fill="#5B47A0" opacity="0.3"/>'
        '<circle cx="150" cy="128" r="5" fill="#5B47A0" opacity="0.3"/>')
    return a


def social():
    """The placeholder picture of a person and the gift symbol of the friend picker."""
    a = {}
    g = uid("g")
    a["anonymous"] = svg(96, 96,
        f'<rect width="96" height="96" rx="10" fill="url(#{g})"/>'
        '<circle cx="48" cy="38" r="18" fill="#F4F4F8"/>'
        '<path d="M14,96 C16,70 30,60 48,60 C66,60 80,70 82,96 Z" fill="#F4F4F8"/>',
        lin(g, PAL["grey"][1], PAL["grey"][2]))
    light, mid, dark = PAL["red"]
    b = uid("b")
    a["gift"] = svg(100, 100,
        f'<rect x="12" y="40" width="76" height="52" rx="6" fill="url(#{b})" stroke="{dark}" stroke-width="4"/>'
        f'<rect x="6" y="28" width="88" height="18" rx="5" fill="{mid}" stroke="{dark}" stroke-width="4"/>'
        f'<rect x="43" y="28" width="14" height="64" fill="{PAL["gold"][1]}" stroke="{PAL["gold"][2]}" stroke-width="3"/>'
        f'<path d="M50,28 C38,6 18,12 26,24 C30,30 44,29 50,28 C56,29 70,30 74,24 C82,12 62,6 50,28 Z" '
        f'fill="{PAL["gold"][1]}" stroke="{PAL["gold"][2]}" stroke-width="3"/>',
        lin(b, light, mid))
    return a


def write(atlas, items):
    for name, content in items.items():
        path = os.path.join(OUT, atlas, name + ".svg")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(content)


def level_end_anims():
    """Parts of the level-end and vial animation files (written last: ids of earlier art stay)."""
    a = {}
    a["anim/winBurst"] = svg(360, 360, f'<path d="{star_path(180, 180, 176, 110, 16)}" fill="#FFE45C" opacity="0.55"/>'
                                       f'<circle cx="180" cy="180" r="100" fill="#FFF6C8" opacity="0.7"/>')
    a["anim/winStar"] = star(150, 150)
    a["anim/winRibbon"] = svg(420, 110, '<path d="M10,30 L60,30 L40,62 L60,94 L10,94 Z M410,30 L360,30 L380,62 L360,94 L410,94 Z" fill="#B8321E"/>'
                                        '<path d="M50,14 Q210,-8 370,14 L370,80 Q210,58 50,80 Z" fill="#E9503A" stroke="#FFF3D6" stroke-width="5"/>'
                                        f'<path d="{star_path(150, 46, 16, 7)}" fill="#FFE45C"/><path d="{star_path(210, 42, 20, 9)}" fill="#FFE45C"/>'
                                        f'<path d="{star_path(270, 46, 16, 7)}" fill="#FFE45C"/>')
    a["anim/loseCloud"] = svg(320, 180, '<path d="M60,160 Q10,160 14,118 Q18,80 64,84 Q70,30 128,32 Q170,4 214,36 Q270,26 282,80 Q318,88 310,126 Q304,162 260,160 Z" '
                                        'fill="#7B7F96" stroke="#4E5168" stroke-width="6"/>'
                                        '<path d="M110,104 Q124,92 138,104 M182,104 Q196,92 210,104 M130,136 Q160,118 190,136" stroke="#33364A" stroke-width="7" fill="none" stroke-linecap="round"/>')
    a["anim/loseDrop"] = svg(36, 52, '<path d="M18,2 Q34,28 32,36 Q30,50 18,50 Q6,50 4,36 Q2,28 18,2 Z" fill="#7FB8F0" stroke="#3E6FA8" stroke-width="3"/>')
    a["anim/poisonCloud"] = svg(300, 220, '<path d="M50,190 Q4,186 10,140 Q14,98 60,100 Q56,40 120,38 Q150,4 196,34 Q262,22 270,90 Q304,104 292,146 Q282,192 236,188 Z" '
                                          'fill="#6FCB3A" stroke="#2F6B16" stroke-width="6" opacity="0.92"/>'
                                          '<circle cx="110" cy="120" r="16" fill="#A8EC74"/><circle cx="186" cy="96" r="12" fill="#A8EC74"/><circle cx="170" cy="150" r="9" fill="#A8EC74"/>')
    a["anim/poisonBubble"] = svg(40, 40, '<circle cx="20" cy="20" r="16" fill="#9BE35F" stroke="#2F6B16" stroke-width="3"/><circle cx="14" cy="14" r="4" fill="#fff" opacity="0.7"/>')
    return a


def main():
    with open(os.path.join(ROOT, "data", "gamedata", "ALPHABETS.json"), encoding="utf-8") as f:
        alphabets = json.load(f)
    letters = {row[0] for rows in alphabets.values() for row in rows}
    write("startup", startup())
    write("common", common())
    write("game", game(letters))
    write("fairyAnim", fairy_anim())
    write("story", story())
    kept = svg_shapes.uid_count()
    for atlas, items in map_art.atlases().items():
        write(atlas, items)
    # As many ids as the map atlas's pictures took before they had a module of their own.
    svg_shapes.set_uid_count(kept + 5)
    write("pictures", pictures())
    write("game", star_markers())
    write("game", backdrop())
    svgs_bonus.write_all(write)
    write("game", point_badges(alphabets))
    write("game", level_end_anims())
    write("common", tutorial_art.common(svg_shapes))
    write("fairyAnim", tutorial_art.fairy(svg_shapes))
    write("common", social())


if __name__ == "__main__":
    sys.exit(main())
