#!/usr/bin/env python3
"""The desktop program Tavrel_demo1 on a real X server: an Xvfb of its own, no window
manager. Reads the screen back with ImageMagick's `import` and drives the window with
xdotool.

  xvfb_window.py test PROGRAM
      Finds the window "Tavrel 2020"; checks that the map shows only strategy colours
      parted by black lines and that the empty chart frame is drawn; presses Start,
      waits for the first band of the chart, and closes the window in the middle of the
      run, once by End and once by the close box (WM_DELETE_WINDOW): each time the
      program must end with exit code 0. Then a seeded run at the fastest pace to its
      end, and the round control moved by the keyboard: Home shows round 0 (another map,
      round 0 in the round counter's place), End the last round's map again. Then the
      keys after a run: Start has the focus again, so Space and Enter each play a new
      run with the window open, and Tab then Enter reaches End and ends the program
      with exit code 0. Last, a start-up error with standard error not a terminal (as
      from a desktop entry): a message box says it as well, and once it is closed the
      program ends with exit code 2.
  xvfb_window.py screenshot PROGRAM OUT.png
      Starts the program with --seed 7, presses Start, waits until the run is over
      (nothing on the window changes for a second) and saves the window as OUT.png;
      then ends the program by End.

Exit code 0 when all is well, 1 with the reasons on failure, 77 (skipped) when Xvfb,
xdotool or import is not installed.
"""

import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import time

SKIP = 77

# Positions in the window's client area, in pixels.
MAP_AT = (30, 60)
MAP_SIZE = 400
CHART_AT = (438, 108)
START_CENTRE = (584 + 36, 552 + 12)
END_CENTRE = (584 + 36, 596 + 12)
PACE_BAR = (638, 44, 118, 22)
ROUND_BAR = (24, 666, 300, 22)

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
NAVY = (0, 0, 128)
STRATEGY_COLOURS = {(0, 0, 255), (0, 255, 255), (255, 255, 0), (255, 0, 255), (255, 0, 0)}


class Failure(Exception):
    pass


class Screen:
    """An RGB picture read from a binary PPM."""

    def __init__(self, ppm):
        fields = []
        pos = 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos) + 1
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise Failure("screenshot is not an 8-bit binary PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[pos + 1:]

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])


class Xvfb:
    """An X server on a free display number that it picks itself."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.__exit__(None, None, None)
            raise Failure("Xvfb did not report its display number")
        self.display = ":" + number.strip().decode()
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def run(self, *command):
        result = subprocess.run(command, env=self.env, capture_output=True, timeout=30)
        if result.returncode != 0:
            raise Failure(f"{' '.join(command)}: exit {result.returncode}: {result.stderr.decode().strip()}")
        return result.stdout

    def screen(self):
        return Screen(self.run("import", "-window", "root", "-depth", "8", "ppm:-"))

    def close_box(self, window):
        """Sends WM_DELETE_WINDOW, what a window manager sends when the close box is clicked."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(XEvent)]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise Failure("cannot open " + self.display)
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)
        x11.XCloseDisplay(display)


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class Program:
    """Tavrel_demo1 on the server, its window found by its title."""

    def __init__(self, xvfb, path, args):
        self.xvfb = xvfb
        self.process = subprocess.Popen([path] + args, env=xvfb.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        deadline = time.monotonic() + 30
        while True:
            self.check_running("before its window was found")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tavrel 2020$"],
                                   env=xvfb.env, capture_output=True, text=True)
            if found.returncode == 0 and found.stdout.split():
                self.window = int(found.stdout.split()[0])
                break
            if time.monotonic() > deadline:
                raise Failure('no window "Tavrel 2020" appeared')
            time.sleep(0.2)
        shell = xvfb.run("xdotool", "getwindowgeometry", "--shell", str(self.window)).decode()
        geometry = dict(line.split("=", 1) for line in shell.split())
        self.x, self.y = int(geometry["X"]), int(geometry["Y"])
        self.width, self.height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])

    def check_running(self, when):
        if self.process.poll() is not None:
            raise Failure(f"the program ended {when} with exit code {self.process.returncode}: "
                          f"{self.process.stderr.read().decode().strip()}")

    def click(self, point):
        self.xvfb.run("xdotool", "mousemove", "--sync", str(self.x + point[0]), str(self.y + point[1]),
                      "click", "1")

    def pixel(self, screen, box, x, y):
        return screen.at(self.x + box[0] + x, self.y + box[1] + y)

    def key(self, name):
        self.xvfb.run("xdotool", "key", "--window", str(self.window), name)

    def map_pixels(self, screen):
        return [self.pixel(screen, MAP_AT, x, y) for y in range(3, MAP_SIZE, 8) for x in range(3, MAP_SIZE, 8)]

    def wait_still(self, what, seconds):
        """Waits until the window shows the same picture for a second."""
        crop = f"{self.width}x{self.height}+{self.x}+{self.y}"
        started = time.monotonic()
        last = None
        while True:
            time.sleep(1)
            shot = self.xvfb.run("import", "-window", "root", "-depth", "8", "-crop", crop, "ppm:-")
            if shot == last:
                return
            if time.monotonic() - started > seconds:
                raise Failure(what)
            last = shot

    def wait_exit(self, how):
        try:
            code = self.process.wait(20)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end after {how}")
        if code != 0:
            raise Failure(f"exit code {code} after {how}: {self.process.stderr.read().decode().strip()}")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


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
                    colour = program.pixel(screen, MAP_AT, 8 * cx + i, 8 * cy + j)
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
        if program.pixel(screen, CHART_AT, 10, y) != BLACK:
            problems.append(f"vertical axis at 10,{y}")
    for x in range(10, 210):
        if program.pixel(screen, CHART_AT, x, 330) != BLACK:
            problems.append(f"horizontal axis at {x},330")
    for x, y in ((100, 200), (20, 40), (205, 320), (230, 200)):
        if program.pixel(screen, CHART_AT, x, y) != WHITE:
            problems.append(f"chart background at {x},{y} is {program.pixel(screen, CHART_AT, x, y)}")
    title = {program.pixel(screen, CHART_AT, x, y) for x in range(60, 200) for y in range(2, 18)}
    if NAVY not in title:
        problems.append("no navy title")
    return problems[:6]


def opening_problems(program, screen):
    return map_problems(program, screen) + frame_problems(program, screen)


def first_band_drawn(program, screen):
    return any(program.pixel(screen, CHART_AT, x, y) in STRATEGY_COLOURS for x in range(11, 18) for y in range(80, 330))


def wait_for(condition, what, seconds):
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result is True or result == []:
            return
        if time.monotonic() > deadline:
            detail = "" if result is False else ": " + "; ".join(result)
            raise Failure(f"{what}{detail}")
        time.sleep(0.2)


def window_test(path):
    with Xvfb() as xvfb:
        for closer in ("End", "close box"):
            program = Program(xvfb, path, ["--seed", "7"])
            try:
                wait_for(lambda: opening_problems(program, xvfb.screen()), "the opening window", 20)
                program.click(START_CENTRE)
                wait_for(lambda: first_band_drawn(program, xvfb.screen()), "no band after Start", 20)
                program.check_running("in the run")
                if closer == "End":
                    program.click(END_CENTRE)
                else:
                    xvfb.close_box(program.window)
                program.wait_exit(f"{closer} in the middle of a run")
                print(f"window at {program.x},{program.y} {program.width}x{program.height}: map and frame "
                      f"drawn, Start ran, {closer} in the run ended it with exit code 0")
            finally:
                program.kill()
        scrub_test(xvfb, path)
        keys_after_run_test(xvfb, path)
        refusal_box_test(xvfb, path)


def scrub_test(xvfb, path):
    program = Program(xvfb, path, ["--seed", "7"])
    try:
        wait_for(lambda: map_problems(program, xvfb.screen()), "the opening map", 20)
        program.click((PACE_BAR[0] + PACE_BAR[2] - 4, PACE_BAR[1] + PACE_BAR[3] // 2))
        program.key("End")
        program.click(START_CENTRE)
        wait_for(lambda: first_band_drawn(program, xvfb.screen()), "no band after Start", 20)
        program.wait_still("the run did not end within two minutes", 120)
        program.check_running("in the run")
        last = program.map_pixels(xvfb.screen())
        # The control's handle stands at its right end after a run; a click there gives
        # it the focus without moving it.
        program.click((ROUND_BAR[0] + ROUND_BAR[2] - 5, ROUND_BAR[1] + ROUND_BAR[3] // 2))
        program.key("Home")
        wait_for(lambda: program.map_pixels(xvfb.screen()) != last or ["the map still shows the last round"],
                 "Home on the round control", 10)
        wait_for(lambda: map_problems(program, xvfb.screen()), "round 0's map", 10)
        program.key("End")
        wait_for(lambda: program.map_pixels(xvfb.screen()) == last or ["the map is not the last round's"],
                 "End on the round control", 10)
        program.click(END_CENTRE)
        program.wait_exit("End after scrubbing")
        print("seeded run at the fastest pace: Home on the round control showed round 0, End the last round")
    finally:
        program.kill()


# After a run the keys reach Start first: (keys, whether the window stays open and plays
# a new run). Played in turn in one window.
KEYS_AFTER_RUN = [
    (["space"], True),
    (["Return"], True),
    (["Tab", "Return"], False),
]


def keys_after_run_test(xvfb, path):
    # No --seed: each run draws its own population, so a new run leaves another map.
    program = Program(xvfb, path, [])
    try:
        wait_for(lambda: map_problems(program, xvfb.screen()), "the opening map", 20)
        program.click((PACE_BAR[0] + PACE_BAR[2] - 4, PACE_BAR[1] + PACE_BAR[3] // 2))
        program.key("End")
        program.click(START_CENTRE)
        wait_for(lambda: first_band_drawn(program, xvfb.screen()), "no band after Start", 20)
        program.wait_still("the run did not end within two minutes", 120)
        for keys, stays in KEYS_AFTER_RUN:
            last = program.map_pixels(xvfb.screen())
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
                wait_for(lambda: program.map_pixels(xvfb.screen()) != last or ["the map is the last run's"],
                         f"{named} after a run played no new run", 20)
                program.wait_still(f"the run after {named} did not end within two minutes", 120)
                program.check_running(f"after {named}")
            else:
                program.wait_exit(f"{named} after a run")
        print("after a run: " + "; ".join(" then ".join(keys) + (" played a new run" if stays else " ended it")
                                          for keys, stays in KEYS_AFTER_RUN))
    finally:
        program.kill()


def refusal_box_test(xvfb, path):
    # stderr is a pipe here, as it is no terminal when a desktop entry starts the program.
    process = subprocess.Popen([path, "--size", "20"], env=xvfb.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        deadline = time.monotonic() + 30
        while True:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tavrel_demo1$"],
                                   env=xvfb.env, capture_output=True, text=True)
            if found.returncode == 0 and found.stdout.split():
                boxes = found.stdout.split()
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
                subprocess.run(["xdotool", "key", "--window", box, "Return"], env=xvfb.env, capture_output=True,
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


def screenshot(path, out):
    with Xvfb() as xvfb:
        program = Program(xvfb, path, ["--seed", "7"])
        try:
            wait_for(lambda: map_problems(program, xvfb.screen()), "the opening map", 20)
            program.click(START_CENTRE)
            started = time.monotonic()
            crop = f"{program.width}x{program.height}+{program.x}+{program.y}"
            last = None
            while True:
                time.sleep(1)
                shot = xvfb.run("import", "-window", "root", "-depth", "8", "-crop", crop, "ppm:-")
                if shot == last and time.monotonic() - started > 2:
                    break
                if time.monotonic() - started > 120:
                    raise Failure("the run did not end within two minutes")
                last = shot
            program.check_running("in the run")
            xvfb.run("import", "-window", "root", "-crop", crop, "+repage", "png:" + out)
            program.click(END_CENTRE)
            program.wait_exit("End")
            print(f"saved {out} ({program.width}x{program.height})")
        finally:
            program.kill()


def main(argv):
    if len(argv) < 3 or argv[1] not in ("test", "screenshot") or (argv[1] == "screenshot") != (len(argv) == 4):
        print(__doc__, file=sys.stderr)
        return 2
    missing = [tool for tool in ("Xvfb", "xdotool", "import") if not shutil.which(tool)]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (script/bootstrap installs them)")
        return SKIP
    try:
        if argv[1] == "test":
            window_test(argv[2])
        else:
            screenshot(argv[2], argv[3])
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
