"""Art of the story, the promotion screens and the daily bonus, drawn with the shared shapes of
svg_shapes: the backdrop pieces, the story's paging buttons and pages, the promotion title, heart
and banners (served by the dev server), and the slot machine's parts."""
import math

import svg_shapes as m


def inner(s):
    return s[s.index("<defs>"):s.rindex("</svg>")]


def place(s, x, y, w, h):
    return f'<svg x="{x}" y="{y}" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{inner(s)}</svg>'


def backdrop():
    a = {}
    # A row of arches and stars along the bottom edge; copies are mirrored in turn, so both ends
    # of the strip meet their neighbour's matching end.
    g = m.uid("g")
    arches = "".join(f'<path d="M{x},126 L{x},76 Q{x + 32},40 {x + 64},76 L{x + 64},126 Z" fill="#3B2E6E" opacity="0.85"/>'
                     for x in (0, 96, 192))
    stars = "".join(f'<path d="{m.star_path(x, y, 7, 3)}" fill="#B9AEE8" opacity="0.7"/>' for x, y in ((80, 40), (176, 30), (240, 52)))
    a["bgDesign"] = m.svg(256, 126, f'<rect y="60" width="256" height="66" fill="url(#{g})"/>' + arches + stars
                          + '<rect y="118" width="256" height="8" fill="#1B1440"/>', m.lin(g, "#2A2052", "#15102E"))
    a["bgInkSpot"] = m.svg(200, 200,
        '<path d="M100,18 C142,12 182,46 186,90 C190,134 160,182 110,186 C60,190 16,162 12,114 C8,66 52,24 100,18 Z" fill="#5B47A0" opacity="0.35"/>'
        '<circle cx="170" cy="32" r="12" fill="#5B47A0" opacity="0.3"/><circle cx="26" cy="176" r="8" fill="#5B47A0" opacity="0.3"/>'
        '<circle cx="188" cy="160" r="6" fill="#5B47A0" opacity="0.3"/>')
    # Loops of handwriting in ink running down the right edge.
    lines = []
    for i in range(7):
        y = 24 + i * 40
        lines.append(f'<path d="M10,{y} q12,-18 24,0 t24,0 t24,0 t24,0 t24,0" fill="none" stroke="#8C7BC8" stroke-width="3" '
                     f'stroke-linecap="round" opacity="{0.45 - i * 0.03:.2f}"/>')
    a["bgInkWriting"] = m.svg(140, 300, "".join(lines) + '<path d="M120,280 L136,250" stroke="#8C7BC8" stroke-width="4" opacity="0.4"/>')
    a["bgDimOverlay"] = m.svg(16, 16, '<rect width="16" height="16" fill="#000" opacity="0.22"/>')
    return a


def story_buttons():
    return {"nextMapButton": m.round_button(96, "orange", m.icon_glyph(48, 48, 52, "play")),
            "prevMapButton": m.round_button(96, "orange", m.icon_glyph(48, 48, 52, "back"))}


def promotion():
    a = {}
    # The title: a badge with a controller and stars, no words, so it serves every language.
    d, b = m.plate(0, 0, 360, 110, 40, "purple", border=6)
    pad = (f'<rect x="120" y="30" width="120" height="50" rx="25" fill="#fff"/>'
           f'<rect x="140" y="50" width="24" height="8" rx="2" fill="#4A2488"/><rect x="148" y="42" width="8" height="24" rx="2" fill="#4A2488"/>'
           f'<circle cx="212" cy="48" r="6" fill="#D9393A"/><circle cx="224" cy="60" r="6" fill="#2F9E3A"/>')
    stars = "".join(f'<path d="{m.star_path(x, 55, 16, 7)}" fill="#FFE45C" stroke="#9C6B07" stroke-width="2"/>' for x in (60, 300))
    a["moreGames"] = m.svg(360, 114, b + pad + stars, d)
    a["heart"] = m.heart(96, 90)
    # What a banner shows when its picture cannot be had: the title's controller, faded, on a
    # card of the banners' size and frame. Its gradient's id is its own, so the numbered ids of
    # the art drawn after it stay as they were.
    g = "bannerPlaceholderFill"
    faded = (f'<rect x="120" y="95" width="120" height="50" rx="25" fill="#fff" opacity="0.35"/>'
             f'<rect x="140" y="115" width="24" height="8" rx="2" fill="#2A2052"/><rect x="148" y="107" width="8" height="24" rx="2" fill="#2A2052"/>'
             f'<circle cx="212" cy="113" r="6" fill="#2A2052"/><circle cx="224" cy="125" r="6" fill="#2A2052"/>')
    a["bannerPlaceholder"] = m.svg(360, 240, f'<rect width="360" height="240" rx="24" fill="url(#{g})"/>{faded}'
                                             f'<rect x="3" y="3" width="354" height="234" rx="22" fill="none" stroke="#fff" stroke-width="6" opacity="0.5"/>',
                                   m.lin(g, "#6A58B0", "#3B2E6E"))
    return a


def banners():
    """The other games' banners, served by the dev server (pictures, not atlas textures)."""
    W, H = 360, 240

    def frame(body, top, bottom):
        g = m.uid("g")
        return m.svg(W, H, f'<rect width="{W}" height="{H}" rx="24" fill="url(#{g})"/>{body}'
                           f'<rect x="3" y="3" width="{W - 6}" height="{H - 6}" rx="22" fill="none" stroke="#fff" stroke-width="6" opacity="0.8"/>',
                     m.lin(g, top, bottom))

    harbour = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}" stroke="#fff" stroke-width="3" opacity="0.9"/>'
                      for x, y, r, c in ((80, 90, 34, "#FF8A7A"), (150, 60, 26, "#FFE45C"), (230, 100, 40, "#7CC4FF"), (290, 60, 22, "#7EE06A")))
    harbour += '<path d="M0,170 Q90,150 180,170 T360,170 L360,240 L0,240 Z" fill="#1B4E93"/><path d="M120,170 L240,170 L220,200 L140,200 Z" fill="#A8672E"/><path d="M180,170 L180,110 L220,160 Z" fill="#fff"/>'
    garden = "".join(f'<rect x="{40 + (i % 4) * 72}" y="{50 + (i // 4) * 72}" width="62" height="62" rx="12" fill="{c}" stroke="#fff" stroke-width="3"/>'
                     for i, c in enumerate(("#7EE06A", "#FFB3D1", "#FFE45C", "#7EE06A", "#FFD36B", "#7EE06A", "#FF8A7A", "#C89BFF")))
    garden += "".join(f'<circle cx="{71 + (i % 4) * 72}" cy="{81 + (i // 4) * 72}" r="10" fill="#fff" opacity="0.8"/>' for i in range(8))
    pilots = "".join(f'<circle cx="{(i * 83) % W}" cy="{(i * 47) % H}" r="{1 + i % 3}" fill="#fff"/>' for i in range(40))
    pilots += ('<path d="M180,40 L215,150 L180,132 L145,150 Z" fill="#E4E4EA" stroke="#5E5E6C" stroke-width="3"/>'
               '<circle cx="180" cy="95" r="12" fill="#7CC4FF" stroke="#1B4E93" stroke-width="3"/>'
               '<path d="M165,150 L180,200 L195,150 Z" fill="#F08A1C"/>')
    manor = ('<path d="M60,210 L60,120 L180,50 L300,120 L300,210 Z" fill="#4A2488" stroke="#1B1440" stroke-width="4"/>'
             + "".join(f'<rect x="{x}" y="{y}" width="34" height="40" rx="4" fill="#FFE45C" opacity="{o}"/>'
                       for x, y, o in ((90, 130, 0.9), (236, 130, 0.5), (163, 90, 0.8)))
             + '<rect x="160" y="160" width="40" height="50" rx="18" fill="#1B1440"/><circle cx="300" cy="50" r="24" fill="#FFF6E0"/>')
    return {"harbour": frame(harbour, "#7FD3FF", "#2F7FE0"), "garden": frame(garden, "#A6E4FF", "#6CC25A"),
            "pilots": frame(pilots, "#1B1440", "#4A2488"), "manor": frame(manor, "#3B3B8E", "#120C2A")}


def slots():
    a = {}
    # The machine: a gold frame with three reel windows (each 102 x 134 at 24 + 128 i, 22).
    d, b = m.plate(0, 0, 420, 180, 28, "gold", border=8)
    windows = "".join(f'<rect x="{23 + i * 128}" y="21" width="104" height="136" rx="10" fill="#5F3714"/>'
                      f'<rect x="{25 + i * 128}" y="24" width="100" height="128" rx="8" fill="#FFFBEF"/>' for i in range(3))
    shade = m.uid("s")
    d += (f'<linearGradient id="{shade}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#000" stop-opacity="0.25"/>'
          f'<stop offset="0.2" stop-color="#000" stop-opacity="0"/><stop offset="0.8" stop-color="#000" stop-opacity="0"/>'
          f'<stop offset="1" stop-color="#000" stop-opacity="0.25"/></linearGradient>')
    windows += "".join(f'<rect x="{25 + i * 128}" y="24" width="100" height="128" rx="8" fill="url(#{shade})"/>' for i in range(3))
    a["slots/machine"] = m.svg(420, 184, b + windows, d)
    # The spinning strip: the symbols blurred into streaks.
    streaks = []
    for k in range(6):
        light, mid, dark = m.PAL[["grey", "gold", "red", "blue", "purple", "orange"][k]]
        y = k * 44
        streaks.append(f'<rect x="14" y="{y + 4}" width="72" height="36" rx="16" fill="{mid}" opacity="0.75"/>'
                       f'<rect x="26" y="{y + 10}" width="48" height="8" rx="4" fill="{light}" opacity="0.7"/>')
    a["slots/spinEffect"] = m.svg(100, 264, "".join(streaks))
    for day in range(1, 6):
        a[f"slots/day{day}"] = m.svg(64, 48, m.plate(0, 0, 64, 44, 14, "blue", border=3)[1]
                                     + m.text(32, 22, str(day), 26, stroke="#1B4E93", sw=4),
                                     m.plate(0, 0, 64, 44, 14, "blue", border=3)[0])
    a["slots/payTableRow"] = m.slot(210, 44, "cream", r=14)
    return a


def panels():
    # Drawn nine-sliced to the panel's size (the corners keep their shape).
    # Flat inside, so the stretched middle shows no seams.
    light, mid, dark = m.PAL["cream"]
    back = m.svg(240, 240, f'<rect x="0" y="6" width="240" height="234" rx="34" fill="#000" opacity="0.25"/>'
                           f'<rect x="0" y="0" width="240" height="234" rx="34" fill="{dark}"/>'
                           f'<rect x="7" y="7" width="226" height="220" rx="28" fill="{light}"/>')
    return {"panels/dailyBonusBack": back}


def story_page(i):
    """A square page: what matters stands in the middle 768 x 768, so either orientation shows it."""
    W = H = 1024
    skies = [("#FFB38A", "#FFE6B0"), ("#3B3B8E", "#9A7ADF"), ("#1B1440", "#3B3B8E"), ("#7FD3FF", "#FFF6E0"), ("#FFD36B", "#FFF6E0")]
    defs = m.lin("sky", *skies[i - 1]) + m.lin("hill", "#6CC25A", "#2F8A34")
    body = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>',
            f'<path d="M0,720 Q256,620 512,700 T1024,680 L1024,1024 L0,1024 Z" fill="url(#hill)"/>']
    # The village: houses with lanterns that are lit, blown out or lit again.
    lit = i in (1, 5)
    for k, x in enumerate((190, 330, 650, 790)):
        body.append(f'<path d="M{x},700 L{x},600 L{x + 60},550 L{x + 120},600 L{x + 120},700 Z" fill="#E0A868" stroke="#5F3714" stroke-width="4"/>'
                    f'<rect x="{x + 45}" y="630" width="30" height="40" rx="4" fill="{"#FFE45C" if lit else "#4A3A6A"}"/>')
        body.append(f'<circle cx="{x + 60}" cy="520" r="14" fill="{"#FFE45C" if lit else "#5E5E6C"}" opacity="0.95"/>'
                    f'<path d="M{x + 60},534 L{x + 60},552" stroke="#5F3714" stroke-width="3"/>')
        if lit:
            body.append(f'<circle cx="{x + 60}" cy="520" r="30" fill="#FFF3A0" opacity="0.35"/>')
    if i == 2:
        # The broom sweeping the letters off into the night.
        body.append('<path d="M620,330 L820,180" stroke="#A8672E" stroke-width="14" stroke-linecap="round"/>'
                    '<path d="M560,320 L640,300 L660,380 L560,400 Z" fill="#F3B81F" stroke="#9C6B07" stroke-width="4"/>')
        for k, ch in enumerate("WORDS"):
            d, b = m.tile_back(84, 84)
            defs += d
            body.append(f'<g transform="translate({300 + k * 70},{260 - k * 30}) rotate({k * 18 - 30} 42 42) scale(0.8)">{b}{m.text(42, 40, ch, 52, fill=m.INK)}</g>')
    if i == 3:
        body.append(''.join(f'<circle cx="{(k * 151) % W}" cy="{60 + (k * 83) % 300}" r="3" fill="#fff" opacity="0.7"/>' for k in range(24)))
    kids = {1: ("happy", 0), 2: ("sad", 0), 3: ("sad", 0), 4: ("happy", 1), 5: ("happy", 1)}
    mood, fairy = kids[i]
    boy = m.character(200, 260, False, mood)
    girl = m.character(200, 260, True, mood)
    body.append(place(boy, 300, 600, 200, 260))
    body.append(place(girl, 520, 600, 200, 260))
    if fairy:
        body.append(place(m.character(140, 180, True, "happy", fairy=True), 700, 420, 140, 180))
    if i == 5:
        for k, ch in enumerate("LIGHT"):
            d, b = m.tile_back(84, 84)
            defs += d
            body.append(f'<g transform="translate({302 + k * 86},{300 + 14 * math.sin(k)})">{b}{m.text(42, 40, ch, 52, fill=m.INK)}</g>')
    return m.svg(W, H, "".join(body), defs)


def write_all(write):
    common = {}
    for part in (backdrop(), story_buttons(), promotion(), slots(), panels()):
        common.update(part)
    write("common", common)
    write("pictures", {f"storyScreen{i}": story_page(i) for i in range(1, 6)})
    write("promo", banners())
