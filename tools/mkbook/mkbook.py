#!/usr/bin/env python3
"""Turns the book's plain-text sources into the code page 1256 RTF sections the program embeds.

Run from anywhere: every assets/book/source/N.txt that exists (N = 1..5) becomes
assets/book/trialN.rtf. Given SOURCE OUTPUT, as the build runs it, writes that one section. Line markers: "# " heading, "## " subheading, "> " verse,
anything else a body paragraph; blank lines are dropped.
"""
import pathlib
import sys

BOOK = pathlib.Path(__file__).resolve().parents[2] / "assets" / "book"
SECTIONS = range(1, 6)

HEADER = ("{\\rtf1\\ansi\\ansicpg1256\\deff0\\deflang1025"
          "{\\fonttbl{\\f0\\fnil\\fcharset178 Simplified Arabic;}}\n"
          "{\\colortbl ;\\red0\\green0\\blue0;}\n")

# Longest marker first so "## " is not taken for "# ".
STYLES = [
    ("## ", "\\qr\\sb240\\sa120\\cf1\\f0\\b\\fs26 ", "\\b0"),
    ("# ", "\\qc\\sa120\\cf1\\f0\\b\\fs28 ", "\\b0"),
    ("> ", "\\qc\\sa120\\cf1\\f0\\fs24 ", ""),
    ("", "\\qj\\fi360\\sa120\\cf1\\f0\\fs24 ", ""),
]


class SourceError(Exception):
    pass


def escape(text, where):
    """RTF text: ASCII as is (braces and backslash escaped), the rest as cp1256 hex bytes."""
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif " " <= ch <= "~":
            out.append(ch)
        else:
            try:
                byte = ch.encode("cp1256")
            except UnicodeEncodeError:
                raise SourceError(f"{where}: U+{ord(ch):04X} {ch!r} has no code page 1256 byte") from None
            if byte[0] < 0x20:
                raise SourceError(f"{where}: control character U+{ord(ch):04X}")
            out.append(f"\\'{byte[0]:02x}")
    return "".join(out)


def paragraph(line, where):
    """One source line as an RTF paragraph; returns (rtf, plain text)."""
    for marker, style, close in STYLES:
        if line.startswith(marker):
            text = line[len(marker):].strip()
            if not text:
                raise SourceError(f"{where}: marker without text")
            return f"\\pard\\rtlpar{style}{escape(text, where)}{close}\\par\n", text
    raise AssertionError("the body style matches every line")


def convert(source):
    """The RTF document for one source file and the number of text characters in it."""
    parts, chars = [HEADER], 0
    lines = source.read_text(encoding="utf-8").splitlines()
    for number, line in enumerate(lines, start=1):
        line = line.strip()
        if line:
            rtf, text = paragraph(line, f"{source}:{number}")
            parts.append(rtf)
            chars += len(text)
    parts.append("}\n")
    return "".join(parts), chars


def write_one(source, output):
    try:
        rtf, _ = convert(source)
    except (SourceError, UnicodeDecodeError, OSError) as error:
        sys.exit(f"mkbook: {error}")
    output.write_bytes(rtf.encode("ascii"))


def main():
    if len(sys.argv) == 3:
        write_one(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
        return
    found = False
    for n in SECTIONS:
        source = BOOK / "source" / f"{n}.txt"
        if not source.exists():
            continue
        found = True
        try:
            rtf, chars = convert(source)
        except (SourceError, UnicodeDecodeError) as error:
            sys.exit(f"mkbook: {error}")
        (BOOK / f"trial{n}.rtf").write_bytes(rtf.encode("ascii"))
        print(f"trial{n}.rtf: {chars} characters of text, {len(rtf)} bytes of RTF")
    if not found:
        sys.exit(f"mkbook: no source in {BOOK / 'source'}")


if __name__ == "__main__":
    main()
