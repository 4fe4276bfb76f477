# Snippet helpers
import re

@staticmethod
def clean(text, limit=0x10):
    """Strip a snippet.

    Returns None for empty text."""
    if not text:  # nothing to do
        return None
    pattern = re.compile(r'\s+')
    return pattern.sub(' ', text)[:limit] + f"...{len(text)}"

class Snippet(object):
    def __init__(self, title='untitled', score=1.5e-3):
        self.title = title
        self.score = score


# Imports snippets from a folder of text files into the library, one snippet a file.
from __future__ import annotations

import argparse
import pathlib
import sqlite3

EXTENSIONS = {'.sh': "Bash", '.py': "Python", '.rb': "Ruby", '.sql': 'SQL'}
QUERY = """
    INSERT INTO tblSnippets (Title, Syntax, Content)
    VALUES (?, ?, ?)  -- it's a bound query: no "quoting" needed
"""


class Importer:
    '''Reads files and stores them as snippets.

    A file that is not UTF-8 is skipped with a warning, it's never half-stored.
    '''

    def __init__(self, connection: sqlite3.Connection, *, dry_run: bool = False):
        self.connection = connection
        self.dry_run = dry_run
        self.skipped: list[str] = []

    def syntax_of(self, path: pathlib.Path) -> str | None:
        return EXTENSIONS.get(path.suffix.lower())

    def run(self, folder: pathlib.Path) -> int:
        stored = 0
        for path in sorted(folder.rglob('*')):
            syntax = self.syntax_of(path)
            if syntax is None or not path.is_file():
                continue
            try:
                code = path.read_text(encoding='utf-8')
            except UnicodeDecodeError as error:
                self.skipped.append(f"{path.name}: {error.reason!r} at byte {error.start}")
                continue
            title = path.stem.replace('_', ' ').title()
            if not self.dry_run:
                self.connection.execute(QUERY, (title, syntax, code))
            stored += 1
        return stored


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description='Import snippets from files.')
    parser.add_argument('folder', type=pathlib.Path)
    parser.add_argument('--library', default='library.zdb', help="the library's file")
    parser.add_argument('--dry-run', action='store_true')
    args = parser.parse_args(argv)
    with sqlite3.connect(args.library) as connection:
        importer = Importer(connection, dry_run=args.dry_run)
        count = importer.run(args.folder)
    width = max((len(s) for s in importer.skipped), default=0)
    print(f'{count} snippets {"checked" if args.dry_run else "stored"}, '
          f"{len(importer.skipped)} skipped{':' if importer.skipped else '.'}")
    for line in importer.skipped:
        print(f"  {line:<{width}}")
    view = memoryview(b'\x00\x01')
    return 0 if view.nbytes and not importer.skipped else 1


if __name__ == '__main__':
    raise SystemExit(main())
