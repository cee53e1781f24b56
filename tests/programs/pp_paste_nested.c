/* Pasting written inside the arguments of other macro calls in a replacement
   list: the paste is done before the inner call takes its arguments. */
#include <string.h>
#include "check.h"

#define F(x) x
#define F2(x, y) x + y
#define H(m, v) m(v)
#define STR(x) #x
#define XSTR(x) STR(x)

#define G(N) F(a##N)
#define GB(N) F(a##N##b)
#define GS(N) F(#N)
#define GT(N) F(N##_t)
#define GH(N) H(F, a##N)
#define GG(N) F(F(a##N))
#define G2(N, M) F2(a##N, a##M)
#define GP(N) F((a##N))
#define XG(N) G(N)
#define ONE 1
#define OBJ F(a##1)

#define VAL_1 11
#define VAL_2 22
#define VAL(N) F(VAL_##N)
#define DOUBLE(x) ((x) * 2)
#define TWICE(p, v) F(p##LE(v))

#define WS(s) F(L##s)
#define NUM(a, b) F(a##b)
#define FR(N) F(N##.5)
#define K(N) F(K##N ())

static int sum(int n, ...) { return n; }
#define SUMV(...) sum(__VA_ARGS__)
#define CALLV(n, ...) SUMV(n, ##__VA_ARGS__)
#define PVA(p, ...) F(p##__VA_ARGS__)
#define VAP(...) F(__VA_ARGS__##1)
#define HV(...) H(F, a##__VA_ARGS__)

typedef int my_t;

int main(void)
{
    int a1 = 5, a2 = 6, a1b = 7, aONE = 8, _t = 9;
    my_t m = 4;

    /* The pasted name is what the inner call gets. */
    CHECK(G(1) == 5);
    CHECK(G(2) == 6);
    CHECK(GB(1) == 7);
    CHECK(GG(1) == 5);
    CHECK(G2(1, 2) == 11);
    CHECK(GP(2) == 6);
    CHECK(OBJ == 5);
    /* An argument that is pasted is not expanded first; one passed on is. */
    CHECK(G(ONE) == 8);
    CHECK(XG(ONE) == 5);
    /* Stringizing inside an inner call. */
    CHECK(strcmp(GS(1), "1") == 0);
    CHECK(strcmp(GS(a + b), "a + b") == 0);
    CHECK(strcmp(XSTR(G(1)), "a1") == 0);
    CHECK(strcmp(XSTR(GB(2)), "a2b") == 0);
    /* An empty argument leaves the other operand alone. */
    CHECK(GT() == 9);
    CHECK(sizeof(GT(my)) == sizeof(int));
    /* The pasted name passed on through a further call. */
    CHECK(GH(1) == 5);
    CHECK(strcmp(XSTR(GH(2)), "a2") == 0);
    /* A pasted name of a macro expands. */
    CHECK(VAL(1) == 11);
    CHECK(VAL(2) == 22);
    CHECK(TWICE(DOUB, 3) == 6);
    CHECK(strcmp(XSTR(VAL(1)), "11") == 0);
    /* Pasted numbers. */
    CHECK(NUM(1, 2) == 12);
    CHECK(NUM(0x, 1f) == 31);
    CHECK(FR(1) == 1.5);
    /* A pasted name of the macro being expanded stays a name. */
    CHECK(strcmp(XSTR(K()), "K ()") == 0);
    /* A pasted wide literal. */
    CHECK(sizeof(WS("ab")) == 3 * sizeof(wchar_t));
    /* Pasting with the variable arguments. */
    CHECK(CALLV(3) == 3);
    CHECK(CALLV(4, 1, 2) == 4);
    CHECK(strcmp(XSTR(CALLV(5)), "sum(5)") == 0);
    /* Passed-on variable arguments keep the blanks after their commas. */
    CHECK(strcmp(XSTR(CALLV(5, 6)), "sum(5, 6)") == 0);
    CHECK(strcmp(XSTR(CALLV(5, 6,7)), "sum(5, 6,7)") == 0);
    CHECK(strcmp(XSTR(SUMV(5,  6)), "sum(5, 6)") == 0);
    CHECK(PVA(a, 1) == 5);
    CHECK(VAP(a) == 5);
    CHECK(HV(2) == 6);
    CHECK(m == 4);

    printf("%d failures\n", failures);
    return 0;
}
