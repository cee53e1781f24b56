// The forms of new and delete: new (std::nothrow) T, its null result when
// there is no memory; the placement forms of <new> for objects, scalars and
// arrays; a global operator new with arguments of its own; a class's own
// operator new and delete (single and array, inherited, the sized delete),
// called with the bytes the object needs; ::operator new and ::operator
// delete called by name; a member named like a free function; new T() of a
// class without constructors, which value-initialises the object.
#include "check.h"
#include <new>
#include <stdlib.h>
#include <string.h>

static int built, destroyed;
struct Counted {
    int v;
    Counted() : v(7) { built++; }
    Counted(int x) : v(x) { built++; }
    ~Counted() { destroyed++; }
};

static int class_news, class_deletes, array_news, array_deletes;
static size_t last_size;
struct Pooled {
    int a, b;
    Pooled() : a(1), b(2) {}
    ~Pooled() { destroyed++; }
    static void* operator new(size_t n)
    {
        class_news++;
        last_size = n;
        return malloc(n);
    }
    static void operator delete(void* p)
    {
        class_deletes++;
        free(p);
    }
    void* operator new[](size_t n)  // static without the keyword
    {
        array_news++;
        last_size = n;
        return malloc(n);
    }
    void operator delete[](void* p)
    {
        array_deletes++;
        free(p);
    }
};
struct PooledChild : Pooled {
    int c;
};

static size_t sized_seen;
struct Sized {
    double d[3];
    static void* operator new(size_t n) { return malloc(n); }
    static void operator delete(void* p, size_t n)
    {
        sized_seen = n;
        free(p);
    }
};

// A global operator new with an argument of its own: new (tag) T.
struct Arena {
    char bytes[256];
    size_t used;
};
void* operator new(size_t n, Arena& arena)
{
    void* p = arena.bytes + arena.used;
    arena.used += (n + 7) / 8 * 8;
    return p;
}

// No constructor: new Plain() zeroes every member, on the heap and in place.
struct Plain {
    int a;
    double d;
    char c[5];
    Counted* p;
};

// A member with the name and parameters of a function outside its class is a function of its own.
int twice(int x) { return 2 * x; }
struct Namesake {
    static int twice(int x) { return 20 * x; }
    int thrice(int x) { return twice(x) + x; }
};

int main()
{
    Namesake ns;
    CHECK(twice(2) == 4 && Namesake::twice(2) == 40 && ns.thrice(1) == 21);

    // new (std::nothrow): an object, a scalar, an array; null when there is no memory.
    built = destroyed = 0;
    Counted* c = new (std::nothrow) Counted(3);
    CHECK(c != 0 && c->v == 3 && built == 1);
    delete c;
    CHECK(destroyed == 1);
    int* i = new (std::nothrow) int(41);
    CHECK(i != 0 && *i == 41);
    delete i;
    Counted* many = new (std::nothrow) Counted[4];
    CHECK(many != 0 && built == 5 && many[3].v == 7);
    delete[] many;
    CHECK(destroyed == 5);
    size_t huge = (size_t)-1 / 2;
    char* none = new (std::nothrow) char[huge];
    CHECK(none == 0);
    Counted* no_objects = new (std::nothrow) Counted[huge / sizeof(Counted)];
    CHECK(no_objects == 0 && built == 5);

    // Placement: an object, a scalar and an array in a buffer of the program's.
    double buffer[16];
    Counted* here = new (buffer) Counted(9);
    CHECK((void*)here == (void*)buffer && here->v == 9);
    here->~Counted();
    int* number = new (buffer) int(12);
    CHECK((void*)number == (void*)buffer && *number == 12);
    int* row = new (buffer) int[3];
    CHECK((void*)row == (void*)buffer);
    row[2] = 5;
    CHECK(((int*)buffer)[2] == 5);
    delete (Counted*)0;

    // A global operator new with an argument of its own.
    Arena arena;
    arena.used = 0;
    Counted* a1 = new (arena) Counted(1);
    Counted* a2 = new (arena) Counted(2);
    CHECK((char*)a1 == arena.bytes && (char*)a2 == arena.bytes + 8 && a2->v == 2 && arena.used == 16);

    // A class's own operator new and delete.
    destroyed = 0;
    Pooled* p = new Pooled;
    CHECK(class_news == 1 && last_size == sizeof(Pooled) && p->b == 2);
    delete p;
    CHECK(class_deletes == 1 && destroyed == 1);
    Pooled* pa = new Pooled[3];
    CHECK(array_news == 1 && class_news == 1 && last_size >= 3 * sizeof(Pooled) && pa[2].a == 1);
    delete[] pa;
    CHECK(array_deletes == 1 && destroyed == 4);
    PooledChild* pc = new PooledChild;
    CHECK(class_news == 2 && last_size == sizeof(PooledChild));
    delete pc;
    CHECK(class_deletes == 2);
    Pooled* none_pooled = 0;
    delete none_pooled;
    CHECK(class_deletes == 2);
    Sized* s = new Sized;
    delete s;
    CHECK(sized_seen == sizeof(Sized));

    // ::operator new and ::operator delete by name: raw bytes.
    void* raw = ::operator new(32);
    CHECK(raw != 0);
    memset(raw, 1, 32);
    ::operator delete(raw);

    // new T() of a class without constructors, in memory that held other bytes.
    for (int k = 0; k < 4; k++) {
        void* junk = malloc(sizeof(Plain));
        memset(junk, 0x5A, sizeof(Plain));
        free(junk);
    }
    Plain* zeroed = new Plain();
    CHECK(zeroed->a == 0 && zeroed->d == 0 && zeroed->c[0] == 0 && zeroed->c[4] == 0 && zeroed->p == 0);
    delete zeroed;
    Plain* spaced = new Plain ( );
    CHECK(spaced->a == 0 && spaced->c[4] == 0 && spaced->p == 0);
    delete spaced;
    memset(buffer, 0x33, sizeof buffer);
    Plain* placed = new (buffer) Plain();
    CHECK((void*)placed == (void*)buffer && placed->a == 0 && placed->d == 0 && placed->c[4] == 0);

    printf("%s\n", failures ? "FAILED" : "ok");
    return 0;
}
