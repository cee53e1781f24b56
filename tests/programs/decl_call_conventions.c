/* Function pointers keep the calling convention of their type, wherever the declaration writes
   it: before the parentheses, inside them, or through a typedef; calls through them in a loop
   leave the stack as it was. */
#include "check.h"

static int __fastcall fast3(int a, int b, int c) { return a * 100 + b * 10 + c; }
static int __stdcall std3(int a, int b, int c) { return a * 100 - b * 10 - c; }
static int __cdecl plain3(int a, int b, int c) { return a + b + c; }

typedef int (__fastcall* FastFn)(int, int, int);
typedef int (__stdcall* StdFn)(int, int, int);
typedef int __stdcall StdType(int, int, int);

int (__fastcall* fast_inside)(int, int, int) = fast3;
int __fastcall (*fast_before)(int, int, int) = fast3;
int (__stdcall* std_inside)(int, int, int) = std3;
int __stdcall (*std_before)(int, int, int) = std3;
StdType* std_typed = std3;
int (*plain_pointer)(int, int, int) = plain3;

struct Table { FastFn fast; StdFn std; };

static int call_fast(FastFn f, int x) { return f(x, x, x); }
static int call_std(int (__stdcall* f)(int, int, int), int x) { return f(x, 0, 0); }

int main(void)
{
    CHECK(fast_inside(1, 2, 3) == 123 && fast_before(4, 5, 6) == 456);
    CHECK(std_inside(9, 1, 1) == 889 && std_before(5, 0, 1) == 499 && std_typed(1, 0, 0) == 100);
    CHECK(plain_pointer(1, 2, 3) == 6);
    struct Table t = { fast3, std3 };
    CHECK(t.fast(7, 8, 9) == 789 && t.std(2, 2, 2) == 178);
    CHECK(call_fast(fast3, 1) == 111 && call_std(std3, 3) == 300);
    FastFn fs[2] = { fast3, fast3 };
    StdFn ss[2] = { std3, std3 };
    int sum = 0;
    for (int i = 0; i < 1000; i++)
        sum += fs[i & 1](0, 0, 1) + ss[i & 1](0, 0, -1) + fast_inside(0, 0, 1) + std_inside(0, 0, -1);
    CHECK(sum == 4000);
    printf("%d failures\n", failures);
    return failures != 0;
}
