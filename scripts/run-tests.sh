#!/usr/bin/env bash
# Sets up the machine, then builds and tests both deliverables in five stages:
#   1. normal: the optimised 64-bit build, everything in it built, every test run;
#   2. sanitizers: a debug build with clang of every test executable under the address and
#      undefined-behaviour sanitizers, every test run;
#   3. threads: the tests that start a thread (as the normal run counted them, see
#      tests/thread_census.cpp) built and run under the thread sanitizer;
#   4. fuzz: the fuzz targets of the readers of outside input, built with clang, run once
#      over their seed corpora;
#   5. 32-bit: the i386 build (cmake/i386.cmake) of the plug-in, the stand-in host and
#      the tests of what the 32-bit library ships and reads (tests/CMakeLists.txt), every
#      test run under qemu-i386 where the kernel runs no 32-bit programs; the engine's colliding pairs compared with
#      the 64-bit build's on the sample building and a generated one.
# Build folders: build, build-sanitize, build-tsan, build-fuzz, build-i386.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Ninja for the build folders made here: it compiles a target's sources while the
# libraries it links are still being built, and starts no make per target. A folder made
# before keeps its generator. Each configure below sets every option that its stage relies
# on, whatever the folder held before (build/ is the main command's folder too).
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
jobs="$(nproc)"
started=$SECONDS

times_file="$(mktemp)"
trap 'rm -f "$times_file"' EXIT

# The processor time (user and system) of every process that the script has waited for:
# the compilers, the tests and the tools. Beside the time since the start it tells what a
# stage costs, however busy the machine is. (The shell's own "times" counts them, so it
# runs here, not in a subshell.)
stage() {
  times > "$times_file"
  printf '\n=== %s (%d s since the start, %s s of processor time)\n\n' "$1" $((SECONDS - started)) \
    "$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, part, /[ms]/); total += part[1] * 60 + part[2] }
                      printf "%d", total }' "$times_file")"
}

fail() {
  echo "run-tests.sh: $*" >&2
  exit 1
}

# The path of a test executable of a build folder, from the list that CMake writes.
test_executable() {
  awk -v name="$2" '$1 == name { print $2 }' "$1/test_executables.txt"
}

stage "1/5 normal build"
census="$PWD/build/thread-census.txt"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCOLLISIONS_TESTS=ON -DCOLLISIONS_BENCHMARKS=OFF \
  -DCOLLISIONS_SANITIZE=OFF -DCOLLISIONS_TSAN=OFF -DCOLLISIONS_FUZZ=OFF -DCOLLISIONS_WHOLE_TEST_EXECUTABLES=ON
cmake --build build -j"$jobs"
rm -f "$census"
COLLISIONS_THREAD_CENSUS="$census" ctest --test-dir build --output-on-failure -j"$jobs" --no-tests=error

stage "2/5 address and undefined-behaviour sanitizers"
# Built with clang: it compiles this unoptimised, instrumented build of every test in some
# 40% less time than GCC takes, and the other builds are GCC's.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCOLLISIONS_TESTS=ON -DCOLLISIONS_SANITIZE=ON \
  -DCOLLISIONS_TSAN=OFF -DCOLLISIONS_FUZZ=OFF -DCOLLISIONS_BENCHMARKS=OFF -DCOLLISIONS_WHOLE_TEST_EXECUTABLES=ON
cmake --build build-sanitize -j"$jobs" --target collisions_tests
# Freed memory waits 64 MiB in quarantine rather than 256 before it is used again, and an
# allocation keeps 8 frames of its stack rather than 30: the tests that read documents at
# the caps free hundreds of megabytes, and these settings halve their time; a use after
# free or a leak is still found and named by the frames that made the block.
ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64:malloc_context_size=8 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" --no-tests=error

stage "3/5 thread sanitizer on the tests that start a thread"
# A check that finds nothing to check fails: the census must name tests.
[ -s "$census" ] || fail "the thread census of the normal run is empty: no test started a thread, so the thread sanitizer would check nothing"
mapfile -t threaded < <(cut -d' ' -f1 "$census" | sort -u)
filter="$(cut -d' ' -f2 "$census" | sort -u | paste -sd: -)"
expected="$(sort -u "$census" | wc -l)"
echo "Tests that start a thread, by executable:"
sort -u "$census" | awk '{ print "  " $0 }'
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCOLLISIONS_TESTS=ON -DCOLLISIONS_TSAN=ON \
  -DCOLLISIONS_SANITIZE=OFF -DCOLLISIONS_FUZZ=OFF -DCOLLISIONS_BENCHMARKS=OFF -DCOLLISIONS_WHOLE_TEST_EXECUTABLES=ON
cmake --build build-tsan -j"$jobs" --target "${threaded[@]}"
# Each executable's tests in four shards a core, as many run side by side as there are
# cores (a test run under the thread sanitizer is slow, and mostly on one core; small
# shards keep the cores busy to the end, however long the tests of one shard are).
ran=0
shard_count=$((jobs * 4))
for name in "${threaded[@]}"; do
  executable="$(test_executable build-tsan "$name")"
  [ -x "$executable" ] || fail "no thread-sanitizer build of $name"
  failed=false
  seq 0 $((shard_count - 1)) | (cd "$(dirname "$executable")" && GTEST_TOTAL_SHARDS="$shard_count" \
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" xargs -P "$jobs" -I{} \
    sh -c 'GTEST_SHARD_INDEX={} "$1" --gtest_filter="$2" > "$3.{}.log" 2>&1' shard "$executable" "$filter" \
    "$OLDPWD/build-tsan/$name") || failed=true
  for ((shard = 0; shard < shard_count; shard++)); do
    log="build-tsan/$name.$shard.log"
    cat "$log"
    passed="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log" | tail -n 1)"
    ran=$((ran + ${passed:-0}))
  done
  [ "$failed" = false ] || fail "the thread sanitizer failed on $name (build-tsan/$name.*.log)"
done
[ "$ran" -ge "$expected" ] || fail "the thread sanitizer ran $ran of the $expected tests that start a thread"
echo "Thread sanitizer: $ran tests passed."

stage "4/5 fuzz targets over their seed corpora"
# The fuzz targets of the readers of outside input, built with clang (only the readers
# and what they stand on) and run once over their committed seed corpora, as a
# regression; longer runs by hand: the README's development notes.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCOLLISIONS_FUZZ=ON -DCOLLISIONS_TESTS=OFF -DCOLLISIONS_BENCHMARKS=OFF \
  -DCOLLISIONS_SANITIZE=OFF -DCOLLISIONS_TSAN=OFF
cmake --build build-fuzz -j"$jobs" --target fuzzers
ctest --test-dir build-fuzz --output-on-failure -j"$jobs" -L fuzz --no-tests=error

stage "5/5 32-bit build"
cmake -S . -B build-i386 --toolchain cmake/i386.cmake -DCMAKE_BUILD_TYPE=Release -DCOLLISIONS_TESTS=ON \
  -DCOLLISIONS_BENCHMARKS=ON -DCOLLISIONS_SANITIZE=OFF -DCOLLISIONS_TSAN=OFF -DCOLLISIONS_FUZZ=OFF \
  -DCOLLISIONS_WHOLE_TEST_EXECUTABLES=ON
cmake --build build-i386 -j"$jobs" --target collisions_tests
# The engine's colliding pairs on the sample building and on a generated building, from
# the benchmark program of each build (collisions-bench SCENE --pairs): the same pairs.
cmake -S . -B build -DCOLLISIONS_BENCHMARKS=ON
cmake --build build -j"$jobs" --target collisions-bench
compare="build-i386/engine-comparison"
mkdir -p "$compare"
# qemu-i386 where the kernel runs no 32-bit programs (cmake/i386.cmake).
mapfile -t emulator < <(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=\(..*\)$/\1/p' build-i386/CMakeCache.txt)
build/collisions-bench --generate "$compare/generated.json" --objects 600 > /dev/null
for scene in samples/sample-office.json "$compare/generated.json"; do
  name="$(basename "$scene" .json)"
  build/collisions-bench "$scene" --pairs --no-fcl | grep -E '^[0-9]+ [0-9]+$' > "$compare/$name-64.txt"
  "${emulator[@]}" build-i386/collisions-bench "$scene" --pairs --no-fcl | grep -E '^[0-9]+ [0-9]+$' > "$compare/$name-32.txt"
  [ -s "$compare/$name-64.txt" ] || fail "the engine found no colliding pair on $scene"
  cmp -s "$compare/$name-64.txt" "$compare/$name-32.txt" ||
    fail "the 32-bit engine's pairs on $scene differ from the 64-bit engine's (diff $compare/$name-64.txt $compare/$name-32.txt)"
  echo "Engine on $scene: the same $(wc -l < "$compare/$name-64.txt") colliding pairs in both builds."
done
ctest --test-dir build-i386 --output-on-failure -j"$jobs" --no-tests=error
stage "done"
