#!/usr/bin/env bash
# Sets up the machine, then builds and tests in three stages:
#   1. normal: the optimised 64-bit build, everything in it built, every test run;
#   2. sanitizers: a debug build of every test executable under the address and
#      undefined-behaviour sanitizers, every test run;
#   3. threads: the tests that start a thread (as the normal run counted them, see
#      tests/thread_census.cpp) built and run under the thread sanitizer;
# Build folders: build, build-sanitize, build-tsan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"
started=$SECONDS

stage() {
  printf '\n=== %s (%d s since the start)\n\n' "$1" $((SECONDS - started))
}

fail() {
  echo "run-tests.sh: $*" >&2
  exit 1
}

# The path of a test executable of a build folder, from the list that CMake writes.
test_executable() {
  awk -v name="$2" '$1 == name { print $2 }' "$1/test_executables.txt"
}

stage "1/3 normal build"
census="$PWD/build/thread-census.txt"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCOLLISIONS_BENCHMARKS=OFF -DCOLLISIONS_WHOLE_TEST_EXECUTABLES=ON
cmake --build build -j"$jobs"
rm -f "$census"
COLLISIONS_THREAD_CENSUS="$census" ctest --test-dir build --output-on-failure -j"$jobs" --no-tests=error

stage "2/3 address and undefined-behaviour sanitizers"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCOLLISIONS_SANITIZE=ON -DCOLLISIONS_BENCHMARKS=OFF \
  -DCOLLISIONS_WHOLE_TEST_EXECUTABLES=ON
cmake --build build-sanitize -j"$jobs" --target collisions_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" --no-tests=error

stage "3/3 thread sanitizer on the tests that start a thread"
# A check that finds nothing to check fails: the census must name tests.
[ -s "$census" ] || fail "the thread census of the normal run is empty: no test started a thread, so the thread sanitizer would check nothing"
mapfile -t threaded < <(cut -d' ' -f1 "$census" | sort -u)
filter="$(cut -d' ' -f2 "$census" | sort -u | paste -sd: -)"
expected="$(sort -u "$census" | wc -l)"
echo "Tests that start a thread, by executable:"
sort -u "$census" | awk '{ print "  " $0 }'
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCOLLISIONS_TSAN=ON -DCOLLISIONS_BENCHMARKS=OFF \
  -DCOLLISIONS_WHOLE_TEST_EXECUTABLES=ON
cmake --build build-tsan -j"$jobs" --target "${threaded[@]}"
ran=0
for name in "${threaded[@]}"; do
  executable="$(test_executable build-tsan "$name")"
  [ -x "$executable" ] || fail "no thread-sanitizer build of $name"
  log="build-tsan/$name.log"
  (cd "$(dirname "$executable")" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    "$executable" --gtest_filter="$filter") 2>&1 | tee "$log"
  ran=$((ran + $(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log" | tail -n 1)))
done
[ "$ran" -ge "$expected" ] || fail "the thread sanitizer ran $ran of the $expected tests that start a thread"
echo "Thread sanitizer: $ran tests passed."
