// thread_local objects: static storage at namespace scope, in a block (static without the
// word) and as static members; a constructor runs once.
#include <stdio.h>

struct Tally {
    int n;
    Tally() : n(10) { printf("Tally built\n"); }
    int next() { return ++n; }
};

thread_local int global_count = 3;
static thread_local double ratio = 0.5;

struct Holder {
    static thread_local int member;
};
thread_local int Holder::member = 40;

static int step()
{
    thread_local int seen = 0;
    thread_local Tally tally;
    seen++;
    return seen * 100 + tally.next();
}

int main()
{
    printf("%d\n", step());
    printf("%d\n", step());
    global_count += 2;
    ratio *= 3;
    Holder::member++;
    printf("%d %.1f %d\n", global_count, ratio, Holder::member);
    return 0;
}
