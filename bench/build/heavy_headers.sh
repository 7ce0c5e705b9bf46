#!/usr/bin/env bash
# The headers that cost the most in a built tree, counting only what a compile step really parses:
# a header the step already has from its precompiled header is skipped by its include guard, so it
# is left out (ninja's dependency log lists it all the same).
#  1. The ten heaviest headers: steps that parse the header times its size.
#  2. The ten heaviest of our own headers: steps that read the header times the size of everything it
#     pulls in (itself and what it includes, found by running the preprocessor on it) that those
#     steps do not have from their precompiled header. Headers pulled in by two of them count for
#     both, so this ranks what each header costs rather than adding up to the build.
# Usage: heavy_headers.sh [build folder] [folder the relative paths start from, if it was moved].
# JOBS sets the parallel preprocessor runs of list 2 (default 3); TOP the length of both lists (10).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-${MIVORA_BUILD_DIR:-$root/build}}"
origin="${2:-$build}"
work="$(mktemp -d "${TMPDIR:-/tmp}/mivora-heavy-headers.XXXXXX")"
trap 'rm -rf "$work"' EXIT
ninja -C "$build" -t deps >"$work/deps" 2>/dev/null
ninja -C "$build" -t compdb >"$work/compdb.json" 2>/dev/null
python3 - "$work" "$origin" "$root" "${JOBS:-3}" <<'EOF'
import json, os, re, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

work, origin, root, jobs = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.realpath(sys.argv[3]), int(sys.argv[4])
HEADER = re.compile(r"\.(h|hpp|hxx)$|/[^./]+$")  # also extensionless headers such as <QWidget>

def absolute(path):
    return os.path.normpath(path if path.startswith("/") else os.path.join(origin, path))

deps = {}  # step -> list of files it read
step = None
with open(os.path.join(work, "deps"), encoding="utf-8", errors="replace") as f:
    for line in f:
        if not line.startswith(" "):
            step = line.split(":", 1)[0] if ": #deps" in line else None
            if step is not None:
                deps[step] = []
        elif step is not None and line.strip():
            deps[step].append(absolute(line.strip()))

commands = {}  # step -> (directory, argument list)
pch_of = {}    # step -> the precompiled header's own step
with open(os.path.join(work, "compdb.json"), encoding="utf-8") as f:
    for entry in json.load(f):
        out = entry.get("output")
        if not out or "command" not in entry:
            continue
        args = shlex.split(entry["command"])
        commands[out] = (entry["directory"], args)
        for i, a in enumerate(args[:-1]):
            if a == "-include" and args[i + 1].endswith("cmake_pch.hxx"):
                pch_of[out] = os.path.relpath(args[i + 1], entry["directory"]) + ".gch"

pch_files = {p: set(deps.get(p, ())) for p in set(pch_of.values())}

def is_header(path):
    return bool(HEADER.search(path)) and "cmake_pch" not in path and "_autogen" not in path \
        and not path.endswith((".cpp", ".cxx", ".cc", ".c"))

# Headers each step parses itself.
parsed = {}
for s, files in deps.items():
    if "cmake_pch" in s:
        continue
    have = pch_files.get(pch_of.get(s), set())
    parsed[s] = [h for h in files if is_header(h) and h not in have]

sizes = {}
def size(path):
    if path not in sizes:
        try:
            sizes[path] = os.path.getsize(path)
        except OSError:
            sizes[path] = 0
    return sizes[path]

count = {}
for s, headers in parsed.items():
    for h in headers:
        count[h] = count.get(h, 0) + 1

print("Heaviest headers (parsed outside a precompiled header):")
top = int(os.environ.get("TOP", "10"))
rows = sorted(((n * size(h) // 1024, n, h) for h, n in count.items() if size(h)), reverse=True)[:top]
for kb, n, h in rows:
    print(f"{kb:8d} KB parsed  {n:4d} steps  {os.path.relpath(h, root) if h.startswith(root) else h}")

# Our own headers: read by some step, below the source tree and not in a build folder.
def own(path):
    rel = os.path.relpath(path, root)
    return not rel.startswith("..") and not re.match(r"build[^/]*/", rel)

readers = {}
for s, files in deps.items():
    if "cmake_pch" in s or s not in commands:
        continue
    for h in files:
        if is_header(h) and own(h):
            readers.setdefault(h, []).append(s)

def preprocess_args(s, header):
    directory, args = commands[s]
    if args and os.path.basename(args[0]) == "ccache":
        args = args[1:]
    out, skip = [], False
    for i, a in enumerate(args):
        if skip:
            skip = False
        elif a in ("-o", "-c", "-MT", "-MF", "-MQ") or (a == "-include" and args[i + 1].endswith("cmake_pch.hxx")):
            skip = True
        elif a not in ("-MD", "-MMD", "-Winvalid-pch") and i > 0:
            out.append(a)
    return directory, [args[0]] + out + ["-w", "-E", "-M", "-x", "c++", header]

def closure(header):
    directory, argv = preprocess_args(readers[header][0], header)
    if not os.path.isdir(directory):
        directory = origin
    try:
        r = subprocess.run(argv, cwd=directory, capture_output=True, text=True, timeout=120)
    except (OSError, subprocess.TimeoutExpired):
        r = None
    if r is None or r.returncode != 0:
        print(f"not measured (the preprocessor failed): {os.path.relpath(header, root)}", file=sys.stderr)
        return header, {header}
    files = r.stdout.replace("\\\n", " ").split(":", 1)[-1].split()
    return header, {absolute(os.path.join(directory, p)) if not p.startswith("/") else os.path.normpath(p)
                    for p in files if is_header(p)} | {header}

with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
    pulled = dict(pool.map(closure, readers))

cost = []
for h, steps in readers.items():
    total = 0
    for s in steps:
        have = pch_files.get(pch_of.get(s), set())
        total += sum(size(p) for p in pulled[h] if p not in have)
    cost.append((total // 1024, len(steps), total // 1024 // max(1, len(steps)), h))

print()
print("Heaviest of our own headers (what each pulls in, outside the precompiled header):")
for kb, n, per, h in sorted(cost, reverse=True)[:top]:
    print(f"{kb:8d} KB pulled  {n:4d} steps  {per:6d} KB/step  {os.path.relpath(h, root)}")
EOF
