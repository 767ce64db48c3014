#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: once in the normal
# build, once more under the address and undefined-behaviour sanitizers, the host's
# tests, whose solid store serves a worker thread, under the thread sanitizer, and the
# fuzz targets of the readers over their seed corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"

# The benchmarks are built and run by hand (see bench/), not by the tests.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCOLLISIONS_BENCHMARKS=OFF
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCOLLISIONS_SANITIZE=ON -DCOLLISIONS_BENCHMARKS=OFF \
  -DCOLLISIONS_WHOLE_TEST_EXECUTABLES=ON
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCOLLISIONS_TSAN=ON -DCOLLISIONS_BENCHMARKS=OFF
cmake --build build-tsan -j"$jobs" --target platform_host_tests
ctest --test-dir build-tsan --output-on-failure -j"$jobs" -R '^(SolidStore|Host)'

# The fuzz targets of the readers of outside input, built with clang (only the readers
# and what they stand on) and run once over their committed seed corpora, as a
# regression; longer runs by hand: the README's development notes.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCOLLISIONS_FUZZ=ON -DCOLLISIONS_TESTS=OFF -DCOLLISIONS_BENCHMARKS=OFF
cmake --build build-fuzz -j"$jobs" --target fuzzers
ctest --test-dir build-fuzz --output-on-failure -j"$jobs" -L fuzz
