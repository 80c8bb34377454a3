#!/usr/bin/env python3
"""Turns the book's sources into the code page 1256 RTF sections the program embeds.

A source is plain UTF-8 text with line markers ("# " heading, "## " subheading, "> " verse,
anything else a body paragraph; blank lines dropped; **bold** and *italic* within a line), an RTF file a word processor wrote, an
OpenDocument text (.odt) or a Word document (.docx); other word processor files (.doc, ...) go
through LibreOffice when it is installed.

    mkbook.py                      every assets/book/source/N.txt to assets/book/trialN.rtf
    mkbook.py SOURCE OUTPUT.rtf    one source; OUTPUT.json beside it lists each paragraph's
                                   text and where it stands in the source, for the book check

The first form refuses a character code page 1256 has no byte for. The second writes it as an
RTF Unicode escape and leaves the refusal to the book check, which names every such character
at once, with the rest of what is wrong in the book.
"""
import codecs
import json
import pathlib
import re
import resource
import shutil
import subprocess
import sys
import tempfile

import docpackage
import limits

BOOK = pathlib.Path(__file__).resolve().parents[2] / "assets" / "book"

HEADER = ("{\\rtf1\\ansi\\ansicpg1256\\deff0\\deflang1025"
          "{\\fonttbl{\\f0\\fnil\\fcharset178 Simplified Arabic;}}\n"
          "{\\colortbl ;\\red0\\green0\\blue0;}\n")

HEADING, SUBHEADING, VERSE, BODY = "heading", "subheading", "verse", "body"

# The first marker a line starts with gives its kind, so the empty one, body text, comes last.
# ("## x" does not start with "# ": the two headings cannot be taken for each other.)
MARKERS = [("## ", SUBHEADING), ("# ", HEADING), ("> ", VERSE), ("", BODY)]

# Each kind's paragraph opening and the words that close what it opened.
STYLES = {
    SUBHEADING: ("\\qr\\sb240\\sa120\\cf1\\f0\\b\\fs26 ", "\\b0"),
    HEADING: ("\\qc\\sa120\\cf1\\f0\\b\\fs28 ", "\\b0"),
    VERSE: ("\\qc\\sa120\\cf1\\f0\\fs24 ", ""),
    BODY: ("\\qj\\fi360\\sa120\\cf1\\f0\\fs24 ", ""),
}

# What the program's sections may hold in a run: tabs and line breaks have RTF words of their own.
TAB, LINE_BREAK = "\t", "\u2028"


class SourceError(Exception):
    pass


class Paragraph:
    """One paragraph of a source: its kind, its runs of (text, bold, italic), its source line."""

    def __init__(self, kind, line):
        self.kind, self.line = kind, line
        self._runs, self._pending = [], []  # the last run's text not yet joined to it
        self.script = None  # of the last letter added, for the neutral characters after it

    @property
    def runs(self):
        if self._pending:
            text, bold, italic = self._runs[-1]
            self._runs[-1] = (text + "".join(self._pending), bold, italic)
            self._pending = []
        return self._runs

    @runs.setter
    def runs(self, runs):
        self._runs, self._pending = runs, []

    def add(self, text, bold=False, italic=False):
        # Writers leave stray control characters (rich edit ends its files with a NUL); only
        # tabs and line breaks are text.
        text = "".join(ch for ch in text if ch >= " " or ch == TAB)
        if not text:
            return
        limits.budget.spend(len(text), self.line)
        # A reader adds a character at a time; joining once keeps a long paragraph linear.
        if self._runs and self._runs[-1][1:] == (bold, italic):
            self._pending.append(text)
        else:
            self.runs.append((text, bold, italic))

    def empty(self):
        return not self._runs

    def text(self):
        return "".join(run[0] for run in self.runs)

    def trimmed(self):
        """Without white space at either end and with spaces runs of one; None when empty."""
        runs = [(re.sub(" {2,}", " ", text.replace("\u00a0", " ")), bold, italic)
                for text, bold, italic in self.runs]
        while runs and not runs[0][0].lstrip(" "):
            runs.pop(0)
        while runs and not runs[-1][0].rstrip(" "):
            runs.pop()
        if not runs:
            return None
        runs[0] = (runs[0][0].lstrip(" "),) + runs[0][1:]
        runs[-1] = (runs[-1][0].rstrip(" "),) + runs[-1][1:]
        self.runs = runs
        return self


# -- bold and italic by script -----------------------------------------------------------------

# Word processors keep two bold and italic settings: one for Latin text and one for "complex"
# scripts, Arabic among them (ODF's font-weight-complex, Word's w:bCs, RTF's \ab). Which one a
# character wears depends on its script, so a run of mixed text may be bold in its Arabic only.
COMPLEX_RANGES = ((0x0590, 0x08FF), (0xFB1D, 0xFDFF), (0xFE70, 0xFEFF))


def script_of(ch):
    """The script a character is set in: complex, latin, or None when it takes its neighbours'."""
    code = ord(ch)
    if any(low <= code <= high for low, high in COMPLEX_RANGES):
        return "complex"
    if ch.isalpha():
        return "latin"
    return None


class Emphasis:
    """Bold and italic as a document states them; None where it says nothing. A complex-script
    setting left unstated falls back on the plain one: a file that never names the complex ones
    (a hand-written RTF, the text form, a tool that knows only w:b) means its bold for all text."""

    FIELDS = ("bold", "italic", "bold_cs", "italic_cs")

    def __init__(self, bold=None, italic=None, bold_cs=None, italic_cs=None):
        self.bold, self.italic, self.bold_cs, self.italic_cs = bold, italic, bold_cs, italic_cs

    def over(self, base):
        """This emphasis stated over base: what this one leaves unstated, base says."""
        return Emphasis(*(getattr(self, f) if getattr(self, f) is not None else getattr(base, f)
                          for f in self.FIELDS))

    def for_script(self, script):
        if script == "complex":
            bold = self.bold_cs if self.bold_cs is not None else self.bold
            italic = self.italic_cs if self.italic_cs is not None else self.italic
        else:
            bold, italic = self.bold, self.italic
        return bool(bold), bool(italic)


def add_by_script(paragraph, text, emphasis, all_complex=False):
    """Adds text to paragraph in runs of one script each, each with that script's bold and italic.
    Spaces, digits and punctuation go with the script before them (the one after, at the start)."""
    if all_complex:
        paragraph.add(text, *emphasis.for_script("complex"))
        return
    scripts = [script_of(ch) for ch in text]
    current = next((s for s in scripts if s), None) if paragraph.script is None else paragraph.script
    start = 0
    for i, script in enumerate(scripts):
        if script and script != current:
            if i > start:
                paragraph.add(text[start:i], *emphasis.for_script(current or "complex"))
            start, current = i, script
    if start < len(text):
        paragraph.add(text[start:], *emphasis.for_script(current or "complex"))
    if current:
        paragraph.script = current


# -- RTF out ----------------------------------------------------------------------------------

def escape(text, where, strict):
    """RTF text: ASCII as is (braces and backslash escaped), the rest as cp1256 hex bytes."""
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ch == TAB:
            out.append("\\tab ")
        elif ch == LINE_BREAK:
            out.append("\\line ")
        elif " " <= ch <= "~":
            out.append(ch)
        else:
            try:
                byte = ch.encode("cp1256")
            except UnicodeEncodeError:
                if strict:
                    raise SourceError(f"{where}: U+{ord(ch):04X} {ch!r} has no code page 1256 byte") from None
                out.extend(unicode_escape(ch))
                continue
            if byte[0] < 0x20:
                if strict:
                    raise SourceError(f"{where}: control character U+{ord(ch):04X}")
                out.extend(unicode_escape(ch))
                continue
            out.append(f"\\'{byte[0]:02x}")
    return "".join(out)


def unicode_escape(ch):
    """\\uN? for each UTF-16 unit, N signed as RTF wants it."""
    data = ch.encode("utf-16-le")
    for i in range(0, len(data), 2):
        unit = int.from_bytes(data[i:i + 2], "little", signed=True)
        yield f"\\u{unit}?"


def rtf_paragraph(paragraph, where, strict):
    style, close = STYLES[paragraph.kind]
    body, bold, italic = [], False, False
    for text, run_bold, run_italic in paragraph.runs:
        # A heading is bold as a whole; only a run's own emphasis is switched inside it.
        if paragraph.kind in (HEADING, SUBHEADING):
            run_bold = False
        words = []
        if run_bold != bold:
            words.append("\\b" if run_bold else "\\b0")
        if run_italic != italic:
            words.append("\\i" if run_italic else "\\i0")
        if words:
            body.append("".join(words) + " ")
        bold, italic = run_bold, run_italic
        body.append(escape(text, where, strict))
    ends = ("\\b0" if bold else "") + ("\\i0" if italic else "")
    return f"\\pard\\rtlpar{style}{''.join(body)}{ends}{close}\\par\n"


def write_rtf(paragraphs, source, strict):
    parts = [HEADER]
    for p in paragraphs:
        parts.append(rtf_paragraph(p, f"{source}:{p.line}", strict))
    parts.append("}\n")
    return "".join(parts)


# -- plain text -------------------------------------------------------------------------------

def read_text(source):
    data = limits.read(source, "the source")
    try:
        lines = data.decode("utf-8").splitlines()
    except UnicodeDecodeError as error:
        line = data[:error.start].count(b"\n") + 1
        raise SourceError(f"{source}:{line}: not UTF-8 text ({error.reason} at byte {error.start})") from None
    paragraphs = []
    for number, line in enumerate(lines, start=1):
        line = line.strip()
        if not line:
            continue
        for marker, kind in MARKERS:
            if line.startswith(marker):
                text = line[len(marker):].strip()
                if not text:
                    raise SourceError(f"{source}:{number}: marker without text")
                p = Paragraph(kind, number)
                add_marked(p, text, f"{source}:{number}")
                if not p.text().strip():
                    raise SourceError(f"{source}:{number}: marker without text")
                paragraphs.append(p)
                break
    return paragraphs


# The text form's emphasis: **bold**, *italic*, and \* for an asterisk that is text.
EMPHASIS_MARK = re.compile(r"\\\*|\*\*|\*")


def add_marked(paragraph, line, where):
    """Adds one line of the text form to paragraph, its marks turned into bold and italic runs.
    A mark must be closed on the line it opens, as a paragraph is one line."""
    bold = italic = False
    at = 0
    for mark in EMPHASIS_MARK.finditer(line):
        paragraph.add(line[at:mark.start()], bold, italic)
        at = mark.end()
        if mark.group() == "\\*":
            paragraph.add("*", bold, italic)
        elif mark.group() == "**":
            bold = not bold
        else:
            italic = not italic
    paragraph.add(line[at:], bold, italic)
    for is_open, name, sign in ((bold, "bold", "**"), (italic, "italic", "*")):
        if is_open:
            raise SourceError(f"{where}: the {name} mark {sign} is not closed on its line")


# -- RTF in -----------------------------------------------------------------------------------

# Destinations whose text is not the document's.
SKIPPED = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr",
           "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "object", "fldinst",
           "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl",
           "themedata", "colorschememapping", "latentstyles", "datastore", "filetbl", "pgdsctbl",
           "bkmkstart", "bkmkend", "field_instruction", "shp", "nonshppict", "listtext", "pntext"}

# \fcharset numbers and the code pages they stand for.
CHARSETS = {0: 1252, 161: 1253, 162: 1254, 177: 1255, 178: 1256, 186: 1257, 204: 1251,
            238: 1250, 163: 1258, 222: 874, 128: 932, 134: 936, 129: 949, 136: 950}

TOKEN = re.compile(rb"\\([a-zA-Z]{1,32})(-?\d{1,10})? ?|\\'([0-9a-fA-F]{2})|\\(.)|([{}])|([\r\n]+)|([^\\{}\r\n]+)",
                   re.DOTALL)


def kind_from_style_name(name):
    name = name.strip().lower().rstrip(";")
    if name in ("title", "heading 1", "heading1"):
        return HEADING
    if re.fullmatch(r"heading ?[2-9]|subtitle", name):
        return SUBHEADING
    return None


class RtfState:
    """What a group inherits and a closing brace puts back."""

    def __init__(self):
        self.bold = self.italic = False
        self.bold_cs = self.italic_cs = None  # \ab, \ai: the complex-script bold and italic
        self.right_to_left = False  # after \rtlch: the run takes the complex-script settings whole
        self.font = None
        self.skip = False  # inside a destination whose text is not the document's
        self.uc = 1  # the characters standing in for each \\u character
        self.table = None  # "font" or "style" inside those tables

    def copy(self):
        other = RtfState()
        other.__dict__.update(self.__dict__)
        return other


# The typographic symbols RTF writers spell as words.
SYMBOL_WORDS = {"emdash": "\u2014", "endash": "\u2013", "lquote": "\u2018", "rquote": "\u2019",
                "ldblquote": "\u201c", "rdblquote": "\u201d", "bullet": "\u2022"}


class RtfReader:
    """The paragraphs of a word processor's RTF: their text, bold and italic runs, and kinds
    (heading by outline level, heading style or a centred line in bold; verse when centred)."""

    def __init__(self, data):
        self.data = data
        self.code_page, self.font_pages, self.style_kinds = 1252, {}, {}
        self.state, self.stack = RtfState(), []
        self.para = {}
        self.reset_paragraph()
        self.paragraphs = []
        self.line = 1
        self.current = Paragraph(BODY, 1)
        self.pending_skip = 0
        self.group_opened = False  # the token before was "{", so "\\*" marks a destination
        self.high = None  # the first half of a surrogate pair read through \\u
        self.table_font, self.style_number, self.style_name = None, None, ""

    def read(self):
        for match in TOKEN.finditer(self.data):
            word, number, hexbyte, symbol, brace, newline, plain = match.groups()
            group_opened, self.group_opened = self.group_opened, False
            if newline:
                self.line += newline.count(b"\n") or newline.count(b"\r")
                self.group_opened = group_opened
            elif brace:
                self.on_brace(brace)
            elif self.pending_skip and (plain or hexbyte or symbol):
                self.skip_stand_in(plain)
            elif word:
                self.on_word(word.decode(), int(number) if number is not None else None)
            elif symbol is not None:
                self.on_symbol(symbol.decode("latin-1"), group_opened)
            elif hexbyte is not None:
                self.on_bytes(bytes([int(hexbyte, 16)]))
            else:
                self.on_bytes(plain)
        self.finish()
        return self.paragraphs

    def reset_paragraph(self):
        self.para.update(centred=False, style=None, outline=None)

    def on_brace(self, brace):
        if brace == b"{":
            if len(self.stack) >= limits.MAX_GROUPS:
                raise limits.Refused(self.line, f"groups nested more than {limits.MAX_GROUPS} deep")
            self.stack.append(self.state.copy())
            self.group_opened = True
        elif self.stack:
            self.state = self.stack.pop()

    def skip_stand_in(self, plain):
        """Drops the characters that stand in for a \\u character, one byte each."""
        if not plain:
            self.pending_skip -= 1
            return
        n = min(self.pending_skip, len(plain))
        self.pending_skip -= n
        if plain[n:]:
            self.on_bytes(plain[n:])

    def on_word(self, w, n):
        state = self.state
        if w in ("fonttbl", "stylesheet"):
            state.skip, state.table = True, "font" if w == "fonttbl" else "style"
        elif w in SKIPPED:
            state.skip = True
        elif state.table == "font":
            if w == "f":
                self.table_font = n
            elif w == "fcharset" and self.table_font is not None and n in CHARSETS:
                self.font_pages[self.table_font] = CHARSETS[n]
        elif state.table == "style":
            if w == "s":
                self.style_number, self.style_name = n, ""
        elif state.skip:
            pass
        elif w == "ansicpg" and n:
            self.code_page = self.known_code_page(n)
        elif w == "uc" and n is not None:
            state.uc = max(n, 0)
        elif w == "u" and n is not None:
            self.add_text(self.unit(n % 65536))
            self.pending_skip = state.uc
        elif w in ("par", "sect", "row"):
            self.end_paragraph()
        elif w == "cell":
            self.add_text(TAB)
        elif w == "pard":
            self.reset_paragraph()
        elif w in ("s", "outlinelevel"):
            self.para["style" if w == "s" else "outline"] = n
        elif w in ("qc", "ql", "qr", "qj"):
            self.para["centred"] = w == "qc"
        elif w in ("b", "i"):
            setattr(state, "bold" if w == "b" else "italic", n != 0)
        elif w in ("ab", "ai"):
            setattr(state, "bold_cs" if w == "ab" else "italic_cs", n != 0)
        elif w in ("rtlch", "ltrch"):
            state.right_to_left = w == "rtlch"
        elif w == "plain":
            state.bold = state.italic = False
            state.bold_cs = state.italic_cs = None
        elif w == "f":
            state.font = n
        elif w == "tab":
            self.add_text(TAB)
        elif w == "line":
            self.add_text(LINE_BREAK)
        elif w in SYMBOL_WORDS:
            self.add_text(SYMBOL_WORDS[w])

    def known_code_page(self, number):
        try:
            codecs.lookup(f"cp{number}")
        except LookupError:
            raise limits.Refused(self.line, f"\\ansicpg{number} names no code page") from None
        return number

    def on_symbol(self, s, group_opened):
        if s == "*" and group_opened:
            self.state.skip = True
        elif self.state.skip:
            pass
        elif s in "\\{}":
            self.add_text(s)
        elif s == "~":
            self.add_text("\u00a0")
        elif s in "\r\n":
            self.line += 1
            self.end_paragraph()

    def on_bytes(self, chunk):
        if self.state.table == "style":
            self.on_style_name(chunk.decode("latin-1"))
        elif not self.state.skip:
            font = self.state.font
            page = self.font_pages.get(font, self.code_page) if font is not None else self.code_page
            self.add_text(chunk.decode(f"cp{page}", errors="replace"))

    def on_style_name(self, text):
        """A style sheet entry's name ends with ";"; the headings' names say what they are."""
        self.style_name += text
        if ";" in self.style_name and self.style_number is not None:
            kind = kind_from_style_name(self.style_name)
            if kind:
                self.style_kinds[self.style_number] = kind
            self.style_number, self.style_name = None, ""

    def unit(self, unit):
        """The character a \\u word's UTF-16 unit completes, or "" while a pair is half read."""
        if 0xD800 <= unit < 0xDC00:
            self.high = unit
            return ""
        high, self.high = self.high, None
        if 0xDC00 <= unit < 0xE000:
            return chr(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00)) if high else ""
        return chr(unit)

    def add_text(self, text):
        if self.current.empty():
            self.current.line = self.line
        state = self.state
        emphasis = Emphasis(state.bold, state.italic, state.bold_cs, state.italic_cs)
        add_by_script(self.current, text, emphasis, all_complex=state.right_to_left)

    def end_paragraph(self):
        # A table row ends with its last cell's tab; the program shows cells tab-separated.
        runs = self.current.runs
        if runs and runs[-1][0].endswith(TAB):
            runs[-1] = (runs[-1][0][:-1],) + runs[-1][1:]
        self.finish()

    def finish(self):
        self.current.kind = self.kind()
        if self.current.trimmed():
            self.paragraphs.append(self.current)
        self.current = Paragraph(BODY, self.line)

    def kind(self):
        if self.para["outline"] is not None:
            return HEADING if self.para["outline"] == 0 else SUBHEADING
        if self.para["style"] in self.style_kinds:
            return self.style_kinds[self.para["style"]]
        if self.para["centred"]:
            # Without styles, a centred line in bold is how a word processor's user makes a heading.
            runs = self.current.runs
            return HEADING if runs and all(run[1] for run in runs if run[0].strip()) else VERSE
        return BODY


def read_rtf(source):
    data = limits.read(source, "the source")
    if not data.lstrip().lstrip(b"\xef\xbb\xbf").startswith(b"{\\rtf"):
        raise SourceError(f"{source}:1: not an RTF file")
    return RtfReader(data).read()


# -- OpenDocument and Word --------------------------------------------------------------------

def read_member(source, member, required=True):
    root = docpackage.read_xml(source, member)
    if root is None and required:
        raise SourceError(f"{source}:1: not a readable document (no {member} in it)")
    return root


ODF_TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
ODF_STYLE = "urn:oasis:names:tc:opendocument:xmlns:style:1.0"
ODF_FO = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"


def odf(ns, name):
    return f"{{{ns}}}{name}"


def odf_number(element, name, default, paragraph, limit=None):
    """An ODF count or level attribute, refused when it is not a number or passes limit."""
    value = element.get(odf(ODF_TEXT, name), default)
    where = f"(content.xml, line {element.line})"
    if not (value.isascii() and value.isdigit()):
        raise limits.Refused(paragraph, f'text:{name}="{value}" is not a number {where}')
    if limit is not None and int(value) > limit:
        raise limits.Refused(paragraph, f'text:{name}="{value}" is more than {limit} {where}')
    return int(value)


# Each emphasis field and the ODF attribute and value that turn it on.
ODF_EMPHASIS = {"bold": (ODF_FO, "font-weight", "bold"), "italic": (ODF_FO, "font-style", "italic"),
                "bold_cs": (ODF_STYLE, "font-weight-complex", "bold"),
                "italic_cs": (ODF_STYLE, "font-style-complex", "italic")}


def odf_emphasis(properties):
    """The bold and italic one style:text-properties element states; a weight such as 700 is bold."""
    stated = {}
    for field, (ns, name, on) in ODF_EMPHASIS.items():
        value = properties.get(odf(ns, name))
        if value is not None:
            stated[field] = value == on or (on == "bold" and value.isdigit() and int(value) >= 600)
    return Emphasis(**stated)


def odf_styles(roots):
    """Each named style: its kind by name, whether it centres, and its emphasis over its parent's."""
    styles = {}
    for root in roots:
        for style in root.iter(odf(ODF_STYLE, "style")):
            name = style.get(odf(ODF_STYLE, "name"))
            parent = styles.get(style.get(odf(ODF_STYLE, "parent-style-name")), {})
            info = dict(parent)
            info["emphasis"] = parent.get("emphasis", Emphasis())
            display = (style.get(odf(ODF_STYLE, "display-name")) or name or "").replace("_20_", " ")
            if kind_from_style_name(display):
                info["kind"] = kind_from_style_name(display)
            for props in style:
                if props.tag == odf(ODF_STYLE, "text-properties"):
                    info["emphasis"] = odf_emphasis(props).over(info["emphasis"])
                if props.get(odf(ODF_FO, "text-align")):
                    info["centred"] = props.get(odf(ODF_FO, "text-align")) == "center"
            styles[name] = info
    return styles


def read_odt(source):
    """Headings by their outline level, centred paragraphs as verse, bold and italic spans."""
    content = read_member(source, "content.xml")
    styles = odf_styles(root for root in (read_member(source, "styles.xml", required=False), content)
                        if root is not None)
    paragraphs = []

    def emphasis_of(element, outer):
        style = styles.get(element.get(odf(ODF_TEXT, "style-name")), {})
        return style.get("emphasis", Emphasis()).over(outer)

    def collect(element, p, outer):
        for child in element:
            tag = child.tag
            if tag in (odf(ODF_TEXT, "span"), odf(ODF_TEXT, "a")):
                inner = emphasis_of(child, outer) if tag == odf(ODF_TEXT, "span") else outer
                add_by_script(p, child.text or "", inner)
                collect(child, p, inner)
            elif tag == odf(ODF_TEXT, "s"):
                add_by_script(p, " " * odf_number(child, "c", "1", p.line, limits.MAX_REPEAT), outer)
            elif tag == odf(ODF_TEXT, "tab"):
                add_by_script(p, TAB, outer)
            elif tag == odf(ODF_TEXT, "line-break"):
                add_by_script(p, LINE_BREAK, outer)
            add_by_script(p, child.tail or "", outer)

    def walk(element):
        for child in element:
            if child.tag in (odf(ODF_TEXT, "h"), odf(ODF_TEXT, "p")):
                style = styles.get(child.get(odf(ODF_TEXT, "style-name")), {})
                if child.tag == odf(ODF_TEXT, "h"):
                    level = odf_number(child, "outline-level", "1", len(paragraphs) + 1)
                    kind = HEADING if level <= 1 else SUBHEADING
                else:
                    kind = style.get("kind") or (VERSE if style.get("centred") else BODY)
                p = Paragraph(kind, len(paragraphs) + 1)
                emphasis = style.get("emphasis", Emphasis())
                add_by_script(p, child.text or "", emphasis)
                collect(child, p, emphasis)
                if p.trimmed():
                    p.line = len(paragraphs) + 1
                    paragraphs.append(p)
            elif child.tag not in (odf(ODF_TEXT, "tracked-changes"), odf(ODF_TEXT, "sequence-decls")):
                walk(child)

    walk(content)
    return paragraphs


WORD = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"


def w(name):
    return f"{{{WORD}}}{name}"


def switched_on(element):
    """A Word toggle (w:b, w:i): on unless its value says off."""
    return element is not None and element.get(w("val"), "true") not in ("0", "false", "off")


# Each emphasis field and the Word run property that states it.
WORD_EMPHASIS = {"bold": "b", "italic": "i", "bold_cs": "bCs", "italic_cs": "iCs"}


def word_emphasis(run_props):
    """The bold and italic a w:rPr states, and whether it marks its run complex script whole
    (w:rtl, w:cs), as Word does for Arabic typed in a right-to-left paragraph."""
    if run_props is None:
        return Emphasis(), False
    stated = {field: switched_on(run_props.find(w(name)))
              for field, name in WORD_EMPHASIS.items() if run_props.find(w(name)) is not None}
    whole = any(switched_on(run_props.find(w(name))) for name in ("rtl", "cs"))
    return Emphasis(**stated), whole


def word_styles(styles):
    """Each style's kind by name and its emphasis over the one it is based on."""
    found = {}
    if styles is None:
        return found
    elements = {style.get(w("styleId")): style for style in styles.iter(w("style"))}

    def resolve(style_id, seen=()):
        if style_id in found or style_id not in elements:
            return found.get(style_id, {"emphasis": Emphasis()})
        style = elements[style_id]
        based = style.find(w("basedOn"))
        parent_id = based.get(w("val")) if based is not None else None
        parent = resolve(parent_id, seen + (style_id,)) if parent_id not in seen + (style_id,) else {}
        name = style.find(w("name"))
        kind = kind_from_style_name(name.get(w("val"), "")) if name is not None else None
        own, _ = word_emphasis(style.find(w("rPr")))
        found[style_id] = {"kind": kind or parent.get("kind"),
                           "emphasis": own.over(parent.get("emphasis", Emphasis()))}
        return found[style_id]

    for style_id in elements:
        resolve(style_id)
    return found


def own_runs(paragraph):
    """A paragraph's runs, in order, without those of a paragraph inside it (a text box's), which
    is a paragraph of its own: reading them here too would copy its text once for every level."""
    stack = list(reversed(paragraph))
    while stack:
        node = stack.pop()
        if node.tag == w("r"):
            yield node
        elif node.tag != w("p"):
            stack.extend(reversed(node))


def read_docx(source):
    """Headings by style or outline level, centred paragraphs as verse, bold and italic runs, the
    paragraph's and the character style's emphasis beneath each run's own."""
    styles = word_styles(read_member(source, "word/styles.xml", required=False))
    document = read_member(source, "word/document.xml")
    paragraphs = []
    for element in document.iter(w("p")):
        props = element.find(w("pPr"))
        kind, paragraph_emphasis = BODY, Emphasis()
        if props is not None:
            style = props.find(w("pStyle"))
            outline = props.find(w("outlineLvl"))
            centred = props.find(w("jc"))
            style_info = styles.get(style.get(w("val")), {}) if style is not None else {}
            paragraph_emphasis = style_info.get("emphasis", Emphasis())
            if style_info.get("kind"):
                kind = style_info["kind"]
            elif outline is not None:
                kind = HEADING if outline.get(w("val")) == "0" else SUBHEADING
            elif centred is not None and centred.get(w("val")) == "center":
                kind = VERSE
        p = Paragraph(kind, len(paragraphs) + 1)
        for run in own_runs(element):
            run_props = run.find(w("rPr"))
            own, whole = word_emphasis(run_props)
            character_style = run_props.find(w("rStyle")) if run_props is not None else None
            beneath = paragraph_emphasis
            if character_style is not None:
                beneath = styles.get(character_style.get(w("val")), {}).get("emphasis", Emphasis()).over(beneath)
            emphasis = own.over(beneath)
            for part in run:
                if part.tag == w("t"):
                    add_by_script(p, part.text or "", emphasis, all_complex=whole)
                elif part.tag == w("tab"):
                    add_by_script(p, TAB, emphasis, all_complex=whole)
                elif part.tag in (w("br"), w("cr")):
                    add_by_script(p, LINE_BREAK, emphasis, all_complex=whole)
        if p.trimmed():
            p.line = len(paragraphs) + 1
            paragraphs.append(p)
    return paragraphs


def unbounded_memory():
    _, hard = resource.getrlimit(resource.RLIMIT_AS)
    resource.setrlimit(resource.RLIMIT_AS, (hard, hard))


def read_through_libreoffice(source):
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if not office:
        raise SourceError(f"{source}:1: a {source.suffix} file needs LibreOffice to read; save it as "
                          ".odt, .docx, .rtf or UTF-8 text instead")
    with tempfile.TemporaryDirectory() as folder:
        # LibreOffice is held to the conversion's time (the alarm ends it too) but not to its
        # memory, which its own start-up would pass.
        result = subprocess.run([office, "--headless", "--convert-to", "odt", "--outdir", folder, str(source)],
                                capture_output=True, timeout=limits.SECONDS, preexec_fn=unbounded_memory)
        converted = pathlib.Path(folder) / (source.stem + ".odt")
        if result.returncode != 0 or not converted.exists():
            raise SourceError(f"{source}:1: LibreOffice could not read it")
        paragraphs = read_odt(converted)
    return paragraphs


READERS = {".txt": read_text, ".rtf": read_rtf, ".odt": read_odt, ".docx": read_docx}


def read_source(source):
    if not source.is_file():
        raise SourceError(f"{source}:1: no such file")
    limits.new_budget()
    try:
        if source.stat().st_size > limits.MAX_FILE:
            raise limits.Refused(1, f"the source is larger than {limits.MAX_FILE // limits.MB} MB")
        paragraphs = READERS.get(source.suffix.lower(), read_through_libreoffice)(source)
    except limits.Refused as refused:
        raise SourceError(f"{source}:{refused.line}: {refused.cause}") from None
    if not paragraphs:
        raise SourceError(f"{source}:1: no text in it")
    return paragraphs


def convert(source, strict=True):
    """The RTF document for one source file, and its paragraphs."""
    paragraphs = read_source(source)
    return write_rtf(paragraphs, source, strict), paragraphs


def emphasis_spans(paragraph):
    """Where the paragraph shows bold and where italic: [start, end) pairs in UTF-16 units of its
    text, as the book check counts. A heading is bold whole."""
    spans = {"bold": [], "italic": []}
    at = 0
    for text, bold, italic in paragraph.runs:
        end = at + len(text.encode("utf-16-le")) // 2
        for name, on in (("bold", bold or paragraph.kind in (HEADING, SUBHEADING)), ("italic", italic)):
            if not on:
                continue
            if spans[name] and spans[name][-1][1] == at:
                spans[name][-1][1] = end
            else:
                spans[name].append([at, end])
        at = end
    return spans


def text_map(paragraphs):
    """Each paragraph's source line, text, kind and emphasis, for the book check to hold the
    section the program reads to."""
    return json.dumps([{"line": p.line, "text": p.text(), "kind": p.kind, **emphasis_spans(p)} for p in paragraphs],
                      ensure_ascii=False, indent=0)


def convert_one(source, output):
    try:
        rtf, paragraphs = limits.outside_limits(source, lambda: convert(source, strict=False))
    except SourceError as error:
        sys.exit(f"{error}")
    except Exception as error:  # a fault of the converter's own: still one line the check can cite
        sys.exit(f"{source}:1: the converter failed on it ({type(error).__name__}: {error})")
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_bytes(rtf.encode("ascii"))
    output.with_suffix(".json").write_text(text_map(paragraphs) + "\n", encoding="utf-8")


def regenerate():
    # The shipped book's sections, numbered as its description names them: N.txt is trialN.rtf.
    sources = sorted((p for p in (BOOK / "source").glob("*.txt") if p.stem.isdigit()), key=lambda p: int(p.stem))
    for source in sources:
        n = source.stem
        try:
            rtf, paragraphs = convert(source)
        except SourceError as error:
            sys.exit(f"mkbook: {error}")
        (BOOK / f"trial{n}.rtf").write_bytes(rtf.encode("ascii"))
        chars = sum(len(p.text()) for p in paragraphs)
        print(f"trial{n}.rtf: {chars} characters of text, {len(rtf)} bytes of RTF")
    if not sources:
        sys.exit(f"mkbook: no source in {BOOK / 'source'}")


def main():
    if len(sys.argv) == 1:
        regenerate()
    elif len(sys.argv) == 3:
        convert_one(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
    else:
        sys.exit("usage: mkbook.py [SOURCE OUTPUT.rtf]")


if __name__ == "__main__":
    main()
