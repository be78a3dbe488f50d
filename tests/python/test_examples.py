"""The examples: the Dask sweep joins its shares into the runner's results file, byte for
byte, and the phase diagram writes its picture."""

import os
import subprocess
import sys

from conftest import SOURCE, runner


def run_example(name, *args):
    done = subprocess.run([sys.executable, str(SOURCE / "examples" / name), *map(str, args)],
                          capture_output=True, text=True, env=dict(os.environ, MPLBACKEND="Agg"), timeout=300)
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_dask_shares_joined_write_the_runners_results_file(tmp_path):
    # Thresholds 0 and 1 (written "0.0", "1.0"), one dimension's empty dist2 and count5,
    # entropies and interfaces with trailing zeros: the forms a table loses in pandas.
    sweep = ["--rounds", "50", "--impact", "d2,ru", "--dims", "1,2", "--threshold", "0,1,0.25", "--replicates", "1",
             "--base-seed", "17", "--structure"]
    out = tmp_path / "dask.csv"
    run_example("dask_sweep.py", *sweep, "--shares", "3", "--workers", "2", "--out", out)
    runner("sweep", *sweep, "--out", tmp_path / "runner.csv")
    assert out.read_bytes() == (tmp_path / "runner.csv").read_bytes()


def test_phase_diagram_writes_its_png(tmp_path):
    out = tmp_path / "phase.png"
    run_example("phase_diagram.py", "--thresholds", "0.5:2.5:1", "--replicates", "1", "--rounds", "30",
                "--out", out)
    assert out.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
