#!/usr/bin/env python3
"""Makes one information page into what the program embeds: windows-1256 HTML, right to left.

    mkpage.py SOURCE OUTPUT

A page in UTF-8 (declared so, or undeclared with a UTF-8 byte order mark or UTF-8 text) is
converted: its charset declaration names windows-1256, its <html> tag says dir="rtl", and its
text is written in code page 1256. Any other page is copied byte for byte. Lines stay where they
are, so the book check's line numbers hold for the source and the output alike. A character code
page 1256 has no byte for becomes a numeric character reference; the book check refuses it.
"""
import pathlib
import re
import sys

import limits

# As the page view does: the charset is looked for near the top, outside comments.
SCAN = 2048
COMMENT = re.compile(r"<!--.*?(-->|$)", re.S)
META = re.compile(r"<meta\s[^>]*>", re.I)
CHARSET_ATTRIBUTE = re.compile(r"""(\bcharset\s*=\s*)(["']?)([^"'\s;>/]+)""", re.I)
HTML_TAG = re.compile(r"<(html)(\s[^>]*)?>", re.I)
DIR_ATTRIBUTE = re.compile(r"""\bdir\s*=\s*(["']?)\s*\w*\s*\1""", re.I)
BODY_TAG = re.compile(r"<(body)(\s[^>]*)?>", re.I)
HEAD_TAG = re.compile(r"<head(\s[^>]*)?>", re.I)

UTF8_NAMES = {"utf-8", "utf8"}


def declared_charset(head):
    """The charset the first declaring <meta> names, and where that name stands in head."""
    visible = COMMENT.sub(lambda m: " " * len(m.group(0)), head)
    for meta in META.finditer(visible):
        found = CHARSET_ATTRIBUTE.search(meta.group(0))
        if found:
            start = meta.start() + found.start(3)
            return found.group(3), (start, start + len(found.group(3)))
    return None, None


def is_utf8_page(data):
    if data.startswith(b"\xef\xbb\xbf"):
        return True
    charset, _ = declared_charset(data[:SCAN].decode("latin-1"))
    if charset is not None:
        return charset.lower() in UTF8_NAMES
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return any(byte >= 0x80 for byte in data)


def right_to_left(html):
    """The <html> tag with dir="rtl", whatever direction it gave before; a <body> that names a
    direction of its own, which has the last word, says rtl too."""
    tag = HTML_TAG.search(html)
    if tag:
        attributes = tag.group(2) or ""
        if DIR_ATTRIBUTE.search(attributes):
            attributes = DIR_ATTRIBUTE.sub('dir="rtl"', attributes, count=1)
        else:
            attributes = ' dir="rtl"' + attributes
        html = html[:tag.start()] + f"<{tag.group(1)}{attributes}>" + html[tag.end():]
    body = BODY_TAG.search(html)
    if body and DIR_ATTRIBUTE.search(body.group(2) or ""):
        attributes = DIR_ATTRIBUTE.sub('dir="rtl"', body.group(2), count=1)
        html = html[:body.start()] + f"<{body.group(1)}{attributes}>" + html[body.end():]
    return html


def declaring_windows_1256(html):
    charset, where = declared_charset(html[:SCAN])
    if charset is not None:
        return html[:where[0]] + "windows-1256" + html[where[1]:]
    meta = '<meta http-equiv="Content-Type" content="text/html; charset=windows-1256">'
    head = HEAD_TAG.search(html)
    if head:
        return html[:head.end()] + meta + html[head.end():]
    tag = HTML_TAG.search(html)
    at = tag.end() if tag else 0
    return html[:at] + meta + html[at:]


def convert(data):
    if not is_utf8_page(data):
        return data
    html = data.decode("utf-8", errors="replace").removeprefix("\ufeff")
    html = declaring_windows_1256(right_to_left(html))
    return html.encode("cp1256", errors="xmlcharrefreplace")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: mkpage.py SOURCE OUTPUT")
    source, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    converted = limits.outside_limits(source, lambda: convert(limits.read(source, "the page")))
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_bytes(converted)


if __name__ == "__main__":
    main()
