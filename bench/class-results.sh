#!/usr/bin/env bash
# Time and peak resident memory of proverka-report's CSV, results page and
# workbook (with the sample as the key) for journals of 50 and 200 MiB, about
# 260,000 and a million tests, side by side with a count of the journal's
# lines (wc -l), the floor for anything that reads it. Each is the median of
# three runs. The ratio of the two sizes' times is 4 for work linear in the size.
# Then a class's journal with its run index (classes of 25 answering in turn),
# of the same sizes: the CSV and the page read the two side by side, against
# wc -l of the journal and the CSV of the same journal without its index.
# Usage: bench/class-results.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/inputs.sh"
enter_scratch "$build"
one_test_journal one-test
report=$build/results/proverka-report
key=$root/examples/vopros.txt

# The median wall time of three runs of a command, to the millisecond, and
# the peak memory of the last.
median() {
  local runs=() start end
  for _ in 1 2 3; do
    start=$EPOCHREALTIME
    /usr/bin/time -o time -f '%M' "$@" >/dev/null
    end=$EPOCHREALTIME
    runs+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
  done
  printf '%s %s\n' "$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p)" "$(cat time)"
}

declare -A seconds
for mib in 50 200; do
  repeat_to "$mib" one-test journal.txt
  echo "== $mib MiB journal"
  read -r floor _ < <(median wc -l journal.txt)
  printf '%-10s %6s s\n' "wc -l" "$floor"
  for what in csv page workbook; do
    case $what in
      csv) read -r s kib < <(median "$report" --key "$key" journal.txt) ;;
      page) read -r s kib < <(median "$report" --html page.html --key "$key" journal.txt) ;;
      workbook) read -r s kib < <(median "$report" --xlsx book.xlsx --key "$key" journal.txt) ;;
    esac
    seconds[$what$mib]=$s
    awk -v w="$what" -v s="$s" -v f="$floor" -v k="$kib" \
      'BEGIN { printf "%-10s %6s s  %6.0f times wc -l  peak %6d KiB\n", w, s, s / f, k }'
  done
  rm -f journal.txt page.html book.xlsx
done
for what in csv page workbook; do
  awk -v w="$what" -v a="${seconds[${what}50]}" -v b="${seconds[${what}200]}" \
    'BEGIN { printf "%-10s 200 MiB / 50 MiB time: %.2f (4 is linear)\n", w, b / a }'
done
for mib in 50 200; do
  "$build/bench/make_class_journal" "$mib" class.txt class.idx
  echo "== $mib MiB class journal and its $(( $(stat -c %s class.idx) >> 20 )) MiB run index"
  read -r floor _ < <(median wc -l class.txt)
  printf '%-10s %6s s\n' "wc -l" "$floor"
  for what in csv page alone; do
    case $what in
      csv) read -r s kib < <(median "$report" --key "$key" class.txt) ;;
      page) read -r s kib < <(median "$report" --html page.html --key "$key" class.txt) ;;
      alone) mv class.idx aside.idx; read -r s kib < <(median "$report" --key "$key" class.txt); mv aside.idx class.idx ;;
    esac
    awk -v w="$what" -v s="$s" -v f="$floor" -v k="$kib" \
      'BEGIN { printf "%-10s %6s s  %6.0f times wc -l  peak %6d KiB\n", w, s, s / f, k }'
  done
  rm -f class.txt class.idx page.html
done
