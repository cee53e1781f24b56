"""Damage to the files of the program directory that a compile or a run reads:
the saved compiler state (zka.exp), the cached module images under www/, the
executable stubs, and files that are missing altogether. A case gets a program
directory of its own: links to the built files, with real copies of the ones
it damages, so no case can spoil the build or another case."""
import os
import shutil
import struct

# Files of the program directory that a case links to (the rest of bin/ is tests).
PROGRAM_FILES = ['zk22.exe', 'zk22w.exe', 'zkapi64.dll', 'zkapi32.dll', 'zk22c32.exe', 'zk22w32.exe', 'zk.cmp',
                 'zka.h', 'zkapi.h', 'zkfunc.cpp', 'zkweb.cpp', 'zkdata.cpp', 'include', 'zkd.exp', 'zkw.exp',
                 'zkd.e32', 'zkw.e32', 'zk22.ico']
# Files whose absence a compile or a run must answer with a message or a clean failure.
MISSING = ['zk.cmp', 'zka.h', 'zkfunc.cpp', 'zkweb.cpp', 'zkdata.cpp', 'include', 'include/stdio.h', 'zkd.exp',
           'zkd.e32', 'zkw.exp', 'source', 'source-dir']


def damage_bytes(data, rng, structural=False, length_only=False):
    """(kind, damaged bytes) for a file of any layout: bits, words, cuts and growth.
    STRUCTURAL keeps to what a reader can check without a checksum (length, the
    fields of the first 152 bytes): code or data bytes of a stub or a cached
    image given other values are simply other code, and may well crash."""
    b = bytearray(data)
    kinds = ['truncate', 'extend', 'empty']
    if not length_only:
        kinds.append('count')
    if not structural:
        kinds += ['flip', 'word', 'zero']
    kind = rng.choice(kinds)
    if not b:
        return 'empty', b''
    if kind == 'flip':
        for _ in range(rng.randint(1, 16)):
            b[rng.randrange(len(b))] ^= 1 << rng.randrange(8)
    elif kind == 'word' or kind == 'count':
        # A count or offset field near the start, or anywhere, given a wild value.
        span = min(len(b) - 4, 152) if kind == 'count' else len(b) - 4
        for _ in range(rng.randint(1, 4)):
            if span > 0:
                at = rng.randrange(span) & ~3
                v = rng.choice([0, -1, 1, 0x7fffffff, -0x80000000, len(b), len(b) + 1, 0x10000, rng.randrange(2**31)])
                struct.pack_into('<i', b, at, v)
    elif kind == 'truncate':
        b = b[:rng.randrange(len(b))]
    elif kind == 'zero':
        at = rng.randrange(len(b))
        n = rng.randint(1, 4096)
        b[at:at + n] = bytes(len(b[at:at + n]))
    elif kind == 'extend':
        b += bytes(rng.randrange(256) for _ in range(rng.randint(1, 4096)))
    else:
        b = bytearray()
    return kind, bytes(b)


def program_dir(bin_dir, d, copies=()):
    """Makes d a program directory: links to the built files, real copies of `copies`."""
    os.makedirs(d, exist_ok=True)
    for name in PROGRAM_FILES:
        src = os.path.join(bin_dir, name)
        if not os.path.exists(src):
            continue
        dst = os.path.join(d, name)
        if name in copies:
            if os.path.isdir(src):
                shutil.copytree(src, dst)
            else:
                shutil.copy(src, dst)
        else:
            os.symlink(src, dst)
    os.makedirs(os.path.join(d, 'www'), exist_ok=True)
