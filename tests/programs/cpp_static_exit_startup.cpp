// Objects built by the start-up code (file scope, static members, static
// locals that a file-scope initialiser reaches) and the exit handlers it
// registers all die in one order: the reverse of their construction.
#include <stdio.h>
#include <stdlib.h>

struct Noisy {
    int id;
    Noisy(int i) : id(i) { printf("build %d\n", id); }
    ~Noisy() { printf("destroy %d\n", id); }
};

// No constructor: its data is the image's, its destruction still registered in order.
struct Tail {
    int v;
    ~Tail() { printf("tail %d\n", v); }
};

struct Holder {
    static Noisy member;
};

static int counter()
{
    static Noisy c(10);
    return ++c.id;
}

static void handler() { printf("handler from start-up\n"); }
static int register_handler() { return atexit(handler); }

Noisy g1(1);
int from_start = counter();
Tail tail = { 5 };
int registered = register_handler();
Noisy g2(2);
Noisy Holder::member(3);
Noisy group[2] = { 6, 7 };

int main()
{
    printf("main %d %d %d\n", from_start, counter(), registered);
    static Noisy m(4);
    printf("member %d, group %d\n", Holder::member.id, group[1].id);
    return 0;
}
