"""A run's files read and written from Python: the runner's --history file (every
round's figures and grid) and a mask of fixed agents (--fixed), in the runner's forms.
Files are written through the program's atomic writer: whole or not at all."""

import gzip
import os
import re
import zlib

import numpy as np

from . import _tavrel
from .runs import Model, RunResult


def _sides(size, what):
    """(W, H) of size given as N, "WxH" or (W, H)."""
    if isinstance(size, str):
        found = re.fullmatch(r"(\d+)(?:x(\d+))?", size)
        if not found:
            raise ValueError(f"tavrel.{what}: size {size!r} is not N, \"WxH\" or (W, H)")
        return int(found[1]), int(found[2] or found[1])
    if isinstance(size, tuple) and len(size) == 2:
        return tuple(int(side) for side in size)
    return int(size), int(size)


def _world_shape(cells, size, what):
    """(H, W) of a world of `cells` agents: size as N, "WxH" or (W, H); without it the
    default world (50 x 50) or a square one."""
    if size is not None:
        width, height = _sides(size, what)
        if width * height != cells:
            raise ValueError(f"tavrel.{what}: {cells} agents are not a {width}x{height} world")
        return height, width
    side = int(round(cells ** 0.5))
    if side * side != cells:
        raise ValueError(f"tavrel.{what}: {cells} agents are no square world; give size=(W, H)")
    return side, side


def _text(path, reader):
    with open(path, "rb") as file:
        data = file.read()
    # A gzip file (the runner's --history FILE.csv.gz) is read as its content, whatever
    # its name, as the runner's --initial reads it.
    if data[:2] == b"\x1f\x8b":
        try:
            data = gzip.decompress(data)
        except (OSError, EOFError, zlib.error) as error:
            raise ValueError(f"tavrel.{reader}: {path}: its gzip stream is damaged or cut short ({error})") from None
    try:
        return data.decode("ascii")
    except UnicodeDecodeError as error:
        raise ValueError(f"tavrel.{reader}: {path}: byte {error.start + 1} is not a character of the file's "
                         "form (digits, commas, spaces, line ends and the header's letters)") from None


def read_history(path, size=None):
    """A --history file (the runner's or write_history's) as a RunResult of its rounds:
    entropy, changes, counts and grids (rounds x H x W), with the structure figures, the
    map and the notebook display; seed, fingerprint and end_rule are None, as the file
    does not say them. A history of a world other than 50 x 50 names it in its width
    and height columns; size (N, "WxH" or (W, H)), where given, must be that world. A
    file without them is of the 50 x 50 world, or of size's; files written before
    histories named their world may hold another square one, which is taken. A file
    that is not a history, or whose world is not size's, raises ValueError naming the
    line or both worlds."""
    path = os.fspath(path)
    what = f"read_history: {path}"
    lines = _text(path, "read_history").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    # Lines starting with "#" before the header name the run's inputs (its initial
    # population, fixed agents, interventions); they are kept for write_history.
    lead = 0
    while lead < len(lines) and lines[lead].startswith("#"):
        lead += 1
    history_lead = "".join(line.rstrip("\r") + "\n" for line in lines[:lead])
    lines = lines[lead:]
    header = lines[0].rstrip("\r").split(",") if lines else []
    names_world = header[-3:] == ["width", "height", "grid"]
    world_columns = ["width", "height"] if names_world else []
    strategies = len(header) - 4 - len(world_columns)
    wanted = (["round", "changes", "entropy"] + [f"count{s + 1}" for s in range(strategies)] + world_columns
              + ["grid"])
    if strategies < 1 or header != wanted:
        raise ValueError(f"tavrel.read_history: {path}: line {lead + 1} is not a history header "
                         "(round,changes,entropy,count1,...,countK,grid, with width,height before grid "
                         "for a world other than 50 x 50)")
    rounds = len(lines) - 1
    entropy = np.zeros(rounds)
    changes = np.zeros(rounds, dtype=np.int64)
    counts = np.zeros((rounds, strategies), dtype=np.int64)
    grids = None
    world = None
    for k, line in enumerate(lines[1:]):
        fields = line.rstrip("\r").split(",")
        where = f"tavrel.read_history: {path}: line {lead + k + 2}"
        if len(fields) != len(wanted) or fields[0] != str(k) or not re.fullmatch(r"[1-9]+", fields[-1]):
            raise ValueError(f"{where} is not round {k}'s row (round,changes,entropy,counts,"
                             f"{'width,height,' if names_world else ''}grid of digits 1 .. 9)")
        try:
            entropy[k] = float(fields[2])
            changes[k] = int(fields[1]) if fields[1] else 0
            counts[k] = [int(c) for c in fields[3:3 + strategies]]
        except ValueError:
            raise ValueError(f"{where}: a figure is not a number") from None
        cells = np.frombuffer(fields[-1].encode("ascii"), dtype=np.uint8) - ord("0")
        if names_world:
            if not all(re.fullmatch(r"[1-9]\d{0,8}", side) for side in fields[-3:-1]):
                raise ValueError(f"{where}: width and height are not whole numbers 1 or more")
            named = (int(fields[-3]), int(fields[-2]))
            if world is None:
                world = named
                if size is not None and _sides(size, what) != world:
                    given = "x".join(map(str, _sides(size, what)))
                    raise ValueError(f"tavrel.read_history: {path}: the file holds a {world[0]}x{world[1]} "
                                     f"world; size= gives {given}")
                if cells.size != world[0] * world[1]:
                    raise ValueError(f"{where}: the grid has {cells.size} agents; its {world[0]}x{world[1]} "
                                     f"world has {world[0] * world[1]}")
            elif named != world:
                raise ValueError(f"{where} names a {named[0]}x{named[1]} world; the file's first row "
                                 f"a {world[0]}x{world[1]} one")
        if grids is None:
            shape = (world[1], world[0]) if world else _world_shape(cells.size, size, what)
            grids = np.empty((rounds, *shape), dtype=np.uint8)
        if cells.size != grids[0].size or cells.max() > strategies:
            raise ValueError(f"{where}: the grid has {cells.size} agents of strategies up to {cells.max()}; "
                             f"the file's first has {grids[0].size}, of strategies 1 .. {strategies}")
        grids[k] = cells.reshape(grids.shape[1:])
    if grids is None:
        raise ValueError(f"tavrel.read_history: {path}: no rounds")
    return RunResult(dict(seed=None, rounds_played=rounds - 1, end_rule=None, log=[], fingerprint=None,
                          entropy=entropy, changes=changes, counts=counts, grids=grids, choices={}, summary=None,
                          history_lead=history_lead))


def write_history(run, path):
    """Writes a run (a RunResult, or a Model's run so far) as the runner's --history
    file: round, changes (empty in round 0), entropy with four decimals, the counts,
    for a world other than 50 x 50 its width and height, and the grid's digits in agent
    order, row by row. A path ending in .gz is written gzip-compressed, as the runner
    writes --history FILE.csv.gz. A run with a fixed share or set_cells (or a history
    read with lines naming its inputs) opens with those lines, "# tavrel ...", which
    read_history and the runner's --initial pass over."""
    if isinstance(run, Model):
        run = run.result()
    grids = np.asarray(run.grids, dtype=np.uint8)
    if grids.shape[0] != run.rounds_played + 1:
        raise ValueError(f"tavrel.write_history: the run kept the grids of {grids.shape[0]} of its "
                         f"{run.rounds_played + 1} rounds; a history holds every round's (keep=\"all\")")
    strategies = run.counts.shape[1]
    height, width = grids.shape[1:]
    # As the runner: a world other than 50 x 50 is named before the grid, so that the
    # runner reads the file back in its own world.
    world = [str(width), str(height)] if (width, height) != (50, 50) else []
    lines = [",".join(["round", "changes", "entropy"] + [f"count{s + 1}" for s in range(strategies)]
                      + (["width", "height"] if world else []) + ["grid"])]
    for k in range(grids.shape[0]):
        figures = [str(k), str(int(run.changes[k])) if k else "", _tavrel.fixed_text(float(run.entropy[k]), 4)]
        figures += [str(int(c)) for c in run.counts[k]]
        figures += world
        figures.append((grids[k].ravel() + ord("0")).tobytes().decode("ascii"))
        lines.append(",".join(figures))
    # A run that took more than its settings and seed names it on lines before the
    # header, as the runner writes them; a plain run's file opens with the header.
    lead = getattr(run, "history_lead", "")
    data = (lead + "\n".join(lines) + "\n").encode("ascii")
    if os.fspath(path).lower().endswith(".gz"):
        data = gzip.compress(data, mtime=0)
    _tavrel.write_file(os.fspath(path), data)


def read_mask(path, size=None):
    """A mask of fixed agents as an H x W boolean array: the runner's form (digits 0 and
    1, one line per row of the world or all on one line), or numbers separated by
    commas or spaces as np.savetxt writes them (fmt="%d", or its default). The shape is
    the lines' when they are rows of one length, else size's (N, "WxH" or (W, H)), else
    a square."""
    path = os.fspath(path)
    text = _text(path, "read_mask")
    rows = [line for line in text.splitlines() if line.strip()]
    separated = re.search(r"[0-9.][ \t,]+[0-9+-]", text) is not None
    try:
        if separated:
            values = [[float(v) for v in re.split(r"[ \t,]+", row.strip(" \t,"))] for row in rows]
        else:
            values = [[int(c) for c in re.sub(r"[ \t]", "", row)] for row in rows]
    except ValueError:
        raise ValueError(f"tavrel.read_mask: {path}: only 0 and 1 are allowed, as digits or separated "
                         "by commas or spaces") from None
    flat = np.array([v for row in values for v in row])
    if flat.size == 0 or not np.isin(flat, (0, 1)).all():
        raise ValueError(f"tavrel.read_mask: {path}: only 0 and 1 are allowed, as digits or separated "
                         "by commas or spaces")
    if size is None and len(rows) > 1 and len({len(row) for row in values}) == 1:
        shape = (len(values), len(values[0]))
    else:
        shape = _world_shape(flat.size, size, f"read_mask: {path}")
    return flat.astype(bool).reshape(shape)


def write_mask(mask, path):
    """Writes an H x W mask (0 and 1, or booleans) in the runner's --fixed form: H lines
    of W digits."""
    array = np.asarray(mask)
    if array.ndim != 2 or array.size == 0 or not np.isin(array, (0, 1)).all():
        raise ValueError("tavrel.write_mask: an H x W array of 0 and 1 (or booleans) is needed")
    digits = array.astype(np.uint8) + ord("0")
    text = "".join(row.tobytes().decode("ascii") + "\n" for row in digits)
    _tavrel.write_file(os.fspath(path), text.encode("ascii"))
