/* A backslash-newline joins the two lines before tokens are made: numbers and
   operators split by one are single tokens, and the lines after them keep their numbers. */
#include <stdio.h>

#define SQUARE(v) ((v) * (v))
#define THOUSAND 1\
000
#define LINE_HERE __LINE__
#define ADD_TO(v, n) v +\
= n

struct node { int value; struct node* next; };

static int count_args(int n, .\
.\
.)
{
    return n;
}

int main(void)
{
    int x = 1\
23;
    unsigned hex = 0x\
1F;
    unsigned long big = 40\
00\
ul;
    double d = 1.\
5e\
1;
    double e = 2e\
-\
1;
    float f = .2\
5f;
    printf("%d %u %lu %.1f %.2f %.2f\n", x, hex, big, d, e, f);
    printf("%d %d %d\n", SQUARE(1\
2), THOUSAND, LINE_HERE);
    int y = 5;
    y +\
= 2;
    y <\
<= 1;
    y >\
>= 2;
    y -\
-;
    y |\
= 0x10;
    ADD_TO(y, 2);
    int both = (y >\
= 3) &\
& (y !\
= 0) |\
| 0;
    printf("%d %d %d\n", y, both, y <\
< 1);
    struct node second = { 2, 0 }, first = { 1, &second };
    struct node* p = &first;
    printf("%d %d\n", p-\
>next-\
>value, count_args(3, 1, 2, 3));
    printf("line %d\n", __LINE__);
    return 0;
}
