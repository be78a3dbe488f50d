#!/usr/bin/env python3
"""A sweep spread over Dask's distributed scheduler: one task per share of the runs
(tavrel.sweep's task_index / task_count), the shares joined into the same table, row
for row, as one machine's tavrel.sweep with the same arguments gives, and written as
the same file, byte for byte, as `tavrel sweep ... --out` writes.

    PYTHONPATH=build/python /usr/bin/python3 examples/dask_sweep.py \\
        --impact all --threshold 0:1:0.25 --replicates 3 --base-seed 42 --out results.csv

Without --scheduler it starts a LocalCluster of --workers processes on this machine;
with --scheduler tcp://host:8786 it uses a running cluster (every worker needs the
tavrel module). Every share gets the same base seed, so the joined table does not
depend on how the shares were spread.
"""

import argparse
import time

import pandas as pd

import tavrel


def play_share(index, count, base_seed, replicates, structure, choices):
    return tavrel.sweep(replicates=replicates, base_seed=base_seed, jobs=1, task_index=index,
                        task_count=count, structure=structure, **choices)


def dask_sweep(client, shares, base_seed, replicates=10, structure=False, **choices):
    """The sweep's table, its shares played as Dask tasks on client's workers."""
    futures = [client.submit(play_share, index, shares, base_seed, replicates, structure, choices, pure=False)
               for index in range(shares)]
    parts = client.gather(futures)
    return pd.concat(parts).sort_values("run", kind="stable").reset_index(drop=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for name in tavrel.CHOICES:
        parser.add_argument("--" + name.replace("_", "-"), dest=name,
                            help="as tavrel sweep takes it: a value, a comma-separated list, all, a range")
    parser.add_argument("--replicates", type=int, default=10)
    parser.add_argument("--base-seed", type=int, help="default: from the clock, printed")
    parser.add_argument("--structure", action="store_true",
                        help="also the clusters, largest and interface of each run's last round")
    parser.add_argument("--shares", type=int, default=4, help="Dask tasks (default 4)")
    parser.add_argument("--workers", type=int, default=2, help="LocalCluster worker processes (default 2)")
    parser.add_argument("--scheduler", help="address of a running Dask scheduler")
    parser.add_argument("--out", required=True, help="CSV file for the joined table")
    args = parser.parse_args()

    from dask.distributed import Client, LocalCluster

    base_seed = args.base_seed
    if base_seed is None:
        base_seed = time.time_ns() % 2**32
        print(f"base seed {base_seed} (--base-seed {base_seed} plays this sweep again)")
    choices = {name: getattr(args, name) for name in tavrel.CHOICES if getattr(args, name) is not None}
    if args.scheduler:
        client = Client(args.scheduler)
        cluster = None
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        table = dask_sweep(client, args.shares, base_seed, args.replicates, args.structure, **choices)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    tavrel.write_sweep_csv(table, args.out)
    print(f"{len(table)} runs in {args.shares} shares -> {args.out}")


if __name__ == "__main__":
    main()
