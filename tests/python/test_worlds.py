"""Worlds other than 50 x 50 from Python: the size, radius and noise keywords, a given
population, fixed agents and interventions between rounds, and the values refused."""

import numpy as np
import pytest

import tavrel
from conftest import runner


def differ(a, b):
    return int(np.count_nonzero(a != b))


def test_a_world_of_its_own_size_is_laid_out_height_by_width():
    result = tavrel.run(seed=5, size=(23, 17), radius=4, noise=0.02, rounds=12)
    n = result.rounds_played
    assert result.grids.shape == (n + 1, 17, 23)
    assert result.counts.shape[0] == n + 1
    assert (result.counts.sum(axis=1) == 23 * 17).all()
    for r in range(1, n + 1):
        assert result.changes[r] == differ(result.grids[r], result.grids[r - 1])
    assert result.choices["size"] == "23x17"
    assert result.clusters.shape == (n + 1,) and result.largest.max() <= 23 * 17
    # A square world by one number.
    assert tavrel.Model(seed=1, size=9, radius=2).grid.shape == (9, 9)


@pytest.mark.parametrize("world", [dict(size=(23, 17), radius=4, noise=0.02), dict(size=12, radius=5, dims=2),
                                   dict(size="40x9", radius=1, noise="0.5", dist1="group12")])
def test_a_world_run_equals_the_runners(world):
    result = tavrel.run(seed=31, rounds=25, **world)
    words = []
    for name, value in world.items():
        words += ["--" + name, "x".join(map(str, value)) if isinstance(value, tuple) else str(value)]
    _, out, err = runner(*words, "--rounds", 25, "--seed", 31, "--fingerprint")
    assert result.log == out.splitlines()
    assert f"fingerprint: {result.fingerprint}" in err.splitlines()


def test_the_set_ups_own_grid_gives_the_same_run_and_another_branches_it():
    choices = dict(size=(30, 20), radius=3, noise=0.05, rounds=15, dims=1, dist1="bimodal")
    original = tavrel.run(seed=4242, **choices)
    again = tavrel.run(seed=4242, grid=original.grids[0], **choices)
    assert again.log == original.log and again.fingerprint == original.fingerprint
    assert np.array_equal(again.grids, original.grids)
    branched = tavrel.run(seed=4242, grid=original.grids[3], **choices)
    assert np.array_equal(branched.grids[0], original.grids[3])
    assert branched.log != original.log


def test_a_fixed_agent_never_changes_over_a_long_run():
    # Noise keeps the free agents moving to the round limit.
    height, width = 15, 20
    fixed = np.zeros((height, width), dtype=bool)
    fixed[::4, ::3] = True
    fixed[7, :] = True
    result = tavrel.run(seed=808, size=(width, height), radius=3, noise=0.25, rounds=120, fixed=fixed)
    assert result.rounds_played == 120
    assert (result.grids[:, fixed] == result.grids[0, fixed]).all()
    free_moves = sum(differ(result.grids[r][~fixed], result.grids[r - 1][~fixed]) for r in range(1, 121))
    assert free_moves > 2000
    assert list(result.changes[1:]) == [differ(result.grids[r], result.grids[r - 1]) for r in range(1, 121)]


@pytest.mark.parametrize("form", ["mask_and_strategy", "array"])
def test_an_intervention_shows_in_the_record_and_the_next_round_counts_only_decisions(form):
    model = tavrel.Model(seed=31, size=(30, 20), radius=4, rounds=40)
    model.step()
    model.step()
    before = model.grid
    block = np.zeros((20, 30), dtype=bool)
    block[4:14, 7:22] = True
    if form == "mask_and_strategy":
        model.set_cells(block, 1)
        expected = np.where(block, 1, before)
    else:
        cells = np.zeros((20, 30), dtype=np.int64)
        cells[block] = np.arange(block.sum()) % 5 + 1
        model.set_cells(cells)
        expected = np.where(block, cells, before)
    assert np.array_equal(model.grid, expected)
    assert model.round == 2
    assert np.array_equal(model.counts, np.bincount(expected.ravel(), minlength=6)[1:])
    shares = model.counts / expected.size
    assert model.entropy == pytest.approx(-sum(p * np.log(p) for p in shares if p > 0), abs=1e-12)
    counts = model.counts

    changes = model.step()
    record = model.result()
    assert np.array_equal(record.grids[2], expected)
    assert np.array_equal(record.counts[2], counts)
    assert changes == differ(record.grids[3], record.grids[2]) > 0
    assert record.changes[3] == changes


# The summary of a run changed between rounds names each change (its round, the agents
# it changed, the digest of the grid it left), and its replay command is refused by the
# runner, naming them, where it would otherwise play another run.
def test_a_summary_names_every_intervention_and_its_command_is_refused():
    import hashlib

    model = tavrel.Model(seed=31, size=(30, 20), radius=4, rounds=12, stop="limit")
    model.step()
    block = np.zeros((20, 30), dtype=bool)
    block[4:14, 7:22] = True
    before = model.grid
    model.set_cells(block, 1)
    first = (model.round, int((before[block] != 1).sum()), model.grid)
    model.step()
    model.step()
    cells = np.zeros((20, 30), dtype=np.int64)
    cells[0, :5] = 3
    before = model.grid
    model.set_cells(cells)
    second = (model.round, int((before[0, :5] != 3).sum()), model.grid)
    summary = model.run().summary()
    digest = lambda grid: hashlib.sha256("".join(map(str, grid.ravel())).encode()).hexdigest()
    assert summary["interventions"] == [{"round": r, "agents": a, "sha256": digest(g)} for r, a, g in
                                        (first, second)]
    assert first[0] == 1 and second[0] == 3 and first[1] > 0
    plain = tavrel.run(seed=31, size=(30, 20), radius=4, rounds=12, stop="limit").summary()
    assert "interventions" not in plain
    text = ",".join(f"{r}:{a}:{digest(g)}" for r, a, g in (first, second))
    code, _, err = runner("--seed", 31, "--size", "30x20", "--radius", 4, "--rounds", 12, "--stop", "limit",
                          "--interventions", text, check=False)
    assert code == 2 and "--interventions" in err and "cannot make them" in err


def test_fixed_agents_and_a_given_grid_play_as_the_runners_fixed_and_initial(tmp_path):
    world = dict(size=(15, 11), radius=2, noise=0.1, rounds=30)
    fixed = np.zeros((11, 15), dtype=np.uint8)
    fixed[2:9:3, 1::2] = 1
    recorded = tavrel.run(seed=8, **world)
    result = tavrel.run(seed=8, fixed=fixed, grid=recorded.grids[4], **world)
    mask = tmp_path / "fixed.txt"
    mask.write_text("\n".join("".join(map(str, row)) for row in fixed) + "\n")
    history = tmp_path / "history.csv"
    runner("--size", "15x11", "--radius", 2, "--noise", 0.1, "--rounds", 30, "--seed", 8, "--history", history)
    _, out, err = runner("--size", "15x11", "--radius", 2, "--noise", 0.1, "--rounds", 30, "--seed", 8,
                         "--fixed", mask, "--initial", f"{history}:4", "--fingerprint")
    assert result.log == out.splitlines()
    assert f"fingerprint: {result.fingerprint}" in err.splitlines()


def test_an_intervention_on_fixed_agents_holds_them_at_the_new_strategy():
    fixed = np.zeros((12, 12), dtype=bool)
    fixed[3:6, 3:6] = True
    model = tavrel.Model(seed=9, size=12, radius=2, noise=0.3, rounds=30, fixed=fixed)
    model.step()
    model.set_cells(fixed, 2)
    while not model.finished:
        model.step()
    record = model.result()
    assert (record.grids[2:, fixed] == 2).all()


# Each message names the keyword (or the runner's option) and what is allowed.
BAD = {
    "size_side_too_small": (dict(size=2), "--size: \"2\" has a side below 3"),
    "size_side_too_large": (dict(size=(50, 5000)), "each side a whole number 3 .. 4096"),
    "size_three_sides": (dict(size=(5, 5, 5)), "--size: (5, 5, 5) is not allowed; give (W, H) or N"),
    "size_of_reals": (dict(size=(5.5, 6)), "--size: \"5.5x6\" is not a size"),
    "radius_too_large_for_the_world": (dict(size=(20, 9), radius=5), "radius 5: must be 1 .. 4 for a 20x9 world"),
    "default_radius_too_large": (dict(size=12), "radius: the default 15 is too large for a 12x12 world; give a radius of 1 .. 5"),
    "radius_zero": (dict(radius=0), "--radius: \"0\" is below 1"),
    "noise_above_one": (dict(noise=1.5), "--noise: \"1.5\" is above 1.0; use a decimal 0 .. 1"),
    "noise_below_zero": (dict(noise=-0.1), "--noise: \"-0.1\" is below 0.0"),
    "grid_of_another_size": (dict(size=(10, 8), radius=2, grid=np.ones((10, 8), dtype=np.uint8)),
                             "grid: an array of 8 x 10 (height x width"),
    "grid_flat": (dict(size=4, radius=1, grid=np.ones(16, dtype=np.uint8)), "grid: an array of 4 x 4"),
    "grid_strategy_above_k": (dict(dist1="group12", size=5, radius=1, grid=np.full((5, 5), 3)),
                              "grid: row 1, column 1 holds 3: strategies run 1 .. 2"),
    "grid_strategy_zero": (dict(size=5, radius=1, grid=np.zeros((5, 5), dtype=int)),
                           "grid: row 1, column 1 holds 0: strategies run 1 .. 5"),
    "grid_of_reals": (dict(size=5, radius=1, grid=np.ones((5, 5))), "grid: an array of whole numbers"),
    "fixed_of_another_size": (dict(size=6, radius=1, fixed=np.zeros((5, 6), dtype=bool)), "fixed: an array of 6 x 6"),
    "fixed_with_a_two": (dict(size=6, radius=1, fixed=np.full((6, 6), 2)), "fixed: row 1, column 1 holds 2: mask values run 0 .. 1"),
}


@pytest.mark.parametrize("case", BAD)
@pytest.mark.parametrize("entry", ["run", "Model"])
def test_bad_world_values_raise_value_error_naming_the_keyword(case, entry):
    kwargs, message = BAD[case]
    with pytest.raises(ValueError) as raised:
        (tavrel.run if entry == "run" else tavrel.Model)(seed=1, rounds=3, **kwargs)
    assert message in str(raised.value)


SET_CELLS_BAD = {
    "strategy_above_k": ((np.ones((7, 8), dtype=bool), 6), "strategies run 1 .. 5"),
    "strategy_bool": ((np.ones((7, 8), dtype=bool), True), "strategy"),
    "strategy_real": ((np.ones((7, 8), dtype=bool), 1.0), "strategy"),
    "mask_of_another_size": ((np.ones((8, 7), dtype=bool), 1), "7 x 8"),
    "mask_with_a_two": ((np.full((7, 8), 2), 1), "mask values run 0 .. 1"),
    "array_value_above_k": ((np.full((7, 8), 6),), "values run 0 .. 5"),
    "strategy_beyond_64_bits": ((np.ones((7, 8), dtype=bool), 2 ** 64), "strategy 18446744073709551616 is not a strategy"),
    "strategy_text": ((np.ones((7, 8), dtype=bool), "1"), "strategies run 1 .. 5"),
    "mask_not_an_array": ((object(), 1), "an array of whole numbers is needed, not of object"),
}


@pytest.mark.parametrize("case", SET_CELLS_BAD)
def test_set_cells_refuses_bad_values_and_changes_nothing(case):
    arguments, message = SET_CELLS_BAD[case]
    model = tavrel.Model(seed=2, size=(8, 7), radius=2, rounds=10)
    model.step()
    before = model.result()
    with pytest.raises(ValueError, match="set_cells") as raised:
        model.set_cells(*arguments)
    assert message in str(raised.value)
    after = model.result()
    assert np.array_equal(after.grids, before.grids) and np.array_equal(after.counts, before.counts)


def test_set_cells_after_the_end_is_refused():
    model = tavrel.Model(seed=2, size=6, radius=1, rounds=2)
    model.run()
    with pytest.raises(ValueError, match="has ended"):
        model.set_cells(np.ones((6, 6), dtype=bool), 1)


def test_a_sweep_over_worlds_carries_them_and_its_rows_replay(tmp_path):
    rows, rounds = tavrel.sweep(size=[9, (14, 10)], radius=[1, 2], noise="0:0.1:0.1", rounds=15, replicates=1,
                                base_seed=12, per_round=True)
    assert list(rows.columns[-5:]) == ["size", "radius", "noise", "width", "height"]
    assert list(rows["size"]) == ["9x9"] * 4 + ["14x10"] * 4
    assert list(rows["radius"]) == [1, 1, 2, 2] * 2 and list(rows["noise"]) == [0.0, 0.1] * 4
    agents = rows["size"].map({"9x9": 81, "14x10": 140})
    counts = rows[[f"count{s}" for s in range(1, 6)]].fillna(0).sum(axis=1)
    assert (counts == agents).all()
    assert list(rounds.columns[-5:]) == ["size", "radius", "noise", "width", "height"]
    assert (rounds.groupby("run")["size"].nunique() == 1).all()
    assert list(rounds.groupby("run")["size"].first()) == list(rows["size"])

    for k in (2, 7):
        replayed = tavrel.replay(rows.iloc[k])
        assert replayed.fingerprint == rows["fingerprint"][k]
        height, width = (9, 9) if k < 4 else (10, 14)
        assert replayed.grids.shape[1:] == (height, width)
        assert replayed.choices["radius"] == str(rows["radius"][k])

    path = tmp_path / "worlds.csv"
    csv, _, _, _ = tavrel._tavrel.sweep(["--size", "9,14x10", "--radius", "1,2", "--noise", "0,0.1", "--rounds", "15",
                                         "--replicates", "1", "--base-seed", "12"], None, False)
    path.write_bytes(csv)
    pd_rows = tavrel.read_sweep_csv(path)
    assert pd_rows.equals(rows)
    assert tavrel.replay(f"{path}:8").fingerprint == rows["fingerprint"][7]


# The grid picture for papers against the runner's --grid-png of the same run: one
# block of K x K pixels per agent, whatever the world's shape and size.
@pytest.mark.parametrize("world, cell", [(dict(size=(23, 17), radius=4, noise=0.02), 1),
                                         (dict(size=(7, 30), radius=2, dims=2), 3),
                                         (dict(size=(450, 30), radius=5), 2)],
                         ids=["wide_cell_1", "tall_two_dims_cell_3", "beyond_the_map_cell_2"])
def test_grid_picture_equals_the_runners_grid_png(tmp_path, world, cell):
    import matplotlib.image

    result = tavrel.run(seed=12, rounds=6, **world)
    grid = result.grids[-1]
    picture = tavrel.grid_picture(grid, cell=np.int64(cell))
    assert picture.shape == (grid.shape[0] * cell, grid.shape[1] * cell, 3) and picture.dtype == np.uint8
    # Block (y, x) is all in the colour of agent (y, x): no ring, no border.
    blocks = picture.reshape(grid.shape[0], cell, grid.shape[1], cell, 3)
    colours = np.array(tavrel.STRATEGY_COLOURS, dtype=np.uint8)[grid]
    assert (blocks == colours[:, None, :, None, :]).all()
    words = []
    for name, value in world.items():
        words += ["--" + name, "x".join(map(str, value)) if isinstance(value, tuple) else str(value)]
    png = tmp_path / "grid.png"
    runner(*words, "--rounds", 6, "--seed", 12, "--grid-png", png, "--grid-cell", cell)
    drawn = np.rint(matplotlib.image.imread(png)[:, :, :3] * 255).astype(np.uint8)
    np.testing.assert_array_equal(picture, drawn)
    assert b"tEXt" in png.read_bytes()[:400] and b"12" in png.read_bytes()[:400]


@pytest.mark.parametrize("grid, cell, message", [
    (np.ones((4, 4), dtype=np.int64), 0, "cell=0 is not a whole number 1 .. 64"),
    (np.ones((4, 4), dtype=np.int64), 2.5, "cell=2.5 is not a whole number"),
    (np.ones((4, 4), dtype=np.int64), True, "cell=True is not a whole number"),
    (np.ones((300, 4), dtype=np.int64), 64, "takes cells of 1 .. 54"),
    (np.zeros((4, 4), dtype=np.int64), 1, "strategies 1 .. 5"),
    (np.ones(4, dtype=np.int64), 1, "a 2-D array"),
], ids=["cell_zero", "cell_not_whole", "cell_bool", "picture_too_large", "no_strategy", "one_dimension"])
def test_grid_picture_refuses_what_it_cannot_draw(grid, cell, message):
    with pytest.raises(ValueError, match=message):
        tavrel.grid_picture(grid, cell=cell)
