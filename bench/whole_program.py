#!/usr/bin/env python3
"""whole_program.py BENCHDIR PICTURE OUTDIR: the program as whole processes on a private Xvfb
display, with the programs built in BENCHDIR; writes OUTDIR/whole_program.json.

Start-up: the program (BENCHDIR/src/app/kitab) to its painted splash beside a bare Qt window
showing the same picture (BENCHDIR/bench/bare_window PICTURE), runs of the two taking turns. Each
figure is the median of RUNS (default 31) runs: from starting the process to the picture held by
the X server ("painted_ms"), to the process's exit ("ms"), its CPU time, user and system
("cpu_ms"), and its peak resident memory ("peak_mb").

Peak memory: the program with every window and section opened (BENCHDIR/bench/peak_memory), the
largest of three runs."""
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import threading
import time

# A run that takes longer than this has hung: it is ended and the benchmark fails.
RUN_TIMEOUT_S = 60


def start_display() -> tuple[subprocess.Popen, str]:
    """A private Xvfb, found through -displayfd rather than a fixed display number."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as displays:
        number = displays.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, f":{number}"


def run_once(command: list[str], env: dict[str, str], expect: str = "painted at ") -> dict[str, float]:
    start = time.monotonic_ns()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    watchdog = threading.Timer(RUN_TIMEOUT_S, process.kill)
    watchdog.start()
    out = process.stdout.read().decode()
    _, status, usage = os.wait4(process.pid, 0)
    end = time.monotonic_ns()
    watchdog.cancel()
    process.stdout.close()
    process.returncode = os.waitstatus_to_exitcode(status)
    said = [line for line in out.splitlines() if line.startswith(expect)]
    if process.returncode != 0 or not said:
        raise RuntimeError(f"{command[0]} failed: exit {process.returncode}, said {out!r}")
    figures = {"ms": (end - start) / 1e6, "cpu_ms": (usage.ru_utime + usage.ru_stime) * 1e3,
               "peak_mb": usage.ru_maxrss / 1024}
    if expect == "painted at ":
        figures["painted_ms"] = (int(said[0].split()[2]) - start) / 1e6
    return figures


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    benchdir, picture, outdir = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    outdir.mkdir(parents=True, exist_ok=True)
    runs = int(os.environ.get("RUNS", "31"))
    server, display = start_display()
    try:
        with tempfile.TemporaryDirectory() as runtime:
            os.chmod(runtime, 0o700)
            env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
            memory = [run_once([str(benchdir / "bench" / "peak_memory")], env, "opened every window")
                      for _ in range(3)]
            env["KITAB_QUIT_ON_FIRST_PAINT"] = "1"
            commands = {"kitab": [str(benchdir / "src" / "app" / "kitab")],
                        "bare_window": [str(benchdir / "bench" / "bare_window"), picture]}
            samples = {name: [] for name in commands}
            for name, command in commands.items():  # a first run of each fills the caches
                run_once(command, env)
            for _ in range(runs):
                for name, command in commands.items():
                    samples[name].append(run_once(command, env))
    finally:
        server.terminate()
        server.wait()
    results = [{"name": "peak_memory", "runs": len(memory), "peak_mb": max(run["peak_mb"] for run in memory)}]
    print(f"every window and section opened: peak {results[0]['peak_mb']:.1f} MB", file=sys.stderr)
    for name, runs_of in samples.items():
        medians = {key: statistics.median(run[key] for run in runs_of) for key in runs_of[0]}
        results.append({"name": name, "runs": len(runs_of), **medians})
        print(f"{name:12} painted {medians['painted_ms']:7.2f} ms  exit {medians['ms']:7.2f} ms  "
              f"cpu {medians['cpu_ms']:7.2f} ms  peak {medians['peak_mb']:6.1f} MB", file=sys.stderr)
    (outdir / "whole_program.json").write_text(json.dumps(results, indent=1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
