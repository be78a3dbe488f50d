"""Tavrel from Python: runs, stepped runs and sweeps of the C++ core.

    import tavrel
    r = tavrel.run(dims=2, dist2="high", threshold=0.5, seed=42)
    r.entropy, r.counts, r.grids, r.to_frame()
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

__all__ = ["run", "Model", "RunResult", "sweep", "structure", "replay", "read_sweep_csv", "CHOICES"]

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
    (see structure()); summary() once the run has ended."""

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

    def __repr__(self):
        return (f"RunResult(seed={self.seed}, rounds_played={self.rounds_played}, "
                f"end_rule={self.end_rule!r}, fingerprint={self.fingerprint!r})")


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
    tavrel.run; set_cells() changes agents between rounds."""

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
