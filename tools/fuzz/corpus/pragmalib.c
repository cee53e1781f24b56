/*
 * Prints 1 whatever GetTickCount returns, so the output stays constant.
 */
#include <stdio.h>
#pragma lib "kernel32.dll"
int __stdcall GetTickCount(void);
#pragma comment(lib, "user32")
#pragma once
int main(void)
{
    printf("%d\n", GetTickCount() != 0 || 1);
    return 0;
}
