"""The choices as keywords: their names and values turned into the runner's and the
sweep's option words, so that values, defaults and messages are the programs' own."""

# Keyword names of the choices, in the order of the window's radio groups.
CHOICES = ("rounds", "dist1", "dims", "dist2", "distance_par", "impact", "threshold", "size", "radius", "noise")


def _value_text(name, value):
    if name == "size" and isinstance(value, tuple):
        if len(value) != 2:
            raise ValueError(f"tavrel: --size: {value!r} is not allowed; give (W, H) or N")
        return "x".join(_value_text(name, side) for side in value)
    if isinstance(value, bool) or not isinstance(value, (str, int, float)):
        raise ValueError(f"tavrel: --{name.replace('_', '-')}: {value!r} is not allowed; "
                         "give the value as text or as a number")
    if isinstance(value, float):
        value += 0.0  # -0.0 is the number 0, which the runner's text "-0.0" would not say
    return value if isinstance(value, str) else repr(value)


def _words(choices, seed=None):
    unknown = sorted(set(choices) - set(CHOICES))
    if unknown:
        raise TypeError(f"unknown choice {unknown[0]!r}; the choices are {', '.join(CHOICES)}")
    words = []
    for name in CHOICES:
        value = choices.get(name)
        if value is not None:
            words += [f"--{name.replace('_', '-')}", _value_text(name, value)]
    if seed is not None:
        words += ["--seed", _value_text("seed", seed)]
    return words


def _list_text(name, value):
    # A size's tuple is one size (W, H); a list of sizes is a list.
    if isinstance(value, (list, tuple, range)) and not (name == "size" and isinstance(value, tuple)):
        return ",".join(_value_text(name, v) for v in value)
    return _value_text(name, value)


def _sweep_words(replicates, base_seed, jobs, task_index, task_count, choices):
    unknown = sorted(set(choices) - set(CHOICES))
    if unknown:
        raise TypeError(f"unknown choice {unknown[0]!r}; the choices are {', '.join(CHOICES)}")
    words = []
    for name in CHOICES:
        if choices.get(name) is not None:
            words += [f"--{name.replace('_', '-')}", _list_text(name, choices[name])]
    for option, value in (("replicates", replicates), ("base-seed", base_seed), ("jobs", jobs),
                          ("task-index", task_index), ("task-count", task_count)):
        if value is not None:
            words += [f"--{option}", _value_text(option, value)]
    return words
