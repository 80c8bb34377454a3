#!/usr/bin/env python3
"""table.py OUTDIR: reads the benchmarks' JSON, processes.json and whole_program.json from OUTDIR and writes
OUTDIR/table.md and OUTDIR/table.json: each figure beside its floor or peer from the same run,
the ratio and the target."""
import json
import pathlib
import platform
import re
import subprocess
import sys

# (figure, floor, target ratio figure/floor or None): lower is better.
FLOORS = [
    ("WholeBookSearch/rare_term", "SearchFloor/rare_term", 2.0),
    ("WholeBookSearch/common_word", "SearchFloor/common_word", 2.0),
    ("WholeBookSearch/letter_to_the_cap", "SearchFloor/letter_to_the_cap", 3.0),
    ("InflateAndReadSection", "InflateSection", None),
    ("OpenSection/largest", "ShowSectionAgain", 2.0),
    ("OpenSearchHit", "ShowSectionAgain", 2.0),
    ("OpenSection/largest", "UnpackAndRead/largest", None),
    ("OpenSectionBeforeLaidOutAhead", "UnpackAndRead/largest", None),
    ("OpenSection/times_100", "UnpackAndRead/times_100", None),
]
# An information page to its first paint: within this many milliseconds, or this many times a
# bare QTextBrowser showing it, whichever is less.
PAGE_LIMIT_MS = 8.0
PAGE_PEER_TARGET = 2.0
# (label, figure, floor taken off it or None, limit in ms or None, counter that must stay 0 or None).
LIMITS = [
    ("OpenSection/times_100 beyond unpacking and reading", "OpenSection/times_100", "UnpackAndRead/times_100",
     50.0, None),
    ("LongestBlockWhileLayingOut", "LongestBlockWhileLayingOut/iterations:1/manual_time", None, 50.0, None),
    ("ShowSectionAgain", "ShowSectionAgain", None, None, "relayouts"),
    ("ClickSectionAgain", "ClickSectionAgain", None, None, "relayouts"),
]
# (figure, the same on the smaller input): how a figure grows with the size of the book.
GROWTH = [
    ("ReadBook/10x", "ReadBook/1x"),
    ("ReadBook/100x", "ReadBook/1x"),
]
# Start-up to the painted splash may cost at most this many times the bare Qt window's.
STARTUP_TARGET = 1.15
# Peak resident memory with every window and section opened stays under this many megabytes.
PEAK_MEMORY_TARGET_MB = 60.0


def peer_target(label: str, peer: str):
    """How many times faster than the peer rtftext must be, or None."""
    if peer != "unrtf":
        return None
    return 8.0 if label == "book 100x" else 3.0


def benchmark_medians(outdir: pathlib.Path) -> dict[str, dict]:
    to_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    medians = {}
    for path in sorted(outdir.glob("*_bench.json")):
        for run in json.loads(path.read_text())["benchmarks"]:
            if run.get("aggregate_name", "median") != "median":
                continue
            unit = to_ms[run["time_unit"]]
            medians[run["run_name"]] = {"ms": run["real_time"] * unit, "cpu_ms": run["cpu_time"] * unit,
                                        "lines": run.get("lines"), "relayouts": run.get("relayouts")}
    return medians


def machine() -> str:
    try:
        cpu = next(line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name"))
    except (OSError, StopIteration):
        cpu = platform.processor() or "unknown processor"
    cores = subprocess.run(["nproc"], capture_output=True, text=True).stdout.strip()
    return f"{cpu}, {cores} cores, {platform.system()} {platform.release()}"


def rows(outdir: pathlib.Path) -> list[dict]:
    medians = benchmark_medians(outdir)
    out = []
    for figure, floor, target in FLOORS:
        if figure in medians and floor in medians:
            ours, base = medians[figure]["ms"], medians[floor]["ms"]
            out.append({"figure": figure, "ms": ours, "against": floor, "against_ms": base,
                        "ratio": ours / base, "kind": "the floor", "target": target,
                        "met": None if target is None else ours / base <= target,
                        "cpu_ratio": medians[figure]["cpu_ms"] / medians[floor]["cpu_ms"],
                        "lines": medians[figure]["lines"]})
    out.extend(limit_rows(medians))
    pages = sorted(int(name.split("/")[1]) for name in medians if re.fullmatch(r"ShippedPage/\d+", name))
    for page in pages:
        ours, bare = medians.get(f"ShippedPage/{page}"), medians.get(f"BareBrowser/{page}")
        if ours and bare:
            limit = min(PAGE_LIMIT_MS, PAGE_PEER_TARGET * bare["ms"])
            out.append({"figure": f"ShippedPage/{page}", "ms": ours["ms"], "against": f"BareBrowser/{page}",
                        "against_ms": bare["ms"], "ratio": ours["ms"] / bare["ms"], "kind": "the peer",
                        "target": limit, "target_text": f"≤ {limit:.3g} ms", "met": ours["ms"] <= limit,
                        "cpu_ratio": ours["cpu_ms"] / bare["cpu_ms"]})
    for figure, smaller in GROWTH:
        if figure in medians and smaller in medians:
            big, small = medians[figure]["ms"], medians[smaller]["ms"]
            out.append({"figure": figure, "ms": big, "against": smaller, "against_ms": small, "ratio": big / small,
                        "kind": "growth", "target": None, "met": None,
                        "cpu_ratio": medians[figure]["cpu_ms"] / medians[smaller]["cpu_ms"]})
    processes_path = outdir / "processes.json"
    if processes_path.exists():
        process_rows = json.loads(processes_path.read_text())
        processes = {p["name"]: p["ms"] for p in process_rows}
        # In the order processes.py ran them: every section, then the bigger books.
        for label in dict.fromkeys(row["name"].split(" ", 1)[1] for row in process_rows):
            ours = processes.get(f"rtftext {label}")
            for peer in ("unrtf", "pandoc"):
                theirs = processes.get(f"{peer} {label}")
                if ours is None or theirs is None:
                    continue
                target = peer_target(label, peer)
                out.append({"figure": f"rtftext {label}", "ms": ours, "against": f"{peer} {label}",
                            "against_ms": theirs, "ratio": theirs / ours, "kind": "faster",
                            "target": target, "met": None if target is None else theirs / ours >= target})
        for times in ("10x", "100x"):
            small, big = processes.get("rtftext book 1x"), processes.get(f"rtftext book {times}")
            if small and big:
                out.append({"figure": f"rtftext book {times}", "ms": big, "against": "rtftext book 1x",
                            "against_ms": small, "ratio": big / small, "kind": "growth", "target": None,
                            "met": None})
    out += whole_program_rows(outdir)
    return out


def limit_rows(medians: dict[str, dict]) -> list[dict]:
    """Figures held to a time of their own, or to a counter that must stay at 0."""
    out = []
    for label, figure, floor, limit, counter in LIMITS:
        if figure not in medians or (floor and floor not in medians):
            continue
        ms = medians[figure]["ms"] - (medians[floor]["ms"] if floor else 0.0)
        row = {"figure": label, "ms": ms, "against": floor or "", "against_ms": None, "ratio": None,
               "kind": "absolute", "target": limit}
        if counter:
            count = medians[figure][counter] or 0
            row.update({"against": f"{counter}: {count:g}", "target_text": f"no {counter}", "met": count == 0})
        else:
            row.update({"target_text": f"≤ {limit:g} ms", "met": ms <= limit})
        out.append(row)
    return out


def whole_program_rows(outdir: pathlib.Path) -> list[dict]:
    path = outdir / "whole_program.json"
    if not path.exists():
        return []
    runs = {run["name"]: run for run in json.loads(path.read_text())}
    out = []
    ours, bare = runs.get("kitab"), runs.get("bare_window")
    if ours and bare:
        ratio = ours["painted_ms"] / bare["painted_ms"]
        out.append({"figure": "start-up to the painted splash", "ms": ours["painted_ms"],
                    "against": "bare Qt window, same picture", "against_ms": bare["painted_ms"], "ratio": ratio,
                    "kind": "the peer", "target": STARTUP_TARGET, "met": ratio <= STARTUP_TARGET,
                    "cpu_ratio": ours["cpu_ms"] / bare["cpu_ms"]})
        out.append({"figure": "start-up, whole process to its exit", "ms": ours["ms"],
                    "against": "bare Qt window, same picture", "against_ms": bare["ms"], "ratio": ours["ms"] / bare["ms"],
                    "kind": "the peer", "target": None, "met": None, "cpu_ratio": ours["cpu_ms"] / bare["cpu_ms"]})
        out.append({"figure": "peak memory at start-up", "ms": ours["peak_mb"], "unit": "MB",
                    "against": "bare Qt window, same picture", "against_ms": bare["peak_mb"],
                    "ratio": ours["peak_mb"] / bare["peak_mb"], "kind": "the peer", "target": None, "met": None})
    if memory := runs.get("peak_memory"):
        out.append({"figure": "peak memory, every window and section opened", "ms": memory["peak_mb"], "unit": "MB",
                    "against": "", "against_ms": None, "ratio": None, "kind": "absolute",
                    "target": PEAK_MEMORY_TARGET_MB, "met": memory["peak_mb"] < PEAK_MEMORY_TARGET_MB})
    return out


def target_text(row: dict) -> str:
    if "target_text" in row:
        return row["target_text"]
    if row["target"] is None:
        return ""
    if row["kind"] == "absolute":
        return f"< {row['target']:g} {row.get('unit', 'ms')}"
    return f"≥ {row['target']:g}x" if row["kind"] == "faster" else f"≤ {row['target']:g}x"


def markdown(table: list[dict], where: str) -> str:
    lines = [f"Machine: {where}", "",
             "Wall-clock medians; the CPU-time ratio beside them shows what a loaded machine adds.", "",
             "| figure | value | floor or peer | value | ratio | CPU-time ratio | target | met |",
             "|---|---:|---|---:|---:|---:|---:|---|"]
    for row in table:
        unit = row.get("unit", "ms")
        theirs = "" if row["against_ms"] is None else f"{row['against_ms']:.3f} {unit}"
        ratio = "" if row["ratio"] is None else f"{row['ratio']:.2f}x {row['kind']}"
        cpu = f"{row['cpu_ratio']:.2f}x" if "cpu_ratio" in row else ""
        met = "" if row["met"] is None else ("yes" if row["met"] else "**no**")
        lines.append(f"| {row['figure']} | {row['ms']:.3f} {unit} | {row['against']} | {theirs} | {ratio} | {cpu} | "
                     f"{target_text(row)} | {met} |")
    return "\n".join(lines) + "\n"


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    outdir = pathlib.Path(sys.argv[1])
    table = rows(outdir)
    where = machine()
    (outdir / "table.json").write_text(json.dumps({"machine": where, "rows": table}, indent=1))
    text = markdown(table, where)
    (outdir / "table.md").write_text(text)
    print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
