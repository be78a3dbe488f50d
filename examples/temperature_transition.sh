#!/usr/bin/env bash
# The order-disorder transition of the social temperature at 100 x 100 with the default
# settings: for each temperature, the entropy averaged over rounds 201 .. 300 for seeds
# 1 .. 3, and their mean. A run that a stop rule ended sooner (stable, or consensus)
# stands still from its last round on, which counts for the rounds it did not play.
# Prints "temperature,seed1,seed2,seed3,mean" rows.
#   examples/temperature_transition.sh [build/cli/tavrel] > transition.csv
set -euo pipefail
tavrel=${1:-build/cli/tavrel}
temperatures=${TEMPERATURES:-"0 0.05 0.1 0.2 0.3 0.4 0.5 0.6 0.8 1.0 1.2 1.4 1.5 1.6 1.7 1.8 1.9 2.0 2.5 3.0 5.0 10.0"}
echo "temperature,seed1,seed2,seed3,mean"
for t in $temperatures; do
  row=$t
  total=0
  for seed in 1 2 3; do
    h=$("$tavrel" --seed "$seed" --size 100 --rounds 300 --temperature "$t" --csv - |
        awk -F, 'NR > 2 { e[++n] = $3 } END { for (k = 201; k <= 300; ++k) s += k <= n ? e[k] : e[n]; printf "%.4f", s / 100 }')
    row="$row,$h"
    total=$(awk -v a="$total" -v b="$h" 'BEGIN { print a + b }')
  done
  echo "$row,$(awk -v s="$total" 'BEGIN { printf "%.4f", s / 3 }')"
done
