#!/usr/bin/env bash
# The load run: the sample delivery with its accounts' file TIMES times over
# (the title row once), run by the batch command through the block pipeline
# with WORKERS threads and workers, RUNS times in a row. Every run must write
# the same protocols, statistics and output files (dates, times, GUIDs, the
# session folder's stamp and the work folder masked), and the peak memory of
# the runs must stay flat: the last runs no higher than the first ones by more
# than the tolerance. Not a timed test: it prints its figures and fails only
# on a difference or on memory that grows.
#
#   bench/session/load-run.sh [program folder] [--runs N] [--times K] [--workers W]
#
# Default: build/release/bin (built here when missing), 50 runs, 20 times,
# 8 workers. Needs python3 (the sample's own generator needs it too).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin=""
runs=50
times=20
workers=8
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --times) times="$2"; shift 2 ;;
    --workers) workers="$2"; shift 2 ;;
    *) bin="$1"; shift ;;
  esac
done
if [ -z "$bin" ]; then
  bin="$root/build/release/bin"
  if [ ! -x "$bin/zavek" ]; then
    (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j3 --target zavek)
  fi
fi
bin="$(cd "$bin" && pwd)"
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/zavek-load.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp "$root/resources/Sample/Sample.xml" "$root/resources/Sample/Sample.cfg" "$work/"
cp -r "$root/resources/Sample/delivery" "$work/"

exec python3 - "$bin/zavek" "$work" "$runs" "$times" "$workers" <<'PY'
import hashlib, os, re, resource, shutil, statistics, subprocess, sys, time

program, work, runs, times, workers = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])

# The accounts TIMES times over: the title row once, each copy of the
# records ended by a line end (the sample's last record is cut short).
acc = os.path.join(work, "delivery", "ACC_20250301.TXT")
data = open(acc, "rb").read()
title, _, records = data.partition(b"\r\n")
if not records.endswith(b"\r\n"):
    records += b"\r\n"
open(acc, "wb").write(title + b"\r\n" + records * times)
size = os.path.getsize(acc)

masks = [
    (re.compile(rb"[0-9]{4}\.[0-9]{2}\.[0-9]{2} [0-9]{2}\.[0-9]{2}\.[0-9]{2}\.[0-9]{3}"), b"<SESSION>"),
    (re.compile(rb"[0-9]{8} [0-9]{6}_"), b"<STAMP>_"),
    (re.compile(rb"\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{8,12}\}?"), b"<GUID>"),
    (re.compile(rb"\b[0-9A-F]{32}\b"), b"<GUID>"),
    (re.compile(rb"[0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]{3})?"), b"<TIME>"),
    (re.compile(rb"[0-9]{2}\.[0-9]{2}\.[0-9]{4}"), b"<DATE>"),
    (re.compile("«[0-9]{1,2}» [^ ]+ [0-9]{4} г\\.".encode("cp1251")), b"<DATE>"),
    (re.compile(rb"<(USERNAME|SID)>[^<]*</"), rb"<\1>*</"),
    (re.compile(re.escape(work.encode())), b"<WORK>"),
]

def digest(folder):
    """The session folder's files, masked, by their names without the stamp."""
    files = {}
    for base, _, names in os.walk(folder):
        for n in names:
            path = os.path.join(base, n)
            body = open(path, "rb").read()
            for pattern, by in masks:
                body = pattern.sub(by, body)
            name = re.sub(r"^[0-9]{8} [0-9]{6}_", "", os.path.relpath(path, folder))
            files[name] = hashlib.sha256(body).hexdigest()
    return files

args = [program, "-AUTO", "-INI", os.path.join(work, "Sample.xml"), "-SILENT", "-NOSTOP", "-LSIS",
        "-MTHRCNT", str(workers), "-MTWKCNT", str(workers)]
out = os.path.join(work, "out")
first = None
peaks, walls, differ = [], [], []
for run in range(1, runs + 1):
    # Each run in a child of its own, so that its peak is its own.
    probe = ("import resource, subprocess, sys\n"
             "r = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
             "print(r.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    started = time.monotonic()
    answer = subprocess.run([sys.executable, "-c", probe] + args, capture_output=True, text=True, check=True)
    walls.append(time.monotonic() - started)
    status, peak = (int(x) for x in answer.stdout.split())
    peaks.append(peak)
    sessions = [os.path.join(out, d) for d in os.listdir(out)] if os.path.isdir(out) else []
    if status != 0 or len(sessions) != 1:
        print(f"run {run}: status {status}, {len(sessions)} session folders", file=sys.stderr)
        sys.exit(1)
    files = digest(sessions[0])
    shutil.rmtree(sessions[0])
    if first is None:
        first = files
    elif files != first:
        changed = sorted(n for n in set(first) | set(files) if first.get(n) != files.get(n))
        differ.append((run, changed))

tolerance = 1.10
head = max(peaks[: max(1, runs // 10)])
tail = max(peaks[-max(1, runs // 10):])
print(f"load run: accounts {times} times over ({size:,} bytes), {workers} workers, {runs} runs")
print(f"files per session: {len(first)}; runs identical to the first: {runs - 1 - len(differ)} of {runs - 1}")
print(f"peak memory (MB): first {peaks[0] / 1024:.1f}, min {min(peaks) / 1024:.1f}, max {max(peaks) / 1024:.1f}, "
      f"last {peaks[-1] / 1024:.1f}; first tenth {head / 1024:.1f}, last tenth {tail / 1024:.1f}")
print(f"wall time (s): min {min(walls):.2f}, median {statistics.median(walls):.2f}, max {max(walls):.2f}")
for run, changed in differ[:5]:
    print(f"run {run} differs in: {', '.join(changed)}", file=sys.stderr)
if differ or tail > head * tolerance:
    sys.exit(1)
PY
