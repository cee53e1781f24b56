/* Token pasting with an empty operand: the other operand is the whole token,
   and what follows it in the body stays a token of its own; likewise an
   operator that a macro or an argument brings next to another one. #line
   takes its operands after macro expansion. */
#include <stdio.h>

#define Q(A, B) A ## B+
#define QL(A, B) -A ## B
#define MID(A, B, C) A ## B ## C
#define P(A, B) A ## B ; bob
#define NAME(A, B) A ## B
#define STR(x) #x
#define XSTR(x) STR(x)
#define OP(a, b) a ## b
#define NEG(a) -a
#define PLUS +
#define line 1000
#define here 77
#define file "renamed.c"

int main(void)
{
    int jim = 60 Q(+,)3;         /* 60 + + 3 */
    int ken = 5 Q(,+)2;          /* 5 + + 2 */
    int lee = 9 Q(-,)1;          /* 9 - + 1 */
    int max = 4 QL(,-)2;         /* 4 - - 2 */
    int ned = 7 QL(-,)1;         /* 7 - - 1 */
    int amp = 6 MID(&,,) 3;      /* 6 & 3 */
    int shl = 1 MID(<,,<) 4;     /* 1 << 4 */
    int NAME(tom,) = 11, NAME(,sue) = 12;
    printf("%d %d %d %d %d %d %d %d %d\n", jim, ken, lee, max, ned, amp, shl, tom, sue);
    int bob = 4, k = 3;
    bob = P(k,) *= 2;            /* bob = k ; bob *= 2 */
    printf("%d %d\n", k, bob);
    int n = NAME(,10) NAME(+,) NAME(,5);
    printf("%d\n", n);
    int v = 1;
    v OP(+,=) 4;
    v OP(<<,=) 1;
    int w = NEG(-1) + 0, x = 3 PLUS+2, y = 2 -NEG(1), z = 1 -NEG(-1);
    printf("%d %d %d %d %d\n", v, w, x, y, z);
#line line
    printf("%d\n", __LINE__);
#line here file
    printf("%d %s\n", __LINE__, __FILE__);
    printf("%s\n", XSTR(NAME(a,)));
    return 0;
}
