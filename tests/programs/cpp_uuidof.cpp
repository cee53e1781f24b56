// __uuidof: the GUID of a class given by _declspec(uuid("...")), reached
// through the type, a pointer type, an object, a pointer or a reference; one
// GUID placed per class, and one shared zero GUID for a null constant.
// The expected output is written by hand from the GUID texts below (the
// reference compiler has no __uuidof).
#include "check.h"

struct _GUID {
    unsigned long Data1;
    unsigned short Data2;
    unsigned short Data3;
    unsigned char Data4[8];
};
typedef _GUID GUID;

struct __declspec(uuid("12345678-9abc-def0-0123-456789abcdef")) IFirst {
    int x;
};
struct __declspec(uuid("{00000000-0000-0000-C000-000000000046}")) IUnknownLike {
    virtual int f() { return 1; }
};
class __declspec(uuid("fedcba98-7654-3210-8899-aabbccddeeff")) Second;
class Second {
public:
    int y;
};

static void show(const char* name, const GUID& g)
{
    printf("%s %08lx-%04x-%04x-", name, g.Data1, g.Data2, g.Data3);
    for (int i = 0; i < 8; i++)
        printf(i == 2 ? "-%02x" : "%02x", g.Data4[i]);
    printf("\n");
}

static const GUID* guid_of_first() { return &__uuidof(IFirst); }

int main()
{
    IFirst first;
    IFirst* pf = &first;
    IFirst& rf = first;
    Second second;
    show("IFirst", __uuidof(IFirst));
    show("IUnknownLike", __uuidof(IUnknownLike));
    show("Second", __uuidof(Second));
    show("null", __uuidof(0));

    // Every form of one class reaches the one GUID it places.
    const GUID* forms[] = { &__uuidof(IFirst), &__uuidof(IFirst*), &__uuidof(first), &__uuidof(pf),
                            &__uuidof(rf), &__uuidof(*pf), guid_of_first() };
    for (unsigned i = 0; i < sizeof forms / sizeof forms[0]; i++)
        if (forms[i] != forms[0])
            printf("FAIL form %u gives another GUID\n", i);
    CHECK(&__uuidof(second) == &__uuidof(Second));
    CHECK(&__uuidof(0) == &__uuidof(0L));
    CHECK(&__uuidof(0) != &__uuidof(IFirst));
    CHECK(&__uuidof(IFirst) != &__uuidof(Second));
    CHECK(sizeof(__uuidof(IFirst)) == 16);

    // Fields read straight from the expression.
    CHECK(__uuidof(IFirst).Data1 == 0x12345678);
    CHECK(__uuidof(IFirst).Data4[7] == 0xef);
    CHECK(__uuidof(Second).Data2 == 0x7654);
    CHECK(__uuidof(IUnknownLike).Data4[0] == 0xc0);
    const unsigned char* z = (const unsigned char*)&__uuidof(0);
    int nonzero = 0;
    for (int i = 0; i < 16; i++)
        nonzero += z[i] != 0;
    CHECK(nonzero == 0);

    // The operand is not evaluated.
    int calls = 0;
    CHECK(__uuidof((calls++, first)).Data3 == 0xdef0);
    CHECK(calls == 0);
    GUID copy = __uuidof(Second);
    CHECK(copy.Data4[1] == 0x99 && copy.Data1 == 0xfedcba98);
    printf("%d failures\n", failures);
    return 0;
}
