// Functions and a variable of Windows libraries named by #pragma lib, taken as
// values: pointers in locals, in tables (static and local), in a structure,
// passed as arguments, compared, and a library variable read and written.
#pragma lib "kernel32.dll"
#pragma lib "user32.dll"
#pragma lib "msvcrt.dll"
#include "check.h"
#ifdef __GNUC__
// The variables live in a DLL, so GNU-style compilers are told to reach them through the import
// table.
#define IMPORTED __declspec(dllimport)
#else
#define IMPORTED
#endif
/* The 64-bit convention is one for all; 32-bit code names the library's own. */
#ifdef _WIN64
#define API
#else
// With __stdcall the called function removes its arguments from the stack, so each pointer type
// below must carry API too; a pointer without it would leave the 32-bit stack unbalanced.
#define API __stdcall
#endif

int API MulDiv(int number, int numerator, int denominator);
int API lstrlenA(const char* text);
int API lstrcmpA(const char* a, const char* b);
unsigned long API GetCurrentProcessId(void);
unsigned long API GetCurrentThreadId(void);
int API IsCharAlphaA(char c);
char* API CharUpperA(char* text);
IMPORTED extern int _fmode;
IMPORTED extern int __mb_cur_max;
// No API here: C runtime functions use the default C convention, not __stdcall.
int ___mb_cur_max_func(void);

typedef int (API* Fn3)(int, int, int);
typedef int (API* Text1)(const char*);
typedef unsigned long (API* Id0)(void);

static Fn3 g_scale = MulDiv;
// The null between two library addresses lets check_statics see that each slot is filled on its
// own.
static Fn3 g_table[3] = { MulDiv, 0, MulDiv };
static Id0 g_ids[] = { GetCurrentProcessId, GetCurrentThreadId };
struct Ops {
    const char* name;
    Text1 length;
    int (API* compare)(const char*, const char*);
};
static struct Ops g_ops = { "ops", lstrlenA, lstrcmpA };
static int* g_mode;

static int apply(Fn3 f, int a) { return f(a, 3, 2); }
static int apply_text(int (API* f)(const char*), const char* s) { return f(s); }
// pick(0) gives a null pointer, which may be compared but not called.
static Fn3 pick(int i) { return i ? MulDiv : 0; }

static void check_locals(void)
{
    Fn3 f = MulDiv;
    int (API* len)(const char*) = lstrlenA;
    Fn3 twice[2];
    twice[0] = MulDiv;
    twice[1] = f;
    CHECK(f(10, 6, 4) == 15);
    CHECK(len("abc") == 3);
    CHECK(twice[0] == twice[1]);
    CHECK(f == MulDiv && &MulDiv == f && *f == MulDiv);
    // MulDiv rounds to the nearest integer, halves away from zero: -7 * 3 / 2 is -10.5 and gives
    // -11.
    CHECK((*f)(-7, 3, 2) == -11);
    CHECK(f != 0 && len != 0);
    CHECK((void*)f != (void*)len);
    int i, total = 0;
    // i & 1 alternates between the two slots, both MulDiv: 0, 33.3 and 66.7 round to 0, 33 and 67.
    for (i = 0; i < 3; i++)
        total += twice[i & 1](i, 100, 3);
    CHECK(total == 0 + 33 + 67);
}

static void check_arguments(void)
{
    CHECK(apply(MulDiv, 8) == 12);
    CHECK(apply_text(lstrlenA, "seven77") == 7);
    CHECK(pick(1) == MulDiv && pick(0) == 0);
    CHECK(pick(1)(4, 5, 2) == 10);
    Fn3 chosen = 1 ? MulDiv : g_table[1];
    CHECK(chosen(3, 3, 1) == 9);
}

static void check_statics(void)
{
    static Fn3 local_table[] = { MulDiv, MulDiv };
    CHECK(g_scale(9, 2, 3) == 6);
    CHECK(g_table[0] == MulDiv && g_table[1] == 0 && g_table[2] == g_scale);
    CHECK(g_table[2](1, 1000, 7) == 143);
    CHECK(local_table[1] == local_table[0] && local_table[0](5, 5, 5) == 5);
    // Both calls in a pair run in the same process and thread, so the ids must match.
    CHECK(g_ids[0]() == GetCurrentProcessId() && g_ids[1]() == GetCurrentThreadId());
    CHECK(g_ops.length(g_ops.name) == 3);
    CHECK(g_ops.compare("a", "a") == 0 && g_ops.compare("a", "b") < 0);
    // g_scale is cleared, then refilled from the table, because the last check calls through it.
    g_scale = 0;
    CHECK(g_scale == 0);
    g_scale = g_table[0];
    CHECK(g_scale(2, 3, 1) == 6);
}

static void check_two_libraries(void)
{
    int (API* alpha)(char) = IsCharAlphaA;
    char* (API* upper)(char*) = CharUpperA;
    char text[8] = "mixEd1";
    CHECK(alpha('q') && !alpha('7'));
    // CharUpperA changes the text in place and returns the same pointer, so text must be a
    // writable array.
    CHECK(upper(text) == text && lstrcmpA(text, "MIXED1") == 0);
}

static void check_variable(void)
{
    // _fmode is shared by the whole C runtime, so its old value is kept and put back through the
    // pointer.
    int saved = _fmode;
    g_mode = &_fmode;
    CHECK(g_mode == &_fmode && *g_mode == saved);
    _fmode = 0x4000;
    CHECK(*g_mode == 0x4000 && _fmode == 0x4000);
    *g_mode = saved;
    CHECK(_fmode == saved);
    CHECK(__mb_cur_max == ___mb_cur_max_func() && __mb_cur_max >= 1);
    CHECK((void*)&__mb_cur_max != (void*)&_fmode);
}

int main(void)
{
    check_locals();
    check_arguments();
    check_statics();
    check_two_libraries();
    check_variable();
    printf("%d failures\n", failures);
    return 0;
}
