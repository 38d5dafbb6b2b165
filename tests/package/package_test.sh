#!/usr/bin/env bash
# The Debian package, checked as an installation would see it: built from the build tree, unpacked
# into a temporary root, its files and desktop entry checked, its program asked for its version,
# then started offscreen on an empty practice folder against the MCU simulator.
# Usage: package_test.sh <build folder>
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
sim_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb="$(ls "$work"/out/kelvora_*.deb)"
root="$work/root"
dpkg-deb -x "$deb" "$root"

for f in usr/bin/kelvora usr/bin/kelvora-mcu-sim usr/bin/kelvora-admin usr/share/man/man1/kelvora-admin.1 \
         usr/share/kelvora/treatmnt.kvd usr/share/kelvora/treatmntbc.kvd usr/share/kelvora/headinfo.kvd \
         usr/share/kelvora/hb.def usr/share/kelvora/headparm.def usr/share/kelvora/kelvora.LGO \
         usr/share/applications/kelvora.desktop usr/share/icons/hicolor/64x64/apps/kelvora.png \
         usr/share/man/man1/kelvora.1; do
  [ -f "$root/$f" ] || fail "missing /$f"
done
[ -x "$root/usr/bin/kelvora" ] || fail "kelvora is not executable"
if [ -d "$(dirname "$0")/../../content/tutor" ]; then
  [ -n "$(find "$root/usr/share/kelvora/tutor" -name '*.tut' -print -quit)" ] || fail "no help pages"
fi
desktop-file-validate "$root/usr/share/applications/kelvora.desktop" || fail "desktop entry"
depends="$(dpkg-deb -f "$deb" Depends)"
grep -q 'zip' <<<"$depends" || fail "Depends lacks zip: $depends"
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks Qt (shlibdeps): $depends"

version="$("$root/usr/bin/kelvora" --version)"
grep -q 'Kelvora' <<<"$version" && grep -q '4\.6' <<<"$version" || fail "--version said: $version"

# An MCU for the installed program: its settings file lies beside it (the unpacked bin folder).
tty="$work/mcu-tty"
"$root/usr/bin/kelvora-mcu-sim" --link "$tty" --log "$work/sim.log" --watch-pid $$ &
sim_pid=$!
for _ in $(seq 200); do [ -L "$tty" ] && break; sleep 0.05; done
[ -L "$tty" ] || fail "the simulator did not start"
printf '[serial interface]\r\nPort=COM1\r\n[serial devices]\r\nCOM1=%s\r\n' "$tty" >"$root/usr/bin/kelvora.INI"

practice="$work/practice folder"
mkdir -p "$practice"
printf 'our own catalogue\n' >"$practice/treatmnt.kvd" # a practice's file is never overwritten
HOME="$work/home" XDG_DATA_HOME="$work/home/data" QT_QPA_PLATFORM=offscreen \
  "$root/usr/bin/kelvora" --practice "$practice" >"$work/app.log" 2>&1 &
app_pid=$!
# The greeting ends with "ET"; wait for it to reach the simulator (or for the program to end).
for _ in $(seq 1200); do
  grep -q '<< ET' "$work/sim.log" 2>/dev/null && break
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "the program ended early"; }
  sleep 0.05
done
grep -q '<< ET' "$work/sim.log" || { cat "$work/sim.log" "$work/app.log"; fail "no greeting reached the MCU"; }
[ "$(cat "$practice/treatmnt.kvd")" = "our own catalogue" ] || fail "an existing file was overwritten"
for f in treatmntbc.kvd headinfo.kvd headparm.def kelvora.LGO; do
  cmp -s "$root/usr/share/kelvora/$f" "$practice/$f" || fail "$f was not copied into the practice"
done

# The command-line tool beside it, on the same practice and settings.
admin=("$root/usr/bin/kelvora-admin" --practice "$practice" --settings "$root/usr/bin/kelvora.INI")
"${admin[@]}" --help | grep -q '^Usage: kelvora-admin' || fail "kelvora-admin --help"
"${admin[@]}" catalogue lint >"$work/lint.log" 2>&1 || true
grep -Eq '^(The catalogues are whole|Damages found in the catalogues)' "$work/lint.log" ||
  { cat "$work/lint.log"; fail "kelvora-admin catalogue lint"; }
echo "package ok: $(basename "$deb")"
