/*
 * Includes itself twice, unguarded, before functions with variable-length array parameters.
 */
#include "self_include_vla.c"
#include "self_include_vla.c"
static void fill(int n, int a[n][n]);
static void fill(int n, int a[n][n]) { a[0][0] = n; }
int main(void) { int m[2][2]; fill(2, m); return m[0][0]; }
