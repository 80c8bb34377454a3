#!/usr/bin/env python3
"""bigbook.py TIMES OUT: writes one RTF file holding the book's sections' bodies TIMES times over,
under the sections' shared header, to measure how reading grows with the size of a book."""
import pathlib
import sys

BOOK = pathlib.Path(__file__).resolve().parents[2] / "assets" / "book"


def sections() -> list[pathlib.Path]:
    """The committed sections, trial1.rtf onwards, as many as the book has."""
    found = sorted(BOOK.glob("trial*.rtf"), key=lambda path: int(path.stem[len("trial"):]))
    if not found:
        raise ValueError(f"no sections in {BOOK}")
    return found


def split(section: bytes) -> tuple[bytes, bytes]:
    """The header (font and colour tables) and the body without the closing brace."""
    lines = section.split(b"\n")
    header = b"\n".join(lines[:2]) + b"\n"
    body = section[len(header):].rstrip()
    if not body.endswith(b"}"):
        raise ValueError("a section does not end its group")
    return header, body[:-1]


def main() -> int:
    if len(sys.argv) != 3 or not sys.argv[1].isdigit() or int(sys.argv[1]) < 1:
        print("usage: bigbook.py TIMES OUT", file=sys.stderr)
        return 2
    times = int(sys.argv[1])
    parts = [split(path.read_bytes()) for path in sections()]
    headers = {header for header, _ in parts}
    if len(headers) != 1:
        raise ValueError("the sections no longer share one header")
    book = b"".join(body for _, body in parts)
    pathlib.Path(sys.argv[2]).write_bytes(headers.pop() + book * times + b"}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
