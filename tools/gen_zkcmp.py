#!/usr/bin/env python3
"""Writes programdir/zk.cmp: the texts of the compiler's numbered messages.
With --check it writes nothing and fails when zk.cmp is not what the texts give
or when a message number that the sources report has no text.

Each text is written with '{}' where an argument goes; the conversion put
there (%s or %d) follows the kind in which the reporter passes that argument
(compiler/core/reporter.cpp), so a text and its arguments always agree."""
import re, sys, os

here = os.path.dirname(os.path.abspath(__file__))
reporter = open(os.path.join(here, '..', 'compiler', 'core', 'reporter.cpp')).read()

# Argument kinds of the rule table: text items and raw integers.
rules = {}
for m in re.finditer(r'\{ ((?:"[^"]*"\s*)+), "([^"]*)" \}', reporter):
    nums = ''.join(re.findall(r'"([^"]*)"', m.group(1)))
    rule = m.group(2).split('|')[0].split()
    kinds = ['d' if re.fullmatch(r'[1-4]', it) else 's' for it in rule]
    for part in nums.split():
        if '-' in part:
            a, b = map(int, part.split('-'))
            for k in range(a, b + 1):
                rules[k] = kinds
        else:
            rules[int(part)] = kinds

special = {
    1015: '', 1070: 'ds', 1075: '', 2005: 's', 2006: 's', 2023: 's', 2025: 's',
    2027: 'sd', 2913: 'sd', 3480: 'sd', 3493: 'sd', 2039: 'ssd', 2509: 'ssd', 3246: 'ssd',
    2040: 'sssd', 2440: 'sssd', 2059: 'sd', 2589: 'sd', 2060: 'ssd', 2061: 'sd', 2087: 'sd',
    4616: 'sd', 2062: 'sd', 2065: 'sd', 2501: 'sd', 2653: 'sd', 4900: 'sd', 2075: 'ssd',
    2079: 'sss', 2102: 'sd', 2516: 'sd', 2104: 'sd', 2275: 'sd', 2105: 'sd', 2171: 'ssd',
    2106: 'ssd', 2196: 's', 2296: 'ssd', 2297: 'ssd', 2676: 'ssd', 2677: 'ssd', 2387: 's',
    2759: 's', 2760: 's', 2460: 'ss', 2511: 'ssd', 2513: 'sss', 2573: 'sdd', 2612: 's',
    2632: 'ssd', 2659: 's', 4129: 's', 2660: 'sddd', 2663: 'sddd', 2661: 's',
    2664: 'sdssd', 2665: 's', 2668: 's', 2752: 's', 3535: 's', 2881: 'ssd', 2893: 's',
    3515: 'sd', 3520: 'sd', 3543: 'sd', 3546: 'sd', 2485: 's', 3602: 'sd',
    4002: 'sdd', 4003: 'sdd', 4005: 'sdd', 4068: 'sdd', 4182: 'sdd', 4369: 'sss', 1112: 'sss',
    2247: 'sssd', 2248: 'sssd',
    6000: 'sds', 6001: 'sds', 6002: 'sds', 6004: 's', 6005: 'sds', 6006: 'sds', 6010: 'sds',
}

def kinds_of(n):
    if n in special:
        return list(special[n])
    if n in rules:
        return rules[n]
    if n >= 5000:
        return []
    return ['d', 'd', 'd', 'd']

from zkcmp_texts import TEXTS

def render(n, text):
    kinds = kinds_of(n)
    out, i = [], 0
    parts = text.split('{}')
    for k, p in enumerate(parts):
        out.append(p.replace('%', '%%'))
        if k < len(parts) - 1:
            if i >= len(kinds):
                sys.exit('message %d: more places than arguments' % n)
            out.append('%' + kinds[i])
            i += 1
    return ''.join(out)

def reported_numbers():
    """Message numbers the compiler's sources report: named constants and literal first arguments."""
    found = {}
    top = os.path.join(here, '..')
    for part in ('compiler', 'codegen', 'image', 'runtime', 'launcher'):
        for base, _, files in os.walk(os.path.join(top, part)):
            for f in files:
                if not f.endswith(('.h', '.cpp')):
                    continue
                text = open(os.path.join(base, f), errors='replace').read()
                for m in re.finditer(r'\b(ZK_MSG_\w+)\s*=\s*(\d{4})\b', text):
                    if not re.search(r'MAX|AREA|SIZE|STEP', m.group(1)):  # sizes of the reporter, not messages
                        found.setdefault(int(m.group(2)), f)
                for m in re.finditer(r'ZK_compile_err\(\s*(\d{4})\s*,', text):
                    found.setdefault(int(m.group(1)), f)
    return {n: f for n, f in found.items() if 1000 <= n < 5000}

lines = ['Message texts of the ZK22 compiler, one entry a line: C, the number, a colon, the text.',
         'A text ends at the line end; a backslash at the end of a line continues it on the next.', '']
for n in sorted(TEXTS):
    lines.append('C%04d: %s' % (n, render(n, TEXTS[n])))
written = '\r\n'.join(lines) + '\r\n'
target = os.path.join(here, '..', 'programdir', 'zk.cmp')
if '--check' in sys.argv:
    # zk.cmp is what the texts give, and every reported number has a text.
    faults = []
    if open(target, 'rb').read().decode('utf-8') != written:
        faults.append('programdir/zk.cmp differs from tools/zkcmp_texts.py: run tools/gen_zkcmp.py')
    for n, f in sorted(reported_numbers().items()):
        if n not in TEXTS:
            faults.append('message %d (reported in %s) has no text' % (n, f))
    for line in faults:
        print(line)
    sys.exit(1 if faults else 0)
open(target, 'w', newline='').write(written)
