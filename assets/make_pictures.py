#!/usr/bin/env python3
"""Draws the window's two pictures, the blue backdrop and the two-frame emblem,
each also at twice the size for high-DPI screens, and the program's desktop
icons in icons/ (the test's, and the editor's with a pencil across it),
each also as one Windows icon.

Needs Debian's python3-pil. Run from this folder: /usr/bin/python3 make_pictures.py
The output is deterministic, so running it again changes nothing.
"""
import math
import struct

from PIL import Image, ImageDraw, ImageFilter

BACKDROP_SIZE = (861, 493)
EMBLEM_SIZE = 50


def backdrop(scale=1):
    """The backdrop at `scale` device pixels per pixel (2 for a high-DPI screen)."""
    width, height = BACKDROP_SIZE
    size = (width * scale, height * scale)
    image = Image.new("RGB", size)
    pixels = image.load()
    for py in range(size[1]):
        for px in range(size[0]):
            x, y = px / scale, py / scale
            # A diagonal gradient from deep navy to a brighter blue, with slow waves.
            t = (x / width + y / height) / 2
            wave = 0.5 + 0.5 * math.sin(x / 70.0 + math.cos(y / 55.0) * 2.0)
            pixels[px, py] = (int(10 + 25 * t), int(25 + 60 * t + 20 * wave), int(90 + 110 * t + 30 * wave))
    glow = Image.new("RGB", size, (0, 0, 0))
    draw = ImageDraw.Draw(glow)
    for cx, cy, r, colour in [(150, 120, 140, (20, 60, 140)), (640, 360, 190, (10, 70, 160)),
                              (760, 90, 110, (30, 50, 120)), (330, 420, 120, (15, 45, 110))]:
        draw.ellipse(((cx - r) * scale, (cy - r) * scale, (cx + r) * scale, (cy + r) * scale), fill=colour)
    glow = glow.filter(ImageFilter.GaussianBlur(60 * scale))
    return Image.blend(image, glow, 0.35).point(lambda v: min(255, v))


ICON_SIZES = (16, 32, 48, 64, 128, 256)


def emblem_frame(angle, size=EMBLEM_SIZE):
    """A gold ring round a star on blue, the star turned by `angle`."""
    frame = Image.new("P", (size, size), 0)
    frame.putpalette([0, 0, 0, 250, 205, 60, 255, 245, 190, 30, 60, 150] + [0, 0, 0] * 252)
    draw = ImageDraw.Draw(frame)
    scale = size / EMBLEM_SIZE
    draw.ellipse((2 * scale, 2 * scale, size - 3 * scale, size - 3 * scale), fill=1)
    draw.ellipse((7 * scale, 7 * scale, size - 8 * scale, size - 8 * scale), fill=3)
    centre = size / 2
    points = []
    for i in range(10):
        r = (17 if i % 2 == 0 else 7) * scale
        a = angle + i * math.pi / 5 - math.pi / 2
        points.append((centre + r * math.cos(a), centre + r * math.sin(a)))
    draw.polygon(points, fill=2)
    return frame


def main():
    # Each picture also at twice the size, which Qt picks by its "@2x" name
    # on a screen of two device pixels per pixel.
    for scale, suffix in [(1, ""), (2, "@2x")]:
        backdrop(scale).save(f"background{suffix}.jpg", quality=90, optimize=True)
        frames = [emblem_frame(0.0, EMBLEM_SIZE * scale), emblem_frame(math.pi / 5, EMBLEM_SIZE * scale)]
        frames[0].save(f"emblem{suffix}.gif", save_all=True, append_images=frames[1:], duration=400, loop=0,
                       transparency=0, disposal=2)
    # The desktop icons: the emblem's first frame, drawn afresh at each size;
    # the editor's has a pencil across it, so the two differ in a menu.
    for size in ICON_SIZES:
        icon = emblem_icon(size)
        icon.save(f"icons/{size}.png", optimize=True)
        with_pencil(icon).save(f"icons/editor-{size}.png", optimize=True)
    write_ico("icons/proverka.ico", [f"icons/{size}.png" for size in ICON_SIZES])
    write_ico("icons/proverka-edit.ico", [f"icons/editor-{size}.png" for size in ICON_SIZES])


def emblem_icon(size):
    """The emblem's first frame at `size`, its black made transparent."""
    icon = emblem_frame(0.0, size).convert("RGBA")
    icon.putdata([(0, 0, 0, 0) if p[:3] == (0, 0, 0) else p for p in icon.getdata()])
    return icon


def with_pencil(icon):
    """`icon` with a pencil from its top right to its bottom left, drawn at
    four times the size and reduced, so that its edges are smooth."""
    size = icon.size[0]
    big = size * 4
    layer = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(layer)
    unit = big / 50

    def along(t, across):
        # A point `t` of the way down the pencil's axis, `across` units off it.
        x0, y0, x1, y1 = 46 * unit, 10 * unit, 14 * unit, 42 * unit
        dx, dy = (x1 - x0) / math.hypot(x1 - x0, y1 - y0), (y1 - y0) / math.hypot(x1 - x0, y1 - y0)
        return (x0 + (x1 - x0) * t - dy * across * unit, y0 + (y1 - y0) * t + dx * across * unit)

    outline = max(1, round(unit * 1.2))
    draw.polygon([along(0.0, -5), along(0.0, 5), along(0.74, 5), along(0.74, -5)],
                 fill=(200, 40, 40, 255), outline=(60, 10, 10, 255), width=outline)
    draw.polygon([along(0.0, -5), along(0.0, 5), along(0.12, 5), along(0.12, -5)],
                 fill=(235, 150, 170, 255), outline=(60, 10, 10, 255), width=outline)
    draw.polygon([along(0.74, -5), along(0.74, 5), along(1.0, 0)],
                 fill=(240, 210, 160, 255), outline=(60, 10, 10, 255), width=outline)
    draw.polygon([along(0.92, -1.8), along(0.92, 1.8), along(1.0, 0)], fill=(40, 40, 40, 255))
    return Image.alpha_composite(icon, layer.resize((size, size), Image.LANCZOS))


def write_ico(name, pngs):
    """A Windows icon holding the PNGs as they are (Windows Vista and later read PNG entries)."""
    images = []
    for png in pngs:
        with open(png, "rb") as f:
            images.append(f.read())
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for data in images:
        width, height = struct.unpack(">II", data[16:24])
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(name, "wb") as f:
        f.write(header + entries + b"".join(images))


if __name__ == "__main__":
    main()
