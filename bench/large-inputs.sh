#!/usr/bin/env bash
# Peak resident memory and time of the program's loading and of the three tools
# on inputs of 256 MiB and 1 GiB: a file with no line end at all, a question
# file of valid blocks, and a journal. The ratio of the two times shows whether
# the work grows linearly with the input (4 for linear).
# Usage: bench/large-inputs.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/inputs.sh"
enter_scratch "$build"
one_test_journal journal-test

measure() {  # label, command...: prints label, seconds and peak KiB
  local label=$1
  shift
  /usr/bin/time -o "$scratch/time" -f '%e %M' "$@" >/dev/null 2>&1 || true
  read -r seconds kib < <(tail -n 1 "$scratch/time")
  printf '%-24s %8s s %8s KiB\n' "$label" "$seconds" "$kib"
}

for mib in 256 1024; do
  echo "== ${mib} MiB"
  head -c $((mib * 1048576)) /dev/zero | tr '\0' x >no-line-end.txt || true
  repeat_to "$mib" "$root/examples/vopros.txt" blocks.txt
  repeat_to "$mib" journal-test journal.txt
  measure "load, no line end" "$build/bench/load_question_file" no-line-end.txt
  measure "load, valid blocks" "$build/bench/load_question_file" blocks.txt
  measure "check, no line end" "$build/check/proverka-check" no-line-end.txt
  measure "check, valid blocks" "$build/check/proverka-check" blocks.txt
  measure "convert, valid blocks" "$build/check/proverka-check" --convert blocks.txt out.txt
  measure "report, journal" "$build/results/proverka-report" journal.txt
  measure "report, no line end" "$build/results/proverka-report" no-line-end.txt
  rm -f no-line-end.txt blocks.txt journal.txt out.txt
done
