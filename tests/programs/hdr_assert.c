/* assert: a true condition passes, and under NDEBUG assert is re-defined
   to nothing when the header is included again. */
#include <assert.h>
#include <stdio.h>

static int evaluated;
static int touch(void)
{
    evaluated++;
    return 1;
}

static void with_checks(int n)
{
    assert(n > 0);
    assert(touch());
    printf("checked %d\n", n);
}

#define NDEBUG
#include <assert.h>

static void without_checks(void)
{
    assert(0);
    assert(touch());
    printf("unchecked\n");
}

#undef NDEBUG
#include <assert.h>

int main(void)
{
    with_checks(3);
    without_checks();
    assert(evaluated == 1);
    printf("evaluated %d\n", evaluated);
    return 0;
}
