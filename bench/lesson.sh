#!/usr/bin/env bash
# The CPU time of one refresh of the editor's lesson window, caught up with a
# class folder of 1 MiB and of 200 MiB (a class's journal and its run index,
# from make_class_journal): each refresh reads only what was appended since
# the last, so the two must be alike.
# Usage: bench/lesson.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/inputs.sh"
enter_scratch "$build"
declare -A micro
for mib in 1 200; do
  mkdir "$mib"
  "$build/bench/make_class_journal" "$mib" "$mib/test_rez.txt" "$mib/test_rez.idx"
  micro[$mib]=$(QT_QPA_PLATFORM=offscreen "$build/bench/lesson_refresh" "$mib" 2>/dev/null)
  printf 'Lesson window, refresh on a %3s MiB journal: %s µs of CPU (median of 800)\n' "$mib" "${micro[$mib]}"
done
awk -v a="${micro[200]}" -v b="${micro[1]}" \
  'BEGIN { printf "Refresh, 200 MiB journal / 1 MiB journal: %.2f (target at most 1.5)\n", a / b }'
