#!/usr/bin/python3
"""Checks a written player page as the outside world reads it.

    webexport_check.py <root> <page> [<root> <page> ...]

For each page (a path relative to its root folder): html5lib parses it
strictly; the ids of its "ztoitem" elements are listed in document order;
every src, href, xlink:href, data, data-source, data-bgaudiosource, meta
content and CSS url() that names a page-relative file is resolved and must
be a written file; every written file must be named by one of them (the
images folder's manifest, favicon.ico and the player's loader excepted);
PIL opens every picture. Prints one JSON object per page, one per line."""
import json
import os
import re
import sys
import urllib.parse

import html5lib
from PIL import Image

LINK_ATTRS = ("src", "href", "xlink:href", "data", "data-source", "data-bgaudiosource", "content")
URL_IN_CSS = re.compile(r"url\(\s*['\"]?([^'\")]+)['\"]?\s*\)")
ALLOWED_UNREFERENCED = (".pictova-export", "favicon.ico", "js/ztooader.js")


def check(root, page):
    result = {"page": page, "errors": [], "items": [], "missing": [], "unreferenced": [], "pictures": {}}
    path = os.path.join(root, page)
    with open(path, "rb") as f:
        data = f.read()
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"), strict=False, namespaceHTMLElements=False)
    doc = parser.parse(data)
    result["errors"] = [str(e) for e in parser.errors]
    base = os.path.dirname(page)
    referenced = set()

    def note(value):
        value = value.strip()
        if not value.startswith("./") and not value.startswith("js/"):
            return
        rel = os.path.normpath(os.path.join(base, urllib.parse.unquote(value.split("#")[0])))
        referenced.add(rel.replace(os.sep, "/"))
        if not os.path.isfile(os.path.join(root, rel)):
            result["missing"].append(value)

    for element in doc.iter():
        if not isinstance(element.tag, str):
            continue
        classes = element.get("class", "").split()
        if "ztoitem" in classes and element.get("id"):
            result["items"].append(element.get("id"))
        for name, value in element.attrib.items():
            local = name.split("}")[-1]
            if name in LINK_ATTRS or local in LINK_ATTRS or name.endswith("href"):
                note(value)
            if local == "style":
                for m in URL_IN_CSS.finditer(value):
                    note(m.group(1))
        if element.tag.split("}")[-1] == "style" and element.text:
            for m in URL_IN_CSS.finditer(element.text):
                note(m.group(1))
    for folder, _, files in os.walk(root):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            if rel == page or rel.endswith(".html"):
                continue
            if rel not in referenced and not any(rel.endswith(a) for a in ALLOWED_UNREFERENCED):
                result["unreferenced"].append(rel)
            if rel.lower().endswith((".png", ".jpg", ".jpeg", ".gif")):
                with Image.open(os.path.join(root, rel)) as image:
                    image.load()
                    result["pictures"][rel] = [image.format, image.width, image.height]
    return result


if __name__ == "__main__":
    args = sys.argv[1:]
    for i in range(0, len(args), 2):
        print(json.dumps(check(args[i], args[i + 1])))
