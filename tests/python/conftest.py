"""Shared helpers of the Python module's tests: the runner to compare with and a way to
play it. CTest sets TAVREL_BIN (build/cli/tavrel) and PYTHONPATH (build/python)."""

import os
import pathlib
import subprocess
import threading

import pytest

SOURCE = pathlib.Path(os.environ.get("TAVREL_SOURCE", pathlib.Path(__file__).resolve().parents[2]))
TAVREL = os.environ.get("TAVREL_BIN", str(SOURCE / "build" / "cli" / "tavrel"))


def runner(*args, check=True):
    """Plays the runner with args under the C locale: (exit code, stdout, stderr)."""
    env = dict(os.environ, LC_ALL="C")
    done = subprocess.run([TAVREL, *map(str, args)], capture_output=True, text=True, env=env)
    if check and done.returncode != 0:
        raise AssertionError(f"tavrel {' '.join(map(str, args))}: exit {done.returncode}: {done.stderr}")
    return done.returncode, done.stdout, done.stderr


def option_words(choices):
    """The runner's option words for keyword choices."""
    words = []
    for name, value in choices.items():
        words += ["--" + name.replace("_", "-"), str(value)]
    return words


@pytest.fixture
def tmp_csv(tmp_path):
    return tmp_path / "out.csv"


def ticks_during(action):
    """How many times another Python thread ticked (once a millisecond at most) while
    action() ran: many when the module lets go of the interpreter while it plays."""
    ticks = []
    stop = threading.Event()

    def tick():
        while not stop.is_set():
            ticks.append(1)
            stop.wait(0.001)

    thread = threading.Thread(target=tick)
    thread.start()
    before = len(ticks)
    try:
        action()
        return len(ticks) - before
    finally:
        stop.set()
        thread.join()
