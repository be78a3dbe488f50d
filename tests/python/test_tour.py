"""The tour notebook (examples/tour.ipynb) played headless as a reader plays it: its
cells raise nothing, and the runs it displays, opened in headless Chromium, show at
round k of their sliders round k's map, pixel for pixel as the runner draws the
--history grid of the same seed and choices."""

import base64
import html
import json
import os
import re
import shutil
import subprocess
import sys

import matplotlib.image
import numpy as np
import PIL.Image
import pytest

# Debian's python3-nbclient, -nbformat and -ipykernel (script/bootstrap); another
# interpreter the module was built for may lack them.
for needed in ("nbformat", "nbclient", "ipykernel"):
    pytest.importorskip(needed, reason=f"{sys.executable} has no {needed} to play the tour notebook")
import nbformat  # noqa: E402
from nbclient import NotebookClient  # noqa: E402

import tavrel
from conftest import SOURCE, runner


@pytest.fixture(scope="module")
def tour(tmp_path_factory):
    notebook = nbformat.read(SOURCE / "examples" / "tour.ipynb", as_version=4)
    work = tmp_path_factory.mktemp("tour")
    saved = dict(os.environ)
    # The kernel as a reader's: matplotlib's notebook backend, not the tests' Agg.
    os.environ.pop("MPLBACKEND", None)
    os.environ["PYDEVD_DISABLE_FILE_VALIDATION"] = "1"
    # The kernel starts elsewhere: it runs this interpreter and imports the module these
    # tests import.
    package = os.path.dirname(os.path.dirname(os.path.abspath(tavrel.__file__)))
    os.environ["PYTHONPATH"] = os.pathsep.join([package, os.environ.get("PYTHONPATH", "")])
    kernels = tmp_path_factory.mktemp("jupyter")
    (kernels / "kernels" / "tavrel-tests").mkdir(parents=True)
    (kernels / "kernels" / "tavrel-tests" / "kernel.json").write_text(json.dumps({
        "argv": [sys.executable, "-m", "ipykernel_launcher", "-f", "{connection_file}"],
        "display_name": "tavrel tests", "language": "python"}))
    os.environ["JUPYTER_PATH"] = os.pathsep.join([str(kernels), os.environ.get("JUPYTER_PATH", "")])
    try:
        NotebookClient(notebook, timeout=300, kernel_name="tavrel-tests",
                       resources={"metadata": {"path": str(work)}}).execute()
    finally:
        os.environ.clear()
        os.environ.update(saved)
    return notebook, work


def outputs(notebook):
    return [output for cell in notebook.cells if cell.cell_type == "code" for output in cell.outputs]


def test_tour_plays_through_and_shows_runs_and_figures(tour):
    notebook, work = tour
    kinds = [output.output_type for output in outputs(notebook)]
    assert "error" not in kinds
    shown = [output.get("data", {}) for output in outputs(notebook)]
    assert sum("tavrel-run" in data.get("text/html", "") for data in shown) == 2
    # r.show(k), the plot and the intervention's figure.
    assert sum("image/png" in data for data in shown) == 3
    # The saved animation: every round of the run, 0 .. N.
    first = json.loads(html.unescape(re.search(r'data-run="([^"]*)"', next(
        data["text/html"] for data in shown if "tavrel-run" in data.get("text/html", ""))).group(1)))
    with PIL.Image.open(work / "run.gif") as movie:
        assert movie.n_frames == first["rounds_played"] + 1


def run_words(about):
    words = ["--seed", str(about["seed"])]
    for name, value in about["choices"].items():
        words += [f"--{name}", value]
    return words


def history_grids(about, tmp_path):
    """The runner's --history of a run: its grids, (N+1, H, W)."""
    path = tmp_path / "history.csv"
    runner(*run_words(about), "--history", path)
    lines = path.read_text().splitlines()
    grids = np.stack([np.frombuffer(line.rsplit(",", 1)[1].encode(), dtype=np.uint8) - ord("0")
                      for line in lines[1:]])
    width, height = map(int, about["choices"].get("size", "50x50").split("x"))
    return grids.reshape(len(grids), height, width)


# Worlds other than the notebook's, shown on the same page: wider than high with ringed
# cells of 13 by 20 pixels, cells of 3 or 4 without rings, and above 400 cells a side,
# where some columns have no pixel.
OTHER_WORLDS = [dict(seed=5, size=(30, 20), radius=5, rounds=6), dict(seed=6, size=(120, 100), radius=5, rounds=3),
                dict(seed=7, size=(450, 30), radius=5, rounds=2)]


def test_displayed_runs_sliders_show_the_runners_rounds(tour, tmp_path):
    node = shutil.which("node")
    if node is None:
        pytest.skip("no node on PATH to drive Chromium (script/bootstrap --web installs it)")
    notebook, _ = tour
    fragments = [data["text/html"] for data in (output.get("data", {}) for output in outputs(notebook))
                 if "tavrel-run" in data.get("text/html", "")]
    for world in OTHER_WORLDS:
        fragments.append(tavrel.run(**world)._repr_html_())
    abouts = [json.loads(html.unescape(re.search(r'data-run="([^"]*)"', text).group(1))) for text in fragments]
    histories = []
    for about in abouts:
        histories.append(history_grids(about, tmp_path))
        assert histories[-1].shape[0] == about["rounds_played"] + 1
        # The picture rule itself against the runner's own map of the run's last round.
        map_png = tmp_path / "map.png"
        runner(*run_words(about), "--map-png", map_png)
        drawn = np.rint(matplotlib.image.imread(map_png)[:, :, :3] * 255).astype(np.uint8)
        np.testing.assert_array_equal(tavrel.map_picture(histories[-1][-1]), drawn)

    page = tmp_path / "page.html"
    page.write_text("<!DOCTYPE html><html><body>" + "<hr>".join(fragments) + "</body></html>")
    last = [len(history) - 1 for history in histories]
    # Back and forth on the first run, then the others: each move must leave the other
    # runs at their rounds.
    steps = [[0, 0], [0, last[0] // 2], [0, 1], [0, last[0]], [1, 0], [1, last[1]], [2, 1], [3, 2], [4, 1], [0, 2]]
    (tmp_path / "steps.json").write_text(json.dumps(steps))
    done = subprocess.run([node, str(SOURCE / "tests" / "python" / "run_html_check.mjs"), str(page),
                           str(tmp_path / "steps.json"), str(tmp_path / "seen.json")],
                          capture_output=True, text=True, timeout=300)
    if done.returncode == 77:
        pytest.skip(done.stdout.strip())
    assert done.returncode == 0, done.stderr
    seen = json.loads((tmp_path / "seen.json").read_text())
    assert seen["problems"] == []
    assert seen["runs"] == len(fragments)

    rounds_shown = list(last)
    for step in seen["steps"]:
        rounds_shown[step["run"]] = step["round"]
        assert step["shown"] == rounds_shown
        pixels = np.frombuffer(base64.b64decode(step["pixels"]), dtype=np.uint8)
        pixels = pixels.reshape(step["height"], step["width"], 4)
        assert (pixels[:, :, 3] == 255).all()
        expected = tavrel.map_picture(histories[step["run"]][step["round"]])
        assert pixels.shape[:2] == expected.shape[:2]
        mismatched = np.argwhere((pixels[:, :, :3] != expected).any(axis=2))
        assert len(mismatched) == 0, (f"run {step['run']} round {step['round']}: {len(mismatched)} pixels differ, "
                                      f"first at (y, x) {tuple(mismatched[0])}")
