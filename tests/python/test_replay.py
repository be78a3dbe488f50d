"""Replaying a sweep's row from Python, as a DataFrame row in the forms people hold it
or as "FILE:RUN", checked by fingerprint; rows that cannot be played; and missing
values in the module's tables."""

import numpy as np
import pandas as pd
import pytest

import tavrel
from conftest import runner

# One row per dims: dims 1 leaves dist2 empty, dims 2 leaves dist1 empty.
SWEEP = dict(rounds=100, dims=[1, 2], threshold=0.25, impact="sqrt", replicates=1, base_seed=11)


@pytest.fixture(scope="module")
def results(tmp_path_factory):
    path = tmp_path_factory.mktemp("replay") / "results.csv"
    runner("sweep", "--rounds", 100, "--dims", "1,2", "--threshold", 0.25, "--impact", "sqrt", "--replicates", 1,
           "--base-seed", 11, "--out", path)
    return path


ROW_FORMS = {
    "sweep": lambda path: tavrel.sweep(jobs=1, **SWEEP),
    "read_csv": lambda path: pd.read_csv(path),
    "underscores": lambda path: pd.read_csv(path).rename(columns=lambda c: c.replace("-", "_")),
}


@pytest.mark.parametrize("run", [1, 2], ids=["dims1", "dims2"])
@pytest.mark.parametrize("form", [*ROW_FORMS, "file"])
def test_replay_plays_the_rows_run(results, form, run):
    table = pd.read_csv(results, dtype={"fingerprint": str})
    row = table.iloc[run - 1]
    replayed = tavrel.replay(f"{results}:{run}" if form == "file" else ROW_FORMS[form](results).iloc[run - 1])
    assert replayed.fingerprint == row["fingerprint"] and replayed.seed == row["seed"]
    assert replayed.rounds_played == row["rounds_played"] and replayed.choices["threshold"] == "0.25"
    assert replayed.choices["dims"] == str(run)
    # The same run as the runner's replay of that row, round by round.
    _, csv, _ = runner("--replay", f"{results}:{run}", "--csv", "-")
    assert replayed.to_frame().to_csv(index=False, na_rep="", float_format="%.4f") == csv


def _with(column, value):
    def change(row):
        row = row.copy()
        row[column] = value
        return row
    return change


@pytest.mark.parametrize("change, error, words", [
    (_with("threshold", 0.0000001), ValueError, ["field threshold", "has more than six decimals"]),
    (_with("dims", 3), ValueError, ["field dims"]),
    (_with("dist2", float("nan")), ValueError, ["field dist2 is empty"]),
    (lambda row: row.drop("seed"), ValueError, ["no column 'seed'"]),
    (_with("fingerprint", "0123456789abcdef"), RuntimeError, ["0123456789abcdef", "its row says"]),
    ("{results}:3", ValueError, ["has no row of run 3"]),
    ("{results}:0", ValueError, ["FILE:RUN"]),
    ("{results}.missing:1", ValueError, ["results.csv.missing"]),
    ("{results}:99999999999999999999999", ValueError, ["run 99999999999999999999999", "give a run number 1 .. "]),
], ids=["threshold", "dims", "gap", "column", "fingerprint", "no-run", "run-0", "no-file", "run-beyond-64-bits"])
def test_bad_rows_are_refused(results, change, error, words):
    row = pd.read_csv(results, dtype={"fingerprint": str}).iloc[1]
    with pytest.raises(error) as raised:
        tavrel.replay(change.format(results=results) if isinstance(change, str) else change(row))
    message = str(raised.value)
    assert message.startswith("tavrel.replay: ") and "\n" not in message
    for word in words:
        assert word in message
    if error is RuntimeError:
        assert row["fingerprint"] in message


def test_tables_give_na_for_every_gap():
    results, rounds = tavrel.sweep(jobs=1, per_round=True, **SWEEP)
    frame = tavrel.run(seed=4, rounds=50).to_frame()
    counts = ["count3", "count4", "count5"]  # empty where fewer strategies play
    gaps = {"results": (results, ["dist1", "dist2"]), "rounds": (rounds, ["changes"]), "run": (frame, ["changes"])}
    for name, (table, always) in gaps.items():
        gappy = {c for c in table.columns if table[c].isna().any()}
        assert set(always) <= gappy <= set(always + counts), name
        for column in gappy:
            missing = table[column][table[column].isna()]
            assert all(value is pd.NA for value in missing), (name, column)
    for table in (results, rounds, frame):
        assert all(table[c].dtype == "Int64" for c in ["changes", *counts] if c in table and table[c].isna().any())
    assert rounds.loc[rounds["round"] > 0, "changes"].notna().all()


# A sweep over stop rules ends its rows in a stop column: read, replayed in every form
# and written back as the runner wrote it.
def test_rows_of_a_sweep_over_stop_rules_replay_with_their_rules(tmp_path):
    path, written = tmp_path / "stop.csv", tmp_path / "written.csv"
    runner("sweep", "--rounds", 80, "--stop", "limit,limit+stable+consensus", "--replicates", 1, "--base-seed", 5,
           "--out", path)
    table = tavrel.read_sweep_csv(path)
    assert list(table["stop"]) == ["limit", "limit+stable+consensus"] and table["stop"].dtype == "string"
    assert table["rounds_played"][0] == 80 > table["rounds_played"][1]
    for k in range(2):
        for given in (table.iloc[k], pd.read_csv(path, dtype={"fingerprint": str}).iloc[k], f"{path}:{k + 1}"):
            replayed = tavrel.replay(given)
            assert replayed.fingerprint == table["fingerprint"][k]
            assert replayed.rounds_played == table["rounds_played"][k]
            assert replayed.choices.get("stop") == ("limit" if k == 0 else None)
    tavrel.write_sweep_csv(table, written)
    assert written.read_bytes() == path.read_bytes()


# A sweep over fixed shares: its two columns read with one type each, every row replays
# (a DataFrame row, a pandas row, FILE:RUN) with its share and strategy, tavrel.run
# with the same keywords plays the same run, and the table writes back byte for byte.
def test_rows_of_a_sweep_over_fixed_shares_replay_with_their_share(tmp_path):
    path, written = tmp_path / "shares.csv", tmp_path / "written.csv"
    runner("sweep", "--rounds", 30, "--size", 20, "--radius", 3, "--fixed-share", "0,0.25", "--fixed-strategy",
           "2,own", "--replicates", 1, "--base-seed", 8, "--out", path)
    table = tavrel.read_sweep_csv(path)
    assert list(table["fixed-share"]) == [0.0, 0.25, 0.25] and table["fixed-share"].dtype == "float64"
    assert list(table["fixed-strategy"]) == ["own", "own", "2"] and table["fixed-strategy"].dtype == "string"
    for k in range(3):
        share, held = table["fixed-share"][k], table["fixed-strategy"][k]
        for given in (table.iloc[k], pd.read_csv(path, dtype={"fingerprint": str}).iloc[k], f"{path}:{k + 1}"):
            assert tavrel.replay(given).fingerprint == table["fingerprint"][k]
        single = tavrel.run(rounds=30, size=20, radius=3, seed=np.int64(table["seed"][k]), fixed_share=share,
                            fixed_strategy=held)
        assert single.fingerprint == table["fingerprint"][k]
        assert single.choices.get("fixed-share") == (None if share == 0 else "0.25")
    tavrel.write_sweep_csv(table, written)
    assert written.read_bytes() == path.read_bytes()


def test_a_fixed_share_and_a_fixed_mask_are_refused_together():
    with pytest.raises(ValueError, match="fixed_share"):
        tavrel.run(rounds=5, size=10, radius=2, fixed_share=0.1, fixed=np.zeros((10, 10), dtype=int))
    with pytest.raises(ValueError, match="fixed-strategy 5"):
        tavrel.run(rounds=5, dims=2, fixed_share=0.1, fixed_strategy=5)
