#!/usr/bin/env python3
"""Writes a C source of about LINES lines for the compile-speed benchmark:
structures, functions with expressions, loops and conditions, each function
calling the one before, and a main that calls the last."""
import sys


def unit(i):
    prev = f"f{i - 1}(x - 1, y)" if i else "0"
    return f"""struct S{i} {{ int a; int b; long long c; }};
static int f{i}(int x, int y)
{{
    struct S{i} s;
    int i, t = {i % 97};
    s.a = x + {i}; s.b = y * 3 - {i % 13}; s.c = (long long)s.a * s.b;
    for (i = 0; i < x; i++) {{
        t = t + ((i * s.a) ^ (y >> 2)) % 7;
        if (t > 1000 && (i & 1) == 0) t = t - s.b;
        else t = t + (s.a < s.b ? 1 : 2);
    }}
    while (t > 100) t = t / 2;
    return t + (int)(s.c & 255) + (x > 0 ? {prev} : 0);
}}
"""


def main():
    lines, out = int(sys.argv[1]), sys.argv[2]
    text = ["#include <stdio.h>\n"]
    count, i = 1, 0
    while count < lines - 6:
        u = unit(i)
        text.append(u)
        count += u.count("\n")
        i += 1
    text.append(f"int main(void)\n{{\n    printf(\"%d\\n\", f{i - 1}(3, 5));\n    return 0;\n}}\n")
    with open(out, "w") as f:
        f.write("".join(text))


main()
