// Static local class objects are destroyed at exit in the reverse order of
// their construction, across functions and interleaved with the objects of
// file scope and the program's own exit handlers; an object whose
// declaration never ran is not destroyed.
#include <stdio.h>
#include <stdlib.h>

struct Noisy {
    int id;
    Noisy(int i) : id(i) { printf("build %d\n", id); }
    Noisy() : id(0) { printf("build default\n"); }
    ~Noisy() { printf("destroy %d\n", id); }
};

// A class without a destructor of its own whose member has one.
struct Holder {
    int tag;
    Noisy inner;
    Holder() : tag(7), inner(70) {}
};

Noisy global_first(1);

static Noisy& in_f()
{
    static Noisy f(10);
    return f;
}

static int in_g(int k)
{
    static Noisy g(20);
    static Noisy pair[2] = { 21, 22 };
    return g.id + pair[1].id + k;
}

static int never(bool go)
{
    if (go) {
        static Noisy skipped(99);
        return skipped.id;
    }
    return 0;
}

static int loop_once()
{
    int sum = 0;
    for (int i = 0; i < 3; i++) {
        static Noisy in_loop(30);
        sum += in_loop.id;
    }
    return sum;
}

static void holder_use()
{
    static Holder h;
    printf("holder %d %d\n", h.tag, h.inner.id);
}

// A class without a constructor, set from a brace list, with a destructor.
struct OnlyDtor {
    int v;
    ~OnlyDtor() { printf("only dtor %d\n", v); }
};

static int aggregate()
{
    static OnlyDtor set = { 5 };
    static OnlyDtor zero;
    return set.v + zero.v;
}

static int local_class()
{
    struct Local {
        int k;
        Local(int a) : k(a) { printf("local build %d\n", k); }
        ~Local() { printf("local destroy %d\n", k); }
    };
    static Local l(50);
    return l.k;
}

struct WithMember {
    int get()
    {
        static Noisy in_member(61);
        return in_member.id;
    }
};

template <typename T> int in_template(T t)
{
    static Noisy per_type(70 + (int)sizeof(T));
    return per_type.id + (int)t;
}

static void handler_early() { printf("handler registered before g\n"); }
static void handler_late() { printf("handler registered after g\n"); }

Noisy global_second(2);

int main()
{
    printf("main starts\n");
    atexit(handler_early);
    printf("g: %d\n", in_g(1));
    atexit(handler_late);
    printf("f: %d\n", in_f().id);
    printf("g again: %d\n", in_g(2));
    printf("never: %d\n", never(false));
    printf("loop: %d\n", loop_once());
    holder_use();
    holder_use();
    printf("aggregate %d\n", aggregate());
    printf("local %d\n", local_class());
    WithMember w;
    printf("member %d\n", w.get());
    printf("template %d\n", in_template(2.0));
    printf("template %d\n", in_template(1));
    printf("template %d\n", in_template(3));
    static Noisy in_main(40);
    printf("main ends %d\n", in_main.id);
    return 0;
}
