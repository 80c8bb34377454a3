#!/usr/bin/env python3
"""The section converter against small documents of each kind it reads, built here."""
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
MKBOOK = ROOT / "tools" / "mkbook" / "mkbook.py"
sys.path.insert(0, str(MKBOOK.parent))
import mkbook  # noqa: E402

ODT_CONTENT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0">
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:h text:outline-level="1">الفصل الأول</text:h>
  <text:h text:outline-level="2">في القراءة</text:h>
  <text:p>نص <text:span text:style-name="T1">بارز</text:span> ثم<text:s text:c="3"/>عادي.</text:p>
  <text:p/>
  <text:list><text:list-item><text:p>بند من قائمة</text:p></text:list-item></text:list>
  <text:p text:style-name="P1">بيت من الشعر</text:p>
 </office:text></office:body>
</office:document-content>
"""

DOCX_STYLES = """<?xml version="1.0" encoding="UTF-8"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
 <w:style w:type="paragraph" w:styleId="1"><w:name w:val="heading 1"/></w:style>
 <w:style w:type="paragraph" w:styleId="2"><w:name w:val="heading 2"/></w:style>
</w:styles>
"""

DOCX_DOCUMENT = """<?xml version="1.0" encoding="UTF-8"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>
 <w:p><w:pPr><w:pStyle w:val="1"/><w:bidi/></w:pPr><w:r><w:t>الفصل الأول</w:t></w:r></w:p>
 <w:p><w:pPr><w:pStyle w:val="2"/></w:pPr><w:r><w:t>في القراءة</w:t></w:r></w:p>
 <w:p><w:r><w:t xml:space="preserve">نص </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>بارز</w:t></w:r>
      <w:r><w:rPr><w:b w:val="0"/></w:rPr><w:t xml:space="preserve"> ثم</w:t></w:r><w:r><w:tab/><w:t>عادي.</w:t></w:r></w:p>
 <w:p/>
 <w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t>بيت من الشعر</w:t></w:r></w:p>
</w:body></w:document>
"""

# Word's way of writing Arabic: code page 1252 declared, the letters as \u escapes with a "?"
# standing in for each, a style sheet naming the headings, and a font in another character set.
WORD_RTF = (r"{\rtf1\ansi\ansicpg1252\uc1\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}"
            r"{\f1\fnil\fcharset178 Arabic Typesetting;}}"
            r"{\stylesheet{\s0 Normal;}{\s1\qr\b\fs32 heading 1;}{\*\cs10 Default Paragraph Font;}}"
            "\n{\\info{\\title \\u1593?\\u1606?\\u1608?\\u1575?\\u1606?}}\n"
            r"\pard\s1\rtlpar\qr\b\fs32 \u1575?\u1604?\u1601?\u1589?\u1604?\b0\par"
            "\n"
            r"\pard\s0\rtlpar\qj\f1\'e4\'d5 {\b \'c8\'c7\'d1\'d2}\f0  \u1579?\u1605?\tab\par"
            "\n"
            r"\pard\qc {\*\bkmkstart x}\f1\'c8\'ed\'ca\par"
            "\n}")


def package(path, members):
    with zipfile.ZipFile(path, "w") as out:
        for name, text in members.items():
            out.writestr(name, text)
    return path


class Sources(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())

    def kinds_and_text(self, source):
        # A heading is bold as a whole, whatever its runs say; only the others' bold runs matter.
        return [(p.kind, p.text(), [run[0] for run in p.runs if run[1] and not p.kind.endswith("heading")])
                for p in mkbook.read_source(source)]

    def test_each_format_gives_the_headings_body_bold_and_verse(self):
        expected_heads = [("heading", "الفصل الأول", []), ("subheading", "في القراءة", [])]
        cases = {
            "odt": (package(self.folder / "s.odt", {"mimetype": "application/vnd.oasis.opendocument.text",
                                                     "content.xml": ODT_CONTENT}),
                    expected_heads + [("body", "نص بارز ثم عادي.", ["بارز"]),
                                      ("body", "بند من قائمة", []),
                                      ("verse", "بيت من الشعر", [])]),
            "docx": (package(self.folder / "s.docx", {"word/styles.xml": DOCX_STYLES,
                                                       "word/document.xml": DOCX_DOCUMENT}),
                     expected_heads + [("body", "نص بارز ثم\tعادي.", ["بارز"]),
                                       ("verse", "بيت من الشعر", [])]),
            "rtf": (self.folder / "s.rtf",
                    [("heading", "الفصل", []), ("body", "نص بارز ثم", ["بارز"]), ("verse", "بيت", [])]),
        }
        (self.folder / "s.rtf").write_text(WORD_RTF, encoding="ascii")
        for name, (source, expected) in cases.items():
            with self.subTest(name):
                self.assertEqual(self.kinds_and_text(source), expected)

    def test_real_writers_rtf_gives_the_text_the_program_reads_in_it(self):
        # The reader's fixtures, saved by Windows rich edit and by LibreOffice, beside the text the
        # program's own reader finds in them.
        fixtures = ROOT / "tests" / "rtf" / "fixtures"
        for name in ("richedit-1256", "libreoffice-1256"):
            with self.subTest(name):
                expected = [line for line in (fixtures / f"{name}.txt").read_text(encoding="utf-8").splitlines()
                            if line.strip()]
                got = [p.text() for p in mkbook.read_source(fixtures / f"{name}.rtf")]
                self.assertEqual("\n".join(got).replace(mkbook.LINE_BREAK, "\n").split("\n"), expected)

    def test_plain_text_keeps_its_markers_and_source_lines(self):
        source = self.folder / "1.txt"
        source.write_text("# عنوان\n\n## فرع\n> بيت\n  متن  \n", encoding="utf-8")
        got = [(p.kind, p.text(), p.line) for p in mkbook.read_source(source)]
        self.assertEqual(got, [("heading", "عنوان", 1), ("subheading", "فرع", 3), ("verse", "بيت", 4),
                               ("body", "متن", 5)])

    def test_unreadable_sources_are_refused_with_their_name(self):
        broken = self.folder / "broken.docx"
        broken.write_bytes(b"not a zip")
        not_rtf = self.folder / "plain.rtf"
        not_rtf.write_text("hello", encoding="ascii")
        latin = self.folder / "latin.txt"
        latin.write_bytes("# caf\u00e9\n".encode("latin-1"))
        empty = self.folder / "empty.txt"
        empty.write_text("\n\n", encoding="utf-8")
        cases = [(broken, "broken.docx:1: not a readable document"), (not_rtf, "plain.rtf:1: not an RTF file"),
                 (latin, "latin.txt:1: not UTF-8 text"), (empty, "empty.txt:1: no text in it")]
        for source, message in cases:
            with self.subTest(source.name):
                with self.assertRaises(mkbook.SourceError) as caught:
                    mkbook.read_source(source)
                self.assertIn(message, str(caught.exception))


class Output(unittest.TestCase):
    def test_one_source_gives_code_page_1256_rtf_and_its_paragraph_map(self):
        folder = pathlib.Path(tempfile.mkdtemp())
        source = folder / "1.txt"
        # U+263A has no byte in code page 1256: written as an escape, for the book check to refuse.
        source.write_text("# عنوان {1}\n\nمتن \u263a *مائل*\n", encoding="utf-8")
        out = folder / "out" / "trial1.rtf"
        subprocess.run([sys.executable, str(MKBOOK), str(source), str(out)], check=True)
        rtf = out.read_bytes().decode("ascii")
        self.assertTrue(rtf.startswith("{\\rtf1\\ansi\\ansicpg1256"))
        self.assertIn("\\b \\'da\\'e4\\'e6\\'c7\\'e4 \\{1\\}\\b0\\par", rtf.replace("\\fs28 ", "\\fs28 \\b "))
        self.assertIn("\\u9786?", rtf)
        self.assertEqual(json.loads(out.with_suffix(".json").read_text(encoding="utf-8")),
                         [{"line": 1, "text": "عنوان {1}", "kind": "heading", "bold": [[0, 9]], "italic": []},
                          {"line": 3, "text": "متن \u263a مائل", "kind": "body", "bold": [], "italic": [[6, 10]]}])

    def test_the_shipped_sections_are_what_their_sources_make(self):
        sources = sorted((ROOT / "assets" / "book" / "source").glob("*.txt"))
        self.assertTrue(sources)
        for source in sources:
            with self.subTest(section=source.stem):
                rtf, _ = mkbook.convert(source)
                self.assertEqual(rtf.encode("ascii"), (ROOT / "assets" / "book" / f"trial{source.stem}.rtf").read_bytes())

    def test_a_failed_conversion_says_where_and_exits_nonzero(self):
        folder = pathlib.Path(tempfile.mkdtemp())
        result = subprocess.run([sys.executable, str(MKBOOK), str(folder / "none.odt"), str(folder / "x.rtf")],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 1)
        self.assertIn("none.odt:1: no such file", result.stderr)
        self.assertFalse((folder / "x.rtf").exists())


ODT_NAMESPACES = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                  'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
                  'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
                  'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"')


def odt_with(styles, body):
    """content.xml of an OpenDocument text: automatic text styles T1.. from their properties."""
    automatic = "".join(f'<style:style style:name="T{n}" style:family="text"><style:text-properties {props}/>'
                        f'</style:style>' for n, props in enumerate(styles, start=1))
    return (f'<?xml version="1.0" encoding="UTF-8"?><office:document-content {ODT_NAMESPACES}>'
            f'<office:automatic-styles>{automatic}</office:automatic-styles>'
            f'<office:body><office:text><text:p>{body}</text:p></office:text></office:body>'
            f'</office:document-content>')


WORD_NAMESPACE = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
DOCX_STRONG = (f'<w:styles {WORD_NAMESPACE}><w:style w:type="character" w:styleId="Strong"><w:name w:val="Strong"/>'
               f'<w:rPr><w:b/><w:bCs/></w:rPr></w:style></w:styles>')


def docx_with(runs):
    """document.xml of one paragraph of runs, each (run properties, text)."""
    body = "".join(f'<w:r><w:rPr>{props}</w:rPr><w:t xml:space="preserve">{text}</w:t></w:r>' for props, text in runs)
    return f'<w:document {WORD_NAMESPACE}><w:body><w:p><w:pPr><w:bidi/></w:pPr>{body}</w:p></w:body></w:document>'


def rtf_with(body):
    return (r"{\rtf1\ansi\ansicpg1256{\fonttbl{\f0\fnil\fcharset178 Arial;}}\pard\rtlpar " + body + r"\par}")


class Emphasis(unittest.TestCase):
    """Bold and italic as each writer marks them, Arabic's complex-script settings included."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def emphasised(self, source):
        """The runs of the one paragraph that are bold or italic: (text, bold, italic)."""
        [paragraph] = mkbook.read_source(source)
        return [run for run in paragraph.runs if run[1] or run[2]]

    def source(self, name, content):
        path = pathlib.Path(self.folder.name) / name
        if name.endswith(".odt"):
            package(path, {"content.xml": content})
        elif name.endswith(".docx"):
            package(path, {"word/styles.xml": DOCX_STRONG, "word/document.xml": content})
        else:
            path.write_text(content, encoding="utf-8")
        return path

    def test_each_writers_marks_give_bold_and_italic_runs(self):
        cases = [
            # LibreOffice marks Arabic with the complex-script weight and style only.
            ("complex.odt", odt_with(['style:font-weight-complex="bold"', 'style:font-style-complex="italic"'],
                                     'نص <text:span text:style-name="T1">بارز</text:span> و'
                                     '<text:span text:style-name="T2">مائل</text:span>'),
             [("بارز", True, False), ("مائل", False, True)]),
            # The plain weight on Arabic, from a writer that knows no other.
            ("plain.odt", odt_with(['fo:font-weight="bold"'], 'نص <text:span text:style-name="T1">بارز</text:span>'),
             [("بارز", True, False)]),
            # Complex-script bold stated off wins over the Latin bold; in mixed text only the
            # Arabic takes it.
            ("mixed.odt", odt_with(['fo:font-weight="bold" style:font-weight-complex="normal"',
                                    'style:font-weight-complex="bold"'],
                                   '<text:span text:style-name="T1">عادي</text:span> '
                                   '<text:span text:style-name="T2">Qt بارز</text:span>'),
             [("بارز", True, False)]),
            ("complex.docx", docx_with([("", "نص "), ("<w:bCs/>", "بارز"), ("", " و"), ("<w:iCs/>", "مائل")]),
             [("بارز", True, False), ("مائل", False, True)]),
            ("style.docx", docx_with([("", "نص "), ('<w:rStyle w:val="Strong"/>', "بارز"),
                                      ('<w:rStyle w:val="Strong"/><w:bCs w:val="0"/>', " عادي")]),
             [("بارز", True, False)]),
            # Word marks a run typed right to left complex whole, its spaces and digits with it.
            ("rtl.docx", docx_with([("", "نص"), ("<w:rtl/><w:bCs/>", " 12 بارز")]),
             [(" 12 بارز", True, False)]),
            ("libreoffice.rtf", rtf_with(r"\'e4\'d5 {\ltrch\loch \rtlch\ab \'c8\'c7\'d1\'d2} {\rtlch\ai \'e3\'c7\'c6\'e1}"),
             [("بارز", True, False), ("مائل", False, True)]),
            ("word.rtf", rtf_with(r"\'e4\'d5 {\rtlch\fcs1\ab\af0 \ltrch\fcs0\b\f0 \'c8\'c7\'d1\'d2}"
                                  r"{\rtlch\fcs1\ab\af0 \ltrch\fcs0 \'c8\'c7\'d1\'d2}"),
             [("بارزبارز", True, False)]),
            ("handwritten.rtf", rtf_with(r"\'e4\'d5 {\rtlch\b \'c8\'c7\'d1\'d2}{\b\rtlch\ab0 \'e4\'d5}{\ltrch\i Qt}"),
             [("بارز", True, False), ("Qt", False, True)]),
            ("marks.txt", r"نص **بارز** و*مائل* و***كلاهما*** و\*نجمة", 
             [("بارز", True, False), ("مائل", False, True), ("كلاهما", True, True)]),
        ]
        for name, content, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.emphasised(self.source(name, content)), expected)

    def test_the_text_forms_asterisk_escape_and_unclosed_marks(self):
        [paragraph] = mkbook.read_source(self.source("star.txt", r"نص \* و \*\*"))
        self.assertEqual(paragraph.text(), "نص * و **")
        for text, message in [("نص **بارز", "the bold mark ** is not closed"),
                              ("# عنوان *مائل", "the italic mark * is not closed")]:
            with self.subTest(text):
                with self.assertRaises(mkbook.SourceError) as caught:
                    mkbook.read_source(self.source("open.txt", "سطر\n" + text))
                self.assertIn("open.txt:2: " + message, str(caught.exception))

    def test_bold_and_italic_reach_the_sections_rtf(self):
        rtf, _ = mkbook.convert(self.source("marks.txt", "نص **بارز** و*مائل*"))
        self.assertIn(r"\b \'c8\'c7\'d1\'d2\b0 ", rtf)
        self.assertIn(r"\i \'e3\'c7\'c6\'e1", rtf)


if __name__ == "__main__":
    unittest.main()
