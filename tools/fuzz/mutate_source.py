"""Mutations of C sources: each takes the text and a random.Random and gives
(kind, new text). Every mutation is bounded so that a case stays small."""
import re

TOKEN = re.compile(rb'[A-Za-z_][A-Za-z_0-9]*|0[xX][0-9a-fA-F]+|[0-9]+|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'|\S')
PUNCT = [b'{', b'}', b'(', b')', b'[', b']', b';', b',', b'?', b':', b'#', b'\\', b'"', b"'", b'/*', b'//',
         b'##', b'...', b'->', b'<<=', b'&&', b'@', b'$', b'`']


def tokens(text):
    return [(m.start(), m.end()) for m in TOKEN.finditer(text)]


def flip_bytes(text, rng):
    b = bytearray(text)
    for _ in range(rng.randint(1, 8)):
        if b:
            b[rng.randrange(len(b))] ^= 1 << rng.randrange(8)
    return bytes(b)


def delete_token(text, rng):
    t = tokens(text)
    if not t:
        return text
    s, e = t[rng.randrange(len(t))]
    return text[:s] + text[e:]


def double_token(text, rng):
    t = tokens(text)
    if not t:
        return text
    s, e = t[rng.randrange(len(t))]
    return text[:e] + b' ' + text[s:e] + text[e:]


def swap_tokens(text, rng):
    t = tokens(text)
    if len(t) < 2:
        return text
    i = rng.randrange(len(t) - 1)
    (a, b), (c, d) = t[i], t[i + 1]
    return text[:a] + text[c:d] + text[b:c] + text[a:b] + text[d:]


def truncate(text, rng):
    return text[:rng.randrange(len(text) + 1)]


def insert_punct(text, rng):
    at = rng.randrange(len(text) + 1)
    return text[:at] + rng.choice(PUNCT) + text[at:]


def unterminated(text, rng):
    at = rng.randrange(len(text) + 1)
    return text[:at] + rng.choice([b'"abc', b"'x", b'/* open', b'R"(raw']) + text[at:]


def long_name(text, rng):
    t = [x for x in tokens(text) if re.match(rb'[A-Za-z_]', text[x[0]:x[1]])]
    if not t:
        return text
    s, e = t[rng.randrange(len(t))]
    return text[:s] + b'n' * rng.choice([255, 256, 1024, 4096, 40000]) + text[e:]


def nul_bytes(text, rng):
    at = rng.randrange(len(text) + 1)
    return text[:at] + b'\0' * rng.randint(1, 3) + text[at:]


def deep_nesting(text, rng, limit):
    """Nesting of one construct at a depth up to limit, as a function of its own."""
    n = rng.randint(1, limit)
    kind = rng.choice(['block', 'paren', 'while', 'if', 'cond', 'assign', 'switch', 'ppif', 'cast', 'index'])
    if kind == 'block':
        body = b'{' * n + b'x++;' + b'}' * n
    elif kind == 'paren':
        body = b'x = ' + b'(' * n + b'1' + b')' * n + b';'
    elif kind == 'while':
        body = b'while (x < 0) ' * n + b'x++;'
    elif kind == 'if':
        body = b'if (x) x++; ' + b'else if (x == 2) x++; ' * n
    elif kind == 'cond':
        body = b'x = ' + b'x ? 1 : ' * n + b'0;'
    elif kind == 'assign':
        body = b'x = ' * n + b'1;'
    elif kind == 'switch':
        body = b'switch (x) { case 1: ' * n + b'x++;' + b'}' * n
    elif kind == 'cast':
        body = b'x = ' + b'(int)' * n + b'1;'
    elif kind == 'index':
        body = b'x = ' + b'a[' * n + b'0' + b']' * n + b';'
    else:
        body = b'\n#if ' + b'1 ? ' * n + b'1' + b' : 0' * n + b'\nx++;\n#endif\n'
    return text + b'\nint nest_case(int x) { int a[1] = {0}; ' + body + b' return x; }\n'


def recursive_macro(text, rng):
    return b'#define A B\n#define B A\n#define F(x) F(x) G(x)\n#define G(x) F(x)\n' + text + b'\nint m_ = A + F(1);\n'


def self_include(text, rng, own_name):
    return (b'#include "' + own_name.encode() + b'"\n') * rng.randint(1, 2) + text


def source_mutation(text, rng, own_name, nest_limit):
    kinds = [('flip', flip_bytes), ('delete', delete_token), ('double', double_token), ('swap', swap_tokens),
             ('truncate', truncate), ('punct', insert_punct), ('unterminated', unterminated),
             ('longname', long_name), ('nul', nul_bytes), ('macro', recursive_macro),
             ('nest', lambda t, r: deep_nesting(t, r, nest_limit)),
             ('selfinclude', lambda t, r: self_include(t, r, own_name))]
    kind, fn = kinds[rng.randrange(len(kinds))]
    out = text
    # Several small mutations of one kind make a case nearer to real typing faults.
    for _ in range(rng.randint(1, 3) if kind in ('delete', 'double', 'swap', 'punct') else 1):
        out = fn(out, rng)
    return kind, out
