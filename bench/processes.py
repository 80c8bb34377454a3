#!/usr/bin/env python3
"""processes.py RTFTEXT OUTDIR: times rtftext, `unrtf --text` and `pandoc -f rtf -t plain` as whole
processes on every section and on books 1, 10 and 100 times ours, and writes OUTDIR/processes.json
(median wall time of each, in milliseconds)."""
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
SECTIONS = 5


def elapsed_ms(command: list[str]) -> float:
    """From the spawn to the reaped exit: posix_spawn and waitpid, without the pipes and objects a
    subprocess.run() adds, which weigh on a process of a millisecond and not on one of ten."""
    program = shutil.which(command[0])
    if program is None:
        raise FileNotFoundError(command[0])
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        pid = os.posix_spawn(program, command, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 1),
                                           (os.POSIX_SPAWN_DUP2, null.fileno(), 2)])
        _, status = os.waitpid(pid, 0)
        taken = (time.perf_counter() - start) * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        raise subprocess.CalledProcessError(os.waitstatus_to_exitcode(status), command)
    return taken


def timed(commands: dict[str, list[str]], runs: dict[str, int]) -> dict[str, float]:
    """The median wall time of each command. One untimed run first of each timed more than once, so
    that no figure pays for a cold cache; then the commands take turns, so that a load that comes and
    goes on a shared machine falls on each of them alike and the ratios between them hold."""
    for name, command in commands.items():
        if runs[name] > 1:
            elapsed_ms(command)
    times: dict[str, list[float]] = {name: [] for name in commands}
    for turn in range(max(runs.values())):
        for name, command in commands.items():
            if turn < runs[name]:
                times[name].append(elapsed_ms(command))
    return {name: statistics.median(taken) for name, taken in times.items()}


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
        commands = {reader: command + [str(path)] for reader, command in readers(rtftext).items()}
        # pandoc takes seconds a run on the big books; one run is figure enough beside it.
        counts = {reader: 1 if reader == "pandoc" and path.stat().st_size > 1 << 20 else runs for reader in commands}
        for reader, ms in timed(commands, counts).items():
            results.append({"name": f"{reader} {label}", "ms": ms, "runs": counts[reader], "bytes": path.stat().st_size})
            print(f"{reader:8} {label:10} {ms:9.2f} ms", file=sys.stderr)
    (outdir / "processes.json").write_text(json.dumps(results, indent=1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
