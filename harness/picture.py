"""Screenshots, and what the tests look for on them: which frame the picture shows, a plain title
bar, crisp lines. A screenshot is read once into memory (as ImageMagick or grim write it in the
PPM format) and looked at in Python."""
import functools
import struct
import subprocess
from pathlib import Path

from .session import fail

FRAMES = 24
# What the window shows of a frame: its top-left 277 x 522 pixels, inside a one-pixel border.
PICTURE_WIDTH, PICTURE_HEIGHT = 277, 522
BORDER = 1
# A title bar is at least this high and at most that, in pixels at scale 1.
TITLE_HEIGHTS = range(12, 61)
TITLE = "Vantrel  SpaceBar+-/*mouse,. ESC"


class Box:
    """A rectangle of pixels: left, top, width, height."""

    def __init__(self, left, top, width, height):
        self.left, self.top, self.width, self.height = left, top, width, height

    def __eq__(self, other):
        return tuple(self) == tuple(other)

    def __iter__(self):
        return iter((self.left, self.top, self.width, self.height))

    def __repr__(self):
        return f"{self.width}x{self.height}+{self.left}+{self.top}"


class Picture:
    """An RGB picture: width, height, and three bytes a pixel, row by row from the top."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @classmethod
    def from_ppm(cls, data):
        # P6 <width> <height> <maxval> and one whitespace, then the pixels.
        fields, at = [], 2
        while len(fields) < 3:
            while data[at:at + 1].isspace():
                at += 1
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(int(data[at:end]))
            at = end
        if data[:2] != b"P6" or fields[2] != 255:
            fail(f"not an 8-bit PPM picture: {data[:20]!r}")
        width, height = fields[0], fields[1]
        return cls(width, height, data[at + 1:at + 1 + 3 * width * height])

    @classmethod
    def load(cls, path):
        """Any file ImageMagick reads, PNG for one."""
        converted = subprocess.run(["convert", str(path), "-depth", "8", "ppm:-"],
                                   capture_output=True)
        if converted.returncode != 0:
            fail(f"cannot read {path}: {converted.stderr.decode(errors='replace')}")
        return cls.from_ppm(converted.stdout)

    def save(self, path):
        """As PNG, or whatever the name's ending says."""
        header = f"P6 {self.width} {self.height} 255\n".encode()
        subprocess.run(["convert", "ppm:-", "-strip", "-define", "png:exclude-chunks=date,time",
                        str(path)], input=header + self.rgb, check=True)

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])

    def rows(self, box):
        """The rows of the box, as bytes of three a pixel."""
        left, top, width, height = box
        for y in range(top, top + height):
            at = 3 * (y * self.width + left)
            yield self.rgb[at:at + 3 * width]

    def crop(self, box):
        return Picture(box.width, box.height, b"".join(self.rows(box)))

    def colours(self, box):
        """The set of colours in the box."""
        found = set()
        for row in self.rows(box):
            found.update(row[i:i + 3] for i in range(0, len(row), 3))
        return {tuple(colour) for colour in found}

    def shape(self, box):
        """The box's pixels as one byte each, 1 for light and 0 for dark: what identifies a
        frame."""
        return b"".join(row[1::3].translate(LIGHT) for row in self.rows(box))

    def content_box(self, background=None):
        """Where everything that is not the background (the colour of the top-left pixel) lies."""
        background = bytes(background or self.pixel(0, 0))
        left, top, right, bottom = self.width, self.height, -1, -1
        for y in range(self.height):
            row = self.rgb[3 * y * self.width:3 * (y + 1) * self.width]
            xs = [x for x in range(self.width) if row[3 * x:3 * x + 3] != background] \
                if row != background * self.width else []
            if xs:
                left, right = min(left, xs[0]), max(right, xs[-1])
                top, bottom = min(top, y), y
        if right < 0:
            return None
        return Box(left, top, right - left + 1, bottom - top + 1)

    def black_runs(self, start, step, count):
        """The black runs along a line of `count` pixels from the point `start` in the direction
        `step` (1, 0 or 0, 1), as (offset, length) pairs."""
        runs, inside = [], None
        x, y = start
        for offset in range(count):
            black = self.pixel(x + offset * step[0], y + offset * step[1])[1] < 128
            if black and inside is None:
                inside = offset
            elif not black and inside is not None:
                runs.append((inside, offset - inside))
                inside = None
        if inside is not None:
            runs.append((inside, count - inside))
        return runs


LIGHT = bytes(1 if value >= 128 else 0 for value in range(256))


@functools.lru_cache
def frame_shapes(frames_folder):
    """Each frame's visible part as a shape (see Picture.shape), from the one-bit BMP files the
    build leaves in frames/ beside the binary: {shape: index}."""
    shapes = {}
    for index in range(FRAMES):
        data = Path(frames_folder, f"frame{index:02}.bmp").read_bytes()
        offset, = struct.unpack_from("<I", data, 10)
        width, height, planes, bits = struct.unpack_from("<iiHH", data, 18)
        if bits != 1:
            fail(f"frame {index}: {bits} bits a pixel, expected 1")
        palette = [LIGHT[data[54 + 4 * entry + 1]] for entry in (0, 1)]  # by green, as shape()
        bits_of = {byte: bytes(palette[(byte >> (7 - bit)) & 1] for bit in range(8))
                   for byte in range(256)}
        stride = (width + 31) // 32 * 4
        rows = []
        for y in range(PICTURE_HEIGHT):
            stored = height - 1 - y if height > 0 else y
            row = data[offset + stored * stride:offset + (stored + 1) * stride]
            rows.append(b"".join(bits_of[byte] for byte in row)[:PICTURE_WIDTH])
        shapes[b"".join(rows)] = index
    return shapes


def window_layout(box):
    """The title bar's height and where the bar and the picture lie, from the window's box on the
    screen: 277 pixels wide with a border line each side, as tall as the bar and the 522 rows of
    the picture with a border line above and below. Fails unless it is such a window."""
    title_height = box.height - PICTURE_HEIGHT - 2 * BORDER
    if box.width != PICTURE_WIDTH + 2 * BORDER:
        fail(f"window {box.width} pixels wide, expected 277 and a border line each side")
    if title_height not in TITLE_HEIGHTS:
        fail(f"no title bar: window {box.width} x {box.height}")
    title = Box(box.left + BORDER, box.top + BORDER, PICTURE_WIDTH, title_height)
    picture = Box(box.left + BORDER, box.top + BORDER + title_height, PICTURE_WIDTH,
                  PICTURE_HEIGHT)
    return title_height, title, picture


def plain_title_bar_fault(shot, title):
    """What is wrong with the title bar at `title` on the screenshot, or None: it must have the
    bar's own colour at both ends, where a frame's buttons or window menu would be, and the title
    between them."""
    for left in (title.left, title.left + title.width - 8):
        end = Box(left, title.top, 8, title.height)
        colours = shot.colours(end)
        if len(colours) != 1:
            return f"something at the end of the title bar ({end}: {len(colours)} colours)"
    if len(shot.colours(title)) <= 2:
        return "no title on the title bar"
    return None


def expect_plain_title_bar(shot, title):
    fault = plain_title_bar_fault(shot, title)
    if fault:
        fail(fault)


def on_screen(column, at, scale):
    """Where frame column or row `column` starts on screen, from the picture's corner `at`."""
    return int(at + scale * column + 0.5)


def expect_crisp_picture(shot, left, top, scale, width, height):
    """The picture on the screenshot, its top-left corner at left, top on a screen of scale
    `scale` and as much of it as the window shows inside its border, width x height pixels, is
    black and white only, and the guide bars' six sides (frame columns 59, 85, 187 and 214, rows
    173 and 487) are each as wide as a line of the frame drawn at that scale, round(scale)
    pixels."""
    colours = shot.colours(Box(left, top, width, height))
    if colours != {(0, 0, 0), (255, 255, 255)}:
        fail(f"at scale {scale} the picture has the colours {sorted(colours)}")
    line = int(scale + 0.5)
    low_row = on_screen(485, top, scale)  # below every moving part
    middle_column = on_screen(72, left, scale)
    across = shot.black_runs((0, low_row), (1, 0), shot.width)
    down = shot.black_runs((middle_column, 0), (0, 1), shot.height)

    def run_near(runs, want):
        near = [(abs(start - want), length) for start, length in runs if abs(start - want) <= 2]
        return min(near)[1] if near else 0

    widths = [run_near(across, on_screen(column, left, scale)) for column in (59, 85, 187, 214)]
    widths += [run_near(down, on_screen(row, top, scale)) for row in (173, 487)]
    print(f"scale {scale}: guide bar sides {widths} pixels wide")
    if any(width != line for width in widths):
        fail(f"at scale {scale} the guide bars' sides are {widths} pixels wide, expected {line} each")
