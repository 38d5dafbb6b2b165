#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (plus AddressSanitizer and UBSan) into
# build-fuzz/ and runs each in turn for the given minutes (default 1), one at a time, starting
# from the committed corpus. New inputs go to build-fuzz/corpus/<target>; a failing input is
# kept as build-fuzz/crash-*. Prints executions per target at the end.
# Usage: scripts/fuzz.sh [minutes] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-1}"
shift || true
cxx="$(command -v clang++-14 || command -v clang++ || true)"
cc="$(command -v clang-14 || command -v clang || true)"
[ -n "$cxx" ] || { echo "fuzz.sh: clang++ is needed (Debian package clang-14)" >&2; exit 1; }
flags="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined -g -O1"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
  -DKELVORA_FUZZ=ON -DKELVORA_BUILD_GUI=OFF -DKELVORA_BUILD_BENCH=OFF -DKELVORA_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(step_line catalogue_lines head_files settings patient_records download_file report_split tutor history)
fi
cmake --build build-fuzz -j "${KELVORA_JOBS:-2}" --target "${targets[@]/%/_fuzz}"
summary=""
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  log="build-fuzz/$t.log"
  echo "== $t: $minutes min"
  status=0
  (cd build-fuzz && "./tests/fuzz/${t}_fuzz" -max_total_time=$((minutes * 60)) -print_final_stats=1 \
    -artifact_prefix="$PWD/crash-$t-" "corpus/$t" "../tests/fuzz/corpus/$t") >"$log" 2>&1 || status=$?
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  line="$t: ${minutes} min, ${execs} executions, $( [ "$status" -eq 0 ] && echo ok || echo "FAILED (see $log)")"
  echo "$line"
  summary+="$line"$'\n'
done
echo
echo "$summary"
! grep -q FAILED <<<"$summary"
