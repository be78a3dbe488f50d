#!/usr/bin/env python3
"""The Python module against the C++ core: one whole run (the window's opening choices,
seed 1, as bench_run's DefaultRun/1 plays it) through tavrel.run, and the sweep of
bench_sweep (32 runs) through tavrel.sweep with one and two threads. Prints the best
time of each side over a few repetitions, played in turn (the best is the least
disturbed by other work on the machine), and their ratio.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--build build] [--repetitions 5]
"""

import argparse
import json
import pathlib
import subprocess
import tempfile
import time

import tavrel


def best_cpp(program, name, repetitions, counter=None):
    # A file, not the console: some programs show their figures with a reporter of their own.
    with tempfile.TemporaryDirectory() as folder:
        out = pathlib.Path(folder) / "bench.json"
        subprocess.run([str(program), f"--benchmark_filter=^{name}$", f"--benchmark_repetitions={repetitions}",
                        f"--benchmark_out={out}", "--benchmark_out_format=json"], capture_output=True, check=True)
        rows = [b for b in json.loads(out.read_text())["benchmarks"] if b.get("run_type") == "iteration"]
    if counter:
        return max(b[counter] for b in rows)
    scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}
    return min(b["real_time"] * scale[b["time_unit"]] for b in rows)


def best_python(play, repetitions):
    best = float("inf")
    for _ in range(repetitions):
        start = time.perf_counter()
        play()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build", type=pathlib.Path)
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()
    n = args.repetitions

    # Each side played in turn, so that both meet the same load on a shared machine.
    cpp_run = py_run = float("inf")
    for _ in range(n):
        cpp_run = min(cpp_run, best_cpp(args.build / "bench" / "bench_run", "DefaultRun/1", 1))
        py_run = min(py_run, best_python(lambda: tavrel.run(seed=1), 1))
    rounds = tavrel.run(seed=1).rounds_played
    print(f"one run ({rounds} rounds): C++ {cpp_run * 1e3:.1f} ms, Python {py_run * 1e3:.1f} ms, "
          f"overhead {100 * (py_run / cpp_run - 1):+.1f}%")

    sweep_args = dict(rounds=50, dims=[1, 2], impact="d2,d,sqrt,ru", replicates=4, base_seed=1)
    for jobs in (1, 2):
        cpp_rate = py_rate = 0.0
        for _ in range(n):
            cpp_rate = max(cpp_rate, best_cpp(args.build / "bench" / "bench_sweep",
                                              f"SweepJobs{jobs}/min_time:2.000/real_time", 1, counter="runs/s"))
            py_rate = max(py_rate, 32 / best_python(lambda: tavrel.sweep(jobs=jobs, **sweep_args), 1))
        print(f"sweep of 32 runs, {jobs} thread(s): tavrel sweep {cpp_rate:.1f} runs/s, Python {py_rate:.1f} runs/s, "
              f"ratio {py_rate / cpp_rate:.3f}")


if __name__ == "__main__":
    main()
