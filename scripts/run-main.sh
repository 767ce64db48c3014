#!/usr/bin/env bash
# Sets up the machine, builds the plug-in and the stand-in host, and runs the host
# with the plug-in on the sample building (samples/sample-office.json, written by
# build/generate_sample), saving a picture of its 3D view in build/sample-office.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCOLLISIONS_BENCHMARKS=ON
cmake --build build -j"$(nproc)"
./build/ostrel --plugin build/collisions.so --scene samples/sample-office.json \
  --screenshot build/sample-office.png "$@"
