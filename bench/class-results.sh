#!/usr/bin/env bash
# Time and peak resident memory of proverka-report's CSV, results page and
# workbook (with the sample as the key) for journals of 50 and 200 MiB, about
# 260,000 and a million tests, side by side with a count of the journal's
# lines (wc -l), the floor for anything that reads it. Each is the median of
# three runs. The ratio of the two sizes' times is 4 for work linear in the size.
# Then a class's journal with its run index (classes of 25 answering in turn),
# of the same sizes: the CSV and the page read the two side by side, against
# wc -l of the journal, and of the journal and its index together (the floor
# of reading both: "lines"), the program's own splitting of the journal into
# lines and of the index into records with nothing placed (the floor of
# reading them as the report must: "split"), and the CSV of the same journal
# without its index. Last, the same journal with a class list of 10,000
# names beside it.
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
    /usr/bin/time -o time -f '%M' "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    runs+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
  done
  printf '%s %s\n' "$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p)" "$(cat time)"
}

declare -A seconds
# The line count of JOURNAL ($1), then each way ($3...) of reading it, with
# its time as a multiple of the count's; each time is kept as seconds[WAY$2].
measure() {
  local journal=$1 tag=$2 floor s kib
  shift 2
  read -r floor _ < <(median wc -l "$journal")
  printf '%-10s %6s s\n' "wc -l" "$floor"
  for what in "$@"; do
    case $what in
      csv) read -r s kib < <(median "$report" --key "$key" "$journal") ;;
      grades) read -r s kib < <(median "$report" --grades --key "$key" "$journal") ;;
      page) read -r s kib < <(median "$report" --html page.html --key "$key" "$journal") ;;
      workbook) read -r s kib < <(median "$report" --xlsx book.xlsx --key "$key" "$journal") ;;
      lines) read -r s kib < <(median wc -l "$journal" "${journal%.txt}.idx") ;;
      split) read -r s kib < <(median "$build/bench/read_floor" "$journal" "${journal%.txt}.idx") ;;
      alone)
        mv "${journal%.txt}.idx" aside.idx
        read -r s kib < <(median "$report" --key "$key" "$journal")
        mv aside.idx "${journal%.txt}.idx" ;;
    esac
    seconds[$what$tag]=$s
    awk -v w="$what" -v s="$s" -v f="$floor" -v k="$kib" \
      'BEGIN { printf "%-10s %6s s  %6.0f times wc -l  peak %6d KiB\n", w, s, s / f, k }'
  done
  rm -f page.html book.xlsx
}

for mib in 50 200; do
  repeat_to "$mib" one-test journal.txt
  echo "== $mib MiB journal"
  measure journal.txt "$mib" csv page workbook
  rm -f journal.txt
done
for what in csv page workbook; do
  awk -v w="$what" -v a="${seconds[${what}50]}" -v b="${seconds[${what}200]}" \
    'BEGIN { printf "%-10s 200 MiB / 50 MiB time: %.2f (4 is linear)\n", w, b / a }'
done
for mib in 50 200; do
  "$build/bench/make_class_journal" "$mib" class.txt class.idx
  echo "== $mib MiB class journal and its $(( $(stat -c %s class.idx) >> 20 )) MiB run index"
  measure class.txt "class$mib" lines split csv page alone
  rm -f class.txt class.idx
done
# A school's class list beside the 200 MiB class journal, 10,000 names with
# the class's 25 among them: the register's table, and the page that now
# shows the list, against the same journal without a list.
"$build/bench/make_class_journal" 200 class.txt class.idx
for n in $(seq 0 9999); do echo "Ученик $n"; done > spisok.txt
echo "== the 200 MiB class journal with a class list of 10,000 names beside it"
measure class.txt list200 csv grades page
rm -f class.txt class.idx spisok.txt
awk -v g="${seconds[gradeslist200]}" -v c="${seconds[csvlist200]}" -v p="${seconds[pagelist200]}" -v q="${seconds[pageclass200]}" \
  'BEGIN { printf "grades / csv: %.2f; page with the list / page without: %.2f\n", g / c, p / q }'
