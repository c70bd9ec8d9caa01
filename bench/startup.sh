#!/usr/bin/env bash
# Measures, under Xvfb, the time from exec to the name prompt on screen and the
# resident memory once question 1 is shown, for proverka and for a bare Qt
# Widgets program, run by turns; prints the median of RUNS runs of each and
# the ratios.
# Usage: bench/startup.sh BUILD_DIR [RUNS]
# For a Windows build, STARTUP_RUNNER=tools/wine-run and STARTUP_SUFFIX=.exe
# run the programs under Wine, with a window manager to take keys.
set -euo pipefail
# xdotool matches the Cyrillic titles only in a UTF-8 locale, and a shell
# started with none has none.
export LC_ALL=C.UTF-8
build=$(cd "$1" && pwd)
runs=${2:-9}
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
protected=
made_group=
cleanup() {
  [ -n "${runner:-}" ] && wineserver -k 2>/dev/null
  kill "${xvfb:-}" 2>/dev/null || true
  rm -rf "$scratch" ${protected:+"$protected"}
  [ -z "$made_group" ] || groupdel proverka
}
trap cleanup EXIT

# The server picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$scratch/display")
runner=${STARTUP_RUNNER:-}
suffix=${STARTUP_SUFFIX:-}
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
if [ -n "$runner" ]; then
  export WINEPREFIX=${WINEPREFIX:-$build/wine}
  mkdir -p "$WINEPREFIX"
  openbox >/dev/null 2>&1 &
  # One Wine server for every run, started before the first is timed.
  wineserver -p
  "$runner" wineboot --init >/dev/null 2>&1
else
  export QT_QPA_PLATFORM=xcb
fi
cp "$root/examples/vopros.txt" "$scratch/vopros.txt"

now_ns() { date +%s%N; }

wait_for_window() {  # title -> waits until a visible window has it, for 60 s at most
  local deadline=$(( $(now_ns) + 60000000000 ))
  until xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do
    [ "$(now_ns)" -lt "$deadline" ] || { echo "startup.sh: no window «$1» after 60 s" >&2; exit 1; }
    sleep 0.002
  done
}

# One run of PROGRAM in FOLDER (the scratch one if none), started through
# the runner: prints "milliseconds-to-prompt resident-KiB".
measure() {
  local start pid prompt_ns rss
  start=$(now_ns)
  (cd "${2:-$scratch}" && exec $runner "$1") >/dev/null 2>&1 &
  pid=$!
  wait_for_window "Данные студента"
  prompt_ns=$(( $(now_ns) - start ))
  xdotool search --onlyvisible --name "Данные студента" windowactivate --sync key Return >/dev/null 2>&1 ||
    xdotool key Return
  wait_for_window "Проверка знаний"
  sleep 0.5
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$((prompt_ns / 1000000)) $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

summary() {  # results -> "median-ms median-KiB"
  echo "$(cut -d' ' -f1 <<<"$1" | median) $(cut -d' ' -f2 <<<"$1" | median)"
}

# As root on Linux, the program also in a protected folder, started as a
# student would (the account nobody), through the keeper set-group-ID as the
# package installs it: under /var/lib, as /tmp may be mounted nosuid.
if [ "$(id -u)" = 0 ] && [ -z "$runner" ]; then
  protected=$(mktemp -d /var/lib/proverka-startup.XXXXXX)
  getent group proverka > /dev/null || { groupadd --system proverka; made_group=1; }
  chmod 755 "$protected"
  mkdir "$protected/bin" "$protected/class"
  cp "$build/window/proverka" "$build/window/proverka-keeper" "$protected/bin/"
  chgrp proverka "$protected/bin/proverka-keeper"
  chmod 2755 "$protected/bin/proverka-keeper"
  cp "$root/examples/vopros.txt" "$protected/class/"
  "$build/check/proverka-check" --protect "$protected/class" > /dev/null
  xhost +SI:localuser:nobody > /dev/null
fi

# By turns, so that a change in the machine's load falls on each alike.
program_runs=""
baseline_runs=""
protected_runs=""
for _ in $(seq "$runs"); do
  program_runs+="$(measure "$build/window/proverka$suffix")"$'\n'
  baseline_runs+="$(measure "$build/bench/bare_qt_baseline$suffix")"$'\n'
  if [ -n "$protected" ]; then
    protected_runs+="$(runner="setpriv --reuid=nobody --regid=nogroup --clear-groups --" \
      measure "$protected/bin/proverka" "$protected/class")"$'\n'
  fi
done
program="proverka $(summary "${program_runs%$'\n'}")"
baseline="baseline $(summary "${baseline_runs%$'\n'}")"
awk -v p="$program" -v b="$baseline" -v runs="$runs" 'BEGIN {
  split(p, P, " "); split(b, B, " ");
  printf "median of %d runs     to name prompt   resident with question 1\n", runs
  printf "proverka              %6d ms        %8d KiB\n", P[2], P[3]
  printf "bare Qt baseline      %6d ms        %8d KiB\n", B[2], B[3]
  printf "ratio (targets 1.05, 1.2) %5.2f        %11.2f\n", P[2] / B[2], P[3] / B[3]
}'
if [ -n "$protected" ]; then
  [ "$(stat -c %s "$protected/class/test_rez.txt")" -gt 0 ] || { echo "startup.sh: no test began in the protected folder" >&2; exit 1; }
  awk -v p="protected $(summary "${protected_runs%$'\n'}")" -v b="$baseline" 'BEGIN {
    split(p, P, " "); split(b, B, " ");
    printf "in a protected folder  %6d ms        %8d KiB   (the window alone; its keeper runs beside it)\n", P[2], P[3]
    printf "ratio to the baseline  %6.2f\n", P[2] / B[2]
  }'
fi
