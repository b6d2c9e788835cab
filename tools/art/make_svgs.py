#!/usr/bin/env python3
"""Writes the game's SVG sources under data/art/<atlas>/<texture name>.svg.

The art is drawn from a handful of shared shapes (glossy rounded plates, badges, stars,
coins, hearts, simple characters) and one palette, so every texture looks like part of
one set. Run it again after changing a shape; the SVGs are committed, the PNGs are not.
"""
import json
import math
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "data", "art")
FONT = "DejaVu Sans"

PAL = {
    "green": ("#7EE06A", "#2F9E3A", "#1D6B25"),
    "blue": ("#7CC4FF", "#2F7FE0", "#1B4E93"),
    "red": ("#FF8A7A", "#D9393A", "#8E1F22"),
    "orange": ("#FFD36B", "#F08A1C", "#A2520C"),
    "purple": ("#C89BFF", "#7B45D6", "#4A2488"),
    "teal": ("#7FF0E0", "#1FA99A", "#11675E"),
    "grey": ("#E4E4EA", "#9A9AA8", "#5E5E6C"),
    "gold": ("#FFF2A0", "#F3B81F", "#9C6B07"),
    "cream": ("#FFFBEF", "#F7E6C4", "#B98A4E"),
    "wood": ("#E0A868", "#A8672E", "#5F3714"),
    "pink": ("#FFB3D1", "#F0569A", "#9B2159"),
}
INK = "#4B2C12"

_uid = [0]


def uid(p):
    _uid[0] += 1
    return f"{p}{_uid[0]}"


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"<defs>{defs}</defs>{body}</svg>\n")


def lin(id_, top, bottom, x2=0, y2=1):
    return (f'<linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def rad(id_, inner, outer, cx=0.4, cy=0.35, r=0.7):
    return (f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">'
            f'<stop offset="0" stop-color="{inner}"/><stop offset="1" stop-color="{outer}"/></radialGradient>')


def plate(x, y, w, h, r, colour, border=4, shine=True, shadow=True):
    """A glossy rounded plate: dark rim, gradient face, soft top shine."""
    light, mid, dark = PAL[colour]
    g = uid("g")
    defs = lin(g, light, mid)
    parts = []
    if shadow:
        parts.append(f'<rect x="{x}" y="{y + 3}" width="{w}" height="{h}" rx="{r}" fill="#000" opacity="0.22"/>')
    parts.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{dark}"/>')
    parts.append(f'<rect x="{x + border}" y="{y + border}" width="{w - 2 * border}" height="{h - 2 * border}" '
                 f'rx="{max(r - border, 1)}" fill="url(#{g})"/>')
    if shine:
        s = uid("s")
        defs += (f'<linearGradient id="{s}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff" '
                 f'stop-opacity="0.75"/><stop offset="1" stop-color="#fff" stop-opacity="0.05"/></linearGradient>')
        sh = (h - 2 * border) * 0.42
        parts.append(f'<rect x="{x + border + w * 0.05}" y="{y + border + 2}" width="{w - 2 * border - w * 0.1}" '
                     f'height="{sh}" rx="{max(r - border - 2, 1)}" fill="url(#{s})"/>')
    return defs, "".join(parts)


def text(x, y, s, size, fill="#fff", stroke=None, weight="bold", anchor="middle", sw=None):
    st = f' stroke="{stroke}" stroke-width="{sw or max(size / 9, 1.5)}" paint-order="stroke" stroke-linejoin="round"' if stroke else ""
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    return (f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" font-weight="{weight}" '
            f'text-anchor="{anchor}" dominant-baseline="central" fill="{fill}"{st}>{s}</text>')


def star_path(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = ro if i % 2 == 0 else ri
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def star(w, h, colour="gold", empty=False):
    cx, cy, ro = w / 2, h / 2 + 1, min(w, h) / 2 - 3
    light, mid, dark = PAL[colour] if not empty else ("#B8B2A6", "#8C8578", "#5A544A")
    g = uid("g")
    d = star_path(cx, cy, ro, ro * 0.48)
    d2 = star_path(cx, cy - ro * 0.08, ro * 0.62, ro * 0.3)
    body = (f'<path d="{d}" fill="{dark}" stroke="{dark}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="url(#{g})" transform="translate({cx},{cy}) scale(0.86) translate({-cx},{-cy})"/>'
            f'<path d="{d2}" fill="#fff" opacity="0.35"/>')
    return svg(w, h, body, lin(g, light, mid))


def heart_d(cx, cy, s):
    return (f"M{cx},{cy + s * 0.85} C{cx - s * 1.25},{cy + s * 0.05} {cx - s * 0.95},{cy - s * 0.9} {cx},{cy - s * 0.35} "
            f"C{cx + s * 0.95},{cy - s * 0.9} {cx + s * 1.25},{cy + s * 0.05} {cx},{cy + s * 0.85} Z")


def heart(w, h, colour="red"):
    light, mid, dark = PAL[colour]
    g = uid("g")
    cx, cy, s = w / 2, h / 2 + 1, min(w, h) * 0.42
    body = (f'<path d="{heart_d(cx, cy, s)}" fill="{dark}"/>'
            f'<path d="{heart_d(cx, cy, s * 0.84)}" fill="url(#{g})"/>'
            f'<ellipse cx="{cx - s * 0.42}" cy="{cy - s * 0.3}" rx="{s * 0.22}" ry="{s * 0.14}" fill="#fff" opacity="0.6" '
            f'transform="rotate(-30 {cx - s * 0.42} {cy - s * 0.3})"/>')
    return svg(w, h, body, rad(g, light, mid))


def coin(w, h, colour="gold", mark="$"):
    light, mid, dark = PAL[colour]
    g = uid("g")
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 2
    body = (f'<circle cx="{cx}" cy="{cy + 1}" r="{r}" fill="{dark}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.88}" fill="url(#{g})"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.66}" fill="none" stroke="{dark}" stroke-width="{max(r * 0.07, 1)}" opacity="0.55"/>'
            + text(cx, cy + r * 0.04, mark, r * 0.9, fill=dark)
            + f'<ellipse cx="{cx - r * 0.35}" cy="{cy - r * 0.45}" rx="{r * 0.3}" ry="{r * 0.16}" fill="#fff" opacity="0.55"/>')
    return svg(w, h, body, rad(g, light, mid))


def button(w, h, colour, icon="", label=""):
    defs, body = plate(0, 0, w, h - 4, min(h * 0.3, 34), colour, border=max(3, h // 18))
    if icon:
        body += icon
    if label:
        body += text(w / 2, (h - 4) / 2, label, h * 0.38, stroke=PAL[colour][2])
    return svg(w, h, body, defs)


def round_button(d, colour, icon):
    light, mid, dark = PAL[colour]
    g = uid("g")
    r = d / 2 - 2
    body = (f'<circle cx="{d / 2}" cy="{d / 2 + 2}" r="{r}" fill="#000" opacity="0.22"/>'
            f'<circle cx="{d / 2}" cy="{d / 2}" r="{r}" fill="{dark}"/>'
            f'<circle cx="{d / 2}" cy="{d / 2}" r="{r - 4}" fill="url(#{g})"/>'
            f'<ellipse cx="{d / 2}" cy="{d * 0.3}" rx="{r * 0.62}" ry="{r * 0.3}" fill="#fff" opacity="0.4"/>' + icon)
    return svg(d, d, body, lin(g, light, mid))


def panel(w, h, colour="cream", header=False):
    light, mid, dark = PAL[colour]
    g = uid("g")
    body = (f'<rect x="0" y="6" width="{w}" height="{h - 6}" rx="34" fill="#000" opacity="0.25"/>'
            f'<rect x="0" y="0" width="{w}" height="{h - 6}" rx="34" fill="{dark}"/>'
            f'<rect x="7" y="7" width="{w - 14}" height="{h - 20}" rx="28" fill="url(#{g})"/>'
            f'<rect x="16" y="16" width="{w - 32}" height="{h - 38}" rx="22" fill="none" stroke="{dark}" '
            f'stroke-width="2" stroke-dasharray="10 7" opacity="0.35"/>')
    return svg(w, h, body, lin(g, light, mid))


def slot(w, h, colour="cream", alpha=1.0, r=16):
    light, mid, dark = PAL[colour]
    g = uid("g")
    body = (f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="{r}" fill="{dark}" opacity="{alpha}"/>'
            f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="{max(r - 3, 2)}" fill="url(#{g})" opacity="{alpha}"/>')
    return svg(w, h, body, lin(g, mid, light))


def icon_glyph(cx, cy, s, kind, fill="#fff", dark="#333"):
    """Small white pictograms drawn on buttons and badges."""
    sw = max(s * 0.14, 2)
    st = f'stroke="{dark}" stroke-width="{sw * 0.5}" stroke-linejoin="round"'
    if kind == "close":
        return (f'<path d="M{cx - s * .4},{cy - s * .4} L{cx + s * .4},{cy + s * .4} M{cx + s * .4},{cy - s * .4} L{cx - s * .4},{cy + s * .4}" '
                f'stroke="{fill}" stroke-width="{s * .26}" stroke-linecap="round"/>')
    if kind == "check":
        return (f'<path d="M{cx - s * .45},{cy} L{cx - s * .12},{cy + s * .35} L{cx + s * .5},{cy - s * .38}" fill="none" '
                f'stroke="{fill}" stroke-width="{s * .24}" stroke-linecap="round" stroke-linejoin="round"/>')
    if kind == "play":
        return f'<path d="M{cx - s * .3},{cy - s * .45} L{cx + s * .45},{cy} L{cx - s * .3},{cy + s * .45} Z" fill="{fill}" {st}/>'
    if kind == "back":
        return f'<path d="M{cx + s * .3},{cy - s * .45} L{cx - s * .45},{cy} L{cx + s * .3},{cy + s * .45} Z" fill="{fill}" {st}/>'
    if kind == "plus":
        return (f'<path d="M{cx},{cy - s * .45} L{cx},{cy + s * .45} M{cx - s * .45},{cy} L{cx + s * .45},{cy}" '
                f'stroke="{fill}" stroke-width="{s * .24}" stroke-linecap="round"/>')
    if kind == "gear":
        teeth = "".join(
            f'<rect x="{cx - s * .1}" y="{cy - s * .5}" width="{s * .2}" height="{s * .26}" rx="2" fill="{fill}" transform="rotate({a} {cx} {cy})"/>'
            for a in range(0, 360, 45))
        return teeth + f'<circle cx="{cx}" cy="{cy}" r="{s * .32}" fill="{fill}"/><circle cx="{cx}" cy="{cy}" r="{s * .13}" fill="{dark}"/>'
    if kind == "note":
        return (f'<path d="M{cx - s * .15},{cy + s * .3} L{cx - s * .15},{cy - s * .4} L{cx + s * .4},{cy - s * .5} L{cx + s * .4},{cy + s * .2}" '
                f'fill="none" stroke="{fill}" stroke-width="{s * .12}"/><circle cx="{cx - s * .28}" cy="{cy + s * .32}" r="{s * .15}" fill="{fill}"/>'
                f'<circle cx="{cx + s * .27}" cy="{cy + s * .22}" r="{s * .15}" fill="{fill}"/>')
    if kind == "speaker":
        return (f'<path d="M{cx - s * .45},{cy - s * .15} L{cx - s * .2},{cy - s * .15} L{cx + s * .1},{cy - s * .42} L{cx + s * .1},{cy + s * .42} '
                f'L{cx - s * .2},{cy + s * .15} L{cx - s * .45},{cy + s * .15} Z" fill="{fill}"/>'
                f'<path d="M{cx + s * .22},{cy - s * .2} Q{cx + s * .36},{cy} {cx + s * .22},{cy + s * .2}" fill="none" stroke="{fill}" stroke-width="{s * .08}" stroke-linecap="round"/>')
    if kind == "mute":
        return f'<path d="M{cx - s * .5},{cy + s * .5} L{cx + s * .5},{cy - s * .5}" stroke="#E03A3A" stroke-width="{s * .14}" stroke-linecap="round"/>'
    if kind == "question":
        return text(cx, cy + s * .03, "?", s * 1.0, fill=fill, stroke=dark, sw=s * .08)
    if kind == "people":
        return (f'<circle cx="{cx - s * .2}" cy="{cy - s * .18}" r="{s * .17}" fill="{fill}"/>'
                f'<path d="M{cx - s * .5},{cy + s * .42} Q{cx - s * .2},{cy - s * .08} {cx + s * .1},{cy + s * .42} Z" fill="{fill}"/>'
                f'<circle cx="{cx + s * .22}" cy="{cy - s * .1}" r="{s * .14}" fill="{fill}" opacity="0.85"/>'
                f'<path d="M{cx},{cy + s * .45} Q{cx + s * .22},{cy + s * .02} {cx + s * .48},{cy + s * .45} Z" fill="{fill}" opacity="0.85"/>')
    if kind == "share":
        return (f'<circle cx="{cx - s * .3}" cy="{cy}" r="{s * .14}" fill="{fill}"/><circle cx="{cx + s * .3}" cy="{cy - s * .3}" r="{s * .14}" fill="{fill}"/>'
                f'<circle cx="{cx + s * .3}" cy="{cy + s * .3}" r="{s * .14}" fill="{fill}"/>'
                f'<path d="M{cx - s * .3},{cy} L{cx + s * .3},{cy - s * .3} M{cx - s * .3},{cy} L{cx + s * .3},{cy + s * .3}" stroke="{fill}" stroke-width="{s * .08}"/>')
    if kind == "gift":
        return (f'<rect x="{cx - s * .4}" y="{cy - s * .15}" width="{s * .8}" height="{s * .55}" rx="3" fill="{fill}"/>'
                f'<rect x="{cx - s * .46}" y="{cy - s * .32}" width="{s * .92}" height="{s * .2}" rx="3" fill="{fill}"/>'
                f'<rect x="{cx - s * .07}" y="{cy - s * .32}" width="{s * .14}" height="{s * .72}" fill="{dark}" opacity="0.5"/>'
                f'<path d="M{cx},{cy - s * .32} C{cx - s * .4},{cy - s * .7} {cx - s * .45},{cy - s * .3} {cx},{cy - s * .32} '
                f'C{cx + s * .4},{cy - s * .7} {cx + s * .45},{cy - s * .3} {cx},{cy - s * .32}" fill="none" stroke="{fill}" stroke-width="{s * .08}"/>')
    if kind == "mail":
        return (f'<rect x="{cx - s * .45}" y="{cy - s * .3}" width="{s * .9}" height="{s * .6}" rx="4" fill="{fill}"/>'
                f'<path d="M{cx - s * .45},{cy - s * .3} L{cx},{cy + s * .05} L{cx + s * .45},{cy - s * .3}" fill="none" stroke="{dark}" stroke-width="{s * .06}"/>')
    if kind == "door":
        return (f'<rect x="{cx - s * .3}" y="{cy - s * .45}" width="{s * .5}" height="{s * .9}" rx="3" fill="{fill}"/>'
                f'<path d="M{cx + s * .05},{cy} L{cx + s * .5},{cy} M{cx + s * .32},{cy - s * .17} L{cx + s * .5},{cy} L{cx + s * .32},{cy + s * .17}" '
                f'stroke="{fill}" stroke-width="{s * .1}" fill="none" stroke-linecap="round"/><circle cx="{cx - s * .15}" cy="{cy}" r="{s * .05}" fill="{dark}"/>')
    if kind == "globe":
        return (f'<circle cx="{cx}" cy="{cy}" r="{s * .42}" fill="none" stroke="{fill}" stroke-width="{s * .09}"/>'
                f'<ellipse cx="{cx}" cy="{cy}" rx="{s * .18}" ry="{s * .42}" fill="none" stroke="{fill}" stroke-width="{s * .07}"/>'
                f'<path d="M{cx - s * .42},{cy} L{cx + s * .42},{cy}" stroke="{fill}" stroke-width="{s * .07}"/>')
    if kind == "book":
        return (f'<path d="M{cx},{cy - s * .3} Q{cx - s * .25},{cy - s * .45} {cx - s * .5},{cy - s * .35} L{cx - s * .5},{cy + s * .4} '
                f'Q{cx - s * .25},{cy + s * .3} {cx},{cy + s * .45} Q{cx + s * .25},{cy + s * .3} {cx + s * .5},{cy + s * .4} '
                f'L{cx + s * .5},{cy - s * .35} Q{cx + s * .25},{cy - s * .45} {cx},{cy - s * .3} Z" fill="{fill}"/>'
                f'<path d="M{cx},{cy - s * .3} L{cx},{cy + s * .45}" stroke="{dark}" stroke-width="{s * .05}"/>')
    if kind == "clock":
        return (f'<circle cx="{cx}" cy="{cy}" r="{s * .45}" fill="{fill}"/><circle cx="{cx}" cy="{cy}" r="{s * .36}" fill="none" stroke="{dark}" stroke-width="{s * .05}"/>'
                f'<path d="M{cx},{cy - s * .26} L{cx},{cy} L{cx + s * .2},{cy + s * .1}" stroke="{dark}" stroke-width="{s * .09}" fill="none" stroke-linecap="round"/>')
    if kind == "shoe":  # moves: footprints
        return (f'<ellipse cx="{cx - s * .18}" cy="{cy + s * .12}" rx="{s * .16}" ry="{s * .26}" fill="{fill}"/>'
                f'<ellipse cx="{cx + s * .18}" cy="{cy - s * .16}" rx="{s * .16}" ry="{s * .26}" fill="{fill}"/>')
    if kind == "shuffle":
        return (f'<path d="M{cx - s * .45},{cy - s * .22} L{cx - s * .1},{cy - s * .22} L{cx + s * .15},{cy + s * .22} L{cx + s * .45},{cy + s * .22} '
                f'M{cx - s * .45},{cy + s * .22} L{cx - s * .1},{cy + s * .22} L{cx + s * .15},{cy - s * .22} L{cx + s * .45},{cy - s * .22}" '
                f'fill="none" stroke="{fill}" stroke-width="{s * .11}" stroke-linecap="round" stroke-linejoin="round"/>')
    if kind == "hammer":
        return (f'<rect x="{cx - s * .06}" y="{cy - s * .1}" width="{s * .12}" height="{s * .55}" rx="3" fill="#C98A4B" transform="rotate(35 {cx} {cy})"/>'
                f'<rect x="{cx - s * .32}" y="{cy - s * .42}" width="{s * .64}" height="{s * .3}" rx="5" fill="{fill}" transform="rotate(35 {cx} {cy})"/>')
    if kind == "bomb":
        return (f'<circle cx="{cx - s * .05}" cy="{cy + s * .08}" r="{s * .34}" fill="#3A3A48"/>'
                f'<circle cx="{cx - s * .16}" cy="{cy - s * .04}" r="{s * .09}" fill="#fff" opacity="0.5"/>'
                f'<path d="M{cx + s * .15},{cy - s * .2} Q{cx + s * .3},{cy - s * .45} {cx + s * .42},{cy - s * .35}" stroke="#C98A4B" stroke-width="{s * .07}" fill="none"/>'
                f'<path d="{star_path(cx + s * .42, cy - s * .38, s * .14, s * .06, 6)}" fill="#FFD23F"/>')
    if kind == "swap":
        return (f'<path d="M{cx - s * .4},{cy - s * .15} L{cx + s * .35},{cy - s * .15} M{cx + s * .15},{cy - s * .35} L{cx + s * .38},{cy - s * .15} L{cx + s * .15},{cy + s * .05}" '
                f'stroke="{fill}" stroke-width="{s * .1}" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'
                f'<path d="M{cx + s * .4},{cy + s * .2} L{cx - s * .35},{cy + s * .2} M{cx - s * .15},{cy} L{cx - s * .38},{cy + s * .2} L{cx - s * .15},{cy + s * .4}" '
                f'stroke="{fill}" stroke-width="{s * .1}" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
    if kind == "key":
        return (f'<circle cx="{cx - s * .2}" cy="{cy - s * .05}" r="{s * .2}" fill="none" stroke="{fill}" stroke-width="{s * .1}"/>'
                f'<path d="M{cx},{cy - s * .05} L{cx + s * .45},{cy - s * .05} M{cx + s * .3},{cy - s * .05} L{cx + s * .3},{cy + s * .15} M{cx + s * .42},{cy - s * .05} L{cx + s * .42},{cy + s * .12}" '
                f'stroke="{fill}" stroke-width="{s * .1}" stroke-linecap="round"/>')
    if kind == "wand":
        return (f'<path d="M{cx - s * .4},{cy + s * .4} L{cx + s * .15},{cy - s * .15}" stroke="#5A3A7A" stroke-width="{s * .1}" stroke-linecap="round"/>'
                f'<path d="{star_path(cx + s * .2, cy - s * .2, s * .26, s * .11)}" fill="#FFE45C" stroke="#B8860B" stroke-width="1.5"/>')
    if kind == "wildcard":
        return text(cx, cy + s * .04, "?", s * .95, fill="#fff", stroke="#7B45D6", sw=s * .08)
    if kind == "vowel":
        return text(cx, cy + s * .04, "A", s * .85, fill="#fff", stroke="#1B4E93", sw=s * .08)
    if kind == "tile":
        return (f'<rect x="{cx - s * .38}" y="{cy - s * .38}" width="{s * .76}" height="{s * .76}" rx="{s * .14}" fill="#FFF4D8" stroke="#B98A4E" stroke-width="{s * .05}"/>'
                + text(cx, cy + s * .02, "B", s * .5, fill=INK))
    if kind == "skull":
        return (f'<circle cx="{cx}" cy="{cy - s * .08}" r="{s * .36}" fill="{fill}"/><rect x="{cx - s * .2}" y="{cy + s * .15}" width="{s * .4}" height="{s * .22}" rx="4" fill="{fill}"/>'
                f'<circle cx="{cx - s * .14}" cy="{cy - s * .08}" r="{s * .1}" fill="{dark}"/><circle cx="{cx + s * .14}" cy="{cy - s * .08}" r="{s * .1}" fill="{dark}"/>')
    if kind == "ink":
        return (f'<path d="M{cx},{cy - s * .45} C{cx + s * .4},{cy} {cx + s * .35},{cy + s * .42} {cx},{cy + s * .42} C{cx - s * .35},{cy + s * .42} {cx - s * .4},{cy} {cx},{cy - s * .45} Z" fill="#3F3FA8"/>'
                f'<ellipse cx="{cx - s * .1}" cy="{cy + s * .1}" rx="{s * .07}" ry="{s * .12}" fill="#fff" opacity="0.5"/>')
    if kind == "letters":
        return text(cx, cy + s * .04, "Aa", s * .6, fill=fill, stroke=dark, sw=s * .06)
    if kind == "target":
        return (f'<circle cx="{cx}" cy="{cy}" r="{s * .42}" fill="#E03A3A"/><circle cx="{cx}" cy="{cy}" r="{s * .3}" fill="#fff"/>'
                f'<circle cx="{cx}" cy="{cy}" r="{s * .18}" fill="#E03A3A"/><circle cx="{cx}" cy="{cy}" r="{s * .07}" fill="#fff"/>')
    if kind == "infinity":
        return (f'<path d="M{cx},{cy} C{cx - s * .15},{cy - s * .3} {cx - s * .5},{cy - s * .3} {cx - s * .5},{cy} C{cx - s * .5},{cy + s * .3} {cx - s * .15},{cy + s * .3} {cx},{cy} '
                f'C{cx + s * .15},{cy - s * .3} {cx + s * .5},{cy - s * .3} {cx + s * .5},{cy} C{cx + s * .5},{cy + s * .3} {cx + s * .15},{cy + s * .3} {cx},{cy} Z" '
                f'fill="none" stroke="{fill}" stroke-width="{s * .12}"/>')
    if kind == "crown":
        return (f'<path d="M{cx - s * .45},{cy + s * .3} L{cx - s * .45},{cy - s * .25} L{cx - s * .2},{cy} L{cx},{cy - s * .4} L{cx + s * .2},{cy} '
                f'L{cx + s * .45},{cy - s * .25} L{cx + s * .45},{cy + s * .3} Z" fill="{fill}" {st}/>')
    return ""


def badge(d, colour, kind):
    light, mid, dark = PAL[colour]
    return round_button(d, colour, icon_glyph(d / 2, d / 2, d * 0.55, kind, dark=dark))


def character(w, h, girl, mood, fairy=False):
    """A friendly round-faced guide character: mood is happy, sad, idle."""
    skin, hair = "#FFD9B8", ("#F2A33A" if girl else "#6B3E1E")
    shirt = PAL["pink" if girl else "blue"]
    cx = w / 2
    hr = w * 0.26
    hy = h * 0.34
    g = uid("g")
    defs = lin(g, shirt[0], shirt[1])
    parts = []
    if fairy:
        wing = uid("w")
        defs += rad(wing, "#FFFFFF", "#9FE8FF")
        parts.append(f'<ellipse cx="{cx - w * .26}" cy="{h * .55}" rx="{w * .22}" ry="{h * .16}" fill="url(#{wing})" opacity="0.85" transform="rotate(-25 {cx - w * .26} {h * .55})"/>')
        parts.append(f'<ellipse cx="{cx + w * .26}" cy="{h * .55}" rx="{w * .22}" ry="{h * .16}" fill="url(#{wing})" opacity="0.85" transform="rotate(25 {cx + w * .26} {h * .55})"/>')
    if girl:
        parts.append(f'<ellipse cx="{cx}" cy="{hy + hr * .3}" rx="{hr * 1.16}" ry="{hr * 1.12}" fill="{hair}"/>')
    for side in (-1, 1):  # arms, hands resting at the sides
        ax = cx + side * w * 0.3
        parts.append(f'<ellipse cx="{ax:.1f}" cy="{h * .77:.1f}" rx="{w * .075:.1f}" ry="{h * .13:.1f}" fill="{shirt[1]}" stroke="{shirt[2]}" stroke-width="3" '
                     f'transform="rotate({-side * 12} {ax:.1f} {h * .77:.1f})"/>')
        parts.append(f'<circle cx="{ax + side * w * .03:.1f}" cy="{h * .9:.1f}" r="{w * .055:.1f}" fill="{skin}" stroke="#C98D62" stroke-width="2"/>')
    parts.append(f'<path d="M{cx - w * .3},{h - 4} Q{cx - w * .32},{h * .56} {cx},{h * .56} Q{cx + w * .32},{h * .56} {cx + w * .3},{h - 4} Z" fill="url(#{g})" stroke="{shirt[2]}" stroke-width="3"/>')
    parts.append(f'<path d="M{cx - w * .1},{h * .6} L{cx},{h * .68} L{cx + w * .1},{h * .6}" fill="none" stroke="#fff" stroke-width="3" opacity="0.7" stroke-linejoin="round"/>')
    parts.append(f'<circle cx="{cx}" cy="{hy}" r="{hr}" fill="{skin}" stroke="#C98D62" stroke-width="2"/>')
    parts.append(f'<path d="M{cx - hr},{hy - hr * .1} Q{cx - hr * .9},{hy - hr * 1.25} {cx},{hy - hr * 1.08} Q{cx + hr * .95},{hy - hr * 1.2} {cx + hr},{hy - hr * .1} '
                 f'Q{cx + hr * .4},{hy - hr * .65} {cx - hr},{hy - hr * .1} Z" fill="{hair}"/>')
    ey = hy + hr * 0.05
    for s in (-1, 1):
        ex = cx + s * hr * 0.38
        if mood == "happy":
            parts.append(f'<path d="M{ex - hr * .14},{ey} Q{ex},{ey - hr * .2} {ex + hr * .14},{ey}" stroke="{INK}" stroke-width="3" fill="none" stroke-linecap="round"/>')
        else:
            parts.append(f'<ellipse cx="{ex}" cy="{ey}" rx="{hr * .1}" ry="{hr * .14}" fill="{INK}"/><circle cx="{ex + hr * .04}" cy="{ey - hr * .05}" r="{hr * .04}" fill="#fff"/>')
            if mood == "sad":
                parts.append(f'<path d="M{ex - s * hr * .18},{ey - hr * .32} L{ex + s * hr * .12},{ey - hr * .22}" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>')
        parts.append(f'<circle cx="{cx + s * hr * .6}" cy="{hy + hr * .35}" r="{hr * .13}" fill="#FF9AA2" opacity="0.6"/>')
    my = hy + hr * 0.5
    if mood == "happy":
        parts.append(f'<path d="M{cx - hr * .3},{my - hr * .05} Q{cx},{my + hr * .35} {cx + hr * .3},{my - hr * .05} Z" fill="#B3323A"/>')
    elif mood == "sad":
        parts.append(f'<path d="M{cx - hr * .25},{my + hr * .12} Q{cx},{my - hr * .12} {cx + hr * .25},{my + hr * .12}" stroke="{INK}" stroke-width="3" fill="none" stroke-linecap="round"/>')
        parts.append(f'<path d="M{cx + hr * .42},{ey + hr * .18} q{hr * .06},{hr * .2} 0,{hr * .24} q{-hr * .06},{-hr * .04} 0,{-hr * .24}" fill="#6EC6FF"/>')
    else:
        parts.append(f'<path d="M{cx - hr * .22},{my} Q{cx},{my + hr * .16} {cx + hr * .22},{my}" stroke="{INK}" stroke-width="3" fill="none" stroke-linecap="round"/>')
    if fairy:
        parts.append(f'<path d="{star_path(cx + w * .34, h * .2, w * .08, w * .035)}" fill="#FFE45C" stroke="#B8860B" stroke-width="1.5"/>')
        parts.append(f'<path d="M{cx + w * .34},{h * .24} L{cx + w * .2},{h * .62}" stroke="#8B5A2B" stroke-width="3"/>')
    return svg(w, h, "".join(parts), defs)


def tile_back(w, h, colour="cream", r=14):
    light, mid, dark = PAL[colour]
    g = uid("g")
    s = uid("s")
    defs = lin(g, light, mid) + (f'<linearGradient id="{s}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff" stop-opacity="0.9"/>'
                                 f'<stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient>')
    body = (f'<rect x="2" y="5" width="{w - 4}" height="{h - 6}" rx="{r}" fill="#000" opacity="0.25"/>'
            f'<rect x="2" y="2" width="{w - 4}" height="{h - 6}" rx="{r}" fill="{dark}"/>'
            f'<rect x="5" y="4" width="{w - 10}" height="{h - 12}" rx="{r - 3}" fill="url(#{g})"/>'
            f'<rect x="9" y="6" width="{w - 18}" height="{(h - 12) * .4}" rx="{r - 5}" fill="url(#{s})" opacity="0.8"/>')
    return defs, body


def gem_tile(colour, glyph="", w=78, h=78):
    defs, body = tile_back(w, h, colour)
    return svg(w, h, body + glyph, defs)


def letter(ch, selected):
    w = h = 64
    size = 38
    y = h / 2 + 3  # room above for accents
    if selected:
        body = text(w / 2, y, ch, size, fill="#FFFFFF", stroke="#C4600A", sw=6)
    else:
        body = text(w / 2 + 1, y + 2, ch, size, fill="#000").replace('fill="#000"', 'fill="#000" opacity="0.15"') + text(w / 2, y, ch, size, fill=INK)
    return svg(w, h, body)


def points_badge(n):
    """A letter's points, drawn small in the tile's lower right corner (Letter places it)."""
    w, h = 26, 20
    return svg(w, h, text(w / 2, h / 2, str(n), 15, fill=INK, stroke="#FFF6E0", sw=3))


def point_badges(alphabets):
    return {"alphabet/points" + str(n): points_badge(n)
            for n in sorted({int(row[2]) for rows in alphabets.values() for row in rows})}


def bar(w, h, colour, rim="wood", r=None):
    r = r or h / 2
    light, mid, dark = PAL[colour]
    g = uid("g")
    body = (f'<rect x="0" y="0" width="{w}" height="{h}" rx="{r}" fill="{dark}"/>'
            f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="{max(r - 3, 1)}" fill="url(#{g})"/>'
            f'<rect x="{r * .5}" y="5" width="{w - r}" height="{(h - 10) * .35}" rx="{(h - 10) * .17}" fill="#fff" opacity="0.45"/>')
    return svg(w, h, body, lin(g, light, mid))


def frame_bar(w, h, r=None, track=None):
    """The empty track a meter fills: wood rim with a dark inset (x, y, width, height)."""
    r = r or h / 2
    tx, ty, tw, th = track or (14, 6, w - 28, h - 14)
    g = uid("g")
    body = (f'<rect x="0" y="2" width="{w}" height="{h - 2}" rx="{r}" fill="#000" opacity="0.25"/>'
            f'<rect x="0" y="0" width="{w}" height="{h - 2}" rx="{r}" fill="{PAL["wood"][2]}"/>'
            f'<rect x="3" y="3" width="{w - 6}" height="{h - 8}" rx="{max(r - 3, 1)}" fill="url(#{g})"/>'
            f'<rect x="{tx}" y="{ty}" width="{tw}" height="{th}" rx="{max(th / 2, 1)}" fill="#3B2412"/>')
    return svg(w, h, body, lin(g, PAL["wood"][0], PAL["wood"][1]))


def flag(code, w=72, h=48):
    """Plain stripe flags drawn from their colours."""
    stripes = {
        "en": None, "de": ("h", ["#000", "#DD0000", "#FFCE00"]), "fr": ("v", ["#0055A4", "#fff", "#EF4135"]),
        "es": ("h3", ["#AA151B", "#F1BF00", "#AA151B"]), "it": ("v", ["#009246", "#fff", "#CE2B37"]),
        "pt": ("v2", ["#006600", "#FF0000"]), "sv": ("x", ["#006AA7", "#FECC00"]), "nl": ("h", ["#AE1C28", "#fff", "#21468B"]),
        "nb": ("x2", ["#BA0C2F", "#fff", "#00205B"]), "ro": ("v", ["#002B7F", "#FCD116", "#CE1126"]),
    }[code]
    cid = uid("c")
    defs = f'<clipPath id="{cid}"><rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="7"/></clipPath>'
    b = []
    if stripes is None:  # a plain union-style cross flag
        b += [f'<rect width="{w}" height="{h}" fill="#012169"/>',
              f'<path d="M0,0 L{w},{h} M{w},0 L0,{h}" stroke="#fff" stroke-width="{h * .2}"/>',
              f'<path d="M0,0 L{w},{h} M{w},0 L0,{h}" stroke="#C8102E" stroke-width="{h * .07}"/>',
              f'<path d="M{w / 2},0 L{w / 2},{h} M0,{h / 2} L{w},{h / 2}" stroke="#fff" stroke-width="{h * .3}"/>',
              f'<path d="M{w / 2},0 L{w / 2},{h} M0,{h / 2} L{w},{h / 2}" stroke="#C8102E" stroke-width="{h * .17}"/>']
    else:
        kind, cols = stripes
        if kind == "h":
            b += [f'<rect y="{i * h / 3}" width="{w}" height="{h / 3 + 1}" fill="{c}"/>' for i, c in enumerate(cols)]
        elif kind == "h3":
            b += [f'<rect width="{w}" height="{h}" fill="{cols[0]}"/>', f'<rect y="{h / 4}" width="{w}" height="{h / 2}" fill="{cols[1]}"/>']
        elif kind == "v":
            b += [f'<rect x="{i * w / 3}" width="{w / 3 + 1}" height="{h}" fill="{c}"/>' for i, c in enumerate(cols)]
        elif kind == "v2":
            b += [f'<rect width="{w}" height="{h}" fill="{cols[1]}"/>', f'<rect width="{w * .4}" height="{h}" fill="{cols[0]}"/>',
                  f'<circle cx="{w * .4}" cy="{h / 2}" r="{h * .18}" fill="#FFE000" stroke="#fff" stroke-width="2"/>']
        elif kind in ("x", "x2"):
            b += [f'<rect width="{w}" height="{h}" fill="{cols[0]}"/>']
            if kind == "x2":
                b += [f'<path d="M{w * .36},0 L{w * .36},{h} M0,{h / 2} L{w},{h / 2}" stroke="{cols[1]}" stroke-width="{h * .28}"/>']
                b += [f'<path d="M{w * .36},0 L{w * .36},{h} M0,{h / 2} L{w},{h / 2}" stroke="{cols[2]}" stroke-width="{h * .14}"/>']
            else:
                b += [f'<path d="M{w * .36},0 L{w * .36},{h} M0,{h / 2} L{w},{h / 2}" stroke="{cols[1]}" stroke-width="{h * .2}"/>']
    body = (f'<rect x="0" y="0" width="{w}" height="{h}" rx="9" fill="#5F3714"/>'
            f'<g clip-path="url(#{cid})">{"".join(b)}<rect x="2" y="2" width="{w - 4}" height="{h * .4}" fill="#fff" opacity="0.18"/></g>')
    return svg(w, h, body, defs)


def frames(name, n, fn):
    return {f"{name}{i:02d}": fn(i, n) for i in range(n)}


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
    import map_art
    # The map's ids come from a counter of their own, so the other pictures keep theirs.
    kept = _uid[0]
    a.update(map_art.sections(ROOT))
    _uid[0] = kept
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
    import map_art
    kept = _uid[0]
    for atlas, items in map_art.atlases().items():
        write(atlas, items)
    # As many ids as the map atlas's pictures took before they had a module of their own.
    _uid[0] = kept + 5
    write("pictures", pictures())
    write("game", star_markers())
    write("game", backdrop())
    import svgs_bonus
    svgs_bonus.write_all(write)
    write("game", point_badges(alphabets))
    write("game", level_end_anims())
    import tutorial_art
    me = sys.modules[__name__]
    write("common", tutorial_art.common(me))
    write("fairyAnim", tutorial_art.fairy(me))
    write("common", social())


if __name__ == "__main__":
    sys.exit(main())
