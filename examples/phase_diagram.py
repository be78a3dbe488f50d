#!/usr/bin/env python3
"""A phase diagram of the model: a fine range of thresholds against the impact forms,
a few replicates each, drawn as two heat maps, the mean final entropy and the mean
number of rounds a run plays before it settles (or meets the round limit).

    PYTHONPATH=build/python /usr/bin/python3 examples/phase_diagram.py --out phase-diagram.png
"""

import argparse

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import tavrel  # noqa: E402

IMPACTS = ["d2", "d", "sqrt", "root4", "ru"]  # in the window's order


def phase_table(thresholds="0:2.5:0.1", replicates=3, base_seed=1, jobs=None, **choices):
    """Mean final entropy and mean rounds played per impact form and threshold."""
    runs = tavrel.sweep(replicates=replicates, base_seed=base_seed, jobs=jobs, impact="all",
                        threshold=thresholds, **choices)
    return runs.groupby(["impact", "threshold"]).agg(entropy=("entropy", "mean"),
                                                     rounds=("rounds_played", "mean"))


def draw(table, path, title):
    fig, axes = plt.subplots(2, 1, figsize=(8, 5.5), sharex=True, constrained_layout=True)
    for ax, column, label, colours in ((axes[0], "entropy", "mean final entropy", "viridis"),
                                       (axes[1], "rounds", "mean rounds played", "magma")):
        grid = table[column].unstack("threshold").reindex(IMPACTS)
        thresholds = grid.columns.to_numpy()
        step = thresholds[1] - thresholds[0] if len(thresholds) > 1 else 1.0
        image = ax.imshow(grid.to_numpy(), aspect="auto", cmap=colours, origin="upper",
                          extent=(thresholds[0] - step / 2, thresholds[-1] + step / 2, len(IMPACTS) - 0.5, -0.5))
        ax.set_yticks(range(len(IMPACTS)), IMPACTS)
        ax.set_ylabel("impact")
        fig.colorbar(image, ax=ax, label=label)
    axes[1].set_xlabel("threshold")
    axes[0].set_title(title)
    fig.savefig(path, dpi=80)
    plt.close(fig)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--thresholds", default="0:2.5:0.1", help="as tavrel sweep's --threshold (default 0:2.5:0.1)")
    parser.add_argument("--replicates", type=int, default=3)
    parser.add_argument("--base-seed", type=int, default=1)
    parser.add_argument("--rounds", default="500")
    parser.add_argument("--dims", default="1")
    parser.add_argument("--jobs", type=int)
    parser.add_argument("--out", default="phase-diagram.png")
    args = parser.parse_args()
    table = phase_table(args.thresholds, args.replicates, args.base_seed, args.jobs, rounds=args.rounds,
                        dims=args.dims)
    draw(table, args.out, f"{args.replicates} runs per cell, dims {args.dims}, round limit {args.rounds}")
    print(f"{args.out}: {len(table)} cells")


if __name__ == "__main__":
    main()
