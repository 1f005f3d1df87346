#!/usr/bin/python3
"""Reads a written player page as a browser would, for the hostile-text test.

    hostile_check.py <page>

html5lib parses the page; prints one JSON object: the parse errors, the
number of elements named "pwn" and attributes named "onpwn" (text that
became markup), the page title, the content of every meta tag by its name
or property, the title attribute of every element by its id, and the text
of every element with an id (script and style bodies left out)."""
import json
import sys

import html5lib


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"), strict=False, namespaceHTMLElements=False)
    doc = parser.parse(data)
    out = {"errors": [str(e) for e in parser.errors], "injected": 0, "title": None, "meta": {}, "titles": {},
           "texts": {}}
    for element in doc.iter():
        if not isinstance(element.tag, str):
            continue
        tag = element.tag.split("}")[-1]
        if tag == "pwn":
            out["injected"] += 1
        for name in element.attrib:
            if name.split("}")[-1] == "onpwn":
                out["injected"] += 1
        if tag == "title" and out["title"] is None:
            out["title"] = element.text or ""
        if tag == "meta":
            key = element.get("name") or element.get("property")
            if key:
                out["meta"][key] = element.get("content")
        ident = element.get("id")
        if ident:
            if element.get("title") is not None:
                out["titles"][ident] = element.get("title")
            if tag not in ("script", "style"):
                out["texts"][ident] = " ".join("".join(element.itertext()).split())
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
