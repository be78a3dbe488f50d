"""tavrel.run and tavrel.Model against the runner: the same seed and choices give the
same log, fingerprint, CSV figures and final grid."""


import numpy as np
import pandas as pd
import subprocess
import sys

import pytest

import tavrel
from conftest import option_words, runner, ticks_during

# Choice sets in both dimensions, with values as text and as numbers.
RUNS = {
    "opening": dict(rounds=50),
    "one_dim_bimodal_d2": dict(rounds=50, dims=1, dist1="bimodal", impact="d2", threshold=0.1),
    "one_dim_group12_nb": dict(rounds="50", dist1="group12", distance_par="nb", impact="ru"),
    "two_dim_high_sqrt": dict(rounds=100, dims=2, dist2="high", impact="sqrt", threshold=1.5, distance_par=0),
    "two_dim_minority": dict(rounds=50, dims="2", dist2="minority", impact="root4", threshold="0.3",
                             distance_par=2),
    "warm_to_its_limit": dict(rounds=30, temperature=0.3, stop="limit"),
    "hot_until_consensus": dict(rounds=40, dist1="group12", temperature="2.5", stop="limit+consensus"),
}


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for byte in data:
        h = ((h ^ int(byte)) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return f"{h:016x}"


@pytest.mark.parametrize("name", RUNS)
def test_run_equals_the_runner(name, tmp_csv):
    choices = RUNS[name]
    seed = 1000 + len(name)
    result = tavrel.run(seed=seed, **choices)
    _, out, err = runner(*option_words(choices), "--seed", seed, "--csv", tmp_csv, "--fingerprint")

    assert result.seed == seed
    assert result.log == out.splitlines()
    assert f"fingerprint: {result.fingerprint}" in err.splitlines()
    assert result.end_rule in ("limit", "stable", "consensus")
    n = result.rounds_played
    assert result.entropy.dtype == np.float64 and result.entropy.shape == (n + 1,)
    assert result.changes.shape == (n + 1,) and result.changes[0] == 0
    assert result.grids.dtype == np.uint8 and result.grids.shape == (n + 1, 50, 50)
    # The log's last round line is round n.
    assert out.splitlines()[n].split(" : ")[0] == str(n)

    csv = pd.read_csv(tmp_csv)
    frame = result.to_frame()
    assert list(frame.columns) == list(csv.columns)
    pd.testing.assert_frame_equal(frame.astype("float64"), csv.astype("float64"))
    # Counts are the grids' counts, and the grid is laid out row by row as the
    # fingerprint reads agents 1 .. 2500.
    k = result.counts.shape[1]
    for r in (0, n):
        assert np.array_equal(np.bincount(result.grids[r].ravel(), minlength=k + 1)[1:], result.counts[r])
    assert fnv1a64(result.grids[n].ravel()) == result.fingerprint


@pytest.mark.parametrize("name", ["opening", "two_dim_high_sqrt"])
def test_stepped_model_equals_run(name):
    choices = RUNS[name]
    whole = tavrel.run(seed=77, **choices)
    model = tavrel.Model(seed=77, **choices)
    assert model.round == 0 and not model.finished and model.end_rule is None
    assert np.array_equal(model.grid, whole.grids[0])
    changes = [0]
    while not model.finished:
        changes.append(model.step())
        k = model.round
        assert np.array_equal(model.grid, whole.grids[k])
        assert np.array_equal(model.counts, whole.counts[k])
        assert model.entropy == whole.entropy[k]
    assert model.round == whole.rounds_played
    assert model.end_rule == whole.end_rule
    assert changes == list(whole.changes)
    stepped = model.run()  # already at its end: the whole record
    assert stepped.log == whole.log and stepped.fingerprint == whole.fingerprint
    for field in ("entropy", "changes", "counts", "grids"):
        assert np.array_equal(getattr(stepped, field), getattr(whole, field)), field
    with pytest.raises(ValueError, match="the run has ended"):
        model.step()


def test_model_run_after_some_steps_equals_run():
    whole = tavrel.run(seed=3, dims=2, rounds=50)
    model = tavrel.Model(seed=3, dims=2, rounds=50)
    model.step()
    model.step()
    result = model.run()
    assert result.log == whole.log
    assert np.array_equal(result.grids, whole.grids)


def test_seed_from_the_clock_is_told_and_replays():
    result = tavrel.run(rounds=50)
    again = tavrel.run(rounds=50, seed=result.seed)
    assert again.log == result.log and again.fingerprint == result.fingerprint


def test_numbers_and_texts_give_the_same_run():
    a = tavrel.run(seed=9, rounds=50, dims=2, threshold=1, distance_par=4)
    b = tavrel.run(seed=9, rounds="50", dims="2", threshold="1.0", distance_par="4")
    assert a.log == b.log and a.fingerprint == b.fingerprint


# Bad values: the runner's message, word for word.
BAD = {
    "threshold_above_ten": dict(threshold=10.5),
    "threshold_negative": dict(threshold=-0.1),
    "rounds_zero": dict(rounds=0),
    "rounds_above_limit": dict(rounds=100001),
    "impact_unknown": dict(impact="d^2"),
    "dims_three": dict(dims=3),
    "dist1_item_text": dict(dist1="Uniform"),
    "seed_negative": dict(seed=-1),
    "seed_too_large": dict(seed=2**32),
    "temperature_above_limit": dict(temperature=1000.5),
    "temperature_negative": dict(temperature=-1),
    "stop_unknown_rule": dict(stop="limit+calm"),
}


@pytest.mark.parametrize("name", BAD)
def test_bad_value_raises_the_runners_message(name):
    choices = BAD[name]
    code, _, err = runner(*option_words(choices), check=False)
    assert code == 2
    with pytest.raises(ValueError) as raised:
        tavrel.run(**choices)
    assert str(raised.value) == err.strip()
    with pytest.raises(ValueError) as raised:
        tavrel.Model(**choices)
    assert str(raised.value) == err.strip()


# The temperature and the stop rules are named in a result's choices, in their canonical
# text, only where they are not the default, as the runner's records name them.
@pytest.mark.parametrize("given, named", [
    (dict(temperature=0, stop="limit+stable+consensus"), {}),
    (dict(temperature="0.50", stop="consensus+limit"), dict(temperature="0.5", stop="limit+consensus")),
    (dict(temperature=2, stop="stable"), dict(temperature="2.0", stop="limit+stable")),
    (dict(stop="limit"), dict(stop="limit")),
], ids=["defaults_given", "texts_in_another_order", "whole_temperature_and_limit_left_out", "stop_alone"])
def test_temperature_and_stop_are_named_only_off_their_defaults(given, named):
    for made in (tavrel.run(seed=5, rounds=10, **given), tavrel.Model(seed=5, rounds=10, **given)):
        assert {name: made.choices[name] for name in ("temperature", "stop") if name in made.choices} == named


def test_unknown_choice_is_a_type_error():
    with pytest.raises(TypeError, match="unknown choice 'treshold'"):
        tavrel.Model(treshold=0.5)


def test_run_releases_the_gil():
    def play():
        # A run still changing after round 50: long enough for many ticks.
        assert tavrel.run(seed=17, dims=2, impact="d2", distance_par=2, threshold=1.0).rounds_played > 50

    assert ticks_during(play) > 5


# Two threads stepping one model: each would hold what the other waits for (the model's
# lock and the interpreter), and a deadlock holds the interpreter, so no thread of this
# process could notice it; a child process with a time limit fails instead of hanging.
SHARED_MODEL = """
import threading, tavrel
m = tavrel.Model(seed=5, rounds=500, dims=2, impact="d2", distance_par=2, threshold=1.0)
steps = []
def play():
    for _ in range(60):
        try:
            m.step()
        except ValueError:
            return
        steps.append(1)
threads = [threading.Thread(target=play) for _ in range(3)]
for t in threads: t.start()
for t in threads: t.join()
print(len(steps), m.round)
"""


def test_threads_sharing_a_model_take_turns():
    done = subprocess.run([sys.executable, "-c", SHARED_MODEL], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    steps, rounds = map(int, done.stdout.split())
    assert steps == rounds > 0, "every step played once, in turn"


# Threads, Ctrl-C and memory in a child process with a time limit, so that a hang or a
# crash fails its row. Each script prints one line that the row expects.
CHILD = {
    # Reader threads against step(): whole rounds, and copies that outlive the next
    # round, while the record grows (and moves) under them.
    "reader_thread_against_step": ("""
import threading, tavrel
m = tavrel.Model(seed=3, size=400, radius=1, noise=0.2, rounds=400)
stop, faults = threading.Event(), []
def read():
    while not stop.is_set():
        r, grid, counts, result = m.round, m.grid, m.counts, m.result()
        if grid.shape != (400, 400) or counts.sum() != 160000 or result.grids.shape[0] != result.counts.shape[0] \\
                or (result.counts.sum(axis=1) != 160000).any() or m.entropy < 0 or m.finished or m.seed != 3:
            faults.append(r)
        m.choices, m.end_rule
readers = [threading.Thread(target=read) for _ in range(2)]
for t in readers: t.start()
for _ in range(80): m.step()
stop.set()
for t in readers: t.join()
print("faults", len(faults), "round", m.round)
""", "faults 0 round 80"),
    # The first arrays of threads at once, straight after the extension's import, with
    # nothing having imported NumPy before it.
    "first_arrays_of_threads": ("""
import importlib.util, pathlib, sys, threading
folder = importlib.util.find_spec("tavrel").submodule_search_locations[0]
path = next(pathlib.Path(folder).glob("_tavrel*.so"))
spec = importlib.util.spec_from_file_location("_tavrel", path)
core = importlib.util.module_from_spec(spec)
spec.loader.exec_module(core)
start = threading.Barrier(4)
def first(k):
    start.wait()
    core.SteppedRun(["--size", "8", "--radius", "2", "--seed", str(k)]).grid
threads = [threading.Thread(target=first, args=(k,)) for k in range(4)]
for t in threads: t.start()
for t in threads: t.join()
print("done")
""", "done"),
    "ctrl_c_stops_run": ("""
import os, signal, threading, time, tavrel
threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT)).start()
start = time.monotonic()
try:
    tavrel.run(size=200, radius=10, noise=0.5, rounds=100000, seed=1)
except KeyboardInterrupt:
    print("interrupted", time.monotonic() - start < 3)
""", "interrupted True"),
    # The model is left between two rounds, and goes on from there.
    "ctrl_c_stops_model_run": ("""
import os, signal, threading, time, tavrel
m = tavrel.Model(size=200, radius=10, noise=0.5, rounds=100000, seed=1)
threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT)).start()
start = time.monotonic()
try:
    m.run()
except KeyboardInterrupt:
    stopped = m.round
    r = m.result()
    m.step()
    print("interrupted", time.monotonic() - start < 3, stopped > 0, r.grids.shape[0] == stopped + 1,
          m.round == stopped + 1, m.finished)
""", "interrupted True True True True False"),
    # Conversions that need more memory than there is raise MemoryError.
    "memory_runs_out_in_conversions": ("""
import resource, numpy as np, tavrel
grid = np.ones((12000, 12000), np.int8)
mask = np.ones((4096, 4096), np.int8)
m = tavrel.Model(seed=1, size=4096, radius=1, rounds=2)
with open("/proc/self/statm") as f:
    used = int(f.read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (used + (48 << 20), resource.RLIM_INFINITY))
for name, call in [("structure", lambda: tavrel.structure(grid)), ("set_cells", lambda: m.set_cells(mask, 1)),
                   ("run_grid", lambda: tavrel.run(size=4096, radius=1, grid=mask)),
                   ("run_fixed", lambda: tavrel.run(size=4096, radius=1, fixed=mask))]:
    try:
        call()
        print(name, "ran")
    except MemoryError:
        print(name, "MemoryError", end="; ")
print()
""", "structure MemoryError; set_cells MemoryError; run_grid MemoryError; run_fixed MemoryError; "),
}


@pytest.mark.parametrize("name", CHILD)
def test_in_a_child_process(name):
    script, expected = CHILD[name]
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.strip() == expected.strip()


# keep= thins the grids a result carries, never its figures or its run.
@pytest.mark.parametrize("keep, kept", [("all", list(range(24))), (5, [0, 5, 10, 15, 20, 23]), (23, [0, 23]),
                                        (1000, [0, 23]), ("none", [])],
                         ids=["all", "every_fifth_and_the_last", "first_and_last", "beyond_the_run", "none"])
@pytest.mark.parametrize("entry", ["run", "Model"])
def test_keep_gives_the_grids_of_every_kth_round(keep, kept, entry):
    choices = dict(seed=3, rounds=23, noise=0.1)
    full = tavrel.run(**choices)
    played = tavrel.run(keep=keep, **choices) if entry == "run" else tavrel.Model(keep=keep, **choices).run()
    assert list(played.grid_rounds) == kept and played.grids.shape == (len(kept), 50, 50)
    np.testing.assert_array_equal(played.grids, full.grids[kept])
    np.testing.assert_array_equal(played.counts, full.counts)
    assert played.fingerprint == full.fingerprint and played.summary() == full.summary()
    np.testing.assert_array_equal(played.clusters, full.clusters[kept])
    if kept:
        played.show(kept[-1])
    if 22 not in kept:
        with pytest.raises(ValueError, match="grid was not kept"):
            played.show(22)


@pytest.mark.parametrize("keep", [0, -2, "some", True, 2.5, 2 ** 40])
def test_keep_refuses_what_is_not_all_none_or_k(keep):
    with pytest.raises(ValueError, match=r"^tavrel: keep: .* is not allowed; give \"all\", \"none\" or a whole number"):
        tavrel.run(seed=1, rounds=2, keep=keep)


def test_the_display_thins_its_grids_beyond_its_limit_and_says_so(monkeypatch):
    import base64
    import html
    import json
    import re

    played = tavrel.run(seed=3, rounds=23, noise=0.1, keep=2)
    monkeypatch.setattr(tavrel.display, "DISPLAY_CELLS", 5 * 2500)
    page = played._repr_html_()
    data = json.loads(re.search(r'<script type="application/json">(.*?)</script>', page).group(1))
    assert data["kept"] == [0, 6, 12, 18, 23]
    packed = np.frombuffer(base64.b64decode(data["grids"]), dtype=np.uint8)
    bits = np.unpackbits(packed, bitorder="little")[:3 * 5 * 2500].reshape(-1, 3)
    cells = (bits * [1, 2, 4]).sum(axis=1).reshape(5, 50, 50)
    np.testing.assert_array_equal(cells, played.grids[[0, 3, 6, 9, 12]])
    note = html.unescape(re.search(r'class="tavrel-note"[^>]*>(.*?)</div>', page).group(1))
    assert note.startswith("grids of 5 of 24 rounds, one in 3 of those kept")
    assert 'max="23" value="23"' in page
    monkeypatch.setattr(tavrel.display, "DISPLAY_CELLS", 10 ** 9)
    assert re.search(r'class="tavrel-note"[^>]*></div>', tavrel.run(seed=3, rounds=23)._repr_html_())
