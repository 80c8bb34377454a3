#!/usr/bin/env python3
"""processes.py RTFTEXT OUTDIR: times rtftext, `unrtf --text` and `pandoc -f rtf -t plain` as whole
processes on every section and on books 1, 10 and 100 times ours, and writes OUTDIR/processes.json
(median wall time of each, in milliseconds)."""
import json
import pathlib
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
SECTIONS = 5


def median_ms(command: list[str], runs: int) -> float:
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def readers(rtftext: str) -> dict[str, list[str]]:
    return {
        "rtftext": [rtftext],
        "unrtf": ["unrtf", "--text"],
        "pandoc": ["pandoc", "-f", "rtf", "-t", "plain"],
    }


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    rtftext, outdir = sys.argv[1], pathlib.Path(sys.argv[2])
    outdir.mkdir(parents=True, exist_ok=True)
    inputs = [(f"section {n}", ROOT / "assets" / "book" / f"trial{n}.rtf", 15) for n in range(1, SECTIONS + 1)]
    for times, runs in ((1, 9), (10, 5), (100, 3)):
        book = outdir / f"book{times}x.rtf"
        subprocess.run([sys.executable, str(ROOT / "tools" / "bigbook" / "bigbook.py"), str(times), str(book)],
                       check=True)
        inputs.append((f"book {times}x", book, runs))
    results = []
    for label, path, runs in inputs:
        for reader, command in readers(rtftext).items():
            # pandoc takes seconds a run on the big books; one run is figure enough beside it.
            taken = 1 if reader == "pandoc" and path.stat().st_size > 1 << 20 else runs
            ms = median_ms(command + [str(path)], taken)
            results.append({"name": f"{reader} {label}", "ms": ms, "runs": taken, "bytes": path.stat().st_size})
            print(f"{reader:8} {label:10} {ms:9.2f} ms", file=sys.stderr)
    (outdir / "processes.json").write_text(json.dumps(results, indent=1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
