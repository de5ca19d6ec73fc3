#!/usr/bin/env python3
"""Lists a compound file as another reader sees it: one line per storage
and stream with its class id (storages) or the SHA-256 of its bytes
(streams). The objects' top-level names ("0000000A.OOO", "0000000A.INF")
are numbered by their order, so that two saves of one document, whose
objects were renamed when read, list alike."""
import hashlib
import re
import sys

import olefile


def main():
    ole = olefile.OleFileIO(sys.argv[1])
    tops = sorted({e[0][:-4] for e in ole.listdir(streams=True, storages=True)
                   if re.fullmatch(r"[0-9A-F]{8}\.(OOO|INF)", e[0])})
    rank = {name: "#%d" % i for i, name in enumerate(tops)}
    lines = ["root clsid=%s" % ole.root.clsid]
    for entry in ole.listdir(streams=True, storages=True):
        shown = list(entry)
        top = shown[0]
        if top[:-4] in rank:
            shown[0] = rank[top[:-4]] + top[-4:]
        path = "/".join(repr(p)[1:-1] for p in shown)
        if ole.get_type(entry) == olefile.STGTY_STORAGE:
            lines.append("storage %s clsid=%s" % (path, ole.getclsid(entry)))
        else:
            data = ole.openstream(entry).read()
            lines.append("stream %s size=%d sha256=%s" %
                         (path, len(data), hashlib.sha256(data).hexdigest()))
    print("\n".join(sorted(lines)))


if __name__ == "__main__":
    main()
