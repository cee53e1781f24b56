// Raw string literals: delimiters, escapes kept as written, lines, comments and quotes inside,
// the L and u8 prefixes, joining with other literals, and u8"" with its UTF-8 bytes.
#include <stdio.h>
#include <string.h>
#include <wchar.h>

static void show(const char* name, const char* s)
{
    printf("%s [%s] %d\n", name, s, (int)strlen(s));
}

#define QUOTE(x) R"(x)"
#define SHOW(x) show("argument", x)
#define BOTH(a, b) printf("%s|%s\n", a, b)

int main()
{
    show("escapes", R"(a\nb\t\\)");
    show("delimiter", R"xy(q)"w)x)xy");
    show("quotes", R"("quoted" 'single')");
    show("comment", R"(// not a comment /* nor this */)");
    show("lines", R"(line1
line2
#define NOT_A_DIRECTIVE 1
  indented)");
    show("empty", R"()");
    show("joined", "a" R"(\b)" "c");
    show("u8", u8R"(\u00e9)");
    show("u8 text", u8"caf\u00e9");
    show("macro", QUOTE(1));
    SHOW(R"(a,b)");
    SHOW(R"x(")")x");
    BOTH(R"((x, y))", u8"z,w");
    const wchar_t* w = LR"(w\x)";
    printf("wide %d %d %d\n", (int)wcslen(w), (int)w[1], (int)sizeof(LR"(ab)"));
    printf("sizes %d %d %d\n", (int)sizeof(R"(abc)"), (int)sizeof(R"--(a)"--)--"), (int)sizeof(u8"\u00e9"));
    printf("line %d\n", __LINE__);
    return 0;
}
