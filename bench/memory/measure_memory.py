#!/usr/bin/env python3
"""Peak memory of the stand-in host with the largest and the worst stored tests.

What it measures: the "Maximum resident set size" that `/usr/bin/time -v` reports for
`ostrel` (in MiB, kB / 1024), over several runs of each case, as min / median / max.
A case is one test, one state of the libraries and one path of a user's session:

  tests      largest  two lists of 500,000 ids of 20 digits and 2 x 10,000 type-style
                      rules with every flag set and every value filled (some 42 MB stored)
             worst    1,023 entity rules whose values are at the text cap (65,536
                      characters each): 64 MiB of rule values
  libraries  none     empty user folders, the plug-in's own folders as built
             full     every folder full of items of one value at the text cap: each
                      user folder as many as fit in its total of item memory (21 MiB),
                      each of the plug-in's own folders (a copy of collisions.so with
                      its data folder) as many as fit in 512 KiB
  paths      opened        the project opened, the main window opened
             saved-file    that, and the test saved to a file ("Save to a file...")
             saved-project that, and the project saved (save-project)
             loaded-back   saved to a file and loaded back from it ("Load from a file...")
             round-trip    saved to a file, loaded back from it, and the project saved
             library       saved to the tests' library (the library dialog's Insert), which
                           refuses it before it is copied: past the library's total of
                           item memory, its box is the one message the run may show

The project of each test is made first by the host itself: the sample building opened,
the test loaded from its file in a session and the project saved. A run counts only
when ostrel exits with 0, writes nothing to standard error (no message box, no warning)
and wrote what its path writes: a file or a project stream of the test's stored size;
a path that ends in a refusal counts only when its box is all that standard error holds
(ostrel then exits with 1, as after any box of an error).
Before runs with full libraries, a check run with one item more (the oldest) in each
of the four folders must show the plug-in's box leaving exactly that one item out of
each: so every folder is full, and every item in it was read.

Run from the repository, after building the host (`cmake --build build --target
ostrel`):

    python3 bench/memory/measure_memory.py                  # every case, 3 runs each
    python3 bench/memory/measure_memory.py --runs 1 --cases worst/none/opened
    MALLOC_MMAP_THRESHOLD_=131072 python3 bench/memory/measure_memory.py --cases worst/none/round-trip

Its data (some 200 MB, made anew at each start) and the runs' folders (each run's
command, output and `time -v` report) go to --work (default /tmp/collisions-memory),
never into the repository; a summary table is printed and added to WORK/results.tsv.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time
import uuid
import zipfile

# The readers' caps and the libraries' totals (selection/predicate.h,
# selection/library_object.h, selection/library.h).
MAX_LIST_IDS = 500_000
MAX_PREDICATES = 10_000
MAX_TEXT = 65_536
MAX_DOCUMENT = 64 << 20
USER_TOTAL = 21 << 20
BUILT_IN_TOTAL = 512 << 10

# detail::itemMemory (selection/library.cpp): an item, a rule of one value, a text.
ITEM_MEMORY = 768
RULE_MEMORY = 112
TEXT_MEMORY = 32
PATTERN_MEMORY = 48

STREAM = "collision/collision.xml"
HEADER = '<?xml version="1.0" encoding="UTF-8"?>\n'


def text_memory(text):
    return 2 * len(text) + TEXT_MEMORY if text else 0


def guid():
    return "{" + str(uuid.uuid4()).upper() + "}"


# --- The stored documents, written as the plug-in writes them (two blanks a level). ---

def open_test(out, name, epsilon="0.010000"):
    out.write(HEADER)
    out.write(f'<Collision Guid="{guid()}" Epsilon="{epsilon}" MinVolume="0.000000">\n')
    out.write(f"  <Name>{name}</Name>\n")


def write_group(out, element, indent, rules, ids, name="", group_guid=None):
    """A selector element (FirstGroup, SecondGroup or Selector) of Include rules and a list."""
    pad = " " * indent
    out.write(f'{pad}<{element} Guid="{group_guid or guid()}" Name="{name}" Mode="Custom">\n')
    if rules:
        out.write(f'{pad}  <Include Type="Or">\n')
        for rule in rules:
            out.write(rule(pad + "    "))
        out.write(f"{pad}  </Include>\n")
    else:
        out.write(f'{pad}  <Include Type="Or" />\n')
    out.write(f'{pad}  <Exclude Type="Or" />\n')
    if ids:
        out.write(f"{pad}  <List>\n")
        for first in range(0, len(ids), 10_000):
            out.write("".join(f"{pad}    <Id>{i}</Id>\n" for i in ids[first:first + 10_000]))
        out.write(f"{pad}  </List>\n")
    else:
        out.write(f"{pad}  <List />\n")
    out.write(f"{pad}</{element}>\n")


def style_rule(pad):
    """A type-style rule with every flag set and every value filled: the most nodes a rule takes (16)."""
    flags = 'Negation="true" Active="false"'
    return (f'{pad}<StyleProperty {flags} SetOperation="Match" SetValue="v" SetActive="false">\n'
            f'{pad}  <StyleName {flags} Operation="Match">v</StyleName>\n'
            f'{pad}  <StyleValue {flags} Operation="Match">v</StyleValue>\n'
            f"{pad}</StyleProperty>\n")


def long_value(number, prefix="value"):
    """A value at the text cap, distinct for each number, of ASCII letters (no number)."""
    head = f"{prefix}{number:05d}"
    return head + ("abcdefghijklmnopqrstuvwxyz" * (MAX_TEXT // 26 + 1))[:MAX_TEXT - len(head)]


def entity_rule(value):
    return lambda pad: f'{pad}<Entity Operation="Match">{value}</Entity>\n'


def full_list(first):
    """A list at its cap of ids of 20 digits, from first on (no object of the model)."""
    ids = [first + i for i in range(MAX_LIST_IDS)]
    assert all(len(str(i)) == 20 for i in ids)
    return ids


def write_largest(path):
    rules = [style_rule] * MAX_PREDICATES
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        open_test(out, "Largest")
        write_group(out, "FirstGroup", 2, rules, full_list(10_000_000_000_000_000_000), "First")
        write_group(out, "SecondGroup", 2, rules, full_list(11_000_000_000_000_000_000), "Second")
        out.write("</Collision>\n")


def write_worst(path):
    values = [long_value(n) for n in range(1023)]
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        open_test(out, "Worst")
        write_group(out, "FirstGroup", 2, [entity_rule(v) for v in values[:512]], [], "First")
        write_group(out, "SecondGroup", 2, [entity_rule(v) for v in values[512:]], [], "Second")
        out.write("</Collision>\n")
    size = os.path.getsize(path)
    assert size <= MAX_DOCUMENT, f"{path}: {size} bytes, past the document cap"


def one_value_item_memory(name):
    """detail::itemMemory of an item (test or selector) of one rule at the text cap."""
    return ITEM_MEMORY + text_memory(name) + RULE_MEMORY + 2 * MAX_TEXT + TEXT_MEMORY + PATTERN_MEMORY


def write_item(folder, kind, number):
    """A library item of one entity rule of a value at the text cap; its file is named
    after its GUID. Returns the memory the library counts for it."""
    name = f"Item {number:03d}"
    item_guid = guid()
    rule = [entity_rule(long_value(number, kind))]
    with open(os.path.join(folder, item_guid + "." + kind), "w", encoding="utf-8", newline="\n") as out:
        if kind == "collision":
            out.write(HEADER)
            out.write(f'<Collision Guid="{item_guid}" Epsilon="0.010000" MinVolume="0.000000">\n')
            out.write(f"  <Name>{name}</Name>\n")
            write_group(out, "FirstGroup", 2, rule, [])
            write_group(out, "SecondGroup", 2, [], [])
            out.write("</Collision>\n")
        else:
            out.write(HEADER)
            write_group(out, "Selector", 0, rule, [], name, item_guid)
    return one_value_item_memory(name)


def fill_folder(folder, kind, total, already=0):
    """As many one-value items as fit in the folder's total beside what it holds."""
    os.makedirs(folder, exist_ok=True)
    used, count = already, 0
    while used + one_value_item_memory(f"Item {count:03d}") <= total:
        used += write_item(folder, kind, count)
        count += 1
    return count, used


def existing_items_memory(folder, kind):
    """A generous estimate of the plug-in's own small items: every character of the file
    as a text of the item (far above what their short rules take)."""
    return sum(ITEM_MEMORY + 2 * os.path.getsize(os.path.join(folder, f)) + 1024
               for f in os.listdir(folder) if f.endswith("." + kind))


def generate(args):
    """Writes both tests and the full libraries into WORK/data, anew."""
    data = os.path.join(args.work, "data")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    for name, write in (("largest", write_largest), ("worst", write_worst)):
        path = os.path.join(data, name + ".collision")
        write(path)
        print(f"{path}: {os.path.getsize(path)} bytes", flush=True)
    # The user's folders, full; and empty.
    user = os.path.join(data, "roaming-full", "Ostrel", "plugins", "collisions")
    for library, kind in (("CollisionLibrary", "collision"), ("SelectorLibrary", "selector")):
        count, used = fill_folder(os.path.join(user, library), kind, USER_TOTAL)
        print(f"user {library}: {count} items, {used} of {USER_TOTAL} bytes of item memory", flush=True)
    os.makedirs(os.path.join(data, "roaming-none"))
    # A copy of the plug-in whose own folders are full.
    plugin = os.path.join(data, "plugin-full")
    os.makedirs(plugin)
    shutil.copy2(os.path.join(args.build, "collisions.so"), plugin)
    shutil.copytree(os.path.join(args.build, "collisions_data"), os.path.join(plugin, "collisions_data"))
    for library, kind in (("CollisionLibrary", "collision"), ("SelectorLibrary", "selector")):
        folder = os.path.join(plugin, "collisions_data", library)
        count, used = fill_folder(folder, kind, BUILT_IN_TOTAL, existing_items_memory(folder, kind))
        print(f"built-in {library}: {count} items added, {used} of {BUILT_IN_TOTAL} bytes (estimated)", flush=True)


# --- Running the host. ---

class RunFailed(Exception):
    pass


def run_host(args, run_dir, plugin, roaming, arguments, session_lines, timed, refusal=None):
    """Runs ostrel in a fresh run folder; returns the peak RSS in kB (timed) or None.
    refusal: a pattern of the one error box that the run must show and end with (status 1)."""
    shutil.rmtree(run_dir, ignore_errors=True)
    out = os.path.join(run_dir, "out")
    local = os.path.join(run_dir, "local")
    os.makedirs(out)
    os.makedirs(local)
    session = os.path.join(run_dir, "session.txt")
    with open(session, "w") as f:
        f.write("\n".join(session_lines) + "\n")
    env = dict(os.environ, OSTREL_LOCAL_APPDATA=local, OSTREL_ROAMING_APPDATA=roaming)
    command = [os.path.join(args.build, "ostrel"), "--plugin", plugin] + arguments + [
        "--session", session, "--out", out]
    time_file = os.path.join(run_dir, "time.txt")
    if timed:
        command = ["/usr/bin/time", "-v", "-o", time_file] + command
    with open(os.path.join(run_dir, "command.txt"), "w") as f:
        f.write(" ".join(command) + "\n")
    started = time.monotonic()
    result = subprocess.run(command, env=env, capture_output=True, text=True)
    seconds = time.monotonic() - started
    with open(os.path.join(run_dir, "stdout.txt"), "w") as f:
        f.write(result.stdout)
    with open(os.path.join(run_dir, "stderr.txt"), "w") as f:
        f.write(result.stderr)
    if refusal is not None:
        boxes = re.findall(r'^ostrel: message box "[^"]*": ', result.stderr, re.MULTILINE)
        if result.returncode != 1 or len(boxes) != 1 or not re.search(refusal, result.stderr):
            raise RunFailed(f"{run_dir}: exit status {result.returncode}, expected the one box {refusal!r}; "
                            f"standard error: {result.stderr.strip()[:500]!r}")
    elif result.returncode != 0 or result.stderr.strip():
        raise RunFailed(f"{run_dir}: exit status {result.returncode}, standard error: "
                        f"{result.stderr.strip()[:500]!r}")
    if not timed:
        return None, seconds
    with open(time_file) as f:
        found = re.search(r"Maximum resident set size \(kbytes\): (\d+)", f.read())
    if not found:
        raise RunFailed(f"{time_file}: no maximum resident set size")
    return int(found.group(1)), seconds


def stream_size(project):
    with zipfile.ZipFile(project) as archive:
        return archive.getinfo(STREAM).file_size


def make_project(args, test):
    data = os.path.join(args.work, "data")
    project = os.path.join(data, test + ".oqf")
    source = os.path.join(data, test + ".collision")
    print(f"making {project}", flush=True)
    run_host(args, os.path.join(args.work, "runs", "make-" + test), os.path.join(args.build, "collisions.so"),
             os.path.join(data, "roaming-none"), ["--scene", args.scene],
             ["click Collisions", f"choose-file {source}", 'press formMain "Load from a file..."',
              f"save-project {project}"], timed=False)
    if stream_size(project) != os.path.getsize(source):
        raise RunFailed(f"{project}: its stream is {stream_size(project)} bytes, the test "
                        f"{os.path.getsize(source)}")
    return project


# The box of a save to the library refused past the library's total.
LIBRARY_REFUSAL = (r"This cannot be saved: the library's items would then take \d+ bytes of memory, "
                   rf"more than the {USER_TOTAL} they may take together")


def session_of(path):
    """The steps of a path, what it must leave in $OUT ((file, kind) pairs), and the
    pattern of the box that refuses it, if it ends in one."""
    opened = ["click Collisions"]
    to_file = ["choose-file $OUT/saved.collision", 'press formMain "Save to a file..."']
    if path == "opened":
        return opened, [], None
    if path == "saved-file":
        return opened + to_file, [("saved.collision", "file")], None
    if path == "saved-project":
        return opened + ["save-project $OUT/saved.oqf"], [("saved.oqf", "project")], None
    if path == "loaded-back":
        return (opened + to_file + ["choose-file $OUT/saved.collision", 'press formMain "Load from a file..."'],
                [("saved.collision", "file")], None)
    if path == "round-trip":
        return (opened + to_file + ["choose-file $OUT/saved.collision", 'press formMain "Load from a file..."',
                                    "save-project $OUT/saved.oqf"],
                [("saved.collision", "file"), ("saved.oqf", "project")], None)
    if path == "library":
        return (opened + ["dialog", "press formLibrary Insert", "end", 'press formMain "Save to the library"'], [],
                LIBRARY_REFUSAL)
    raise ValueError(path)


def check_outputs(run_dir, expected, size):
    for name, kind in expected:
        path = os.path.join(run_dir, "out", name)
        if not os.path.exists(path) or os.path.getsize(path) == 0:
            raise RunFailed(f"{path}: not written")
        written = os.path.getsize(path) if kind == "file" else stream_size(path)
        if written != size:
            raise RunFailed(f"{path}: {written} bytes of the test, expected {size}")


def check_libraries(args):
    """The full folders are full: with one more item, the oldest, in each of the four, the
    plug-in leaves exactly that one out in each (its box says so). An item that could not
    be read would be skipped and leave room, so no box would come for its folder."""
    data = os.path.join(args.work, "data")
    check = os.path.join(args.work, "check-libraries")
    shutil.rmtree(check, ignore_errors=True)
    roaming = shutil.copytree(os.path.join(data, "roaming-full"), os.path.join(check, "roaming"))
    plugin = shutil.copytree(os.path.join(data, "plugin-full"), os.path.join(check, "plugin"))
    user = os.path.join(roaming, "Ostrel", "plugins", "collisions")
    own = os.path.join(plugin, "collisions_data")
    for folder, kind in ((user, "collision"), (user, "selector"), (own, "collision"), (own, "selector")):
        library = os.path.join(folder, "CollisionLibrary" if kind == "collision" else "SelectorLibrary")
        before = set(os.listdir(library))
        write_item(library, kind, 999)
        (extra,) = set(os.listdir(library)) - before
        os.utime(os.path.join(library, extra), (946_684_800, 946_684_800))  # the year 2000: the oldest
    try:
        run_host(args, os.path.join(check, "run"), os.path.join(plugin, "collisions.so"), roaming,
                 ["--scene", args.scene], ["click Collisions"], timed=False)
    except RunFailed:
        pass
    with open(os.path.join(check, "run", "stderr.txt")) as f:
        boxes = f.read()
    left_out = re.findall(r"Library of (?:collision tests|selectors): (\d+) of its items could not be loaded", boxes)
    if left_out != ["1"] * 4:
        raise RunFailed(f"{check}: with one item more in each folder, the plug-in left out {left_out}, "
                        "not one item of each of the four folders")
    print("libraries: every folder is full (one item more is left out of each)", flush=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--scene", default=os.path.join(root, "samples", "sample-office.json"))
    parser.add_argument("--work", default="/tmp/collisions-memory")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--cases", nargs="*", default=None,
                        help="TEST/LIBRARIES/PATH, e.g. largest/full/opened (default: every case)")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    args.scene = os.path.abspath(args.scene)

    cases = args.cases or [f"{t}/{l}/{p}" for t in ("largest", "worst") for l in ("none", "full")
                           for p in ("opened", "saved-file", "saved-project", "loaded-back", "round-trip")]
    cases.append("worst/full/library")
    generate(args)
    data = os.path.join(args.work, "data")
    if any("/full/" in case for case in cases):
        check_libraries(args)
    rows, projects = [], {}
    for case in cases:
        test, libraries, path = case.split("/")
        if test not in projects:
            projects[test] = make_project(args, test)
        project = projects[test]
        size = os.path.getsize(os.path.join(data, test + ".collision"))
        plugin = (os.path.join(data, "plugin-full", "collisions.so") if libraries == "full"
                  else os.path.join(args.build, "collisions.so"))
        roaming = os.path.join(data, "roaming-" + libraries)
        steps, expected, refusal = session_of(path)
        arguments = ["--project", project]
        peaks = []
        for run in range(args.runs):
            run_dir = os.path.join(args.work, "runs", case.replace("/", "-") + f"-{run + 1}")
            kb, seconds = run_host(args, run_dir, plugin, roaming, arguments, steps, timed=True, refusal=refusal)
            check_outputs(run_dir, expected, size)
            shutil.rmtree(os.path.join(run_dir, "out"))  # what it wrote was checked; the disk is spared
            peaks.append(kb / 1024)
            print(f"{case} run {run + 1}: {kb / 1024:.1f} MiB, {seconds:.1f} s", flush=True)
        rows.append((case, min(peaks), statistics.median(peaks), max(peaks), peaks))
    threshold = os.environ.get("MALLOC_MMAP_THRESHOLD_")
    lines = ["case\tmin MiB\tmedian MiB\tmax MiB\truns" + (f"\t(MALLOC_MMAP_THRESHOLD_={threshold})" if threshold
                                                             else "")]
    for case, low, middle, high, peaks in rows:
        lines.append(f"{case}\t{low:.0f}\t{middle:.0f}\t{high:.0f}\t" + " ".join(f"{p:.1f}" for p in peaks))
    print("\n".join(lines))
    with open(os.path.join(args.work, "results.tsv"), "a") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    try:
        main()
    except RunFailed as error:
        sys.exit(f"measure_memory: {error}")
