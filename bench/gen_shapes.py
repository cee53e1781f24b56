#!/usr/bin/env python3
"""Writes a C source of one shape for the compile-growth benchmark:
  functions N OUT   N small functions, each called from main
  locals N OUT      one function of N local variables, each used
  instances N OUT   (C++) one class template instantiated with N distinct types
  literals N OUT    one string of N adjacent literals ("abc" "abc" ...)
  params N OUT      (C++) one function of N parameters (int and ns::word)
Both print one number, so a compile that goes wrong shows in the output."""
import sys


def functions(n):
    text = ["#include <stdio.h>\n"]
    for i in range(n):
        text.append(f"static int f{i}(int x)\n{{\n    return x * {i % 7 + 1} + {i % 11};\n}}\n")
    text.append("int main(void)\n{\n    unsigned s = 0;\n")
    for i in range(n):
        text.append(f"    s = s * 3 + f{i}({i % 5});\n")
    text.append('    printf("%u\\n", s);\n    return 0;\n}\n')
    return text


def locals_(n):
    text = ["#include <stdio.h>\n", "static unsigned many(unsigned x)\n{\n"]
    for i in range(n):
        text.append(f"    unsigned v{i} = x + {i % 13};\n")
    text.append("    unsigned s = 0;\n")
    for i in range(n):
        text.append(f"    s = s * 3 + v{i};\n")
    text.append("    return s;\n}\n")
    text.append('int main(void)\n{\n    printf("%u\\n", many(7));\n    return 0;\n}\n')
    return text


def instances(n):
    text = ["#include <stdio.h>\n",
            "template <class T> struct Holder {\n    T v;\n    int k;\n"
            "    Holder() : k((int)sizeof(T)) {}\n    int get() const { return k; }\n"
            "    T& ref() { return v; }\n};\n"]
    for i in range(n):
        text.append(f"struct S{i} {{ char c[{i % 17 + 1}]; int n; }};\n")
    text.append("int main()\n{\n    unsigned s = 0;\n")
    for i in range(n):
        text.append(f"    {{ Holder<S{i}> h; h.ref().n = {i}; s = s * 3 + h.get() + h.ref().n; }}\n")
    text.append('    printf("%u\\n", s);\n    return 0;\n}\n')
    return text


def literals(n):
    text = ["#include <stdio.h>\n#include <string.h>\nstatic const char s[] =\n"]
    for i in range(0, n, 16):
        text.append("    " + " ".join(['"abc"'] * min(16, n - i)) + "\n")
    text.append(';\nint main(void)\n{\n    printf("%u\\n", (unsigned)strlen(s));\n    return 0;\n}\n')
    return text


def params(n):
    text = ["#include <stdio.h>\n", "namespace ns { typedef int word; }\n",
            "template <class T> struct Box { T v; };\n", "int many("]
    text.append(", ".join(f"ns::word p{i}" if i % 2 else f"int p{i}" for i in range(n)))
    text.append(f")\n{{\n    return p0 + p{n - 1};\n}}\n")
    text.append('int main()\n{\n    Box<int> b = {1};\n    printf("%d\\n", (many != 0) + b.v);\n'
                '    return 0;\n}\n')
    return text


def main():
    shape, n, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    text = {"functions": functions, "locals": locals_, "instances": instances, "literals": literals,
            "params": params}[shape](n)
    with open(out, "w") as f:
        f.write("".join(text))


main()
