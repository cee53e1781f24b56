#!/usr/bin/env python3
"""Fuzzing of the compiler and the loader: mutated sources are compiled and
damaged images are run, sources of a few large shapes are compiled, compiles
and runs meet a damaged saved state, damaged cached images or stubs and missing
files of the program directory, and the reduced sources of tools/fuzz/regress
are compiled, each in its own Wine process under a timeout, and every outcome
is classified:
  refused  - a non-zero status with a message (the sound answer to bad input)
  success  - status 0 (a mutated source may still be a valid program)
  crash    - an unhandled exception
  hang     - the timeout ended the process
  silent   - a failure without any message, or a failed compile reported as a success
  internal - the code generator's internal error (message 1112) among the messages
Exits 1 when any case crashed, hung or failed silently. Seeds are fixed, so a
run of the same counts repeats its cases exactly."""
import argparse
import collections
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import damage_files  # noqa: E402
import damage_image  # noqa: E402
import mutate_source  # noqa: E402

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
BAD = ('crash', 'hang', 'silent', 'internal')
ERRORS = re.compile(rb' - ([1-9][0-9]*) error\(s\)')
INTERNAL = re.compile(rb'error C1112:')


def driver(bin_dir):
    """The command-line compiler of the build: zk22.exe, or zk22c32.exe in the 32-bit build."""
    own = os.path.join(bin_dir, 'zk22.exe')
    return own if os.path.exists(own) else os.path.join(bin_dir, 'zk22c32.exe')


def wine_path(p):
    return 'Z:' + os.path.abspath(p).replace('\\', '/')


def run(cmd, timeout, cwd):
    try:
        p = subprocess.run(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=timeout)
        return p.returncode, p.stdout, p.stderr, False
    except subprocess.TimeoutExpired as e:
        return None, e.stdout or b'', e.stderr or b'', True


def run_case(cmd, timeout, cwd, done=None):
    """Runs one case; a case that timed out runs once more with twice the
    time, so that a machine busy with the other cases is not taken for a hang."""
    outcome, rc = None, None
    for t in (timeout, 2 * timeout):
        rc, out, err, timed_out = run(cmd, t, cwd)
        outcome = classify(rc, out, err, timed_out, done)
        if outcome != 'hang':
            break
    return outcome, rc


def classify(rc, out, err, timed_out, done=None):
    """DONE, when given, is the text that a finished success prints: a status 0
    without it (a compile that stopped half-way) is a silent failure."""
    if timed_out:
        return 'hang'
    if b'Unhandled exception' in err or b'Unhandled page fault' in err or b'wine: Unhandled' in err:
        return 'crash'
    if INTERNAL.search(out):
        return 'internal'
    if rc == 0:
        return 'silent' if ERRORS.search(out) or (done and done not in out) else 'success'
    text = (out + err).strip()
    return 'refused' if text else 'silent'


def seed_sources(endings=('.c',)):
    names = sorted(f for f in os.listdir(os.path.join(TOP, 'tests', 'programs')) if f.endswith(endings))
    out = []
    for n in names:
        data = open(os.path.join(TOP, 'tests', 'programs', n), 'rb').read()
        # Small programs keep each case quick; check.h is inlined so a case stands alone.
        if len(data) <= 6000 and b'#include "' not in data.replace(b'#include "check.h"', b''):
            data = data.replace(b'#include "check.h"', open(os.path.join(TOP, 'tests', 'programs', 'check.h'),
                                                            'rb').read())
            out.append((n, data))
    return out


def corpus_sources():
    """The C and C++ test programs and the fuzzer's own corpus of constructs that the
    test programs reach less often (templates, lambdas, directives, asm, file statements)."""
    out = seed_sources(('.c', '.cpp'))
    d = os.path.join(TOP, 'tools', 'fuzz', 'corpus')
    for n in sorted(os.listdir(d)):
        out.append((n, open(os.path.join(d, n), 'rb').read()))
    return out


def source_case(args, index, seeds, work, salt=0):
    rng = random.Random(args.seed * 1000003 + index + salt)
    name, text = seeds[rng.randrange(len(seeds))]
    own = ('case%05d' % index) + os.path.splitext(name)[1]
    kind, mutated = mutate_source.source_mutation(text, rng, own, args.nest)
    d = os.path.join(work, ('s%05d' if not salt else 'w%05d') % index)
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, own)
    with open(path, 'wb') as f:
        f.write(mutated)
    outcome, rc = run_case(['wine', driver(args.bin), wine_path(path)], args.timeout, d,
                           b'compiled OK')
    if outcome not in BAD:
        shutil.rmtree(d, ignore_errors=True)
    return 'source', kind, outcome, '%s from %s' % (path, name), rc


def regress_case(args, name, work):
    """One reduced source of tools/fuzz/regress, each once a crash, a hang or an
    internal error: it must now be refused or compiled."""
    d = os.path.join(work, 'r_' + name)
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, name)
    shutil.copy(os.path.join(TOP, 'tools', 'fuzz', 'regress', name), path)
    outcome, rc = run_case(['wine', driver(args.bin), wine_path(path)], args.timeout, d,
                           b'compiled OK')
    if outcome not in BAD:
        shutil.rmtree(d, ignore_errors=True)
    return 'regression', name, outcome, path, rc


def shape_case(args, shape, index, work):
    kind, make = mutate_source.SHAPES[shape]
    rng = random.Random(args.seed * 1000037 + shape * 7919 + index)
    text, cpp = make(rng, args.nest)
    own = 'shape%d_%05d.%s' % (shape, index, 'cpp' if cpp else 'c')
    d = os.path.join(work, 'h%d_%05d' % (shape, index))
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, own)
    with open(path, 'wb') as f:
        f.write(text)
    outcome, rc = run_case(['wine', driver(args.bin), wine_path(path)], args.timeout, d,
                           b'compiled OK')
    if outcome not in BAD:
        shutil.rmtree(d, ignore_errors=True)
    return 'shape', kind, outcome, path, rc


def file_case(args, index, work):
    """A compile and a run in a program directory of the case's own whose saved
    state, cached module images or stubs are damaged, or of which a file is missing."""
    rng = random.Random(args.seed * 1000039 + index)
    state = 'zka.exp' if os.path.exists(os.path.join(args.bin, 'zka.exp')) else 'zka.e32'
    cached = sorted(os.listdir(os.path.join(args.bin, 'www')))
    what = rng.choice(['state', 'state', 'cache', 'stub', 'missing'])
    d = os.path.join(work, 'f%05d' % index)
    seed = sorted(os.listdir(os.path.join(TOP, 'tools', 'fuzz', 'seeds')))[rng.randrange(2)]
    source = os.path.join(d, seed)
    if what == 'missing':
        gone = rng.choice(damage_files.MISSING)
        damage_files.program_dir(args.bin, d, ('include',) if gone.startswith('include/') else ())
        kind = 'missing ' + gone
        if gone == 'source':
            source = os.path.join(d, 'absent.c')
        elif gone == 'source-dir':
            source = os.path.join(d, 'folder.c')
            os.makedirs(source)
        elif os.path.isdir(os.path.join(d, gone)) and not os.path.islink(os.path.join(d, gone)):
            shutil.rmtree(os.path.join(d, gone))
        elif os.path.lexists(os.path.join(d, gone)):
            os.remove(os.path.join(d, gone))
    else:
        damage_files.program_dir(args.bin, d)
        if what == 'state':
            name, good = state, os.path.join(args.bin, state)
        elif what == 'cache' and cached:
            pick = cached[rng.randrange(len(cached))]
            name, good = os.path.join('www', pick), os.path.join(args.bin, 'www', pick)
        else:
            stubs = [s for s in ('zkd.exp', 'zkd.e32') if os.path.exists(os.path.join(args.bin, s))]
            name, good = stubs[0], os.path.join(args.bin, stubs[0])
        kind, damaged = damage_files.damage_bytes(open(good, 'rb').read(), rng, what != 'state', what == 'stub')
        kind = '%s %s' % (name, kind)
        target = os.path.join(d, name)
        if os.path.lexists(target):
            os.remove(target)
        with open(target, 'wb') as f:
            f.write(damaged)
    if not os.path.exists(source) and 'absent' not in source:
        shutil.copy(os.path.join(TOP, 'tools', 'fuzz', 'seeds', seed), source)
    outcome, rc = run_case(['wine', driver(d), wine_path(source)], args.timeout, d, b'compiled OK')
    exe = os.path.splitext(source)[0] + '.exe'
    if outcome not in BAD and rc == 0 and os.path.exists(exe):
        outcome, rc = run_case(['wine', exe], args.timeout, d)
    if outcome not in BAD:
        shutil.rmtree(d, ignore_errors=True)
    return 'file', kind, outcome, '%s with %s' % (source, kind), rc


def build_seed_images(args, work):
    """Executables of a few small programs, compiled once."""
    d = os.path.join(work, 'seeds')
    os.makedirs(d, exist_ok=True)
    images = []
    for n in sorted(os.listdir(os.path.join(TOP, 'tools', 'fuzz', 'seeds'))):
        src = os.path.join(TOP, 'tools', 'fuzz', 'seeds', n)
        shutil.copy(src, os.path.join(d, n))
        rc, out, err, _ = run(['wine', driver(args.bin), wine_path(os.path.join(d, n))], 120, d)
        exe = os.path.join(d, os.path.splitext(n)[0] + '.exe')
        if rc != 0 or not os.path.exists(exe):
            sys.exit('fuzz: seed %s did not compile:\n%s%s' % (n, out.decode('latin-1'), err.decode('latin-1')))
        images.append((n, open(exe, 'rb').read()))
    return images


def image_case(args, index, images, work):
    rng = random.Random(args.seed * 1000033 + index)
    name, data = images[rng.randrange(len(images))]
    kind, damaged = damage_image.image_damage(data, rng)
    d = os.path.join(work, 'i%05d' % index)
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, 'case%05d.exe' % index)
    with open(path, 'wb') as f:
        f.write(damaged)
    outcome, rc = run_case(['wine', path], args.timeout, d)
    if outcome not in BAD:
        shutil.rmtree(d, ignore_errors=True)
    return 'image', kind, outcome, '%s from %s' % (path, name), rc


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--bin', default=os.path.join(TOP, 'build', 'x64', 'bin'))
    ap.add_argument('--sources', type=int, default=300)
    ap.add_argument('--images', type=int, default=200)
    ap.add_argument('--shapes', type=int, default=1, help='sources of each large shape (literal runs, long '
                    'parameter lists, deep template nesting, calls at the argument limit)')
    ap.add_argument('--wide', type=int, default=100, help='mutated sources drawn from the C and C++ test programs '
                    'and the corpus of tools/fuzz/corpus')
    ap.add_argument('--files', type=int, default=40, help='compiles and runs in a program directory whose saved '
                    'state, cached images or stubs are damaged or of which a file is missing')
    ap.add_argument('--seed', type=int, default=22)
    ap.add_argument('--jobs', type=int, default=max(2, (os.cpu_count() or 4) // 2))
    ap.add_argument('--timeout', type=float, default=60)
    ap.add_argument('--nest', type=int, default=2000, help='deepest nesting that a source case builds')
    ap.add_argument('--work', default=None, help='where failing cases are kept (default: a new temporary folder)')
    args = ap.parse_args()
    os.environ.setdefault('WINEDEBUG', '-all')
    os.environ['ZK_BOX_STDERR'] = '1'
    args.bin = os.path.abspath(args.bin)
    work = args.work or tempfile.mkdtemp(prefix='zkfuzz-')
    os.makedirs(work, exist_ok=True)
    seeds = seed_sources()
    wide = corpus_sources() if args.wide else []
    images = build_seed_images(args, work) if args.images or args.files else []
    tally = collections.Counter()
    bad = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        jobs = [pool.submit(source_case, args, i, seeds, work) for i in range(args.sources)]
        jobs += [pool.submit(image_case, args, i, images, work) for i in range(args.images)]
        jobs += [pool.submit(source_case, args, i, wide, work, 7777777) for i in range(args.wide)]
        jobs += [pool.submit(file_case, args, i, work) for i in range(args.files)]
        regress = sorted(os.listdir(os.path.join(TOP, 'tools', 'fuzz', 'regress')))
        jobs += [pool.submit(regress_case, args, n, work) for n in regress]
        jobs += [pool.submit(shape_case, args, k, i, work) for k in range(len(mutate_source.SHAPES))
                 for i in range(args.shapes)]
        for j in concurrent.futures.as_completed(jobs):
            what, kind, outcome, where, rc = j.result()
            tally[(what, outcome)] += 1
            if outcome in BAD:
                bad.append((what, kind, outcome, where, rc))
    shapes = args.shapes * len(mutate_source.SHAPES)
    for what, count in (('source', args.sources + args.wide), ('image', args.images), ('shape', shapes),
                        ('file', args.files), ('regression', len(regress))):
        parts = ', '.join('%s %d' % (o, tally[(what, o)]) for o in ('refused', 'success') + BAD)
        print('fuzz: %d %ss: %s' % (count, what, parts))
    for b in sorted(bad):
        print('fuzz: %s %s: %s (%s, status %s)' % (b[0], b[2], b[3], b[1], b[4]))
    if not bad and not args.work:
        shutil.rmtree(work, ignore_errors=True)
    total = args.sources + args.wide + args.images + shapes + args.files + len(regress)
    print('%d passed, %d failed' % (total - len(bad), len(bad)))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
