#!/usr/bin/env python3
"""The README's session of ostrel at a sweep of address-space limits (ulimit -v).

Every run must end with status 0, or with status 1 and a told reason on the error
output: the line "ostrel: out of memory" (or a step's error "...: out of memory"), a
message box that says memory ran short, or another error that names the reason (the
loader's "failed to map segment", the system's "Cannot allocate memory"); or in a
dependency's own end that the README names (DEPENDENCY_ENDS). Any other end fails the
sweep: a signal (an abort, a crash), another status, or status 1 with no reason told
(a step's error that hides why, such as "std::bad_alloc").

The limits run from the lowest at which the host starts (found first: the lowest at
which `ostrel --help` runs, to within a step) upwards by --step, until --passes runs in
a row end with status 0 or --highest is reached; the highest limit at which a run still
fails is below that. A table of limit -> status -> reason is printed; each run's output
and error output stay in --work.

Run from the repository after building the targets ostrel, sibling_quillon,
sibling_vitrail and collisions:

    python3 tests/platform/host/ostrel_memory_sweep.py                 # build/
    python3 tests/platform/host/ostrel_memory_sweep.py --step 500 --jobs 3

ulimit -v does not work under the sanitizers, whose runtime reserves terabytes of
address space: the sweep is for builds without them.
"""

import argparse
import os
import re
import resource
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# The told reasons, by what a line of the error output says: the first that a run's
# error output holds names the run's reason.
TOLD = [
    ("out of memory", re.compile(r"^ostrel: out of memory$")),
    ("a step ran out of memory", re.compile(r"^ostrel: .*: out of memory$")),
    ("out-of-memory box", re.compile(r"^ostrel: message box .*(not enough memory|out of memory)", re.I)),
    ("loader: no room to map a library", re.compile(r"failed to map segment from shared object")),
    ("system: cannot allocate memory", re.compile(r"Cannot allocate memory")),
    ("fonts cannot be set up", re.compile(r"^ostrel: the fonts cannot be set up")),
    ("thread cannot start", re.compile(r"^ostrel: message box .*Thread creation error")),
]
# An error that hides the reason: a run that says it is not counted as telling one.
HIDDEN = re.compile(r"bad_alloc")
# The ends of a run that a dependency makes in its own way as memory runs out, which
# the README names: (status, what the error output says, the name in the table).
DEPENDENCY_ENDS = [
    # The C library registers the destructor of a thread's own value (the mesh library's,
    # first used on the plug-in's worker thread) as the value is made, and aborts when it
    # cannot.
    (134, re.compile(r"^Fatal glibc error: failed to register TLS destructor: out of memory$"),
     "the C library's own end: a thread's destructors"),
]
# How long a run may take: the session takes about a second.
TIMEOUT = 120


def session_command(args, out):
    b = args.build
    return [os.path.join(b, "ostrel"), "--plugin", os.path.join(b, "collisions.so"),
            "--scene", os.path.join(args.source, "samples/sample-office.json"),
            "--sibling", os.path.join(b, "siblings/quillon.dll"),
            "--sibling", os.path.join(b, "siblings/vitrail.dll"),
            "--session", os.path.join(args.source, "samples/session-office.txt"), "--out", out]


def run_limited(command, limit_kb, cwd=None):
    """Runs the command with the address space limited; answers (status, out, err). A
    signal's status is 128 + its number, as the shell gives it."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit_kb * 1024, limit_kb * 1024))
    try:
        done = subprocess.run(command, preexec_fn=limit, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=TIMEOUT, cwd=cwd)
    except subprocess.TimeoutExpired as expired:
        return -1, expired.stdout or b"", (expired.stderr or b"") + b"\n(timed out)"
    status = done.returncode if done.returncode >= 0 else 128 - done.returncode
    return status, done.stdout, done.stderr


def reason_of(status, err):
    """The reason that the error output tells, or None."""
    lines = err.decode("utf-8", "replace").splitlines()
    for name, pattern in TOLD:
        for line in lines:
            if pattern.search(line) and not HIDDEN.search(line):
                return name
    return None


def dependency_end(status, err):
    """The dependency's own end that the run made, or None."""
    lines = err.decode("utf-8", "replace").splitlines()
    for end_status, pattern, name in DEPENDENCY_ENDS:
        if status == end_status and any(pattern.search(line) for line in lines):
            return name
    return None


def starts(args, limit_kb):
    status, _, _ = run_limited([os.path.join(args.build, "ostrel"), "--help"], limit_kb)
    return status == 0


def lowest_start(args):
    """The lowest limit (in steps of --step) at which the host starts."""
    low, high = 0, args.highest
    if not starts(args, high):
        sys.exit(f"ostrel does not start even at {high} KB")
    while high - low > args.step:
        middle = (low + high) // 2
        if starts(args, middle):
            high = middle
        else:
            low = middle
    return high


def one_run(args, limit_kb):
    folder = os.path.join(args.work, str(limit_kb))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    status, out, err = run_limited(session_command(args, os.path.join(folder, "session")), limit_kb)
    with open(os.path.join(folder, "out.txt"), "wb") as f:
        f.write(out)
    with open(os.path.join(folder, "err.txt"), "wb") as f:
        f.write(err)
    reason = reason_of(status, err) if status == 1 else dependency_end(status, err)
    good = status == 0 or reason is not None
    last = next((line for line in reversed(err.decode("utf-8", "replace").splitlines())
                 if line.strip() and not line.startswith("ostrel: warning")), "")
    return limit_kb, status, reason, good, last


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--source", default=os.path.normpath(os.path.join(here, "../../..")),
                        help="the repository (default: the one holding this script)")
    parser.add_argument("--work", default="/tmp/ostrel-memory-sweep", help="where the runs' files go")
    parser.add_argument("--step", type=int, default=2000, help="KB between limits (default: 2000)")
    parser.add_argument("--lowest", type=int, help="the first limit, in KB (default: the lowest at which ostrel starts)")
    parser.add_argument("--highest", type=int, default=400000, help="the last limit, in KB (default: 400000)")
    parser.add_argument("--passes", type=int, default=4,
                        help="runs in a row with status 0 that end the sweep (default: 4)")
    parser.add_argument("--jobs", type=int, default=2, help="runs at once (default: 2)")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    os.makedirs(args.work, exist_ok=True)

    lowest = args.lowest if args.lowest is not None else lowest_start(args)
    print(f"ostrel starts from {lowest} KB; the session's runs from there by {args.step} KB:", flush=True)
    print(f"{'limit KB':>9}  {'status':>6}  reason (the error output's last line)")
    results, passes, limit = [], 0, lowest
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        while passes < args.passes and limit <= args.highest:
            batch = [limit + i * args.step for i in range(args.jobs) if limit + i * args.step <= args.highest]
            limit = batch[-1] + args.step
            for limit_kb, status, reason, good, last in pool.map(lambda kb: one_run(args, kb), batch):
                results.append((limit_kb, status, reason, good))
                passes = passes + 1 if status == 0 else 0
                told = "ok" if status == 0 else (reason or "NOT TOLD")
                print(f"{limit_kb:>9}  {status:>6}  {told}{'' if good else '  <-- FAILS'}"
                      f"{'' if status == 0 else ': ' + last[:160]}", flush=True)
    failed = [r for r in results if not r[3]]
    failing = [r[0] for r in results if r[1] != 0]
    print(f"{len(results)} runs from {lowest} to {results[-1][0]} KB; the highest limit at which a run failed: "
          f"{max(failing) if failing else 'none'} KB; {len(failed)} runs ended without a told reason")
    if passes < args.passes:
        print(f"the sweep reached {args.highest} KB before {args.passes} runs in a row passed")
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
