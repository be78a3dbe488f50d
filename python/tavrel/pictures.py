"""Pictures of a run with NumPy and matplotlib: the map of a grid as the runner's
--map-png draws it, the whole-run chart, and the figure of one round."""

import operator

import numpy as np

from . import _tavrel

# How a run is shown: the colours of strategies 1 .. 5 as the program's map, chart and
# pictures draw them (entry 0 is never a strategy), and the map's layout as the
# runner's: a black box MAP_SIDE pixels a side, cells of MAP_SIDE div the world's longer
# side pixels (8 for 50 x 50), at least 1, from its top left corner. A cell of 4 pixels
# or more is a black ring one pixel wide around the strategy's colour, so neighbouring
# cells are parted by black lines two pixels wide; a smaller one is all colour. Above
# MAP_SIDE cells a side only every step-th column and row is shown (1, 1 + step, ...),
# at most MOST_SHOWN of them, and a caption says so.
STRATEGY_COLOURS = ((0, 0, 0), (0, 0, 255), (0, 255, 255), (255, 255, 0), (255, 0, 255), (255, 0, 0))
MAP_SIDE = 400
MOST_SHOWN = 384
RINGED_CELL = 4


def _map_layout(shape):
    """(pixels a cell, every how many-th cell shown) of a world of shape (H, W)."""
    side = max(shape)
    if side <= MAP_SIDE:
        return max(MAP_SIDE // side, 1), 1
    return 1, -(-side // MOST_SHOWN)


def _map_caption(shape):
    cell, step = _map_layout(shape)
    if step == 1:
        return ""
    suffix = "nd" if step % 10 == 2 and step % 100 != 12 else "rd" if step % 10 == 3 and step % 100 != 13 else "th"
    return f"every {step}{suffix} cell of {shape[1]}x{shape[0]} shown"


def map_picture(grid):
    """A grid of strategies (H, W) as the runner's --map-png draws it, without its
    caption line: an RGB uint8 array (400, 400, 3)."""
    grid = np.asarray(grid)
    if grid.ndim != 2 or not np.issubdtype(grid.dtype, np.integer) or grid.size == 0 \
            or grid.min() < 0 or grid.max() >= len(STRATEGY_COLOURS):
        raise ValueError("tavrel.map_picture: a 2-D array of strategies 1 .. 5 is needed")
    cell, step = _map_layout(grid.shape)
    shown = grid[::step, ::step]
    colours = np.array(STRATEGY_COLOURS, dtype=np.uint8)
    cells = np.repeat(np.repeat(colours[shown], cell, axis=0), cell, axis=1)
    if cell >= RINGED_CELL:
        ring = np.zeros(cell, dtype=bool)
        ring[[0, -1]] = True
        cells[np.tile(ring, shown.shape[0]), :] = 0
        cells[:, np.tile(ring, shown.shape[1])] = 0
    picture = np.zeros((MAP_SIDE, MAP_SIDE, 3), dtype=np.uint8)
    picture[:cells.shape[0], :cells.shape[1]] = cells
    return picture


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
    map_axes.set_title(_map_caption(result.grids.shape[1:]), fontsize="small")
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
