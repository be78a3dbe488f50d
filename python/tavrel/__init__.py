"""Tavrel from Python: runs, stepped runs and sweeps of the C++ core.

    import tavrel
    r = tavrel.run(dims=2, dist2="high", threshold=0.5, seed=42)
    r.entropy, r.counts, r.grids, r.to_frame()
    r                          # in a notebook: the map and chart with a round slider
    r.show(5), r.animate()     # a matplotlib Figure of round 5, a FuncAnimation
    m = tavrel.Model(seed=42, impact="d2"); m.step(); m.grid
    m = tavrel.Model(size=(80, 40), radius=5, noise=0.01, fixed=mask); m.set_cells(block, 1)
    df = tavrel.sweep(impact="all", threshold="0:2.5:0.1", replicates=3, base_seed=1)
    r.clusters, r.largest, r.interface, r.summary(), tavrel.structure(grid)
    r = tavrel.replay(df.iloc[11]) or tavrel.replay("results.csv:12")

Choices are named as the runner's options with "_" for "-" (rounds, dims, dist1, dist2,
distance_par, impact, threshold, and the world's size, radius and noise) and take the
runner's values, as text or as numbers, size also as (W, H); one left out takes the
window's opening choice. The same seed and choices give the
same run as the window, `tavrel --seed N` and a sweep's row. This package only turns
arguments into the programs' option words and results into NumPy arrays and pandas
tables: every run is played by the C++ core (tavrel._tavrel). A missing value in any
table (round 0's changes, a distribution the dims do not use) is pandas' <NA>.
"""

import functools
import io
import json

from . import _tavrel

__all__ = ["run", "Model", "RunResult", "sweep", "structure", "replay", "read_sweep_csv", "CHOICES",
           "map_picture", "STRATEGY_COLOURS", "write_sweep_csv"]

# Keyword names of the choices, in the order of the window's radio groups.
CHOICES = ("rounds", "dist1", "dims", "dist2", "distance_par", "impact", "threshold", "size", "radius", "noise")


def _value_text(name, value):
    if name == "size" and isinstance(value, tuple):
        if len(value) != 2:
            raise ValueError(f"tavrel: --size: {value!r} is not allowed; give (W, H) or N")
        return "x".join(_value_text(name, side) for side in value)
    if isinstance(value, bool) or not isinstance(value, (str, int, float)):
        raise ValueError(f"tavrel: --{name.replace('_', '-')}: {value!r} is not allowed; "
                         "give the value as text or as a number")
    if isinstance(value, float):
        value += 0.0  # -0.0 is the number 0, which the runner's text "-0.0" would not say
    return value if isinstance(value, str) else repr(value)


def _words(choices, seed=None):
    unknown = sorted(set(choices) - set(CHOICES))
    if unknown:
        raise TypeError(f"unknown choice {unknown[0]!r}; the choices are {', '.join(CHOICES)}")
    words = []
    for name in CHOICES:
        value = choices.get(name)
        if value is not None:
            words += [f"--{name.replace('_', '-')}", _value_text(name, value)]
    if seed is not None:
        words += ["--seed", _value_text("seed", seed)]
    return words


class RunResult:
    """One run: seed, rounds_played, end_rule, log, fingerprint, and per round (0 is
    the set-up) entropy, changes, counts and grids (rounds x height x width) as NumPy
    arrays; clusters, largest,
    interface and clusters_per_strategy, counted from the grids when first asked for
    (see structure()); summary() once the run has ended. A notebook shows it as its
    map and whole-run chart with a round slider (one self-contained piece of HTML);
    show(k) and animate() draw the same with matplotlib."""

    def __init__(self, fields):
        self.seed = fields["seed"]
        self.rounds_played = fields["rounds_played"]
        self.end_rule = fields["end_rule"]
        self.log = fields["log"]
        self.fingerprint = fields["fingerprint"]
        self.entropy = fields["entropy"]
        self.changes = fields["changes"]
        self.counts = fields["counts"]
        self.grids = fields["grids"]
        self.choices = fields["choices"]
        self._summary = fields["summary"]

    @functools.cached_property
    def _structures(self):
        return _tavrel.round_structures(self.grids, self.counts.shape[1])

    clusters = property(lambda self: self._structures[0], doc="clusters of every round, (N+1,)")
    largest = property(lambda self: self._structures[1], doc="agents in the largest cluster, (N+1,)")
    interface = property(lambda self: self._structures[2],
                         doc="share of the agent and right or lower neighbour pairs that differ, (N+1,)")
    clusters_per_strategy = property(lambda self: self._structures[3], doc="(N+1, K)")

    def summary(self):
        """The run's summary as a dict, equal to the JSON of `tavrel --summary` for the
        same seed and choices: settings, seed, rounds_played, end_rule, total_changes,
        counts, entropy, structure (clusters, largest, interface,
        clusters_per_strategy), fingerprint, program and version."""
        if self._summary is None:
            raise ValueError("the run has not ended; a summary tells how a run ended")
        return json.loads(self._summary())

    def to_frame(self):
        """The runner's --csv table: round, changes (missing in round 0), entropy with
        four decimals, count1 .. countK."""
        import pandas as pd

        changes = pd.array(self.changes, dtype="Int64")
        changes[0] = pd.NA
        columns = {
            "round": range(self.rounds_played + 1),
            "changes": changes,
            "entropy": [float(_tavrel.fixed_text(e, 4)) for e in self.entropy],
        }
        for s in range(self.counts.shape[1]):
            columns[f"count{s + 1}"] = self.counts[:, s]
        return pd.DataFrame(columns)

    def _repr_html_(self):
        return run_html(self)

    def show(self, k=None):
        """A matplotlib Figure of round k (default: the last; negative counts from the
        end): the map as the runner's --map-png draws it, and the whole-run chart with
        round k marked."""
        k = self.grids.shape[0] - 1 if k is None else _check_round(self, k)
        figure, _, _, title = _figure(self, k)
        title.set_text(_round_title(self, k))
        return figure

    def animate(self, interval=200):
        """A matplotlib FuncAnimation of rounds 0 .. N, interval milliseconds a round, as
        show(k) draws them: anim.save("run.gif") writes it, and in a notebook
        IPython.display.HTML(anim.to_jshtml()) plays it."""
        from matplotlib.animation import FuncAnimation

        figure, image, cursor, title = _figure(self, 0)

        def frame(k):
            image.set_data(map_picture(self.grids[k]))
            cursor.set_xdata([k, k])
            title.set_text(_round_title(self, k))
            return image, cursor, title

        return FuncAnimation(figure, frame, frames=self.grids.shape[0], interval=interval)

    def __repr__(self):
        return (f"RunResult(seed={self.seed}, rounds_played={self.rounds_played}, "
                f"end_rule={self.end_rule!r}, fingerprint={self.fingerprint!r})")


# How a run is shown: the colours of strategies 1 .. 5 as the program's map, chart and
# pictures draw them (entry 0 is never a strategy), and the map's layout as the
# runner's: every world fills a black box MAP_SIDE pixels a side, pixel column p showing
# the world's column p * W div MAP_SIDE (from 0) and pixel rows likewise. Where every
# cell is RINGED_CELL pixels a side or more (8 x 8 in the default 50 x 50), a cell is a
# black ring one pixel wide around the strategy's colour, so neighbouring cells are
# parted by black lines two pixels wide; smaller cells are all colour.
STRATEGY_COLOURS = ((0, 0, 0), (0, 0, 255), (0, 255, 255), (255, 255, 0), (255, 0, 255), (255, 0, 0))
MAP_SIDE = 400
RINGED_CELL = 8


def _map_ringed(shape):
    """Whether the cells of a world of shape (H, W) have their black ring."""
    return MAP_SIDE // shape[0] >= RINGED_CELL and MAP_SIDE // shape[1] >= RINGED_CELL


def map_picture(grid):
    """A grid of strategies (H, W) as the runner's --map-png draws it: an RGB uint8
    array (400, 400, 3)."""
    import numpy as np

    grid = np.asarray(grid)
    if grid.ndim != 2 or not np.issubdtype(grid.dtype, np.integer) or grid.size == 0 \
            or grid.min() < 0 or grid.max() >= len(STRATEGY_COLOURS):
        raise ValueError("tavrel.map_picture: a 2-D array of strategies 1 .. 5 is needed")
    rows = np.arange(MAP_SIDE) * grid.shape[0] // MAP_SIDE
    columns = np.arange(MAP_SIDE) * grid.shape[1] // MAP_SIDE
    colours = np.array(STRATEGY_COLOURS, dtype=np.uint8)
    picture = colours[grid[rows][:, columns]]
    if _map_ringed(grid.shape):
        for axis, cells in ((0, rows), (1, columns)):
            # A cell's first and last pixel, the box's edges among them.
            edge = np.zeros(MAP_SIDE, dtype=bool)
            edge[[0, -1]] = True
            edge[1:] |= cells[1:] != cells[:-1]
            edge[:-1] |= cells[:-1] != cells[1:]
            if axis == 0:
                picture[edge, :] = 0
            else:
                picture[:, edge] = 0
    return picture


def _packed_grids(grids):
    """Every round's grid, three bits a cell (values 0 .. 7), cell i of the whole
    (N+1) x H x W sequence in bits 3i .. 3i + 2 counted from the low bit of byte 0, and
    a spare byte so that any cell can be read from two bytes."""
    import numpy as np

    cells = np.asarray(grids, dtype=np.uint8).ravel()
    if cells.size and cells.max() > 7:
        raise ValueError("a grid holds a value above 7, which no strategy is")
    bits = ((cells[:, None] >> np.arange(3, dtype=np.uint8)) & 1).astype(np.uint8).ravel()
    return np.packbits(bits, bitorder="little").tobytes() + b"\0"


def _chart_svg(counts, entropy, width=420, height=230):
    """The whole-run chart as SVG: the strategies' shares of every round as stacked
    bands (strategy 1 at the bottom), the entropy as a black line on its own axis at
    the right (0 .. ln K nats), and a cursor line the slider moves."""
    import math

    import numpy as np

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
# map's canvas as map_picture does, moves the chart's cursor and writes the round's
# figures. One copy per displayed run, bound to that run's elements by its id.
_SLIDER_SCRIPT = """
(function () {
  const root = document.getElementById(%(id)s);
  const data = JSON.parse(root.querySelector('script[type="application/json"]').textContent);
  const raw = atob(data.grids), bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  const [H, W] = data.shape, ringed = data.ringed, colours = data.colours, area = H * W;
  const canvas = root.querySelector('canvas'), context = canvas.getContext('2d');
  const image = context.createImageData(canvas.width, canvas.height), px = image.data;
  for (let p = 3; p < px.length; p += 4) px[p] = 255;
  const slider = root.querySelector('input'), label = root.querySelector('.tavrel-label');
  const cursor = root.querySelector('.cursor'), button = root.querySelector('button');
  const left = 44, right = %(width)d - 44, last = Math.max(data.counts.length - 1, 1);
  function value(i) {
    const bit = 3 * i, at = bit >> 3;
    return ((bytes[at] | (bytes[at + 1] << 8)) >> (bit & 7)) & 7;
  }
  function show(k) {
    const side = canvas.width, at = (p, n) => Math.floor(p * n / side);
    const edge = (p, n) => ringed && (p === 0 || p === side - 1 || at(p - 1, n) !== at(p, n) || at(p + 1, n) !== at(p, n));
    for (let down = 0; down < side; ++down) {
      const y = at(down, H), rowEdge = edge(down, H);
      for (let across = 0; across < side; ++across) {
        const x = at(across, W), c = colours[value(k * area + y * W + x)] || [0, 0, 0];
        const ring = rowEdge || edge(across, W), p = 4 * (down * side + across);
        px[p] = ring ? 0 : c[0]; px[p + 1] = ring ? 0 : c[1]; px[p + 2] = ring ? 0 : c[2];
      }
    }
    context.putImageData(image, 0, 0);
    const cx = (left + (right - left) * k / last).toFixed(1);
    cursor.setAttribute('x1', cx); cursor.setAttribute('x2', cx);
    label.textContent = 'round ' + k + ' of ' + (data.counts.length - 1) +
      (k ? ', ' + data.changes[k] + ' changes' : '') + ', entropy ' + data.entropy[k] +
      ', counts ' + data.counts[k].join(' ');
    root.dataset.round = k;
  }
  let timer = null;
  function stop() { clearInterval(timer); timer = null; button.textContent = '\\u25b6'; }
  slider.addEventListener('input', () => { stop(); show(+slider.value); });
  button.addEventListener('click', () => {
    if (timer) return stop();
    if (+slider.value === +slider.max) slider.value = 0;
    button.textContent = '\\u25a0';
    timer = setInterval(() => {
      show(+slider.value);
      if (+slider.value >= +slider.max) return stop();
      slider.value = +slider.value + 1;
    }, 200);
  });
  show(+slider.value);
})();
"""


def run_html(result, width=420):
    """A run as one self-contained HTML fragment: its map and whole-run chart, a round
    slider and a play button, every round's grid inside (see _packed_grids). The
    elements carry an id of their own, so that any number of runs can be shown on one
    page; data-run on the outer element tells the run's seed and choices."""
    import base64
    import html
    import uuid

    grids = result.grids
    rounds = grids.shape[0] - 1
    height, width_cells = grids.shape[1], grids.shape[2]
    element = f"tavrel-{uuid.uuid4().hex}"
    data = {
        "shape": [height, width_cells],
        "ringed": _map_ringed(grids.shape[1:]),
        "colours": [list(c) for c in STRATEGY_COLOURS],
        "grids": base64.b64encode(_packed_grids(grids)).decode("ascii"),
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
        '</div>'
        f"{_chart_svg(result.counts, result.entropy, width)}</div>"
        '<div><button type="button" title="play">\u25b6</button> '
        f'<input type="range" min="0" max="{rounds}" value="{rounds}" step="1" style="width:300px"> '
        '<span class="tavrel-label"></span></div>'
        f'<script type="application/json">{payload}</script>'
        f"<script>{_SLIDER_SCRIPT % {'id': json.dumps(element), 'width': width, }}</script></div>"
    )


def _draw_chart(axes, counts, entropy):
    import numpy as np
    from matplotlib.ticker import MaxNLocator

    counts = np.asarray(counts)
    shares = 100.0 * counts / max(counts[0].sum(), 1)
    rounds = np.arange(len(counts))
    colours = [tuple(v / 255 for v in c) for c in STRATEGY_COLOURS[1:counts.shape[1] + 1]]
    axes.stackplot(rounds, shares.T, colors=colours, labels=[f"strategy {s + 1}" for s in range(counts.shape[1])])
    axes.set_xlim(0, max(len(counts) - 1, 1))
    axes.xaxis.set_major_locator(MaxNLocator(integer=True))
    axes.set_ylim(0, 100)
    axes.set_xlabel("round")
    axes.set_ylabel("share of agents (%)")
    right = axes.twinx()
    right.plot(rounds, entropy, color="black", linewidth=1.5, label="entropy")
    right.set_ylim(0, max(np.log(max(counts.shape[1], 2)), float(np.max(entropy, initial=0.0))))
    right.set_ylabel("entropy (nats)")
    axes.legend(loc="upper left", fontsize="small", framealpha=0.8)
    return axes.axvline(len(counts) - 1, color="black", linestyle="--", linewidth=1)


def _figure(result, k):
    import matplotlib.pyplot as plt

    figure, (map_axes, chart_axes) = plt.subplots(1, 2, figsize=(11, 4.6), width_ratios=(1, 1.3))
    # Out of pyplot's keeping: the caller shows, saves or animates the figure; a notebook
    # would otherwise show it a second time at the end of the cell.
    plt.close(figure)
    image = map_axes.imshow(map_picture(result.grids[k]), interpolation="nearest")
    map_axes.set_axis_off()
    cursor = _draw_chart(chart_axes, result.counts, result.entropy)
    cursor.set_xdata([k, k])
    title = figure.suptitle("")
    return figure, image, cursor, title


def _round_title(result, k):
    return f"seed {result.seed}: round {k} of {result.rounds_played}, entropy {_tavrel.fixed_text(result.entropy[k], 4)}"


def _check_round(result, k):
    import operator

    k = operator.index(k)
    last = result.grids.shape[0] - 1
    if not -last - 1 <= k <= last:
        raise IndexError(f"round {k} is not in the run: rounds 0 .. {last}")
    return k % (last + 1)

def run(rounds=None, dims=None, dist1=None, dist2=None, distance_par=None, impact=None, threshold=None,
        seed=None, size=None, radius=None, noise=None, grid=None, fixed=None):
    """Plays one run to its end; seed=None draws one from the clock (result.seed tells it).
    size is N (N x N) or (W, H); grid, an H x W array of strategies, replaces the set-up's
    population (the set-up still draws it); fixed, an H x W array of 0 and 1 (or
    booleans), marks the agents that never decide. A bad value raises ValueError with
    the runner's message or naming the keyword."""
    choices = dict(rounds=rounds, dims=dims, dist1=dist1, dist2=dist2, distance_par=distance_par,
                   impact=impact, threshold=threshold, size=size, radius=radius, noise=noise)
    return RunResult(_tavrel.play(_words(choices, seed), grid, fixed))


class Model:
    """A run played round by round. Round 0 (the set-up) is in place after construction;
    step() plays one round and returns its changes; run() plays to the end and returns
    what tavrel.run returns for the same seed and choices. grid and fixed as for
    tavrel.run; set_cells() changes agents between rounds. A notebook shows it as its
    run so far (see RunResult)."""

    def __init__(self, seed=None, grid=None, fixed=None, **choices):
        self._run = _tavrel.SteppedRun(_words(choices, seed), grid, fixed)

    seed = property(lambda self: self._run.seed)
    round = property(lambda self: self._run.round)
    grid = property(lambda self: self._run.grid, doc="H x W uint8 copy, grid[y - 1, x - 1]")
    counts = property(lambda self: self._run.counts)
    entropy = property(lambda self: self._run.entropy)
    finished = property(lambda self: self._run.finished)
    end_rule = property(lambda self: self._run.end_rule)
    choices = property(lambda self: self._run.choices)

    def step(self):
        return self._run.step()

    def set_cells(self, cells, strategy=None):
        """An intervention before the next round: set_cells(mask, s) gives strategy s to
        every agent where the H x W mask (0 and 1, or booleans) is 1; set_cells(array)
        gives each agent the strategy its entry names, 0 keeping its own. The current
        round's grid, counts and entropy show the agents as set; the next round's
        changes count only the agents' own decisions."""
        self._run.set_cells(cells, strategy)

    def run(self):
        return RunResult(self._run.run())

    def result(self):
        """The run so far, as tavrel.run would give it had it ended here."""
        return RunResult(self._run.result())

    def _repr_html_(self):
        return run_html(self.result())

    def __repr__(self):
        return f"Model(seed={self.seed}, round={self.round}, finished={self.finished})"


def structure(grid, strategies=None):
    """The structure of a grid on the torus, for any 2-D array of integers (a run's
    r.grids[k], or one from elsewhere): a dict of clusters (of agents of one value joined
    through left, right, upper and lower neighbours, across the edges), largest (cells of
    the largest cluster), interface (the share of the 2 x cells pairs of a cell and its
    right or lower neighbour that differ) and clusters_per_strategy (for values 1 ..
    strategies; by default 1 .. the largest value). Anything else raises ValueError."""
    import numpy as np

    try:
        array = np.asarray(grid)
    except ValueError as error:
        raise ValueError(f"tavrel.structure: a 2-D array of integers is needed ({error})") from None
    if strategies is not None and (isinstance(strategies, bool) or not isinstance(strategies, int)
                                   or strategies < 0):
        raise ValueError(f"tavrel.structure: strategies {strategies!r} is not a whole number 0 or more")
    return _tavrel.structure(array, -1 if strategies is None else strategies)


def _list_text(name, value):
    # A size's tuple is one size (W, H); a list of sizes is a list.
    if isinstance(value, (list, tuple, range)) and not (name == "size" and isinstance(value, tuple)):
        return ",".join(_value_text(name, v) for v in value)
    return _value_text(name, value)


def _sweep_words(replicates, base_seed, jobs, task_index, task_count, choices):
    unknown = sorted(set(choices) - set(CHOICES))
    if unknown:
        raise TypeError(f"unknown choice {unknown[0]!r}; the choices are {', '.join(CHOICES)}")
    words = []
    for name in CHOICES:
        if choices.get(name) is not None:
            words += [f"--{name.replace('_', '-')}", _list_text(name, choices[name])]
    for option, value in (("replicates", replicates), ("base-seed", base_seed), ("jobs", jobs),
                          ("task-index", task_index), ("task-count", task_count)):
        if value is not None:
            words += [f"--{option}", _value_text(option, value)]
    return words


def sweep(replicates=10, base_seed=None, jobs=None, progress=False, task_index=None, task_count=None,
          per_round=False, structure=False, **choices):
    """Plays every combination of the choices, each `replicates` times, on `jobs` threads
    (default: one per core) and returns the rows of `tavrel sweep`'s CSV for the same
    arguments as a pandas DataFrame. Each choice takes one value, a list of values, "all",
    or for rounds, threshold, size, radius and noise a range "FIRST:LAST:STEP"; a size is
    N, "WxH" or (W, H), and a list of sizes a list. With any of size, radius and noise
    every row ends in the columns size, radius and noise. base_seed=None draws one from
    the clock (the base_seed column tells it). task_index and task_count play one share
    of the runs, as the runner's options do. Ctrl-C stops the sweep (KeyboardInterrupt).
    per_round=True returns two DataFrames: the rows, and every round of every run as
    `tavrel sweep --per-round` writes it (run, round, changes, entropy, count1..count5;
    changes missing in round 0). structure=True adds the columns clusters, largest and
    interface to both, as `tavrel sweep --structure` does."""
    words = _sweep_words(replicates, base_seed, jobs, task_index, task_count, choices)
    if structure:
        words.append("--structure")
    bar = None
    callback = None
    if progress:
        from tqdm import tqdm

        bar = tqdm(desc="tavrel sweep", unit="run")

        def callback(finished, total):
            bar.total = total
            bar.update(finished)
    try:
        csv, _, _, rounds = _tavrel.sweep(words, callback, per_round)
    finally:
        if bar is not None:
            bar.close()
    results = read_sweep_csv(io.BytesIO(csv))
    if per_round:
        import pandas as pd

        return results, read_sweep_csv(io.BytesIO(rounds))
    return results


def read_sweep_csv(source):
    """A sweep's results or per-round CSV file (a path or a file object) as tavrel.sweep
    returns it: fingerprints as text, empty fields <NA> in a column of whole numbers
    (Int64), of numbers (Float64) or of text (string)."""
    import pandas as pd

    if hasattr(source, "read"):
        data = source.read()
    else:
        with open(source, "rb") as file:
            data = file.read()
    if isinstance(data, str):
        data = data.encode()
    table = pd.read_csv(io.BytesIO(data), dtype={"fingerprint": str})
    gappy = [name for name in table.columns if table[name].isna().any()]
    if not gappy:
        return table
    # The kind of a column with gaps is told by its text: pandas' own reading turns
    # whole numbers with a gap into floats, and text with a gap into NaN.
    texts = pd.read_csv(io.BytesIO(data), dtype=str, keep_default_na=False, usecols=gappy)
    for name in gappy:
        present = texts[name][texts[name] != ""]
        if present.str.fullmatch(r"[+-]?\d+").all():
            table[name] = pd.array([None if t == "" else int(t) for t in texts[name]], dtype="Int64")
        elif pd.to_numeric(present, errors="coerce").notna().all():
            table[name] = pd.array(table[name], dtype="Float64")
        else:
            table[name] = pd.array([None if t == "" else t for t in texts[name]], dtype="string")
    return table


# The figures the sweep's files write with four decimals; every other number as it reads.
_FOUR_DECIMALS = ("entropy", "interface")


def write_sweep_csv(table, path):
    """Writes a results or per-round table (tavrel.sweep's, read_sweep_csv's, or shares
    of one joined with pandas.concat) to path as `tavrel sweep --out` / `--per-round`
    write it, byte for byte: settings in their canonical text (threshold 0 as "0.0"),
    entropy and interface with four decimals, <NA> as an empty field. The file is
    written whole or not at all. A value no setting takes raises ValueError."""
    import os
    import tempfile

    settings = {name.replace("_", "-") for name in CHOICES}
    columns = [str(name) for name in table.columns]
    lines = [",".join(columns)]
    for values in table.itertuples(index=False, name=None):
        fields = []
        for name, value in zip(columns, values):
            text = _field_text(value)
            if text and name in settings:
                text = _tavrel.setting_text(name, text)
            elif text and name in _FOUR_DECIMALS:
                text = _tavrel.fixed_text(float(value), 4)
            fields.append(text)
        lines.append(",".join(fields))
    path = os.fspath(path)
    folder = os.path.dirname(os.path.abspath(path))
    descriptor, temporary = tempfile.mkstemp(dir=folder, prefix=".tavrel-", suffix=".csv")
    try:
        with os.fdopen(descriptor, "w", encoding="utf-8", newline="\n") as file:
            file.write("\n".join(lines) + "\n")
            file.flush()
            os.fsync(file.fileno())
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(temporary, 0o666 & ~mask)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise

def _field_text(value):
    """A row's value as the results file writes it; "" for a missing one."""
    import numpy as np
    import pandas as pd

    if value is None or (np.ndim(value) == 0 and pd.isna(value)):
        return ""
    if isinstance(value, (bool, np.bool_)):
        return str(value)
    if isinstance(value, (int, np.integer)):
        return str(int(value))
    if isinstance(value, (float, np.floating)):
        # A column with a gap holds its whole numbers as floats (50.0); the file says 50.
        if float(value).is_integer():
            return str(int(value))
        return np.format_float_positional(float(value), trim="-")
    return str(value)


def _row_line(row):
    """A DataFrame row (pandas Series, or a dict; not a whole DataFrame) as a results
    file's line. Columns are matched with "_" and "-" alike (distance_par, distance-par)."""
    items = dict(row.items()) if hasattr(row, "items") and not hasattr(row, "columns") else None
    if items is None:
        raise ValueError(f"tavrel.replay: {type(row).__name__} is not a results row; give a DataFrame row "
                         "(pandas Series) or \"FILE:RUN\" as \"results.csv:12\"")
    by_name = {str(name).replace("-", "_"): value for name, value in items.items()}
    # A row of a sweep over worlds ends in the world's columns.
    columns = _tavrel.results_columns(world="size" in by_name)
    fields = []
    for column in columns:
        key = column.replace("-", "_")
        if key not in by_name:
            raise ValueError(f"tavrel.replay: the row has no column {column!r}; a results row has "
                             f"{', '.join(columns)}")
        fields.append(_field_text(by_name[key]))
    last = columns.index("fingerprint")
    if fields[last].isdigit() and len(fields[last]) < 16:
        # Read without dtype={"fingerprint": str}, all-digit fingerprints lose their leading zeros.
        fields[last] = fields[last].zfill(16)
    for field in fields:
        if any(c in field for c in ',"\r\n'):
            raise ValueError(f"tavrel.replay: the row's value {field!r} cannot be a results field")
    return ",".join(fields)


def replay(row):
    """Plays a sweep row's run again (its choices and seed) and returns it as tavrel.run
    does, checking its fingerprint as `tavrel --replay` does. row is a results DataFrame
    row (tavrel.sweep's or pandas.read_csv's of a results file) or "FILE:RUN" (run
    number RUN of that results file, as "results.csv:12"). A row that cannot be read
    raises ValueError; a run that ends with another fingerprint than its row's raises
    RuntimeError naming both."""
    if isinstance(row, (str, bytes)) or hasattr(row, "__fspath__"):
        import os

        text = os.fsdecode(row)
        path, colon, number = text.rpartition(":")
        if not colon or not path or not number.isdigit() or int(number) < 1:
            raise ValueError(f"tavrel.replay: {text!r} is not FILE:RUN; give a results file and a run "
                             "number 1 or more, as \"results.csv:12\"")
        fields, expected = _tavrel.replay_file(path, int(number))
        where = f"run {int(number)} of {path}"
    else:
        line = _row_line(row)
        fields, expected = _tavrel.replay_line(line)
        where = f"run {line.split(',', 1)[0]} of the row"
    result = RunResult(fields)
    if result.fingerprint != expected:
        raise RuntimeError(f"tavrel.replay: {where} ends with fingerprint {result.fingerprint}, "
                           f"its row says {expected}")
    return result
