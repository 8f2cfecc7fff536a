#!/usr/bin/python3
"""Draws every picture the resource file lists.

Run from anywhere: python3 src/resources/make-images.py
Needs only Pillow. Shapes are drawn at SS times their size and scaled
down with LANCZOS so edges come out smooth. Output is deterministic.
"""

import math
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # supersampling factor

# Palette
SLATE_DARK = (0x2F, 0x34, 0x3B)
SLATE = (0x35, 0x3A, 0x42)
HEADER_TOP = (0x4A, 0x4F, 0x57)
HEADER_BOTTOM = (0x3A, 0x3E, 0x45)
INK = (0x3A, 0x43, 0x50)          # glyphs and outlines on white
OUTLINE = (0x5D, 0x6B, 0x7A)      # paper outlines
PAPER = (0xFF, 0xFF, 0xFF)
FOLD = (0xD6, 0xDE, 0xE8)
LINES = (0xC9, 0xD2, 0xDD)        # text lines on paper
TRACK = (0xE4, 0xE9, 0xEF)
ACCENT = (0x3B, 0x8E, 0xEA)
ACCENT_DARK = (0x24, 0x67, 0xC4)
ACCENT_LIGHT = (0x7D, 0xB8, 0xF7)
GREEN = (0x34, 0xC2, 0x6A)
GREEN_DARK = (0x1F, 0x96, 0x4E)
AMBER_BACK = (0xE0, 0x98, 0x1E)
AMBER_TOP = (0xFF, 0xCE, 0x5C)
AMBER_BOTTOM = (0xF5, 0xB3, 0x34)
WHITE = (0xFF, 0xFF, 0xFF)

# Language colours: (top of gradient, bottom of gradient)
LANGS = {
    "javascript": ("JS", (0xF2, 0xAC, 0x1A), (0xD6, 0x8A, 0x06)),
    "css": ("CSS", (0x3B, 0x8E, 0xEA), (0x24, 0x67, 0xC4)),
    "html": ("HTML", (0xF2, 0x6B, 0x3A), (0xD6, 0x45, 0x1A)),
    "php": ("PHP", (0x8E, 0x86, 0xCC), (0x67, 0x5E, 0xA6)),
}

# Sizes of the program's icon in the desktop's icon theme.
APP_ICON_SIZES = (48, 256)

FONT_DIRS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
             "/usr/share/fonts/TTF", "/usr/share/fonts"]


def find_font(name):
    for d in FONT_DIRS:
        p = os.path.join(d, name)
        if os.path.exists(p):
            return p
    for root, _, files in os.walk("/usr/share/fonts"):
        if name in files:
            return os.path.join(root, name)
    return None


BOLD = find_font("DejaVuSans-Bold.ttf")
BOLD_CONDENSED = find_font("DejaVuSansCondensed-Bold.ttf") or BOLD


def font(path, size):
    if path:
        return ImageFont.truetype(path, size)
    return ImageFont.load_default()


# ---------------------------------------------------------------- helpers

def canvas(w, h, ss=SS):
    return Image.new("RGBA", (w * ss, h * ss), (0, 0, 0, 0))


def finish(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def new_mask(img):
    return Image.new("L", img.size, 0)


def rgba(c, a=255):
    return c + (a,) if len(c) == 3 else c


def vgrad(size, top, bottom, y0=0, y1=None):
    """Vertical gradient image, from top colour at y0 to bottom at y1."""
    w, h = size
    if y1 is None:
        y1 = h
    col = Image.new("RGBA", (1, h))
    px = col.load()
    span = max(1, y1 - y0)
    for y in range(h):
        t = min(1.0, max(0.0, (y - y0) / span))
        px[0, y] = tuple(round(a + (b - a) * t) for a, b in zip(rgba(top), rgba(bottom)))
    return col.resize((w, h), Image.NEAREST)


def hgrad(size, left, right):
    w, h = size
    row = Image.new("RGBA", (w, 1))
    px = row.load()
    for x in range(w):
        t = x / max(1, w - 1)
        px[x, 0] = tuple(round(a + (b - a) * t) for a, b in zip(rgba(left), rgba(right)))
    return row.resize((w, h), Image.NEAREST)


def paint(img, mask, fill):
    """Composites a colour or a gradient image onto img through mask."""
    if isinstance(fill, Image.Image):
        layer = fill.copy()
    else:
        layer = Image.new("RGBA", img.size, rgba(fill))
    alpha = layer.getchannel("A")
    alpha = Image.composite(alpha, Image.new("L", img.size, 0), mask)
    layer.putalpha(alpha)
    img.alpha_composite(layer)


def convex_inset(pts, r):
    """Moves every edge of a convex polygon inward by r."""
    n = len(pts)
    cx = sum(p[0] for p in pts) / n
    cy = sum(p[1] for p in pts) / n
    lines = []
    for i in range(n):
        (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % n]
        dx, dy = x2 - x1, y2 - y1
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln, dx / ln
        if (cx - x1) * nx + (cy - y1) * ny < 0:
            nx, ny = -nx, -ny
        lines.append((nx, ny, nx * x1 + ny * y1 + r))
    out = []
    for i in range(n):
        a1, b1, c1 = lines[i - 1]
        a2, b2, c2 = lines[i]
        det = a1 * b2 - a2 * b1
        out.append(((c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det))
    return out


def rounded_polygon(mask, pts, r, fill=255):
    """Convex polygon with corners rounded by radius r."""
    d = ImageDraw.Draw(mask)
    if r <= 0:
        d.polygon(pts, fill=fill)
        return
    inner = convex_inset(pts, r)
    d.polygon(inner, fill=fill)
    for i in range(len(inner)):
        a, b = inner[i], inner[(i + 1) % len(inner)]
        d.line([a, b], fill=fill, width=int(round(2 * r)))
    for x, y in inner:
        d.ellipse([x - r, y - r, x + r, y + r], fill=fill)


def stroke(mask, pts, w, fill=255):
    """Polyline with round caps and joins."""
    d = ImageDraw.Draw(mask)
    r = w / 2
    for a, b in zip(pts, pts[1:]):
        d.line([a, b], fill=fill, width=int(round(w)))
    for x, y in pts:
        d.ellipse([x - r, y - r, x + r, y + r], fill=fill)


def circle(mask, cx, cy, r, fill=255):
    ImageDraw.Draw(mask).ellipse([cx - r, cy - r, cx + r, cy + r], fill=fill)


def rrect(mask, box, r, fill=255):
    ImageDraw.Draw(mask).rounded_rectangle(box, radius=r, fill=fill)


def fit_font(path, text, max_w, max_h):
    size = int(max_h * 1.6)
    while size > 4:
        f = font(path, size)
        l, t, r, b = f.getbbox(text)
        if r - l <= max_w and b - t <= max_h:
            return f
        size -= 1
    return font(path, size)


def draw_text(img, text, f, cx, cy, fill, shadow=None, shadow_dy=0):
    """Draws text with its ink box centred on (cx, cy)."""
    d = ImageDraw.Draw(img)
    l, t, r, b = d.textbbox((0, 0), text, font=f)
    x = cx - (l + r) / 2
    y = cy - (t + b) / 2
    if shadow:
        layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
        ImageDraw.Draw(layer).text((x, y + shadow_dy), text, font=f, fill=shadow)
        img.alpha_composite(layer)
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).text((x, y), text, font=f, fill=rgba(fill))
    img.alpha_composite(layer)


def save(img, rel):
    path = os.path.join(HERE, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


def save_gif(frames, rel, duration):
    """Saves RGB frames with one shared palette so colours do not flicker."""
    w, h = frames[0].size
    strip = Image.new("RGB", (w, h * len(frames)))
    for i, f in enumerate(frames):
        strip.paste(f, (0, i * h))
    mediancut = getattr(Image, "Quantize", Image).MEDIANCUT
    nodither = getattr(Image, "Dither", Image).NONE
    pal = strip.quantize(colors=255, method=mediancut, dither=nodither)
    q = [f.quantize(palette=pal, dither=nodither) for f in frames]
    path = os.path.join(HERE, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    q[0].save(path, save_all=True, append_images=q[1:], duration=duration,
              loop=0, optimize=False, disposal=1)


def on_white(img):
    bg = Image.new("RGBA", img.size, WHITE + (255,))
    bg.alpha_composite(img)
    return bg.convert("RGB")


# ---------------------------------------------------------------- shapes

def doc_masks(img, box, r, fold, t, s):
    """Masks of a document with its top right corner folded.

    Returns (outline, paper, fold outline, fold paper). box, r, fold, t in
    1x units, s is the scale.
    """
    L, T, R, B = [v * s for v in box]
    r, f, t = r * s, fold * s, t * s
    k = R - f - T          # cut line: x - y = k
    M = 100000

    def body(inset):
        m = new_mask(img)
        rrect(m, [L + inset, T + inset, R - inset, B - inset], max(0, r - inset))
        kk = k - inset * math.sqrt(2)
        ImageDraw.Draw(m).polygon([(kk - M, -M), (kk + M, M), (kk + 3 * M, -M)], fill=0)
        return m

    def tri(inset):
        m = new_mask(img)
        q = 1 + math.sqrt(2)
        pts = [(R - f + inset, T + inset * q), (R - f + inset, T + f - inset),
               (R - inset * q, T + f - inset)]
        rounded_polygon(m, pts, max(0, r / 2 - inset) if inset == 0 else 0)
        return m

    return body(0), body(t), tri(0), tri(t)


def folder_masks(img, box, s, tab_w=0.42, tab_h=10, r=8):
    """Back panel (with tab) and front panel masks of a closed folder."""
    L, T, R, B = box
    back = new_mask(img)
    rrect(back, [L * s, (T + tab_h * 0.6) * s, R * s, B * s], r * s)
    tw = (R - L) * tab_w
    rounded_polygon(back, [(L * s, T * s), ((L + tw) * s, T * s),
                           ((L + tw + tab_h) * s, (T + tab_h + r) * s),
                           (L * s, (T + tab_h + r) * s)], r * 0.6 * s)
    front = new_mask(img)
    rrect(front, [L * s, (T + tab_h + 6) * s, R * s, B * s], r * s)
    return back, front


def badge_plate(img, box, top, bottom, s):
    """Rounded plate of a language-bar badge with its gradient, shadow and highlight."""
    L, T, R, B = box
    # Soft drop shadow lifts the badge off the dark bar.
    sh = new_mask(img)
    rrect(sh, [(L + 2) * s, (T + 5) * s, (R - 2) * s, (B + 3) * s], 26 * s)
    paint(img, sh, (0, 0, 0, 70))
    m = new_mask(img)
    rrect(m, [L * s, T * s, R * s, B * s], 26 * s)
    paint(img, m, vgrad(img.size, top, bottom, T * s, B * s))
    # Thin top highlight keeps the edge crisp on the dark bar.
    hl = new_mask(img)
    rrect(hl, [L * s, T * s, R * s, B * s], 26 * s)
    ImageDraw.Draw(hl).rounded_rectangle([L * s, (T + 3) * s, R * s, (B + 3) * s], radius=26 * s, fill=0)
    paint(img, hl, (255, 255, 255, 70))


# ---------------------------------------------------------------- pictures

def badge(key):
    text, top, bottom = LANGS[key]
    s = SS
    img = canvas(128, 128)
    badge_plate(img, (8, 8, 120, 118), top, bottom, s)
    path = BOLD_CONDENSED if len(text) > 3 else BOLD
    ref = fit_font(BOLD, "CSS", 86 * s, 44 * s)
    f = ref if len(text) <= 3 else fit_font(path, text, 90 * s, 44 * s)
    dark = tuple(int(c * 0.55) for c in bottom) + (150,)
    draw_text(img, text, f, 64 * s, 63 * s, WHITE, shadow=dark, shadow_dy=3 * s)
    return finish(img, 128, 128)


def run_picture():
    return finish(run_canvas(), 369, 360)


def run_canvas():
    s = SS
    W, H = 369, 360
    img = canvas(W, H)
    cx, cy, rad = W / 2 * s, H / 2 * s, 172 * s
    m = new_mask(img)
    circle(m, cx, cy, rad)
    paint(img, m, vgrad(img.size, GREEN, GREEN_DARK, int(cy - rad), int(cy + rad)))
    ring = new_mask(img)
    circle(ring, cx, cy, rad)
    circle(ring, cx, cy, rad - 10 * s, fill=0)
    paint(img, ring, (0, 0, 0, 30))
    # Play triangle, nudged right so it looks centred.
    tri = new_mask(img)
    h = 170 * s
    ox = cx + 14 * s
    pts = [(ox - h * 0.45, cy - h / 2), (ox + h * 0.55, cy), (ox - h * 0.45, cy + h / 2)]
    rounded_polygon(tri, pts, 22 * s)
    paint(img, tri, WHITE)
    return img


def run_changed_picture():
    """Run with a badge of two turning arrows: run again what changed."""
    s = SS
    W, H = 369, 360
    img = run_canvas()
    cx, cy, rad = 266 * s, 256 * s, 86 * s
    edge = new_mask(img)
    circle(edge, cx, cy, rad + 12 * s)
    paint(img, edge, WHITE)
    badge = new_mask(img)
    circle(badge, cx, cy, rad)
    paint(img, badge, vgrad(img.size, AMBER_TOP, AMBER_BACK, int(cy - rad), int(cy + rad)))
    arrows = new_mask(img)
    r = 48 * s
    box = [cx - r, cy - r, cx + r, cy + r]
    for start in (20, 200):
        ImageDraw.Draw(arrows).arc(box, start, start + 130, fill=255, width=16 * s)
        # The head at the arc's end, pointing along the turn.
        a = math.radians(start + 130)
        hx, hy = cx + r * math.cos(a), cy + r * math.sin(a)
        tx, ty = -math.sin(a), math.cos(a)
        nx, ny = math.cos(a), math.sin(a)
        k = 26 * s
        pts = [(hx + tx * k, hy + ty * k), (hx + nx * k, hy + ny * k), (hx - nx * k, hy - ny * k)]
        ImageDraw.Draw(arrows).polygon(pts, fill=255)
    paint(img, arrows, WHITE)
    return finish(img, W, H)


def open_file():
    s = SS
    img = canvas(128, 128)
    out, paper, fout, fpaper = doc_masks(img, (20, 8, 96, 118), 8, 26, 6, s)
    paint(img, out, OUTLINE)
    paint(img, paper, PAPER)
    paint(img, fout, OUTLINE)
    paint(img, fpaper, FOLD)
    lines = new_mask(img)
    for i, y in enumerate((48, 62, 76)):
        x2 = (78, 70, 56)[i]
        stroke(lines, [(36 * s, y * s), (x2 * s, y * s)], 6 * s)
    paint(img, lines, LINES)
    # Plus badge.
    ring = new_mask(img)
    circle(ring, 92 * s, 92 * s, 30 * s)
    paint(img, ring, WHITE)
    b = new_mask(img)
    circle(b, 92 * s, 92 * s, 25 * s)
    paint(img, b, vgrad(img.size, ACCENT, ACCENT_DARK, 67 * s, 117 * s))
    p = new_mask(img)
    stroke(p, [(92 * s, 80 * s), (92 * s, 104 * s)], 8 * s)
    stroke(p, [(80 * s, 92 * s), (104 * s, 92 * s)], 8 * s)
    paint(img, p, WHITE)
    return finish(img, 128, 128)


def closed_folder(img, box, s):
    back, front = folder_masks(img, box, s)
    paint(img, back, AMBER_BACK)
    L, T, R, B = box
    paint(img, front, vgrad(img.size, AMBER_TOP, AMBER_BOTTOM, (T + 16) * s, B * s))


def open_folder():
    s = SS
    img = canvas(128, 128)
    back, _ = folder_masks(img, (8, 16, 108, 108), s)
    paint(img, back, AMBER_BACK)
    # Sheet of paper sticking out.
    sheet = new_mask(img)
    rrect(sheet, [22 * s, 30 * s, 100 * s, 100 * s], 5 * s)
    paint(img, sheet, (0xD9, 0xE0, 0xE8))
    sheet2 = new_mask(img)
    rrect(sheet2, [26 * s, 36 * s, 104 * s, 100 * s], 5 * s)
    paint(img, sheet2, PAPER)
    # Front flap, tilted open.
    fr = new_mask(img)
    rounded_polygon(fr, [(26 * s, 54 * s), (124 * s, 54 * s), (108 * s, 108 * s),
                         (8 * s, 108 * s)], 7 * s)
    paint(img, fr, vgrad(img.size, AMBER_TOP, AMBER_BOTTOM, 54 * s, 108 * s))
    return finish(img, 128, 128)


def help_picture():
    s = SS
    img = canvas(128, 128)
    m = new_mask(img)
    circle(m, 64 * s, 64 * s, 58 * s)
    paint(img, m, vgrad(img.size, ACCENT, ACCENT_DARK, 6 * s, 122 * s))
    f = fit_font(BOLD, "?", 80 * s, 70 * s)
    draw_text(img, "?", f, 64 * s, 64 * s, WHITE,
              shadow=(0x1A, 0x4C, 0x94, 110), shadow_dy=3 * s)
    return finish(img, 128, 128)


def share_picture():
    s = 8
    img = canvas(48, 48, s)
    a, b, c = (13, 24), (35, 11), (35, 37)
    m = new_mask(img)
    stroke(m, [(b[0] * s, b[1] * s), (a[0] * s, a[1] * s), (c[0] * s, c[1] * s)], 3.4 * s)
    for x, y in (a, b, c):
        circle(m, x * s, y * s, 7 * s)
    paint(img, m, vgrad(img.size, ACCENT, ACCENT_DARK, 4 * s, 44 * s))
    return finish(img, 48, 48)


def scan_folder():
    s = SS
    img = canvas(128, 128)
    closed_folder(img, (6, 14, 110, 100), s)
    cx, cy, r = 80, 78, 25
    # Handle first so the ring covers its end.
    h = new_mask(img)
    d = 1 / math.sqrt(2)
    stroke(h, [((cx + r * d) * s, (cy + r * d) * s), (116 * s, 116 * s)], 14 * s)
    paint(img, h, INK)
    halo = new_mask(img)
    circle(halo, cx * s, cy * s, (r + 10) * s)
    paint(img, halo, (255, 255, 255, 120))
    lens = new_mask(img)
    circle(lens, cx * s, cy * s, r * s)
    paint(img, lens, (0xEA, 0xF4, 0xFF, 235))
    ring = new_mask(img)
    circle(ring, cx * s, cy * s, (r + 5) * s)
    circle(ring, cx * s, cy * s, (r - 3) * s, fill=0)
    paint(img, ring, INK)
    shine = new_mask(img)
    ImageDraw.Draw(shine).arc([(cx - 16) * s, (cy - 16) * s, (cx + 16) * s, (cy + 16) * s],
                              200, 260, fill=255, width=5 * s)
    paint(img, shine, ACCENT_LIGHT)
    return finish(img, 128, 128)


def file_icon(key):
    text, top, bottom = LANGS[key]
    s = SS
    img = canvas(190, 200)
    out, paper, fout, fpaper = doc_masks(img, (22, 4, 168, 196), 14, 52, 11, s)
    paint(img, out, OUTLINE)
    paint(img, paper, PAPER)
    paint(img, fout, OUTLINE)
    paint(img, fpaper, FOLD)
    band = new_mask(img)
    rrect(band, [6 * s, 98 * s, 184 * s, 172 * s], 12 * s)
    paint(img, band, vgrad(img.size, top, bottom, 98 * s, 172 * s))
    path = BOLD_CONDENSED if len(text) > 3 else BOLD
    f = fit_font(path, text, 150 * s, 46 * s)
    draw_text(img, text, f, 95 * s, 135 * s, WHITE)
    return finish(img, 190, 200)


def folder_icon():
    s = SS
    img = canvas(128, 128)
    closed_folder(img, (6, 16, 122, 112), s)
    return finish(img, 128, 128)


def refresh_button():
    s = 8
    img = canvas(48, 48, s)
    cx, cy, r, w = 24, 25, 14, 5
    m = new_mask(img)
    a0, a1 = -20, 250
    ImageDraw.Draw(m).arc([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s],
                          a0, a1, fill=255, width=w * s)
    # Round cap on the tail.
    rm = r - w / 2
    tx = cx + rm * math.cos(math.radians(a0))
    ty = cy + rm * math.sin(math.radians(a0))
    circle(m, tx * s, ty * s, w / 2 * s)
    # Arrow head at the end, pointing clockwise.
    th = math.radians(a1)
    px, py = cx + rm * math.cos(th), cy + rm * math.sin(th)
    ux, uy = math.cos(th), math.sin(th)            # radial
    vx, vy = -math.sin(th), math.cos(th)           # tangent
    hw, hl = 8.5, 10
    pts = [((px + ux * hw) * s, (py + uy * hw) * s),
           ((px + vx * hl) * s, (py + vy * hl) * s),
           ((px - ux * hw) * s, (py - uy * hw) * s)]
    rounded_polygon(m, pts, 1.2 * s)
    paint(img, m, WHITE)
    return finish(img, 48, 48)


def maximize_button():
    s = 8
    img = canvas(30, 30, s)
    m = new_mask(img)
    rrect(m, [8 * s, 8 * s, 22 * s, 22 * s], 2 * s)
    ImageDraw.Draw(m).rounded_rectangle([10 * s, 12.5 * s, 20 * s, 20 * s], radius=1 * s, fill=0)
    paint(img, m, WHITE)
    return finish(img, 30, 30)


def minimize_button():
    s = 8
    img = canvas(30, 30, s)
    m = new_mask(img)
    rrect(m, [8 * s, 19 * s, 22 * s, 22 * s], 1.5 * s)
    paint(img, m, WHITE)
    return finish(img, 30, 30)


def bg_header():
    return vgrad((10, 50), HEADER_TOP, HEADER_BOTTOM)


def bg_left():
    # Centred on a 130 px bar: darkens towards its right border.
    img = hgrad((200, 20), (0x37, 0x3C, 0x44), SLATE_DARK)
    return img


def bg_leftbutton():
    img = hgrad((130, 10), (0x4A, 0x57, 0x6C), (0x40, 0x4A, 0x5A))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 3, 9], fill=rgba(ACCENT))
    return img


def bg_black():
    return Image.new("RGBA", (50, 50), (0, 0, 0, 150))


def loader_frames(n=16):
    W, H = 250, 31
    s = SS
    period = 32
    frames = []
    track = Image.new("L", (W * s, H * s), 0)
    rrect(track, [1 * s, 3 * s, 249 * s, 28 * s], 12.5 * s)
    inner = Image.new("L", (W * s, H * s), 0)
    rrect(inner, [3 * s, 5 * s, 247 * s, 26 * s], 10.5 * s)
    for i in range(n):
        img = Image.new("RGBA", (W * s, H * s), WHITE + (255,))
        paint(img, track, TRACK)
        paint(img, inner, vgrad(img.size, ACCENT, ACCENT_DARK, 5 * s, 26 * s))
        st = Image.new("L", img.size, 0)
        d = ImageDraw.Draw(st)
        off = i * period / n
        x = -2 * period + off
        while x < W + period:
            d.polygon([((x) * s, 31 * s), ((x + period / 2) * s, 31 * s),
                       ((x + period / 2 + 31) * s, 0), ((x + 31) * s, 0)], fill=255)
            x += period
        st = Image.composite(st, Image.new("L", img.size, 0), inner)
        paint(img, st, ACCENT_LIGHT + (150,))
        gl = Image.new("L", img.size, 0)
        rrect(gl, [3 * s, 5 * s, 247 * s, 14 * s], 8 * s)
        gl = Image.composite(gl, Image.new("L", img.size, 0), inner)
        paint(img, gl, (255, 255, 255, 40))
        frames.append(finish(img, W, H).convert("RGB"))
    return frames


def code_glyph(img, cx, cy, k, s):
    """Mask of the code glyph "</>" centred on (cx, cy), k times its 56 px width."""
    def pt(x, y):
        return ((cx + x * k) * s, (cy + y * k) * s)
    g = new_mask(img)
    stroke(g, [pt(-14, -14), pt(-28, 0), pt(-14, 14)], 7 * k * s)
    stroke(g, [pt(14, -14), pt(28, 0), pt(14, 14)], 7 * k * s)
    stroke(g, [pt(5, -18), pt(-5, 18)], 7 * k * s)
    return g


def compiler_frames(n=18):
    s = SS
    W = 128
    frames = []
    cx = cy = 64
    r, w = 52, 9
    # Static code glyph "</>"
    glyph = canvas(W, W)
    paint(glyph, code_glyph(glyph, 64, 64, 1, s), INK)
    box = [(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s]
    for i in range(n):
        img = Image.new("RGBA", (W * s, W * s), WHITE + (255,))
        t = new_mask(img)
        ImageDraw.Draw(t).arc(box, 0, 360, fill=255, width=w * s)
        paint(img, t, TRACK)
        head = i * 360 / n - 90
        length = 130
        steps = 26
        # Tail fades into the track colour.
        for k in range(steps):
            a0 = head - length + k * length / steps
            a1 = head - length + (k + 1) * length / steps + 0.8
            f = (k + 1) / steps
            col = tuple(round(tc + (ac - tc) * f) for tc, ac in zip(TRACK, ACCENT))
            seg = new_mask(img)
            ImageDraw.Draw(seg).arc(box, a0, a1, fill=255, width=w * s)
            paint(img, seg, col)
        cap = new_mask(img)
        rm = r - w / 2
        th = math.radians(head)
        circle(cap, (cx + rm * math.cos(th)) * s, (cy + rm * math.sin(th)) * s, w / 2 * s)
        paint(img, cap, ACCENT)
        img.alpha_composite(glyph)
        frames.append(finish(img, W, W).convert("RGB"))
    return frames


def app_icon(size):
    """The program's icon: the code glyph of the run dialog on a language-bar
    badge, with the Run button in its corner."""
    s = SS * max(1, size // 128)
    img = canvas(128, 128, s)
    badge_plate(img, (4, 4, 124, 120), ACCENT, ACCENT_DARK, s)
    paint(img, code_glyph(img, 54, 50, 1.4, s), WHITE)
    # Run badge with a white ring so it stands off the blue.
    cx, cy, r = 97, 93, 22
    ring = new_mask(img)
    circle(ring, cx * s, cy * s, (r + 5) * s)
    paint(img, ring, WHITE)
    b = new_mask(img)
    circle(b, cx * s, cy * s, r * s)
    paint(img, b, vgrad(img.size, GREEN, GREEN_DARK, (cy - r) * s, (cy + r) * s))
    tri = new_mask(img)
    h = 22 * s
    ox = (cx + 2) * s
    pts = [(ox - h * 0.45, cy * s - h / 2), (ox + h * 0.55, cy * s), (ox - h * 0.45, cy * s + h / 2)]
    rounded_polygon(tri, pts, 3 * s)
    paint(img, tri, WHITE)
    return finish(img, size, size)


def main():
    for key in LANGS:
        save(badge(key), "images/%s.png" % key)
        save(file_icon(key), "icons/%s.png" % key)
    save(run_picture(), "images/run.png")
    save(run_changed_picture(), "images/run.changed.png")
    save(open_file(), "images/open.file.png")
    save(open_folder(), "images/open.folder.png")
    save(help_picture(), "images/help.png")
    save(share_picture(), "images/share.png")
    save(bg_header(), "images/bg.header.png")
    save(bg_left(), "images/bg.left.png")
    save(bg_leftbutton(), "images/bg.leftbutton.png")
    save(bg_black(), "images/bg.black.png")
    save(scan_folder(), "images/scan.folder.png")
    save(folder_icon(), "icons/folder.png")
    save(refresh_button(), "buttons/refresh.png")
    save(maximize_button(), "buttons/maximize.png")
    save(minimize_button(), "buttons/minimize.png")
    save_gif(loader_frames(), "images/loader.scan.gif", 70)
    save_gif(compiler_frames(), "images/compiler2.gif", 60)
    for size in APP_ICON_SIZES:
        save(app_icon(size), "app/tc-compiler-%d.png" % size)


if __name__ == "__main__":
    main()
