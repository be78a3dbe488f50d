"""The structure of a run from Python: every round's clusters, largest cluster and
interface against an independent count with SciPy, the summary against the runner's
JSON, and tavrel.structure for grids of any size and the arrays it refuses."""

import json

import numpy as np
import pytest
from scipy import ndimage

import tavrel
from conftest import option_words, runner


def independent_count(grid, strategies):
    """Clusters of each strategy by SciPy's four-neighbour labelling of the plain
    array, then joined across the torus's edges here: labels facing each other over the
    left/right and top/bottom edges are merged with a small union-find."""
    height, width = grid.shape
    clusters, sizes = [], []
    for s in range(1, strategies + 1):
        labels, count = ndimage.label(grid == s)
        parent = list(range(count + 1))

        def root(k):
            while parent[k] != k:
                parent[k] = parent[parent[k]]
                k = parent[k]
            return k

        for a, b in list(zip(labels[:, 0], labels[:, -1])) + list(zip(labels[0, :], labels[-1, :])):
            if a and b:
                parent[root(a)] = root(b)
        roots = [root(k) for k in range(1, count + 1)]
        clusters.append(len(set(roots)))
        area = np.bincount(labels.ravel(), minlength=count + 1)[1:]
        merged = {}
        for k, r in enumerate(roots):
            merged[r] = merged.get(r, 0) + area[k]
        sizes += merged.values()
    differing = np.count_nonzero(grid != np.roll(grid, -1, axis=1)) + np.count_nonzero(grid != np.roll(grid, -1, axis=0))
    return sum(clusters), max(sizes), differing / (2 * grid.size), clusters


@pytest.mark.parametrize("choices", [dict(seed=11), dict(seed=4, dims=2, dist2="high", threshold=0.3)],
                         ids=["one_dimension", "two_dimensions"])
def test_every_rounds_figures_equal_an_independent_count(choices):
    r = tavrel.run(**choices)
    rounds = r.rounds_played + 1
    assert r.clusters.shape == r.largest.shape == r.interface.shape == (rounds,)
    k = r.counts.shape[1]
    for round_no, grid in enumerate(r.grids):
        clusters, largest, interface, per_strategy = independent_count(grid, k)
        assert r.clusters[round_no] == clusters, round_no
        assert r.largest[round_no] == largest, round_no
        assert r.largest_share[round_no] == largest / grid.size, round_no
        assert r.interface[round_no] == pytest.approx(interface, abs=1e-12), round_no
        assert list(r.clusters_per_strategy[round_no]) == per_strategy, round_no
    last = tavrel.structure(r.grids[-1], k)
    assert (last["clusters"], last["largest"], last["interface"]) == (r.clusters[-1], r.largest[-1], r.interface[-1])
    assert r.summary()["structure"]["largest_share"] == r.largest[-1] / 2500


@pytest.mark.parametrize("choices", [dict(), dict(dims=2, dist2="minority", impact="ru", rounds=50)],
                         ids=["opening", "two_dimensions_limit"])
def test_summary_equals_the_runners_json(choices):
    r = tavrel.run(seed=21, **choices)
    _, out, _ = runner(*option_words(choices), "--seed", 21, "--summary", "-")
    summary = r.summary()
    assert summary == json.loads(out)
    assert summary["end_rule"] == r.end_rule and summary["fingerprint"] == r.fingerprint
    assert summary["structure"]["clusters"] == r.clusters[-1]


# Grids of other sizes than a run's, figures worked out by hand.
GRIDS = {
    "three_by_seven": ([[1, 1, 2], [2, 1, 2], [3, 3, 3], [1, 2, 1], [1, 2, 1], [3, 3, 1], [1, 3, 2]], None,
                       dict(clusters=6, largest=5, interface=25 / 42, clusters_per_strategy=[2, 2, 2])),
    "stripes_across_the_edge_int16": (np.array([[1, 1, 2, 2, 1]] * 3, dtype=np.int16), None,
                                      dict(clusters=2, largest=9, interface=0.2, clusters_per_strategy=[1, 1])),
    # The 7s touch only at a corner; 0, 7 and -3 are clusters, only not counted per strategy.
    "values_beyond_the_strategies": ([[0, 7], [7, -3]], 2,
                                     dict(clusters=4, largest=1, interface=1.0, clusters_per_strategy=[0, 0])),
}


@pytest.mark.parametrize("name", GRIDS)
def test_structure_of_any_grid(name):
    grid, strategies, expected = GRIDS[name]
    figures = tavrel.structure(grid, strategies)
    assert figures["interface"] == pytest.approx(expected["interface"], abs=1e-12)
    assert {**figures, "interface": None} == {**expected, "interface": None}


@pytest.mark.parametrize("grid", [[1, 2, 3], np.ones((2, 2, 2), dtype=int), np.ones((3, 3)), [["a", "b"]],
                                  np.ones((2, 2), dtype=bool), [[1, 2], [3]]],
                         ids=["one_dimension", "three_dimensions", "floats", "texts", "booleans", "ragged"])
def test_structure_refuses_what_is_not_a_2d_integer_array(grid):
    with pytest.raises(ValueError, match="2-D array of integers"):
        tavrel.structure(grid)


@pytest.mark.parametrize("strategies, message", [
    (2 ** 31 - 1, "strategies 2147483647 is more than the grid's 4 cells could hold; give 0 .. 255"),
    (2 ** 64, "strategies 18446744073709551616 is more than"),
    (-1, "strategies -1 is not a whole number 0 or more"),
    (True, "strategies True is not a whole number"),
], ids=["int32_max", "beyond_64_bits", "negative", "boolean"])
def test_structure_refuses_a_count_of_strategies_no_grid_needs(strategies, message):
    with pytest.raises(ValueError) as raised:
        tavrel.structure(np.array([[1, 2], [2, 1]]), strategies)
    assert message in str(raised.value)
