"""Sweeps and their tables: tavrel.sweep, and the results and per-round files read into
pandas and written back byte for byte."""

import io
import os
import re

import numpy as np

from . import _tavrel
from .options import CHOICES, _sweep_words, _value_text


def sweep(replicates=10, base_seed=None, jobs=None, progress=False, task_index=None, task_count=None,
          per_round=False, structure=False, common_seeds=False, average_last=None, initial=None, fixed=None,
          **choices):
    """Plays every combination of the choices, each `replicates` times, on `jobs` threads
    (default: one per core) and returns the rows of `tavrel sweep`'s CSV for the same
    arguments as a pandas DataFrame. Each choice takes one value, a list of values, "all",
    or for rounds, threshold, size, radius and noise a range "FIRST:LAST:STEP"; a size is
    N, "WxH" or (W, H), and a list of sizes a list. With any of size, radius and noise
    every row ends in the columns size, radius and noise. stop is a list of rule sets
    ("limit", "limit+stable", ...; default "limit+stable+consensus" alone); with any other
    every row ends in a stop column. temperature is a list of decimals 0 .. 1000 or a
    range (np.linspace too); with any other than 0 alone every row holds a temperature
    column. fixed_share (a list of decimals 0 .. 1) with fixed_strategy (a list of "own"
    and strategies 1 .. 5) holds that share of each run's agents fixed, drawn after the
    set-up, as `tavrel sweep --fixed-share` does; with any share other than 0 alone every
    row holds the columns fixed-share and fixed-strategy. base_seed=None draws one from the clock (the base_seed column tells it). task_index and task_count play one share
    of the runs, as the runner's options do. Ctrl-C stops the sweep (KeyboardInterrupt).
    per_round=True returns two DataFrames: the rows, and every round of every run as
    `tavrel sweep --per-round` writes it (run, round, changes, entropy, count1..count5;
    changes missing in round 0). structure=True adds the columns clusters, largest and
    interface to both, as `tavrel sweep --structure` does. common_seeds=True gives
    replicate r of every combination the same seed, mixed from the base seed and r alone
    (common random numbers, as `tavrel sweep --common-seeds`); the rows then hold a
    seeds column holding "common". average_last=K ends every row in the means over the
    run's last K rounds (average_last, mean_entropy, mean_share1 .. mean_share5, and with
    structure mean_clusters, mean_largest, mean_largest_share, mean_interface), as
    `tavrel sweep --average-last K` does, after the seeds column where there is one.
    initial=(FILE, ROUND) or "FILE:ROUND" starts every run from that round of a --history
    file, and fixed=FILE holds its mask's agents fixed in every run, as `tavrel sweep
    --initial` and `--fixed` do: the rows then end in initial, initial-sha256 and fixed,
    fixed-sha256 (the file and the SHA-256 of what it held), and replay() plays them
    from the files again."""
    words = _sweep_words(replicates, base_seed, jobs, task_index, task_count, choices)
    if initial is not None:
        if isinstance(initial, tuple) and len(initial) == 2:
            initial = f"{os.fspath(initial[0])}:{_value_text('initial', initial[1])}"
        words += ["--initial", os.fspath(initial) if not isinstance(initial, str) else initial]
    if fixed is not None:
        words += ["--fixed", os.fspath(fixed)]
    if average_last is not None:
        words += ["--average-last", _value_text("average-last", average_last)]
    if structure:
        words.append("--structure")
    if common_seeds:
        words.append("--common-seeds")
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
        return results, read_sweep_csv(io.BytesIO(rounds))
    return results


# The type of each column the sweeps write, the same in every file whatever its values:
# text (pandas' string) for names and for distance-par, whose "nb" sits among numbers;
# whole numbers that may be missing (changes, the counts) as Int64, whose gaps are
# <NA>; whole numbers never missing as int64 and numbers as float64, as NumPy and
# matplotlib take them. A column of another name is read as pandas reads it.
_TEXT_COLUMNS = ("dist1", "dist2", "distance-par", "impact", "end_rule", "fingerprint", "size", "stop", "seeds",
                 "initial", "initial-sha256", "fixed", "fixed-sha256",
                 "fixed-strategy")
_GAPPY_WHOLE_COLUMNS = ("changes",)
_WHOLE_COLUMNS = ("run", "round", "rounds", "dims", "replicate", "base_seed", "seed", "rounds_played",
                  "total_changes", "clusters", "largest", "radius", "average_last")
# The means over a run's last rounds; a strategy the run lacks has none (NaN).
_MEAN_COLUMNS = ("mean_entropy",) + tuple(f"mean_share{s}" for s in range(1, 6)) + (
    "mean_clusters", "mean_largest", "mean_largest_share", "mean_interface")
_NUMBER_COLUMNS = ("threshold", "entropy", "interface", "noise", "temperature", "fixed-share",
                   "largest_share") + _MEAN_COLUMNS
# After the file's columns, the sides of size ("WxH") as numbers, and after largest its
# share of the agents; not written to files.
_SIDES = ("width", "height")


def _column_type(name):
    if name in _TEXT_COLUMNS:
        return "string"
    if name in _GAPPY_WHOLE_COLUMNS or re.fullmatch(r"count\d+", name):
        return "Int64"
    if name in _WHOLE_COLUMNS:
        return "int64"
    if name in _NUMBER_COLUMNS:
        return "float64"
    return None


def read_sweep_csv(source):
    """A sweep's results or per-round CSV file (a path or a file object) as tavrel.sweep
    returns it, each column of one type whatever the sweep held: text (string; also
    fingerprint and distance-par), whole numbers (Int64) and numbers (float64), empty
    fields <NA> (changes and counts are Int64, other whole numbers int64). With size
    come its sides, width and height, as whole numbers after the file's columns; with
    largest its share of the run's agents, largest_share, right after it."""
    import pandas as pd

    if hasattr(source, "read"):
        data = source.read()
    else:
        with open(source, "rb") as file:
            data = file.read()
    if isinstance(data, str):
        data = data.encode()
    columns = pd.read_csv(io.BytesIO(data), nrows=0).columns
    types = {name: _column_type(name) for name in columns if _column_type(name)}
    # Every figure read back as the double it was written from: pandas' own float parser
    # may miss the last bit of a shortest decimal.
    table = pd.read_csv(io.BytesIO(data), dtype=types, keep_default_na=False, na_values=[""],
                        float_precision="round_trip")
    gappy = [name for name in table.columns if name not in types and table[name].isna().any()]
    if gappy:
        # The kind of another column with gaps is told by its text: pandas' own reading
        # turns whole numbers with a gap into floats, and text with a gap into NaN.
        texts = pd.read_csv(io.BytesIO(data), dtype=str, keep_default_na=False, usecols=gappy)
        for name in gappy:
            present = texts[name][texts[name] != ""]
            if present.str.fullmatch(r"[+-]?\d+").all():
                table[name] = pd.array([None if t == "" else int(t) for t in texts[name]], dtype="Int64")
            elif pd.to_numeric(present, errors="coerce").notna().all():
                table[name] = pd.array(table[name], dtype="Float64")
            else:
                table[name] = pd.array([None if t == "" else t for t in texts[name]], dtype="string")
    if "size" in table.columns and not set(_SIDES) & set(table.columns):
        sides = table["size"].str.extract(r"^(\d+)x(\d+)$")
        table["width"] = sides[0].astype("int64")
        table["height"] = sides[1].astype("int64")
    if "largest" in table.columns and "largest_share" not in table.columns:
        # Runs of the default world have 50 x 50 agents.
        agents = table["width"] * table["height"] if "width" in table.columns else 2500
        table.insert(table.columns.get_loc("largest") + 1, "largest_share",
                     (table["largest"] / agents).astype("float64"))
    return table


# The figures the sweep's files write with four decimals, and the interface, written as
# the shortest decimal that reads back to it; every other number as it reads.
_FOUR_DECIMALS = ("entropy",)
_SHORTEST_DECIMALS = ("interface",) + _MEAN_COLUMNS


def write_sweep_csv(table, path):
    """Writes a results or per-round table (tavrel.sweep's, read_sweep_csv's, or shares
    of one joined with pandas.concat) to path as `tavrel sweep --out` / `--per-round`
    write it, byte for byte: settings in their canonical text (threshold 0 as "0.0"),
    entropy with four decimals, interface in full, <NA> as an empty field. The file is
    written whole or not at all. A value no setting takes raises ValueError."""
    settings = {name.replace("_", "-") for name in CHOICES}
    if "size" in table.columns:
        table = table.drop(columns=[name for name in _SIDES if name in table.columns])
    if "largest" in table.columns and "largest_share" in table.columns:
        table = table.drop(columns=["largest_share"])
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
            elif text and name in _SHORTEST_DECIMALS:
                text = np.format_float_positional(float(value), unique=True, trim="0")
            fields.append(text)
        lines.append(",".join(fields))
    _tavrel.write_file(os.fspath(path), ("\n".join(lines) + "\n").encode("utf-8"))


def _field_text(value):
    """A row's value as the results file writes it; "" for a missing one."""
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
