#!/usr/bin/env python3
"""processes.py RTFTEXT OUTDIR: times rtftext, `unrtf --text` and `pandoc -f rtf -t plain` as whole
processes on every section and on books 1, 10 and 100 times ours, and writes OUTDIR/processes.json
(median wall time of each, in milliseconds, as hyperfine takes it)."""
import json
import os
import pathlib
import shlex
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tools" / "bigbook"))
from bigbook import sections  # noqa: E402  (the book's sections, as many as it has)


def timed(command: list[str], runs: int | None) -> float:
    """The median wall time of one command, as hyperfine measures it: spawned without a shell, its
    output to /dev/null, after three untimed runs, as many runs as fill three seconds and at least ten
    (exactly `runs` when that is given, for a slow command). Each command is timed on its own,
    none beside another: a process of a millisecond timed in turns with runs of a fifth of a second
    pays for what those leave behind (caches, frequency), which is not its own cost."""
    with tempfile.NamedTemporaryFile(suffix=".json") as report:
        if runs is None:
            counts = ["--warmup", "3"]
        else:
            counts = ["--runs", str(runs)] + (["--warmup", "1"] if runs > 1 else [])
        subprocess.run(["hyperfine", "-N", "--style", "none", *counts, "--export-json", report.name,
                        shlex.join(command)], check=True, stdout=subprocess.DEVNULL)
        return json.loads(pathlib.Path(report.name).read_text())["results"][0]["median"] * 1000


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
    inputs = [(f"section {n}", path) for n, path in enumerate(sections(), start=1)]
    for times in (1, 10, 100):
        book = outdir / f"book{times}x.rtf"
        subprocess.run([sys.executable, str(ROOT / "tools" / "bigbook" / "bigbook.py"), str(times), str(book)],
                       check=True)
        inputs.append((f"book {times}x", book))
    results = []
    for label, path in inputs:
        for reader, command in readers(rtftext).items():
            # pandoc takes seconds a run on the big books, a minute and more on the biggest: a few
            # runs are figure enough beside it.
            big = path.stat().st_size > 1 << 20
            runs = (1 if path.stat().st_size > 10 << 20 else 3) if reader == "pandoc" and big else None
            ms = timed(command + [str(path)], runs)
            results.append({"name": f"{reader} {label}", "ms": ms, "bytes": path.stat().st_size})
            print(f"{reader:8} {label:10} {ms:9.2f} ms", file=sys.stderr)
    (outdir / "processes.json").write_text(json.dumps(results, indent=1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
