#!/usr/bin/env python3
"""Runs clang-tidy over the given translation units, two at a time, and remembers the clean ones.

A unit is clean for a key made of the clang-tidy version, .clang-tidy and the unit's preprocessed text
(its own code and every header it includes, with the checkout's path mapped away so a fresh clone
gives the same text): a later run, from any checkout, skips a unit whose key it has seen clean. The
keys live in ~/.cache/velmora-tidy. Exits non-zero when a unit has findings (printed) or fails.

    tidy-cached.py <compile_commands.json> <checkout root> <unit>...
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys


def preprocess_command(entry, root):
    words = shlex.split(entry["command"])
    command = []
    skip = False
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if word in ("-c", "-MD", "-MMD"):
            continue
        command.append(word)
    # No line markers, and __FILE__ relative to the checkout: the text is the same in every clone.
    return command + ["-E", "-P", "-fmacro-prefix-map=" + root + "/="]


def main():
    database, root, units = sys.argv[1], os.path.realpath(sys.argv[2]), sys.argv[3:]
    entries = {}
    for entry in json.load(open(database)):
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        entries.setdefault(os.path.relpath(path, root), entry)
    cache = os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "velmora-tidy")
    os.makedirs(cache, exist_ok=True)
    common = hashlib.sha256()
    common.update(subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout)
    common.update(open(os.path.join(root, ".clang-tidy"), "rb").read())

    def check(unit):
        entry = entries[unit]
        key = common.copy()
        preprocessed = subprocess.run(preprocess_command(entry, root), cwd=entry["directory"],
                                      capture_output=True)
        key.update(preprocessed.stdout if preprocessed.returncode == 0 else os.urandom(16))
        stamp = os.path.join(cache, key.hexdigest())
        if os.path.exists(stamp):
            return unit, True, True, ""
        result = subprocess.run(["clang-tidy", "-p", os.path.dirname(database), "--quiet", unit],
                                cwd=root, capture_output=True, text=True)
        if result.returncode == 0:
            open(stamp, "w").close()
        return unit, result.returncode == 0, False, result.stdout

    failed = 0
    cached = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for unit, clean, was_cached, output in pool.map(check, units):
            cached += was_cached
            if not clean:
                failed += 1
                print(output, end="" if output.endswith("\n") else "\n")
    print(f"tidy: {len(units) - failed} clean ({cached} known from an earlier run), {failed} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
