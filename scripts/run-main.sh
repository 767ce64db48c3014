#!/usr/bin/env bash
# Sets up the machine, builds the plug-in, its data folder, the stand-in host and the two
# sibling plug-ins (nothing else), and runs a user's whole session on the sample building
# (samples/session-office.txt on samples/sample-office.json): the main window's groups,
# tolerance and minimum volume, the calculation, the results by object and by collision,
# the XLSX report with a picture per collision, the exports to both siblings and the
# saved project, all written into build/session/. Its last lines name the report, the
# pictures and the project. Further arguments go to the host (build/ostrel --help);
# COLLISIONS_JOBS sets the number of compile jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh main
# build/ is the test command's first build folder too, and either command may run first:
# both build it with Ninja (a folder made before keeps its generator) and the same compile
# flags, so neither compiles again what the other compiled. Every option that this
# command relies on is set here, whatever the folder held; the tests (which need
# GoogleTest, from setup.sh tests) are left out, and the test command puts them back.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCOLLISIONS_TESTS=OFF -DCOLLISIONS_BENCHMARKS=OFF \
  -DCOLLISIONS_SANITIZE=OFF -DCOLLISIONS_TSAN=OFF -DCOLLISIONS_FUZZ=OFF
cmake --build build -j"${COLLISIONS_JOBS:-$(nproc)}" --target ostrel sibling_quillon sibling_vitrail

out=build/session
rm -rf "$out"
status=0
./build/ostrel --plugin build/collisions.so --scene samples/sample-office.json \
  --sibling build/siblings/quillon.dll --sibling build/siblings/vitrail.dll \
  --session samples/session-office.txt --out "$out" "$@" || status=$?

echo
echo "The session's files:"
for file in collisions-report.xlsx main-first-group.png main-second-group.png results-by-object.png \
            results-by-collision.png view-all-collisions.png view-collision.png sample-office.oqf; do
  [ -f "$out/$file" ] || { echo "  missing: $out/$file" >&2; status=1; }
done
echo "  XLSX report:                    $out/collisions-report.xlsx"
echo "  main window (the groups):       $out/main-first-group.png, $out/main-second-group.png"
echo "  results window:                 $out/results-by-collision.png, $out/results-by-object.png"
echo "  host view (collisions, solids): $out/view-all-collisions.png, $out/view-collision.png"
echo "  saved project:                  $out/sample-office.oqf"
exit "$status"
