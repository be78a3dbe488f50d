"""Runs and stepped runs: tavrel.run, Model, replay of a results row and the
structure of any grid, each played or measured by the C++ core."""

import functools
import json
import operator
import os

import numpy as np

from . import _tavrel
from .display import run_html
from .options import CHOICES, _keep_every, _words
from .pictures import _check_round, _figure, _round_title, map_picture
from .tables import _field_text


class RunResult:
    """One run: seed, rounds_played, end_rule, log, fingerprint, and per round (0 is
    the set-up) entropy, changes, counts, and grids (kept rounds x height x width) of the
    rounds grid_rounds names (every round unless the run kept fewer: keep=) as NumPy
    arrays; clusters, largest, largest_share, interface and clusters_per_strategy of the
    kept rounds,
    counted from the grids when first asked for (see structure()); summary() once the
    run has ended. A notebook shows it as its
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
        rounds = fields["rounds_played"] + 1
        self.grid_rounds = fields.get("grid_rounds", np.arange(rounds))
        self.choices = fields["choices"]
        self._summary = fields["summary"]
        self._inspect = fields.get("inspect")
        # The lines a --history file of the run opens with, naming what it took beyond
        # its settings and seed (a fixed share, set_cells); empty for a plain run.
        self.history_lead = fields.get("history_lead", "")

    @functools.cached_property
    def _structures(self):
        return _tavrel.round_structures(self.grids, self.counts.shape[1])

    clusters = property(lambda self: self._structures[0], doc="clusters of every kept round, (G,)")
    largest = property(lambda self: self._structures[1], doc="agents in the largest cluster, (G,)")
    largest_share = property(lambda self: self._structures[1] / (self.grids.shape[1] * self.grids.shape[2]),
                             doc="the largest cluster's share of the agents, (G,)")
    interface = property(lambda self: self._structures[2],
                         doc="share of the agent and right or lower neighbour pairs that differ, (G,)")
    clusters_per_strategy = property(lambda self: self._structures[3], doc="(G, K)")

    def summary(self):
        """The run's summary as a dict, equal to the JSON of `tavrel --summary` for the
        same seed and choices: settings, seed, rounds_played, end_rule, total_changes,
        counts, entropy, structure (clusters, largest, largest_share, interface,
        clusters_per_strategy), fingerprint, program and version."""
        if self._summary is None:
            raise ValueError("the run has not ended; a summary tells how a run ended")
        return json.loads(self._summary())

    def inspect(self, round, x, y):
        """The decision of the agent in column x, row y (each from 1 at the top left) on
        the population at the end of round `round` (0: after the set-up), explained from
        the model's own numbers, as a dict equal to the JSON of `tavrel inspect` with the
        run's options and seed: round, x, y, strategy (its own), candidates (for every
        strategy: strategy, impact, cost, total = impact - cost), tied (the strategies
        sharing the highest total), choice (None when a draw decides) and margin (the
        highest total less the runner-up's); "fixed", "temperature" with each
        candidate's "chance", and "noise" only where they apply. The last round can always
        be asked for, an earlier one where keep= kept its grid (every round with the
        default keep="all"). A round or agent the run has not, or a round whose grid was
        not kept, raises ValueError."""
        if self._inspect is None:
            raise ValueError("inspect: this run was read from a history file, which has no settings; "
                             "inspect a run played here, or run tavrel inspect with its options")
        return json.loads(self._inspect(int(round), int(x), int(y)))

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
        k = self.rounds_played if k is None else _check_round(self, k)
        figure, _, _, title = _figure(self, k)
        title.set_text(_round_title(self, k))
        return figure

    def animate(self, interval=200):
        """A matplotlib FuncAnimation of rounds 0 .. N, interval milliseconds a round, as
        show(k) draws them: anim.save("run.gif") writes it, and in a notebook
        IPython.display.HTML(anim.to_jshtml()) plays it."""
        from matplotlib.animation import FuncAnimation

        figure, image, cursor, title = _figure(self, int(self.grid_rounds[0]))

        def frame(i):
            k = int(self.grid_rounds[i])
            image.set_data(map_picture(self.grids[i]))
            cursor.set_xdata([k, k])
            title.set_text(_round_title(self, k))
            return image, cursor, title

        return FuncAnimation(figure, frame, frames=len(self.grid_rounds), interval=interval)

    def __repr__(self):
        return (f"RunResult(seed={self.seed}, rounds_played={self.rounds_played}, "
                f"end_rule={self.end_rule!r}, fingerprint={self.fingerprint!r})")


def run(rounds=None, dims=None, dist1=None, dist2=None, distance_par=None, impact=None, threshold=None,
        seed=None, size=None, radius=None, noise=None, grid=None, fixed=None, keep="all", temperature=None,
        stop=None, fixed_share=None, fixed_strategy=None):
    """Plays one run to its end; seed=None draws one from the clock (result.seed tells it).
    size is N (N x N) or (W, H); temperature a decimal 0 .. 1000 (0, the default, the best
    response); stop the rules that end the run besides its round limit, "limit",
    "limit+stable", ... (default "limit+stable+consensus"); result.choices names these
    two only where they are not the default. grid, an H x W array of strategies, replaces
    the set-up's population (the set-up still draws it); fixed, an H x W array of 0 and 1
    (or booleans), marks the agents that never decide; fixed_share (a decimal 0 .. 1) with
    fixed_strategy ("own", the default, or a strategy) draws that share of the agents after
    the set-up and holds them, as the runner's --fixed-share does (not with fixed).
    keep="all" gives every round's grid,
    keep=K those of rounds 0, K, 2K, ... and the last (result.grid_rounds), keep="none"
    none: the figures of every round stay. A bad value raises ValueError with the
    runner's message or naming the keyword."""
    choices = dict(rounds=rounds, dims=dims, dist1=dist1, dist2=dist2, distance_par=distance_par,
                   impact=impact, threshold=threshold, size=size, radius=radius, noise=noise,
                   temperature=temperature, stop=stop, fixed_share=fixed_share, fixed_strategy=fixed_strategy)
    return RunResult(_tavrel.play(_words(choices, seed), grid, fixed, _keep_every(keep)))


class Model:
    """A run played round by round. Round 0 (the set-up) is in place after construction;
    step() plays one round and returns its changes; run() plays to the end and returns
    what tavrel.run returns for the same seed and choices. grid and fixed as for
    tavrel.run, keep as tavrel.run's for its results; set_cells() changes agents between rounds. A notebook shows it as its
    run so far (see RunResult)."""

    def __init__(self, seed=None, grid=None, fixed=None, keep="all", **choices):
        self._run = _tavrel.SteppedRun(_words(choices, seed), grid, fixed, _keep_every(keep))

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

    def inspect(self, round, x, y):
        """RunResult.inspect on the run so far."""
        return self.result().inspect(round, x, y)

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
    try:
        array = np.asarray(grid)
    except ValueError as error:
        raise ValueError(f"tavrel.structure: a 2-D array of integers is needed ({error})") from None
    if strategies is not None:
        try:
            count = None if isinstance(strategies, (bool, np.bool_)) else operator.index(strategies)
        except TypeError:
            count = None
        if count is None or count < 0:
            raise ValueError(f"tavrel.structure: strategies {strategies!r} is not a whole number 0 or more")
        # Bounded as the default is (the largest value, at most the number of cells),
        # but never below the 255 values a uint8 grid can hold.
        most = max(array.size, 255)
        if count > most:
            raise ValueError(f"tavrel.structure: strategies {count} is more than the grid's {array.size} cells "
                             f"could hold; give 0 .. {most}")
        strategies = count
    return _tavrel.structure(array, -1 if strategies is None else strategies)


def _row_line(row):
    """A DataFrame row (pandas Series, or a dict; not a whole DataFrame) as a results
    file's line. Columns are matched with "_" and "-" alike (distance_par, distance-par)."""
    items = dict(row.items()) if hasattr(row, "items") and not hasattr(row, "columns") else None
    if items is None:
        raise ValueError(f"tavrel.replay: {type(row).__name__} is not a results row; give a DataFrame row "
                         "(pandas Series) or \"FILE:RUN\" as \"results.csv:12\"")
    by_name = {str(name).replace("-", "_"): value for name, value in items.items()}
    # A row of a sweep over worlds ends in the world's columns, one over temperatures in
    # its temperature column, one over stop rules in its stop column.
    columns = _tavrel.results_columns(world="size" in by_name, stop="stop" in by_name,
                                      temperature="temperature" in by_name,
                                      interventions="fixed_share" in by_name)
    fields = []
    settings = {name.replace("_", "-") for name in CHOICES}
    for column in columns:
        key = column.replace("-", "_")
        if key not in by_name:
            raise ValueError(f"tavrel.replay: the row has no column {column!r}; a results row has "
                             f"{', '.join(columns)}")
        text = _field_text(by_name[key])
        # A setting in its canonical text, as the sweep wrote it: pandas gives a
        # temperature of 1.0 back as 1, which a row does not hold. A value no setting
        # takes stays as it is, for the row's reader to name.
        if text and column in settings:
            try:
                text = _tavrel.setting_text(column, text)
            except ValueError:
                pass
        fields.append(text)
    last = columns.index("fingerprint")
    if fields[last].isdigit() and len(fields[last]) < 16:
        # Read without dtype={"fingerprint": str}, all-digit fingerprints lose their leading zeros.
        fields[last] = fields[last].zfill(16)
    # The files a run took end its row: initial, initial-sha256, fixed, fixed-sha256.
    for column in ("initial", "initial-sha256", "fixed", "fixed-sha256"):
        if column.partition("-")[0] in by_name:
            if column.replace("-", "_") not in by_name:
                raise ValueError(f"tavrel.replay: the row has no column {column!r}, which follows "
                                 f"{column.partition('-')[0]!r}")
            fields.append(_field_text(by_name[column.replace("-", "_")]))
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
        text = os.fsdecode(row)
        path, colon, number = text.rpartition(":")
        if not colon or not path or not number.isdigit() or int(number) < 1:
            raise ValueError(f"tavrel.replay: {text!r} is not FILE:RUN; give a results file and a run "
                             "number 1 or more, as \"results.csv:12\"")
        if int(number) >= 2 ** 63:
            raise ValueError(f"tavrel.replay: {text!r} names run {int(number)}, beyond any results file; "
                             f"give a run number 1 .. {2 ** 63 - 1}")
        fields, expected = _tavrel.replay_file(path, int(number))
        where = f"run {int(number)} of {path}"
    else:
        line = _row_line(row)
        names = {str(name).replace("-", "_") for name in row.keys()}
        fields, expected = _tavrel.replay_line(line, initial="initial" in names, fixed="fixed" in names)
        where = f"run {line.split(',', 1)[0]} of the row"
    result = RunResult(fields)
    if result.fingerprint != expected:
        raise RuntimeError(f"tavrel.replay: {where} ends with fingerprint {result.fingerprint}, "
                           f"its row says {expected}")
    return result
