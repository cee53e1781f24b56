/* Block-scope names found through the index of local names: a function of
   hundreds of locals, then functions whose names are the same as those
   locals but mean file-scope objects or other locals; inner blocks that
   hide and give back a name; loops and switch arms that make and drop
   their names on every pass. */
#include <stdio.h>

#include "check.h"

#define D10(p, b) int p##0 = b + 0, p##1 = b + 1, p##2 = b + 2, p##3 = b + 3, p##4 = b + 4, \
                      p##5 = b + 5, p##6 = b + 6, p##7 = b + 7, p##8 = b + 8, p##9 = b + 9;
#define S10(p) (p##0 + p##1 + p##2 + p##3 + p##4 + p##5 + p##6 + p##7 + p##8 + p##9)

/* File-scope objects of names that the large function also declares. */
int a000 = 7000, a155 = 7155, a319 = 7319;

static int many_locals(void)
{
    int before = a155; /* the file-scope one: its local comes later */
    D10(a00, 0) D10(a01, 10) D10(a02, 20) D10(a03, 30) D10(a04, 40) D10(a05, 50) D10(a06, 60) D10(a07, 70)
    D10(a08, 80) D10(a09, 90) D10(a10, 100) D10(a11, 110) D10(a12, 120) D10(a13, 130) D10(a14, 140)
    D10(a15, 150) D10(a16, 160) D10(a17, 170) D10(a18, 180) D10(a19, 190) D10(a20, 200) D10(a21, 210)
    D10(a22, 220) D10(a23, 230) D10(a24, 240) D10(a25, 250) D10(a26, 260) D10(a27, 270) D10(a28, 280)
    D10(a29, 290) D10(a30, 300) D10(a31, 310)
    int sum = S10(a00) + S10(a05) + S10(a15) + S10(a31);
    CHECK(before == 7155);
    CHECK(a000 == 0 && a155 == 155 && a319 == 319);
    {
        int a155 = -1; /* hides the local of the same name */
        CHECK(a155 == -1);
        CHECK(a154 == 154);
    }
    CHECK(a155 == 155);
    return sum;
}

/* The names of many_locals' locals mean the file-scope objects here. */
static int after_many(void)
{
    return a000 + a155 + a319;
}

/* A parameter of a name the large function declared, then a local of another. */
static int reuse(int a001)
{
    int a002 = a001 * 2;
    return a001 + a002 + a319;
}

static int nested(void)
{
    int x = 1, seen = 0;
    {
        int x = 2;
        {
            int x = 3;
            seen = seen * 10 + x;
        }
        seen = seen * 10 + x;
        {
            int y = x + 5; /* the x of the block around it */
            seen = seen * 10 + y;
        }
    }
    seen = seen * 10 + x;
    return seen;
}

static int loops(void)
{
    int total = 0, i;
    for (i = 0; i < 4; i++) {
        int k = i * 3;
        switch (i) {
        case 0: {
            int k = 100;
            total += k;
            break;
        }
        case 1: total += k; break;
        default: {
            int t = k + 1;
            total += t;
        }
        }
        total += k;
    }
    {
        int i = 50; /* hides the loop's counter */
        total += i;
    }
    return total + i;
}

int main(void)
{
    CHECK(many_locals() == 45 + 545 + 1545 + 3145);
    CHECK(after_many() == 7000 + 7155 + 7319);
    CHECK(reuse(4) == 4 + 8 + 7319);
    CHECK(nested() == 3271);
    CHECK(loops() == 100 + 3 + 7 + 10 + 0 + 3 + 6 + 9 + 50 + 4);
    CHECK(many_locals() == 45 + 545 + 1545 + 3145);
    printf("local_name_index: %d failures\n", failures);
    return failures != 0;
}
