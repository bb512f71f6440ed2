"""Follows the frames the program shows on Wayland, from what it tells the compositor.

Run with WAYLAND_DEBUG=1, the program logs every request it makes, which wayland_log.py reads
in one form, one message a line. A tick repaints only where the new frame differs from the one
before (the table that the watcher frame_changes prints), and each such
repaint goes out as one commit of the window's surface whose damage is exactly that region, moved
by the border and the title bar. So every commit names the pair of frames it moves between, and
following the commits from frame 0, the first picture, sees every frame, however fast they come
and however busy the machine is.

The regions do not always tell a frame from its mirror image: the mechanism is symmetric, and
frames k and 24 - k differ from a third frame in the same rows. So this keeps every frame the
commits so far allow. Each line the Follower keeps is one commit that changed the picture: "0" for
the first picture, then the moves from a frame the picture may show to the next that the commit
allows, e.g. "6>7 6>17", or "*" when it drew the whole picture, which may show any frame. match()
finds a run of frames through such lines that goes by given steps, e.g. "1+ -1 2 1*".
"""
import re

from .picture import BORDER, FRAMES, PICTURE_HEIGHT, PICTURE_WIDTH


def bands(rects):
    """A region given as rectangles (x, y, w, h), in one form whatever rectangles made it: rows of
    equal spans, as (top, bottom, ((left, right), ...)), neighbours with equal spans merged."""
    edges = sorted({y for x, y, w, h in rects} | {y + h for x, y, w, h in rects})
    result = []
    for top, bottom in zip(edges, edges[1:]):
        spans = []
        for left, right in sorted((x, x + w) for x, y, w, h in rects if y <= top and bottom <= y + h):
            if spans and left <= spans[-1][1]:
                spans[-1] = (spans[-1][0], max(spans[-1][1], right))
            else:
                spans.append((left, right))
        if not spans:
            continue
        if result and result[-1][1] == top and result[-1][2] == tuple(spans):
            result[-1] = (result[-1][0], bottom, result[-1][2])
        else:
            result.append((top, bottom, tuple(spans)))
    return tuple(result)


def clip(rect):
    x, y, w, h = rect
    left, top = max(x, 0), max(y, 0)
    right, bottom = min(x + w, PICTURE_WIDTH), min(y + h, PICTURE_HEIGHT)
    return (left, top, right - left, bottom - top) if right > left and bottom > top else None


def read_table(text):
    """The region between each ordered pair of frames, from what frame_changes prints, in the form
    bands() gives."""
    table = {}
    for line in text.splitlines():
        fields = line.split()
        rects = [tuple(map(int, part.split(","))) for part in fields[2:]]
        table[int(fields[0]), int(fields[1])] = bands(rects)
    return table


XDG_SURFACE = re.compile(r"-> xdg_wm_base@\d+\.get_xdg_surface\(new id (xdg_surface@\d+), (wl_surface@\d+)\)")
GEOMETRY = re.compile(r"-> (xdg_surface@\d+)\.set_window_geometry\(-?\d+, -?\d+, \d+, (\d+)\)")
DAMAGE = re.compile(r"-> (wl_surface@\d+)\.damage(?:_buffer)?\((-?\d+), (-?\d+), (\d+), (\d+)\)")
COMMIT = re.compile(r"-> (wl_surface@\d+)\.commit\(\)")
WHOLE = bands([(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT)])


class Follower:
    """Follows the program's window through its messages, handed over one at a time (in the form
    wayland_log gives them). `lines` holds one line for each commit that changed the picture, as
    described above; `fault` says what went wrong when a commit fits no move."""

    def __init__(self, table):
        self.table = table
        self.lines = []
        self.fault = None
        self.title_height = None
        self._window = self._xdg = None
        self._damage = []
        self._possible = None  # the frames the picture may show; None before the first picture

    def take(self, line):
        if match := XDG_SURFACE.search(line):
            self._xdg, self._window = match.groups()
        elif (match := GEOMETRY.search(line)) and match[1] == self._xdg:
            self.title_height = int(match[2]) - PICTURE_HEIGHT - 2 * BORDER
        elif (match := DAMAGE.search(line)) and match[1] == self._window:
            self._damage.append(tuple(map(int, match.groups()[1:])))
        elif (match := COMMIT.search(line)) and match[1] == self._window:
            self._commit(line)

    def _commit(self, line):
        damage, self._damage = self._damage, []
        if self.title_height is None or not damage or self.fault:
            return
        top = BORDER + self.title_height
        moved = [clip((x - BORDER, y - top, w, h)) for x, y, w, h in damage]
        region = bands([rect for rect in moved if rect])
        if not region:
            return  # the title bar or the border only
        if self._possible is None:
            if region != WHOLE:
                self.fault = f"the first picture is not the whole frame: {line}"
                return
            self._possible = {0}
            self.lines.append("0")
            return
        if region == WHOLE:
            # The whole picture drawn again: when the window gains the keyboard focus, or is
            # shown again after Qt held its pictures back (on mutter once, after some dozen
            # frames it never sent). The picture may show any frame from here on, and the
            # steps of a run start again from it.
            self.lines.append("*")
            self._possible = set(range(FRAMES))
            return
        moves = sorted((now, to) for now in self._possible for to in range(FRAMES)
                       if to != now and self.table[now, to] == region)
        if not moves:
            self.lines.append("?")
            self.fault = f"a commit that moves between no two frames: {line}"
            return
        self.lines.append(" ".join(f"{now}>{to}" for now, to in moves))
        self._possible = {to for now, to in moves}


def parse_pattern(words):
    """Steps as words: "1" one step forward, "-1" one back, "2"; "1+" one or more such steps,
    "1*" any number."""
    items = []
    for word in words:
        repeat = word[-1] if word[-1] in "+*" else ""
        items.append((int(word.rstrip("+*")) % FRAMES, 0 if repeat == "*" else 1, repeat != ""))
    return items


def match(words, lines):
    """One run of frames the commits allow whose steps follow the pattern, or None. The first
    line is the first picture, frame 0."""
    items = parse_pattern(words)
    # A state: (frame, item, whether that item has had its fewest steps), with the frames that
    # led there, newest first, as nested pairs (frame, frames before); item == len(items) is the
    # end.
    def closure(states):
        more = dict(states)
        for (frame, item, done), run in states.items():
            while done and item < len(items):
                item += 1
                done = item < len(items) and items[item][1] == 0
                more.setdefault((frame, item, done or item == len(items)), run)
        return more

    states = closure({(0, 0, not items or items[0][1] == 0): (0, None)})
    for line in lines[1:]:
        if line == "*":
            states = {(to, item, done): (to, run)
                      for (frame, item, done), run in states.items() for to in range(FRAMES)}
            continue
        moves = [tuple(map(int, move.split(">"))) for move in line.split()]
        after = {}
        for (frame, item, done), run in states.items():
            if item == len(items):
                continue
            step, fewest, repeats = items[item]
            if done and not repeats:
                continue
            for now, to in moves:
                if now == frame and (to - now) % FRAMES == step:
                    after.setdefault((to, item, True), (to, run))
        states = closure(after)
    ends = [run for (frame, item, done), run in states.items() if item == len(items)]
    if not ends:
        return None
    frames, run = [], ends[0]
    while run:
        frames.append(run[0])
        run = run[1]
    return frames[::-1]
