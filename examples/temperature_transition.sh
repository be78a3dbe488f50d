#!/usr/bin/env bash
# The order-disorder transition of the social temperature at 100 x 100 with the default
# settings: one sweep over the temperatures, three replicates each, every run played to
# its 300 rounds (--stop limit) and its entropy averaged over rounds 201 .. 300
# (--average-last 100). Prints "temperature,replicate1,replicate2,replicate3,mean" rows
# (four decimals); the sweep's own rows go to $RESULTS (default transition-runs.csv),
# which `tavrel plot RESULTS --x temperature --metric mean_entropy` draws.
#   examples/temperature_transition.sh [build/cli/tavrel] > transition.csv
set -euo pipefail
tavrel=${1:-build/cli/tavrel}
temperatures=${TEMPERATURES:-"0,0.05,0.1,0.2,0.3,0.4,0.5,0.6,0.8,1.0,1.2,1.4,1.5,1.6,1.7,1.8,1.9,2.0,2.5,3.0,5.0,10.0"}
results=${RESULTS:-transition-runs.csv}
"$tavrel" sweep --size 100 --rounds 300 --stop limit --temperature "$temperatures" --replicates 3 \
  --base-seed 1 --average-last 100 --out "$results"
awk -F, '
  NR == 1 { for (k = 1; k <= NF; ++k) column[$k] = k; print "temperature,replicate1,replicate2,replicate3,mean"; next }
  {
    t = $column["temperature"] ""
    if (n && t != last) print row "," sprintf("%.4f", total / n)
    if (!n || t != last) { row = t; total = 0; n = 0; last = t }
    row = row "," sprintf("%.4f", $column["mean_entropy"]); total += $column["mean_entropy"]; ++n
  }
  END { if (n) print row "," sprintf("%.4f", total / n) }' "$results"
