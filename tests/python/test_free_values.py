"""Round limits and thresholds as numbers, and ranges in sweeps: bounds, a range's
values, refusals, and items written as numbers playing, seeding and reading as the
items do."""

import numpy as np
import pandas as pd
import pytest

import tavrel
from conftest import option_words, runner


def dry_run(*words):
    _, out, _ = runner("sweep", *words, "--dry-run")
    return out.splitlines()


def test_dry_run_tells_the_counts_and_the_values_and_plays_nothing(tmp_csv):
    lines = dry_run("--dims", "1,2", "--threshold", "0:2.5:0.1", "--replicates", "3", "--out", tmp_csv)
    assert lines[0] == "52 combinations x 3 replicates = 156 runs"
    threshold = [line for line in lines if line.startswith("  --threshold:")][0]
    assert threshold == "  --threshold: 26 values: " + ", ".join(f"{k / 10:.1f}" for k in range(26))
    assert not tmp_csv.exists()


@pytest.mark.parametrize("words, values", [
    (["--threshold", "0.1:0.3:0.05"], "0.1, 0.15, 0.2, 0.25, 0.3"),  # no drift: what the decimals say
    (["--threshold", "0:10:2.5"], "0.0, 2.5, 5.0, 7.5, 10.0"),
    (["--threshold", "1,0.5:1.5:0.5,0.000001"], "0.000001, 0.5, 1.0, 1.5"),  # merged, sorted, once each
    (["--rounds", "1:100000:49999.5"], None),
    (["--rounds", "500,1,100000,50:150:50"], "1, 50, 100, 150, 500, 100000"),
])
def test_range_values(words, values):
    option = words[0]
    if values is None:
        code, _, err = runner("sweep", *words, "--dry-run", check=False)
        assert code == 2 and "bad range" in err
        return
    line = [line for line in dry_run(*words) if line.startswith(f"  {option}:")][0]
    assert line.split(": ", 2)[2] == values


@pytest.mark.parametrize("args, reason", [
    (["--rounds", "0"], "is below 1"),
    (["--rounds", "100001"], "is above 100000"),
    (["--threshold", "10.000001"], "is above 10.0"),
    (["--threshold", "0.0000001"], "has more than six decimals"),
    (["--threshold", "-1"], "is below 0.0"),
    (["--threshold", "1e-1"], "is not a number"),
    (["--rounds", "2.0"], "is not a whole number"),
])
def test_out_of_bounds_values_are_refused(args, reason):
    code, out, err = runner(*args, check=False)
    assert code == 2 and out == "" and err.startswith(f"tavrel: {args[0]}: \"{args[1]}\" {reason}; use one of ")
    with pytest.raises(ValueError):
        tavrel.run(**{args[0][2:]: args[1]})


# Values as people write them, as keywords: what the run says it played, what its
# sweep row holds, and the runner given the canonical text plays the same run.
@pytest.mark.parametrize("keywords, written", [
    (dict(threshold=0.75, rounds=70), dict(threshold="0.75", rounds="70")),
    (dict(threshold=".25", rounds="0070"), dict(threshold="0.25", rounds="70")),
    (dict(threshold="0.50"), dict(threshold="0.5", rounds="500")),
    (dict(threshold=2, rounds=40), dict(threshold="2.0", rounds="40")),
], ids=["numbers", "texts_with_zeros", "item_with_trailing_zero", "whole_threshold"])
def test_free_values_read_back_in_their_canonical_text(keywords, written):
    played = tavrel.run(seed=5, **keywords)
    assert {name: played.choices[name] for name in written} == written
    _, _, err = runner("--seed", 5, *option_words(written), "--fingerprint")
    assert f"fingerprint: {played.fingerprint}" in err.splitlines()
    _, out, _ = runner("sweep", *option_words(written), "--replicates", 1, "--base-seed", 3)
    row = dict(zip(out.splitlines()[0].split(","), out.splitlines()[1].split(",")))
    assert {name: row[name] for name in written} == written


def test_bounds_are_taken():
    assert tavrel.run(rounds=1, seed=4).rounds_played == 1
    assert tavrel.Model(rounds=100000, threshold=10, seed=4).choices == {
        "rounds": "100000", "dist1": "uniform", "dims": "1", "dist2": "low", "distance-par": "4", "impact": "d",
        "threshold": "10.0"}
    for zero in (0, 0.0, -0.0, "0"):
        assert tavrel.Model(threshold=zero).choices["threshold"] == "0.0", zero


def test_an_item_written_as_a_number_is_the_item(tmp_csv):
    # "1" and "1.00" are the item 1.0, "0500" the item 500: same seeds, same rows.
    item = tavrel.sweep(rounds=500, threshold="1.0", replicates=2, base_seed=21, jobs=2)
    number = tavrel.sweep(rounds="0500", threshold="1,1.00", replicates=2, base_seed=21, jobs=2)
    pd.testing.assert_frame_equal(item, number)
    assert list(number["threshold"]) == [1.0, 1.0]
    _, out, _ = runner("sweep", "--threshold", "1", "--replicates", "2", "--base-seed", "21")
    assert out.splitlines()[1].split(",")[7] == "1.0"


def test_a_free_row_replays_in_the_runner():
    table = tavrel.sweep(rounds=40, threshold="0.25,2.25", replicates=1, base_seed=8, jobs=2)
    for row in table.itertuples():
        _, _, err = runner("--rounds", row.rounds, "--threshold", f"{row.threshold:g}", "--seed", row.seed,
                           "--fingerprint")
        assert f"fingerprint: {row.fingerprint}" in err.splitlines()
        assert tavrel.run(rounds=40, threshold=row.threshold, seed=row.seed).fingerprint == row.fingerprint


def test_a_free_threshold_between_items_plays_between_them():
    # 0.5 moves more agents than 2.5; a threshold so high nobody moves leaves the set-up.
    low = tavrel.run(threshold=0.5, seed=6, rounds=50)
    high = tavrel.run(threshold=10, seed=6, rounds=50)
    assert high.changes[1:].sum() == 0 and high.end_rule == "stable"
    assert low.changes[1:].sum() > 0


# Values as NumPy and pandas hand them out, beside the plain values they stand for:
# the same run, and the same refusal with the same message.
NUMPY_VALUES = {
    "int64_seed_and_rounds": (dict(seed=np.int64(5), rounds=np.int64(10)), dict(seed=5, rounds=10)),
    "unsigned_and_0d_array": (dict(seed=np.uint32(7), radius=np.array(3), size=np.int16(20)),
                              dict(seed=7, radius=3, size=20)),
    "float32_noise_is_its_decimal": (dict(seed=2, rounds=20, noise=np.float32(0.01), threshold=np.float32(0.3)),
                                     dict(seed=2, rounds=20, noise="0.01", threshold="0.3")),
    "float64_and_a_sum_off_by_rounding": (dict(seed=3, rounds=20, threshold=np.float64(0.1) + 0.2),
                                          dict(seed=3, rounds=20, threshold="0.3")),
    "small_float_written_positionally": (dict(seed=3, rounds=20, noise=1e-05), dict(seed=3, rounds=20, noise="0.00001")),
    "numpy_text_and_size_pair": (dict(seed=4, rounds=20, impact=np.str_("sqrt"), size=(np.int64(30), np.uint8(20)), radius=np.int32(4)),
                                 dict(seed=4, rounds=20, impact="sqrt", size="30x20", radius=4)),
    "pandas_missing_is_left_out": (dict(seed=4, rounds=20, dist2=pd.NA), dict(seed=4, rounds=20)),
}


@pytest.mark.parametrize("name", NUMPY_VALUES)
def test_numpy_and_pandas_values_play_as_plain_ones(name):
    given, plain = NUMPY_VALUES[name]
    expected = tavrel.run(**plain)
    played = tavrel.run(**given)
    assert (played.choices, played.seed, played.fingerprint) == (expected.choices, expected.seed, expected.fingerprint)
    model = tavrel.Model(**given)
    assert model.run().fingerprint == expected.fingerprint


@pytest.mark.parametrize("given, plain", [
    (dict(rounds=np.float64(10.0)), dict(rounds=10.0)),  # a whole number as a float stays refused
    (dict(rounds=np.float32(2.5)), dict(rounds=2.5)),
    (dict(threshold=np.float64(1e-7)), dict(threshold=1e-7)),
    (dict(noise=np.float32(1.5)), dict(noise=1.5)),
    (dict(seed=np.int64(-1)), dict(seed=-1)),
], ids=["whole_float", "float32_rounds", "seven_decimals", "noise_above_one", "negative_seed"])
def test_numpy_values_are_refused_as_plain_ones(given, plain):
    with pytest.raises(ValueError) as plain_error:
        tavrel.run(**plain)
    with pytest.raises(ValueError) as numpy_error:
        tavrel.run(**given)
    assert str(numpy_error.value) == str(plain_error.value)


@pytest.mark.parametrize("value", [np.bool_(True), np.array([1, 2]), np.ones((2, 2)), pd.Series([5])],
                         ids=["numpy_bool", "array", "2d_array", "series"])
def test_what_is_not_one_value_is_refused_naming_the_keyword(value):
    with pytest.raises(ValueError, match=r"^tavrel: --rounds: .* is not allowed; give the value as text or as a number"):
        tavrel.run(rounds=value)


def test_a_sweep_takes_numpy_ranges_and_a_tables_values():
    text = tavrel.sweep(rounds=30, threshold="0:1:0.1", noise="0.01,0.02", replicates=1, base_seed=9, jobs=2)
    arrays = tavrel.sweep(rounds=np.int64(30), threshold=np.arange(0, 1.05, 0.1),
                          noise=np.linspace(0.01, 0.02, 2, dtype=np.float32), replicates=np.int64(1),
                          base_seed=np.uint32(9), jobs=np.int8(2))
    pd.testing.assert_frame_equal(arrays, text)
    # A row's values straight from the table play its run.
    row = text.iloc[7]
    again = tavrel.run(seed=row["seed"], rounds=row["rounds"], threshold=row["threshold"], noise=row["noise"],
                       size=row["size"], radius=row["radius"], dims=row["dims"], dist2=row["dist2"],
                       impact=row["impact"], distance_par=row["distance-par"])
    assert again.fingerprint == row["fingerprint"]
    # A pandas Series of values is a list as well.
    series = tavrel.sweep(rounds=30, threshold=text["threshold"].drop_duplicates(), noise=pd.Series([0.01, 0.02]),
                          replicates=1, base_seed=9, jobs=2)
    pd.testing.assert_frame_equal(series, text)


def test_structure_takes_a_numpy_count_of_strategies():
    grid = np.array([[1, 2], [3, 1]])
    assert tavrel.structure(grid, np.int64(4)) == tavrel.structure(grid, 4)
    with pytest.raises(ValueError, match="is not a whole number 0 or more"):
        tavrel.structure(grid, np.float64(2.0))
