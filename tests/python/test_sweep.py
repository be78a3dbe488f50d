"""tavrel.sweep against `tavrel sweep`: the same table for the same arguments, shares
joined, threads free to run, Ctrl-C, bad values."""

import os
import signal
import threading
import time

import numpy as np
import pandas as pd
import pytest

import tavrel
from conftest import option_words, runner, ticks_during

SWEEPS = {
    "both_dims_impacts": dict(rounds=50, dims=[1, 2], impact=["d2", "ru"], replicates=2),
    "thresholds_all": dict(rounds=50, dist1="group12", threshold="all", replicates=1),
    "free_values_and_range": dict(rounds="30,50", dims=2, dist2="all", threshold="0.25:0.75:0.25", replicates=1),
    "stop_rule_sets": dict(rounds=80, stop=["limit", "limit+stable+consensus"], replicates=2),
    "temperatures_and_stop_rules": dict(rounds=30, temperature=[0, 0.5, 2], stop="limit", size=20, radius=3,
                                        replicates=2),
    "fixed_shares_and_strategies": dict(rounds=30, fixed_share=[0, 0.1], fixed_strategy=[1, "own"], size=20,
                                        radius=3, replicates=2),
}


def runner_sweep(tmp_csv, replicates, base_seed, **choices):
    words = []
    for name, value in choices.items():
        words += ["--" + name.replace("_", "-"),
                  ",".join(map(str, value)) if isinstance(value, list) else str(value)]
    runner("sweep", *words, "--replicates", replicates, "--base-seed", base_seed, "--jobs", 2, "--out", tmp_csv)
    return tavrel.read_sweep_csv(tmp_csv)


@pytest.mark.parametrize("name", SWEEPS)
def test_sweep_equals_the_runners_csv(name, tmp_csv):
    args = dict(SWEEPS[name])
    replicates = args.pop("replicates")
    table = tavrel.sweep(replicates=replicates, base_seed=11, jobs=2, **args)
    expected = runner_sweep(tmp_csv, replicates, 11, **args)
    pd.testing.assert_frame_equal(table, expected)
    assert list(table["run"]) == list(range(1, len(table) + 1))


@pytest.mark.parametrize("structure", [False, True], ids=["plain", "structure"])
def test_per_round_table_equals_the_runners(tmp_path, structure):
    args = dict(rounds=50, dims=[1, 2], impact=["d", "ru"])
    table, rounds = tavrel.sweep(replicates=2, base_seed=3, jobs=2, per_round=True, structure=structure, **args)
    out, per_round = tmp_path / "results.csv", tmp_path / "rounds.csv"
    runner("sweep", "--rounds", 50, "--dims", "1,2", "--impact", "d,ru", "--replicates", 2, "--base-seed", 3,
           "--jobs", 1, "--out", out, "--per-round", per_round, *(["--structure"] if structure else []))
    assert ("clusters" in table.columns) == structure and ("interface" in rounds.columns) == structure
    pd.testing.assert_frame_equal(table, tavrel.read_sweep_csv(out))
    pd.testing.assert_frame_equal(rounds, tavrel.read_sweep_csv(per_round))
    last = rounds.groupby("run").tail(1).reset_index(drop=True)
    assert list(last["round"]) == list(table["rounds_played"])
    assert rounds[rounds["round"] == 0]["changes"].isna().all()


def test_shares_joined_equal_the_whole_sweep():
    args = dict(rounds=50, impact="all", replicates=1, base_seed=5)
    whole = tavrel.sweep(jobs=2, **args)
    parts = [tavrel.sweep(jobs=1, task_index=i, task_count=3, **args) for i in range(3)]
    assert sorted(len(p) for p in parts) == [1, 2, 2]
    joined = pd.concat(parts).sort_values("run").reset_index(drop=True)
    pd.testing.assert_frame_equal(joined, whole)


def test_progress_bar_counts_every_run(capsys):
    table = tavrel.sweep(rounds=50, impact="d,ru", replicates=1, base_seed=2, progress=True)
    assert len(table) == 2
    assert "2/2" in capsys.readouterr().err


def test_base_seed_from_the_clock_is_in_the_table():
    table = tavrel.sweep(rounds=50, replicates=1)
    again = tavrel.sweep(rounds=50, replicates=1, base_seed=int(table["base_seed"][0]))
    pd.testing.assert_frame_equal(table, again)


def test_other_threads_run_during_a_sweep():
    assert ticks_during(lambda: tavrel.sweep(rounds=50, impact="all", replicates=4, base_seed=3, jobs=1)) > 20


def test_ctrl_c_stops_a_sweep_within_a_second():
    def interrupt():
        time.sleep(0.5)
        os.kill(os.getpid(), signal.SIGINT)

    threading.Thread(target=interrupt).start()
    start = time.monotonic()
    with pytest.raises(KeyboardInterrupt):
        tavrel.sweep(rounds=500, impact="all", threshold="all", replicates=100, base_seed=1, jobs=2)
    assert time.monotonic() - start < 1.5


BAD = {
    "unknown_impact": (dict(impact="d,cube"), ["--impact", "d,cube"]),
    "reversed_range": (dict(threshold="2:1:0.5"), ["--threshold", "2:1:0.5"]),
    "zero_step": (dict(rounds="10:20:0"), ["--rounds", "10:20:0"]),
    "share_outside": (dict(task_index=3, task_count=3), ["--task-index", "3", "--task-count", "3"]),
    "no_replicates": (dict(replicates=0), ["--replicates", "0"]),
    "unknown_stop_rule": (dict(stop="limit,limit+calm"), ["--stop", "limit,limit+calm"]),
}


@pytest.mark.parametrize("name", BAD)
def test_bad_sweep_raises_the_runners_message(name, tmp_csv):
    kwargs, words = BAD[name]
    code, _, err = runner("sweep", *words, "--out", tmp_csv, check=False)
    assert code == 2 and not tmp_csv.exists()
    with pytest.raises(ValueError) as raised:
        tavrel.sweep(**kwargs)
    assert str(raised.value) == err.strip()


def test_a_sweep_over_temperatures_replays_each_row_at_its_temperature():
    table = tavrel.sweep(temperature=np.array([0, 0.25, 1.5]), rounds=20, size=16, radius=2, replicates=1, base_seed=3)
    assert table["temperature"].dtype == "float64"
    assert list(table["temperature"]) == [0.0, 0.25, 1.5]
    # A replay whose fingerprint differs from its row's raises.
    assert [tavrel.replay(row).choices.get("temperature") for _, row in table.iterrows()] == [None, "0.25", "1.5"]
    # Temperature 0 alone writes no column, as files made before it.
    assert "temperature" not in tavrel.sweep(temperature=0, rounds=5, replicates=1, base_seed=3).columns


def test_two_sweeps_read_with_the_same_column_types_and_join(tmp_path):
    # One sweep with numbers only in distance-par, no dist2 (one dimension) and small
    # worlds; another with "nb", a dist2 and a larger world: each column one type.
    first_words = ["--rounds", "10", "--dims", "1", "--distance-par", "2,4", "--size", "9,12", "--radius", "1"]
    second_words = ["--rounds", "10", "--dims", "2", "--distance-par", "nb", "--size", "100x10", "--radius", "2"]
    tables = []
    for k, words in enumerate((first_words, second_words)):
        out, rounds = tmp_path / f"results{k}.csv", tmp_path / f"rounds{k}.csv"
        runner("sweep", *words, "--replicates", 1, "--base-seed", 5, "--out", out, "--per-round", rounds)
        tables.append((tavrel.read_sweep_csv(out), tavrel.read_sweep_csv(rounds), out))
    (first, first_rounds, first_file), (second, second_rounds, _) = tables
    assert first["dist2"].isna().all() and second["dist2"].notna().all()
    assert dict(first.dtypes) == dict(second.dtypes)
    assert dict(first_rounds.dtypes) == dict(second_rounds.dtypes)
    for column, kind in [("distance-par", "string"), ("dist2", "string"), ("fingerprint", "string"),
                         ("size", "string"), ("width", "int64"), ("height", "int64"), ("count5", "Int64"), ("seed", "int64"),
                         ("threshold", "float64"), ("noise", "float64")]:
        assert first[column].dtype == kind, column
    joined = pd.concat([second, first], ignore_index=True)
    assert dict(joined.dtypes) == dict(first.dtypes)
    assert list(joined["distance-par"]) == ["nb", "2", "2", "4", "4"]
    assert list(joined.sort_values("width")["size"]) == ["9x9", "9x9", "12x12", "12x12", "100x10"]
    assert list(joined["height"]) == [10, 9, 12, 9, 12]
    # The sides are the reader's: a table written back is the sweep's file.
    written = tmp_path / "written.csv"
    tavrel.write_sweep_csv(first, written)
    assert written.read_bytes() == first_file.read_bytes()


def test_common_seeds_equal_the_runners_and_replay(tmp_csv):
    args = dict(rounds=30, threshold=[0.2, 0.4], replicates=2, base_seed=21)
    table = tavrel.sweep(jobs=2, common_seeds=True, **args)
    runner("sweep", "--rounds", 30, "--threshold", "0.2,0.4", "--replicates", 2, "--base-seed", 21,
           "--common-seeds", "--out", tmp_csv)
    pd.testing.assert_frame_equal(table, tavrel.read_sweep_csv(tmp_csv))
    assert (table["seeds"] == "common").all()
    assert table.groupby("replicate")["seed"].nunique().eq(1).all()
    own = tavrel.sweep(jobs=2, **args)
    assert "seeds" not in own.columns and own.groupby("replicate")["seed"].nunique().eq(2).all()
    result = tavrel.replay(table.iloc[3])
    assert result.fingerprint == table["fingerprint"].iloc[3]


# A sweep from a population with a mask: the runner's rows, each replayed from its files;
# a file that changed since is named, not played.
def test_a_sweep_from_given_files_equals_the_runners_and_replays_from_them(tmp_path, tmp_csv):
    world = dict(size="20x16", radius=3, noise=0.05, rounds=12)
    start, mask = tmp_path / "start.csv", tmp_path / "mask.txt"
    runner("--seed", 9, *option_words(world), "--history", start)
    tavrel.write_mask(np.arange(320).reshape(16, 20) % 7 == 0, mask)
    table = tavrel.sweep(threshold=[0.4, 0.6], replicates=2, base_seed=3, jobs=2, initial=(start, 2), fixed=mask,
                         **world)
    runner("sweep", *option_words(world), "--threshold", "0.4,0.6", "--replicates", 2, "--base-seed", 3,
           "--initial", f"{start}:2", "--fixed", mask, "--out", tmp_csv)
    pd.testing.assert_frame_equal(table, tavrel.read_sweep_csv(tmp_csv))
    assert (table["initial"] == f"{start}:2").all() and (table["fixed"] == str(mask)).all()
    for k in (0, 3):
        result = tavrel.replay(table.iloc[k])
        assert result.fingerprint == table["fingerprint"].iloc[k]
        assert result.summary()["fixed"]["sha256"] == table["fixed-sha256"].iloc[k]
    assert tavrel.replay(f"{tmp_csv}:2").fingerprint == table["fingerprint"].iloc[1]
    tavrel.write_mask(np.arange(320).reshape(16, 20) % 5 == 0, mask)
    with pytest.raises(ValueError, match=r"--fixed: .*mask.txt has SHA-256 [0-9a-f]{64}, not "):
        tavrel.replay(table.iloc[0])


def test_average_last_means_and_largest_share_read_with_one_type_and_write_back(tmp_path, tmp_csv):
    kwargs = dict(rounds=30, dims=2, temperature=[0, 2], size=12, radius=2, stop="limit", structure=True, replicates=2,
                  base_seed=4, jobs=2)
    table, rounds = tavrel.sweep(average_last=10, per_round=True, **kwargs)
    runner("sweep", "--rounds", 30, "--dims", 2, "--temperature", "0,2", "--size", 12, "--radius", 2, "--stop", "limit",
           "--structure", "--average-last", 10, "--replicates", 2, "--base-seed", 4, "--jobs", 2, "--out", tmp_csv)
    expected = tavrel.read_sweep_csv(tmp_csv)
    pd.testing.assert_frame_equal(table, expected)
    assert table["average_last"].dtype == "int64" and (table["average_last"] == 10).all()
    # Two dimensions hold four strategies: the fifth has no mean.
    for name in ("mean_entropy", "mean_share1", "mean_share5", "mean_largest_share", "largest_share"):
        assert table[name].dtype == "float64", name
    assert table["mean_share5"].isna().all()
    assert list(table.columns).index("largest_share") == list(table.columns).index("largest") + 1
    assert (table["largest_share"] == table["largest"] / 144).all()
    # The means are those of the run's own last ten rounds.
    last = rounds[rounds["round"] > 20].groupby("run")
    assert (abs(table["mean_share1"].to_numpy() - (last["count1"].mean() / 144).to_numpy()) < 1e-12).all()
    assert (abs(table["mean_largest"].to_numpy() - last["largest"].mean().to_numpy()) < 1e-12).all()
    # Written back byte for byte, without the columns that are read's own.
    tavrel.write_sweep_csv(table, tmp_path / "back.csv")
    assert (tmp_path / "back.csv").read_bytes() == tmp_csv.read_bytes()


def test_temperatures_with_common_seeds_and_averages_equal_the_runners_replay_and_write_back(tmp_path, tmp_csv):
    table = tavrel.sweep(rounds=30, temperature=[0, 1], size=12, radius=2, replicates=2, base_seed=8, jobs=2,
                         common_seeds=True, average_last=5)
    runner("sweep", "--rounds", 30, "--temperature", "0,1", "--size", 12, "--radius", 2, "--replicates", 2,
           "--base-seed", 8, "--jobs", 2, "--common-seeds", "--average-last", 5, "--out", tmp_csv)
    pd.testing.assert_frame_equal(table, tavrel.read_sweep_csv(tmp_csv))
    columns = list(table.columns)
    assert columns.index("temperature") < columns.index("seeds") < columns.index("average_last")
    assert table.groupby("replicate")["seed"].nunique().eq(1).all()
    for k in (1, 2):
        assert tavrel.replay(table.iloc[k]).fingerprint == table["fingerprint"].iloc[k]
        assert tavrel.replay(f"{tmp_csv}:{k + 1}").fingerprint == table["fingerprint"].iloc[k]
    tavrel.write_sweep_csv(table, tmp_path / "back.csv")
    assert (tmp_path / "back.csv").read_bytes() == tmp_csv.read_bytes()
