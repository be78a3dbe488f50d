"""A run in a notebook: one self-contained piece of HTML with its map, its whole-run
chart as SVG, a round slider and every round's grid inside. The slider's script is
the package's file slider.js."""

import base64
import functools
import html
import importlib.resources
import json
import math
import uuid

import numpy as np

from . import _tavrel
from .pictures import MAP_SIDE, STRATEGY_COLOURS, _map_ringed


@functools.cache
def _slider_script():
    return importlib.resources.files(__package__).joinpath("slider.js").read_text(encoding="utf-8")


def _packed_grids(grids):
    """Every round's grid, three bits a cell (values 0 .. 7), cell i of the whole
    (N+1) x H x W sequence in bits 3i .. 3i + 2 counted from the low bit of byte 0, and
    a spare byte so that any cell can be read from two bytes."""
    cells = np.asarray(grids, dtype=np.uint8).ravel()
    if cells.size and cells.max() > 7:
        raise ValueError("a grid holds a value above 7, which no strategy is")
    bits = ((cells[:, None] >> np.arange(3, dtype=np.uint8)) & 1).astype(np.uint8).ravel()
    return np.packbits(bits, bitorder="little").tobytes() + b"\0"


def _chart_svg(counts, entropy, width=420, height=230):
    """The whole-run chart as SVG: the strategies' shares of every round as stacked
    bands (strategy 1 at the bottom), the entropy as a black line on its own axis at
    the right (0 .. ln K nats), and a cursor line the slider moves."""
    counts = np.asarray(counts, dtype=float)
    rounds, strategies = counts.shape
    left, right, top, bottom = 44, width - 44, 10, height - 42
    last = max(rounds - 1, 1)
    agents = counts[0].sum() or 1.0
    top_entropy = max(math.log(max(strategies, 2)), float(np.max(entropy, initial=0.0)))

    def x(k):
        return left + (right - left) * k / last

    def y(share):
        return bottom - (bottom - top) * share

    xs = [x(k) for k in range(rounds)]
    if rounds == 1:
        xs = [left, right]
        counts = np.vstack([counts, counts])
        entropy = [entropy[0], entropy[0]]
    stacked = np.cumsum(counts, axis=1) / agents
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             f'viewBox="0 0 {width} {height}" style="font:11px sans-serif">']
    for s in range(strategies):
        below = stacked[:, s - 1] if s else np.zeros(len(xs))
        points = [(px, y(v)) for px, v in zip(xs, stacked[:, s])]
        points += [(px, y(v)) for px, v in zip(reversed(xs), below[::-1])]
        path = " ".join(f"{px:.1f},{py:.1f}" for px, py in points)
        r, g, b = STRATEGY_COLOURS[s + 1]
        parts.append(f'<polygon points="{path}" fill="rgb({r},{g},{b})"/>')
    line = " ".join(f"{px:.1f},{bottom - (bottom - top) * e / top_entropy:.1f}" for px, e in zip(xs, entropy))
    parts.append(f'<polyline points="{line}" fill="none" stroke="black" stroke-width="1.5"/>')
    parts.append(f'<rect x="{left}" y="{top}" width="{right - left}" height="{bottom - top}" '
                 'fill="none" stroke="black"/>')
    parts.append(f'<line class="cursor" x1="{x(rounds - 1):.1f}" x2="{x(rounds - 1):.1f}" y1="{top}" '
                 f'y2="{bottom}" stroke="black" stroke-dasharray="3,2"/>')
    labels = [(left - 4, bottom + 4, "end", "0 %"), (left - 4, top + 8, "end", "100 %"),
              (right + 4, bottom + 4, "start", "0"), (right + 4, top + 8, "start", f"{top_entropy:.2f}"),
              (left, bottom + 15, "middle", "0"), (right, bottom + 15, "middle", str(rounds - 1)),
              ((left + right) / 2, bottom + 15, "middle", "round"), (width - 4, top + 24, "end", "entropy")]
    for lx, ly, anchor, text in labels:
        parts.append(f'<text x="{lx:.1f}" y="{ly}" text-anchor="{anchor}">{text}</text>')
    for s in range(strategies):
        r, g, b = STRATEGY_COLOURS[s + 1]
        lx = left - 30 + 74 * s
        parts.append(f'<rect x="{lx}" y="{height - 16}" width="10" height="10" fill="rgb({r},{g},{b})" '
                     f'stroke="black"/><text x="{lx + 14}" y="{height - 7}">strategy {s + 1}</text>')
    parts.append("</svg>")
    return "".join(parts)

# The slider's script: draws round k of the packed grids (see _packed_grids) on the


# The most cells of grids one display carries (about 5 MB of page): beyond it only
# every step-th of the run's kept grids goes in, and the display says so.
DISPLAY_CELLS = 10_000_000


def _shown_grids(result):
    """(grids, their rounds, a note) of what a display carries: the kept grids, thinned
    to DISPLAY_CELLS with the last kept, and what the map shows when not every round."""
    grids, kept = result.grids, np.asarray(result.grid_rounds)
    rounds = result.rounds_played + 1
    cells = grids[0].size if len(grids) else 0
    step = max(1, -(-len(kept) * cells // DISPLAY_CELLS))
    if step > 1:
        chosen = np.unique(np.append(np.arange(0, len(kept), step), len(kept) - 1))
        grids, kept = grids[chosen], kept[chosen]
    if len(kept) == rounds:
        return grids, kept, ""
    if len(kept) == 0:
        return grids, kept, "no round's grid kept (keep=\"none\")"
    thinned = f", one in {step} of those kept, to stay under {DISPLAY_CELLS:,} cells" if step > 1 else ""
    return grids, kept, (f"grids of {len(kept)} of {rounds} rounds{thinned}: "
                         "the map shows the latest at or before the round chosen")


def run_html(result, width=420):
    """A run as one self-contained HTML fragment: its map and whole-run chart, a round
    slider and a play button, the run's grids inside (see _packed_grids; beyond
    DISPLAY_CELLS cells only some, which it says). The elements carry an id of their
    own, so that any number of runs can be shown on one page; data-run on the outer
    element tells the run's seed and choices."""
    grids, kept, note = _shown_grids(result)
    rounds = result.rounds_played
    height, width_cells = grids.shape[1], grids.shape[2]
    element = f"tavrel-{uuid.uuid4().hex}"
    data = {
        "shape": [height, width_cells],
        "ringed": _map_ringed(grids.shape[1:]),
        "colours": [list(c) for c in STRATEGY_COLOURS],
        "grids": base64.b64encode(_packed_grids(grids)).decode("ascii"),
        "kept": [int(k) for k in kept],
        "counts": result.counts.tolist(),
        "changes": [int(c) for c in result.changes],
        "entropy": [_tavrel.fixed_text(e, 4) for e in result.entropy],
    }
    about = {"seed": result.seed, "choices": result.choices, "rounds_played": result.rounds_played,
             "end_rule": result.end_rule, "fingerprint": result.fingerprint}
    # "</" inside the data would end its script element early.
    payload = json.dumps(data, separators=(",", ":")).replace("</", "<\\/")
    title = ", ".join([f"seed {result.seed}"] + [f"{name} {value}" for name, value in result.choices.items()])
    ending = f"ended by {result.end_rule}" if result.end_rule else "not ended"
    return (
        f'<div id="{element}" class="tavrel-run" data-run="{html.escape(json.dumps(about))}" '
        'style="display:inline-block;font:12px sans-serif">'
        f'<div>{html.escape(title)}: {rounds} rounds, {html.escape(ending)}, fingerprint {result.fingerprint}</div>'
        '<div style="display:flex;gap:12px;align-items:flex-start">'
        f'<div><canvas width="{MAP_SIDE}" height="{MAP_SIDE}" style="image-rendering:pixelated"></canvas>'
        f'<div class="tavrel-note" style="max-width:{MAP_SIDE}px">{html.escape(note)}</div></div>'
        f"{_chart_svg(result.counts, result.entropy, width)}</div>"
        '<div><button type="button" title="play">\u25b6</button> '
        f'<input type="range" min="0" max="{rounds}" value="{rounds}" step="1" style="width:300px"> '
        '<span class="tavrel-label"></span></div>'
        f'<script type="application/json">{payload}</script>'
        f"<script>{_slider_script()}({json.dumps(element)}, {int(width)});</script></div>"
    )
