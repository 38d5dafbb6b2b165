#!/usr/bin/env bash
# Cross-builds the Windows side with mingw-w64 and runs its test programs under Wine, with COM3
# mapped to the MCU simulator's pseudo-terminal, and COM1 joined to COM2 for the link tests, whose
# simulator runs inside the test program. Runnable from a fresh clone on Debian 12.
#   scripts/windows/test.sh [BUILD_FOLDER]     (default build-win)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-build-win}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${KELVORA_JOBS:-2}

# --- tools: the -posix compilers (the default win32 thread model has no std::thread), Wine,
# and the googletest source, which is built with the toolchain below (with what the native
# simulator's build needs).
bash scripts/install-deps.sh g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64 googletest

toolchain=$root/cmake/mingw-w64-x86_64.cmake
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# --- googletest for Windows
gtest=$build/googletest
if [ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$gtest/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest/install" "${launcher[@]}" >/dev/null
  cmake --build "$gtest/build" -j"$jobs" >/dev/null
  cmake --install "$gtest/build" >/dev/null
fi

# --- the cross build, warnings as errors
cmake -S . -B "$build/cross" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELVORA_BUILD_GUI=OFF -DKELVORA_BUILD_BENCH=OFF -DKELVORA_WERROR=ON \
  -DGTest_DIR="$gtest/install/lib/cmake/GTest" -DCMAKE_CROSSCOMPILING_EMULATOR=wine "${launcher[@]}" >/dev/null
cmake --build "$build/cross" -j"$jobs"

# --- the simulator, a native program
cmake -S . -B "$build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_BUILD_GUI=OFF \
  -DKELVORA_BUILD_BENCH=OFF -DKELVORA_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build/native" -j"$jobs" --target kelvora-mcu-sim
sim=$(find "$build/native" -name kelvora-mcu-sim -type f -perm -u+x | head -n1)

# --- a Wine prefix of our own, one persistent Wine server for every program
export WINEPREFIX=$build/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
tty=$build/mcu-tty
simpid=""
cleanup() {
  [ -n "$simpid" ] && kill "$simpid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

"$sim" --link "$tty" --no-pacing --log "$build/mcu-sim.log" &
simpid=$!
for _ in $(seq 100); do [ -e "$tty" ] && break; sleep 0.1; done
[ -e "$tty" ] || { echo "the simulator made no pseudo-terminal at $tty" >&2; exit 1; }

# --- the link tests' simulator runs inside each test program on COM2; the relay joins COM2 to COM1,
# the port the program opens, as a null-modem cable would (sim/README.md).
relay=$build/relay
"$sim" --relay "$relay-com1" "$relay-com2" 2>"$build/relay.log" &
relaypid=$!
trap 'kill "$relaypid" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 100); do [ -e "$relay-com2" ] && break; sleep 0.1; done
[ -e "$relay-com2" ] || { echo "the relay made no pseudo-terminals at $relay-com1, $relay-com2" >&2; exit 1; }

# The Ports key is what Wine reads when it makes its device links at start; a dosdevices/com1
# link made by hand is reset to /dev/ttyS0.
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
for port in "COM1=$relay-com1" "COM2=$relay-com2" "COM3=$tty"; do
  wine reg add 'HKLM\Software\Wine\Ports' /v "${port%%=*}" /t REG_SZ /d "${port#*=}" /f >/dev/null 2>&1
done
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p 2>"$build/wineserver.log"
# Starts the prefix's services here: the ones a test program started would keep its output open,
# and ctest would wait for that output to end.
wine cmd /c exit >/dev/null 2>&1
for port in com1 com2 com3; do
  device=$(readlink -f "$WINEPREFIX/dosdevices/$port" || true)
  case "$device" in
    /dev/ttyS*|"") echo "$port resolves to '${device}', not to the simulator: no test may write to a real port" >&2; exit 1 ;;
  esac
  echo "$port -> $device"
done

# One CTest entry per test program (tests/CMakeLists.txt lists those that run), each started
# once under Wine (the build's emulator); ctest prints the time of each.
KELVORA_TEST_PORT=COM3 ctest --test-dir "$build/cross" --output-on-failure
