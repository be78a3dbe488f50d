"""Pictures of a run with NumPy and matplotlib: the map of a grid as the runner's
--map-png draws it, the grid picture for papers as --grid-png draws it, the whole-run
chart, and the figure of one round."""

import operator

import numpy as np

from . import _tavrel

# How a run is shown: the colours of strategies 1 .. 5 as the program's map, chart and
# pictures draw them (entry 0 is never a strategy), and the side of the map box in
# pixels. The map itself is drawn by the program's own map (_tavrel.map_picture): every
# world fills the box, and cells of at least 8 pixels a side have a black ring.
STRATEGY_COLOURS = ((0, 0, 0), (0, 0, 255), (0, 255, 255), (255, 255, 0), (255, 0, 255), (255, 0, 0))
MAP_SIDE = _tavrel.MAP_SIDE


def _map_ringed(shape):
    """Whether the cells of a world of shape (H, W) have their black ring."""
    return _tavrel.map_ringed(int(shape[0]), int(shape[1]))


def map_picture(grid):
    """A grid of strategies (H, W) as the runner's --map-png draws it: an RGB uint8
    array (400, 400, 3)."""
    grid = np.asarray(grid)
    if grid.ndim != 2 or not np.issubdtype(grid.dtype, np.integer) or grid.size == 0 \
            or grid.min() < 0 or grid.max() >= len(STRATEGY_COLOURS):
        raise ValueError("tavrel.map_picture: a 2-D array of strategies 1 .. 5 is needed")
    return _tavrel.map_picture(np.ascontiguousarray(grid, dtype=np.uint8))


# The grid picture for papers, as the runner's --grid-png draws it: cells of 1 ..
# MAX_GRID_CELL pixels a side, pictures up to MAX_GRID_PICTURE_SIDE pixels a side.
MAX_GRID_CELL = _tavrel.MAX_GRID_CELL
MAX_GRID_PICTURE_SIDE = _tavrel.MAX_GRID_PICTURE_SIDE


def grid_picture(grid, cell=1):
    """A grid of strategies (H, W) as the runner's --grid-png draws it: one block of
    cell x cell pixels per agent in its strategy's colour, no rings and no border, an
    RGB uint8 array (H * cell, W * cell, 3) for any world size. cell is a whole number
    1 .. 64 (Python's or NumPy's), and the picture at most 16384 pixels a side."""
    grid = np.asarray(grid)
    if grid.ndim != 2 or not np.issubdtype(grid.dtype, np.integer) or grid.size == 0 \
            or grid.min() < 1 or grid.max() >= len(STRATEGY_COLOURS):
        raise ValueError("tavrel.grid_picture: a 2-D array of strategies 1 .. 5 is needed")
    if isinstance(cell, (bool, np.bool_)):
        raise ValueError(f"tavrel.grid_picture: cell={cell!r} is not a whole number 1 .. {MAX_GRID_CELL}")
    try:
        k = operator.index(cell)
    except TypeError:
        raise ValueError(f"tavrel.grid_picture: cell={cell!r} is not a whole number 1 .. {MAX_GRID_CELL}") from None
    if not 1 <= k <= MAX_GRID_CELL:
        raise ValueError(f"tavrel.grid_picture: cell={k} is not a whole number 1 .. {MAX_GRID_CELL}")
    side = max(grid.shape)
    if side * k > MAX_GRID_PICTURE_SIDE:
        raise ValueError(f"tavrel.grid_picture: a {grid.shape[1]} x {grid.shape[0]} world in cells of {k} pixels "
                         f"is more than {MAX_GRID_PICTURE_SIDE} pixels a side; this world takes cells of 1 .. "
                         f"{MAX_GRID_PICTURE_SIDE // side}")
    # Drawn by view's grid picture, the code of every --grid-png.
    return _tavrel.grid_picture(np.ascontiguousarray(grid, dtype=np.uint8), k)


def _draw_chart(axes, counts, entropy):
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
    image = map_axes.imshow(map_picture(result.grids[_grid_index(result, k)]), interpolation="nearest")
    map_axes.set_axis_off()
    cursor = _draw_chart(chart_axes, result.counts, result.entropy)
    cursor.set_xdata([k, k])
    title = figure.suptitle("")
    return figure, image, cursor, title


def _round_title(result, k):
    return f"seed {result.seed}: round {k} of {result.rounds_played}, entropy {_tavrel.fixed_text(result.entropy[k], 4)}"


def _check_round(result, k):
    k = operator.index(k)
    last = result.rounds_played
    if not -last - 1 <= k <= last:
        raise IndexError(f"round {k} is not in the run: rounds 0 .. {last}")
    return k % (last + 1)


def _grid_index(result, k):
    """Where round k's grid is in result.grids; ValueError when the run did not keep it."""
    at = int(np.searchsorted(result.grid_rounds, k))
    if at == len(result.grid_rounds) or result.grid_rounds[at] != k:
        kept = "no round's grid" if len(result.grid_rounds) == 0 else \
            f"the grids of {len(result.grid_rounds)} rounds ({', '.join(map(str, result.grid_rounds[:3]))}, ...)"
        raise ValueError(f"round {k}'s grid was not kept: the run keeps {kept}; play it with keep=\"all\"")
    return at
