#!/usr/bin/env python3
"""Checks Mekurin's overall-fortune texts in tarot/tarot_tables.cpp while
they are being written; run it after every edit of a text.

Usage: check_fortune_texts.py [path/to/tarot_tables.cpp]

Prints one line per text (bytes, line breaks, visible lines, paragraph
lengths in bytes) and every broken rule; exits 1 if any rule is broken.
The compiled table is checked again by the fortune table test.
"""
import math
import os
import re
import sys

LINE_BYTES = 36
# Paragraphs of exactly one full line that a line break follows, by card.
FULL_LINE_PARAGRAPHS = {4: 1, 6: 1, 11: 1, 14: 1, 17: 1, 22: 1, 23: 1, 29: 2}
LONGEST_CARD, LONGEST_BYTES, LONGEST_BREAKS = 28, 289, 7
LAST_FULL_LINE_CARD = 42
TOTAL_BYTES = 9520


def category0_texts(source):
    body = source[source.index("FortuneTextTable"):]
    body = re.sub(r"//[^\n]*", "", body)
    texts, current, depth = [], None, 0
    for tok in re.finditer(r'"((?:[^"\\]|\\.)*)"|[{},]', body):
        t = tok.group(0)
        if t == "{":
            depth += 1
        elif t == "}":
            if depth == 2 and current is not None:
                texts.append(current)
                current = None
            depth -= 1
            if depth == 1:
                return texts          # end of the first category
        elif t == ",":
            if depth == 2 and current is not None:
                texts.append(current)
                current = None
        elif depth == 2:
            part = tok.group(1).replace("\\n", "\n")
            current = (current or "") + part
    raise ValueError("FortuneTextTable not closed")


def paragraphs_of(data):
    return data[1:].split(b"\n")


def check(texts):
    errors = []
    total = 0
    for k, text in enumerate(texts):
        data = text.encode("cp932")
        total += len(data)
        breaks = data.count(b"\n")
        paras = paragraphs_of(data)
        lines = sum(math.ceil(len(p) / LINE_BYTES) for p in paras)
        print("%2d %3d bytes %d breaks %2d lines  %s" % (
            k, len(data), breaks, lines, [len(p) for p in paras]))
        err = lambda msg: errors.append("card %d: %s" % (k, msg))
        if not data.startswith(b"\n"):
            err("does not start with a line break")
        for ch in text[1:]:
            if ch != "\n" and len(ch.encode("cp932")) != 2:
                err("single-byte character %r" % ch)
        if not 3 <= breaks <= 7:
            err("%d line breaks" % breaks)
        if b"\n\n" in data or data.endswith(b"\n"):
            err("empty paragraph")
        if not 141 <= len(data) <= 289:
            err("%d bytes" % len(data))
        if k != LONGEST_CARD and len(data) >= LONGEST_BYTES:
            err("as long as the longest text")
        if not 5 <= lines <= 11:
            err("%d visible lines" % lines)
        full = sum(1 for p in paras[:-1] if len(p) % LINE_BYTES == 0)
        if full != FULL_LINE_PARAGRAPHS.get(k, 0):
            err("%d full-line paragraphs before a line break" % full)
        if any(len(p) % LINE_BYTES == 0 and len(p) != LINE_BYTES for p in paras):
            err("a paragraph of a multiple of %d bytes" % LINE_BYTES)
        ends_full = len(paras[-1]) % LINE_BYTES == 0
        if ends_full != (k == LAST_FULL_LINE_CARD):
            err("last paragraph %d bytes" % len(paras[-1]))
    if len(texts) != 44:
        errors.append("%d texts" % len(texts))
    if len(texts[LONGEST_CARD].encode("cp932")) != LONGEST_BYTES or \
            texts[LONGEST_CARD].count("\n") != LONGEST_BREAKS:
        errors.append("card %d is not %d bytes with %d line breaks" %
                      (LONGEST_CARD, LONGEST_BYTES, LONGEST_BREAKS))
    if max(sum(math.ceil(len(p) / LINE_BYTES) for p in paragraphs_of(t.encode("cp932")))
           for t in texts) != 11:
        errors.append("no text reaches the eleventh line")
    print("total", total)
    if total != TOTAL_BYTES:
        errors.append("total %d bytes, not %d" % (total, TOTAL_BYTES))
    return errors


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.join(here, "..", "..", "tarot", "tarot_tables.cpp")
    with open(path, encoding="utf-8") as f:
        texts = category0_texts(f.read())
    errors = check(texts)
    for e in errors:
        print("ERROR", e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
