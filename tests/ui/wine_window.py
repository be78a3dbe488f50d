#!/usr/bin/env python3
"""The Win32 window, Tavrel_demo1.exe, under Wine on the Windows stage's display (DISPLAY
and the Wine prefix come from script/test-windows), against the Linux programs:

  wine_window.py WINDOW.exe LINUX_TAVREL LINUX_WINDOW WINDOW_CHECK RESULTS.csv WORK

- a seeded Start played to the run's end (--play-to) leaves the memo of `tavrel --seed 5`
  and the map of its --map-png;
- Esc (Stop) during a run that cannot have ended ends it after its round, the memo
  holding the runner's first rounds;
- at opening the boxes show the set-up of seed 5 as the first frame of the runner's
  movie shows it, and the whole window agrees with the Qt window's picture of itself
  (--grab) by the form's layout (window_check compare); End closes it;
- once a run has ended (--keep-open): round 3 picked on the round control by the
  keyboard and "Save picture…" through the save dialog give round 3's map and chart
  bands; "Save movie…" gives every round's map of the runner's movie; after Replay the
  picture shows the last round;
- a results row replayed (--replay RESULTS.csv:15) plays the row's run.

Every place comes from the form's layout table (window_check places); the window is
waited on for what it shows or writes, not for the time a step should take. Exit code 0
when all is well, 1 with every failure named.
"""

import os
import subprocess
import sys
import tempfile
import time

from window_driver import BANDS_HEIGHT, BANDS_TOP, SAVED_BANDS_HEIGHT, Display, Failure, Layout, Program


class Stage:
    def __init__(self, exe, linux, qt_window, check, results, work):
        self.exe, self.linux, self.qt_window, self.check = exe, linux, qt_window, check
        self.results, self.work = results, work
        self.layout = Layout(check)
        self.display = Display(os.environ["DISPLAY"])
        self.failures = []

    # Files and pictures.
    def path(self, name):
        return os.path.join(self.work, name)

    @staticmethod
    def windows_path(path):
        return subprocess.run(["winepath", "-w", os.path.abspath(path)], capture_output=True, text=True,
                              check=True).stdout.strip()

    def runner(self, *args, stdout=None):
        """The Linux runner; its standard output as text, or written to the file stdout."""
        if stdout:
            with open(stdout, "wb") as out:
                subprocess.run([self.linux, *args], stdout=out, stderr=subprocess.DEVNULL, check=True)
            return None
        return subprocess.run([self.linux, *args], capture_output=True, text=True, check=True).stdout

    @staticmethod
    def rgb(picture, place=None, top=0, height=None, frames=False):
        """A picture's pixels (a place of it, or rows of that place), every frame of a movie
        one after the other when frames is true."""
        command = ["convert", picture]
        if frames:
            command.append("-coalesce")
        if place is not None:
            command += ["-crop", place.crop(top, height), "+repage"]
        return subprocess.run(command + ["rgb:-"], capture_output=True, check=True).stdout

    def compare(self, what, expected, actual):
        if expected != actual:
            self.failures.append(f"{what} differs from the Linux programs'")

    def compare_files(self, what, expected, actual):
        try:
            with open(expected, "rb") as a, open(actual, "rb") as b:
                self.compare(what, a.read(), b.read())
        except OSError as error:
            self.failures.append(f"{what}: {error}")

    # The window.
    def start(self, *args, find_window=True):
        return Program(self.display, self.layout, ["wine", self.exe, *args], stderr=subprocess.DEVNULL,
                       find_window=find_window)

    @staticmethod
    def appeared(path, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if os.path.exists(path) and os.path.getsize(path) > 0:
                return True
            time.sleep(0.25)
        return False

    def save_as(self, program, button, title, path):
        """A save through the save dialog: the button clicked until the dialog shows (a
        click while it is disabled during a replay is lost), the path typed into the file
        name's box, which has the focus with the suggested name in it."""
        dialog = None
        for _ in range(30):
            program.click(button)
            for _ in range(8):
                found = self.display.find(title)
                if found:
                    dialog = found[0]
                    break
                time.sleep(0.25)
            if dialog:
                break
        if not dialog:
            raise Failure(f'{button} opened no dialog "{title}"')
        self.display.run("xdotool", "windowfocus", str(dialog), "key", "End", "shift+Home")
        self.display.run("xdotool", "type", "--delay", "10", self.windows_path(path))
        self.display.run("xdotool", "key", "Return")
        if not self.appeared(path, 30):
            raise Failure(f"{button} wrote no {path}")

    def played_to_end(self, what, args, find_window):
        """The window started with args and --play-to a new folder, ended by itself (its
        window found on the way when find_window); the folder."""
        folder = tempfile.mkdtemp(dir=self.work, prefix="played.")
        program = self.start(*args, "--play-to", self.windows_path(folder), find_window=find_window)
        try:
            program.wait_exit(what, seconds=90)
        finally:
            program.kill()
        for name in ("memo.txt", "map.png"):
            if not os.path.exists(os.path.join(folder, name)):
                raise Failure(f"{what} left no {name}")
        return folder

    # The checks, each a step of its own: a failure is noted and the next step runs.
    def seeded_run(self):
        self.runner("--seed", "5", "--map-png", self.path("linux-map5.png"), stdout=self.path("linux-5.log"))
        folder = self.played_to_end("Tavrel_demo1.exe --seed 5 --play-to", ["--seed", "5"], True)
        self.compare_files("the window's memo after Start with --seed 5", self.path("linux-5.log"),
                           os.path.join(folder, "memo.txt"))
        self.compare("the window's map after Start with --seed 5", self.rgb(self.path("linux-map5.png")),
                     self.rgb(os.path.join(folder, "map.png")))

    def stopped_run(self):
        # With noise no population settles, so the run goes on to its limit of 500 rounds,
        # a quarter of a second each at the opening pace (two minutes).
        noisy = ["--seed", "5", "--noise", "0.05"]
        rounds_all = [line for line in self.runner(*noisy).splitlines() if is_round_line(line)]
        folder = tempfile.mkdtemp(dir=self.work, prefix="stopped.")
        program = self.start(*noisy, "--play-to", self.windows_path(folder))
        try:
            # Esc until the window has stopped and closed: a key before the window takes
            # input is lost, and one more after the stop changes nothing.
            for _ in range(60):
                if not program.running():
                    break
                subprocess.run(["xdotool", "windowfocus", str(program.window), "key", "Escape"],
                               env=self.display.env, capture_output=True)
                time.sleep(1)
            program.wait_exit("Esc during the run", seconds=90)
        finally:
            program.kill()
        with open(os.path.join(folder, "memo.txt"), encoding="utf-8", errors="replace") as memo:
            played = [line for line in memo.read().splitlines() if is_round_line(line)]
        if not played or len(played) >= len(rounds_all) or played != rounds_all[:len(played)]:
            self.failures.append(f"Esc during the window's run left {len(played)} of {len(rounds_all)} rounds in "
                                 "the memo, or rounds other than the runner's")

    def opening(self):
        self.runner("--seed", "5", "--movie", self.path("linux-5.gif"))
        first = self.path("linux-5.gif") + "[0]"
        picture_map, picture_chart = self.layout["picture.map"], self.layout["picture.chart"]
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=self.work)
        if subprocess.run([self.qt_window, "--seed", "5", "--grab", self.path("qt-opened.png")], env=env).returncode:
            raise Failure("the Qt window wrote no picture of itself (--grab)")
        program = self.start("--seed", "5")
        try:
            shot = self.path("window-opened.png")
            program.save_still(shot)
            self.compare("the window's map at opening", self.rgb(first, picture_map),
                         self.rgb(shot, self.layout["MapBox"]))
            self.compare("the window's chart at opening (below its title)",
                         self.rgb(first, picture_chart, BANDS_TOP, BANDS_HEIGHT),
                         self.rgb(shot, self.layout["ProcessBox"], BANDS_TOP, BANDS_HEIGHT))
            compared = subprocess.run([self.check, "compare", self.path("qt-opened.png"), shot], capture_output=True,
                                      text=True)
            if compared.returncode != 0:
                self.failures.append("the window at opening differs from the Qt window's picture:\n" +
                                     "\n".join(compared.stdout.splitlines()[:20]))
            program.click("BitBtn2")
            program.wait_exit("End", seconds=30)
        finally:
            program.kill()

    def looked_back(self):
        picture_map, picture_chart = self.layout["picture.map"], self.layout["picture.chart"]
        chart_box = self.layout["ProcessBox"]
        chart_alone = type(chart_box)(0, 0, chart_box.width, chart_box.height)
        self.runner("--seed", "5", "--rounds", "3", "--map-png", self.path("linux-map3.png"), "--chart-png",
                    self.path("linux-chart3.png"))
        folder = tempfile.mkdtemp(dir=self.work, prefix="looked.")
        program = self.start("--seed", "5", "--play-to", self.windows_path(folder), "--keep-open")
        try:
            if not self.appeared(os.path.join(folder, "map.png"), 90):
                raise Failure("Tavrel_demo1.exe --seed 5 --play-to --keep-open did not show its ended run")
            program.click("RoundBar1")
            program.key_to_focus("Home", "Right", "Right", "Right")
            picture = os.path.join(folder, "picture.png")
            self.save_as(program, "SavePictureBtn1", "Save picture", picture)
            self.compare("the window's saved picture at round 3 (the map)", self.rgb(self.path("linux-map3.png")),
                         self.rgb(picture, picture_map))
            self.compare("the window's saved picture at round 3 (the chart's bands)",
                         self.rgb(self.path("linux-chart3.png"), chart_alone, BANDS_TOP, SAVED_BANDS_HEIGHT),
                         self.rgb(picture, picture_chart, BANDS_TOP, SAVED_BANDS_HEIGHT))
            movie = os.path.join(folder, "movie.gif")
            self.save_as(program, "SaveMovieBtn1", "Save movie", movie)
            self.compare("the window's saved movie (every round's map)",
                         self.rgb(self.path("linux-5.gif"), picture_map, frames=True),
                         self.rgb(movie, picture_map, frames=True))
            # Replay plays the run again from round 0 and ends on its last round, where the
            # picture (which cannot be saved while it plays) then shows the run's last map.
            program.click("ReplayBtn1")
            replayed = os.path.join(folder, "replayed.png")
            self.save_as(program, "SavePictureBtn1", "Save picture", replayed)
            self.compare("the window's picture after Replay (the map)", self.rgb(self.path("linux-map5.png")),
                         self.rgb(replayed, picture_map))
            program.click("BitBtn2")
            program.wait_exit("End after looking back", seconds=30)
        finally:
            program.kill()

    def replayed_row(self):
        # Run 15: two dimensions, impact ru, threshold 1.5, 9 rounds.
        row = self.results + ":15"
        self.runner("--replay", row, "--map-png", self.path("linux-replay.png"), stdout=self.path("linux-replay.log"))
        folder = self.played_to_end("Tavrel_demo1.exe --replay ...:15 --play-to",
                                    ["--replay", self.windows_path(self.results) + ":15"], False)
        self.compare_files("the window's memo of a replayed row", self.path("linux-replay.log"),
                           os.path.join(folder, "memo.txt"))
        self.compare("the window's map of a replayed row", self.rgb(self.path("linux-replay.png")),
                     self.rgb(os.path.join(folder, "map.png")))

    def run(self):
        steps = [self.seeded_run, self.stopped_run, self.opening, self.looked_back, self.replayed_row]
        for step in steps:
            started = time.monotonic()
            try:
                step()
            except (Failure, OSError, subprocess.CalledProcessError) as failure:
                self.failures.append(f"{step.__name__}: {failure}")
            print(f"wine_window: {step.__name__} {time.monotonic() - started:.0f} s", flush=True)
        for failure in self.failures:
            print(f"wine_window: {failure}", file=sys.stderr)
        return 1 if self.failures else 0


def is_round_line(line):
    """A memo's or log's line of one round: "N : ..."."""
    head, _, rest = line.partition(" : ")
    return bool(rest) and head.isdigit()


def main(argv):
    if len(argv) != 7:
        print(__doc__, file=sys.stderr)
        return 2
    return Stage(*argv[1:]).run()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
