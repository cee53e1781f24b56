/* extern "C" inside namespaces: the functions keep their plain names, so the
   C run-time's and Windows' functions declared there are those of the
   libraries, and one function is reached by both of its names. */
#include <stdio.h>
#include <windows.h>
#include "check.h"

namespace sys {
    extern "C" int abs(int);
    extern "C" {
        int atoi(const char*);
        size_t strlen(const char*);
        DWORD WINAPI GetCurrentProcessId(void);
        int sys_local(int x) { return x + 1; }
        int sys_counter = 3;
    }
    extern "C++" int plus(int x) { return x + 2; }
    int plain(int x) { return sys_local(x) * 10; }
}

extern "C" int sys_local(int);
extern "C" int sys_counter;

int main(void)
{
    CHECK(sys::abs(-3) == 3);
    CHECK(sys::atoi("12") == 12);
    CHECK(sys::strlen("abcd") == 4);
    CHECK(sys::GetCurrentProcessId() == GetCurrentProcessId());
    CHECK(sys_local(1) == 2);
    CHECK(sys::sys_local(2) == 3);
    CHECK(sys::plus(1) == 3);
    CHECK(sys::plain(1) == 20);
    sys::sys_counter = 8;
    CHECK(sys_counter == 8);
    int (*f)(int) = sys::sys_local;
    CHECK(f == sys_local);
    printf("%d %d %d\n", sys::abs(-7), sys_local(9), sys_counter);
    printf("%d failures\n", failures);
    return 0;
}
