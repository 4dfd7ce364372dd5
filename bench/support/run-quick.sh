#!/usr/bin/env bash
# Runs one side-by-side bench script with --quick on the given build folder, as the test command
# does. A script that does not read --quick yet would take it for its build folder and run at full
# size: it is reported as skipped (77) instead.
#
# Usage: bench/support/run-quick.sh SCRIPT BUILD_FOLDER
set -euo pipefail
script=$1 build=$2
if ! grep -q -- '--quick\|bench_start' "$script"; then
  echo "$(basename "$script") takes no --quick: not run"
  exit 77
fi
exec bash "$script" --quick "$build"
