"""The shared shapes and the palette every texture is drawn from: glossy rounded plates, badges,
stars, coins, hearts, bars, flags and simple characters. The picture modules (make_svgs, map_art,
svgs_bonus, tutorial_art) draw with these; this module imports none of them."""
import math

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


def uid_count():
    return _uid[0]


def set_uid_count(n):
    """Picture sets that keep their ids apart from the others' set the counter back."""
    _uid[0] = n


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
