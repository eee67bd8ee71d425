#!/usr/bin/env python3
"""Writes the app's vector animations (shape layers with keyframed transforms and opacity) into
Vevizor_Nimbora/Resources, every colour read by name from the bundle's Assets.json so the
animations share the screens' palette. Every animated value ends where it starts: each loops
cleanly. Run it again after changing a colour or a figure: python3 Tools/Artwork/animations.py"""

import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
RESOURCES = ROOT / "Vevizor_Nimbora" / "Resources"
COLOURS = json.loads((RESOURCES / "Assets.json").read_text())["colors"]
FPS = 30


def colour(name, alpha=1.0):
    value = COLOURS[name]["dark"].lstrip("#")
    r, g, b = (int(value[i:i + 2], 16) / 255 for i in (0, 2, 4))
    return [round(r, 4), round(g, 4), round(b, 4), alpha]


# Named roles of the palette the animations draw with.
ACCENT = "darkBackgroundLoaderForeground"   # teal
BLUE = "darkButtonBackgroundPrimaryActive"
VIOLET = "purpleishBlue"
SKY = "lightishBlueTwo"
GREEN = "wintergreen"
AMBER = "tangerine"
YELLOW = "sunflowerYellow"
RED = "orangered"
AZURE = "azure"
WHITE = "white"
CARD = "darkButtonBackgroundSecondary"
SURFACE = "darkBackgroundBottomSheetList"
GREY = "darkIconTabbarDefault"

EASE_IN = {"x": [0.42], "y": [0]}
EASE_OUT = {"x": [0.58], "y": [1]}


def static(value):
    return {"a": 0, "k": value}


def keyed(points, turn=False, once=False):
    """points: (frame, value) pairs; the last value must equal the first for a clean loop (for a
    turn, a whole number of turns from it). `once`: a value played once that rests where it ends."""
    frames = []
    for index, (frame, value) in enumerate(points):
        value = value if isinstance(value, list) else [value]
        key = {"t": frame, "s": value}
        if index < len(points) - 1:
            key["i"], key["o"] = dict(EASE_OUT), dict(EASE_IN)
        frames.append(key)
    if turn:
        if (frames[-1]["s"][0] - frames[0]["s"][0]) % 360 != 0:
            raise ValueError("a turn must come round to where it starts")
    elif not once and frames[0]["s"] != frames[-1]["s"]:
        raise ValueError("an animated value must end where it starts")
    return {"a": 1, "k": frames}


def prop(value):
    return value if isinstance(value, dict) else static(value)


def rect(w, h, radius=0, at=(0, 0)):
    return {"ty": "rc", "nm": "rect", "d": 1, "p": static(list(at)), "s": static([w, h]), "r": static(radius)}


def ellipse(w, h, at=(0, 0)):
    return {"ty": "el", "nm": "ellipse", "d": 1, "p": static(list(at)), "s": static([w, h])}


def path(points, closed=False):
    zeros = [[0, 0] for _ in points]
    return {"ty": "sh", "nm": "path", "d": 1,
            "ks": static({"i": zeros, "o": zeros, "v": [list(p) for p in points], "c": closed})}


def fill(name, alpha=1.0, animated=None):
    return {"ty": "fl", "nm": "fill", "c": animated or static(colour(name, alpha)), "o": static(100), "r": 1}


def stroke(name, width, alpha=1.0):
    return {"ty": "st", "nm": "stroke", "c": static(colour(name, alpha)), "o": static(100), "w": static(width),
            "lc": 2, "lj": 2, "ml": 4}


def group(name, items):
    transform = {"ty": "tr", "p": static([0, 0]), "a": static([0, 0]), "s": static([100, 100]), "r": static(0),
                 "o": static(100)}
    return {"ty": "gr", "nm": name, "it": items + [transform]}


class Scene:
    def __init__(self, name, size, seconds):
        self.name, self.size, self.frames, self.layers = name, size, int(seconds * FPS), []

    def layer(self, name, shapes, at, scale=100, rotation=0, opacity=100):
        """A shape layer placed at `at` (its shapes drawn about their own origin)."""
        s = scale if isinstance(scale, dict) else [scale, scale, 100]
        self.layers.append({
            "ddd": 0, "ind": len(self.layers) + 1, "ty": 4, "nm": name, "sr": 1, "ip": 0, "op": self.frames,
            "st": 0, "bm": 0, "ao": 0,
            "ks": {"o": prop(opacity), "r": prop(rotation), "p": prop(at if isinstance(at, dict) else list(at) + [0]),
                   "a": static([0, 0, 0]), "s": prop(s)},
            "shapes": shapes})

    def beat(self, *fractions):
        return [round(f * self.frames) for f in fractions]

    def json(self):
        w, h = self.size
        # The first layer is drawn in front, as the first added is meant to be.
        layers = self.layers
        return {"v": "5.7.4", "nm": self.name, "fr": FPS, "ip": 0, "op": self.frames, "w": w, "h": h, "ddd": 0,
                "assets": [], "markers": [], "layers": layers}


def pulse(scene, low, high):
    f = scene.frames
    return keyed([(0, [low, low, 100]), (f // 2, [high, high, 100]), (f, [low, low, 100])])


def bob(scene, x, y, rise, phase=0.0):
    f = scene.frames
    t0 = round(phase * f / 2)
    return keyed([(0, [x, y, 0]), (t0 + f // 4, [x, y - rise, 0]), (t0 + f // 2, [x, y, 0]), (f, [x, y, 0])])


def fade(scene, points):
    return keyed([(round(t * scene.frames), v) for t, v in points])


def phone(scene, cx, cy, w=84, h=150, body=CARD, screen=SURFACE):
    scene.layer("phone screen", [group("screen", [rect(w - 12, h - 24, 10), fill(screen)])], (cx, cy))
    scene.layer("phone body", [group("body", [rect(w, h, 18), fill(body)])], (cx, cy))


def sparkle(scene, x, y, size, name, phase):
    star = [(0, -size), (size * 0.25, -size * 0.25), (size, 0), (size * 0.25, size * 0.25), (0, size),
            (-size * 0.25, size * 0.25), (-size, 0), (-size * 0.25, -size * 0.25)]
    p = phase
    scene.layer("sparkle", [group("star", [path(star, True), fill(name)])], (x, y),
                scale=fade(scene, [(0, [30, 30, 100]), (p, [30, 30, 100]), (min(p + 0.2, 0.95), [100, 100, 100]),
                                   (min(p + 0.4, 0.98), [30, 30, 100]), (1, [30, 30, 100])]),
                opacity=fade(scene, [(0, 0), (p, 0), (min(p + 0.2, 0.95), 100), (min(p + 0.4, 0.98), 0), (1, 0)]))


# The animations --------------------------------------------------------------------------------------


def loader():
    s = Scene("loader", (80, 80), 1.5)
    dots = 8
    items = []
    for i in range(dots):
        angle = 2 * math.pi * i / dots
        items.append(group(f"dot {i}", [ellipse(10, 10, (26 * math.cos(angle), 26 * math.sin(angle))),
                                        fill(ACCENT, 0.25 + 0.75 * i / (dots - 1))]))
    s.layer("spinner", items, (40, 40), rotation=keyed([(0, 0), (s.frames, 360)], turn=True))
    return s


def checkmark():
    s = Scene("checkmark", (20, 20), 1.0)
    s.layer("tick", [group("tick", [path([(-4.5, 0.5), (-1.2, 3.8), (4.8, -3.2)]), stroke(WHITE, 2)])], (10, 10),
            scale=fade(s, [(0, [40, 40, 100]), (0.3, [110, 110, 100]), (0.45, [100, 100, 100]), (0.85, [100, 100, 100]),
                           (1, [40, 40, 100])]),
            opacity=fade(s, [(0, 0), (0.3, 100), (0.85, 100), (1, 0)]))
    s.layer("disc", [group("disc", [ellipse(18, 18), fill(GREEN)])], (10, 10),
            scale=fade(s, [(0, [70, 70, 100]), (0.25, [105, 105, 100]), (0.4, [100, 100, 100]), (0.85, [100, 100, 100]),
                           (1, [70, 70, 100])]),
            opacity=fade(s, [(0, 0), (0.2, 100), (0.85, 100), (1, 0)]))
    return s


def cloud_shapes(name, alpha=1.0):
    return [group("cloud", [ellipse(44, 36, (-14, 6)), ellipse(56, 50, (10, -4)), ellipse(40, 32, (30, 10)),
                            rect(76, 26, 13, (6, 16)), fill(name, alpha)])]


def offline():
    s = Scene("offline", (120, 120), 2.0)
    s.layer("slash", [group("slash", [path([(-34, -30), (34, 30)]), stroke(RED, 6)])], (60, 62),
            opacity=fade(s, [(0, 40), (0.5, 100), (1, 40)]))
    s.layer("cloud", cloud_shapes(GREY), bob(s, 52, 60, 4))
    return s


def shortcut_tiles(name):
    """Four shortcut tiles that press in, one after another."""
    s = Scene(name, (146, 146), 2.0)
    tiles = [(41, 53, BLUE), (105, 53, VIOLET), (41, 93, ACCENT), (105, 93, SKY)]
    for i, (x, y, name) in enumerate(tiles):
        p = i * 0.15
        s.layer(f"tile {i}", [group("tile", [rect(52, 30, 9), fill(name)]),
                              group("dot", [ellipse(8, 8, (-14, 0)), fill(WHITE, 0.9)])], (x, y),
                scale=fade(s, [(0, [100, 100, 100]), (p + 0.1, [100, 100, 100]), (p + 0.2, [92, 92, 100]),
                               (p + 0.3, [100, 100, 100]), (1, [100, 100, 100])]))
    return s


def storage_card(name, freed, bar=BLUE, colourful=False):
    """A phone whose storage bar fills, then empties to the freed share."""
    s = Scene(name, (240, 240), 3.0)
    track = 56
    stops = [(0, 100), (0.35, 100), (0.55, freed), (0.85, freed), (1, 100)]
    scale = fade(s, [(t, [v, 100, 100]) for t, v in stops])
    s.layer("bar", [group("fill", [rect(track, 10, 5, (track / 2, 0)), fill(bar)])], (120 - track / 2, 150), scale=scale)
    s.layer("track", [group("track", [rect(track, 10, 5), fill(GREY, 0.25)])], (120, 150))
    for i, (x, y) in enumerate([(-14, -10), (14, -10), (-14, 18), (14, 18)]):
        tint = [AMBER, GREEN, AZURE, VIOLET][i] if colourful else [SKY, VIOLET, BLUE, ACCENT][i]
        s.layer(f"file {i}", [group("file", [rect(22, 22, 5), fill(tint)])], (120 + x, 96 + y),
                opacity=fade(s, [(0, 100), (0.35, 100), (0.5, 0 if i % 2 else 100), (0.85, 0 if i % 2 else 100), (1, 100)]))
    phone(s, 120, 120)
    sparkle(s, 176, 70, 10, ACCENT if not colourful else YELLOW, 0.55)
    return s


def column(x, base, width, heights, scene, radius=10):
    """A rounded column standing on `base`, its height keyed over (fraction, height) pairs; it plays
    once and stands at its last height."""
    f = scene.frames
    size = keyed([(round(t * f), [width, h]) for t, h in heights], once=True)
    at = keyed([(round(t * f), [0, -h / 2]) for t, h in heights], once=True)
    return {"ty": "rc", "nm": "column", "d": 1, "p": at, "s": size, "r": static(radius)}, (x, base)


def comparison_card(name, colourful=False):
    """Two columns over the "without" and "with" captions: the second rises far above the first."""
    s = Scene(name, (240, 240), 3.0)
    base = 196
    rise = GREEN if colourful else SKY
    sparkle(s, 186, 44, 9, YELLOW if colourful else ACCENT, 0.6)
    shape, at = column(158, base, 46, [(0, 12), (0.3, 60), (0.6, 150), (1, 150)], s)
    s.layer("with", [group("with", [shape, fill(rise)])], at)
    shape, at = column(82, base, 46, [(0, 12), (0.3, 60), (1, 60)], s)
    s.layer("without", [group("without", [shape, fill(GREY, 0.55)])], at)
    s.layer("base", [group("base", [path([(-86, 0), (86, 0)]), stroke(GREY, 2, 0.5)])], (120, base + 1))
    return s


def trend_card(name, colourful=False):
    """Columns falling from "now" on the left to the goal on the right, and a tick over the last."""
    s = Scene(name, (240, 240), 3.0)
    base = 196
    tints = [RED, AMBER, YELLOW, GREEN, ACCENT] if colourful else [VIOLET, BLUE, SKY, AZURE, ACCENT]
    heights = [150, 118, 86, 56, 28]
    tick = [group("tick", [path([(-5, 0.5), (-1.5, 4), (5.5, -3.5)]), stroke(WHITE, 2.5)]),
            group("disc", [ellipse(22, 22), fill(GREEN)])]
    s.layer("goal", tick, (206, base - heights[-1] - 22),
            scale=keyed([(round(t * s.frames), [v, v, 100]) for t, v in [(0, 0), (0.7, 0), (0.8, 115), (0.86, 100), (1, 100)]],
                        once=True))
    for i, (tint, h) in enumerate(zip(tints, heights)):
        start = 0.08 + 0.09 * i
        shape, at = column(34 + 43 * i, base, 28, [(0, 6), (start, 6), (start + 0.25, h), (1, h)], s, radius=7)
        s.layer(f"column {i}", [group("column", [shape, fill(tint)])], at)
    s.layer("base", [group("base", [path([(-100, 0), (100, 0)]), stroke(GREY, 2, 0.5)])], (120, base + 1))
    return s


def clock_card(name, colourful=False):
    """A clock whose hand sweeps a full hour."""
    s = Scene(name, (240, 240), 3.0)
    s.layer("minute hand", [group("hand", [rect(4, 40, 2, (0, -18)), fill(WHITE)])], (120, 120),
            rotation=keyed([(0, 0), (s.frames, 360)], turn=True))
    s.layer("hub", [group("hub", [ellipse(10, 10), fill(WHITE)])], (120, 120))
    s.layer("face", [group("face", [ellipse(100, 100), fill(CARD)]),
                     group("rim", [ellipse(112, 112), fill(AMBER if colourful else SKY)])], (120, 120),
            scale=pulse(s, 100, 104))
    sparkle(s, 178, 72, 9, YELLOW if colourful else ACCENT, 0.2)
    return s


def speed_card(name, colourful=False):
    """A gauge whose needle swings to the fast end and back."""
    s = Scene(name, (240, 240), 3.0)
    s.layer("needle", [group("needle", [path([(0, 0), (0, -46)]), stroke(WHITE, 5)])], (120, 140),
            rotation=fade(s, [(0, -70), (0.45, 70), (0.7, 60), (1, -70)]))
    s.layer("hub", [group("hub", [ellipse(14, 14), fill(WHITE)])], (120, 140))
    segments = [GREEN, YELLOW, AMBER, RED] if colourful else [SKY, BLUE, VIOLET, ACCENT]
    for i, tint in enumerate(segments):
        start = -170 + 40 * i
        arc = [(52 * math.cos(math.radians(a)), 52 * math.sin(math.radians(a))) for a in range(start, start + 37, 4)]
        s.layer(f"arc {i}", [group("arc", [path(arc), stroke(tint, 12)])], (120, 140))
    return s


def colour_keys(scene, points, once=False):
    """A colour keyed over (fraction, colour) pairs; the last must equal the first, or, played once,
    the one before it (it rests there)."""
    frames = [{"t": round(t * scene.frames), "s": c} for t, c in points]
    if once:
        if frames[-2]["s"] != frames[-1]["s"]:
            raise ValueError("a colour played once must come to rest before its end")
    elif frames[0]["s"] != frames[-1]["s"]:
        raise ValueError("an animated colour must end where it starts")
    for key in frames[:-1]:
        key["i"], key["o"] = dict(EASE_OUT), dict(EASE_IN)
    return {"a": 1, "k": frames}


def settle(scene, points):
    """A value keyed over (fraction, value) pairs, played once: it rests where it ends."""
    return keyed([(round(t * scene.frames), v) for t, v in points], once=True)


def overheating(name, cooling):
    """A phone with a thermometer on its screen. Warming (a loop): the mercury rises, heat lines rise
    from the phone and its glow turns red, then all cools back. Cooling (played once, as the page
    plays it): the phone starts hot, the mercury falls and turns from red to blue, cool air streams
    across the phone, the glow turns blue, and it rests cool."""
    s = Scene(name, (240, 240), 4.0)
    warm, cool = colour(RED), colour(AZURE)
    if cooling:
        mercury_scale = settle(s, [(0, [100, 100, 100]), (0.1, [100, 100, 100]), (0.6, [100, 42, 100]),
                                   (1, [100, 42, 100])])
        tint = colour_keys(s, [(0, warm), (0.1, warm), (0.6, cool), (1, cool)], once=True)
        glow_tint = colour_keys(s, [(0, colour(RED, 0.5)), (0.1, colour(RED, 0.5)), (0.6, colour(AZURE, 0.5)),
                                    (1, colour(AZURE, 0.5))], once=True)
        glow_scale = settle(s, [(0, [104, 104, 100]), (0.6, [94, 94, 100]), (1, [94, 94, 100])])
        glow_opacity = settle(s, [(0, 60), (0.6, 40), (1, 40)])
        for i, (dy, start) in enumerate([(-40, 0.12), (-5, 0.27), (30, 0.42)]):
            breeze = [(0, 0), (8, -4), (16, 0), (24, 4), (32, 0)]
            s.layer(f"breeze {i}", [group("air", [path(breeze), stroke(WHITE, 3, 0.9)])],
                    settle(s, [(0, [40, 120 + dy, 0]), (start, [40, 120 + dy, 0]), (start + 0.3, [168, 120 + dy, 0]),
                               (1, [168, 120 + dy, 0])]),
                    opacity=settle(s, [(0, 0), (start, 0), (start + 0.08, 100), (start + 0.25, 100),
                                       (start + 0.3, 0), (1, 0)]))
    else:
        mercury_scale = fade(s, [(0, [100, 30, 100]), (0.4, [100, 100, 100]), (0.6, [100, 100, 100]),
                                 (1, [100, 30, 100])])
        tint = static(warm)
        glow_tint = colour_keys(s, [(0, colour(AZURE, 0.5)), (0.4, colour(RED, 0.5)), (0.6, colour(RED, 0.5)),
                                    (1, colour(AZURE, 0.5))])
        glow_scale = pulse(s, 92, 104)
        glow_opacity = fade(s, [(0, 35), (0.45, 60), (1, 35)])
        for i, dx in enumerate([-22, 0, 22]):
            s.layer(f"heat {i}", [group("wave", [path([(0, 0), (4, -8), (0, -16), (-4, -24)]), stroke(AMBER, 4)])],
                    fade(s, [(0, [120 + dx, 60, 0]), (0.2, [120 + dx, 60, 0]), (0.5, [120 + dx, 44, 0]),
                             (1, [120 + dx, 60, 0])]),
                    opacity=fade(s, [(0, 0), (0.2, 0), (0.4, 100), (0.6, 0), (1, 0)]))
    # The mercury grows up from the bulb, in the middle of the phone's screen.
    s.layer("mercury", [group("level", [rect(8, 56, 4, (0, -28)), fill(RED, animated=tint)])], (120, 150),
            scale=mercury_scale)
    s.layer("bulb", [group("bulb", [ellipse(24, 24), fill(RED, animated=tint)]),
                     group("tube", [rect(14, 66, 7, (0, -30)), fill(WHITE, 0.85)])], (120, 150))
    s.layer("scale", [group("ticks", [path([(0, -y), (7, -y)]) for y in (18, 32, 46, 60)] + [stroke(WHITE, 2, 0.6)])],
            (132, 150))
    phone(s, 120, 120)
    s.layer("glow", [group("glow", [ellipse(180, 180), fill(RED, animated=glow_tint)])], (120, 120),
            scale=glow_scale, opacity=glow_opacity)
    return s


def widgets_card(name):
    """Widget tiles pop onto a home screen one after another."""
    s = Scene(name, (240, 240), 3.0)
    tiles = [(-20, -30, 32, 32, BLUE), (20, -30, 32, 32, VIOLET), (0, 14, 72, 32, ACCENT), (-20, 54, 32, 24, SKY),
             (20, 54, 32, 24, GREEN)]
    for i, (x, y, w, h, tint) in enumerate(tiles):
        p = 0.08 + i * 0.1
        s.layer(f"widget {i}", [group("tile", [rect(w, h, 8), fill(tint)])], (120 + x, 112 + y),
                scale=fade(s, [(0, [0, 0, 100]), (p, [0, 0, 100]), (p + 0.12, [108, 108, 100]), (p + 0.18, [100, 100, 100]),
                               (0.85, [100, 100, 100]), (1, [0, 0, 100])]))
    phone(s, 120, 120, 110, 190)
    return s


def compress_card(name):
    """A video frame squeezed smaller, its size badge shrinking with it."""
    s = Scene(name, (240, 240), 3.0)
    squeeze = fade(s, [(0, [100, 100, 100]), (0.3, [100, 100, 100]), (0.55, [62, 62, 100]), (0.85, [62, 62, 100]),
                       (1, [100, 100, 100])])
    s.layer("play", [group("play", [path([(-10, -14), (16, 0), (-10, 14)], True), fill(WHITE)])], (120, 120), scale=squeeze)
    s.layer("frame", [group("frame", [rect(140, 96, 16), fill(VIOLET)])], (120, 120), scale=squeeze)
    for i, (dx, dy) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        s.layer(f"arrow {i}", [group("arrow", [path([(dx * 18, dy * 18), (0, 0)]), path([(0, 0), (dx * 10, 0)]),
                                              path([(0, 0), (0, dy * 10)]), stroke(ACCENT, 4)])],
                fade(s, [(0, [120 + dx * 84, 120 + dy * 60, 0]), (0.3, [120 + dx * 84, 120 + dy * 60, 0]),
                         (0.55, [120 + dx * 56, 120 + dy * 40, 0]), (0.85, [120 + dx * 56, 120 + dy * 40, 0]),
                         (1, [120 + dx * 84, 120 + dy * 60, 0])]),
                opacity=fade(s, [(0, 0), (0.25, 100), (0.85, 100), (1, 0)]))
    return s


def photos_card(name):
    """A stack of look-alike photos; the copies fly off and one stays."""
    s = Scene(name, (240, 240), 3.0)
    for i, (tint, dx, spin) in enumerate([(SKY, 0, 0), (VIOLET, 70, 18), (BLUE, -70, -18)]):
        s.layer(f"photo {i}", [group("sun", [ellipse(16, 16, (18, -18)), fill(YELLOW)]),
                               group("hill", [path([(-40, 30), (-8, -6), (18, 16), (40, 0), (40, 30)], True), fill(GREEN)]),
                               group("photo", [rect(88, 72, 10), fill(tint)])],
                fade(s, [(0, [120 + i * 6, 120 - i * 6, 0]), (0.35, [120 + i * 6, 120 - i * 6, 0]),
                         (0.6, [120 + dx, 120 - i * 6 - (30 if i else 0), 0]), (0.8, [120 + dx, 120 - i * 6 - (30 if i else 0), 0]),
                         (1, [120 + i * 6, 120 - i * 6, 0])]),
                rotation=fade(s, [(0, 0), (0.35, 0), (0.6, spin), (0.8, spin), (1, 0)]),
                opacity=fade(s, [(0, 100), (0.35, 100), (0.6, 0 if i else 100), (0.8, 0 if i else 100), (1, 100)]))
    return s


def welcome_card(name):
    s = storage_card(name, 45)
    for i, (x, y, tint) in enumerate([(58, 86, VIOLET), (184, 160, SKY), (62, 170, GREEN)]):
        sparkle(s, x, y, 8, tint, 0.15 + i * 0.2)
    return s


def empty_state(name, glyph):
    """A contact card that floats, with the kind of detail it lacks as its glyph."""
    s = Scene(name, (200, 160), 3.0)
    s.layer("glyph", glyph, bob(s, 136, 52, 6, 0.5))
    s.layer("lines", [group("line 1", [rect(56, 8, 4, (14, -6)), fill(GREY, 0.7)]),
                      group("line 2", [rect(40, 8, 4, (6, 10)), fill(GREY, 0.4)]),
                      group("avatar", [ellipse(30, 30, (-36, 0)), fill(SKY)])], bob(s, 92, 88, 4))
    s.layer("card", [group("card", [rect(124, 72, 14), fill(CARD)])], bob(s, 92, 88, 4))
    return s


def badge(items, tint):
    return [group("glyph", items), group("badge", [ellipse(40, 40), fill(tint)])]


def numbers_glyph():
    handset = [(-8, -10), (-3, -10), (-1, -4), (-4, -1), (1, 4), (4, 1), (10, 3), (10, 8), (6, 11), (-10, -5)]
    return badge([path(handset, True), fill(WHITE)], BLUE)


def names_glyph():
    return badge([ellipse(12, 12, (0, -5)), rect(20, 9, 4.5, (0, 8)), fill(WHITE)], VIOLET)


def emails_glyph():
    flap = group("flap", [path([(-11, -8), (0, 1), (11, -8)]), stroke(BLUE, 2)])
    return [flap] + badge([rect(22, 16, 3), fill(WHITE)], ACCENT)


def permissions_glyph():
    shield = [(0, -13), (11, -8), (9, 6), (0, 13), (-9, 6), (-11, -8)]
    return badge([path(shield, True), fill(WHITE)], GREEN)


ANIMATIONS = [
    loader, checkmark, offline, lambda: shortcut_tiles("openshortcuts"), lambda: shortcut_tiles("openshortchuts"),
    lambda: storage_card("OnboardingCard1", 40), lambda: compress_card("OnboardingCard2"),
    lambda: photos_card("OnboardingCard3"), lambda: welcome_card("welcome"),
    lambda: storage_card("onboarding_part_1", 40), lambda: compress_card("onboarding_part_2"),
    lambda: photos_card("onboarding_part_3"), lambda: widgets_card("onboarding_part_1_widgets"),
    lambda: comparison_card("Fact1"), lambda: trend_card("Fact2"), lambda: clock_card("Fact3"),
    lambda: speed_card("Fact4"),
    lambda: comparison_card("Fact1Col", True), lambda: trend_card("Fact2Col", True),
    lambda: clock_card("Fact3Col", True), lambda: speed_card("Fact4Col", True),
    lambda: overheating("overheating_B", False), lambda: overheating("overheating_C", True),
    lambda: empty_state("numbersEmptyState", numbers_glyph()), lambda: empty_state("namesEmptyState", names_glyph()),
    lambda: empty_state("emailsEmptyState", emails_glyph()),
    lambda: empty_state("permissionsEmptyState", permissions_glyph()),
]


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else RESOURCES
    for make in ANIMATIONS:
        scene = make()
        (out / f"{scene.name}.json").write_text(json.dumps(scene.json(), separators=(",", ":")) + "\n")


if __name__ == "__main__":
    main()
