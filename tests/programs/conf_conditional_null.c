/* The conditional operator with a null pointer constant: the other operand's
   pointer type is the type of the whole, in either position, for 0 and
   (void *)0 alike. */
#include <stdio.h>
#include <stddef.h>

struct S { int i; double d; };
static struct S one = {5, 2.5};
static int calls;
static int twice(int x) { calls++; return 2 * x; }

static struct S *pick(int i, struct S *s) { return i ? s : (void *)0; }

int main(void)
{
    struct S *s = &one;
    int i = 0, j = 1;
    printf("%d\n", (i != 0 ? (void *)0 : s)->i);
    printf("%d\n", (i != 0 ? 0 : s)->i);
    printf("%d\n", (j != 0 ? s : (void *)0)->i);
    printf("%d\n", (j != 0 ? s : 0)->i);
    printf("%g\n", (i ? NULL : s)->d);
    printf("%g\n", (*(j ? s : (void *)0)).d);
    printf("%d %d\n", pick(1, s) == s, pick(0, s) == NULL);
    struct S *n1 = i ? s : (void *)0, *n2 = j ? (void *)0 : s;
    printf("%d %d\n", n1 == NULL, n2 == NULL);
    int (*f)(int) = i ? 0 : twice;
    int (*g)(int) = j ? twice : (void *)0;
    printf("%d %d\n", f(3), g(4));
    printf("%d\n", calls);
    printf("%u\n", (unsigned)sizeof(*(i ? (void *)0 : s)));
    const char *t = j ? "text" : (void *)0;
    printf("%c %d\n", (j ? t : 0)[1], (i ? (void *)0 : t) == t);
    int arr[3] = {7, 8, 9};
    printf("%d %d\n", (i ? 0 : arr)[2], (j ? arr : (void *)0)[1]);
    char str[] = "xyz";
    double dv[2] = {1.5, 2.5};
    printf("%c %g\n", (i ? 0 : str)[2], (i ? (void *)0 : dv)[1]);
    /* An array beside a pointer to its rows, or beside a null pointer constant. */
    int m[2][3] = {{1, 2, 3}, {4, 5, 6}}, (*rows)[3] = m;
    int (*mq)[3] = i ? 0 : m;
    printf("%d %d %d %d\n", (i ? rows : m)[1][1], (i ? m : rows)[0][1], (i ? 0 : rows)[1][2], mq[1][0]);
    int m2[2][3] = {{7, 8, 9}, {10, 11, 12}};
    char c3[2][2][4] = {{"ab", "cd"}, {"ef", "gh"}};
    printf("%d %d %d\n", (i ? m2 : m)[1][2], (j ? m2 : m)[0][1], (i ? 0 : m)[1][2]);
    printf("%d %s %s\n", (j ? m : (void *)0)[0][2], (j ? c3 : 0)[1][1], (i ? c3 : c3)[0][1]);
    printf("%u %u\n", (unsigned)sizeof((i ? m2 : m)[0]), (unsigned)sizeof(*(i ? 0 : c3)));
    /* A constant condition: the chosen null pointer constant has the pointer type too. */
    printf("%u %u\n", (unsigned)sizeof(*(1 ? (void *)0 : s)), (unsigned)sizeof(*(1 ? 0 : s)));
    printf("%u %u\n", (unsigned)sizeof(*(0 ? s : (void *)0)), (unsigned)sizeof(*(0 ? s : 0)));
    struct S *p = 1 ? 0 : s, *q = 0 ? s : (void *)0;
    printf("%d %d %d\n", p == NULL, q == NULL, (1 ? s : 0)->i);
    return 0;
}
