#!/bin/sh
# One bounded, repeatable fuzz run (ctest's Fuzz tests):
#   bounded-run.sh BINARY WORKDIR REGRESSION_CORPUS RUNS SEED
# The work folder starts empty every time (the target puts its seeds there),
# so each run sees the same inputs in the same order.
set -eu
bin=$1 work=$2 regression=$3 runs=$4 seed=$5
rm -rf "$work"
mkdir -p "$work/artifacts" "$work/corpus"
exec "$bin" -seed="$seed" -runs="$runs" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$regression"
