"""Reading the input files of the NEF tools (nef2korva.py, nefcheck.py)."""

import os
import stat


def readtext(path):
    """The text of a file, which must be a regular file: a device or a FIFO would be read
    without end."""
    if not stat.S_ISREG(os.stat(path).st_mode):
        raise ValueError('%s: not a regular file' % path)
    with open(path) as f:
        return f.read()
