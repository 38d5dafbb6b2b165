#!/usr/bin/env bash
# Rejects an include that goes against the layer order: a subsystem may include its own headers
# and those of the subsystems below it, never one above; code outside a gui/ folder never includes
# a gui/ header (the core has no Qt). The two front ends, app (the program) and admin (the
# command-line tool), stand side by side on top: neither includes the other, except the tool's
# entry point, which lives in app with the program's. Prints each offending line; exits 1 when
# there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
layers="platform shell support mcu prescription catalogue patients delivery app admin"
grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' src --include='*.h' --include='*.cpp' |
  awk -v layers="$layers" '
    BEGIN { n = split(layers, l, " "); for (i = 1; i <= n; i++) rank[l[i]] = i }
    {
      split($0, part, ":"); file = part[1]; line = part[2]
      target = $0; sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
      if (index(target, "/") == 0) next              # a header beside the file
      split(target, t, "/"); to = t[1]
      if (!(to in rank)) next                        # not one of ours
      split(file, f, "/"); from = f[2]
      if (!(from in rank)) { print file ":" line ": folder \"" from "\" is not in the layer order"; bad = 1; next }
      # The admin entry point lives in app beside the program one: each process is wired there.
      if (file == "src/app/admin_main.cpp" && to == "admin") next
      if ((from == "admin" && to == "app") || (from == "app" && to == "admin")) {
        print file ":" line ": the front ends \"" from "\" and \"" to "\" do not include each other"; bad = 1; next
      }
      if (rank[to] > rank[from]) { print file ":" line ": \"" from "\" includes \"" target "\" from the higher layer \"" to "\""; bad = 1 }
      # main() of a front end wires the gui in, as the program does.
      if (file !~ /\/gui\// && from != "app" && target ~ /\/gui\//) { print file ":" line ": core file includes the gui header \"" target "\""; bad = 1 }
    }
    END { if (bad) { print "Layer order, lowest first: " layers; exit 1 } }'

# Operating-system headers belong to the platform layer alone: the rest of src/ reaches the
# system through its interfaces (and the C and C++ standard libraries), so that it builds on
# POSIX and on Windows alike.
posix='unistd|fcntl|sys/[^>]*|spawn|termios|termio|poll|pthread|dirent|signal|pty|pwd|grp|dlfcn|syslog|utime|libgen|fnmatch|glob|wordexp|ftw|semaphore|sched|mqueue|aio|netdb|arpa/[^>]*|netinet/[^>]*|linux/[^>]*|asm/[^>]*'
win32='windows|winbase|windef|winnt|winuser|winreg|winioctl|winsock2?|ws2tcpip|io|direct|process|share|conio|fileapi|handleapi|synchapi|processthreadsapi|shlobj|shellapi|knownfolders|objbase|tlhelp32|psapi|setupapi|aclapi|accctrl|winternl'
{ grep -rniE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($posix|$win32)\.h>" src --include='*.h' --include='*.cpp' || true; } |
  { grep -v '^src/platform/' || true; } |
  awk '{
    split($0, part, ":"); header = $0; sub(/^[^<]*/, "", header); sub(/>.*$/, ">", header)
    print part[1] ":" part[2] ": the operating-system header " header " belongs in src/platform"
  } END { exit NR > 0 }'
