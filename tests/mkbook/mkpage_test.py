#!/usr/bin/env python3
"""The page converter: UTF-8 pages become windows-1256 and right to left, others stay as they are."""
import pathlib
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "mkbook"))
import mkpage  # noqa: E402


class Pages(unittest.TestCase):
    def test_utf8_pages_are_converted(self):
        cases = {
            "meta charset, no dir": ('<html lang="ar">\n<head><meta charset="utf-8"></head><body>نص</body></html>',
                                     '<html dir="rtl" lang="ar">\n<head><meta charset="windows-1256"></head>'
                                     '<body>نص</body></html>'),
            "http-equiv, left to right": (
                "<HTML DIR='ltr'><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
                "</head>قراءة</HTML>",
                "<HTML dir=\"rtl\"><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                "charset=windows-1256\"></head>قراءة</HTML>"),
            "a body of the other direction": (
                '<html><head><meta charset="utf-8"></head><body class="a" dir="ltr">نص</body></html>',
                '<html dir="rtl"><head><meta charset="windows-1256"></head><body class="a" dir="rtl">نص</body></html>'),
            "undeclared, with a byte order mark": (
                "\ufeff<html><head><title>عنوان</title></head></html>",
                '<html dir="rtl"><head><meta http-equiv="Content-Type" content="text/html; charset=windows-1256">'
                "<title>عنوان</title></head></html>"),
            "a declaration only in a comment does not count": (
                '<!-- <meta charset="iso-8859-6"> --><html><head><meta charset="utf-8"></head></html>',
                '<!-- <meta charset="iso-8859-6"> --><html dir="rtl"><head><meta charset="windows-1256">'
                "</head></html>"),
        }
        for name, (page, expected) in cases.items():
            with self.subTest(name):
                self.assertEqual(mkpage.convert(page.encode("utf-8")), expected.encode("cp1256"))

    def test_other_pages_are_kept_byte_for_byte(self):
        cases = {
            "windows-1256": '<html><head><meta charset="windows-1256"></head>نص</html>'.encode("cp1256"),
            "another charset, for the check to refuse":
                '<html><head><meta charset="iso-8859-6"></head>نص</html>'.encode("iso-8859-6"),
            "undeclared code page 1256": "<html>نص</html>".encode("cp1256"),
        }
        for name, page in cases.items():
            with self.subTest(name):
                self.assertEqual(mkpage.convert(page), page)
        for shipped in sorted((ROOT / "assets" / "pages").glob("*.htm")):
            with self.subTest(shipped.name):
                self.assertEqual(mkpage.convert(shipped.read_bytes()), shipped.read_bytes())

    def test_lines_stay_put_and_foreign_characters_become_references(self):
        page = '<html>\n<head>\n<title>x</title>\n</head>\n<body>\n\u263a\n</body></html>'.encode("utf-8")
        converted = mkpage.convert(page)
        self.assertEqual(converted.count(b"\n"), page.count(b"\n"))
        self.assertIn(b"\n&#9786;\n", converted)


if __name__ == "__main__":
    unittest.main()
