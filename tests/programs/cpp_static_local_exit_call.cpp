// exit() called deep inside the program destroys the static local objects
// built so far, the last built first, then the objects of file scope; the
// locals of the functions still running are not destroyed.
#include <stdio.h>
#include <stdlib.h>

struct Noisy {
    int id;
    Noisy(int i) : id(i) { printf("build %d\n", id); }
    ~Noisy() { printf("destroy %d\n", id); }
};

Noisy file_scope(1);

static int shared(int k)
{
    static Noisy once(10);
    return once.id + k;
}

static void finish(int depth)
{
    Noisy local(100 + depth);
    static Noisy arr[3] = { Noisy(31), Noisy(32), Noisy(33) };
    if (depth == 0) {
        printf("exit with %d\n", arr[2].id);
        exit(0);
    }
    finish(depth - 1);
}

int main()
{
    printf("shared %d\n", shared(1));
    static Noisy in_main(20);
    printf("shared %d\n", shared(2));
    finish(2);
    printf("never printed\n");
    return 1;
}
