"""An agent's decision explained from Python: r.inspect(round, x, y) is the dictionary
`tavrel inspect` prints for the same run, on any round whose grid was kept."""

import json

import pytest

import tavrel
from conftest import runner

# Noise and the round limit as the only stop rule keep the run going for all its rounds.
WORLD = dict(size=(12, 9), radius=2, rounds=25, dist1="group12", distance_par="nb", threshold=2, noise=0.05,
             stop="limit")


@pytest.mark.parametrize("round_no, x, y", [(0, 1, 1), (3, 12, 9), (25, 5, 4)])
def test_inspect_is_the_runners_json(round_no, x, y):
    result = tavrel.run(seed=11, **WORLD)
    told = result.inspect(round_no, x, y)
    _, out, _ = runner("inspect", "--seed", 11, "--size", "12x9", "--radius", 2, "--rounds", 25, "--dist1", "group12",
                       "--distance-par", "nb", "--threshold", 2, "--noise", 0.05, "--stop", "limit",
                       "--round", round_no, "--agent", f"{x},{y}")
    assert told == json.loads(out)
    assert (told["round"], told["x"], told["y"]) == (round_no, x, y)


def test_inspect_needs_the_grid_of_its_round():
    whole = tavrel.run(seed=11, **WORLD)
    result = tavrel.run(seed=11, keep="none", **WORLD)
    assert result.inspect(25, 5, 4) == whole.inspect(25, 5, 4)
    with pytest.raises(ValueError, match=r"round 3 was not kept \(keep=\)"):
        result.inspect(3, 12, 9)
    thinned = tavrel.run(seed=11, keep=5, **WORLD)
    assert thinned.inspect(10, 1, 1) == whole.inspect(10, 1, 1)
    with pytest.raises(ValueError, match="keep="):
        thinned.inspect(11, 1, 1)


def test_inspect_reads_the_population_of_that_round():
    result = tavrel.run(seed=11, **WORLD)
    for k in range(result.rounds_played + 1):
        for x, y in [(1, 1), (6, 4), (12, 9)]:
            told = result.inspect(k, x, y)
            assert told["strategy"] == result.grids[k, y - 1, x - 1]
            totals = [c["total"] for c in told["candidates"]]
            assert [c["impact"] - c["cost"] for c in told["candidates"]] == totals
            assert told["tied"] == [c["strategy"] for c in told["candidates"] if c["total"] == max(totals)]
            assert told["choice"] == (told["tied"][0] if len(told["tied"]) == 1 else None)


def test_a_stepped_model_inspects_its_rounds_so_far():
    model = tavrel.Model(seed=11, **WORLD)
    model.step()
    assert model.inspect(1, 2, 3) == model.result().inspect(1, 2, 3)
    with pytest.raises(ValueError, match=r"round 2: the run has rounds 0 \.\. 1"):
        model.inspect(2, 2, 3)


@pytest.mark.parametrize("args, message", [((99, 1, 1), "round 99"), ((0, 13, 1), "agent 13,1"),
                                           ((0, 1, 0), "agent 1,0")])
def test_a_round_or_agent_the_run_has_not_is_refused(args, message):
    result = tavrel.run(seed=11, **WORLD)
    with pytest.raises(ValueError, match=message):
        result.inspect(*args)
