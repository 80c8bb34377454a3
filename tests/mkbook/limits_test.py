#!/usr/bin/env python3
"""The converters against hostile publishers' files, each built here in the test's own folder:
every one is refused with one "file:line: cause" line, in little memory and at once, where it
used to take gigabytes, minutes or end in a traceback.

    limits_test.py MKPAGE    (the page converter's executable)"""
import json
import os
import pathlib
import resource
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOLS = ROOT / "tools" / "mkbook"
MKBOOK = TOOLS / "mkbook.py"
MKPAGE = pathlib.Path(sys.argv.pop(1)) if len(sys.argv) > 1 else None

# Far below what the files used to take, and above a converter's own start.
PEAK_KB = 200 * 1024
# An outer bound around the converter, so a regression fails the test and not the machine.
OUTER_AS = 2 << 30

WORD = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
ODF = ('<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
       'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:text>{}'
       '</office:text></office:body></office:document-content>')


def run(tool, source, output):
    """The tool's status, standard error and peak resident memory in KB."""
    def bounded():
        resource.setrlimit(resource.RLIMIT_AS, (OUTER_AS, OUTER_AS))
    # A sanitizer build's executable maps far more address space than it uses: only the script is
    # held to the outer bound.
    script = tool.suffix == ".py"
    command = ([sys.executable] if script else []) + [str(tool), str(source), str(output)]
    process = subprocess.Popen(command, stderr=subprocess.PIPE, preexec_fn=bounded if script else None)
    errors = process.stderr.read().decode()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    process.stderr.close()
    return process.returncode, errors, usage.ru_maxrss


def package(path, members):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as out:
        for name, text in members.items():
            out.writestr(name, text)
    return path


def docx(path, body):
    return package(path, {"word/document.xml": f"<w:document {WORD}><w:body>{body}</w:body></w:document>"})


def odt(path, body):
    return package(path, {"content.xml": ODF.format(body)})


def sparse(path, size):
    with open(path, "wb") as out:
        out.truncate(size)
    return path


class HostileFiles(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.folder = pathlib.Path(self.scratch.name)

    def tearDown(self):
        self.scratch.cleanup()

    def assertRefused(self, tool, source, line, cause):
        status, errors, peak = run(tool, source, self.folder / "out" / "result")
        self.assertEqual(errors, f"{source}:{line}: {cause}\n")
        self.assertEqual(status, 1)
        self.assertLess(peak, PEAK_KB, f"{source.name} took {peak} KB")
        self.assertFalse((self.folder / "out").exists(), "nothing is written for a refused file")

    def test_sections_beyond_a_limit_or_broken_are_refused_in_one_line(self):
        paragraph = "<w:p><w:r><w:t>نص</w:t></w:r></w:p>"
        f = self.folder
        cases = [
            # A member that inflates to far more than a document holds: refused before inflating.
            (docx(f / "huge.docx", paragraph * ((40 << 20) // len(paragraph.encode()))), 1,
             "word/document.xml inflates to 40 MB; at most 32 MB is taken"),
            (docx(f / "shrunk.docx", paragraph * ((2 << 20) // len(paragraph))), 1,
             "word/document.xml inflates 2"),
            # The 408-byte file that asked for three hundred million spaces.
            (odt(f / "spaces.odt", '<text:p>a<text:s text:c="300000000"/>b</text:p>'), 1,
             'text:c="300000000" is more than 1000 (content.xml, line 1)'),
            (odt(f / "many.odt", '<text:h>عنوان</text:h><text:p>a<text:s text:c="many"/>b</text:p>'), 2,
             'text:c="many" is not a number (content.xml, line 1)'),
            (odt(f / "level.odt", '<text:p>نص</text:p>\n<text:h text:outline-level="first">عنوان</text:h>'), 2,
             'text:outline-level="first" is not a number (content.xml, line 2)'),
            (odt(f / "deep.odt", "<text:p>" + "<text:span>\n" * 5000 + "نص" + "</text:span>" * 5000 + "</text:p>"),
             1, "content.xml, line 253: elements nested more than 256 deep"),
            # Each within its count, together past what a section may hold.
            (odt(f / "repeats.odt", '<text:p>a</text:p>' * 7 + '<text:p>a<text:s text:c="1000"/></text:p>' * 5000),
             4003, "the text passes 4 million characters here; a section must be shorter"),
            (package(f / "entity.odt", {"content.xml": '<!DOCTYPE x [<!ENTITY a "aaaa">]>' + ODF.format("&a;")}), 1,
             "content.xml, line 1: it declares the entity a"),
            (odt(f / "broken.odt", "<text:p>"), 1, "not a readable document (content.xml, line 1: mismatched tag)"),
            (package(f / "encoding.odt", {"content.xml": '<?xml version="1.0" encoding="UTK-8"?>' + ODF.format("")}),
             1, "not a readable document (content.xml: unknown encoding: UTK-8)"),
            (f / "cp.rtf", 2, "\\ansicpg99999 names no code page"),
            (f / "groups.rtf", 1, "groups nested more than 256 deep"),
            (sparse(f / "big.txt", 1 << 30), 1, "the source is larger than 64 MB"),
        ]
        (f / "cp.rtf").write_bytes(b"{\\rtf1\\ansi\n\\ansicpg99999 {\\f0 abc \\'e1}\\par}")
        (f / "groups.rtf").write_bytes(b"{\\rtf1\\ansi " + b"{" * 1_000_000 + b"}")
        for source, line, cause in cases:
            with self.subTest(source.name):
                if cause.endswith("inflates 2"):
                    status, errors, _ = run(MKBOOK, source, f / "out" / "x.rtf")
                    self.assertRegex(errors, rf"^{source}:1: word/document.xml inflates \d+ times its stored size; "
                                             r"a document's XML shrinks at most 200 times\n$")
                    self.assertEqual(status, 1)
                    continue
                self.assertRefused(MKBOOK, source, line, cause)

    def test_a_text_box_is_read_once(self):
        # Word keeps a text box's paragraphs inside a run of the paragraph it stands in.
        box = ("<w:r><w:drawing><w:txbxContent><w:p><w:r><w:t>في الإطار</w:t></w:r></w:p></w:txbxContent>"
               "</w:drawing></w:r>")
        source = docx(self.folder / "box.docx", f"<w:p><w:r><w:t>قبل</w:t></w:r>{box}<w:r><w:t> بعد</w:t></w:r></w:p>")
        status, errors, _ = run(MKBOOK, source, self.folder / "box.rtf")
        self.assertEqual((status, errors), (0, ""))
        paragraphs = [entry["text"] for entry in json.loads((self.folder / "box.json").read_text(encoding="utf-8"))]
        self.assertEqual(paragraphs, ["قبل بعد", "في الإطار"])

    @unittest.skipIf(MKPAGE is None, "needs the page converter's path")
    def test_a_page_larger_than_the_program_reads_is_refused_unread(self):
        page = sparse(self.folder / "big.htm", 1 << 30)
        self.assertRefused(MKPAGE, page, 1, f"the page cannot be read (Cannot open file {page}: it is larger than 64 MB)")

    def test_a_long_document_within_the_limits_converts(self):
        # A paragraph of a hundred thousand runs, as a reader adds them one by one.
        words = ["<w:r><w:t>نص %d </w:t></w:r>" % n for n in range(100000)]
        source = docx(self.folder / "long.docx", "<w:p>" + "".join(words) + "</w:p>")
        status, errors, _ = run(MKBOOK, source, self.folder / "long.rtf")
        self.assertEqual((status, errors), (0, ""))
        self.assertIn(b"\\'e4\\'d5 99999", (self.folder / "long.rtf").read_bytes())


class Bounds(unittest.TestCase):
    """The conversion's own memory and time bounds, lowered here so they are reached at once."""

    def bounded(self, memory_mb, seconds, body):
        script = (f"import sys; sys.path.insert(0, {str(TOOLS)!r}); import limits\n"
                  f"limits.MEMORY = {memory_mb} * limits.MB; limits.SECONDS = {seconds}\n"
                  f"limits.outside_limits('book/1.docx', lambda: ({body}))\n")
        result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60)
        return result.returncode, result.stderr

    def test_memory_and_time_beyond_the_bounds_end_in_one_line(self):
        self.assertEqual(self.bounded(200, 60, "bytearray(400 << 20)"),
                         (1, "book/1.docx:1: converting it takes more than 200 MB of memory\n"))
        self.assertEqual(self.bounded(1024, 1, "exec('while True: pass')"),
                         (1, "book/1.docx:1: converting it takes longer than 1 s\n"))


if __name__ == "__main__":
    unittest.main()
