// Constructors and destructors in order: locals on every way out of a block
// (its end, return, break, continue, goto out of it and back), initialiser
// lists, members and arrays of objects, objects without a constructor of
// their own whose members have one.
#include <stdio.h>
#include <string.h>

static char trace[512];

static void note(const char* what, int id)
{
    char one[16];
    sprintf(one, "%s%d ", what, id);
    strcat(trace, one);
}

// Prints and clears the trace of one case.
static void show(const char* name)
{
    printf("%s: %s\n", name, trace);
    trace[0] = 0;
}

struct Obj {
    int id;
    Obj() { id = 0; note("+", id); }
    Obj(int i) : id(i) { note("+", id); }
    Obj(int a, int b) : id(a * 10 + b) { note("+", id); }
    ~Obj() { note("-", id); }
    int get() const { return id; }
};

struct Holder {
    Obj first;
    int n;
    Obj second;
    Holder() : second(2), n(7) { note("H", n); }
    Holder(int k) : first(k), n(k), second(k + 1) { note("H", n); }
    ~Holder() { note("~H", n); }
};

// No constructor or destructor of its own: its members still have theirs.
struct Plain {
    int tag;
    Obj inner;
    Obj more[2];
};

struct Counted {
    static int alive;
    int v;
    Counted() : v(1) { alive++; }
    ~Counted() { alive--; }
};
int Counted::alive = 0;

static int early(int k)
{
    Obj a(1);
    if (k == 0)
        return a.get();
    Obj b(2);
    {
        Obj c(3);
        if (k == 1)
            return c.get() + b.get();
    }
    Obj d(4);
    return d.get() + k;
}

static void loops()
{
    for (int i = 0; i < 4; i++) {
        Obj x(10 + i);
        if (i == 1)
            continue;
        Obj y(20 + i);
        if (i == 2)
            break;
    }
    int n = 0;
    while (n < 3) {
        Obj w(30 + n);
        n++;
        if (n == 2) {
            Obj inner(40);
            continue;
        }
    }
    do {
        Obj once(50);
    } while (0);
}

static void jumps(int k)
{
    int round = 0;
again:
    {
        Obj a(60 + round);
        if (round < k) {
            round++;
            goto again;
        }
        Obj b(70);
        if (k > 0)
            goto out;
        Obj c(80);
    }
out:
    note("out", round);
}

static void nested_blocks()
{
    Obj a(1);
    {
        Obj b(2);
        {
            Obj c(3);
        }
        Obj d(4);
    }
    Obj e(5);
}

int main()
{
    {
        Obj a;
        Obj b(5);
        Obj c(1, 2);
        Obj d = 9;
    }
    show("locals");
    int r = early(0);
    note("r", r);
    show("return 0");
    r = early(1);
    note("r", r);
    show("return 1");
    r = early(2);
    note("r", r);
    show("return 2");
    loops();
    show("loops");
    jumps(0);
    show("goto 0");
    jumps(2);
    show("goto 2");
    nested_blocks();
    show("nested");
    {
        Holder h;
        note("first", h.first.get());
        note("second", h.second.get());
    }
    show("members");
    {
        Holder h(3);
    }
    show("member args");
    {
        Plain p;
        p.tag = 1;
        p.more[1].id = 6;
    }
    show("implicit");
    {
        Obj arr[3];
        arr[0].id = 1;
        arr[1].id = 2;
        arr[2].id = 3;
    }
    show("array");
    {
        Counted c1, c2;
        Counted many[3];
        printf("alive %d\n", Counted::alive);
    }
    printf("alive %d\n", Counted::alive);
    return 0;
}
