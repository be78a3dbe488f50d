"""The choices as keywords: their names and values turned into the runner's and the
sweep's option words, so that values, defaults and messages are the programs' own."""

import math
import operator

import numpy as np

# Keyword names of the choices, in the order of the window's radio groups, then the
# world's, the temperature, the stop rules and the fixed share, as the runner's options come.
CHOICES = ("rounds", "dist1", "dims", "dist2", "distance_par", "impact", "threshold", "size", "radius", "noise",
           "temperature", "stop", "fixed_share", "fixed_strategy")


def _is_missing(value):
    # A table's missing value (pandas' <NA>) is a choice left out, as None is.
    return value is None or type(value).__name__ == "NAType"


def _value_text(name, value):
    """One value of a keyword as the option's text: Python and NumPy strings, whole
    numbers and numbers (a 0-d array as its value), checked by the programs as the
    same text would be. A number is written as the shortest decimal that reads back to
    it in its own type (float32's 0.01 is 0.01), or as the decimal of fewer digits it
    differs from by rounding alone (np.arange's 0.30000000000000004 is 0.3); a whole
    number given as a float stays one (10.0), which a whole-number setting refuses."""
    option = f"--{name.replace('_', '-')}"
    if name == "size" and isinstance(value, tuple):
        if len(value) != 2:
            raise ValueError(f"tavrel: --size: {value!r} is not allowed; give (W, H) or N")
        return "x".join(_value_text(name, side) for side in value)
    if isinstance(value, np.ndarray) and value.ndim == 0:
        value = value[()]
    if isinstance(value, (str, np.str_)):
        return str(value)
    if isinstance(value, (bool, np.bool_)):
        raise ValueError(f"tavrel: {option}: {value!r} is not allowed; give the value as text or as a number")
    if isinstance(value, (int, np.integer)):
        return str(int(value))
    if isinstance(value, (float, np.floating)):
        return _number_text(value)
    if np.ndim(value) > 0:
        raise ValueError(f"tavrel: {option}: {type(value).__name__} of shape {np.shape(value)} is not allowed; "
                         "give the value as text or as a number (lists of values are for tavrel.sweep)")
    raise ValueError(f"tavrel: {option}: {value!r} is not allowed; give the value as text or as a number")


# How far a number may lie from a decimal of fewer digits, in units of its type's
# epsilon relative to it, and still be that decimal: what a range's steps add up to.
_ROUNDING_NOISE = 64


def _number_text(value):
    value = np.asarray(value)[()]
    x = float(value)
    if x == 0 or not math.isfinite(x):
        return "0.0" if x == 0 else repr(x)  # -0.0 is the number 0, which "-0.0" would not say
    tolerance = _ROUNDING_NOISE * float(np.finfo(value.dtype).eps) * abs(x)
    for places in range(0, 18):
        near = round(x, places)
        if near == x:
            break
        if abs(near - x) <= tolerance:
            return np.format_float_positional(near, unique=True, trim="0")
    return np.format_float_positional(value, unique=True, trim="0")


def _words(choices, seed=None):
    unknown = sorted(set(choices) - set(CHOICES))
    if unknown:
        raise TypeError(f"unknown choice {unknown[0]!r}; the choices are {', '.join(CHOICES)}")
    words = []
    for name in CHOICES:
        value = choices.get(name)
        if not _is_missing(value):
            words += [f"--{name.replace('_', '-')}", _value_text(name, value)]
    if seed is not None:
        words += ["--seed", _value_text("seed", seed)]
    return words


def _list_text(name, value):
    # A size's tuple is one size (W, H); a list of sizes is a list, and so is any 1-D
    # array: NumPy's (np.arange, np.linspace), a pandas Series or Index.
    if isinstance(value, (list, tuple, range)) and not (name == "size" and isinstance(value, tuple)):
        return ",".join(_value_text(name, v) for v in value)
    if not isinstance(value, str) and hasattr(value, "__array__") and np.ndim(value) == 1:
        return ",".join(_value_text(name, v) for v in np.asarray(value))
    return _value_text(name, value)


def _sweep_words(replicates, base_seed, jobs, task_index, task_count, choices):
    unknown = sorted(set(choices) - set(CHOICES))
    if unknown:
        raise TypeError(f"unknown choice {unknown[0]!r}; the choices are {', '.join(CHOICES)}")
    words = []
    for name in CHOICES:
        if not _is_missing(choices.get(name)):
            words += [f"--{name.replace('_', '-')}", _list_text(name, choices[name])]
    for option, value in (("replicates", replicates), ("base-seed", base_seed), ("jobs", jobs),
                          ("task-index", task_index), ("task-count", task_count)):
        if not _is_missing(value):
            words += [f"--{option}", _value_text(option, value)]
    return words


def _keep_every(keep):
    """keep="all" (1), "none" (0) or K (every K-th round's grid, and the last) as the
    core's whole number."""
    if isinstance(keep, str) and keep in ("all", "none"):
        return 1 if keep == "all" else 0
    try:
        every = None if isinstance(keep, (bool, np.bool_)) else operator.index(keep)
    except TypeError:
        every = None
    if every is None or not 1 <= every <= 2 ** 31 - 1:
        raise ValueError(f"tavrel: keep: {keep!r} is not allowed; give \"all\", \"none\" or a whole number "
                         "K 1 or more (the grid of every K-th round and of the last)")
    return every
