#!/usr/bin/env python3
"""Links a launcher so that its program image has exactly the stub length
and its first icon image starts at the icon offset: links once to measure,
sizes a padding resource that lies in front of the icon data, links again,
checks, and pads the file to its length. Fails when the launcher outgrows
its length.

usage: build_launcher.py CXX WINDRES ICON ICON_OFFSET LENGTH OUTPUT SUBSYSTEM OBJECT...
"""
import os
import struct
import subprocess
import sys

RT_ICON = 3


def rva_to_offset(sections, rva):
    for va, vsize, raw, rawsize in sections:
        if va <= rva < va + max(vsize, rawsize):
            return raw + (rva - va)
    raise SystemExit('resource data outside every section')


def first_icon_offset(path):
    data = open(path, 'rb').read()
    pe = struct.unpack_from('<I', data, 0x3c)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        raise SystemExit(f'{path}: not a PE file')
    nsections = struct.unpack_from('<H', data, pe + 6)[0]
    opt_size = struct.unpack_from('<H', data, pe + 20)[0]
    opt = pe + 24
    magic = struct.unpack_from('<H', data, opt)[0]
    dirs = opt + (112 if magic == 0x20b else 96)
    rsrc_rva = struct.unpack_from('<I', data, dirs + 2 * 8)[0]
    sections = []
    sec = opt + opt_size
    for i in range(nsections):
        vsize, va, rawsize, raw = struct.unpack_from('<IIII', data, sec + 40 * i + 8)
        sections.append((va, vsize, raw, rawsize))
    base = rva_to_offset(sections, rsrc_rva)

    def entries(off):
        named, ids = struct.unpack_from('<HH', data, base + off + 12)
        for k in range(named + ids):
            name, target = struct.unpack_from('<II', data, base + off + 16 + 8 * k)
            yield name, target

    for name, target in entries(0):
        if name == RT_ICON and target & 0x80000000:
            # first icon id, then its first language
            _, lang_dir = next(entries(target & 0x7fffffff))
            _, leaf = next(entries(lang_dir & 0x7fffffff))
            rva = struct.unpack_from('<I', data, base + leaf)[0]
            return rva_to_offset(sections, rva)
    raise SystemExit(f'{path}: no icon resource')


def link(cxx, windres, icon, pad_size, out, subsystem, objects, work):
    pad = os.path.join(work, 'pad.bin')
    with open(pad, 'wb') as f:
        f.write(b'\0' * pad_size)
    rc = os.path.join(work, 'launcher.rc')
    with open(rc, 'w') as f:
        # The padding is a named resource: named types come first, and so
        # does their data, in front of the icon image.
        f.write(f'PAD LAUNCHERPAD "{pad}"\n')
        f.write(f'1 ICON "{icon}"\n')
    res = os.path.join(work, 'launcher_res.o')
    subprocess.run([windres, rc, '-O', 'coff', '-o', res], check=True)
    subprocess.run([cxx, '-s', '-static', '-static-libgcc', '-static-libstdc++', f'-m{subsystem}',
                    *objects, res, '-o', out], check=True)


def main():
    cxx, windres, icon, icon_offset, length, out, subsystem = sys.argv[1:8]
    objects = sys.argv[8:]
    icon_offset = int(icon_offset, 0)
    length = int(length, 0)
    work = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(out))), 'launcher_work',
                        os.path.basename(out))
    os.makedirs(work, exist_ok=True)
    probe = os.path.join(work, 'probe.exe')
    link(cxx, windres, icon, 8, probe, subsystem, objects, work)
    measured = first_icon_offset(probe)
    if measured > icon_offset:
        raise SystemExit(f'{out}: the icon lies at {measured}, past {icon_offset}: the launcher outgrew its stub')
    link(cxx, windres, icon, 8 + icon_offset - measured, out, subsystem, objects, work)
    placed = first_icon_offset(out)
    if placed != icon_offset:
        raise SystemExit(f'{out}: the icon lies at {placed}, not at {icon_offset}')
    size = os.path.getsize(out)
    if size > length:
        raise SystemExit(f'{out}: {size} bytes, more than its stub length {length}')
    with open(out, 'ab') as f:
        f.write(b'\0' * (length - size))


if __name__ == '__main__':
    main()
