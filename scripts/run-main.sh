#!/usr/bin/env bash
# Sets up the machine, builds the plug-in, its data folder and the stand-in host (nothing
# else), and runs the host with the plug-in on the sample building
# (samples/sample-office.json), saving a picture of its 3D view in build/sample-office.png.
# Further arguments go to the host (build/ostrel --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh main
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCOLLISIONS_TESTS=OFF -DCOLLISIONS_BENCHMARKS=OFF
cmake --build build -j"$(nproc)" --target ostrel
./build/ostrel --plugin build/collisions.so --scene samples/sample-office.json \
  --screenshot build/sample-office.png "$@"
