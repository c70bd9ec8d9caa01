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

# One finished test as the program writes it, repeated to the size wanted.
printf -- '---------------------------\r\n\xb9 \xe2\xee\xef\xf0\xee\xf1\xe0    -   \xee\xf2\xe2\xe5\xf2\r\n' >one-test
for q in 1 2 3 4 5 6 7 8 9 10; do printf ' %d      %d\r\n' "$q" $((q % 4 + 1)) >>one-test; done
printf '\xce\xea\xee\xed\xf7\xe0\xf2\xe5\xeb\xfc\xed\xfb\xe9 \xf0\xe5\xe7\xf3\xeb\xfc\xf2\xe0\xf2\r\n\xc8\xe2\xe0\xed\xee\xe2 3 \r\n' >>one-test

declare -A seconds
for mib in 50 200; do
  python3 -c 'import sys
unit = open("one-test", "rb").read()
with open("journal.txt", "wb") as out:
    out.write(unit * (int(sys.argv[1]) * 1048576 // len(unit)))' "$mib"
  /usr/bin/time -o time -f '%e %M' "$build/teacher/proverka-report" --html page.html --key "$root/examples/vopros.txt" \
    journal.txt >/dev/null
  read -r s kib <time
  seconds[$mib]=$s
  printf '%4d MiB journal: %6s s, peak %6s KiB, page %5d MiB\n' "$mib" "$s" "$kib" $(($(stat -c %s page.html) / 1048576))
  rm -f journal.txt page.html
done
awk -v a="${seconds[50]}" -v b="${seconds[200]}" 'BEGIN { printf "200 MiB / 50 MiB time: %.2f (4 is linear)\n", b / a }'
