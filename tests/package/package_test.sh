#!/usr/bin/env bash
# The Debian package, checked as an installation would see it: built from the build tree, unpacked
# into a temporary root, its files and desktop entry checked, its program asked for its version,
# then started offscreen on an empty practice folder against the MCU simulator, and finally run as a
# new user with an empty home would run it: the first patient added through the windows.
# Usage: package_test.sh <build folder>
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
sim_pid="" app_pid="" bad_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$bad_pid" ] && kill "$bad_pid" 2>/dev/null || true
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
         usr/share/man/man1/kelvora.1 usr/share/man/man1/kelvora-mcu-sim.1 \
         usr/share/doc/kelvora/copyright usr/share/doc/kelvora/changelog.Debian.gz; do
  [ -f "$root/$f" ] || fail "missing /$f"
done
[ -x "$root/usr/bin/kelvora" ] || fail "kelvora is not executable"
if [ -d "$(dirname "$0")/../../content/tutor" ]; then
  [ -n "$(find "$root/usr/share/kelvora/tutor" -name '*.tut' -print -quit)" ] || fail "no help pages"
fi
desktop-file-validate "$root/usr/share/applications/kelvora.desktop" || fail "desktop entry"
depends="$(dpkg-deb -f "$deb" Depends)"
grep -q 'zip' <<<"$depends" || fail "Depends lacks zip: $depends"
grep -q 'fonts-liberation' <<<"$depends" || fail "Depends lacks the printouts' faces: $depends"
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks Qt (shlibdeps): $depends"
description="$(dpkg-deb -f "$deb" Description)"
! grep -q ';' <<<"$description" || fail "the description has list separators: $description"
grep -q 'kelvora-mcu-sim' <<<"$description" || fail "the description is cut short: $description"
gzip -t "$root/usr/share/doc/kelvora/changelog.Debian.gz" || fail "changelog"

version="$("$root/usr/bin/kelvora" --version)"
grep -q 'Kelvora' <<<"$version" && grep -q '4\.6' <<<"$version" || fail "--version said: $version"
help="$("$root/usr/bin/kelvora" --help)"
grep -qF 'patients\,' <<<"$help" && grep -qF 'tutor\)' <<<"$help" || fail "--help said: $help"

# An MCU for the installed program: its settings are the user's, even where it could write beside
# itself (the unpacked bin folder is writable here, as /usr/bin is for root).
tty="$work/mcu-tty"
"$root/usr/bin/kelvora-mcu-sim" --link "$tty" --log "$work/sim.log" --watch-pid $$ &
sim_pid=$!
for _ in $(seq 200); do [ -L "$tty" ] && break; sleep 0.05; done
[ -L "$tty" ] || fail "the simulator did not start"
settings() { # <home>: that user's settings, COM1 on the simulator
  mkdir -p "$1/.config/kelvora"
  printf '[serial interface]\r\nPort=COM1\r\n[serial devices]\r\nCOM1=%s\r\n' "$tty" >"$1/.config/kelvora/kelvora.INI"
}
settings "$work/home"

practice="$work/practice folder"
mkdir -p "$practice"
printf 'our own catalogue\n' >"$practice/treatmnt.kvd" # a practice's file is never overwritten
# Temporaries named as the program names them (<file>.kvtmp-<machine>-<boot>-<pid>-<start>, the two
# tokens FNV-1a of the machine id and the boot id): one a killed writer of this machine left, which
# the start removes, and one of another machine, which it leaves to that station.
fnv() { python3 -c 'import sys
h = 2166136261
for b in sys.stdin.buffer.read().split(b"\n")[0]:
    h = ((h ^ b) * 16777619) & 0xFFFFFFFF
print("%08x" % h)'; }
machine="$(fnv </etc/machine-id)" boot="$(fnv </proc/sys/kernel/random/boot_id)"
sh -c 'exit 0' & dead=$!; wait "$dead"
leftover="$practice/DLTREAT.KVD.kvtmp-$machine-$boot-$dead-12345"
foreign="$practice/DLTREAT.KVD.kvtmp-$([ "$machine" = 00000000 ] && echo 00000001 || echo 00000000)-$boot-$dead-12345"
printf 'half a list' >"$leftover"
printf 'half a list' >"$foreign"
HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="" QT_QPA_PLATFORM=offscreen \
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
[ ! -e "$leftover" ] || fail "the start left the leftover temporary $leftover"
[ -e "$foreign" ] || fail "the start removed another machine's temporary"
grep -q "Removed the leftover DLTREAT.KVD.kvtmp-" "$practice/KelvoraError.txt" || fail "the removal was not logged"
for f in treatmntbc.kvd headinfo.kvd headparm.def kelvora.LGO; do
  cmp -s "$root/usr/share/kelvora/$f" "$practice/$f" || fail "$f was not copied into the practice"
done

# --practice naming a plain file is refused; the entry goes to the user's own practice folder,
# never into the folder the program was started from (from a desktop entry: the home folder).
mkdir -p "$work/started here"
printf 'plain\n' >"$work/plain file"
own_log="$work/home/data/kelvora/practice/KelvoraError.txt"
(cd "$work/started here" && HOME="$work/home" XDG_DATA_HOME="$work/home/data" QT_QPA_PLATFORM=offscreen \
  exec "$root/usr/bin/kelvora" --practice "$work/plain file" >"$work/bad.log" 2>&1) &
bad_pid=$!
for _ in $(seq 1200); do
  grep -q 'Practice folder' "$own_log" 2>/dev/null && break
  kill -0 "$bad_pid" 2>/dev/null || break
  sleep 0.05
done
grep -q 'plain file' "$own_log" 2>/dev/null || { cat "$work/bad.log"; fail "the refusal was not logged in $own_log"; }
[ ! -e "$work/started here/KelvoraError.txt" ] || fail "the error log was written where the program was started"
# The command-line tool beside it, on the same practice and settings.
admin=("$root/usr/bin/kelvora-admin" --practice "$practice" --settings "$work/home/.config/kelvora/kelvora.INI")
"${admin[@]}" --help | grep -q '^Usage: kelvora-admin' || fail "kelvora-admin --help"
"${admin[@]}" catalogue lint >"$work/lint.log" 2>&1 || true
grep -Eq '^(The catalogues are whole|Damages found in the catalogues)' "$work/lint.log" ||
  { cat "$work/lint.log"; fail "kelvora-admin catalogue lint"; }
[ ! -e "$root/usr/bin/kelvora.INI" ] || fail "settings were written beside the program"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""

# A new user: an empty home, the default practice folder, the first patient.
newcomer="$work/newcomer"
mkdir -p "$newcomer"
settings "$newcomer"
xvfb-run -a -s "-screen 0 1280x800x24" \
  bash "$(dirname "$0")/first_patient.sh" "$root/usr/bin/kelvora" "$newcomer" \
  "$newcomer/.local/share/kelvora/practice" "$work/first.log" || { cat "$work/first.log"; fail "first patient"; }
practice="$newcomer/.local/share/kelvora/practice"
[ "$(stat -c %s "$practice/patients/patients.kvd")" = 68 ] || fail "the index does not hold one patient"
[ "$(stat -c %s "$practice/patients/JN1.hst")" = 74 ] || fail "the first patient has no history"
grep -q 'Jane Newcomer' "$practice/patients/patients.kvd" || fail "the index lacks the name"
[ ! -e "$root/usr/bin/kelvora.INI" ] || fail "settings were written beside the program"
echo "package ok: $(basename "$deb")"
