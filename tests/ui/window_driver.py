"""Driving a window of Tavrel_demo1 on an X server, for both skins: the Qt window on an
Xvfb of its own (xvfb_window.py) and the Win32 window under Wine on the Windows stage's
display (wine_window.py). Every place in the window comes from the form's layout table,
read through `window_check places`; the screen is read back with ImageMagick's `import`
and the window driven with xdotool, with no window manager, so that an X window's
geometry is the form's client area.
"""

import ctypes
import ctypes.util
import os
import subprocess
import time

TITLE = "Tavrel 2020"

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
NAVY = (0, 0, 128)
STRATEGY_COLOURS = {(0, 0, 255), (0, 255, 255), (255, 255, 0), (255, 0, 255), (255, 0, 0)}


class Failure(Exception):
    pass


class Place:
    """A rectangle in the window's client area (or in a saved picture)."""

    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def centre(self):
        return (self.x + self.width // 2, self.y + self.height // 2)

    def right_end(self, inset):
        """A point inset pixels from the right edge, halfway down: a track bar's far end."""
        return (self.x + self.width - inset, self.y + self.height // 2)

    def crop(self, top=0, height=None):
        """ImageMagick's geometry of this place, or of rows top .. top + height of it."""
        height = self.height - top if height is None else height
        return f"{self.width}x{height}+{self.x}+{self.y + top}"


class Layout:
    """The controls' places by the form's names ("BitBtn1", "MapBox"), and the parts of a
    saved picture ("picture.map", "picture.chart")."""

    def __init__(self, window_check):
        out = subprocess.run([window_check, "places"], capture_output=True, text=True, check=True).stdout
        self.places = {}
        for line in out.splitlines():
            name, *numbers = line.split()
            self.places[name] = Place(*map(int, numbers))

    def __getitem__(self, name):
        if name not in self.places:
            raise Failure(f"no control {name} in the form's layout")
        return self.places[name]


# The rows of the chart box that hold only its bands, the axis and the white around them
# (below the title and the label "frequency", above the baseline's label "Round"): the
# texts are drawn by each system's fonts, the bands are the same everywhere.
# A saved picture's two rows more hold the axis and the row below it, which the window
# on the screen may cover with the label's background.
BANDS_TOP = 40
BANDS_HEIGHT = 290
SAVED_BANDS_HEIGHT = 292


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


class Display:
    """An X server already running (the Windows stage's, with Wine's desktop on it)."""

    def __init__(self, name, **env):
        self.display = name
        self.env = dict(os.environ, DISPLAY=name, **env)
        self.env.pop("WAYLAND_DISPLAY", None)

    def run(self, *command, timeout=30):
        result = subprocess.run(command, env=self.env, capture_output=True, timeout=timeout)
        if result.returncode != 0:
            raise Failure(f"{' '.join(command)}: exit {result.returncode}: {result.stderr.decode().strip()}")
        return result.stdout

    def screen(self):
        return Screen(self.run("import", "-window", "root", "-depth", "8", "ppm:-"))

    def find(self, title):
        """The visible windows named title, by X id."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], env=self.env,
                               capture_output=True, text=True)
        return [int(w) for w in found.stdout.split()] if found.returncode == 0 else []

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


class Xvfb(Display):
    """An X server of its own on a free display number that it picks itself."""

    def __init__(self, **env):
        self.extra_env = env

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
        Display.__init__(self, ":" + number.strip().decode(), **self.extra_env)
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def wait_for(condition, what, seconds):
    """Waits until condition() gives True or an empty list of problems."""
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result is True or result == []:
            return
        if time.monotonic() > deadline:
            detail = "" if result is False else ": " + "; ".join(result)
            raise Failure(f"{what}{detail}")
        time.sleep(0.2)


class Program:
    """The window program started on the display (command: the program and its
    arguments, "wine" first for the Win32 window), its window found by its title."""

    def __init__(self, display, layout, command, stderr=subprocess.PIPE, find_window=True, cwd=None):
        self.display = display
        self.layout = layout
        self.process = subprocess.Popen(command, env=display.env, stdout=subprocess.PIPE, stderr=stderr, cwd=cwd)
        self.window = None
        if find_window:
            self.find_window()

    def find_window(self, seconds=30):
        deadline = time.monotonic() + seconds
        while True:
            self.check_running("before its window was found")
            found = self.display.find(TITLE)
            if found:
                self.window = found[0]
                break
            if time.monotonic() > deadline:
                raise Failure(f'no window "{TITLE}" appeared')
            time.sleep(0.2)
        shell = self.display.run("xdotool", "getwindowgeometry", "--shell", str(self.window)).decode()
        geometry = dict(line.split("=", 1) for line in shell.split())
        self.x, self.y = int(geometry["X"]), int(geometry["Y"])
        self.width, self.height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])

    def running(self):
        return self.process.poll() is None

    def stderr_text(self):
        return self.process.stderr.read().decode(errors="replace").strip() if self.process.stderr else ""

    def check_running(self, when):
        if not self.running():
            raise Failure(f"the program ended {when} with exit code {self.process.returncode}: {self.stderr_text()}")

    def click(self, where):
        """A click at a point of the client area, or in the middle of a control named by the layout."""
        point = self.layout[where].centre() if isinstance(where, str) else where
        self.display.run("xdotool", "mousemove", "--sync", str(self.x + point[0]), str(self.y + point[1]), "click",
                         "1")

    def drag(self, start, end, steps=8):
        """The left button pressed at start, moved to end in steps and let go (client-area points)."""
        run = self.display.run
        run("xdotool", "mousemove", "--sync", str(self.x + start[0]), str(self.y + start[1]), "mousedown", "1")
        for step in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * step // steps
            y = start[1] + (end[1] - start[1]) * step // steps
            run("xdotool", "mousemove", "--sync", str(self.x + x), str(self.y + y))
        run("xdotool", "mouseup", "1")

    def key(self, *names):
        self.display.run("xdotool", "key", "--window", str(self.window), *names)

    def key_to_focus(self, *names):
        """Keys typed into the window with the focus given to it first (Wine's windows take
        keys only through the focus)."""
        self.display.run("xdotool", "windowfocus", str(self.window), "key", *names)

    def pixel(self, screen, control, x, y):
        place = self.layout[control]
        return screen.at(self.x + place.x + x, self.y + place.y + y)

    def shot(self):
        """The window's client area as a binary PPM."""
        crop = f"{self.width}x{self.height}+{self.x}+{self.y}"
        return self.display.run("import", "-window", "root", "-depth", "8", "-crop", crop, "ppm:-")

    def wait_still(self, what, seconds, still=1.0):
        """Waits until the window shows the same picture for still seconds."""
        started = time.monotonic()
        last = None
        while True:
            time.sleep(still)
            shot = self.shot()
            if shot == last:
                return shot
            if time.monotonic() - started > seconds:
                raise Failure(what)
            last = shot

    def save_still(self, path, seconds=30):
        """The window's picture, once two shots in a row agree, saved as path (PNG)."""
        self.wait_still("the window's picture did not settle", seconds, still=0.3)
        crop = f"{self.width}x{self.height}+{self.x}+{self.y}"
        self.display.run("import", "-window", "root", "-crop", crop, "+repage", "png:" + path)

    def wait_exit(self, how, seconds=20, code=0):
        try:
            ended = self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end after {how}")
        if ended != code:
            raise Failure(f"exit code {ended} after {how}: {self.stderr_text()}")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
