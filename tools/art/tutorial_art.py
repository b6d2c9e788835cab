"""The tutorials' art: the text panel, the arrows, the close icon, the hint hand, the beaten boss,
and the fairy mascot's idle frames. Drawn with the shapes of svg_shapes (passed in as `m`)."""
import math


def panel_back(m):
    """A flat cream speech panel with a wood rim: flat, so a nine-slice stretch keeps its look."""
    light, mid, dark = m.PAL["cream"]
    rim = m.PAL["wood"][2]
    body = (f'<rect x="2" y="6" width="116" height="112" rx="30" fill="#000" opacity="0.25"/>'
            f'<rect x="2" y="2" width="116" height="112" rx="30" fill="{rim}"/>'
            f'<rect x="8" y="8" width="104" height="100" rx="24" fill="{light}"/>')
    return m.svg(120, 120, body)


def arrow_down(m):
    """The bouncing arrow: tall, pointing down, its tip at the bottom edge."""
    light, mid, dark = m.PAL["orange"]
    g = m.uid("g")
    d = "M30,94 L4,56 L18,56 L18,6 L42,6 L42,56 L56,56 Z"
    body = (f'<path d="{d}" fill="{dark}" stroke="{dark}" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="url(#{g})"/>'
            '<path d="M23,10 L30,10 L30,52 L23,52 Z" fill="#fff" opacity="0.5"/>')
    return m.svg(60, 96, body, m.lin(g, light, mid))


def arrow_right(m):
    """The path arrow: wide, pointing along x, drawn about its centre."""
    light, mid, dark = m.PAL["gold"]
    g = m.uid("g")
    d = "M6,22 L50,22 L50,6 L88,32 L50,58 L50,42 L6,42 Z"
    body = (f'<path d="{d}" fill="{dark}" stroke="{dark}" stroke-width="6" stroke-linejoin="round" opacity="0.9"/>'
            f'<path d="{d}" fill="url(#{g})"/>'
            '<path d="M10,25 L50,25 L50,31 L10,31 Z" fill="#fff" opacity="0.55"/>')
    return m.svg(94, 64, body, m.lin(g, light, mid))


def hand(m):
    """A pointing hand for the hint animations; the fingertip at (18, 4)."""
    skin, line = "#FFD9B8", "#B97A50"
    body = (f'<path d="M12,40 L12,10 Q12,2 18,2 Q24,2 24,10 L24,34 L28,34 Q34,28 40,34 L42,36 Q48,32 52,38 L54,42 '
            f'Q60,40 62,46 L62,70 Q62,86 48,90 L30,90 Q20,88 14,78 L4,58 Q0,50 8,48 Q12,48 12,52 Z" '
            f'fill="{skin}" stroke="{line}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M24,34 L24,50 M40,34 L40,50 M52,38 L52,52" stroke="{line}" stroke-width="2.5" fill="none" stroke-linecap="round"/>'
            '<ellipse cx="18" cy="8" rx="3" ry="2" fill="#fff" opacity="0.6"/>')
    return m.svg(66, 94, body)


def tap_ring(m):
    return m.svg(60, 60, '<circle cx="30" cy="30" r="26" fill="none" stroke="#FFF6A0" stroke-width="6" opacity="0.9"/>')


def close_icon(m, pressed):
    """The 'touch to go on' icon of a simple step: a finger tapping a ring, two frames."""
    ring = (f'<circle cx="34" cy="34" r="{22 if pressed else 28}" fill="#FFF6A0" opacity="{0.9 if pressed else 0.45}"/>'
            f'<circle cx="34" cy="34" r="{14 if pressed else 18}" fill="{m.PAL["orange"][1]}"/>')
    dy = 8 if pressed else 0
    finger = (f'<path d="M30,{38 + dy} L30,{58 + dy} Q30,{64 + dy} 36,{64 + dy} Q42,{64 + dy} 42,{58 + dy} L42,{38 + dy} '
              f'Q42,{32 + dy} 36,{32 + dy} Q30,{32 + dy} 30,{38 + dy} Z" fill="#FFD9B8" stroke="#B97A50" stroke-width="3"/>')
    return m.svg(68, 76, ring + finger)


def defeated_boss(m):
    """The boss, beaten: dizzy eyes, a bump and circling stars."""
    w, h = 240, 220
    g = m.uid("g")
    stars = "".join(f'<path d="{m.star_path(120 + 70 * math.cos(a), 34 + 16 * math.sin(a), 14, 6)}" fill="#FFE45C" stroke="#B8860B" stroke-width="2"/>'
                    for a in (0.3, 2.4, 4.4))
    body = (f'<ellipse cx="120" cy="214" rx="90" ry="8" fill="#000" opacity="0.2"/>'
            f'<ellipse cx="120" cy="134" rx="96" ry="80" fill="#3A2A5A"/>'
            f'<ellipse cx="120" cy="130" rx="88" ry="72" fill="url(#{g})"/>'
            f'<path d="M60,86 L120,40 L180,86 Z" fill="#2A1A44"/>'
            f'<circle cx="150" cy="70" r="14" fill="#C8A0FF" stroke="#5A3A8E" stroke-width="3"/>'
            + "".join(f'<path d="M{x - 14},{y - 14} L{x + 14},{y + 14} M{x + 14},{y - 14} L{x - 14},{y + 14}" stroke="#fff" stroke-width="7" stroke-linecap="round"/>'
                      f'<path d="M{x - 14},{y - 14} L{x + 14},{y + 14} M{x + 14},{y - 14} L{x - 14},{y + 14}" stroke="#000" stroke-width="4" stroke-linecap="round"/>'
                      for x, y in ((88, 120), (152, 120)))
            + '<path d="M86,170 Q102,156 120,170 Q138,184 154,170" stroke="#000" stroke-width="5" fill="none" stroke-linecap="round"/>'
            + stars)
    return m.svg(w, h, body, m.rad(g, "#9A7ADF", "#5A3A8E"))


def fairy_frame(m, i, n):
    """One idle frame of the fairy: wings beat twice a run, she bobs and her wand sparkles.
    Frame 17 is the rest pose (wings open, level)."""
    w, h = 140, 170
    t = (i - 17) / n * 2 * math.pi
    flap = 0.55 + 0.45 * math.cos(2 * t)
    bob = -4 * math.sin(t)
    sparkle = 0.5 + 0.5 * math.cos(3 * t)
    wing = m.uid("w")
    defs = m.rad(wing, "#FFFFFF", "#9FE8FF")
    parts = []
    for s in (-1, 1):
        cx, cy = 70 + s * 36, 86 + bob
        parts.append(f'<g transform="translate({cx:.1f},{cy:.1f}) scale({flap:.3f},1) rotate({s * 25})">'
                     f'<ellipse cx="0" cy="0" rx="32" ry="24" fill="url(#{wing})" opacity="0.85" stroke="#7FD3FF" stroke-width="2"/>'
                     f'<ellipse cx="{s * 4}" cy="24" rx="18" ry="14" fill="url(#{wing})" opacity="0.75"/></g>')
    body = m.character(110, 140, True, "happy")
    inner = body[body.index("<defs>"):body.rindex("</svg>")]
    parts.append(f'<svg x="15" y="{22 + bob:.1f}" width="110" height="140" viewBox="0 0 110 140">{inner}</svg>')
    wx, wy = 112, 50 + bob
    parts.append(f'<path d="M{wx - 10},{wy + 44} L{wx},{wy + 8}" stroke="#8B5A2B" stroke-width="4" stroke-linecap="round"/>')
    parts.append(f'<path d="{m.star_path(wx, wy, 12, 5)}" fill="#FFE45C" stroke="#B8860B" stroke-width="1.5"/>')
    parts.append(f'<path d="{m.star_path(wx + 14, wy - 14, 4 + 4 * sparkle, 2 + 1.5 * sparkle, 4)}" fill="#FFF6A0" opacity="{0.3 + 0.7 * sparkle:.2f}"/>')
    parts.append(f'<path d="{m.star_path(wx - 16, wy - 8, 2 + 4 * (1 - sparkle), 1 + 1.5 * (1 - sparkle), 4)}" fill="#FFF6A0" opacity="{0.3 + 0.7 * (1 - sparkle):.2f}"/>')
    return m.svg(w, h, "".join(parts), defs)


def common(m):
    a = {
        "tutorialPanel": panel_back(m),
        "tutorialArrow": arrow_down(m),
        "tutorialArrow2": arrow_right(m),
        "closeTutorial_00": close_icon(m, False),
        "closeTutorial_01": close_icon(m, True),
        "anim/hintHand": hand(m),
        "anim/hintRing": tap_ring(m),
        "defeatBully": defeated_boss(m),
    }
    return a


def fairy(m, frames=24):
    return {f"fairyIdle_{i:02d}": fairy_frame(m, i, frames) for i in range(frames)}
