/* Raw and prefixed string literals in C: R"", u8"", u"" and u''. */
#include <stdio.h>
#include <string.h>

int main(void)
{
    const char* r = R"x(a\n"b")x";
    const char* m = R"(one
two)";
    const char* e = u8"\u00e9t\u00e9";
    const unsigned short* w = u"wide";
    printf("[%s] %d\n", r, (int)strlen(r));
    printf("[%s] %d\n", m, (int)strlen(m));
    printf("%d %d\n", (int)strlen(e), (unsigned char)e[0]);
    printf("%d %d %d\n", (int)sizeof(u"wide"), w[0], (int)u'x');
    printf("%d\n", __LINE__);
    return 0;
}
