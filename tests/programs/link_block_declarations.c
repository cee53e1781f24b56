// Functions of a Windows library named by #pragma lib, declared inside the
// bodies that call them and nowhere at file scope.
#pragma lib "kernel32.dll"
#include <stdio.h>
#ifdef _WIN64
#define API
#else
#define API __stdcall
#endif

static int scaled(int v)
{
    int API MulDiv(int number, int numerator, int denominator);
    return MulDiv(v, 2, 1) + MulDiv(v, 3, 1);
}

int main(void)
{
    int API lstrlenA(const char* text);
    extern int API MulDiv(int number, int numerator, int denominator);
    printf("%d %d\n", lstrlenA("seven77"), MulDiv(10, 6, 4));
    {
        unsigned int API GetSystemDirectoryA(char* buffer, unsigned int size);
        char dir[260];
        printf("%d\n", GetSystemDirectoryA(dir, sizeof dir) > 0 && lstrlenA(dir) > 0);
    }
    printf("%d\n", scaled(7));
    return 0;
}
