#!/usr/bin/env bash
# Time and peak resident memory of proverka-report's results page (with the
# sample as the key) for journals of 50 and 200 MiB, about 250,000 and a
# million tests. The ratio of the two times is 4 for work linear in the size.
# Usage: bench/results-page.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d "$build/results-page.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
. "$root/bench/inputs.sh"
one_test_journal one-test

declare -A seconds
for mib in 50 200; do
  repeat_to "$mib" one-test journal.txt
  /usr/bin/time -o time -f '%e %M' "$build/teacher/proverka-report" --html page.html --key "$root/examples/vopros.txt" \
    journal.txt >/dev/null
  read -r s kib <time
  seconds[$mib]=$s
  printf '%4d MiB journal: %6s s, peak %6s KiB, page %5d MiB\n' "$mib" "$s" "$kib" $(($(stat -c %s page.html) / 1048576))
  rm -f journal.txt page.html
done
awk -v a="${seconds[50]}" -v b="${seconds[200]}" 'BEGIN { printf "200 MiB / 50 MiB time: %.2f (4 is linear)\n", b / a }'
