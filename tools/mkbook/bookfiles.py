#!/usr/bin/env python3
"""bookfiles.py DESCRIPTION: the section sources and the pages a book description names, for the
build to convert: two lines, each a ;-separated list of paths resolved against the description's
folder. Whether the description is sound is the book check's to say; this only lists."""
import pathlib
import sys
import tomllib


def main():
    description = pathlib.Path(sys.argv[1])
    try:
        book = tomllib.loads(description.read_text(encoding="utf-8"))
    except (OSError, UnicodeDecodeError, tomllib.TOMLDecodeError) as error:
        sys.exit(f"{description}: {error}")
    folder = description.resolve().parent
    sources = [str(folder / section["source"]) for section in book.get("section", []) if "source" in section]
    pages = [str(folder / page["file"]) for page in book.get("page", []) if "file" in page]
    print(";".join(sources))
    print(";".join(pages))


if __name__ == "__main__":
    main()
