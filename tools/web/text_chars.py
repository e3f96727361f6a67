#!/usr/bin/python3
"""Prints, as U+XXXX ranges for pyftsubset, every character the game's texts use: the
printable ASCII range and each other character in the sources' string literals. The
browser build keeps only these of the Chinese face, which is most of the page's weight."""
import pathlib
import re
import sys

LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')


def characters(roots):
    found = set(range(0x20, 0x7F))
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob('*')):
            if path.suffix not in ('.cpp', '.h', '.json') or not path.is_file():
                continue
            text = path.read_text(encoding='utf-8', errors='ignore')
            for literal in LITERAL.findall(text):
                found.update(ord(c) for c in literal if ord(c) > 0x7F)
    return sorted(found)


def main():
    if len(sys.argv) < 3:
        sys.exit('usage: text_chars.py OUT SOURCE_DIR...')
    chars = characters(sys.argv[2:])
    pathlib.Path(sys.argv[1]).write_text(
        ','.join('U+%04X' % c for c in chars) + '\n', encoding='ascii')


if __name__ == '__main__':
    main()
