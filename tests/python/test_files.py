"""Histories and masks from Python: written as the runner writes them, read back as the
runs that made them, in every form a mask comes in, and refused with the line named."""

import gzip

import numpy as np
import pytest

import tavrel
from conftest import option_words, runner

WORLDS = {
    "default_world": dict(rounds=12, dims=2, dist2="high"),
    "oblong_noisy_world": dict(rounds=9, size="23x17", radius=3, noise=0.05),
    "wide_world": dict(rounds=6, size="80x40", radius=4),
}


@pytest.mark.parametrize("name", WORLDS)
def test_a_history_is_the_runners_and_reads_back_as_its_run(name, tmp_path):
    choices = WORLDS[name]
    played = tavrel.run(seed=8, **choices)
    theirs, ours = tmp_path / "runner.csv", tmp_path / "ours.csv"
    runner("--seed", 8, *option_words(choices), "--history", theirs)
    tavrel.write_history(played, ours)
    assert ours.read_bytes() == theirs.read_bytes()

    # The file names its world; a size given must be that world.
    read = tavrel.read_history(theirs)
    if "size" in choices:
        np.testing.assert_array_equal(tavrel.read_history(theirs, size=choices["size"]).grids, read.grids)
        with pytest.raises(ValueError, match=f"holds a {choices['size']} world; size= gives 50x50$"):
            tavrel.read_history(theirs, size=50)
    assert read.grids.shape == played.grids.shape
    np.testing.assert_array_equal(read.grids, played.grids)
    np.testing.assert_array_equal(read.counts, played.counts)
    np.testing.assert_array_equal(read.changes[1:], played.changes[1:])
    np.testing.assert_allclose(read.entropy, played.entropy, atol=5e-5)
    np.testing.assert_array_equal(read.clusters, played.clusters)
    assert read.rounds_played == played.rounds_played and read.fingerprint is None


# The gzip form: the runner's --history FILE.csv.gz reads back as the plain file does,
# in Python and as a population the runner starts from, and write_history writes it for
# a .gz name (what gzip, pandas and zcat read).
def test_a_gzip_history_reads_back_as_the_plain_one(tmp_path):
    import gzip
    choices = WORLDS["oblong_noisy_world"]
    plain, packed, ours = tmp_path / "h.csv", tmp_path / "h.csv.gz", tmp_path / "ours.csv.gz"
    runner("--seed", 8, *option_words(choices), "--history", plain)
    runner("--seed", 8, *option_words(choices), "--history", packed)
    assert gzip.decompress(packed.read_bytes()) == plain.read_bytes()
    read, read_packed = tavrel.read_history(plain), tavrel.read_history(packed)
    np.testing.assert_array_equal(read_packed.grids, read.grids)
    np.testing.assert_array_equal(read_packed.counts, read.counts)

    tavrel.write_history(tavrel.run(seed=8, **choices), ours)
    assert gzip.decompress(ours.read_bytes()) == plain.read_bytes()
    # A round of it as the population of a run, here and in the runner.
    started = tavrel.run(seed=2, grid=tavrel.read_history(ours).grids[4], **choices)
    _, log, _ = runner("--seed", 2, *option_words(choices), "--initial", f"{ours}:4")
    assert started.log == log.splitlines()


# A run that took more than its settings names it on a line before the header: the
# runner's run from a population and a mask, and a fixed share here and in the runner.
# Python and the runner's --initial read such a history; written again it is the same.
def test_a_history_names_the_inputs_of_its_run(tmp_path):
    choices = WORLDS["oblong_noisy_world"]
    start, mask, given = tmp_path / "start.csv", tmp_path / "mask.txt", tmp_path / "given.csv.gz"
    runner("--seed", 8, *option_words(choices), "--history", start)
    tavrel.write_mask(np.arange(17 * 23).reshape(17, 23) % 5 == 0, mask)
    runner("--seed", 4, *option_words(choices), "--initial", f"{start}:3", "--fixed", mask, "--history", given)
    read = tavrel.read_history(given)
    assert read.history_lead.startswith("# tavrel --seed 4 ") and read.history_lead.count("\n") == 1
    for words in (f"--initial {start}:3 --initial-sha256 ", f"--fixed {mask} --fixed-sha256 "):
        assert words in read.history_lead
    ours = tmp_path / "ours.csv.gz"
    tavrel.write_history(read, ours)
    assert gzip.decompress(ours.read_bytes()) == gzip.decompress(given.read_bytes())
    started = tavrel.run(seed=2, grid=read.grids[2], **choices)
    _, log, _ = runner("--seed", 2, *option_words(choices), "--initial", f"{given}:2")
    assert started.log == log.splitlines()

    shared = dict(choices, fixed_share=0.1)
    theirs, mine = tmp_path / "share.csv", tmp_path / "mine.csv"
    runner("--seed", 8, *option_words(shared), "--history", theirs)
    tavrel.write_history(tavrel.run(seed=8, **shared), mine)
    assert mine.read_bytes() == theirs.read_bytes()
    assert theirs.read_bytes().startswith(b"# tavrel --seed 8 ") and b"--fixed-share 0.1" in theirs.read_bytes()


def test_a_damaged_gzip_history_is_refused(tmp_path):
    import gzip
    path = tmp_path / "h.csv.gz"
    path.write_bytes(gzip.compress(b"round,changes,entropy,count1,grid\n0,,0.0000,9,111111111\n")[:-9])
    with pytest.raises(ValueError, match=r"^tavrel.read_history: .*h.csv.gz: its gzip stream is damaged or cut short"):
        tavrel.read_history(path)


def test_a_models_run_so_far_is_written(tmp_path):
    model = tavrel.Model(seed=3, size=10, radius=2, rounds=20)
    model.step()
    model.step()
    tavrel.write_history(model, tmp_path / "h.csv")
    read = tavrel.read_history(tmp_path / "h.csv")
    np.testing.assert_array_equal(read.grids, model.result().grids)


MASK = (np.arange(7 * 5).reshape(5, 7) % 3 == 0)


def _savetxt(**options):
    def write(path):
        np.savetxt(path, MASK.astype(int), **options)
    return write


MASK_FORMS = {
    "runner_rows": lambda path: path.write_text("".join("".join(map(str, row)) + "\n" for row in MASK.astype(int))),
    "savetxt_spaces": _savetxt(fmt="%d"),
    "savetxt_commas": _savetxt(fmt="%d", delimiter=","),
    "savetxt_default_floats": _savetxt(),
    "write_mask": lambda path: tavrel.write_mask(MASK, path),
}


@pytest.mark.parametrize("form", MASK_FORMS)
def test_a_mask_reads_back_in_every_form_and_fixes_the_runners_agents(form, tmp_path):
    path = tmp_path / "mask.txt"
    MASK_FORMS[form](path)
    read = tavrel.read_mask(path)
    assert read.dtype == bool
    np.testing.assert_array_equal(read, MASK)
    played = tavrel.run(seed=4, size="7x5", radius=1, rounds=6, noise=0.1, fixed=read)
    written = tmp_path / "written.txt"
    tavrel.write_mask(read, written)
    _, _, err = runner("--seed", 4, "--size", "7x5", "--radius", 1, "--rounds", 6, "--noise", 0.1,
                       "--fixed", written, "--fingerprint")
    assert f"fingerprint: {played.fingerprint}" in err.splitlines()


def test_a_mask_on_one_line_takes_its_shape_from_size(tmp_path):
    path = tmp_path / "mask.txt"
    path.write_text("".join(map(str, MASK.astype(int).ravel())) + "\n")
    np.testing.assert_array_equal(tavrel.read_mask(path, size=(7, 5)), MASK)
    with pytest.raises(ValueError, match="35 agents are no square world; give size"):
        tavrel.read_mask(path)


BAD_FILES = {
    "mask_with_a_two": ("read_mask", "0102\n0000\n", "only 0 and 1 are allowed"),
    "mask_of_words": ("read_mask", "yes no\n", "only 0 and 1 are allowed"),
    "history_header": ("read_history", "round,entropy,grid\n0,1.0,12\n", "line 1 is not a history header"),
    "history_round_missing": ("read_history", "round,changes,entropy,count1,count2,grid\n0,,0.6931,2,2,1212\n"
                              "2,0,0.6931,2,2,1212\n", "line 3 is not round 1's row"),
    "history_grid_length": ("read_history", "round,changes,entropy,count1,count2,grid\n0,,0.6931,2,2,1212\n"
                            "1,0,0.6931,2,2,121212121\n", "line 3: the grid has 9 agents"),
    "history_strategy_above_k": ("read_history", "round,changes,entropy,count1,count2,grid\n0,,0.6931,2,2,1213\n",
                                 "line 2: the grid has 4 agents of strategies up to 3"),
    "history_grid_not_its_world": ("read_history", "round,changes,entropy,count1,count2,width,height,grid\n"
                                   "0,,0.6931,2,2,3,2,1212\n", "line 2: the grid has 4 agents; its 3x2 world has 6"),
    "history_world_changes": ("read_history", "round,changes,entropy,count1,count2,width,height,grid\n"
                              "0,,0.6931,3,3,3,2,121212\n1,0,0.6931,3,3,2,3,121212\n",
                              "line 3 names a 2x3 world; the file's first row a 3x2 one"),
    "history_world_not_numbers": ("read_history", "round,changes,entropy,count1,count2,width,height,grid\n"
                                  "0,,0.6931,3,3,3,0,121212\n", "line 2: width and height are not whole numbers"),
}


@pytest.mark.parametrize("name", BAD_FILES)
def test_bad_files_are_refused_naming_the_line(name, tmp_path):
    reader, text, message = BAD_FILES[name]
    path = tmp_path / "file.txt"
    path.write_text(text)
    with pytest.raises(ValueError) as raised:
        getattr(tavrel, reader)(path)
    assert message in str(raised.value) and "\n" not in str(raised.value)


def test_a_file_that_cannot_be_written_leaves_nothing(tmp_path):
    (tmp_path / "folder").mkdir()
    with pytest.raises(OSError, match="folder"):
        tavrel.write_mask(MASK, tmp_path / "folder")
    with pytest.raises(ValueError, match="an H x W array of 0 and 1"):
        tavrel.write_mask(np.full((2, 2), 2), tmp_path / "mask.txt")
    with pytest.raises(ValueError, match="kept the grids of 2 of its 6 rounds"):
        tavrel.write_history(tavrel.run(seed=1, rounds=5, noise=0.1, keep=5), tmp_path / "h.csv")
    assert sorted(p.name for p in tmp_path.iterdir()) == ["folder"]


# The readers against damaged files, as the fuzz targets play the runner's: from the
# fuzz corpus's histories and masks, seeded byte changes, insertions, deletions and
# cuts. Each read either gives a result of the file's own shape or raises ValueError
# in one line naming the reader; nothing else escapes.
def _damaged(seed_bytes, rng):
    data = bytearray(seed_bytes)
    for _ in range(rng.integers(1, 4)):
        kind, at = rng.integers(0, 4), int(rng.integers(0, len(data) + 1))
        if kind == 0 and data:
            data[min(at, len(data) - 1)] = int(rng.choice(list(b"0123456789,\r\n .-e\x00\xff")))
        elif kind == 1:
            data[at:at] = bytes(rng.choice(list(b"0159,\n\r x\x80"), size=int(rng.integers(1, 4))))
        elif kind == 2:
            del data[at:at + int(rng.integers(1, 5))]
        else:
            del data[at:]
    return bytes(data)


@pytest.mark.parametrize("reader, seed_file", [("read_history", "history"), ("read_history", "two-strategies-crlf"),
                                               ("read_history", "history-of-its-world"), ("read_mask", "mask")])
def test_damaged_files_give_a_result_or_one_line(reader, seed_file, tmp_path):
    from conftest import SOURCE

    seed_bytes = (SOURCE / "tests" / "fuzz" / "corpus" / "fuzz_history_file" / seed_file).read_bytes()
    rng = np.random.default_rng(17)
    path = tmp_path / "damaged"
    for _ in range(300):
        path.write_bytes(_damaged(seed_bytes, rng))
        try:
            result = tavrel.read_history(path, size=(4, 3)) if reader == "read_history" else tavrel.read_mask(path)
        except ValueError as error:
            assert str(error).startswith(f"tavrel.{reader}: ") and "\n" not in str(error), path.read_bytes()
            continue
        if reader == "read_mask":
            assert result.dtype == bool and result.ndim == 2 and result.size > 0
        else:
            assert result.grids.shape[0] == len(result.entropy) == result.counts.shape[0]
            assert result.grids.min() >= 1 and result.grids.max() <= result.counts.shape[1]
