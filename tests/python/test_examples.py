"""The examples: the Dask sweep joins its shares into the one-machine table, and the
phase diagram writes its picture."""

import os
import subprocess
import sys

import pandas as pd

import tavrel
from conftest import SOURCE


def run_example(name, *args):
    done = subprocess.run([sys.executable, str(SOURCE / "examples" / name), *map(str, args)],
                          capture_output=True, text=True, env=dict(os.environ, MPLBACKEND="Agg"), timeout=300)
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_dask_shares_joined_equal_one_machines_sweep(tmp_path):
    out = tmp_path / "dask.csv"
    run_example("dask_sweep.py", "--rounds", "50", "--impact", "d2,d,ru", "--dims", "1,2", "--replicates", "1",
                "--base-seed", "17", "--shares", "3", "--workers", "2", "--out", out)
    whole = tavrel.sweep(rounds=50, impact="d2,d,ru", dims=[1, 2], replicates=1, base_seed=17, jobs=2)
    pd.testing.assert_frame_equal(tavrel.read_sweep_csv(out), whole)


def test_phase_diagram_writes_its_png(tmp_path):
    out = tmp_path / "phase.png"
    run_example("phase_diagram.py", "--thresholds", "0.5:2.5:1", "--replicates", "1", "--rounds", "30",
                "--out", out)
    assert out.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
