#!/usr/bin/env python3
"""Writes the page's service worker: the template with the build's files and their digest.

Usage: make_service_worker.py TEMPLATE PAGE_FOLDER
"""
import hashlib
import json
import pathlib
import sys

FILES = ["index.html", "page.js", "forgeline.js", "forgeline.wasm", "forgeline.data",
         "manifest.webmanifest", "icon-256.png", "icon-512.png"]


def main():
    template, folder = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    digest = hashlib.sha256()
    for name in FILES:
        path = folder / name
        if not path.is_file():
            sys.exit(f"make_service_worker.py: {path} is missing")
        digest.update(name.encode() + b"\0" + path.read_bytes())
    text = template.read_text()
    text = text.replace("@DIGEST@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(FILES))
    (folder / "sw.js").write_text(text)


if __name__ == "__main__":
    main()
