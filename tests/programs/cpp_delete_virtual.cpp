// delete through a pointer to a base whose destructor is virtual: the whole
// object is destroyed and released by the operator delete that its own class
// finds (its own, a base's, or the global one), the sized form told the whole
// object's size; delete of the static type itself, of a null pointer and of
// arrays keep their own rules.
#include "check.h"
#include <stdlib.h>
#include <string.h>

static char log_text[256];
static void note(const char* s) { strcat(log_text, s); }
static void check_log(const char* want, int line)
{
    if (strcmp(log_text, want) != 0) {
        printf("FAIL line %d: log \"%s\", not \"%s\"\n", line, log_text, want);
        failures++;
    }
    log_text[0] = 0;
}

struct Base {
    int b;
    Base() : b(1) {}
    virtual ~Base() { note("~Base "); }
};
// Its own operator delete, not the base's.
struct Own : Base {
    int o[3];
    ~Own() { note("~Own "); }
    static void operator delete(void* p) { note("Own::delete "); free(p); }
};
// No operator delete of its own: it inherits one from a base in between.
struct Middle : Base {
    static void operator delete(void* p, size_t n)
    {
        char t[32];
        sprintf(t, "Middle::delete(%d) ", (int)n);
        note(t);
        free(p);
    }
};
struct Leaf : Middle {
    double d[2];
    ~Leaf() { note("~Leaf "); }
};
// None anywhere: the global release.
struct Plain : Base {
    ~Plain() { note("~Plain "); }
};

// The base is not the first: its subobject's pointer is not the block's.
struct Other {
    int k;
    virtual ~Other() { note("~Other "); }
};
struct Second : Other, Own {
    ~Second() { note("~Second "); }
    static void operator delete(void* p) { note("Second::delete "); free(p); }
};

// A base that has one, a derived class that replaces it.
struct Counted {
    virtual ~Counted() {}
    static void operator delete(void* p) { note("Counted::delete "); free(p); }
};
struct Replaced : Counted {
    static void operator delete(void* p) { note("Replaced::delete "); free(p); }
};

int main()
{
    Base* p = new Own;
    delete p;
    check_log("~Own ~Base Own::delete ", __LINE__);

    Own* q = new Own;
    delete q;
    check_log("~Own ~Base Own::delete ", __LINE__);

    p = new Leaf;
    delete p;
    {
        char want[64];
        sprintf(want, "~Leaf ~Base Middle::delete(%d) ", (int)sizeof(Leaf));
        check_log(want, __LINE__);
    }
    Middle* m = new Middle;
    delete m;
    {
        char want[64];
        sprintf(want, "~Base Middle::delete(%d) ", (int)sizeof(Middle));
        check_log(want, __LINE__);
    }

    p = new Plain;
    delete p;
    check_log("~Plain ~Base ", __LINE__);
    p = new Base;
    delete p;
    check_log("~Base ", __LINE__);

    Own* second_own = new Second;
    delete second_own;
    check_log("~Second ~Own ~Base ~Other Second::delete ", __LINE__);
    Other* second_other = new Second;
    delete second_other;
    check_log("~Second ~Own ~Base ~Other Second::delete ", __LINE__);

    Counted* c = new Replaced;
    delete c;
    check_log("Replaced::delete ", __LINE__);
    c = new Counted;
    delete c;
    check_log("Counted::delete ", __LINE__);

    p = 0;
    delete p;
    check_log("", __LINE__);

    Own* many = new Own[2];
    delete[] many;
    check_log("~Own ~Base ~Own ~Base ", __LINE__);
    printf("%d failures\n", failures);
    return 0;
}
