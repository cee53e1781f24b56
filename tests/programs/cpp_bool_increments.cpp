// ++ on a bool makes it true (its old value is what the postfix form reads).
#include <stdio.h>
// Each kind of bool object is incremented, whether local, global, bit-field, array element, member
// or reference, and CHECK compares the value read and the value left. Failures add to fails, which
// the last line prints; main returns 0 either way.
static int fails;
// e is evaluated once into _v, which matters because many checks pass an expression with ++ in it.
#define CHECK(e, v) do { long long _v = (long long)(e); if (_v != (long long)(v)) { printf("FAIL %s:%d %s = %lld\n", __FILE__, __LINE__, #e, _v); fails++; } } while (0)
struct Holder { bool flag; int n; };
static bool global_flag;
static int bump(bool& b) { return b++; }
int main() {
    bool b = true;
    int i = b++;
    CHECK(i, 1); CHECK(b, 1);
    i = ++b;
    CHECK(i, 1); CHECK(b, 1);
    b = false;
    i = b++;
    CHECK(i, 0); CHECK(b, 1);
    b = false; ++b; CHECK(b, 1);
    struct Flags { bool on : 1; bool other : 1; } fl = {false, true};
    fl.on++; fl.other++;
    CHECK(fl.on + fl.other, 2);
    bool bz = false;
    int before = bz++ + 10;
    CHECK(before, 10); CHECK(bz, 1);
    unsigned char uc = 255;
    uc++;
    CHECK(uc, 0);
    bool bs[2] = {false, true};
    bs[0]++; bs[1]++;
    CHECK(bs[0] + bs[1], 2);
    Holder h = {false, 3};
    CHECK(h.flag++ , 0); CHECK(h.flag, 1); CHECK(h.n, 3);
    bool *pb = &h.flag;
    h.flag = false;
    (*pb)++;
    CHECK(h.flag, 1);
    CHECK(global_flag++, 0); CHECK(global_flag++, 1); CHECK(global_flag, 1);
    bool r = false;
    CHECK(bump(r), 0); CHECK(bump(r), 1); CHECK(r, 1);
    // The body runs once: once++ sets the flag to true, which ends the loop.
    for (bool once = false; !once; once++) CHECK(once, 0);
    printf("done %d\n", fails);
    return 0;
}
