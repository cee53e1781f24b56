// Labels inside a block that a constant-false condition skips stay reachable:
// case and default labels of the enclosing switch, and goto targets.
#include <stdio.h>

// Each function enters a block by a label although the block's own condition would skip it, and
// main prints the result for every path. Case labels, default and goto targets are covered, alone
// and nested. In this first one, 0 gives 0, 1 jumps to the assignment and gives 1, and 2 gives 2.
static int through_if0(int x)
{
    int ok = 0;
    switch (x) {
    case 0:
        if (0) {
        case 1:
            ok = 1;
        }
        break;
    case 2:
        ok = 2;
    }
    return ok;
}

// 0 skips the dead block and gives 20 + 1 = 21; other values enter at default and give 31.
static int default_in_dead(int x)
{
    int r = 10;
    switch (x) {
    case 0:
        r = 20;
        if (0) {
        default:
            r = 30;
        }
        r += 1;
    }
    return r;
}

static int else_branch(int x)
{
    int r = 0;
    switch (x) {
    case 0:
        if (1) {
            r = 5;
        } else {
        case 1:
            r = 6;
        }
        r += 100;
    }
    return r;
}

static int goto_into_dead(int x)
{
    int r = 1;
    if (x)
        goto inside;
    r = 2;
    if (0) {
    inside:
        r = 3;
    }
    return r;
}

// For 1 the break leaves only the while, so r becomes 7 and then 8; 0 gives 1.
static int while0(int x)
{
    int r = 0;
    switch (x) {
    case 0:
        while (0) {
        case 1:
            r += 7;
            break;
        }
        r += 1;
    }
    return r;
}

// Duff's device: a loop body entered at a case label.
static int duff(const char *from, int count, char *to)
{
    // Rounds up to passes of four: 7 gives n = 2, entering at case 3 for three copies, then four
    // more. The count must be positive.
    int n = (count + 3) / 4;
    switch (count % 4) {
    case 0: do { *to++ = *from++;
    case 3:      *to++ = *from++;
    case 2:      *to++ = *from++;
    case 1:      *to++ = *from++;
            } while (--n > 0);
    }
    return n;
}

// 1 falls through all three steps, 11 + 1 + 20 = 32; 2 gives 20.
static int nested_dead(int x)
{
    int r = 0;
    switch (x) {
    case 0:
        if (0) {
            if (0) {
            case 1:
                r = 11;
            }
            r += 1;
        case 2:
            r += 20;
        }
    }
    return r;
}

int main(void)
{
    for (int i = 0; i < 3; i++)
        printf("if0 %d -> %d\n", i, through_if0(i));
    for (int i = 0; i < 3; i++)
        printf("default %d -> %d\n", i, default_in_dead(i));
    for (int i = 0; i < 3; i++)
        printf("else %d -> %d\n", i, else_branch(i));
    printf("goto %d %d\n", goto_into_dead(0), goto_into_dead(1));
    for (int i = 0; i < 3; i++)
        printf("while0 %d -> %d\n", i, while0(i));
    for (int i = 0; i < 4; i++)
        printf("nested %d -> %d\n", i, nested_dead(i));
    char out[8] = {0};
    duff("abcdefg", 7, out);
    printf("duff %s\n", out);
    return 0;
}
