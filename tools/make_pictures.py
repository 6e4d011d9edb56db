#!/usr/bin/env python3
"""Draws the reader's own pictures and writes them as PNG files.

    python3 tools/make_pictures.py [output folder]

The output folder defaults to resources/pictures beside this script's folder.
Each picture is written under its resource number (173.png, 185.png, ...):

    173       the application icon, 128 x 128 (an owl)
    174       the icon's mask, 128 x 128 (black where the icon is opaque)
    185-192   the eight pieces of the shadow around the full-screen page
    193       the round background of the question-number badge, 32 x 24
    194-201   the review marks of choices, 16 x 16

Only the standard library is used: shapes are rasterised with 4 x 4
supersampling and the files are written with zlib. The output is the same on
every run, so the committed PNG files can be checked against the script.
"""

import math
import os
import struct
import sys
import zlib

SUPERSAMPLE = 4


# --- PNG output ----------------------------------------------------------------

def write_png(path, width, height, rows, channels):
    """rows: list of bytes objects, each width * channels bytes."""
    colour_type = {1: 0, 3: 2, 4: 6}[channels]
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# --- A small premultiplied RGBA canvas ------------------------------------------

def hex_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        # Premultiplied red, green, blue and alpha per pixel, 0.0 to 1.0.
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, inside, colour, bounds=None, opacity=1.0):
        """Paints colour over every pixel in proportion to the share of its
        samples for which inside(x, y) holds. colour is an (r, g, b) tuple or
        a function of (x, y) giving one."""
        x0, y0, x1, y1 = bounds or (0, 0, self.width, self.height)
        x0 = max(0, int(math.floor(x0)))
        y0 = max(0, int(math.floor(y0)))
        x1 = min(self.width, int(math.ceil(x1)))
        y1 = min(self.height, int(math.ceil(y1)))
        step = 1.0 / SUPERSAMPLE
        offsets = [(i + 0.5) * step for i in range(SUPERSAMPLE)]
        total = SUPERSAMPLE * SUPERSAMPLE
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for oy in offsets:
                    for ox in offsets:
                        if inside(px + ox, py + oy):
                            hits += 1
                if not hits:
                    continue
                a = opacity * hits / total
                r, g, b = colour(px + 0.5, py + 0.5) if callable(colour) else colour
                p = self.pixels[py * self.width + px]
                keep = 1.0 - a
                p[0] = r * a + p[0] * keep
                p[1] = g * a + p[1] * keep
                p[2] = b * a + p[2] * keep
                p[3] = a + p[3] * keep

    def rgba_rows(self):
        rows = []
        for y in range(self.height):
            row = bytearray()
            for x in range(self.width):
                r, g, b, a = self.pixels[y * self.width + x]
                if a <= 0.0:
                    row += b"\x00\x00\x00\x00"
                    continue
                row += bytes((to_byte(r / a), to_byte(g / a), to_byte(b / a), to_byte(a)))
            rows.append(bytes(row))
        return rows

    def rgb_rows_unpremultiplied(self, background):
        """Colours without alpha: a partly covered pixel keeps the colour of
        the shape (so that a mask applied later gives clean edges); a pixel
        no shape touches takes the background."""
        rows = []
        for y in range(self.height):
            row = bytearray()
            for x in range(self.width):
                r, g, b, a = self.pixels[y * self.width + x]
                if a <= 0.0:
                    row += bytes(to_byte(c) for c in background)
                else:
                    row += bytes((to_byte(r / a), to_byte(g / a), to_byte(b / a)))
            rows.append(bytes(row))
        return rows

    def mask_rows(self):
        """Black where the canvas is opaque, white where it is empty."""
        rows = []
        for y in range(self.height):
            rows.append(bytes(to_byte(1.0 - self.pixels[y * self.width + x][3])
                              for x in range(self.width)))
        return rows


def to_byte(value):
    return max(0, min(255, int(round(value * 255.0))))


# --- Shapes (point tests in pixel coordinates) --------------------------------------

def ellipse(cx, cy, rx, ry):
    def inside(x, y):
        dx = (x - cx) / rx
        dy = (y - cy) / ry
        return dx * dx + dy * dy <= 1.0
    return inside, (cx - rx, cy - ry, cx + rx, cy + ry)


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ring(cx, cy, outer, inner):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        return inner <= d <= outer
    return inside, (cx - outer, cy - outer, cx + outer, cy + outer)


def rounded_rect(left, top, right, bottom, radius):
    def inside(x, y):
        if x < left or x > right or y < top or y > bottom:
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return math.hypot(x - cx, y - cy) <= radius
    return inside, (left, top, right, bottom)


def rounded_frame(left, top, right, bottom, radius, width):
    outer, bounds = rounded_rect(left, top, right, bottom, radius)
    inner, _ = rounded_rect(left + width, top + width, right - width, bottom - width,
                            max(radius - width, 0.0))
    return (lambda x, y: outer(x, y) and not inner(x, y)), bounds


def polygon(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside, (min(xs), min(ys), max(xs), max(ys))


def stroke(points, width):
    """A polyline of the given width with round ends and joins."""
    half = width / 2.0
    segments = list(zip(points, points[1:]))

    def distance(x, y, a, b):
        ax, ay = a
        bx, by = b
        vx, vy = bx - ax, by - ay
        t = ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)
        t = max(0.0, min(1.0, t))
        return math.hypot(x - (ax + t * vx), y - (ay + t * vy))

    def inside(x, y):
        return any(distance(x, y, a, b) <= half for a, b in segments)
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return inside, (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half)


def paint(canvas, shape, colour, opacity=1.0):
    inside, bounds = shape
    canvas.fill(inside, colour, bounds, opacity)


def vertical_gradient(top, bottom, y0, y1):
    top = hex_colour(top)
    bottom = hex_colour(bottom)

    def colour(_x, y):
        t = min(max((y - y0) / (y1 - y0), 0.0), 1.0)
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return colour


# --- The application icon and its mask ------------------------------------------

def draw_icon():
    c = Canvas(128, 128)
    outline = hex_colour("#17453B")
    body = vertical_gradient("#3C9A83", "#22624F", 20, 122)

    # Ear tufts and body, first a little larger in the outline colour.
    left_ear = [(20, 44), (30, 6), (54, 30)]
    right_ear = [(108, 44), (98, 6), (74, 30)]
    for ear in (left_ear, right_ear):
        paint(c, stroke(ear + [ear[0]], 5.0), outline)
        paint(c, polygon(ear), outline)
    paint(c, ellipse(64, 72, 47, 52), outline)
    for ear in (left_ear, right_ear):
        paint(c, polygon(ear), body)
    paint(c, ellipse(64, 72, 44.5, 49.5), body)

    # Belly with a few feather marks.
    paint(c, ellipse(64, 98, 28, 22), hex_colour("#A9D8BE"))
    for cx, cy in ((52, 92), (64, 92), (76, 92), (58, 103), (70, 103), (64, 113)):
        paint(c, stroke([(cx - 4, cy - 2), (cx, cy + 1.5), (cx + 4, cy - 2)], 1.8),
              hex_colour("#3C8A72"))

    # Facial discs, eyes and beak.
    disc = hex_colour("#F6EED6")
    paint(c, circle(45, 56, 22), hex_colour("#2A7561"))
    paint(c, circle(83, 56, 22), hex_colour("#2A7561"))
    paint(c, circle(45, 56, 20.5), disc)
    paint(c, circle(83, 56, 20.5), disc)
    for cx in (45, 83):
        paint(c, circle(cx, 57, 13.5), hex_colour("#E9A21F"))
        paint(c, circle(cx, 57, 12), vertical_gradient("#F9C54A", "#E59414", 45, 69))
        paint(c, circle(cx, 58, 7), hex_colour("#1B1B1B"))
        paint(c, circle(cx - 3, 54.5, 2.6), hex_colour("#FFFFFF"))
    paint(c, polygon([(57, 70), (71, 70), (64, 85)]), hex_colour("#D9731E"))
    paint(c, polygon([(59, 70.5), (69, 70.5), (64, 77)]), hex_colour("#F0953D"))

    # Feet.
    for cx in (50, 78):
        paint(c, ellipse(cx, 121, 9, 4.5), hex_colour("#C4641A"))
        paint(c, ellipse(cx, 120.5, 7.5, 3.2), hex_colour("#E07B24"))
    return c


# --- The page shadow --------------------------------------------------------------

# The page in shadow-scene coordinates: left P, top T, right R, bottom B. The
# pieces are cut from the scene where the test window places them around the
# page: the corners keep their size, the edges are stretched along the page.
P, T, R, B = 0, 0, 1000, 1000
SHADOW_SPREAD = 3.2
SHADOW_DEPTH = 0.42
SHADOW_DROP = 2


def shadow_value(x, y):
    """Grey value (0 black to 1 white) of the scene pixel whose top-left corner
    is (x, y): white page, a soft shadow dropped two pixels down, a hairline
    right around the page, white window elsewhere."""
    px, py = x + 0.5, y + 0.5
    if P <= px < R and T <= py < B:
        return 1.0

    def blurred(v, low, high):
        return 0.5 * (math.erf((v - low) / SHADOW_SPREAD) - math.erf((v - high) / SHADOW_SPREAD))

    alpha = SHADOW_DEPTH * blurred(px, P, R) * blurred(py, T + SHADOW_DROP, B + SHADOW_DROP)
    value = 1.0 - alpha
    on_hairline = (P - 1 <= px < R + 1 and T - 1 <= py < B + 1)
    if on_hairline:
        value = value * 0.55 + (0xB4 / 255.0) * 0.45
    return value


def shadow_piece(left, top, width, height):
    rows = []
    for y in range(top, top + height):
        rows.append(bytes(to_byte(shadow_value(x, y)) for x in range(left, left + width)
                          for _ in range(3)))
    return width, height, rows


def shadow_pieces():
    middle_x = (P + R) // 2
    middle_y = (T + B) // 2
    edge_length = 8
    return {
        185: shadow_piece(middle_x, B, edge_length, 13),            # ShadowBottom
        186: shadow_piece(P - 10, B - 4, 18, 17),                   # ShadowBottomLeft
        187: shadow_piece(P - 10, middle_y, 10, edge_length),       # ShadowLeft
        188: shadow_piece(R - 9, B - 4, 21, 17),                    # ShadowBottomRight
        189: shadow_piece(R, middle_y, 10, edge_length),            # ShadowRight
        190: shadow_piece(middle_x, T - 10, edge_length, 10),       # ShadowTop
        191: shadow_piece(P - 10, T - 8, 18, 14),                   # ShadowTopLeft
        192: shadow_piece(R - 9, T - 8, 21, 14),                    # ShadowTopRight
    }


# --- The question badge and the review marks -------------------------------------------

def draw_badge():
    c = Canvas(32, 24)
    paint(c, rounded_rect(0, 0, 32, 24, 12), hex_colour("#23497A"))
    paint(c, rounded_rect(1, 1, 31, 23, 11), vertical_gradient("#5A8FD0", "#2D5D99", 1, 23))
    paint(c, rounded_rect(4, 2, 28, 10, 4), hex_colour("#FFFFFF"), opacity=0.18)
    return c


GREY = "#8A8A8A"
RED = "#C62828"
GREEN = "#2E7D32"
LIGHT_GREEN = "#DDF0DE"


def radio_mark(border, fill, dot):
    c = Canvas(16, 16)
    paint(c, circle(8, 8, 7), hex_colour(border))
    paint(c, circle(8, 8, 5.6 if border == GREY else 5.2), hex_colour(fill))
    if dot:
        paint(c, circle(8, 8, 3.3), hex_colour(dot))
    return c


def check_mark(border, fill, tick):
    c = Canvas(16, 16)
    paint(c, rounded_rect(1, 1, 15, 15, 2.5), hex_colour(border))
    inset = 2.4 if border == GREY else 2.8
    paint(c, rounded_rect(1 + inset, 1 + inset, 15 - inset, 15 - inset, 1.2), hex_colour(fill))
    if tick:
        paint(c, stroke([(4.6, 8.2), (7.0, 10.7), (11.4, 5.2)], 2.0), hex_colour(tick))
    return c


def review_marks():
    return {
        194: check_mark(GREEN, "#FFFFFF", GREEN),     # checkboxcorrect: correct and chosen
        195: check_mark(GREEN, LIGHT_GREEN, None),    # checkboxincorrect1: correct, not chosen
        196: check_mark(RED, "#FFFFFF", RED),         # checkboxincorrect2: wrong and chosen
        197: check_mark(GREY, "#FFFFFF", None),       # checkboxnormal
        198: radio_mark(GREEN, "#FFFFFF", GREEN),     # radiocorrect: correct and chosen
        199: radio_mark(GREEN, LIGHT_GREEN, None),    # radiocorrectnoanswer: correct, not chosen
        200: radio_mark(RED, "#FFFFFF", RED),         # radioincorrect: wrong and chosen
        201: radio_mark(GREY, "#FFFFFF", None),       # radionormal
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "pictures")
    os.makedirs(out, exist_ok=True)

    icon = draw_icon()
    write_png(os.path.join(out, "173.png"), 128, 128, icon.rgb_rows_unpremultiplied((1, 1, 1)), 3)
    write_png(os.path.join(out, "174.png"), 128, 128, icon.mask_rows(), 1)

    for number, (width, height, rows) in shadow_pieces().items():
        write_png(os.path.join(out, "%d.png" % number), width, height, rows, 3)

    badge = draw_badge()
    write_png(os.path.join(out, "193.png"), 32, 24, badge.rgba_rows(), 4)

    for number, mark in review_marks().items():
        write_png(os.path.join(out, "%d.png" % number), 16, 16, mark.rgba_rows(), 4)


if __name__ == "__main__":
    main()
