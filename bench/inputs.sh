# Inputs for the benchmark scripts, which source this file.

# Goes to a new scratch folder under the build folder $1, removed when the
# script ends; $scratch names it.
enter_scratch() {
  scratch=$(mktemp -d "$1/$(basename "$0" .sh).XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  cd "$scratch"
}

# $1: MiB, $2: a file whose bytes are repeated, whole, to about that size, $3: the file made.
repeat_to() {
  python3 -c 'import sys
unit = open(sys.argv[2], "rb").read()
count = int(sys.argv[1]) * 1048576 // len(unit)
with open(sys.argv[3], "wb") as out:
    chunk = unit * max(1, 1048576 // len(unit))
    for _ in range(count // (1048576 // len(unit) or 1)):
        out.write(chunk)' "$@"
}

# $1: a journal of one finished test, written as the program writes it (the
# name starts with "=", which the report's CSV must neutralise).
one_test_journal() {
  printf -- '---------------------------\r\n\xb9 \xe2\xee\xef\xf0\xee\xf1\xe0    -   \xee\xf2\xe2\xe5\xf2\r\n' >"$1"
  for q in 1 2 3 4 5 6 7 8 9 10; do printf ' %d      3\r\n' "$q" >>"$1"; done
  printf '\xce\xea\xee\xed\xf7\xe0\xf2\xe5\xeb\xfc\xed\xfb\xe9 \xf0\xe5\xe7\xf3\xeb\xfc\xf2\xe0\xf2\r\n=\xc8\xe2\xe0\xed\xee\xe2 4 \r\n' >>"$1"
}
