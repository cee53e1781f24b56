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
    # Once: a source that includes itself twice doubles at every level, and whole test programs
    # with class templates take minutes to refuse that way (the README says so); the reduced
    # sources of tools/fuzz/regress keep the doubling case.
    rng.randint(1, 2)  # the draw is kept, so that the cases after it stay as they were
    return b'#include "' + own_name.encode() + b'"\n' + text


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


# Whole sources of the shapes whose size once cost time out of proportion or
# ended in an internal error: each gives (text, C++ or not).

def literal_run(rng, limit):
    """A string of up to 20 x limit adjacent literals, some from macros, some wide."""
    n = rng.randint(1, 20 * limit)
    wide = rng.random() < 0.25
    prefix = b'L' if wide else b''
    piece = prefix + rng.choice([b'"abc"', b'""', b'"x\\n"', b'"\\x41"'])
    pieces = [b'RUN' if rng.random() < 0.05 else piece for _ in range(n)]
    lines = [b' '.join(pieces[i:i + 16]) for i in range(0, n, 16)]
    kind = b'wchar_t' if wide else b'char'
    text = (b'#include <stdio.h>\n#include <string.h>\n#include <wchar.h>\n#define RUN ' + piece + b' ' + piece +
            b'\nstatic const ' + kind + b' run_[] =\n    ' + b'\n    '.join(lines) +
            b';\nint main(void)\n{\n    printf("%u\\n", (unsigned)sizeof run_);\n    return 0;\n}\n')
    return text, False


def long_parameter_list(rng, limit):
    """A C++ function of up to 10 x limit parameters of plain, qualified and template types."""
    n = rng.randint(1, 10 * limit)
    types = [b'int', b'ns::word', b'Box<int>', b'const char*', b'double', b'ns::word&']
    ps = b', '.join(rng.choice(types) + b' p%d' % i for i in range(n))
    call = b''
    if n <= 260:
        args = b', '.join(b'0' for _ in range(n))
        call = b'    return (int)sizeof many(' + args + b');\n'
    text = (b'#include <stdio.h>\nnamespace ns { typedef int word; }\ntemplate <class T> struct Box { T v; };\n'
            b'int many(' + ps + b')\n{\n    return 1;\n}\nint main()\n{\n' + call + b'    return 0;\n}\n')
    return text, True


def template_nesting(rng, limit):
    """Template-ids nested as arguments, around and past the nesting limit (12); past 30 levels each
    level beyond the limit still costs a compile time out of proportion."""
    n = rng.randint(1, min(limit, 30))
    text = (b'template <class T> struct A { T v; };\ntemplate <class T, class U> struct P { T a; U b; };\n' +
            rng.choice([b'A<' * n + b'int' + b'>' * n, b'P<int, ' * n + b'int' + b'>' * n]) +
            b' deep_;\nint main()\n{\n    return 0;\n}\n')
    return text, True


def calls_at_the_argument_limit(rng, limit):
    """Calls of 253 to 258 arguments: variadic, fixed, a member, a class result, defaults."""
    n = rng.randint(253, 258)
    args = b', '.join(b'%d' % i for i in range(n))
    params = b', '.join(b'int p%d' % i for i in range(n))
    form = rng.choice(['variadic', 'fixed', 'member', 'result', 'default'])
    if form == 'variadic':
        decl, call = b'int f(int a, ...) { return a; }\n', b'f(' + args + b')'
    elif form == 'fixed':
        decl, call = b'int f(' + params + b') { return p0; }\n', b'f(' + args + b')'
    elif form == 'member':
        decl, call = b'struct S { int f(' + params + b') { return p0; } };\n', b'S().f(' + args + b')'
    elif form == 'result':
        decl = b'struct B { int a[8]; };\nB f(' + params + b') { B b; b.a[0] = p0; return b; }\n'
        call = b'f(' + args + b').a[0]'
    else:
        decl = b'int f(' + params + b', int q = 1, int r = 2) { return p0 + q + r; }\n'
        call = b'f(' + args + b')'
    text = b'#include <stdio.h>\n' + decl + b'int main()\n{\n    printf("%d\\n", ' + call + b');\n    return 0;\n}\n'
    return text, True


SHAPES = [('literals', literal_run), ('parameters', long_parameter_list), ('templates', template_nesting),
          ('arguments', calls_at_the_argument_limit)]
