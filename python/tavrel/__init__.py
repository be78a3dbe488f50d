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
    r.inspect(5, 10, 20)       # agent in column 10, row 20 after round 5: its decision explained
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

# The package by concern: options (keywords to the programs' option words), runs (runs,
# stepped runs, replays, structure), tables (sweeps and their files), pictures (maps and
# matplotlib figures), display (a run in a notebook, its script in slider.js) and files
# (histories and masks). NumPy
# is imported here, before any thread can ask for an array.
import numpy  # noqa: F401

from . import _tavrel  # noqa: F401
from .display import run_html
from .files import read_history, read_mask, write_history, write_mask
from .options import CHOICES
from .pictures import STRATEGY_COLOURS, grid_picture, map_picture
from .runs import Model, RunResult, replay, run, structure
from .tables import read_sweep_csv, sweep, write_sweep_csv

__all__ = ["run", "Model", "RunResult", "sweep", "structure", "replay", "read_sweep_csv", "CHOICES",
           "map_picture", "STRATEGY_COLOURS", "write_sweep_csv", "read_history", "write_history", "read_mask",
           "write_mask", "grid_picture"]
