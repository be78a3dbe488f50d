#!/usr/bin/env python3
"""The desktop program Tavrel_demo1 on a real X server: an Xvfb of its own, no window
manager. Reads the screen back with ImageMagick's `import` and drives the window with
xdotool.

  xvfb_window.py test PROGRAM WINDOW_CHECK
      Finds the window "Tavrel 2020"; checks that the map shows only strategy colours
      parted by black lines and that the empty chart frame is drawn; presses Start,
      waits for the first band of the chart, and closes the window in the middle of the
      run, once by End and once by the close box (WM_DELETE_WINDOW): each time the
      program must end with exit code 0. Then a seeded run at the fastest pace to its
      end, and the round control moved by the keyboard: Home shows round 0 (another map,
      round 0 in the round counter's place), End the last round's map again. Then
      painting: strategy 3 dragged along a row of the map and the fixed mark along
      another show on the map, and Start plays from them to the run's end. Then the
      keys after a run: Start has the focus again, so Space and Enter each play a new
      run with the window open, and Tab then Enter reaches End and ends the program
      with exit code 0. Then the "Experiment…" dialog: a small plan typed into its
      first edits and started by Enter fills its results file with every run while the
      window stays up; its close box hides the dialog and End ends the program with
      exit code 0.
      Last, a start-up error with standard error not a terminal (as from a desktop
      entry): a message box says it as well, and once it is closed the program ends
      with exit code 2.
  xvfb_window.py screenshot PROGRAM WINDOW_CHECK OUT.png
      Starts the program with --seed 7, presses Start, waits until the run is over
      (nothing on the window changes for a second) and saves the window as OUT.png;
      then ends the program by End.

Every place in the window comes from the form's layout table (WINDOW_CHECK, the
program tests/ui/window_check, tells it); the driving itself is tests/ui/window_driver.py,
shared with the Win32 window's driver under Wine (wine_window.py).

Exit code 0 when all is well, 1 with the reasons on failure, 77 (skipped) when Xvfb,
xdotool or import is not installed.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from window_driver import (BLACK, NAVY, STRATEGY_COLOURS, WHITE, Failure, Layout, Program, Xvfb, wait_for)

SKIP = 77
MAP = "MapBox"
CHART = "ProcessBox"


def map_pixels(program, screen):
    """One pixel inside each 8 x 8 cell of the default world's map."""
    size = program.layout[MAP].width
    return [program.pixel(screen, MAP, x, y) for y in range(3, size, 8) for x in range(3, size, 8)]


def fastest_pace(program):
    """The pace control's handle to its right end: the fastest pace."""
    program.click(program.layout["PaceBar1"].right_end(4))
    program.key("End")


def map_problems(program, screen):
    """Only strategy colours parted by black lines: each 8 x 8 cell a black ring round a
    6 x 6 inside of one strategy colour."""
    problems = []
    colours = set()
    for cx in range(50):
        for cy in range(50):
            inside = set()
            for i in range(8):
                for j in range(8):
                    colour = program.pixel(screen, MAP, 8 * cx + i, 8 * cy + j)
                    if i in (0, 7) or j in (0, 7):
                        if colour != BLACK:
                            problems.append(f"map pixel {8 * cx + i},{8 * cy + j} of a cell's ring is {colour}")
                    else:
                        inside.add(colour)
            if len(inside) != 1 or not inside <= STRATEGY_COLOURS:
                problems.append(f"cell {cx + 1},{cy + 1} holds {sorted(inside)}")
            colours |= inside
            if len(problems) > 5:
                return problems
    if len(colours) < 2:
        problems.append(f"the map shows only {colours}")
    return problems


def frame_problems(program, screen):
    """The empty chart: white, black axes at x = 10 and y = 330, a navy title. The top
    of the vertical axis lies under the background of the label "frequency"."""
    problems = []
    for y in range(40, 330):
        if program.pixel(screen, CHART, 10, y) != BLACK:
            problems.append(f"vertical axis at 10,{y}")
    for x in range(10, 210):
        if program.pixel(screen, CHART, x, 330) != BLACK:
            problems.append(f"horizontal axis at {x},330")
    for x, y in ((100, 200), (20, 40), (205, 320), (230, 200)):
        if program.pixel(screen, CHART, x, y) != WHITE:
            problems.append(f"chart background at {x},{y} is {program.pixel(screen, CHART, x, y)}")
    title = {program.pixel(screen, CHART, x, y) for x in range(60, 200) for y in range(2, 18)}
    if NAVY not in title:
        problems.append("no navy title")
    return problems[:6]


def opening_problems(program, screen):
    return map_problems(program, screen) + frame_problems(program, screen)


def first_band_drawn(program, screen):
    return any(program.pixel(screen, CHART, x, y) in STRATEGY_COLOURS for x in range(11, 18) for y in range(80, 330))


def window_test(path, layout):
    with Xvfb(QT_QPA_PLATFORM="xcb") as xvfb:
        for closer in ("End", "close box"):
            program = Program(xvfb, layout, [path, "--seed", "7"])
            try:
                wait_for(lambda: opening_problems(program, xvfb.screen()), "the opening window", 20)
                program.click("BitBtn1")
                wait_for(lambda: first_band_drawn(program, xvfb.screen()), "no band after Start", 20)
                program.check_running("in the run")
                if closer == "End":
                    program.click("BitBtn2")
                else:
                    xvfb.close_box(program.window)
                program.wait_exit(f"{closer} in the middle of a run")
                print(f"window at {program.x},{program.y} {program.width}x{program.height}: map and frame "
                      f"drawn, Start ran, {closer} in the run ended it with exit code 0")
            finally:
                program.kill()
        scrub_test(xvfb, path, layout)
        paint_test(xvfb, path, layout)
        keys_after_run_test(xvfb, path, layout)
        experiment_test(xvfb, path, layout)
        refusal_box_test(xvfb, path)


def scrub_test(xvfb, path, layout):
    program = Program(xvfb, layout, [path, "--seed", "7"])
    try:
        wait_for(lambda: map_problems(program, xvfb.screen()), "the opening map", 20)
        fastest_pace(program)
        program.click("BitBtn1")
        wait_for(lambda: first_band_drawn(program, xvfb.screen()), "no band after Start", 20)
        program.wait_still("the run did not end within two minutes", 120)
        program.check_running("in the run")
        last = map_pixels(program, xvfb.screen())
        # The control's handle stands at its right end after a run; a click there gives
        # it the focus without moving it.
        program.click(program.layout["RoundBar1"].right_end(5))
        program.key("Home")
        wait_for(lambda: map_pixels(program, xvfb.screen()) != last or ["the map still shows the last round"],
                 "Home on the round control", 10)
        wait_for(lambda: map_problems(program, xvfb.screen()), "round 0's map", 10)
        program.key("End")
        wait_for(lambda: map_pixels(program, xvfb.screen()) == last or ["the map is not the last round's"],
                 "End on the round control", 10)
        program.click("BitBtn2")
        program.wait_exit("End after scrubbing")
        print("seeded run at the fastest pace: Home on the round control showed round 0, End the last round")
    finally:
        program.kill()


YELLOW = (255, 255, 0)


def paint_test(xvfb, path, layout):
    program = Program(xvfb, layout, [path, "--seed", "7"])
    try:
        wait_for(lambda: map_problems(program, xvfb.screen()), "the opening map", 20)
        box = program.layout[MAP]
        # Cells of 8 pixels in the default world: cell x's middle is 8 (x - 1) + 3 in the box.
        row = lambda y: [(box.x + 8 * (x - 1) + 3, box.y + 8 * (y - 1) + 3) for x in (3, 45)]
        program.click("PaintBtn3")
        program.drag(*row(20))
        wait_for(lambda: all(program.pixel(xvfb.screen(), MAP, 8 * (x - 1) + 3, 8 * 19 + 3) == YELLOW
                             for x in range(3, 46)) or ["row 20 is not strategy 3's"], "painting row 20", 10)
        program.click("FixBtn1")
        program.drag(*row(30))
        wait_for(lambda: all(program.pixel(xvfb.screen(), MAP, 8 * (x - 1) + 3, 8 * 29 + 3) == WHITE
                             for x in range(3, 46)) or ["row 30 has no fixed marks"], "fixing row 30", 10)
        fastest_pace(program)
        program.click("BitBtn1")
        program.wait_still("the painted run did not end within two minutes", 120)
        program.check_running("after the painted run")
        program.click("BitBtn2")
        program.wait_exit("End after the painted run")
        print("painting: strategy 3 and fixed marks dragged along two rows, and a run played from them")
    finally:
        program.kill()


# After a run the keys reach Start first: (keys, whether the window stays open and plays
# a new run). Played in turn in one window.
KEYS_AFTER_RUN = [
    (["space"], True),
    (["Return"], True),
    (["Tab", "Return"], False),
]


def keys_after_run_test(xvfb, path, layout):
    # No --seed: each run draws its own population, so a new run leaves another map.
    program = Program(xvfb, layout, [path])
    try:
        wait_for(lambda: map_problems(program, xvfb.screen()), "the opening map", 20)
        fastest_pace(program)
        program.click("BitBtn1")
        wait_for(lambda: first_band_drawn(program, xvfb.screen()), "no band after Start", 20)
        program.wait_still("the run did not end within two minutes", 120)
        for keys, stays in KEYS_AFTER_RUN:
            last = map_pixels(program, xvfb.screen())
            for i, key in enumerate(keys):
                if stays or i + 1 < len(keys):
                    program.key(key)
                else:
                    # The window closes on the key's press, so that sending its release
                    # to it fails: what counts is how the program ends.
                    subprocess.run(["xdotool", "key", "--window", str(program.window), key], env=xvfb.env,
                                   capture_output=True, timeout=30)
            named = " then ".join(keys)
            if stays:
                wait_for(lambda: map_pixels(program, xvfb.screen()) != last or ["the map is the last run's"],
                         f"{named} after a run played no new run", 20)
                program.wait_still(f"the run after {named} did not end within two minutes", 120)
                program.check_running(f"after {named}")
            else:
                program.wait_exit(f"{named} after a run")
                # The key's release went to no window: let it go on the server, or the
                # key stays down and repeats into the next program's windows.
                xvfb.run("xdotool", "keyup", *keys)
        print("after a run: " + "; ".join(" then ".join(keys) + (" played a new run" if stays else " ended it")
                                          for keys, stays in KEYS_AFTER_RUN))
    finally:
        program.kill()


def refusal_box_test(xvfb, path):
    """A start-up error with standard error not a terminal: a message box, then exit 2."""
    # stderr is a pipe here, as it is no terminal when a desktop entry starts the program.
    process = subprocess.Popen([path, "--size", "20"], env=xvfb.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        deadline = time.monotonic() + 30
        while True:
            boxes = xvfb.find("Tavrel_demo1")
            if boxes:
                break
            if process.poll() is not None:
                raise Failure(f"the program ended with exit code {process.returncode} and showed no message box: "
                              f"{process.stderr.read().decode().strip()}")
            if time.monotonic() > deadline:
                raise Failure("no message box for --size 20")
            time.sleep(0.2)
        # Its OK button takes Enter in whichever of the box's windows the search found.
        deadline = time.monotonic() + 20
        while process.poll() is None and time.monotonic() < deadline:
            for box in boxes:
                subprocess.run(["xdotool", "key", "--window", str(box), "Return"], env=xvfb.env, capture_output=True,
                               timeout=30)
            time.sleep(0.5)
        try:
            code = process.wait(1)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end once its message box was closed")
        err = process.stderr.read().decode().strip()
        if code != 2 or "the default 15 is too large for a 20x20 world" not in err:
            raise Failure(f"--size 20: exit code {code}, stderr {err!r}")
        print("--size 20 with no terminal: message box shown, then exit code 2 with the line on stderr")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


# The dialog's first edits in their order (the settings table's), and what is typed into
# them: 20 x 16 agents, 30 rounds, so that its ten runs take a moment.
EXPERIMENT_EDITS = ["30", "", "", "", "", "", "", "20x16", "3"]


def experiment_test(xvfb, path, layout):
    with tempfile.TemporaryDirectory() as folder:
        results = os.path.join(folder, "experiment.csv")
        program = Program(xvfb, layout, [os.path.abspath(path), "--seed", "7"], cwd=folder)
        try:
            wait_for(lambda: map_problems(program, xvfb.screen()), "the opening map", 20)
            program.click("ExperimentBtn1")
            found = []
            wait_for(lambda: bool(found.extend(xvfb.find("Experiment")) or found) or ["no dialog"],
                     'the "Experiment" dialog after its button', 20)
            dialog = str(found[0])
            for text in EXPERIMENT_EDITS:
                if text:
                    xvfb.run("xdotool", "type", "--window", dialog, text)
                xvfb.run("xdotool", "key", "--window", dialog, "Tab")
            xvfb.run("xdotool", "key", "--window", dialog, "Return")

            def rows():
                if not os.path.exists(results):
                    return [f"no {results}"]
                with open(results) as file:
                    lines = file.read().splitlines()
                if len(lines) != 11 or not lines[0].startswith("run,"):
                    return [f"{len(lines)} lines"]
                return []

            wait_for(rows, "the experiment's results file with its ten runs", 60)
            program.check_running("after the experiment")
            with open(results) as file:
                first = file.read().splitlines()[1].split(",")
            if first[1] != "30" or "20x16" not in first:
                raise Failure(f"the experiment's first row is not of the plan typed: {','.join(first)}")
            xvfb.close_box(int(dialog))
            wait_for(lambda: not xvfb.find("Experiment") or ["the dialog is still shown"], "its close box", 10)
            program.click("BitBtn2")
            program.wait_exit("End after an experiment")
            print("Experiment…: a plan typed and started by Enter wrote its ten runs; its close box hid it, "
                  "End ended the program")
        finally:
            program.kill()


def screenshot(path, layout, out):
    with Xvfb(QT_QPA_PLATFORM="xcb") as xvfb:
        program = Program(xvfb, layout, [path, "--seed", "7"])
        try:
            wait_for(lambda: map_problems(program, xvfb.screen()), "the opening map", 20)
            program.click("BitBtn1")
            program.wait_still("the run did not end within two minutes", 120)
            program.check_running("in the run")
            program.save_still(out)
            program.click("BitBtn2")
            program.wait_exit("End")
            print(f"saved {out} ({program.width}x{program.height})")
        finally:
            program.kill()


def main(argv):
    if len(argv) < 4 or argv[1] not in ("test", "screenshot") or (argv[1] == "screenshot") != (len(argv) == 5):
        print(__doc__, file=sys.stderr)
        return 2
    missing = [tool for tool in ("Xvfb", "xdotool", "import") if not shutil.which(tool)]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (script/bootstrap installs them)")
        return SKIP
    try:
        layout = Layout(argv[3])
        if argv[1] == "test":
            window_test(argv[2], layout)
        else:
            screenshot(argv[2], layout, argv[4])
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
