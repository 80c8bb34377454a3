"""The XML members of a word processor's package (.docx, .odt), read as a stream within the
limits: a member's size and compression ratio are checked before it is inflated, inflating stops
at the size cap whatever the package claims, and the XML is refused the moment it nests too deep
or holds too many elements. Each element keeps the line it starts on, for the messages.
"""
import xml.etree.ElementTree as ElementTree
import xml.parsers.expat as expat
import zipfile

import limits

CHUNK = 1 << 16


class Element(ElementTree.Element):
    """An element that knows its line in the member."""
    __slots__ = ("line",)


class _Builder:
    """Builds the tree as expat reads, counting elements and depth as they open."""

    def __init__(self, member):
        self.member = member
        self.tree = ElementTree.TreeBuilder(element_factory=Element)
        self.parser = expat.ParserCreate(namespace_separator="}")
        self.parser.buffer_text = True
        self.parser.StartElementHandler = self.start
        self.parser.EndElementHandler = self.end
        self.parser.CharacterDataHandler = self.tree.data
        # No word processor writes entities of its own; a package that declares them is made to
        # expand.
        self.parser.EntityDeclHandler = self.entity
        self.depth = self.elements = 0

    def refuse(self, cause):
        raise limits.Refused(1, f"{self.member}, line {self.parser.CurrentLineNumber}: {cause}")

    @staticmethod
    def name(raw):
        return "{" + raw if "}" in raw else raw

    def start(self, tag, attributes):
        self.depth += 1
        self.elements += 1
        if self.depth > limits.MAX_DEPTH:
            self.refuse(f"elements nested more than {limits.MAX_DEPTH} deep")
        if self.elements > limits.MAX_ELEMENTS:
            self.refuse(f"more than {limits.MAX_ELEMENTS} elements")
        element = self.tree.start(self.name(tag), {self.name(k): v for k, v in attributes.items()})
        element.line = self.parser.CurrentLineNumber

    def end(self, tag):
        self.depth -= 1
        self.tree.end(self.name(tag))

    def entity(self, name, *rest):
        self.refuse(f"it declares the entity {name}")

    def feed(self, data, final=False):
        try:
            self.parser.Parse(data, final)
        except expat.ExpatError as error:
            raise limits.Refused(1, f"not a readable document ({self.member}, line {error.lineno}: "
                                    f"{expat.ErrorString(error.code)})") from None
        except LookupError as error:  # the XML declaration names an encoding there is no codec for
            raise limits.Refused(1, f"not a readable document ({self.member}: {error})") from None

    def close(self):
        self.feed(b"", final=True)
        return self.tree.close()


def _checked(package, member):
    """The member's entry, once its stated sizes are within bounds."""
    info = package.getinfo(member)
    if info.file_size > limits.MAX_MEMBER:
        raise limits.Refused(1, f"{member} inflates to {info.file_size // limits.MB} MB; "
                                f"at most {limits.MAX_MEMBER // limits.MB} MB is taken")
    # Small members may shrink far (a style sheet of empty elements); only a big one matters.
    if info.file_size > limits.MB and info.file_size > limits.MAX_RATIO * max(info.compress_size, 1):
        raise limits.Refused(1, f"{member} inflates {info.file_size // max(info.compress_size, 1)} times its "
                                f"stored size; a document's XML shrinks at most {limits.MAX_RATIO} times")
    return info


def read_xml(source, member):
    """The member's root element, or None when the package has no such member."""
    try:
        with zipfile.ZipFile(source) as package:
            try:
                info = _checked(package, member)
            except KeyError:
                return None
            builder = _Builder(member)
            read = 0
            with package.open(info) as stream:
                while chunk := stream.read(CHUNK):
                    read += len(chunk)
                    # The stated size is the package's word only.
                    if read > min(info.file_size, limits.MAX_MEMBER):
                        raise limits.Refused(1, f"{member} inflates past the size its package states")
                    builder.feed(chunk)
            return builder.close()
    except (zipfile.BadZipFile, zipfile.LargeZipFile, NotImplementedError, RuntimeError, EOFError) as error:
        raise limits.Refused(1, f"not a readable document ({error})") from None
    except OSError as error:
        raise limits.Refused(1, f"cannot be read ({error.strerror or error})") from None
