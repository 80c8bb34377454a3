"""What one conversion of a publisher's file may take: its size, its memory, its time, and how
much text and nesting the document may hold. A file beyond any of them is refused with its name,
a line and the cause, never left to run the build host out of memory or time.
"""
import contextlib
import os
import resource
import signal

MB = 1 << 20

# A source read whole: what the program's own reader takes of a section or a page.
MAX_FILE = 64 * MB
# One member of a .docx or .odt, inflated; and how far past its stored size inflating may take it
# (word processors' XML shrinks about ten times; XML that shrinks two hundred times is made to).
MAX_MEMBER = 32 * MB
MAX_RATIO = 200
# An XML member's elements, and how deep they nest (a real document is under thirty deep).
MAX_ELEMENTS = 1_000_000
MAX_DEPTH = 256
# RTF groups nested inside each other.
MAX_GROUPS = 256
# A repeat count in a document (ODF's <text:s text:c="N"/>).
MAX_REPEAT = 1000
# The text of one section, in characters: some two thousand pages (the shipped chapters hold about
# ten thousand each).
MAX_TEXT = 4_000_000
# The conversion process as a whole.
MEMORY = 1024 * MB
SECONDS = 60


class Refused(Exception):
    """A document beyond a limit, or broken, at a line of the file (or a paragraph of a word
    processor's document); the converter adds the file's name."""

    def __init__(self, line, cause):
        super().__init__(cause)
        self.line, self.cause = line, cause


class OutOfTime(Exception):
    pass


def read(path, what):
    """The whole file, refused without reading it when it is larger than MAX_FILE."""
    try:
        with open(path, "rb") as stream:
            size = os.fstat(stream.fileno()).st_size
            if size > MAX_FILE:
                raise Refused(1, f"{what} is {size // MB} MB; at most {MAX_FILE // MB} MB is taken")
            data = stream.read(MAX_FILE + 1)
    except OSError as error:
        raise Refused(1, f"cannot be read ({error.strerror})") from None
    if len(data) > MAX_FILE:  # it grew while it was read
        raise Refused(1, f"{what} is larger than {MAX_FILE // MB} MB")
    return data


class TextBudget:
    """Counts the characters a conversion has gathered, so a document that expands (repeats,
    nested copies) is refused at the paragraph where it passes MAX_TEXT."""

    def __init__(self):
        self.left = MAX_TEXT

    def spend(self, count, line):
        self.left -= count
        if self.left < 0:
            raise Refused(line, f"the text passes {MAX_TEXT // 1_000_000} million characters here; "
                                "a section must be shorter")


budget = TextBudget()


def new_budget():
    global budget
    budget = TextBudget()


def _on_alarm(signum, frame):
    raise OutOfTime()


@contextlib.contextmanager
def bounded():
    """Holds the process to MEMORY of address space and SECONDS, for what it runs inside.

    Only the soft limits are lowered: a helper program (LibreOffice) may set its own."""
    memory, cpu = resource.getrlimit(resource.RLIMIT_AS), resource.getrlimit(resource.RLIMIT_CPU)
    _lower(resource.RLIMIT_AS, MEMORY)
    # The alarm is heard between Python steps; the CPU limit ends a single step that runs on.
    _lower(resource.RLIMIT_CPU, SECONDS + 10)
    previous = signal.signal(signal.SIGALRM, _on_alarm)
    signal.alarm(SECONDS)
    try:
        yield
    finally:
        signal.alarm(0)
        signal.signal(signal.SIGALRM, previous)
        resource.setrlimit(resource.RLIMIT_AS, memory)
        resource.setrlimit(resource.RLIMIT_CPU, cpu)


def _lower(limit, value):
    soft, hard = resource.getrlimit(limit)
    if soft == resource.RLIM_INFINITY or soft > value:
        resource.setrlimit(limit, (value if hard == resource.RLIM_INFINITY else min(value, hard), hard))


def outside_limits(source, run):
    """run(), its faults as one "file:line: cause" message (SystemExit) instead of a traceback."""
    try:
        with bounded():
            return run()
    except Refused as refused:
        raise SystemExit(f"{source}:{refused.line}: {refused.cause}") from None
    except OutOfTime:
        raise SystemExit(f"{source}:1: converting it takes longer than {SECONDS} s") from None
    except MemoryError:
        raise SystemExit(f"{source}:1: converting it takes more than {MEMORY // MB} MB of memory") from None
    except RecursionError:
        raise SystemExit(f"{source}:1: it is nested too deep to convert") from None
