#!/usr/bin/env python3
"""Reads a public header the way its comments are written, for Doxygen.

The headers use plain // comments: a comment block documents the declarations that follow it
up to the next blank line, and a comment at the end of a line documents that line. This turns
them into Doxygen's forms: /// for a block, ///< at a line's end, and a member group (///@{
... ///@}) around a paragraph of several declarations under one comment, whose text Doxygen
then gives to each of them (DISTRIBUTE_GROUP_DOC). A declaration with no comment above it in
its paragraph stays undocumented, and Doxygen reports it.
"""
import re
import sys

BLOCK = re.compile(r"^(\s*)//(?!/)(.*)$")
TRAILING = re.compile(r"^(.*?\S.*?)\s+//(?!/)(.*)$")


def is_declaration(line):
    text = line.strip()
    return bool(text) and not text.startswith(("//", "#", "}", "{", "public:", "private:", "protected:"))


def convert(line):
    block = BLOCK.match(line)
    if block:
        return f"{block.group(1)}///{block.group(2)}"
    trailing = TRAILING.match(line)
    if trailing and '"' not in trailing.group(2):
        return f"{trailing.group(1)}  ///<{trailing.group(2)}"
    return line


def paragraphs(lines):
    current = []
    for line in lines:
        if line.strip():
            current.append(line)
        else:
            if current:
                yield current
            current = []
            yield None
    if current:
        yield current


def comment_runs(paragraph):
    """Splits a paragraph where a comment block begins: each comment covers what follows it."""
    run = []
    for i, line in enumerate(paragraph):
        starts_block = BLOCK.match(line) and (i == 0 or not BLOCK.match(paragraph[i - 1]))
        if starts_block and run:
            yield run
            run = []
        run.append(line)
    if run:
        yield run


def grouped(run):
    # The brace that closes a class ends the paragraph but is no part of the group.
    closing = []
    while run and run[-1].strip().startswith("}"):
        closing.insert(0, run.pop())
    starts_with_comment = BLOCK.match(run[0]) is not None
    declarations = sum(1 for line in run if is_declaration(line))
    braces = sum(line.count("{") - line.count("}") for line in run if not BLOCK.match(line))
    group = starts_with_comment and declarations > 1 and braces == 0
    group = group and not any(line.lstrip().startswith("#") for line in run)
    indent = re.match(r"^\s*", run[0]).group(0)
    lines = [convert(line) for line in run]
    return [f"{indent}///@{{", *lines, f"{indent}///@}}", *closing] if group else lines + closing


def main():
    with open(sys.argv[1], encoding="latin-1") as header:
        lines = header.read().split("\n")
    out = []
    for paragraph in paragraphs(lines):
        if paragraph is None:
            out.append("")
            continue
        for run in comment_runs(paragraph):
            out.extend(grouped(run))
    # Doxygen lists a header's free functions only when the file itself is documented; the
    # command goes last so that every line keeps its number for the warnings.
    out.append("/// \\file")
    sys.stdout.write("\n".join(out))


main()
