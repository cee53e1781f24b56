// Wide string literals fill wchar_t arrays: open, sized, exact, rows, static and local.
#include <stdio.h>
#include <wchar.h>
static wchar_t gw[] = L"global";
static wchar_t gs[10] = L"ab";
static wchar_t rows[2][4] = { L"xy", L"zw" };
int main(void) {
    wchar_t ws[] = L"wide";
    wchar_t fixed[8] = L"fix";
    wchar_t exact[3] = L"abc";
    printf("%d %d %d %d\n", (int)wcslen(ws), (int)sizeof ws, (int)sizeof gw, (int)wcslen(fixed));
    printf("%d %d %d %d\n", ws[0], ws[3], ws[4], fixed[7]);
    printf("%d %d %d\n", gw[5], gs[1], gs[9]);
    printf("%d %d %d\n", exact[0], exact[2], (int)sizeof exact);
    printf("%d %d %d\n", rows[1][0], rows[0][1], rows[1][2]);
    wprintf(L"%ls %ls\n", ws, gw);
    return 0;
}
