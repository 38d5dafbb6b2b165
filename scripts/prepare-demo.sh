#!/usr/bin/env bash
# Lays out a demo working folder: the program, its settings and the sample content, and starts the
# MCU simulator on a pseudo-terminal linked at <demo>/mcu-tty, mapped as the demo's "COM1".
# The simulator ends with the process KELVORA_SIM_WATCH_PID (default: the caller, which `run`
# replaces with the program) and is stopped here when a previous one is still running.
set -euo pipefail
cd "$(dirname "$0")/.."
demo="${1:-build/demo}"
mkdir -p "$demo"
ini="$demo/kelvora.INI"

# Sets one key of a private-profile file (CRLF lines, case-insensitive names), keeping the rest.
set_ini() {
  local file="$1" section="$2" key="$3" value="$4"
  touch "$file"
  awk -v s="$section" -v k="$key" -v v="$value" '
    BEGIN { ls = tolower(s); lk = tolower(k); insec = 0; done = 0 }
    { line = $0; sub(/\r$/, "", line) }
    line ~ /^[ \t]*\[/ {
      if (insec && !done) { printf "%s=%s\r\n", k, v; done = 1 }
      name = line; sub(/^[ \t]*\[/, "", name); sub(/\][ \t]*$/, "", name)
      insec = (tolower(name) == ls)
      printf "%s\r\n", line; next
    }
    insec && !done && index(line, "=") {
      key = substr(line, 1, index(line, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", key)
      if (tolower(key) == lk) { printf "%s=%s\r\n", k, v; done = 1; next }
    }
    { printf "%s\r\n", line }
    END { if (!done) { if (!insec) printf "[%s]\r\n", s; printf "%s=%s\r\n", k, v } }
  ' "$file" > "$file.tmp"
  mv "$file.tmp" "$file"
}

demo_abs="$(cd "$demo" && pwd)"
tty_link="$demo_abs/mcu-tty"
pid_file="$demo_abs/mcu-sim.pid"

# A simulator left from an earlier run would hold the link: stop it (only if it is ours).
if [ -f "$pid_file" ]; then
  old="$(cat "$pid_file")"
  if [ -n "$old" ] && [ "$(cat "/proc/$old/comm" 2>/dev/null)" = "kelvora-mcu-sim" ]; then
    kill "$old" 2>/dev/null || true
    for _ in $(seq 20); do kill -0 "$old" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -f "$pid_file"
fi

cp -f build/src/app/kelvora "$demo/kelvora"
cp -f build/sim/kelvora-mcu-sim "$demo/kelvora-mcu-sim"
cp -f build/src/app/kelvora-seed-demo "$demo/kelvora-seed-demo"
cp -rf content/. "$demo/"

# A few patients, one with a treatment prescribed in slot A (only into an empty practice).
(cd "$demo" && ./kelvora-seed-demo >/dev/null 2>&1) || echo "warning: the demo patients could not be seeded" >&2

set_ini "$ini" "serial interface" "Port" "COM1"
set_ini "$ini" "serial devices" "COM1" "$tty_link"

watch="${KELVORA_SIM_WATCH_PID:-$PPID}"
nohup "$demo_abs/kelvora-mcu-sim" --link "$tty_link" --watch-pid "$watch" --speed 4 \
  --headinfo "$demo_abs/headinfo.kvd" \
  --log "$demo_abs/mcu-sim.log" >/dev/null 2>&1 &
echo $! > "$pid_file"
for _ in $(seq 50); do
  [ -L "$tty_link" ] && break
  sleep 0.1
done
[ -L "$tty_link" ] || echo "warning: the MCU simulator did not start (see $demo/mcu-sim.log)" >&2
