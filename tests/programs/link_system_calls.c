// Functions of a Windows library named by #pragma lib, called by their names alone.
#pragma lib "kernel32.dll"
#include <stdio.h>
/* The 64-bit convention is one for all; 32-bit code names the library's own. */
#ifdef _WIN64
#define API
#else
#define API __stdcall
#endif
int API MulDiv(int number, int numerator, int denominator);
unsigned int API GetSystemDirectoryA(char* buffer, unsigned int size);
int API lstrlenA(const char* text);
static int scaled(int v) { return MulDiv(v, 2, 1) + MulDiv(v, 3, 1); }
int main(void) {
    char dir[260];
    printf("%d %d\n", MulDiv(10, 6, 4), MulDiv(-7, 3, 2));
    printf("%d\n", GetSystemDirectoryA(dir, sizeof dir) > 0 && lstrlenA(dir) > 0);
    printf("%d\n", lstrlenA("seven77"));
    for (int i = 0; i < 3; i++)
        printf("%d ", MulDiv(i, 100, 3));
    printf("\n%d\n", scaled(5));
    return 0;
}
