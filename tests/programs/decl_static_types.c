/*
 * Prints globals whose initialisers convert to the declared type: 2.9 becomes 2 in fromd.
 */
#include <stdio.h>
double dd = 2.5;
float ff = 1.25f;
long long ll = -5000000000LL;
unsigned short us = 65535;
int fromd = 2.9;
double fromi = 7;
signed char sc = -3;
int main() { int m = ll / 1000000; printf("%d %d %d %d\n", m, us, fromd, sc); printf("%f %f\n", dd, fromi); return 0; }
