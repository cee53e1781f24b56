// Temporaries of a class aligned to 16 bytes keep its alignment: a temporary
// bound to a reference, a function's class result, a copy passed by value, a
// conditional's object. In one frame their distance from an aligned local is a
// multiple of 16, and the local itself is aligned; the 64-bit build, whose
// frames are 16-aligned, checks the addresses of copies passed by value too.
#include "check.h"
#include <stdint.h>

struct __attribute__((aligned(16))) Vec {
    float f[4];
    int tag;
    Vec(int t) : tag(t) { f[0] = 1; }
    Vec(const Vec& o) : tag(o.tag) { f[0] = o.f[0]; }
    ~Vec() {}
};
struct Pod16 {
    int x;
} __attribute__((aligned(16)));

static const void* anchor;
static int in_phase(const void* p) { return (((uintptr_t)p - (uintptr_t)anchor) & 15) == 0; }
static int aligned(const void* p) { return ((uintptr_t)p & 15) == 0; }
static int phase_of(const Vec& v) { return in_phase(&v); }
static int phase_of_pod(const Pod16& p) { return in_phase(&p); }
static Vec make(int t) { return Vec(t); }
static Pod16 make_pod(int x)
{
    Pod16 p;
    p.x = x;
    return p;
}
#if defined(_WIN64)
static int by_value(Vec v) { return aligned(&v); }
static int pod_by_value(Pod16 p) { return aligned(&p); }
#endif

int main()
{
    char c = 1;
    Vec local(1);
    anchor = &local;
    int count = 0;
    for (int i = 0; i < 3; i++) {
        char pad[3] = { c, c, c };
        (void)pad;
        CHECK(sizeof(Vec) == 32 && __alignof(Vec) == 16 && sizeof(Pod16) == 16);
        CHECK(phase_of(Vec(i)));
        CHECK(phase_of(make(i)));
        CHECK(phase_of(i ? Vec(4) : make(5)));
        CHECK(phase_of_pod(make_pod(i)));
        CHECK(make(i).tag == i);
        CHECK(aligned(&local));
#if defined(_WIN64)
        CHECK(by_value(local));
        CHECK(by_value(make(i)));
        CHECK(pod_by_value(make_pod(i)));
#endif
        count++;
    }
    printf("%d %s\n", count, failures ? "FAILED" : "ok");
    return 0;
}
